// The race scene's start, the countdown, the per-frame drive and the finish sequences.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game/scenes.h"
#include "foundation/prefs/prefs.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/racers/player.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "screens/ui_manager.h"
#include "tests/support/race_context.h"

using namespace engine;

namespace {

// A racer that counts what the race asks of it.
struct CountingRacer : Player {
  // Counts of calls since this racer was created. The update, label and lose overrides only count
  // and skip the base behaviour, so these racers neither drive nor react to losing; the tests see
  // just what the race asked for.
  int updates = 0, faced = 0, setUps = 0, loses = 0;
  void UpdatePlayer() override { ++updates; }
  void FacePlayerNameToCam() override { ++faced; }
  void SetUp(int id) override {
    // The base call is kept here because the countdown test checks the ID that each racer is
    // given.
    Player::SetUp(id);
    ++setUps;
  }
  void Lose() override { ++loses; }
};

class RaceFlow : public ::testing::Test {
 protected:
  race_test::RaceContext race_;
  // Not owned here. It is null until Open runs and is set again by each Open, so tests must call
  // Open before using it.
  Engine* engine_ = nullptr;  // the race context's

  // Opens the race scene with the human and the bots replaced by counting racers.
  void Open(int level, bool bonus = false, std::function<void(GameManager&)> tweak = {},
            std::function<void()> stored = {}) {
    // The order matters. Stored values go in before the scene loads, and the racers are swapped
    // after loading but before the step that runs the start code, which builds the race from them.
    // The stored callback comes after the level and bonus flag, and tweak after the racer swap, so
    // each can override what was set before it.
    engine_ = &race_.Start();
    PlayerPrefs::SetInt("Level", level);
    Prefs::SAVE_BONUS_MAP(bonus);
    if (stored) stored();
    race_.LoadRaceScene();
    auto gm = GameManager::Instance();
    auto human = GameObject::Create("Human");
    gm->player = human->AddComponent<CountingRacer>();
    gm->botPrefab = [](Transform* parent) {
      auto bot = GameObject::Create("Bot", parent);
      bot->AddComponent<CountingRacer>()->isBot = true;
      return bot;
    };
    if (tweak) tweak(*gm);
    race_.Step();  // start steps run here
  }

  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (const auto& e : sdk::AnalyticsSdk::Get().events()) names.push_back(e.name);
    return names;
  }
  // The unchecked cast holds because Open makes the human and every bot a CountingRacer; a tweak
  // that replaces either with another type would break it. An index past the list throws.
  CountingRacer& Racer(size_t i) {
    return static_cast<CountingRacer&>(*GameManager::Instance()->listPlayer().at(i));
  }
  // Searches the whole history, not only its last entry, so a screen is still found when others
  // were recorded after it.
  bool Opened(UIType type) {
    for (const auto& s : UIManager::Instance()->history)
      if (s.type == type && s.active) return true;
    return false;
  }
  std::string Timer() { return UIManager::Instance()->timerText->text; }
};

TEST_F(RaceFlow, FirstRaceOnALevelLogsStartAndPlayARetryOnlyPlay) {
  Open(3);
  EXPECT_EQ(Events(), (std::vector<std::string>{"START_LEVEL_LEVEL_3", "PLAY_LEVEL_LEVEL_3"}));
  EXPECT_EQ(GameManager::Instance()->listPlayer().size(), 5u);
  EXPECT_EQ(Racer(0).colorIndex, 0);
  EXPECT_EQ(Racer(4).colorIndex, 4);
  // Opening again without a fresh install keeps the stored data, so level 3 now counts as a retry.
  // The list holds only the new event, so the analytics log starts empty on each Open.
  Open(3);
  EXPECT_EQ(Events(), (std::vector<std::string>{"PLAY_LEVEL_LEVEL_3"}));
}

TEST_F(RaceFlow, NewBoosterPopupOpensOnLevelsTwoFourSixUntilSeen) {
  struct Case {
    int level;
    std::vector<int> seen;
    bool opens;
  };
  // Levels 2, 4 and 6 go with items 0, 1 and 2. Having seen item 0 therefore does not keep level
  // 4's popup closed, but having seen item 1 does.
  const Case cases[] = {{1, {}, false}, {2, {}, true},  {2, {0}, false}, {3, {}, false}, {4, {0}, true},
                        {4, {1}, false}, {5, {}, false}, {6, {0, 1}, true}, {6, {2}, false}, {7, {}, false}};
  for (const auto& c : cases) {
    // Seen flags from an earlier case would otherwise carry over and keep a popup closed.
    race_.FreshInstall();
    Open(c.level, false, {}, [&] {
      for (int id : c.seen) PlayerPrefs::SetInt("Save.New.Item." + std::to_string(id), 1);
    });
    EXPECT_EQ(Opened(UIType::NEW), c.opens) << "level " << c.level;
  }
}

TEST_F(RaceFlow, SkyIsDayForTwoLevelsThenNightForTwo) {
  // Levels 1 to 4 cover one full day and night cycle; 5 and 8 show that it repeats, with 5 back to
  // day and 8 at night.
  const std::pair<int, bool> cases[] = {{1, true}, {2, true}, {3, false}, {4, false}, {5, true}, {8, false}};
  for (auto [level, day] : cases) {
    Open(level);
    auto gm = GameManager::Instance();
    EXPECT_EQ(gm->currentSkybox(), day ? gm->daySkybox : gm->nightSkybox) << "level " << level;
  }
}

TEST_F(RaceFlow, CountdownShowsThreeTwoOneReadyThenPlays) {
  Open(1);
  auto gm = GameManager::Instance();
  const double tap = engine_->time();
  gm->CountDownStart();
  EXPECT_EQ(Timer(), "3");
  std::vector<std::pair<double, std::string>> shown;
  bool wasPlaying = false;
  double playingAt = -1;
  std::string last = Timer();
  // Runs frame by frame and notes each change of the label with the time since the tap. The first
  // "3" is set before the loop and so is not among the changes, which leaves three: "2", "1" and
  // the ready word.
  while (engine_->time() - tap < 5) {
    engine_->Frame();
    if (Timer() != last) shown.push_back({engine_->time() - tap, last = Timer()});
    // Only the change from not playing to playing is recorded, which is why wasPlaying is updated
    // after this check.
    if (gm->IsPlaying() && !wasPlaying) playingAt = engine_->time() - tap;
    wasPlaying = gm->IsPlaying();
  }
  // An assert rather than an expect, since the lines below index three entries.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NEAR(shown[0].first, 1.0, 0.02);
  EXPECT_EQ(shown[0].second, "2");
  EXPECT_NEAR(shown[1].first, 2.0, 0.02);
  EXPECT_EQ(shown[1].second, "1");
  EXPECT_NEAR(shown[2].first, 3.0, 0.02);
  EXPECT_EQ(shown[2].second, gm->readyWord());
  EXPECT_NE(gm->readyWord(), "Ready");  // the localized word arrived
  EXPECT_NEAR(playingAt, 4.0, 0.02);
  for (size_t i = 0; i < gm->listPlayer().size(); ++i) {
    EXPECT_EQ(Racer(i).ID, static_cast<int>(i));
    // The race starts at about 4 s and the loop runs to 5 s, so every racer has had about a second
    // of updates.
    EXPECT_GT(Racer(i).updates, 0);
  }
  EXPECT_TRUE(UIManager::Instance()->gameUI->boostersShown);
}

TEST_F(RaceFlow, CountdownOfZeroShowsZeroAndStartsAfterOneSecond) {
  Open(1, false, [](GameManager& gm) { gm.countDownTime = 0; });
  auto gm = GameManager::Instance();
  gm->CountDownStart();
  EXPECT_EQ(Timer(), "0");
  // 0.95 s and then 0.1 s more bracket the one second that a zero countdown still takes.
  engine_->RunFor(0.95);
  EXPECT_FALSE(gm->IsPlaying());
  engine_->RunFor(0.1);
  EXPECT_TRUE(gm->IsPlaying());
  EXPECT_EQ(Timer(), "0");  // the ready word never showed
}

TEST_F(RaceFlow, BonusLevelHasOnlyTheHumanAndNoLevelEvents) {
  Open(5, true);
  auto gm = GameManager::Instance();
  EXPECT_TRUE(gm->isBonusMap);
  EXPECT_EQ(gm->listPlayer().size(), 1u);
  EXPECT_TRUE(Events().empty());
  EXPECT_FALSE(Opened(UIType::NEW));
  gm->CountDownStart();
  engine_->RunFor(4.1);
  EXPECT_TRUE(gm->IsPlaying());
  // Open stored this flag as true; by the time the race runs it has been cleared, while isBonusMap
  // was already set from it at the start.
  EXPECT_FALSE(Prefs::SAVE_BONUS_MAP());
  EXPECT_FALSE(UIManager::Instance()->gameUI->boostersShown);
}

TEST_F(RaceFlow, NameLabelsFaceTheCameraBeforeTheCountdownAndRacersUpdateOnlyWhilePlaying) {
  Open(1);
  engine_->RunFrames(10);
  // At least ten rather than exactly ten, because the step inside Open may already have turned the
  // labels.
  EXPECT_GE(Racer(0).faced, 10);
  EXPECT_EQ(Racer(0).updates, 0);
  auto gm = GameManager::Instance();
  // Sets the state directly and skips the countdown, so exactly one update per frame can be
  // expected from here.
  gm->SetIsPlaying(true);
  engine_->RunFrames(5);
  EXPECT_EQ(Racer(0).updates, 5);
  gm->SetIsPlaying(false);
  const int faced = Racer(0).faced;
  engine_->RunFrames(5);
  EXPECT_EQ(Racer(0).updates, 5);
  // Labels keep turning once per frame after play stops, while the update count stays at 5.
  EXPECT_EQ(Racer(0).faced, faced + 5);
}

TEST_F(RaceFlow, BotWinOpensLoseScreenFourSecondsAfterTheFinish) {
  // The booster tutorial, seen before, does not pause this race.
  Open(2, false, {}, [] { PlayerPrefs::SetInt("Save.Tut.Item.0", 1); });
  auto gm = GameManager::Instance();
  gm->CountDownStart();  // gives the racers their IDs
  engine_->RunFor(4.1);
  ASSERT_TRUE(gm->IsPlaying());
  // Plays out a finish by hand: the race stops, racer 2 is taken as the winner and the others are
  // told to lose.
  gm->SetIsPlaying(false);
  gm->SetLosePlayerExcept(2);
  EXPECT_EQ(Racer(0).loses, 1);
  EXPECT_EQ(Racer(2).loses, 0);
  gm->SetEndCam(Racer(2).transform().Self<Transform>(), true);
  engine_->RunFor(1.05);
  ASSERT_TRUE(gm->endCam);
  EXPECT_TRUE(gm->endCam->enabled());
  EXPECT_TRUE(gm->endCam->Follow.SameAs(&Racer(2).transform()));
  // 1.05 + 2.9 = 3.95 s after the finish, so the lose screen must still be closed; the next 0.1 s
  // passes the four seconds.
  engine_->RunFor(2.9);
  EXPECT_FALSE(Opened(UIType::LOSE));
  engine_->RunFor(0.1);
  EXPECT_TRUE(Opened(UIType::LOSE));
  EXPECT_EQ(Events().back(), "GAME_LOSE_LEVEL_2");
}

TEST_F(RaceFlow, MissingFinishCameraSkipsTheCameraButTheLoseScreenStillOpens) {
  // The tweak runs before the start steps, so the camera is already inactive when the race looks
  // for it and endCam stays empty.
  Open(1, false, [](GameManager&) { GameObject::Find("FinishCam")->SetActive(false); });
  auto gm = GameManager::Instance();
  EXPECT_FALSE(gm->endCam);
  EXPECT_TRUE(engine_->log().Contains(LogLevel::Warning, "FinishCam"));
  gm->SetEndCam(Racer(1).transform().Self<Transform>(), true);
  engine_->RunFor(4.1);
  EXPECT_TRUE(Opened(UIType::LOSE));
}

TEST_F(RaceFlow, HumanWinOpensGiftOrWinScreenOneSecondAfterTheMultiplier) {
  // A gift ID of -1 means that no gift is waiting and leads to the win screen; 3 leads to the gift
  // screen.
  for (int giftId : {3, -1}) {
    Open(4);
    // Stored after the scene has started, so the right screen opens only if the ID is read at the
    // win and not at the start.
    Prefs::SAVE_GIFT_ID(giftId);
    auto gm = GameManager::Instance();
    gm->Victory(5);
    engine_->RunFor(0.95);
    EXPECT_FALSE(Opened(UIType::WIN) || Opened(UIType::GIFT));
    engine_->RunFor(0.1);
    // The multiplier reaches the win screen's data in both cases, even when the gift screen is the
    // one that opens.
    EXPECT_EQ(UIManager::Instance()->winUI->multipleTime, 5);
    EXPECT_TRUE(Opened(giftId == -1 ? UIType::WIN : UIType::GIFT));
    EXPECT_FALSE(Opened(giftId == -1 ? UIType::GIFT : UIType::WIN));
    EXPECT_EQ(Events().back(), "GAME_WIN_LEVEL_4");
  }
}

TEST_F(RaceFlow, LevelZeroOrBelowIsReportedAndReadAsOne) {
  Open(0);
  EXPECT_TRUE(engine_->log().Contains(LogLevel::Warning, "stored level 0 is not a level; it reads as 1"));
  EXPECT_TRUE(engine_->log().Contains(LogLevel::Info, "Race: level 1,"));
  EXPECT_EQ(Prefs::SAVE_LEVEL(), 1);
  // Goes on through the countdown to show that the corrected level gives a race that can really be
  // played.
  GameManager::Instance()->CountDownStart();
  engine_->RunFor(4.1);
  EXPECT_TRUE(GameManager::Instance()->IsPlaying());
}

}  // namespace
