// The headless player drives the whole loop as a person would: home, race, end screen,
// coins, reload, next level. The races are ended by hand here, as the finish line would.
#include "app/game/headless_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game/scenes.h"
#include "foundation/prefs/prefs.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/racers/player.h"
#include "platform/engine/clock/wall_clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/sdk/ads/ads_sdk.h"
#include "screens/ui_manager.h"
#include "services/ads/manager_ads.h"
#include "tests/support/race_context.h"

namespace {

using engine::LogLevel;

class Loop : public ::testing::Test {
 protected:
  Loop() {
    engine_ = &race_.Start({.seed = 11, .scriptedAds = true});  // no ad comes unless a test brings one
    engine_->log().SetSink([this](const engine::LogEntry& e) { account_.push_back(e.message); });
    ads_ = &race_.ads();
    game::RegisterScenes();
    EXPECT_TRUE(engine_->scenes().LoadFirst("Startup"));
    engine_->Frame();
    ads_->Initialized();
  }

  // Plays until `races` races have ended and paid out; each race is won with the
  // multiplier given, or lost to a bot (0). Gives false when it ran out of time.
  bool Play(const std::vector<int>& results, double maxRealSeconds, const std::function<void()>& everyFrame = {}) {
    game::HeadlessPlayer person(game::HumanMode::Autopilot, watchAds_);
    size_t ended = 0;
    int loadsAtEnd = -1;
    double playingSince = -1;
    while (engine_->unscaledTime() < maxRealSeconds) {
      if (ended == results.size() && engine_->scenes().loadCount() > loadsAtEnd) return true;
      person.Look();
      engine_->Frame();
      if (everyFrame) everyFrame();
      if (!GameManager::HasInstance() || ended == results.size()) continue;
      auto gm = GameManager::Instance();
      if (!gm->IsPlaying()) {
        playingSince = -1;
        continue;
      }
      if (playingSince < 0) playingSince = engine_->time();
      if (engine_->time() - playingSince < raceSeconds_) continue;
      // The finish line: the race stops and someone has won.
      const int multiplier = results[ended++];
      gm->SetIsPlaying(false);
      if (multiplier > 0) {
        gm->SetLosePlayerExcept(0);
        gm->Victory(multiplier);
      } else {
        gm->SetLosePlayerExcept(1);
        gm->SetEndCam(gm->listPlayer()[1]->transform().Self<engine::Transform>(), true);
      }
      loadsAtEnd = engine_->scenes().loadCount();
    }
    return false;
  }

  // Neither the daily reward nor the lucky wheel comes up, for tests about the races.
  void NothingToClaim() {
    Prefs::SAVE_TIME_DAILY(engine_->clock().FormatNow());
    Prefs::SAVE_FREE_SPIN(0);
  }

  size_t Find(const std::string& text, size_t from = 0) const {
    for (size_t i = from; i < account_.size(); ++i)
      if (account_[i].find(text) != std::string::npos) return i;
    return std::string::npos;
  }

  bool watchAds_ = false;
  double raceSeconds_ = 2.0;  // of play before the race is ended
  race_test::RaceContext race_;
  engine::Engine* engine_ = nullptr;  // the race context's
  sdk::ScriptedAds* ads_ = nullptr;
  std::vector<std::string> account_;
};

TEST_F(Loop, ThreeRacesFromAFreshInstallPayEveryRewardAndAdvanceOncePerWin) {
  ASSERT_TRUE(Play({3, 0, 2}, 240.0));
  EXPECT_EQ(Prefs::SAVE_MONEY(), 100 + 300 + 100 + 50 + 200);  // the day's, a win, the wheel's, ...
  EXPECT_EQ(Prefs::SAVE_LEVEL(), 3);
  EXPECT_EQ(Prefs::SAVE_DAILY(), 1);

  // The account: each screen as it opens, in the order a person met them.
  size_t at = 0;
  for (const char* step : {"UI: daily reward screen shown", "Player: taps claim on the daily reward",
                           "Coins: +100 credited, 100 in all", "UI: home screen shown", "Player: taps Start",
                           "UI: race HUD screen shown", "UI: gift screen shown", "Player: taps continue on the gift",
                           "UI: win screen shown", "Player: taps continue on the win screen",
                           "Coins: +300 credited, 400 in all", "Loading: scene Game in place",
                           // The wheel opens once an app run at a scene start with a free spin stored,
                           // over the new-booster popup, which is claimed first.
                           "UI: new booster screen shown", "UI: lucky wheel screen shown",
                           "Player: taps claim on the new booster", "Player: taps spin on the lucky wheel",
                           "Lucky wheel: stopped on segment 0, 100 coins", "Player: taps claim on the lucky wheel",
                           "Coins: +100 credited, 500 in all", "Player: taps close on the lucky wheel",
                           "Player: taps Start", "UI: tutorial screen shown", "Player: taps Blizzard on the tutorial",
                           "UI: lose screen shown", "Player: taps continue on the lose screen",
                           "Coins: +50 credited, 550 in all", "Loading: scene Game in place", "Player: taps Start",
                           "UI: win screen shown", "Coins: +200 credited, 750 in all"}) {
    at = Find(step, at);
    ASSERT_NE(at, std::string::npos) << step;
  }
  // The day's reward is claimed once, not again at the next scene starts.
  EXPECT_EQ(Find("Player: taps claim on the daily reward", Find("Player: taps claim on the daily reward") + 1),
            std::string::npos);
  // Claimed once: the new-booster popup does not come back on the third scene.
  const size_t claim = Find("Player: taps claim on the new booster");
  EXPECT_EQ(Find("UI: new booster screen shown", claim), std::string::npos);
  EXPECT_EQ(engine_->log().Count(LogLevel::Error), 0u);
}

TEST_F(Loop, TheFirstSceneOfARunMayOpenTheWheelWhereThePlayerSpinsOnceAndCollects) {
  Prefs::SAVE_TIME_DAILY(engine_->clock().FormatNow());  // nothing due today
  ASSERT_TRUE(Play({1}, 120.0));
  size_t at = 0;
  for (const char* step : {"UI: lucky wheel screen shown", "Player: taps spin on the lucky wheel",
                           "Lucky wheel: stopped on segment", "Player: taps close on the lucky wheel"}) {
    at = Find(step, at);
    ASSERT_NE(at, std::string::npos) << step;
  }
  EXPECT_EQ(Find("Player: taps spin on the lucky wheel", Find("Player: taps spin on the lucky wheel") + 1),
            std::string::npos);
  // The prize's coins, if it was coins, came on top of the win's.
  const std::string& stop = account_[Find("Lucky wheel: stopped on segment")];
  const size_t comma = stop.find(", ");
  const int prize = stop.find(" coins") != std::string::npos ? std::stoi(stop.substr(comma + 2)) : 0;
  EXPECT_EQ(Prefs::SAVE_MONEY(), 100 + prize) << stop;
}

TEST_F(Loop, AnInterstitialOverTheWinScreenHoldsThePlayersTapUntilItCloses) {
  NothingToClaim();
  Prefs::SAVE_GIFT_ID(-1);
  double shownAt = -1, closedAt = -1;
  ASSERT_TRUE(Play({2}, 120.0, [&] {
    if (!UIManager::HasInstance()) return;
    auto ui = UIManager::Instance();
    if (ui->IsActive(UIType::GAME) && shownAt < 0 && !ManagerAds::ins->IsInterstitialReady())
      ads_->Loaded(sdk::AdFormat::Interstitial);
    if (ui->IsActive(UIType::WIN) && shownAt < 0) {
      shownAt = engine_->unscaledTime();
      ads_->Displayed();
    }
    // The viewer watches for 3 s; the player's finger meets the ad blocker meanwhile.
    if (shownAt >= 0 && closedAt < 0 && engine_->unscaledTime() - shownAt >= 3.0) {
      EXPECT_EQ(Prefs::SAVE_MONEY(), 0);
      EXPECT_TRUE(ui->winUI->continueButton->interactable);
      closedAt = engine_->unscaledTime();
      ads_->Hidden();
    }
  }));
  ASSERT_GT(closedAt, 0);
  const size_t tap = Find("Player: taps continue on the win screen");
  ASSERT_NE(tap, std::string::npos);
  EXPECT_GT(tap, Find("Show Inter"));
  EXPECT_EQ(Prefs::SAVE_MONEY(), 200);
}

TEST_F(Loop, BoostersInStockAreUsedOnceARaceAndAnEmptyOneOnlyForAnAd) {
  Prefs::SAVE_LEVEL(6);  // every booster unlocked
  Prefs::SAVE_TUT_ITEM_(2);  // the HUD's buttons here, not the tutorial's
  Prefs::SAVE_ICE(1);
  Prefs::SAVE_SUPER_BALL(2);
  Prefs::SAVE_SPEED(0);
  raceSeconds_ = 12.0;
  ASSERT_TRUE(Play({2}, 200.0));
  EXPECT_NE(Find("Player: taps Blizzard"), std::string::npos);
  EXPECT_NE(Find("Player: taps Super Ball"), std::string::npos);
  EXPECT_EQ(Find("Player: taps Super Speed"), std::string::npos);
  const size_t ball = Find("Player: taps Super Ball");
  EXPECT_EQ(Find("Player: taps Super Ball", ball + 1), std::string::npos);  // once a race
  EXPECT_EQ(Prefs::SAVE_ICE(), 0);
  EXPECT_EQ(Prefs::SAVE_SUPER_BALL(), 1);
}

TEST_F(Loop, WatchingAdsTheEmptyBoosterIsTappedForAnAd) {
  Prefs::SAVE_LEVEL(6);
  Prefs::SAVE_TUT_ITEM_(2);
  Prefs::SAVE_SPEED(0);
  watchAds_ = true;
  raceSeconds_ = 12.0;
  ASSERT_TRUE(Play({2}, 200.0));
  EXPECT_NE(Find("Player: taps Super Speed (for an ad)"), std::string::npos);
}

TEST_F(Loop, WatchingAdsTheEndScreensAdButtonIsTakenAndGivenUpWhenNoAdComes) {
  NothingToClaim();
  watchAds_ = true;
  ASSERT_TRUE(Play({0}, 120.0));  // no rewarded ad is ever ready
  const size_t ad = Find("Player: taps the ad button on the lose screen");
  ASSERT_NE(ad, std::string::npos);
  EXPECT_NE(Find("Player: taps continue on the lose screen", ad), std::string::npos);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 50);
}

TEST_F(Loop, WatchingAdsTheRewardOfTheWinScreensAdIsPaid) {
  NothingToClaim();
  Prefs::SAVE_GIFT_ID(-1);
  watchAds_ = true;
  bool loaded = false, shown = false;
  ASSERT_TRUE(Play({2}, 120.0, [&] {
    if (!UIManager::HasInstance() || !ManagerAds::ins) return;
    if (!loaded) {
      loaded = true;
      ads_->Loaded(sdk::AdFormat::Rewarded);
    }
    if (!shown && sdk::AdsSdk::Get().ShowCount(sdk::AdFormat::Rewarded) > 0) {
      shown = true;
      ads_->Displayed(sdk::AdFormat::Rewarded).Reward().Hidden(sdk::AdFormat::Rewarded);
    }
  }));
  EXPECT_TRUE(shown);
  EXPECT_EQ(Find("Player: taps continue on the win screen"), std::string::npos);
  EXPECT_GT(Prefs::SAVE_MONEY(), 200);  // more than the plain reward
}

TEST_F(Loop, NewBoostersAreClaimedAndTheTutorialsBoosterIsTapped) {
  Prefs::SAVE_TIME_DAILY(engine_->clock().FormatNow());
  Prefs::SAVE_LEVEL(2);
  ASSERT_TRUE(Play({1}, 120.0));
  const size_t claim = Find("Player: taps claim on the new booster");
  ASSERT_NE(claim, std::string::npos);
  const size_t tut = Find("UI: tutorial screen shown", claim);
  ASSERT_NE(tut, std::string::npos);
  EXPECT_NE(Find("Player: taps Blizzard on the tutorial", tut), std::string::npos);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Save.New.Item.0", 0), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Save.Tut.Item.0", 0), 1);
  EXPECT_EQ(race_.Count("USE_ICE"), 1);  // through the tutorial, not a second time on the HUD
  EXPECT_EQ(engine_->timeScale(), 1.0);
}

TEST_F(Loop, AfterTheFifthLevelTheFirstAffordableLockedSkinIsBoughtAndWorn) {
  Prefs::SAVE_TIME_DAILY(engine_->clock().FormatNow());
  Prefs::SAVE_LEVEL(5);
  Prefs::SAVE_MONEY(5000);
  Prefs::UNLOCK_SKIN(1);  // owned already: the next one is bought
  ASSERT_TRUE(Play({1, 1}, 240.0));
  ASSERT_NE(Find("Player: taps skins on the home screen"), std::string::npos);
  EXPECT_NE(Find("Player: taps buy on the skins (500 coins)"), std::string::npos);
  EXPECT_TRUE(Prefs::GET_UNLOCK_SKIN(2));
  EXPECT_EQ(Prefs::SAVE_SKIN(), 2);
  int bought = 0;
  for (const auto& e : race_.events()) bought += e.name.rfind("BUY_SKIN_SKIN_", 0) == 0;
  EXPECT_EQ(bought, 1);
}

TEST_F(Loop, WithThreeThousandCoinsAnEmptyBoosterIsBoughtInTheShop) {
  Prefs::SAVE_TIME_DAILY(engine_->clock().FormatNow());
  Prefs::SAVE_LEVEL(3);
  Prefs::SAVE_MONEY(3000);
  Prefs::SAVE_ICE(0);
  ASSERT_TRUE(Play({1}, 120.0));
  EXPECT_NE(Find("Player: taps Blizzard for coins on the shop"), std::string::npos);
  EXPECT_EQ(race_.Count("BUY_ICE"), 1);
  EXPECT_EQ(race_.Count("BUY_SIZE") + race_.Count("BUY_SPEED"), 0);  // in stock: not bought
  EXPECT_NE(Find("Player: taps close on the shop"), std::string::npos);
}

}  // namespace
