// The boss and the mini boss: the roar every 4 to 8 s until a result screen is up, the
// smash of the first kicked ball (and of no racer's ball), and the boss arena of the end
// block, where the kicked ball that reaches the boss pays the multiplier 12.
#include "gameplay/creatures/boss.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/prefs/prefs.h"
#include "gameplay/creatures/creature_kinds.h"
#include "gameplay/finish/end_bridge.h"
#include "gameplay/lanes/racer_link.h"
#include "gameplay/map/block_kinds.h"
#include "screens/ui_manager.h"
#include "screens/win_ui.h"
#include "tests/gameplay/creatures/creature_world.h"
#include "tests/support/log_watch.h"

namespace {

using namespace creaturetest;

// ---- the race scene's own boss ----

class BossArena : public ::testing::Test {
 protected:
  race_test::RaceContext race;
  Ref<EndBridge> end;
  Ref<Boss> boss;

  // Level 2 always shows the boss arena.
  void Open() {
    race.Start({.seed = 3});
    Prefs::SAVE_LEVEL(2);
    race.AddSound();
    race.LoadRaceScene();
    race.Step(2);
    end = engine::FindObjectOfType<EndBridge>();
    ASSERT_TRUE(end);
    ASSERT_EQ(end->shownEndObject, 1);
    ASSERT_GE(end->shownBoss, 0);
    boss = end->listBoss.at(static_cast<size_t>(end->shownBoss));
    ASSERT_TRUE(boss);
    ASSERT_TRUE(boss->gameObject().activeInHierarchy());
  }
  // Game times of the roars heard while stepping `seconds`.
  std::vector<double> Roars(double seconds) {
    std::vector<double> at;
    int heard = boss->roars();
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      race.Step();
      if (boss->roars() != heard) at.push_back(race.engine().time());
      heard = boss->roars();
    }
    return at;
  }
};

TEST_F(BossArena, RoarsEveryFourToEightSecondsUntilAResultScreenIsUp) {
  Open();
  const double from = race.engine().time();
  const auto roars = Roars(60.0);
  ASSERT_GE(roars.size(), 7u);
  ASSERT_LE(roars.size(), 15u);
  double last = from;
  for (double t : roars) {
    EXPECT_GE(t - last, Boss::kRoarMin - 0.05);
    EXPECT_LE(t - last, Boss::kRoarMax + 0.05);
    last = t;
  }
  EXPECT_EQ(boss->animator()->currentStateName() == "Roar" || boss->animator()->currentStateName() == "Idle", true);
  // The win screen comes up: the next roar that is due is dropped, and every later one.
  race.ui().winUI->gameObject().SetActive(true);
  EXPECT_TRUE(Roars(30.0).empty());
  race.ui().winUI->gameObject().SetActive(false);
  EXPECT_TRUE(Roars(20.0).empty());
}

TEST_F(BossArena, TheKickedBallThatReachesTheBossIsSmashedAndPaysTwelve) {
  Open();
  int flat = 0;
  RacerLink link = RacerLink::Get();
  link.HitFlat = [&flat](Entity&) { ++flat; };
  RacerLink::Set(link);
  Player& human = race.Human();
  human.snowball->ForceScaleTo(3.5f, -1.f);
  race.Step(2);
  end->OnTriggerAction(human.Self<Player>());
  ASSERT_TRUE(end->ball);
  auto kicked = end->ball;
  const double flight = EndBridge::FlightDuration(static_cast<int>(end->listPos.size()));
  ASSERT_TRUE(race.StepUntil([&] { return race.Count("GAME_MULTIPLY_PLATFORM_12") == 1; }, flight + 3.0));
  EXPECT_TRUE(boss->died);
  EXPECT_EQ(boss->animator()->currentStateName() == "Die" || boss->animator()->currentStateName() == "Dead", true);
  ASSERT_TRUE(kicked);
  EXPECT_EQ(kicked->transform().parent(), nullptr);  // left where it was smashed
  EXPECT_EQ(flat, 0);                               // the smash ended the flight's own
  EXPECT_EQ(end->currentBounceIndex, static_cast<int>(end->listPos.size()));
  EXPECT_TRUE(race.Logged(engine::LogLevel::Info, "Boss: smashes the kicked ball"));
  RacerLink::Reset();
}

// ---- a boss and a mini boss of their own ----

class Smash : public CreatureWorld {
 protected:
  Ref<GameObject> Creature(const char* kind, glm::vec3 at) {
    RegisterCreatureKinds();
    auto o = GameObject::Create(kind);
    o->transform().SetPosition(at);
    auto box = o->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = glm::vec3(2.f);
    box->center = {0.f, 1.f, 0.f};
    (*FindPartKind(kind))(*o, nlohmann::json::object());
    Frames(1);
    return o;
  }
  // The kicked copy: a ball of nobody's, carried by a mover.
  Ref<Snowball> Kicked(glm::vec3 at) {
    auto mover = GameObject::Create("BallAnimator");
    mover->transform().SetPosition(at);
    auto ball = LooseBall(at);
    ball->transform().SetParent(&mover->transform(), true);
    return ball;
  }
};

TEST_F(Smash, EachTakesTheFirstKickedBallOnly) {
  OpenCreatures(0);
  for (const char* kind : {"boss", "miniBoss"}) {
    SCOPED_TRACE(kind);
    auto creature = Creature(kind, {0.f, 0.f, 20.f});
    auto first = Kicked({0.f, 1.f, 26.f});
    auto second = Kicked({0.f, 1.f, 26.f});
    MoveTo(*first, {0.f, 1.f, 20.f});
    EXPECT_EQ(first->CurrentScale(), 0.f);
    EXPECT_EQ(first->transform().parent(), nullptr);
    EXPECT_NEAR(first->transform().position().z, 20.f, 1e-4f);
    MoveTo(*second, {0.f, 1.f, 20.f});
    EXPECT_FLOAT_EQ(second->CurrentScale(), 1.f);
    EXPECT_NE(second->transform().parent(), nullptr);
    auto boss = creature->GetComponent<Boss>();
    EXPECT_TRUE(boss ? boss->died : creature->GetComponent<MiniBoss>()->died);
    for (auto& gone : {creature, first->gameObject().Self(), second->transform().parent()->gameObject().Self()})
      Destroy(gone);
    Frames(1);
  }
}

TEST_F(Smash, ARacersOwnBallIsLeftInHisHands) {
  OpenCreatures(0);
  const glm::vec3 ball = BallOf(Human());
  for (const char* kind : {"boss", "miniBoss"}) {
    SCOPED_TRACE(kind);
    auto creature = Creature(kind, {0.f, 0.f, 20.f});
    MoveTo(creature->transform(), ball - glm::vec3(0.f, 0.5f, 0.f));
    EXPECT_FLOAT_EQ(Human().snowball->CurrentScale(), 1.f);
    EXPECT_TRUE(Human().snowball->transform().parent() == &Human().transform());
    auto boss = creature->GetComponent<Boss>();
    EXPECT_FALSE(boss ? boss->died : creature->GetComponent<MiniBoss>()->died);
    Destroy(creature);
    Frames(1);
  }
}

TEST_F(Smash, ABossWithoutATriggerBoxIsReported) {
  OpenCreatures(0);
  ExpectLogError("has no box collider");
  RegisterCreatureKinds();
  auto o = GameObject::Create("Yeti");
  (*FindPartKind("boss"))(*o, nlohmann::json{{"roar", "no_such_clip"}});
  EXPECT_TRUE(ErrorLogged(engine->log(), "no sound clip \"no_such_clip\""));
}

}  // namespace
