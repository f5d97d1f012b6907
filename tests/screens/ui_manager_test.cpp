// The screen switcher: the routing at scene start, the side steps of switching, the coin
// counter and its label, the coin credit at the end of a flight, the ad-break widget,
// and taps on covered buttons.
#include "screens/ui_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "app/game/headless_player.h"
#include "tests/screens/race_scene_fixture.h"

namespace {

using screens_test::RaceScene;

struct RoutingCase {
  const char* name;
  bool dailyDue;
  int freeSpins;  // -1: never stored
  bool canShowSpin;
  UIType shown;  // what the scene opens on
};

void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.name; }

class Routing : public RaceScene, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(Routing, SceneStartOpensTheDailyRewardTheWheelOrHome) {
  const RoutingCase& c = GetParam();
  Boot(
      [&] {
        ManagerAds::CanShowSpin = c.canShowSpin;
        if (c.freeSpins >= 0) Prefs::SAVE_FREE_SPIN(c.freeSpins);
      },
      !c.dailyDue);
  const UIType kinds[] = {UIType::START, UIType::DAILY, UIType::SPIN};
  for (UIType kind : kinds) {
    EXPECT_EQ(ui().IsActive(kind), kind == c.shown) << UITypeName(kind);
  }
  // The wheel opens by itself once per app run.
  EXPECT_EQ(ManagerAds::CanShowSpin, c.canShowSpin && c.shown != UIType::SPIN);
}

INSTANTIATE_TEST_SUITE_P(Table, Routing,
                         ::testing::Values(RoutingCase{"DailyDueWinsOverTheWheel", true, 1, true, UIType::DAILY},
                                           RoutingCase{"WheelWithTheDefaultFreeSpin", false, -1, true, UIType::SPIN},
                                           RoutingCase{"NoFreeSpinNoWheel", false, 0, true, UIType::START},
                                           RoutingCase{"WheelAlreadyShownThisRun", false, 3, false, UIType::START}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaceScene, TheWheelOpensByItselfOnlyInTheFirstSceneOfARun) {
  Boot([] { ManagerAds::CanShowSpin = true; });
  EXPECT_TRUE(ui().IsActive(UIType::SPIN));
  Tap(ui().spinUI->btnExit);
  EXPECT_FALSE(ui().IsActive(UIType::SPIN));
  EXPECT_TRUE(ui().IsActive(UIType::START));  // hiding the wheel shows home again
  Loading::Instance()->LoadScene("Game", false, 0.1f);
  ASSERT_TRUE(engine().RunUntil([&] { return engine().scenes().loadCount() == 3; }, 3.0));
  engine().RunFrames(2);
  EXPECT_FALSE(ui().IsActive(UIType::SPIN));
  EXPECT_TRUE(ui().IsActive(UIType::START));
}

TEST_F(RaceScene, TheDailyBackButtonShowsHomeAndClosesThePopup) {
  Boot({}, false);
  ASSERT_TRUE(ui().IsActive(UIType::DAILY));
  Tap(ui().popupDaily->backButton);
  EXPECT_TRUE(ui().IsActive(UIType::START));
  EXPECT_FALSE(ui().IsActive(UIType::DAILY));  // closed, so it cannot surface over the race
  EXPECT_TRUE(ui().popupDaily->due());         // the reward stays due
  EXPECT_TRUE(game::HeadlessPlayer::Reachable(*ui().startUI->tapToStartButton));
}

TEST_F(RaceScene, EndScreensAskForAnInterstitialHideTheHudAndLockTheCounter) {
  Boot();
  for (UIType end : {UIType::WIN, UIType::LOSE}) {
    ui().SetUIActive(UIType::GAME, true);
    ads().Loaded(sdk::AdFormat::Interstitial);
    ManagerAds::ins->canShowInter = true;  // no cooldown from the previous screen
    const int shows = sdk::AdsSdk::Get().ShowCount(sdk::AdFormat::Interstitial);
    ui().SetUIActive(end, true);
    EXPECT_EQ(sdk::AdsSdk::Get().ShowCount(sdk::AdFormat::Interstitial), shows + 1) << UITypeName(end);
    EXPECT_TRUE(ui().IsActive(end));
    EXPECT_FALSE(ui().IsActive(UIType::GAME));
    EXPECT_FALSE(ui().moneyButton->interactable);
    ads().Hidden();
    ui().SetUIActive(end, false);
    EXPECT_TRUE(ui().IsActive(UIType::GAME));
  }
}

TEST_F(RaceScene, CoinCounterOpensTheShopOnlyOutsideTheRaceAndTheEndScreens) {
  Boot();
  Tap(ui().moneyButton);
  EXPECT_TRUE(ui().IsActive(UIType::SHOP));
  EXPECT_FALSE(ui().IsActive(UIType::START));
  Tap(ui().popupShop->closeButton);
  EXPECT_TRUE(ui().IsActive(UIType::START));

  ui().SetUIActive(UIType::GAME, true);
  EXPECT_FALSE(ui().gameUI->boostButtons->activeSelf());  // they come with the countdown's end
  Tap(ui().moneyButton);
  EXPECT_FALSE(ui().IsActive(UIType::SHOP));

  // After a won race the HUD is hidden, but the gift and win screens keep the counter locked.
  ui().SetUIActive(UIType::GAME, false);
  ui().SetUIActive(UIType::GIFT, true);
  Tap(ui().moneyButton);
  ui().SetUIActive(UIType::GIFT, false);
  ui().SetUIActive(UIType::WIN, true);
  Tap(ui().moneyButton);
  EXPECT_FALSE(ui().IsActive(UIType::SHOP));
}

TEST_F(RaceScene, NoInternetLogsBothWays) {
  Boot();
  ui().SetUIActive(UIType::NO_INTERNET, true);
  engine().Frame();
  Tap(ui().popupNoInternet->closeButton);
  EXPECT_FALSE(ui().IsActive(UIType::NO_INTERNET));
  EXPECT_EQ(Count("POPUP_CONNECTION"), 2);
}

TEST_F(RaceScene, CounterShowsALabelWhenCoinsAreSpentOnly) {
  Boot([] { Prefs::SAVE_MONEY(1500); });
  EXPECT_EQ(ui().moneyText->text, "1500");
  auto labels = [&] {
    std::vector<std::string> shown;
    for (auto& label : engine::FindObjectsOfType<PlusAnim>()) shown.push_back(label->plusCountText->text);
    return shown;
  };
  Prefs::SAVE_MONEY(2000);
  EXPECT_EQ(ui().moneyText->text, "2000");
  EXPECT_TRUE(labels().empty());
  Prefs::SAVE_MONEY(1000);
  EXPECT_EQ(ui().moneyText->text, "1000");
  EXPECT_EQ(labels(), std::vector<std::string>{"-1000"});
  auto label = engine::FindObjectOfType<PlusAnim>();
  EXPECT_TRUE(label->transform().parent() == &ui().moneyText->transform());
  EXPECT_FALSE(label->image->gameObject().activeSelf());
  // It rises 30 over 0.2 s of game time and is parked 0.2 s later.
  engine().RunFor(0.25);
  EXPECT_FLOAT_EQ(label->rectTransform()->anchoredPosition.y, 80.f);
  engine().RunFor(0.2);
  EXPECT_TRUE(labels().empty());
  EXPECT_EQ(ui().plusAnimPool->reusableInstances().size(), 1u);
}

// A hand-edited file can drop the money from the top of int's range to its bottom.
TEST_F(RaceScene, CounterLabelOfADropAcrossTheWholeIntRangeDoesNotOverflow) {
  Boot([] { Prefs::SAVE_MONEY(INT_MAX); });
  Prefs::SAVE_MONEY(INT_MIN);
  EXPECT_EQ(ui().moneyText->text, std::to_string(INT_MIN));
  auto label = engine::FindObjectOfType<PlusAnim>();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->plusCountText->text, std::to_string(INT_MIN));
}

TEST_F(RaceScene, CoinsAreCreditedWhenTheFlightEndsThenTheCallbackRuns) {
  Boot([] { Prefs::SAVE_MONEY(10); });
  int called = 0;
  int moneyAtCallback = -1;
  ui().DOFlyMoney({540.f, 400.f, 0.f}, 100, false, [&] {
    ++called;
    moneyAtCallback = Prefs::SAVE_MONEY();
  });
  engine().RunFor(0.68);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 10);
  EXPECT_EQ(ui().moneyText->text, "10");
  engine().RunFor(0.04);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(moneyAtCallback, 110);
  EXPECT_EQ(ui().moneyText->text, "110");
  engine().RunFor(1.0);
  EXPECT_EQ(called, 1);
}

TEST_F(RaceScene, AFlightFromTheWorldStartsWhereTheCameraSeesThePoint) {
  Boot();
  auto camera = engine::Camera::main();
  ASSERT_TRUE(camera);
  const glm::vec3 world = camera->transform().position() + camera->transform().forward() * 10.f;
  ui().DOFlyMoney(world, 1, true);
  engine().Frame();
  const auto& icons = ui().flyMoney->moneyList;
  ASSERT_FALSE(icons.empty());
  // The icon spreads from the screen point of `world`: the centre of the screen.
  const glm::vec3 from = icons[0]->position() + glm::vec3(FlyMoney::kSpread, 0.f, 0.f);
  EXPECT_NEAR(from.y, engine::Screen::height() * 0.5f, 120.f);
}

TEST_F(RaceScene, AdBreakStepShowsSecondsAndEmptiesTheRingOverOneSecond) {
  Boot();
  ui().SetActiveTeabreak(true);
  ui().SetTeabreakTime(1.f);
  EXPECT_EQ(ui().timeTeabreakText->text, "0:01");
  EXPECT_FLOAT_EQ(ui().timeTeabreakFill->fillAmount(), 0.2f);
  engine().RunFor(0.5);
  EXPECT_NEAR(ui().timeTeabreakFill->fillAmount(), 0.1f, 0.01f);
  engine().RunFor(0.55);
  EXPECT_FLOAT_EQ(ui().timeTeabreakFill->fillAmount(), 0.f);
  ui().SetTeabreakTime(4.f);
  EXPECT_EQ(ui().timeTeabreakText->text, "0:04");
  ui().SetTeabreakTime(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(ui().timeTeabreakText->text, "0:00");
}

TEST_F(RaceScene, ATapOnACoveredButtonDoesNothing) {
  Boot();
  const int loads = engine().scenes().loadCount();
  ui().SetUIActive(UIType::GAME, true);
  engine().Frame();
  // The tutorial pauses the game over the HUD: the home button is out of reach.
  ui().SetUIActive(UIType::TUTORIAL, true);
  engine().SetTimeScale(0);
  Tap(ui().gameUI->homeButton);
  const auto& taps = engine::UiInput::Current().taps();
  ASSERT_FALSE(taps.empty());
  EXPECT_TRUE(taps.back().clicked.empty());
  EXPECT_NE(taps.back().hit.find("TutUI"), std::string::npos);
  engine().RunFor(1.5);
  EXPECT_EQ(engine().scenes().loadCount(), loads);
  // Uncovered, the same tap reloads the race scene.
  ui().SetUIActive(UIType::TUTORIAL, false);
  engine().SetTimeScale(1);
  Tap(ui().gameUI->homeButton);
  ASSERT_TRUE(engine().RunUntil([&] { return engine().scenes().loadCount() == loads + 1; }, 3.0));
}

TEST_F(RaceScene, SwitchingAKindWithoutAPanelWarnsAndCarriesOn) {
  Boot();
  ui().popupRate = nullptr;
  ui().SetUIActive(UIType::RATE, true);
  EXPECT_TRUE(engine().log().Contains(engine::LogLevel::Warning, "no panel for the rate screen"));
  ui().SetUIActive(static_cast<UIType>(8), true);
  EXPECT_TRUE(engine().log().Contains(engine::LogLevel::Warning, "kind 8"));
}

}  // namespace
