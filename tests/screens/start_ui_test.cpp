// The home screen: what a fresh install shows, the name and flag, the navigation, the
// Super Ball for an ad, and the start tap.
#include "screens/start_ui.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/racers/player.h"
#include "tests/screens/race_scene_fixture.h"

namespace {

using screens_test::RaceScene;

// Drives the home screen inside a booted race scene by taps, typing and frames, then reads the
// outcome from the widgets, the stored Prefs and the count of logged events. Each test calls Boot
// first, and a function given to it sets the Prefs that the scene is to start with. home() looks
// the panel up on every call, so a test that boots again reads the new scene's panel.
class Home : public RaceScene {
 protected:
  StartUI& home() { return *ui().startUI; }
};

TEST_F(Home, AFreshInstallShowsTheDefaults) {
  Boot();
  EXPECT_EQ(home().inputPlayerName->text(), "Player");
  // The stored flag (the race flow may have stored the one of the country code first).
  const int flags = static_cast<int>(gm().listFlag.size());
  // A stored index outside the list is expected to show as the nearest end: with 5 flags, 9 gives
  // 4 and -1 gives 0. The list must not be empty, since std::clamp needs its upper bound to be no
  // lower than its lower one.
  EXPECT_EQ(home().dropdown->value(), std::clamp(Prefs::SAVE_PLAYER_COUNTRY(), 0, flags - 1));
  EXPECT_EQ(home().levelText->text, "1");
  EXPECT_FALSE(home().skinNoti->activeSelf());
  EXPECT_TRUE(home().spinNoti->activeSelf());
  // The flag options are the flag list, in its order.
  ASSERT_EQ(home().dropdown->options.size(), gm().listFlag.size());
  // The order matters because the dropdown's value is also used as an index into listFlag.
  for (size_t i = 0; i < gm().listFlag.size(); ++i) EXPECT_EQ(home().dropdown->options[i].sprite, gm().listFlag[i]);
}

TEST_F(Home, TheFlagListShowsItsBackdropAndAChoiceIsStored) {
  Boot();
  // Read before the list is opened, so closing it is compared with whatever the start stored, not
  // with a fixed index.
  const int stored = Prefs::SAVE_PLAYER_COUNTRY();
  engine::TapPath(PathOf(*home().dropdown));
  engine().Frame();
  ASSERT_TRUE(home().dropdown->IsExpanded());
  EXPECT_EQ(Count("BUTTON_FLAG"), 1);
  EXPECT_TRUE(home().dropdownBG->activeSelf());
  // Closed by a tap beside the list: nothing stored.
  engine::TapAt(40.f, 40.f);
  engine().Frame();
  EXPECT_FALSE(home().dropdown->IsExpanded());
  EXPECT_FALSE(home().dropdownBG->activeSelf());
  EXPECT_EQ(Prefs::SAVE_PLAYER_COUNTRY(), stored);

  engine::TapPath(PathOf(*home().dropdown));
  engine().Frame();
  // Stops the test before items()[3], the fourth entry, could be read past the end.
  ASSERT_GT(home().dropdown->items().size(), 3u);
  engine::TapPath(engine::ui::PathOf(*home().dropdown->items()[3]));
  engine().Frame();
  EXPECT_EQ(Prefs::SAVE_PLAYER_COUNTRY(), 3);
  EXPECT_FALSE(home().dropdownBG->activeSelf());
  EXPECT_EQ(home().dropdown->captionImage->sprite, gm().listFlag[3]);
  EXPECT_EQ(gm().player->countryImage->sprite, gm().listFlag[3]);  // the human's flag at once
}

TEST_F(Home, AChosenFlagOutlastsATypedNameAndTheNextRace) {
  Boot([] { Prefs::SAVE_PLAYER_COUNTRY_STRING("FR"); });
  // A copy, because it is still compared after the second Boot has started another scene.
  const std::vector<std::string> flags = gm().listFlag;
  // A missing "FR" gives flags.size(), which the next assertion rejects.
  const int france = static_cast<int>(std::find(flags.begin(), flags.end(), "FR") - flags.begin());
  ASSERT_LT(france, static_cast<int>(flags.size()));
  EXPECT_EQ(gm().player->countryImage->sprite, "FR");  // the country's flag, until one is chosen
  // The choice must differ from the country's flag, or the checks below could not tell them apart:
  // France at 3 picks 4, any other place picks 3.
  const int chosen = france == 3 ? 4 : 3;
  engine::TapPath(PathOf(*home().dropdown));
  engine().Frame();
  engine::TapPath(engine::ui::PathOf(*home().dropdown->items()[static_cast<size_t>(chosen)]));
  engine().Frame();
  ASSERT_EQ(gm().player->countryImage->sprite, flags[static_cast<size_t>(chosen)]);

  home().inputPlayerName->SetText("Ann");
  home().SetPlayerNameToPlayerPref();  // a typed name dresses the label again
  EXPECT_EQ(gm().player->countryImage->sprite, flags[static_cast<size_t>(chosen)]);
  EXPECT_EQ(Prefs::SAVE_PLAYER_COUNTRY(), chosen);

  // No Prefs are set here, so the choice has to come back from what the tap stored.
  Boot();  // the next race scene
  EXPECT_EQ(gm().player->countryImage->sprite, flags[static_cast<size_t>(chosen)]);
  EXPECT_EQ(home().dropdown->value(), chosen);
}

TEST_F(Home, ATypedNameIsStoredAndShownOverTheHumanWhenTheEditEnds) {
  Boot();
  engine::TapPath(PathOf(*home().inputPlayerName));
  engine().Frame();
  ASSERT_TRUE(home().inputPlayerName->isFocused());
  // One Backspace for each letter of the default "Player", so that the typed name replaces it.
  for (int i = 0; i < 6; ++i) home().inputPlayerName->Backspace();
  engine::UiInput::Current().Type("Ann\n");  // the newline ends the edit
  engine().Frame();
  EXPECT_EQ(Prefs::SAVE_PLAYER_NAME(), "Ann");
  EXPECT_EQ(gm().player->playerNameText->text, "Ann");
  EXPECT_EQ(Count("BUTTON_NAME"), 1);
}

TEST_F(Home, NavigationOpensItsScreenAndLogsIt) {
  struct Case {
    // A pointer to member rather than a button, since every case boots a new scene and must find
    // the button in that scene's panel.
    engine::Ref<engine::Button> StartUI::*button;
    UIType opens;
    const char* event;
    bool homeStays;
  };
  const Case cases[] = {{&StartUI::skinButton, UIType::SKIN, "BUTTON_SKIN", false},
                        {&StartUI::shopButton, UIType::SHOP, "BUTTON_SHOP", false},
                        {&StartUI::spinButton, UIType::SPIN, "BUTTON_SPIN", false},
                        {&StartUI::settingButton, UIType::SETTING, "BUTTON_SETTING", true}};
  for (const auto& c : cases) {
    Boot();
    // The dot binds tighter than .*, so c.button is read first and then applied to home().
    Tap(home().*c.button);
    EXPECT_TRUE(ui().IsActive(c.opens)) << c.event;
    EXPECT_EQ(ui().IsActive(UIType::START), c.homeStays) << c.event;
    EXPECT_EQ(Count(c.event), 1);
  }
}

TEST_F(Home, TheSuperBallOfferIsTakenOnlyWithTheReward) {
  Boot();
  // No reward is ready yet, so this tap must leave the offer in place.
  Tap(home().addSizeButton);
  EXPECT_TRUE(home().addSizeButton->gameObject().activeSelf());
  RewardReady();
  Tap(home().addSizeButton);
  Watch();
  EXPECT_FALSE(home().addSizeButton->gameObject().activeSelf());
  // The offer was tapped twice, yet the event is counted once.
  EXPECT_EQ(Count("REWARD_SIZE_MAIN"), 1);
  EXPECT_TRUE(engine().log().Contains(engine::LogLevel::Info, "Booster 1 used"));
}

TEST_F(Home, TapToStartCountsDownShowsTheHudAndHidesHome) {
  Boot();
  engine().RunFor(0.5);
  Tap(home().tapToStartButton);
  EXPECT_EQ(ui().timerText->text, "3");
  EXPECT_TRUE(ui().IsActive(UIType::GAME));
  EXPECT_FALSE(ui().IsActive(UIType::START));
  EXPECT_FALSE(ui().moneyButton->interactable);
  // Long enough for the countdown from 3 to end. The HUD opens at the tap, but its boost buttons
  // appear only once the race runs, so they are checked after this.
  engine().RunFor(4.1);
  EXPECT_TRUE(gm().IsPlaying());
  EXPECT_TRUE(ui().gameUI->boostButtons->activeSelf());
}

TEST_F(Home, OnTheBonusLevelTheLevelTextIsTheCaption) {
  // The state that winning level 5 leaves: level 6 stored with the bonus flag set. The label must
  // then show the caption instead of "6".
  Boot([] {
    Prefs::SAVE_LEVEL(6);
    Prefs::SAVE_BONUS_MAP(true);
  });
  std::string caption;
  ASSERT_TRUE(engine::LocalizationSettings::Get().TryGet("GameString", "Bonus", caption));
  EXPECT_EQ(home().levelText->text, caption);
}

}  // namespace
