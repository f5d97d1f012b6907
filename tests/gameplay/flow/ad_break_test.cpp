// The ad break: the count while the race plays, its widget, the 1 s pause at time
// scale 0 and the interstitial, the restart when none is ready or one closes, and the
// pause giving the time back however it ends.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/log/debug_log.h"
#include "tests/gameplay/flow/race_scene_fixture.h"
#include "tests/support/log_watch.h"

using sdk::AdFormat;

namespace {

class AdBreak : public RaceSceneTest {
 protected:
  void OpenRace(float length) {
    Setup setup;
    setup.bareRacers = true;
    Open(setup);
    ads_->timeShowTeabreak = length;
  }
  bool WidgetShown() { return ui()->teabreakObject->activeSelf(); }
  std::string WidgetText() { return ui()->timeTeabreakText->text; }
  int Interstitials() { return ads().ShowCount(AdFormat::Interstitial); }
  // Runs until the ad-break screen is up; the game time it took.
  double UntilPause(double budget) {
    const double from = engine().time();
    EXPECT_TRUE(engine().RunUntil([this] { return Shown(UIType::ADS); }, budget));
    return engine().time() - from;
  }
};

struct Step {
  double at;  // game seconds after the count began
  std::string text;
  bool shown;
};

TEST_F(AdBreak, WithoutAReadyInterstitialTheWidgetCountsFiveToNoughtAndTheCountStartsOverWithoutAPause) {
  OpenRace(30);
  const double start = engine().time();
  gm()->SetIsPlaying(true);
  std::vector<Step> steps;
  std::string text = WidgetText();
  bool shown = WidgetShown();
  bool everPaused = false;
  while (engine().time() - start < 55.5) {
    engine().Frame();
    everPaused |= timeScale() != 1.0;
    if (WidgetText() != text || WidgetShown() != shown) {
      text = WidgetText();
      shown = WidgetShown();
      steps.push_back({engine().time() - start, text, shown});
    }
  }
  const std::vector<Step> expected = {{25, "0:05", true}, {26, "0:04", true}, {27, "0:03", true},
                                      {28, "0:02", true}, {29, "0:01", true}, {30, "0:00", false},
                                      {55, "0:05", true}};
  ASSERT_EQ(steps.size(), expected.size()) << [&] {
    std::string all;
    for (const auto& s : steps) all += std::to_string(s.at) + " " + s.text + (s.shown ? " shown\n" : " hidden\n");
    return all;
  }();
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_NEAR(steps[i].at, expected[i].at, 0.02) << "step " << i;
    EXPECT_EQ(steps[i].text, expected[i].text) << "step " << i;
    EXPECT_EQ(steps[i].shown, expected[i].shown) << "step " << i;
  }
  EXPECT_FALSE(everPaused);
  EXPECT_EQ(Opened(UIType::ADS), 0);
  EXPECT_EQ(Interstitials(), 0);
}

TEST_F(AdBreak, WithAReadyInterstitialTheGamePausesOneRealSecondThenShowsItAndCountsAgainAfterItCloses) {
  OpenRace(30);
  script().Loaded(AdFormat::Interstitial);
  gm()->SetIsPlaying(true);
  EXPECT_NEAR(UntilPause(31), 30.0, 0.02);
  EXPECT_EQ(timeScale(), 0.0);
  EXPECT_FALSE(WidgetShown());
  const double pausedAt = engine().unscaledTime();
  const double gameAt = engine().time();

  ASSERT_TRUE(engine().RunUntil([this] { return Interstitials() == 1; }, 2.0));
  EXPECT_NEAR(ads().showRequests().back().unscaledTime - pausedAt, 1.0, 0.02);
  EXPECT_DOUBLE_EQ(engine().time(), gameAt);  // no game time passed in the pause
  EXPECT_EQ(timeScale(), 1.0);
  EXPECT_FALSE(Shown(UIType::ADS));

  // While the ad is up no count runs.
  engine().RunFor(40.0);
  EXPECT_EQ(Opened(UIType::ADS), 1);
  EXPECT_FALSE(WidgetShown());

  // Its close starts a new count of the full length.
  script().Hidden();
  script().Loaded(AdFormat::Interstitial);
  const double closedAt = engine().time();
  ASSERT_TRUE(engine().RunUntil([this] { return WidgetShown(); }, 30.0));
  EXPECT_NEAR(engine().time() - closedAt, 25.0, 0.02);
  EXPECT_NEAR(UntilPause(6), 5.0, 0.02);
  ASSERT_TRUE(engine().RunUntil([this] { return Interstitials() == 2; }, 2.0));
}

TEST_F(AdBreak, ABreakThatFindsTheInterstitialOnItsCooldownShowsNothingAndCountsAgain) {
  OpenRace(30);
  script().Loaded(AdFormat::Interstitial);
  ads_->canShowInter = false;  // the last interstitial was shown moments ago
  gm()->SetIsPlaying(true);
  EXPECT_NEAR(UntilPause(31), 30.0, 0.02);
  ASSERT_TRUE(engine().RunUntil([this] { return !Shown(UIType::ADS); }, 2.0));
  EXPECT_EQ(Interstitials(), 0);  // nothing was shown
  EXPECT_TRUE(engine().log().Contains(engine::LogLevel::Info, "no interstitial shown; counting again"));
  // The next break comes a full count later, and this time the interstitial is shown.
  ads_->canShowInter = true;
  EXPECT_NEAR(UntilPause(31), 30.0, 0.05);
  ASSERT_TRUE(engine().RunUntil([this] { return Interstitials() == 1; }, 2.0));
  EXPECT_EQ(Opened(UIType::ADS), 2);
}

TEST_F(AdBreak, AClosedInterstitialStartsACountAlsoAfterTheRaceStopped) {
  OpenRace(3);
  gm()->SetIsPlaying(true);
  gm()->SetIsPlaying(false);
  engine().RunFor(5.0);
  EXPECT_FALSE(WidgetShown());  // the stop ended the count

  // The win screen's interstitial closes over the finished race.
  script().Loaded(AdFormat::Interstitial);
  ads_->ShowInterstitial();
  script().Hidden();
  engine().RunFor(1.05);
  EXPECT_TRUE(WidgetShown());
  EXPECT_EQ(WidgetText(), "0:02");
}

// The pause, cut short in each way it can be: the time scale comes back and the screen closes.
struct CutShort {
  const char* name;
  void (*cut)(GameManager& gm);
  bool sceneStays;
};

void PrintTo(const CutShort& c, std::ostream* os) { *os << c.name; }

class AdBreakCutShort : public AdBreak, public ::testing::WithParamInterface<CutShort> {};

TEST_P(AdBreakCutShort, GivesTheTimeScaleBackAndClosesTheScreen) {
  OpenRace(2);
  script().Loaded(AdFormat::Interstitial);
  gm()->SetIsPlaying(true);
  UntilPause(3);
  ASSERT_EQ(timeScale(), 0.0);
  engine().RunFor(0.5);  // halfway through the pause
  ASSERT_EQ(timeScale(), 0.0);

  GetParam().cut(*gm());
  engine().RunFor(0.1);
  EXPECT_EQ(timeScale(), 1.0);
  if (GetParam().sceneStays) {
    EXPECT_FALSE(Shown(UIType::ADS));
  }
  engine().RunFor(1.0);
  EXPECT_EQ(Interstitials(), 0);  // the cut pause shows nothing
  EXPECT_EQ(timeScale(), 1.0);
  EXPECT_FALSE(ErrorLogged(engine().log(), "Routine"));
}

INSTANTIATE_TEST_SUITE_P(
    Pause, AdBreakCutShort,
    ::testing::Values(
        CutShort{"the race stops", [](GameManager& gm) { gm.SetIsPlaying(false); }, true},
        CutShort{"an interstitial closes and starts a new count", [](GameManager& gm) { gm.ShowTeabreak(); }, true},
        CutShort{"the bonus level's routines all stop", [](GameManager& gm) { gm.StopAllCoroutines(); }, true},
        CutShort{"the race flow is destroyed", [](GameManager& gm) { engine::Destroy(gm.gameObject()); }, true},
        CutShort{"the race scene is reloaded",
                 [](GameManager&) { engine::Engine::Current().scenes().LoadSceneAsync("Game"); }, false}),
    [](const ::testing::TestParamInfo<CutShort>& info) { return std::to_string(info.index); });

TEST_F(AdBreak, ALengthOfNoughtOrBelowWaitsASecondBeforeEachRestart) {
  const float lengths[] = {0.f, -3.f, std::numeric_limits<float>::quiet_NaN()};
  for (float length : lengths) {
    OpenRace(length);
    const double start = engine().time();
    gm()->SetIsPlaying(true);  // must not call itself without end
    EXPECT_TRUE(engine().log().Contains(engine::LogLevel::Warning, "is not positive"));
    engine().RunFor(3.5);
    EXPECT_EQ(Opened(UIType::ADS), 0) << length;
    script().Loaded(AdFormat::Interstitial);
    UntilPause(2);
    EXPECT_NEAR(engine().time() - start, 4.0, 0.02) << length;  // the next 1 s restart
  }
}

TEST_F(AdBreak, AClosedInterstitialAfterTheRaceSceneWasReloadedTouchesNeitherRace) {
  OpenRace(30);
  gm()->SetIsPlaying(true);  // the ads manager now names this race's restart
  engine::Ref<GameManager> old = gm();
  engine().scenes().LoadSceneAsync("Game");
  ASSERT_TRUE(engine().RunUntil([&] { return !old && GameManager::HasInstance(); }, 2.0));
  ASSERT_TRUE(ads_->OnInterstitialClosed);

  script().Loaded(AdFormat::Interstitial);
  ads_->ShowInterstitial();
  script().Hidden();  // runs the stale listener
  ads_->OnInterstitialClosed();
  engine().RunFor(26.0);
  EXPECT_FALSE(WidgetShown());  // the new race, not yet playing, counts nothing
  EXPECT_FALSE(ErrorLogged(engine().log(), ""));
}

}  // namespace
