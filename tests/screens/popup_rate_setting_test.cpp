// The rate popup (stars, the store link, offered once per app run) and the settings
// popup (the three switches through the sound manager, the language choice).
#include <gtest/gtest.h>

#include <string>

#include "foundation/constants/string_const.h"
#include "foundation/localization/localize_manager.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "platform/engine/app/application.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/localization/localization.h"
#include "platform/engine/prefs/player_prefs.h"
#include "services/ads/manager_ads.h"
#include "tests/screens/race_scene_fixture.h"

namespace {

using engine::PlayerPrefs;
using screens_test::RaceScene;

// ---- rating ----

class Rate : public RaceScene {
 protected:
  // Every rating test begins with the popup already open in a freshly booted scene.
  void SetUp() override {
    Boot();
    ui().SetUIActive(UIType::RATE, true);
    engine().RunFor(0.5);
  }
  PopupRate& rate() { return *ui().popupRate; }
  // Counts the stars that are switched on, so a test can compare the number with the star it
  // tapped.
  int Lit() const {
    int lit = 0;
    for (const auto& star : UIManager::Instance()->popupRate->listLightStar) lit += star->activeSelf() ? 1 : 0;
    return lit;
  }
};

TEST_F(Rate, ALowerStarLightsUpToItselfWithOkAndTheFifthLightsAllWithSubmit) {
  // Four buttons for the lower stars plus a separate one for the fifth, against five lights.
  ASSERT_EQ(rate().listLowerStarButton.size(), 4u);
  ASSERT_EQ(rate().listLightStar.size(), 5u);
  for (size_t i = 0; i < rate().listLowerStarButton.size(); ++i) {
    Tap(rate().listLowerStarButton[i]);
    // numberStar counts from zero: tapping the third star stores 2 and lights 3.
    EXPECT_EQ(rate().numberStar, static_cast<int>(i)) << i;
    EXPECT_EQ(Lit(), static_cast<int>(i) + 1) << i;
    EXPECT_TRUE(rate().OkButton->gameObject().activeSelf()) << i;
    EXPECT_FALSE(rate().SubmitButton->gameObject().activeSelf()) << i;
  }
  Tap(rate().FiveStarButton);
  EXPECT_EQ(Lit(), 5);
  EXPECT_FALSE(rate().OkButton->gameObject().activeSelf());
  EXPECT_TRUE(rate().SubmitButton->gameObject().activeSelf());
  // Back to fewer stars: Ok again.
  Tap(rate().listLowerStarButton[1]);
  // Going down from five must also switch lights off, not just switch the lower ones on.
  EXPECT_EQ(Lit(), 2);
  EXPECT_TRUE(rate().OkButton->gameObject().activeSelf());
}

TEST_F(Rate, SubmitStoresTheRatingOpensTheStorePageAndCloses) {
  Tap(rate().FiveStarButton);
  // The list belongs to the application, not to the popup, so it is emptied to let the exact
  // comparison below see this tap alone.
  engine::Application::Get().openedUrls.clear();
  Tap(rate().SubmitButton);
  EXPECT_TRUE(Prefs::SAVE_RATE_5_STAR());
  // The market scheme opens Google Play at the page of the app with this identifier; exactly one
  // link may be opened.
  EXPECT_EQ(engine::Application::Get().openedUrls,
            std::vector<std::string>{"market://details?id=" + engine::Application::Get().identifier});
  EXPECT_FALSE(ui().IsActive(UIType::RATE));
  EXPECT_FALSE(ManagerAds::CanShowRate);
}

// The parameter picks the way out: true for the Ok button, false for the close button.
class RateClosed : public Rate, public ::testing::WithParamInterface<bool> {};

TEST_P(RateClosed, ClosingWithoutRatingStopsTheOfferForThisRunOnly) {
  const bool byOk = GetParam();
  engine::Application::Get().openedUrls.clear();
  // Three stars are chosen first, so closing must drop a choice already made and not just an
  // untouched popup.
  Tap(rate().listLowerStarButton[2]);
  Tap(byOk ? rate().OkButton : rate().closeButton);
  EXPECT_FALSE(ui().IsActive(UIType::RATE));
  EXPECT_FALSE(ManagerAds::CanShowRate);
  // The rating stays unstored while the static flag above is off, which is why the offer stops for
  // this run without counting as rated.
  EXPECT_FALSE(Prefs::SAVE_RATE_5_STAR());
  EXPECT_TRUE(engine::Application::Get().openedUrls.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, RateClosed, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Ok" : "CloseButton"); });

// ---- settings ----

class Settings : public RaceScene {
 protected:
  void SetUp() override {
    Boot();
    ui().SetUIActive(UIType::SETTING, true);
    engine().RunFor(0.5);
  }
  PopupSetting& setting() { return *ui().popupSetting; }
};

TEST_F(Settings, ShowsTheVersionAndTheStoredSwitches) {
  EXPECT_EQ(setting().versionText->text, engine::Application::Get().version);
  EXPECT_EQ(setting().soundImage->sprite, setting().soundOn);
  EXPECT_EQ(setting().musicImage->sprite, setting().musicOn);
  EXPECT_EQ(setting().hapticImage->sprite, setting().hapticOn);

  // Stored off in an earlier run: shown off.
  Boot([] { PlayerPrefs::SetInt(StringConst::SAVE_MUTE_MUSIC, 1); });
  ui().SetUIActive(UIType::SETTING, true);
  engine().RunFor(0.5);
  EXPECT_TRUE(setting().isMusicOff);
  EXPECT_EQ(setting().musicImage->sprite, setting().musicOff);
}

// One row for each switch. The pointers to members let a single test body reach the button, image
// and sprites of whichever switch the row names.
struct SwitchCase {
  const char* name;
  engine::Ref<engine::Button> PopupSetting::*button;
  engine::Ref<engine::Image> PopupSetting::*image;
  std::string PopupSetting::*offSprite;
  std::string PopupSetting::*onSprite;
  // True when the feature is off, in line with the value stored under the key.
  bool (*flag)();
  const char* key;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class Switch : public Settings, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switch, TurnsOffAfterTheClickAndOnAgainStoringEachState) {
  const SwitchCase& c = GetParam();
  // Clicks are compared with this count, since earlier steps may have played the sound already.
  const size_t clicksBefore = engine::AudioMixer::Get().PlaysOf(StringConst::SOUND_CLICK).size();
  Tap(setting().*c.button);
  EXPECT_TRUE(c.flag());
  // The -1 default separates a key never written from a stored 0.
  EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 1);
  EXPECT_EQ((setting().*c.image)->sprite, setting().*c.offSprite);
  const auto clicks = engine::AudioMixer::Get().PlaysOf(StringConst::SOUND_CLICK);
  ASSERT_EQ(clicks.size(), clicksBefore + 1);
  EXPECT_FALSE(clicks.back().mute);  // heard: it played before the sound went off

  Tap(setting().*c.button);
  EXPECT_FALSE(c.flag());
  // Switching on again writes 0 instead of leaving the old 1 behind.
  EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 0);
  EXPECT_EQ((setting().*c.image)->sprite, setting().*c.onSprite);
}

// The three getters and the three keys all speak of the off state, so the same expectations fit
// each row.
INSTANTIATE_TEST_SUITE_P(
    Each, Switch,
    ::testing::Values(SwitchCase{"Sound", &PopupSetting::soundButton, &PopupSetting::soundImage, &PopupSetting::soundOff,
                                 &PopupSetting::soundOn, &ZorvSoundManager::IsFxMuted,
                                 StringConst::SAVE_MUTE_SOUND_EFFECT},
                      SwitchCase{"Music", &PopupSetting::musicButton, &PopupSetting::musicImage, &PopupSetting::musicOff,
                                 &PopupSetting::musicOn, &ZorvSoundManager::IsMusicMute, StringConst::SAVE_MUTE_MUSIC},
                      SwitchCase{"Haptics", &PopupSetting::hapticButton, &PopupSetting::hapticImage,
                                 &PopupSetting::hapticOff, &PopupSetting::hapticOn, &ZorvSoundManager::IsHapticDisabled,
                                 StringConst::SAVE_DISABLE_HAPTIC}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, ALanguageChoiceIsStoredAndAppliedUnlessAChangeIsStillRunning) {
  auto& dropdown = *setting().selectLanguageDropDown;
  // Three options guarantee that both 1 and 2, the candidates below, are valid choices.
  ASSERT_GE(dropdown.options.size(), 3u);
  const int stored = Prefs::SAVE_LANGUAGE();
  const int shown = dropdown.value();
  // Differs from the shown value in every case: 1 gives 2, anything else gives 1.
  const int other = shown == 1 ? 2 : 1;

  // Set by hand to stand for a locale change in progress: the dropdown must jump back to the shown
  // language and nothing may be stored.
  LocalizeManager::Instance()->IsChanging = true;
  dropdown.SetValue(other);
  EXPECT_EQ(dropdown.value(), shown);
  EXPECT_EQ(Prefs::SAVE_LANGUAGE(), stored);
  LocalizeManager::Instance()->IsChanging = false;

  // Switched on first, so that finding it off below is the work of the choice.
  setting().dropdownBG->SetActive(true);
  dropdown.SetValue(other);
  EXPECT_EQ(Prefs::SAVE_LANGUAGE(), other);
  EXPECT_FALSE(setting().dropdownBG->activeSelf());
  // Gives the locale change time to finish before the selected locale is read.
  engine().RunFor(1.0);
  auto& localization = engine::LocalizationSettings::Get();
  ASSERT_TRUE(localization.SelectedLocale());
  // The option's index is also the index into the locale list, so the two must keep the same
  // order.
  EXPECT_EQ(localization.SelectedLocale()->code, localization.locales()[static_cast<size_t>(other)].code);
}

}  // namespace
