// The finish line and the kick: who wins, the bot winner's pose, the human's walk, the
// multiplier and flight tables, the curve, and a whole kick over ten platforms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/prefs/prefs.h"
#include "gameplay/finish/end_bridge.h"
#include "gameplay/finish/finish_bridge_trigger.h"
#include "platform/engine/content/content_path.h"
#include "tests/gameplay/lanes/stand_in_racers.h"

using namespace engine;
using namespace lanes_test;

namespace {

// The four functions form one chain: DownScaleTime turns the ball's size into d, CurvePlatforms
// turns d into the platforms the curve crosses, Multiplier pays for d, and FlightDuration depends
// on that platform count alone. Changing the first shifts the expected values of all the others.
TEST(KickTables, MultiplierBySizeWithTenPlatforms) {
  struct Case {
    float size;
    int d, n, multiplier;
    float flight;
  };
  // The d column fits (size - 0.2) / 0.27 rounded down: size 1.0 gives 2.96, so 2. Size 2.9 lies
  // right on the step to 10, so a small change in the arithmetic can tip it to 9. Platforms are d
  // held between 1 and 10. The pay is d + 1 up to the ninth step, then jumps to 12 from d = 10 on,
  // so 11 is never paid with ten platforms.
  const Case cases[] = {
      {0.f, 0, 1, 1, 0.8f},    {0.3f, 0, 1, 1, 0.8f},    {0.5f, 1, 1, 2, 0.8f},   {1.0f, 2, 2, 3, 1.55f},
      {2.0f, 6, 6, 7, 4.05f},  {2.9f, 10, 10, 12, 5.75f}, {3.0f, 10, 10, 12, 5.75f}, {3.5f, 12, 10, 12, 5.75f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const int d = EndBridge::DownScaleTime(c.size, 0.2f, 0.27f);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(EndBridge::CurvePlatforms(d, 10), c.n);
    EXPECT_EQ(EndBridge::Multiplier(d, 10), c.multiplier);
    EXPECT_NEAR(EndBridge::FlightDuration(c.n), c.flight, 1e-5f);
  }
  // The first hop takes 0.8 s and each later one is 0.05 s shorter than the hop before: 0.75, 0.7,
  // and so on down to 0.35 for the tenth, 5.75 s in all.
  const float flights[] = {0.8f, 1.55f, 2.25f, 2.9f, 3.5f, 4.05f, 4.55f, 5.f, 5.4f, 5.75f};
  for (int n = 1; n <= 10; ++n) EXPECT_NEAR(EndBridge::FlightDuration(n), flights[n - 1], 1e-5f) << n;
  // Converting NaN to an int is undefined in C++, so a size that is not a number has to be caught
  // before the cast and count as no steps.
  EXPECT_EQ(EndBridge::DownScaleTime(NAN, 0.2f, 0.27f), 0);
}

// "label_x3" reads x3, "label_x1_x2" x1 or x2; no label reads nothing.
std::set<int> LabelReads(const nlohmann::json& platform) {
  std::set<int> reads;
  if (!platform.contains("children")) return reads;
  for (const auto& child : platform["children"]) {
    if (child.value("name", "") != "Label") continue;
    const std::string mesh = child.value("mesh", "");
    // Jumping past each "_x" finds the next number, and atoi stops at the first character that is
    // no digit: "label_x1_x2" yields 1 from "1_x2", then 2.
    for (size_t at = mesh.find("_x"); at != std::string::npos; at = mesh.find("_x", at + 2))
      reads.insert(std::atoi(mesh.c_str() + at + 2));
  }
  return reads;
}

TEST(KickTables, TheShippedPlatformLabelsReadWhatABallLandingThereIsPaid) {
  auto block = engine::LoadContentJson("blocks/block_100_end_bridge.json");
  ASSERT_TRUE(block);
  const nlohmann::json* platforms = nullptr;
  // A std::function, because the lambda has to call itself. The pointer it sets leads into the
  // loaded JSON, so block must outlive every use of platforms.
  std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& part) {
    if (part.value("name", "") == "Platforms") platforms = &part;
    if (part.contains("children"))
      for (const auto& c : part["children"]) find(c);
  };
  find((*block)["root"]);
  ASSERT_TRUE(platforms);
  const auto& list = (*platforms)["children"];
  const int count = static_cast<int>(list.size());
  // At least three platforms leave an ordinary one between the first, which pays two multipliers,
  // and the last, which pays none. It also keeps pays.back() below from reading an empty vector.
  ASSERT_GT(count, 2);
  // What each platform pays: every size that lands on it, and its multiplier.
  std::vector<std::set<int>> pays(static_cast<size_t>(count));
  // Stops short of d = count, where the boss's multiplier begins. With ten platforms, d = 0 and 1
  // both land on platform 0 and pay 1 and 2, d = 2 lands on platform 1 and pays 3, and d = 9 lands
  // on platform 8 and pays 10.
  for (int d = 0; d < count; ++d)
    pays[static_cast<size_t>(EndBridge::CurvePlatforms(d, count) - 1)].insert(EndBridge::Multiplier(d, count));
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(LabelReads(list[static_cast<size_t>(i)]), pays[static_cast<size_t>(i)]) << "platform " << i;
  EXPECT_EQ(pays[0], (std::set<int>{1, 2}));
  EXPECT_TRUE(pays.back().empty());  // the last platform is never a landing
}

// The platforms and the boss are all at height 0, so every height checked here comes from the
// start point or from the summits between the knots.
TEST(KickTables, CurveKnotsForALandingAndForTheBoss) {
  std::vector<glm::vec3> platforms;
  for (int i = 0; i < 10; ++i) platforms.push_back({0.f, 0.f, 6.f + 5.f * static_cast<float>(i)});
  const glm::vec3 boss(0.f, 0.f, 64.f);
  const glm::vec3 start(0.f, 0.5f, 0.3f);
  // d = 2: origin, summit, p0, summit, p1.
  auto two = EndBridge::BuildCurve(start, platforms, boss, 2);
  ASSERT_EQ(two.Count(), 5u);
  EXPECT_EQ(two[0].Position, glm::vec3(0.f));
  // 0.25 is halfway between the origin and the start's height of 0.5; the summit rises 5.5 above
  // that.
  EXPECT_NEAR(two[1].Position.y, 0.25f + 5.5f, 1e-5f);
  EXPECT_EQ(two[4].Position, platforms[1]);
  EXPECT_EQ(two.GetTangentMode(0), TangentMode::Broken);
  EXPECT_EQ(two.GetTangentMode(3), TangentMode::AutoSmooth);
  // d = 12: every platform, then a summit and the boss.
  auto all = EndBridge::BuildCurve(start, platforms, boss, 12);
  // Origin and first summit make 2, ten platforms with nine summits between them make 19, and the
  // last summit and the boss make 2: 23 knots.
  ASSERT_EQ(all.Count(), 2u + 19u + 2u);
  EXPECT_EQ(all[all.Count() - 1].Position, boss);
  // This comes to 0, level with the last platform and the boss, so the final hop is flat.
  EXPECT_NEAR(all[all.Count() - 2].Position.y, 5.f - 0.5f * 10.f, 1e-5f);
  // Runs past t = 1 on purpose: a time beyond the end of the curve must still give a finite
  // position.
  for (float t = 0.f; t <= 1.2f; t += 0.01f) {
    const glm::vec3 p = all.EvaluatePosition(t);
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << t;
  }
  // No platforms at all still gives a curve that starts at the origin.
  EXPECT_EQ(EndBridge::BuildCurve(start, {}, boss, 3).Count(), 1u);
}

// Yaw is in degrees, 0 along +z and positive towards +x, as atan2(x, z) gives it. A kick point
// right on the racer has no direction and must read exactly 0.
TEST(KickTables, YawTowardsTheKickPoint) {
  EXPECT_NEAR(FinishBridgeTrigger::YawTowards({0.f, 0.f, 5.f}), 0.f, 1e-4f);
  EXPECT_NEAR(FinishBridgeTrigger::YawTowards({5.f, 0.f, 5.f}), 45.f, 1e-3f);
  EXPECT_NEAR(FinishBridgeTrigger::YawTowards({-5.f, 0.f, 0.f}), -90.f, 1e-3f);
  EXPECT_NEAR(FinishBridgeTrigger::YawTowards({0.f, 0.f, -3.f}), 180.f, 1e-3f);
  EXPECT_EQ(FinishBridgeTrigger::YawTowards({0.f, 0.f, 0.f}), 0.f);
}

class Finish : public LaneFixture {
 protected:
  // Each line carries the ID of the racer it belongs to. Only the human's walk needs a kick point,
  // so the other tests pass null.
  Ref<FinishBridgeTrigger> Line(int id, const Ref<Transform>& kick) {
    auto o = GameObject::Create("FinishLine");
    o->transform().SetPosition({0.f, 1.5f, 100.f});
    o->AddComponent<BoxCollider>()->isTrigger = true;
    auto t = o->AddComponent<FinishBridgeTrigger>();
    t->ID = id;
    t->playerTarget = kick;
    return t;
  }
};

TEST_F(Finish, FirstArrivalInAStepWinsAndTheSecondFindsTheRaceOver) {
  auto gm = GameManager::Instance();
  gm->SetIsPlaying(true);
  auto bot = MakeRacer(2, true, {4.f, 0.f, 99.f});
  auto human = MakeRacer(0, false, {0.f, 0.f, 99.f});
  auto botLine = Line(2, nullptr);
  auto humanLine = Line(0, nullptr);
  // The handlers are called by hand, which fixes the order of two contacts that fall in one step.
  // The first ends the race, and the second must notice that before it does anything to its racer.
  botLine->OnTriggerEnter(*bot->body);  // both in one step, the bot's contact first
  humanLine->OnTriggerEnter(*human->body);
  EXPECT_FALSE(gm->IsPlaying());
  EXPECT_TRUE(bot->won);
  ASSERT_FALSE(bot->emojis.empty());
  EXPECT_EQ(bot->emojis.back(), Emoji::Win);
  EXPECT_TRUE(human->emojis.empty());
  EXPECT_TRUE(human->canMove);  // the late arrival is left alone
  // The bot winner stands at the line, facing back, ball gone.
  const glm::vec3 at = bot->transform().position();
  // The pose mixes two sources: x stays the bot's own, z is the line's, and y is 0.5, neither the
  // bot's 0 nor the line's 1.5.
  EXPECT_FLOAT_EQ(at.x, 4.f);
  EXPECT_FLOAT_EQ(at.y, 0.5f);
  EXPECT_FLOAT_EQ(at.z, 100.f);
  EXPECT_NEAR(std::abs(glm::dot(bot->transform().forward(), glm::vec3(0.f, 0.f, -1.f))), 1.f, 1e-4f);
  EXPECT_FLOAT_EQ(bot->ball->size, 0.f);
  EXPECT_FALSE(bot->controller);
  EXPECT_FALSE(bot->canMove);
  EXPECT_FALSE(bot->ball->colliderOn);
}

// Only a racer's body may end the race, since his ball is a collider of its own that can touch the
// line apart from him.
TEST_F(Finish, ABallCrossingTheLineDecidesNothing) {
  auto gm = GameManager::Instance();
  gm->SetIsPlaying(true);
  auto bot = MakeRacer(1, true);
  auto line = Line(1, nullptr);
  line->OnTriggerEnter(*bot->ball->collider);
  EXPECT_TRUE(gm->IsPlaying());
}

TEST_F(Finish, TheHumanWinnerWalksToTheKickPointRollingHisBall) {
  auto gm = GameManager::Instance();
  gm->SetIsPlaying(true);
  auto kick = GameObject::Create("Kick");
  kick->transform().SetPosition({0.f, 0.f, 110.f});
  auto human = MakeRacer(0, false, {0.f, 0.f, 100.f});
  human->ball->size = 1.f;
  auto line = Line(0, kick->transform().Self<Transform>());
  line->OnTriggerEnter(*human->body);
  EXPECT_FALSE(gm->IsPlaying());
  engine_.RunFor(0.45);
  EXPECT_FLOAT_EQ(human->transform().position().z, 100.f);  // the half-second wait
  // This lands 1.45 s after the finish, about 0.95 s into the walk, with the racer still under
  // way. The next run ends at 4.15 s, so the ten metres must take less than about 3.65 s.
  engine_.RunFor(1.0);
  EXPECT_TRUE(human->forceRun);
  EXPECT_TRUE(human->ball->rolling);
  engine_.RunFor(2.7);
  EXPECT_NEAR(human->transform().position().z, 110.f, 1e-3f);
  EXPECT_FALSE(human->forceRun);
  EXPECT_FALSE(human->ball->rolling);
  // Ten metres rolled: the size grew by 0.05 per metre, as the real ball grows.
  EXPECT_NEAR(human->ball->size, 1.f + 0.5f, 1e-3f);
}

class Kick : public LaneFixture {
 protected:
  Ref<EndBridge> end_;
  std::vector<Ref<EndCoffettiFx>> fx_;
  void Build(int platforms) {
    auto o = GameObject::Create("EndBridge");
    o->transform().SetPosition({0.f, 0.f, 200.f});
    end_ = o->AddComponent<EndBridge>();
    for (int i = 0; i < platforms; ++i) {
      auto p = GameObject::Create("Platform", &o->transform());
      p->transform().SetLocalPosition({0.f, 0.f, 6.f + 5.f * static_cast<float>(i)});
      // The index ties the lists together: platform i and confetti i belong to the same bounce, so
      // both must be filled in flight order.
      end_->listPos.push_back(p->transform().Self<Transform>());
      auto c = GameObject::Create("Confetti", &p->transform())->AddComponent<EndCoffettiFx>();
      end_->listEndConfetti.push_back(c);
    }
    auto boss = GameObject::Create("BossPos", &o->transform());
    // With ten platforms the last stands at 51 and the boss at 64, the same layout as in the curve
    // test above.
    boss->transform().SetLocalPosition({0.f, 0.f, 14.f + 5.f * static_cast<float>(platforms)});
    end_->bossPos = boss->transform().Self<Transform>();
    for (const char* name : {"Snowmen", "BossArena", "Castle", "Gifts"}) {
      auto e = GameObject::Create(name, &o->transform());
      e->SetActive(false);
      end_->listEndObject.push_back(e);
    }
    auto curve = GameObject::Create("Curve", &o->transform());
    end_->splineContainer = curve->AddComponent<SplineContainerComponent>();
    end_->splineContainer->Spline() = Spline({BezierKnot(glm::vec3(0.f))});
    auto mover = GameObject::Create("BallAnimator", &o->transform());
    auto animate = mover->AddComponent<SplineAnimate>();
    // Nothing may move the ball before the kick, so the animation must not start by itself.
    animate->PlayOnAwake = false;
    animate->Alignment = SplineAlignment::None;
    end_->animate = animate;
    auto t = GameObject::Create("Trigger", &o->transform());
    t->AddComponent<BoxCollider>()->isTrigger = true;
    end_->trigger = t->AddComponent<EndBridgeTrigger>();
    // Runs only once every field is filled, so the components start on a complete bridge.
    engine_.Frame();
  }
};

TEST_F(Kick, LevelPicksTheEndDecoration) {
  // Saved before Build, because the decoration is already chosen by the time Build returns.
  Prefs::SAVE_LEVEL(2);
  Build(10);
  EXPECT_EQ(end_->shownEndObject, 1);
  EXPECT_TRUE(end_->listEndObject[1]->activeSelf());
}

TEST_F(Kick, KickPointFiresOnceAndTheFlightPaysTheMultiplier) {
  struct Case {
    float size;
    int bounces, multiplier;
    int landingConfetti;  // the platform that pops on landing, -1 at the boss
  };
  // Size 0.3 gives d = 0 and lands on platform 0 without a bounce. Size 1.0 gives d = 2, bounces
  // on platform 0 and lands on platform 1. Size 3.5 gives d = 12, bounces on all ten and goes on
  // to the boss.
  const Case cases[] = {{0.3f, 0, 1, 0}, {1.0f, 1, 3, 1}, {3.5f, 10, 12, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // Without this, an event logged by an earlier case could satisfy the check on the multiplier.
    engine_.log().Clear();
    Build(10);
    auto human = MakeRacer(0, false, end_->transform().position());
    human->ball->size = c.size;
    auto t = end_->trigger.As<EndBridgeTrigger>();
    t->OnTriggerEnter(*human->body);
    t->OnTriggerEnter(*human->body);  // once only
    EXPECT_TRUE(t->triggered);
    EXPECT_TRUE(human->kicked);
    EXPECT_FALSE(human->canMove);
    // The racer's own ball shrinks to nothing, while a separate one, end_->ball, makes the flight.
    EXPECT_FLOAT_EQ(human->ball->size, 0.f);
    ASSERT_TRUE(end_->ball);
    // Waits for the flight of this size plus 0.2 s for the landing: 1.75 s for size 1.0.
    engine_.RunFor(EndBridge::FlightDuration(EndBridge::CurvePlatforms(
                       EndBridge::DownScaleTime(c.size, 0.2f, 0.27f), 10)) +
                   0.2);
    EXPECT_EQ(end_->currentBounceIndex, c.bounces);
    for (int i = 0; i < 10; ++i) {
      // For size 1.0, platform 0 pops once for the bounce, platform 1 once for the landing, and
      // the rest stay at 0. At the boss no platform gets the landing pop.
      const int expected = (i < c.bounces ? 1 : 0) + (i == c.landingConfetti ? 1 : 0);
      EXPECT_EQ(end_->listEndConfetti[static_cast<size_t>(i)]->played, expected) << "platform " << i;
    }
    EXPECT_TRUE(Logged("GAME_MULTIPLY_PLATFORM_" + std::to_string(c.multiplier)));
    // Each case needs a new bridge, since the trigger fires once and the confetti counts add up.
    Destroy(end_->gameObject());
    Destroy(human->gameObject());
    engine_.Frame();
  }
}

}  // namespace
