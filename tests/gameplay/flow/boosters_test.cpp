// The boosters on the race (Blizzard, Super Speed, Super Ball, Bomb) and the opening
// of the booster tutorial.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gameplay/animation/player_animation.h"
#include "gameplay/movement/entity_movement.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/haptics/haptics.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/particles/particle_system.h"
#include "platform/engine/tween/tween.h"
#include "tests/gameplay/flow/race_scene_fixture.h"

using engine::GameObject;
using engine::Ref;

namespace {

// A bot that notes when the race freezes and frees it.
struct FreezeLog : Player {
  // Engine time and the requested state of each call, in call order.
  std::vector<std::pair<double, bool>> calls;
  void Freeze(bool freezed) override {
    calls.push_back({engine::Engine::Current().time(), freezed});
    // The base call keeps the real freeze working; without it the log would fill but the bot would
    // never stop.
    Player::Freeze(freezed);
  }
};

class Boosters : public RaceSceneTest {
 protected:
  int Plays(const std::string& clip) { return static_cast<int>(engine::AudioMixer::Get().PlaysOf(clip).size()); }
  int SoftHaptics() {
    int n = 0;
    for (const auto& h : engine::Haptics::Get().played()) n += h.preset == engine::HapticTypes::SoftImpact;
    return n;
  }
  int ParticleEvents(const std::string& system, engine::ParticleEventKind kind) {
    int n = 0;
    for (const auto& e : engine::ParticleLog::Get().events()) n += e.system == system && e.kind == kind;
    return n;
  }
  // A frozen bot must show all three signs at once: the ice object, a stopped animator and blocked
  // movement. BotFree is not the plain opposite, since a bot that is only half frozen fails both.
  bool BotFrozen(size_t i) {
    Player& bot = Racer(i);
    return bot.freezeObject->activeSelf() && bot.playerAnimation()->animator->speed == 0.f &&
           !bot.entityMovement()->CanMove;
  }
  bool BotFree(size_t i) {
    Player& bot = Racer(i);
    return !bot.freezeObject->activeSelf() && bot.playerAnimation()->animator->speed == 1.f &&
           bot.entityMovement()->CanMove;
  }
};

TEST_F(Boosters, BlizzardFreezesEveryBotForFiveSecondsAndLeavesTheHuman) {
  Open({});
  StartRace();
  // Racer 0 is the human and 1 to 4 are the bots, which is why the loops over bots start at 1.
  ASSERT_EQ(gm()->listPlayer().size(), 5u);
  gm()->UseBooster(BoosterType::ICE);
  EXPECT_EQ(Plays("skill_blizzard"), 1);
  EXPECT_EQ(SoftHaptics(), 1);
  EXPECT_TRUE(gm()->snowFx->isPlaying());
  for (size_t i = 1; i < 5; ++i) EXPECT_TRUE(BotFrozen(i)) << "bot " << i;
  EXPECT_FALSE(Racer(0).freezeObject->activeSelf());
  EXPECT_EQ(Racer(0).playerAnimation()->animator->speed, 1.f);

  // 4.95 s and then 0.1 s more bracket the five seconds: frozen at 4.95, free by 5.05.
  engine().RunFor(4.95);
  for (size_t i = 1; i < 5; ++i) EXPECT_TRUE(BotFrozen(i)) << "bot " << i;
  engine().RunFor(0.1);
  for (size_t i = 1; i < 5; ++i) EXPECT_TRUE(BotFree(i)) << "bot " << i;
}

TEST_F(Boosters, BlizzardTwiceWithinFiveSecondsFreesTheBotsFiveSecondsAfterEachUse) {
  Setup setup;
  setup.tweak = [](GameManager& gm) {
    // Every bot is built with a FreezeLog in place of the usual racer. The unchecked cast further
    // down depends on this.
    gm.botPrefab = [](engine::Transform* parent) {
      auto bot = GameObject::Create("Bot", parent);
      bot->AddComponent<FreezeLog>()->isBot = true;
      return bot;
    };
  };
  Open(setup);
  StartRace();
  const double first = engine().time();
  gm()->UseBooster(BoosterType::ICE);
  engine().RunFor(3.0);
  const double second = engine().time();
  gm()->UseBooster(BoosterType::ICE);
  // The uses come at 0 s and 3 s, so their ends fall at 5 s and 8 s. Running on to 9 s covers
  // both.
  engine().RunFor(6.0);

  auto& calls = static_cast<FreezeLog&>(Racer(1)).calls;
  // Two freezes followed by two releases: the second use neither cancels nor merges with the first
  // one's end.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_TRUE(calls[0].second);
  EXPECT_TRUE(calls[1].second);
  EXPECT_FALSE(calls[2].second);  // the first use's end, while the second's time still runs
  EXPECT_NEAR(calls[2].first - first, 5.0, 0.02);
  EXPECT_FALSE(calls[3].second);
  EXPECT_NEAR(calls[3].first - second, 5.0, 0.02);
}

TEST_F(Boosters, SuperSpeedAgainWhileItRunsEndsOnceTenSecondsAfterTheLastUse) {
  Open({});
  StartRace();
  auto movement = Racer(0).entityMovement();
  auto ring = ui()->gameUI->speedCountDownImage;
  gm()->UseBooster(BoosterType::SPEEDUP);
  EXPECT_TRUE(movement->boostSpeed());
  EXPECT_TRUE(Racer(0).snowball->speedUpParticle->isPlaying());
  EXPECT_FLOAT_EQ(ring->fillAmount(), 1.f);
  EXPECT_EQ(Plays("skill_speed"), 1);
  EXPECT_EQ(SoftHaptics(), 1);

  engine().RunFor(4.0);
  EXPECT_LT(ring->fillAmount(), 1.f);
  // Stops are counted from just before the second use, so earlier ones drop out of the difference,
  // while a stop caused by the second use itself would still be caught.
  const int stopsBefore = ParticleEvents("SpeedUp", engine::ParticleEventKind::Stop);
  gm()->UseBooster(BoosterType::SPEEDUP);
  EXPECT_FLOAT_EQ(ring->fillAmount(), 1.f);

  // This is 10.1 s after the first use but only 6.1 s after the second, so the boost holds only if
  // the second use replaced the first one's end.
  engine().RunFor(6.1);  // past the first use's 10 s
  EXPECT_TRUE(movement->boostSpeed());
  EXPECT_GT(ring->fillAmount(), 0.f);
  // 6.1 + 3.8 = 9.9 s after the second use, just short of its end; the next 0.2 s takes it to 10.1
  // s.
  engine().RunFor(3.8);
  EXPECT_TRUE(movement->boostSpeed());
  engine().RunFor(0.2);
  EXPECT_FALSE(movement->boostSpeed());
  EXPECT_FALSE(Racer(0).snowball->speedUpParticle->isPlaying());
  EXPECT_FLOAT_EQ(ring->fillAmount(), 0.f);
  EXPECT_EQ(ParticleEvents("SpeedUp", engine::ParticleEventKind::Stop) - stopsBefore, 1);
  // Waits well past the end to show that no leftover timer stops the particles again.
  engine().RunFor(5.0);
  EXPECT_EQ(ParticleEvents("SpeedUp", engine::ParticleEventKind::Stop) - stopsBefore, 1);
}

TEST_F(Boosters, SuperBallGrowsTheBallToThreeAndTakesTheLanePostureBackOnlyForAHiddenBall) {
  struct Case {
    const char* name;
    bool onLane;
    float before;
    bool postureBack;
  };
  // The posture comes back only when both conditions hold: the racer is on a lane and the ball is
  // too small to show. A scale of 0.1 counts as hidden and 0.5 does not; the first case has a
  // hidden ball but no lane.
  const Case cases[] = {
      {"home screen, before the countdown", false, 0.f, false},
      {"on a lane with a hidden ball", true, 0.1f, true},
      {"on a lane with a ball that shows", true, 0.5f, false},
  };
  for (const auto& c : cases) {
    Open({});
    Player& human = Racer(0);
    auto movement = human.entityMovement();
    movement->SetMoveOnBridge(c.onLane);
    // The last and current types are set to different values, so RollTop as the current type
    // afterwards can only mean that the last one was restored.
    movement->LastMoveType = MoveType::RollTop;
    movement->CurrentMoveType = MoveType::Normal;
    human.snowball->SetCurrentScale(c.before);
    gm()->UseBooster(BoosterType::SNOWUP);
    EXPECT_FLOAT_EQ(human.snowball->CurrentScale(), 3.f) << c.name;
    EXPECT_EQ(SoftHaptics(), 1) << c.name;
    EXPECT_EQ(movement->CurrentMoveType, c.postureBack ? MoveType::RollTop : MoveType::Normal) << c.name;
    // CurrentScale reads 3 at once, while the visible transform is checked only after 0.55 s, when
    // its growth must be complete.
    engine().RunFor(0.55);
    EXPECT_NEAR(human.snowball->transform().localScale().x, 3.f, 1e-3) << c.name;
    // The race was not started in this test, and using the booster must not start it.
    EXPECT_FALSE(gm()->IsPlaying()) << c.name;
  }
}

TEST_F(Boosters, BombFellsEveryBotAndSmashesItsBallWithoutAHaptic) {
  Open({});
  StartRace();
  // The human's ball gets the same size as the bots', so its unchanged 1 shows that the bomb
  // spares it, while the bots' drop to 0.
  for (size_t i = 0; i < 5; ++i) Racer(i).snowball->SetCurrentScale(1.f);
  gm()->UseBooster(BoosterType::BOMB);
  EXPECT_EQ(Plays("skill_slow"), 1);
  EXPECT_EQ(SoftHaptics(), 0);
  EXPECT_FLOAT_EQ(Racer(0).snowball->CurrentScale(), 1.f);
  for (size_t i = 1; i < 5; ++i) {
    EXPECT_FLOAT_EQ(Racer(i).snowball->CurrentScale(), 0.f) << "bot " << i;
    EXPECT_FALSE(Racer(i).entityMovement()->CanMove) << "bot " << i;
  }
}

TEST_F(Boosters, AValueThatIsNoBoosterIsReportedAndDoesNothing) {
  Open({});
  StartRace();
  // The cast forces a value that names no booster into the call, so the run-time handling is what
  // gets tested: a warning with the number, no haptic, and bots left free.
  gm()->UseBooster(static_cast<BoosterType>(7));
  EXPECT_TRUE(engine().log().Contains(engine::LogLevel::Warning, "Booster 7 is not one to use"));
  EXPECT_EQ(SoftHaptics(), 0);
  for (size_t i = 1; i < 5; ++i) EXPECT_TRUE(BotFree(i));
}

// ---- booster tutorial ----

TEST_F(Boosters, TutorialOpensOneSecondAfterTheCountdownAndPausesUntilClosed) {
  Open({.level = 2});
  StartRace();
  const double start = engine().time();
  engine().RunFor(0.95);
  EXPECT_EQ(Opened(UIType::TUTORIAL), 0);
  EXPECT_NEAR(engine().time() - start, 0.95, 0.02);  // the race runs for that second
  EXPECT_TRUE(gm()->IsPlaying());
  // 0.95 + 0.1 = 1.05 s, just past the second after which the tutorial opens.
  engine().RunFor(0.1);
  EXPECT_TRUE(Shown(UIType::TUTORIAL));
  EXPECT_EQ(timeScale(), 0.0);

  const double paused = engine().time();
  // At time scale 0 the run still goes through its two seconds, but engine time must not move at
  // all.
  engine().RunFor(2.0);
  EXPECT_DOUBLE_EQ(engine().time(), paused);  // the race stands still

  ui()->tutUI->OnCloseButtonClick();
  EXPECT_FALSE(Shown(UIType::TUTORIAL));
  EXPECT_EQ(timeScale(), 1.0);
}

TEST_F(Boosters, TutorialOpensOnlyOnItsLevelsWhileUnseenAndNeverOnTheBonusLevel) {
  struct Case {
    int level;
    bool bonus;
    int seen;  // booster index already seen, or -1
    bool opens;
  };
  // What has been seen is tracked per booster: index 0 keeps level 2 closed but not level 4, which
  // needs index 1. The last case is level 2 again, as a bonus level, where the tutorial stays
  // closed although unseen.
  const Case cases[] = {{2, false, -1, true}, {2, false, 0, false}, {4, false, 0, true}, {4, false, 1, false},
                        {6, false, -1, true}, {1, false, -1, false}, {3, false, -1, false}, {2, true, -1, false}};
  for (const auto& c : cases) {
    // Clears what the previous case stored, so that only the seen flag named by this case is set.
    race_.FreshInstall();
    Open({.level = c.level, .bonus = c.bonus, .stored = [&] {
            // A seen value of -1 writes no flag, leaving every booster unseen.
            if (c.seen >= 0) engine::PlayerPrefs::SetInt("Save.Tut.Item." + std::to_string(c.seen), 1);
          }});
    StartRace();
    engine().RunFor(1.1);
    EXPECT_EQ(Opened(UIType::TUTORIAL), c.opens ? 1 : 0) << "level " << c.level << (c.bonus ? " bonus" : "");
    EXPECT_EQ(timeScale(), c.opens ? 0.0 : 1.0) << "level " << c.level;
  }
}

}  // namespace
