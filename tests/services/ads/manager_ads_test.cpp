// The ads manager over the scripted mediation SDK: its instance rule and start-up, the
// interstitial's cooldown, blocker, banner and close callbacks, the rewarded callback,
// the load back-off, and a run over the simulated network.
#include "services/ads/manager_ads.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/content/content_path.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/log/debug_log.h"
#include "platform/sdk/ads/ads_sdk.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "platform/sdk/consent/consent_sdk.h"
#include "platform/sdk/mobile_ads/mobile_ads_sdk.h"
#include "platform/sdk/social/social_sdk.h"
#include "services/ads/guarded.h"
#include "tests/support/log_watch.h"

namespace {

using engine::LogLevel;
using sdk::AdFormat;

// Counts over the whole list that events() returns, so tests compare totals: after a second shown
// interstitial they expect 2, not a difference of 1.
int CountEvents(const std::string& name) {
  int n = 0;
  for (const auto& e : sdk::AnalyticsSdk::Get().events()) n += e.name == name ? 1 : 0;
  return n;
}

// Each test begins with the SDK reported as started and one load request on record for each of the
// three formats, but with no ad loaded yet. Expected load counts build on that 1, and a test that
// wants an ad on screen must play Loaded first.
class ManagerAdsTest : public ::testing::Test {
 protected:
  // The order matters: the scripts are taken and the consent is stored before the manager exists,
  // the blocker is handed over before the first frame, and only after that frame is the SDK
  // reported as started.
  ManagerAdsTest() {
    script_ = &ads().Script();
    sdk::MobileAdsSdk::Get().Script();
    sdk::SocialSdk::Get().Script();
    sdk::ConsentSdk::Get().SetStoredConsent(sdk::ConsentSdk::kGrantedString);  // given in an earlier run
    auto object = engine::GameObject::Create("ManagerAds");
    blocker_ = engine::GameObject::Create("canvasChe", &object->transform());
    // Starts inactive, so a later BlockerOn() can be true only because the manager switched the
    // blocker on.
    blocker_->SetActive(false);
    manager_ = object->AddComponent<ManagerAds>();
    manager_->canvasChe = blocker_;
    engine_.Frame();  // its first frame starts the SDK
    script().Initialized();
  }

  sdk::AdsSdk& ads() { return sdk::AdsSdk::Get(); }
  sdk::ScriptedAds& script() { return *script_; }
  ManagerAds& manager() { return *manager_; }
  int Loads(AdFormat f) { return ads().LoadCount(f); }
  int Shows(AdFormat f) { return ads().ShowCount(f); }
  bool BlockerOn() { return blocker_->activeSelf(); }
  bool BannerShowing() { return ads().IsBannerShowing(manager().bannerAdUnitId); }
  // Loads an interstitial and shows it with a callback that counts its runs.
  void ShowCountedInterstitial(int& runs) {
    // The ad has to be loaded before the show. Without it ShowInterstitial runs the callback at
    // once and shows nothing. The callback keeps a reference to runs, so the caller's counter must
    // live until the close is reported.
    script().Loaded(AdFormat::Interstitial);
    manager().ShowInterstitial([&runs] { ++runs; });
  }

  // Declared ahead of the two Refs below, so it is built before the constructor body uses it and
  // destroyed after them.
  engine::Engine engine_;
  sdk::ScriptedAds* script_ = nullptr;
  engine::Ref<engine::GameObject> blocker_;
  engine::Ref<ManagerAds> manager_;
};

// ---- instance rule and start-up ----

TEST_F(ManagerAdsTest, TheFirstManagerServesTheRunAndALaterCopyRemovesItself) {
  EXPECT_TRUE(ManagerAds::ins.SameAs(manager_.Get()));
  EXPECT_EQ(manager().gameObject().scene(), engine::Engine::kDontDestroyScene);

  // A second object with its own manager stands for a copy that arrives later in the run. The
  // frame after it gives that copy time to find ManagerAds::ins taken and to destroy its own
  // object, after which the Ref to it tests false.
  auto copy = engine::GameObject::Create("ManagerAds (copy)");
  copy->AddComponent<ManagerAds>();
  engine_.Frame();
  EXPECT_FALSE(copy);
  EXPECT_TRUE(ManagerAds::ins.SameAs(manager_.Get()));
  EXPECT_EQ(Loads(AdFormat::Interstitial), 1);  // the copy started nothing
}

// The expected values are read from the same settings file that the manager loads, so the test
// follows a change to the file and holds no ids of its own. The ASSERT on the file protects the
// dereference that comes after it.
TEST_F(ManagerAdsTest, StartsTheSdkWithTheSettingsAndAsksForBothFormatsOnceStarted) {
  auto file = engine::LoadContentJson(ManagerAds::kSettingsFile);
  ASSERT_TRUE(file);
  const auto& mediation = (*file)["mediation"];
  EXPECT_EQ(manager().SDK_KEY, mediation["sdkKey"].get<std::string>());
  EXPECT_EQ(manager().interstitialAdUnitId, mediation["interstitialAdUnitId"].get<std::string>());
  EXPECT_EQ(manager().rewardedAdsAdUnitId, mediation["rewardedAdUnitId"].get<std::string>());
  EXPECT_EQ(manager().bannerAdUnitId, mediation["bannerAdUnitId"].get<std::string>());
  EXPECT_TRUE(ads().hasSdkKey());

  // Rewarded first, then the interstitial, then the banner, for the configured units.
  const auto& loads = ads().loadRequests();
  // An ASSERT, because the lines below index the first three requests and must not run on a
  // shorter list.
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[0].format, AdFormat::Rewarded);
  EXPECT_EQ(loads[0].unit, manager().rewardedAdsAdUnitId);
  EXPECT_EQ(loads[1].format, AdFormat::Interstitial);
  EXPECT_EQ(loads[1].unit, manager().interstitialAdUnitId);
  EXPECT_EQ(loads[2].format, AdFormat::Banner);
  EXPECT_EQ(loads[2].unit, manager().bannerAdUnitId);

  // A second start report wires nothing twice.
  script().Initialized();
  EXPECT_EQ(ads().loadRequests().size(), 3u);
  script().Loaded(AdFormat::Interstitial);
  EXPECT_TRUE(manager().IsInterReady);
  EXPECT_TRUE(manager().IsInterstitialReady());
}

// ---- interstitial cooldown ----

struct CooldownCase {
  // Becomes the last part of the generated test name, so it must be unique in the table and made
  // of letters and digits only.
  const char* name;
  double timeScale;  // from the show on
  double closeAt;    // real seconds after the show
  // Counted from the show, not from the close. The test runs for askAt - closeAt after the close,
  // so askAt must not be smaller than closeAt.
  double askAt;      // real seconds after the show
  bool shows;
};

// GoogleTest finds this overload by the argument's type and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const CooldownCase& c, std::ostream* os) { *os << c.name; }

class InterstitialCooldown : public ManagerAdsTest, public ::testing::WithParamInterface<CooldownCase> {};

// Shows one ad, closes it at closeAt and asks for another at askAt. The second one appears only if
// about 30 game seconds have passed since the first show, which is askAt times timeScale.
TEST_P(InterstitialCooldown, CountsGameTimeFromTheShow) {
  const CooldownCase& c = GetParam();
  int first = 0;
  ShowCountedInterstitial(first);
  ASSERT_EQ(Shows(AdFormat::Interstitial), 1);
  // The flag drops at the show itself, before any close is reported, which is what makes the
  // cooldown independent of how long the ad stays up.
  EXPECT_FALSE(manager().canShowInter);
  engine_.SetTimeScale(c.timeScale);
  engine_.RunFor(c.closeAt);
  script().Hidden();
  EXPECT_EQ(first, 1);
  // A fresh ad is ready before the second request, so a refusal below can come only from the
  // cooldown and not from a missing ad.
  script().Loaded(AdFormat::Interstitial);
  engine_.RunFor(c.askAt - c.closeAt);

  int second = 0;
  EXPECT_TRUE(manager().IsInterstitialReady());  // ready says nothing of the cooldown
  manager().ShowInterstitial([&second] { ++second; });
  EXPECT_EQ(Shows(AdFormat::Interstitial), c.shows ? 2 : 1);
  // The two outcomes mirror each other. A shown ad is still open here, so its callback has not run
  // and second is 0; a refused request has already run it, so second is 1.
  EXPECT_EQ(second, c.shows ? 0 : 1);  // not shown: the callback ran before the call returned
  EXPECT_EQ(CountEvents("SHOW_INTER"), c.shows ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Table, InterstitialCooldown,
                         ::testing::Values(CooldownCase{"TenSecondsAfterAShow", 1, 5, 10, false},
                                           CooldownCase{"JustShortOfTheCooldown", 1, 5, 29.8, false},
                                           CooldownCase{"ALateCloseDoesNotExtendIt", 1, 25, 30.2, true},
                                           CooldownCase{"AnAdOnScreenPastTheCooldown", 1, 40, 40.2, true},
                                           CooldownCase{"ThePausedGameHoldsIt", 0, 5, 90, false},
                                           CooldownCase{"HalfSpeedStillRunning", 0.5, 5, 59, false},
                                           CooldownCase{"HalfSpeedRunOut", 0.5, 5, 61, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- interstitial outcomes ----

enum class Report { Displayed, Hidden, DisplayFailed };

struct OutcomeCase {
  const char* name;
  // The failure arrives while ShowInterstitial is still running, so the ad is already over when
  // the call returns.
  bool failInsideShow;
  // Played in this order after the show call has returned. Several rows hold two reports that
  // would each end the ad, to check that only the first one counts.
  std::vector<Report> reports;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class InterstitialOutcome : public ManagerAdsTest, public ::testing::WithParamInterface<OutcomeCase> {};

// Whatever way the ad ends, the same end state is expected: one run of the standing listener, one
// run of the show's own callback, the blocker off, the banner back and one new load.
TEST_P(InterstitialOutcome, RunsEachCallbackOnceAndLiftsTheBlocker) {
  const OutcomeCase& c = GetParam();
  int listener = 0, callback = 0;
  manager().OnInterstitialClosed = [&listener] { ++listener; };
  // The banner goes up first, so that finding it gone during the ad proves that the show hid it.
  manager().ShowBanner();
  const int loadsBefore = Loads(AdFormat::Interstitial);
  script().Loaded(AdFormat::Interstitial);
  // Has to be set before the show call, since it affects the next show only.
  if (c.failInsideShow) script().FailNextShowAtOnce();
  manager().ShowInterstitial([&callback] { ++callback; });
  // These checks describe an ad that is on screen. After a failure inside the call there is none,
  // and the callback has already run.
  if (!c.failInsideShow) {
    EXPECT_TRUE(BlockerOn());
    EXPECT_FALSE(BannerShowing());
    EXPECT_TRUE(manager().interstitialOnScreen());
    EXPECT_EQ(callback, 0);
  }
  for (Report r : c.reports) {
    if (r == Report::Displayed) script().Displayed();
    if (r == Report::Hidden) script().Hidden();
    if (r == Report::DisplayFailed) script().DisplayFailed();
  }
  // Gives time for a repeated callback or a second reload to turn up before the counts are read.
  engine_.RunFor(2);

  EXPECT_EQ(callback, 1);
  EXPECT_EQ(listener, 1);
  EXPECT_FALSE(BlockerOn());
  EXPECT_TRUE(BannerShowing());
  EXPECT_FALSE(manager().interstitialOnScreen());
  // The callback given to ShowInterstitial is for a single show. It must be gone after the close,
  // or a second closing report such as Hidden after DisplayFailed could run it again.
  EXPECT_FALSE(manager().OnInterstitialClosed1);
  EXPECT_TRUE(manager().OnInterstitialClosed);                // the standing listener stays
  EXPECT_EQ(Loads(AdFormat::Interstitial), loadsBefore + 1);  // one reload per close
}

INSTANTIATE_TEST_SUITE_P(
    Table, InterstitialOutcome,
    ::testing::Values(OutcomeCase{"Hidden", false, {Report::Displayed, Report::Hidden}},
                      OutcomeCase{"FailedToDisplay", false, {Report::DisplayFailed}},
                      OutcomeCase{"FailedThenHidden", false, {Report::DisplayFailed, Report::Hidden}},
                      OutcomeCase{
                          "HiddenThenFailed", false, {Report::Displayed, Report::Hidden, Report::DisplayFailed}},
                      OutcomeCase{"FailedInsideTheShowCall", true, {}},
                      OutcomeCase{"FailedInsideTheShowCallThenHidden", true, {Report::Hidden}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagerAdsTest, NoInterstitialLoadedRunsTheCallbackAtOnceAndAsksForOne) {
  int runs = 0;
  manager().ShowInterstitial([&runs] { ++runs; });
  manager().ShowInterstitial();  // no callback at all
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Shows(AdFormat::Interstitial), 0);
  // One request from the start-up and one from each of the two refused shows. The call without a
  // callback asks for an ad too and logs no error.
  EXPECT_EQ(Loads(AdFormat::Interstitial), 3);
  EXPECT_FALSE(BlockerOn());
  EXPECT_EQ(CountEvents("SHOW_INTER"), 0);
  EXPECT_EQ(engine_.log().Count(LogLevel::Error), 0u);
  EXPECT_TRUE(engine_.log().Contains(LogLevel::Info, "Show Inter"));
  EXPECT_FALSE(engine_.log().Contains(LogLevel::Info, "SHOW_INTER"));  // sent straight to analytics
}

TEST_F(ManagerAdsTest, AShowWhileTheLastAdIsStillOnScreenRunsItsCallbackAtOnce) {
  int first = 0, second = 0;
  ShowCountedInterstitial(first);
  // At 31 seconds the cooldown can no longer refuse the show, so the only reason left is the ad
  // that is still open.
  engine_.RunFor(31);  // the cooldown is over, the ad still up
  script().Loaded(AdFormat::Interstitial);
  manager().ShowInterstitial([&second] { ++second; });
  EXPECT_EQ(second, 1);
  EXPECT_EQ(Shows(AdFormat::Interstitial), 1);
  script().Hidden();
  // The refused request must not replace or use up the callback of the open ad: first runs at this
  // close, and second stays at the 1 it reached at once.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// ---- callbacks that throw or outlive their owner ----

TEST_F(ManagerAdsTest, ACallbackThatThrowsIsLoggedAndTheCloseGoesOn) {
  ExpectLogError("ads callback: ");
  int callback = 0;
  // The listener throws while the show's callback is still to be counted. The counter reaching 1
  // shows that the exception stops neither that callback nor the lifting of the blocker and the
  // return of the banner.
  manager().OnInterstitialClosed = [] { throw std::runtime_error("listener of an unloaded scene"); };
  ShowCountedInterstitial(callback);
  script().Hidden();
  EXPECT_EQ(callback, 1);
  EXPECT_FALSE(BlockerOn());
  EXPECT_TRUE(BannerShowing());
  EXPECT_TRUE(ErrorLogged(engine_.log(), "listener of an unloaded scene"));

  // At once (no ad) and at the reward alike, the load is still asked for.
  const int interLoads = Loads(AdFormat::Interstitial);
  manager().ShowInterstitial([] { throw std::runtime_error("at once"); });
  EXPECT_EQ(Loads(AdFormat::Interstitial), interLoads + 1);
  script().Loaded(AdFormat::Rewarded);
  // The reward callback throws another exception type, raised for the use of a destroyed object.
  // The load must still be asked for, and the callback must be dropped although it did not finish.
  manager().ShowRewarded([](bool) { throw engine::NullReference("use of a destroyed object"); });
  const int rewardedLoads = Loads(AdFormat::Rewarded);
  script().Reward();
  EXPECT_EQ(Loads(AdFormat::Rewarded), rewardedLoads + 1);
  EXPECT_FALSE(manager().hasRewardCallback());
}

// An empty component, needed only as an owner that can be destroyed while callbacks still refer to
// it.
class Owner : public engine::Component {};

TEST_F(ManagerAdsTest, GuardedCallbacksOfADestroyedOwnerDoNothing) {
  auto owner = engine::GameObject::Create("GameManager")->AddComponent<Owner>();
  int listener = 0, callback = 0, rewards = 0;
  manager().OnInterstitialClosed = Guarded(*owner, [&listener] { ++listener; });
  script().Loaded(AdFormat::Interstitial).Loaded(AdFormat::Rewarded);
  manager().ShowInterstitial(Guarded(*owner, [&callback] { ++callback; }));
  manager().ShowRewarded(Guarded(*owner, [&rewards](bool) { ++rewards; }));

  engine::Destroy(owner->gameObject());  // the race scene is reloaded
  // The frame carries out the destruction, so the reports below reach callbacks whose owner is
  // gone.
  engine_.Frame();
  // An interstitial and a rewarded ad are open at the same time here, so each Hidden names the
  // format it closes.
  script().Hidden(AdFormat::Interstitial).Reward().Hidden(AdFormat::Rewarded);
  // None of the counters can go below zero, so a sum of 0 means that each of them is 0. The
  // blocker and banner checks after it show that the manager's own close work still runs.
  EXPECT_EQ(listener + callback + rewards, 0);
  EXPECT_FALSE(BlockerOn());
  EXPECT_TRUE(BannerShowing());
  EXPECT_EQ(engine_.log().Count(LogLevel::Error), 0u);

  // While the owner lives the same callbacks run.
  auto live = engine::GameObject::Create("GameManager")->AddComponent<Owner>();
  manager().OnInterstitialClosed = Guarded(live, [&listener] { ++listener; });
  script().Loaded(AdFormat::Interstitial);
  // Waits out the cooldown that the first show in this test began; otherwise the callback would
  // run as a refusal and not at the close.
  engine_.RunFor(31);
  manager().ShowInterstitial(Guarded(*live, [&callback] { ++callback; }));
  script().Hidden();
  EXPECT_EQ(listener, 1);
  EXPECT_EQ(callback, 1);
}

// ---- rewarded ----

TEST_F(ManagerAdsTest, RewardedWithNoAdDropsTheCallbackAndAsksForOne) {
  int first = 0, second = 0;
  manager().ShowRewarded([&first](bool) { ++first; });
  EXPECT_EQ(Shows(AdFormat::Rewarded), 0);
  EXPECT_EQ(Loads(AdFormat::Rewarded), 2);
  // Unlike a refused interstitial, a refused rewarded ad does not run its callback. It is dropped,
  // so the later reward below cannot reach first.
  EXPECT_FALSE(manager().hasRewardCallback());

  script().Loaded(AdFormat::Rewarded);  // a second tap once it has loaded
  // Adds 1 for a granted reward and 100 for anything else, so a final value of 1 means one run
  // with true. An extra run with false would give 101.
  manager().ShowRewarded([&second](bool granted) { second += granted ? 1 : 100; });
  EXPECT_EQ(Shows(AdFormat::Rewarded), 1);
  EXPECT_EQ(CountEvents("SHOW_REWARDED"), 1);
  script().Displayed().Reward().Hidden();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(BlockerOn());  // rewarded ads have no blocker
}

struct RewardCase {
  const char* name;
  // Only the words displayed, reward, hidden and failed have an effect; the test skips any other
  // word without an error.
  std::vector<const char*> reports;
  int runs;
  int loads;  // asked for after the show
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class RewardedOutcome : public ManagerAdsTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedOutcome, RunsTheCallbackOnceWithTrueOnlyForAReward) {
  const RewardCase& c = GetParam();
  std::vector<bool> heard;
  script().Loaded(AdFormat::Rewarded);
  manager().ShowRewarded([&heard](bool granted) { heard.push_back(granted); });
  // Read after the show, so only the requests caused by the reports are counted.
  const int loadsBefore = Loads(AdFormat::Rewarded);
  // Copies each entry into a std::string so that the comparisons below look at the text and not at
  // pointers.
  for (const std::string r : c.reports) {
    if (r == "displayed") script().Displayed();
    if (r == "reward") script().Reward();
    if (r == "hidden") script().Hidden();
    if (r == "failed") script().DisplayFailed();
  }
  // The expected list holds true as many times as the row says, so both an extra run and a run
  // with false break the match. For 0 runs it is empty.
  EXPECT_EQ(heard, std::vector<bool>(static_cast<size_t>(c.runs), true));
  EXPECT_EQ(Loads(AdFormat::Rewarded) - loadsBefore, c.loads);
}

// Each reward, each close and a failed display ask for one load, while displayed asks for none.
// Two rewards and a close therefore give 3, although the callback runs just once.
INSTANTIATE_TEST_SUITE_P(Table, RewardedOutcome,
                         ::testing::Values(RewardCase{"RewardBeforeHidden", {"displayed", "reward", "hidden"}, 1, 2},
                                           RewardCase{"RewardAfterHidden", {"displayed", "hidden", "reward"}, 1, 2},
                                           RewardCase{
                                               "TwoRewardReports", {"displayed", "reward", "reward", "hidden"}, 1, 3},
                                           RewardCase{"ClosedWithoutReward", {"displayed", "hidden"}, 0, 1},
                                           RewardCase{"FailedToDisplay", {"failed"}, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagerAdsTest, ACallbackLeftByAnEarlyCloseWaitsUntilTheNextShowReplacesIt) {
  int first = 0, second = 0;
  script().Loaded(AdFormat::Rewarded);
  manager().ShowRewarded([&first](bool) { ++first; });
  // Closing without a reward keeps the callback in place, because the reward may still be reported
  // after the close.
  script().Displayed().Hidden();
  EXPECT_TRUE(manager().hasRewardCallback());
  engine_.RunFor(5);
  script().Reward();  // a late reward for the earlier ad still counts
  EXPECT_EQ(first, 1);

  script().Loaded(AdFormat::Rewarded);
  manager().ShowRewarded([&first](bool) { ++first; });
  script().Hidden();
  script().Loaded(AdFormat::Rewarded);
  manager().ShowRewarded([&second](bool) { ++second; });  // replaces the one left behind
  script().Reward();
  // Still 1 from the late reward: the second use of first was replaced by the next show before any
  // reward came.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// ---- load back-off ----

class LoadBackOff : public ManagerAdsTest, public ::testing::WithParamInterface<AdFormat> {
 protected:
  // Reports a load failure and gives the game seconds until the retry.
  double FailAndTimeTheRetry() {
    const AdFormat f = GetParam();
    const int before = Loads(f);
    const double failedAt = engine_.time();
    script().LoadFailed(f);
    // The limit of 100 lies above the longest wait of 64 seconds. If no retry comes, the -1
    // returned fails the lower bound in the caller.
    if (!engine_.RunUntil([&] { return Loads(f) > before; }, 100)) return -1;
    EXPECT_EQ(Loads(f), before + 1);
    // Uses the time stored with the request itself. The newest request is the retry, because no
    // other load is asked for in between.
    return ads().loadRequests().back().time - failedAt;
  }
};

TEST_P(LoadBackOff, DoublesFromTwoSecondsUpToSixtyFourAndResetsOnALoad) {
  const double frame = engine_.frameSeconds();
  // The wait doubles after each failure in a row. The second 64 shows that the value stays at its
  // cap and does not go on to 128.
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (double seconds : expected) {
    const double took = FailAndTimeTheRetry();
    EXPECT_GE(took, seconds - 1e-6);
    // The retry may come up to one frame after the wait is over, and the small extra term absorbs
    // rounding.
    EXPECT_LE(took, seconds + frame + 1e-6);
  }
  script().Loaded(GetParam());
  // The next step without a reset would be 64 seconds, so a wait of 2 proves that the load cleared
  // the count.
  EXPECT_NEAR(FailAndTimeTheRetry(), 2, frame + 1e-6);
}

TEST_P(LoadBackOff, TheRetryWaitsOnGameTime) {
  const AdFormat f = GetParam();
  const int before = Loads(f);
  engine_.SetTimeScale(0);
  script().LoadFailed(f);
  engine_.RunFor(30);
  EXPECT_EQ(Loads(f), before);
  engine_.SetTimeScale(1);
  // Slightly more than the first wait of 2 seconds, all of which is still left because the 30
  // seconds at scale 0 counted for nothing.
  engine_.RunFor(2.1);
  EXPECT_EQ(Loads(f), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, LoadBackOff, ::testing::Values(AdFormat::Interstitial, AdFormat::Rewarded),
                         [](const auto& info) {
                           // Two names are enough for the two formats listed. A third format would
                           // get the name Rewarded again, and GoogleTest does not accept duplicate
                           // names.
                           return std::string(info.param == AdFormat::Interstitial ? "Interstitial" : "Rewarded");
                         });

// ---- over the simulated network ----

TEST(ManagerAdsNetworkTest, TheFillNetworkShowsAndClosesAnInterstitialWhileThePauseHolds) {
  engine::Engine engine;
  // This test does not use the fixture, so nothing is scripted and no consent is stored. The
  // profile is chosen before the manager is made, so that its start already runs on it.
  sdk::AdsSdk::Get().SetProfile("fill");
  auto manager = engine::GameObject::Create("ManagerAds")->AddComponent<ManagerAds>();
  // A first launch: the consent form comes first.
  ASSERT_TRUE(engine.RunUntil([&] { return manager->IsInterstitialReady(); }, 8));
  EXPECT_EQ(manager->consentGiven(), true);
  engine.SetTimeScale(0);  // the ad break pauses the game before it asks
  int closed = 0;
  manager->ShowInterstitial([&closed] { ++closed; });
  // Still 0 right after the call, so the ad was really shown; a refused request would have run the
  // callback at once.
  EXPECT_EQ(closed, 0);
  ASSERT_TRUE(engine.RunUntil([&] { return closed == 1; }, 20));
  EXPECT_TRUE(engine.RunUntil([&] { return manager->IsInterstitialReady(); }, 5));  // the next one loads
}

TEST(ManagerAdsNetworkTest, AFlakyRunNeverWritesTheKeyOrAUnitIdToTheLog) {
  engine::Engine engine;
  sdk::AdsSdk::Get().SetProfile("flaky");
  auto manager = engine::GameObject::Create("ManagerAds")->AddComponent<ManagerAds>();
  int closes = 0, rewards = 0;
  // Each round lasts 12 + 31 = 43 seconds, so the cooldown of about 30 seconds is over each time
  // an interstitial is asked for.
  for (int i = 0; i < 30; ++i) {
    engine.RunFor(12);
    manager->ShowInterstitial([&closes] { ++closes; });
    engine.RunFor(31);
    manager->ShowRewarded([&rewards](bool) { ++rewards; });
  }
  engine.RunFor(30);
  EXPECT_GT(closes, 0);
  // The callback runs only for a reward, so this shows that the run got as far as finished
  // rewarded ads before the log is searched.
  EXPECT_GT(rewards, 0);
  const std::string secrets[] = {manager->SDK_KEY,          manager->interstitialAdUnitId,
                                 manager->rewardedAdsAdUnitId, manager->bannerAdUnitId,
                                 manager->_bannerAdUnitId,     manager->_adUnitId};
  for (const auto& secret : secrets) {
    // A search for an empty text succeeds in any message, so the search below means something only
    // for values that are filled in.
    ASSERT_FALSE(secret.empty());
    for (const auto& e : engine.log().entries()) EXPECT_EQ(e.message.find(secret), std::string::npos) << e.message;
  }
}

}  // namespace
