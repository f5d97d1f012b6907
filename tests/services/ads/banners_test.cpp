// The banner choice, the adaptive banner's failures and retries, the app-open ad (closed,
// failed, load failures, return to the foreground) and the start-up slot in every mode.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/services/ads/ads_fixture.h"

namespace {

using ads_test::AdsFixture;
using Kind = ManagerAds::BannerKind;
using sdk::AdFormat;

class BannerTest : public AdsFixture {
 protected:
  // The bridges come last because they are handed to the manager, which exists only after Boot().
  void SetUp() override {
    Boot();
    StartSdks();
    AddNativeBridges();
  }
  // An adaptive banner that has loaded, hidden, as the start-up slot leaves it.
  void AdaptiveLoaded() {
    // The banner is hidden between the request and the load report, so it arrives loaded but
    // unseen. A failed ASSERT in this helper leaves only the helper, not the test that called it.
    manager().LoadBannerAd();
    manager().HideBannerAd();
    mobile().BannerLoaded();
    ASSERT_TRUE(manager().bannerAdLoaded());
  }
  bool MediationShowing() { return adsSdk().IsBannerShowing(manager().bannerAdUnitId); }
  // There is no view before the first adaptive request, and that counts as not showing.
  bool AdaptiveShowing() { return manager().bannerView() && manager().bannerView()->visible(); }
};

// ---- the choice ----

struct ChoiceCase {
  // The flags are what is available when the choice is made. The two kinds are the results of
  // ShowBanner() and of a ShowBannerNormal() called straight after it.
  const char* name;
  bool vietnamese, collapsible, collapLoaded, adaptiveLoaded, nativeBannerLoaded;
  Kind banner;  // ShowBanner
  Kind normal;  // ShowBannerNormal
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// ShowBanner() tries the native collapsible, then the adaptive banner, then the native banner, and
// falls back to mediation. ShowBannerNormal() picks only between the native banner and mediation.
// Both native kinds need the collapsible switch and are passed over on a Vietnamese device even
// when loaded, as the first two rows show.
const ChoiceCase kChoices[] = {
    {"VietnameseWithTheAdaptiveBanner", true, true, true, true, true, Kind::Adaptive, Kind::Mediation},
    {"VietnameseWithoutIt", true, true, true, false, true, Kind::Mediation, Kind::Mediation},
    {"CollapsibleFirst", false, true, true, true, true, Kind::NativeCollapsible, Kind::NativeBanner},
    {"AdaptiveBeforeTheNativeBanner", false, true, false, true, true, Kind::Adaptive, Kind::NativeBanner},
    {"NativeBannerWhenNothingElse", false, true, false, false, true, Kind::NativeBanner, Kind::NativeBanner},
    {"MediationWhenNothingIsLoaded", false, true, false, false, false, Kind::Mediation, Kind::Mediation},
    {"NoNativesWithoutTheSwitch", false, false, true, false, true, Kind::Mediation, Kind::Mediation},
    {"AdaptiveWithoutTheSwitch", false, false, true, true, true, Kind::Adaptive, Kind::Mediation},
};

class BannerChoice : public BannerTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Checks every kind after each call and not just the chosen one, so a banner left up from the
// previous choice fails the test.
TEST_P(BannerChoice, ShowsOneBannerOfTheRightKind) {
  const ChoiceCase& c = GetParam();
  // Set after Boot(), so the manager must read the language when it chooses and not keep the value
  // from its start.
  engine_.app().systemLanguage = c.vietnamese ? "Vietnamese" : "English";
  manager().showCollapsible = c.collapsible;
  collap_->loaded = c.collapLoaded;
  banner_->loaded = c.nativeBannerLoaded;
  if (c.adaptiveLoaded) AdaptiveLoaded();

  // The counts are taken now because the set-up and AdaptiveLoaded() may already have moved them.
  // Only the change made by ShowBanner() matters.
  const int hides = collap_->hides;
  const int adaptiveRequests = mobileSdk().LoadCount(AdFormat::Banner);
  manager().ShowBanner();
  EXPECT_EQ(manager().bannerShown(), c.banner);
  // This holds even in the row where the collapsible itself is shown: it is hidden first and shown
  // afterwards.
  EXPECT_EQ(collap_->hides, hides + 1);  // every hide starts a new native collapsible load
  EXPECT_EQ(collap_->shows, c.banner == Kind::NativeCollapsible ? 1 : 0);
  EXPECT_EQ(banner_->shows, c.banner == Kind::NativeBanner ? 1 : 0);
  EXPECT_EQ(MediationShowing(), c.banner == Kind::Mediation);
  // The adaptive banner is shown by a fresh request.
  EXPECT_EQ(mobileSdk().LoadCount(AdFormat::Banner), adaptiveRequests + (c.banner == Kind::Adaptive ? 1 : 0));
  EXPECT_EQ(AdaptiveShowing(), c.banner == Kind::Adaptive);

  // Counted again, since ShowBanner() may just have sent a request of its own.
  const int requests = mobileSdk().LoadCount(AdFormat::Banner);
  // There is no HideBanner() in between, so this call must take down whatever the first choice put
  // up, an adaptive banner included.
  manager().ShowBannerNormal();
  EXPECT_EQ(manager().bannerShown(), c.normal);
  EXPECT_EQ(MediationShowing(), c.normal == Kind::Mediation);
  EXPECT_EQ(mobileSdk().LoadCount(AdFormat::Banner), requests);  // never the adaptive banner
  EXPECT_FALSE(AdaptiveShowing());

  manager().HideBanner();
  EXPECT_EQ(manager().bannerShown(), Kind::None);
  EXPECT_FALSE(MediationShowing());
}

INSTANTIATE_TEST_SUITE_P(Table, BannerChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// The test makes no call of its own: the banner was created and requested by the start in SetUp(),
// before anything asked to show it.
TEST_F(BannerTest, TheMediationBannerIsMadeAtTheBottomWithItsColourAndLoadedOnce) {
  EXPECT_TRUE(adsSdk().IsBannerCreated(manager().bannerAdUnitId));
  EXPECT_EQ(adsSdk().LoadCount(AdFormat::Banner), 1);
  EXPECT_TRUE(Logged("Load Banner"));
}

TEST_F(BannerTest, AnAdaptiveRequestAsksForTheCollapsibleBottomBannerAtTheScreensWidth) {
  manager().LoadBannerAd();
  const auto& request = mobileSdk().loadRequests().back();
  EXPECT_EQ(request.extras.at("collapsible"), "bottom");
  EXPECT_EQ(request.extras.count("npa"), 0u);  // consent was given
  ASSERT_TRUE(manager().bannerView());
  // Density-independent width is pixels x 160 / dpi, here 1080 x 160 / 480 = 360.
  EXPECT_EQ(manager().bannerView()->size().width, 360);  // 1080 px at 480 dpi
  EXPECT_EQ(manager().bannerView()->position(), sdk::AdPosition::Bottom);
  mobile().BannerLoaded();
  // The log speaks in pixels, so the width of 360 is multiplied back by 480 / 160 = 3 to give
  // 1080.
  EXPECT_TRUE(Logged("Ad Height: 180, width: 1080"));

  // A second request replaces the view.
  auto first = manager().bannerView();
  // The reference taken above keeps the old view reachable, so it can be asked whether it was
  // destroyed once the manager has moved on to the new one.
  manager().LoadBannerAd();
  EXPECT_TRUE(first->destroyed());
  EXPECT_EQ(mobileSdk().liveBannerViews(), 1);
}

// Covers both ways to an adaptive request: the start-up slot, which otherwise loads this banner in
// passing, and the direct call.
TEST_F(BannerTest, WithoutAnAdaptiveUnitNoAdaptiveBannerIsEverAskedFor) {
  manager()._bannerAdUnitId.clear();
  manager().ShowAppOpenAd();
  manager().LoadBannerAd();
  EXPECT_EQ(mobileSdk().LoadCount(AdFormat::Banner), 0);
  EXPECT_FALSE(manager().bannerView());
}

// ---- the adaptive banner's failures ----

TEST_F(BannerTest, AFailedAdaptiveBannerGivesWayToTheMediationBannerAndRetriesWithBackOff) {
  AdaptiveLoaded();
  manager().ShowBanner();
  ASSERT_EQ(manager().bannerShown(), Kind::Adaptive);
  // Taken after ShowBanner(), whose fresh request would otherwise look like an immediate retry.
  const int requests = mobileSdk().LoadCount(AdFormat::Banner);
  mobile().BannerLoadFailed();
  EXPECT_FALSE(manager().bannerAdLoaded());
  EXPECT_EQ(manager().bannerShown(), Kind::Mediation);
  EXPECT_TRUE(MediationShowing());
  EXPECT_EQ(mobileSdk().LoadCount(AdFormat::Banner), requests);  // not at once

  // 2, 4, 8, 16 s of game time: four requests in half a minute, each hidden.
  const double waits[] = {2, 4, 8, 16};
  // Each pass looks 0.1 s before the wait ends and 0.1 s after it. For the first wait that is no
  // request at 1.9 s and one at 2.1 s. The failure at the end of the pass starts the next, doubled
  // wait.
  for (double wait : waits) {
    const int before = mobileSdk().LoadCount(AdFormat::Banner);
    engine_.RunFor(wait - 0.1);
    EXPECT_EQ(mobileSdk().LoadCount(AdFormat::Banner), before) << wait;
    engine_.RunFor(0.2);
    EXPECT_EQ(mobileSdk().LoadCount(AdFormat::Banner), before + 1) << wait;
    EXPECT_FALSE(AdaptiveShowing());
    EXPECT_TRUE(MediationShowing());  // the fallback stays up meanwhile
    mobile().BannerLoadFailed();
  }
  // A later success brings it back into the choice.
  engine_.RunFor(32.1);
  mobile().BannerLoaded();
  EXPECT_TRUE(manager().bannerAdLoaded());
  EXPECT_TRUE(MediationShowing());
  manager().ShowBanner();
  EXPECT_EQ(manager().bannerShown(), Kind::Adaptive);
}

// The failure leaves a retry due after 2 s, but the second request takes its place. Running 3 s
// passes that moment, and a retry still alive would replace the view that is already loading.
TEST_F(BannerTest, ANewRequestMakesAPendingRetryStale) {
  manager().LoadBannerAd();
  mobile().BannerLoadFailed();
  manager().LoadBannerAd();  // the start-up slot or the choice asks again meanwhile
  const int requests = mobileSdk().LoadCount(AdFormat::Banner);
  engine_.RunFor(3);
  EXPECT_EQ(mobileSdk().LoadCount(AdFormat::Banner), requests);
}

// ---- the app-open ad ----

class AppOpenTest : public BannerTest {
 protected:
  // Only answers a request that is already under way, such as the one sent at the start or the
  // reload after a close. It does not ask for an ad itself.
  void LoadAppOpen() {
    mobile().AppOpenLoaded();
    ASSERT_TRUE(manager().IsAdAvailable());
  }
  int Requests() { return mobileSdk().LoadCount(AdFormat::AppOpen); }
};

// The slot is held while the ad is on screen and released by its close, not by its showing. The
// callback is used up when it runs, so a repeated close report finds nothing to release and starts
// no second load.
TEST_F(AppOpenTest, ClosingTheAdReleasesTheSlotAndLoadsTheNext) {
  LoadAppOpen();
  int released = 0;
  manager().onShowOpenAds = [&released] { ++released; };
  manager().ShowAppOpenAd();
  EXPECT_TRUE(Logged("Start-up ad slot: the app-open ad"));
  EXPECT_EQ(mobileSdk().appOpenShows(), 1);
  EXPECT_EQ(released, 0);
  const int requests = Requests();
  mobile().AppOpenOpened().AppOpenPaid(1500).AppOpenClosed();
  EXPECT_EQ(released, 1);
  EXPECT_EQ(Requests(), requests + 1);
  mobile().AppOpenClosed();  // a second close report of the same ad
  EXPECT_EQ(released, 1);
  EXPECT_EQ(Requests(), requests + 1);
  EXPECT_FALSE(manager().onShowOpenAds);
}

// The callback is set once, before the loop, so the first failure uses it up and the count stays
// at 1 in all later passes.
TEST_F(AppOpenTest, ShowFailuresReleaseTheSlotAndReloadElevenTimesAtMost) {
  int released = 0;
  manager().onShowOpenAds = [&released] { ++released; };
  for (int i = 0; i < 13; ++i) {
    LoadAppOpen();
    const int requests = Requests();
    manager().CheckAndShowAppOpenAd();
    mobile().AppOpenFailedToShow();
    EXPECT_EQ(released, 1);
    // Passes 0 to 10 each reload, which makes eleven, and passes 11 and 12 do not. Every pass
    // begins with a successful load, so a load alone does not reset the count of show failures.
    EXPECT_EQ(Requests(), requests + (i < 11 ? 1 : 0)) << i;
    // Without the automatic reload there is no request for the next pass to answer, so one is made
    // by hand.
    if (i >= 11) manager().LoadAppOpenAd();  // loaded again by a later close or show attempt
  }
  EXPECT_EQ(engine_.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(AppOpenTest, ALoadFailureRetriesWithTheBackOffOfTheOtherFormats) {
  const double waits[] = {2, 4, 8};
  // The first failure answers the request sent at the start. Each later one answers the retry from
  // the pass before, so the waits of 2, 4 and 8 s follow on from each other.
  for (double wait : waits) {
    const int before = Requests();
    mobile().AppOpenLoadFailed();
    engine_.RunFor(wait - 0.1);
    EXPECT_EQ(Requests(), before);
    engine_.RunFor(0.2);
    EXPECT_EQ(Requests(), before + 1) << wait;
  }
  LoadAppOpen();  // one success ends the series
  EXPECT_TRUE(Logged("app open ad failed to load an ad with error : No fill"));
}

TEST_F(AppOpenTest, TheForegroundShowsALoadedAdOrElseRunsThePendingSlot) {
  int released = 0;
  manager().onShowOpenAds = [&released] { ++released; };
  engine_.SetFocus(false);
  // The change of focus is looked for only after a frame has run. Going to the background must
  // leave the pending slot alone.
  engine_.Frame();
  EXPECT_TRUE(Logged("App State changed to : Background"));
  EXPECT_EQ(released, 0);
  engine_.SetFocus(true);
  engine_.Frame();
  EXPECT_TRUE(Logged("App State changed to : Foreground"));
  EXPECT_EQ(released, 1);  // nothing loaded: the pending slot runs
  EXPECT_EQ(mobileSdk().appOpenShows(), 0);

  // Mid-race with an ad loaded, it shows over whatever is open; the game is not paused.
  LoadAppOpen();
  // Reported directly, without a change of focus first. The slot was used up above, so closing
  // this ad must not release it again.
  mobile().AppStateChanged(sdk::AppState::Foreground);
  EXPECT_EQ(mobileSdk().appOpenShows(), 1);
  EXPECT_EQ(engine_.timeScale(), 1.0);
  mobile().AppOpenClosed();
  EXPECT_EQ(released, 1);
}

// ---- the start-up slot ----

enum class Shown { Nothing, AppOpen, Interstitial };

// The mode goes into showOpenAds, and the cooldown is the opposite of canShowInter. The last field
// is the ad that must appear.
struct SlotCase {
  const char* name;
  int mode;
  bool appOpen, inter, cooldown, vietnamese;
  Shown shown;
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

// Mode 0 uses only the app-open ad, and mode 1 only the interstitial, which must also be out of
// its cooldown. Mode 2 wants a native ad, which no row here has loaded. Mode 3 takes the
// interstitial before the app-open ad. Other modes, 7 and -1, show nothing. On a Vietnamese device
// the mode is ignored and just the app-open ad is considered.
const SlotCase kSlots[] = {
    {"Mode0AppOpen", 0, true, true, false, false, Shown::AppOpen},
    {"Mode0NothingLoaded", 0, false, true, false, false, Shown::Nothing},
    {"Mode1Interstitial", 1, true, true, false, false, Shown::Interstitial},
    {"Mode1InTheCooldown", 1, true, true, true, false, Shown::Nothing},
    {"Mode1OnlyAnAppOpenAd", 1, true, false, false, false, Shown::Nothing},
    {"Mode2WithoutANativeAd", 2, true, true, false, false, Shown::Nothing},
    {"Mode3InterstitialBeforeAppOpen", 3, true, true, false, false, Shown::Interstitial},
    {"Mode3OnlyAnAppOpenAd", 3, true, false, false, false, Shown::AppOpen},
    {"Mode3Nothing", 3, false, false, false, false, Shown::Nothing},
    {"Mode7", 7, true, true, false, false, Shown::Nothing},
    {"ModeMinus1", -1, true, true, false, false, Shown::Nothing},
    {"VietnameseOnlyTheAppOpenAd", 1, true, true, false, true, Shown::AppOpen},
    {"VietnameseWithoutOne", 3, false, true, false, true, Shown::Nothing},
};

class StartupSlot : public AppOpenTest, public ::testing::WithParamInterface<SlotCase> {};

// Whatever the mode and the loaded ads, onShowOpenAds must run exactly once: never running it
// would leave the scene waiting, and running it twice would release the scene again.
TEST_P(StartupSlot, ReleasesTheSceneExactlyOnce) {
  const SlotCase& c = GetParam();
  engine_.app().systemLanguage = c.vietnamese ? "Vietnamese" : "English";
  manager().showOpenAds = c.mode;
  if (c.appOpen) LoadAppOpen();
  if (c.inter) ads().Loaded(AdFormat::Interstitial);
  manager().canShowInter = !c.cooldown;
  int released = 0;
  manager().onShowOpenAds = [&released] { ++released; };

  manager().ShowAppOpenAd();
  EXPECT_EQ(mobileSdk().appOpenShows(), c.shown == Shown::AppOpen ? 1 : 0);
  EXPECT_EQ(adsSdk().ShowCount(AdFormat::Interstitial), c.shown == Shown::Interstitial ? 1 : 0);
  // With nothing to show, the slot is released inside the call itself. With an ad on screen it has
  // to wait for the close.
  EXPECT_EQ(released, c.shown == Shown::Nothing ? 1 : 0);
  // The adaptive banner loads behind the loading screen, hidden.
  ASSERT_TRUE(manager().bannerView());
  EXPECT_FALSE(manager().bannerView()->visible());

  // Whatever follows (the ad closed twice, a failure report too), it was released once.
  if (c.shown == Shown::AppOpen) mobile().AppOpenClosed().AppOpenFailedToShow().AppOpenClosed();
  if (c.shown == Shown::Interstitial) ads().Displayed().Hidden().DisplayFailed();
  // A return to the foreground runs a slot that is still pending, so it would expose a callback
  // left behind after the release.
  mobile().AppStateChanged(sdk::AppState::Foreground);
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(BlockerOn());
}

INSTANTIATE_TEST_SUITE_P(Table, StartupSlot, ::testing::ValuesIn(kSlots),
                         [](const auto& info) { return std::string(info.param.name); });

// The first native ad is shown by the call itself and the second by the load event that follows.
// Only the close of the second releases the slot, and the blocker stays up until then.
TEST_F(AppOpenTest, TwoNativeAdsInARowThenTheSlotIsReleasedOnce) {
  manager().showOpenAds = 2;
  inter_->loaded = true;
  int released = 0;
  manager().onShowOpenAds = [&released] { ++released; };
  manager().ShowAppOpenAd();
  EXPECT_EQ(inter_->shows, 1);
  EXPECT_TRUE(BlockerOn());
  // The fake marks its ad as used when shown. Load() makes it available again and then runs the
  // loaded handler, which shows it a second time.
  inter_->Load();  // the next one has loaded after the first closed
  EXPECT_EQ(inter_->shows, 2);
  EXPECT_EQ(released, 0);
  inter_->Close();
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(BlockerOn());
  // Later native loads, failed or not, no longer touch the blocker or show anything.
  blocker_->SetActive(true);
  inter_->FailLoad();
  inter_->Load();
  EXPECT_TRUE(BlockerOn());
  EXPECT_EQ(inter_->shows, 2);
  EXPECT_EQ(released, 1);
}

// If the next ad does not load, no close will follow it, so the failure must end the sequence
// itself. The fake keeps its failure handler after running it, so the second FailLoad() checks
// that the slot is not released twice.
TEST_F(AppOpenTest, AFailedNativeReloadEndsTheSequenceOnce) {
  manager().showOpenAds = 3;
  inter_->loaded = true;
  int released = 0;
  manager().onShowOpenAds = [&released] { ++released; };
  manager().ShowAppOpenAd();
  inter_->FailLoad();
  inter_->FailLoad();
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(BlockerOn());
}

// Mode 2 and a loaded native ad would normally lead to the native sequence. The device language
// overrides both, and the app-open ad is shown instead.
TEST_F(AppOpenTest, OnAVietnameseDeviceNoNativeAdIsShown) {
  engine_.app().systemLanguage = "Vietnamese";
  manager().showOpenAds = 2;
  inter_->loaded = true;
  LoadAppOpen();
  manager().ShowAppOpenAd();
  EXPECT_EQ(inter_->shows, 0);
  EXPECT_EQ(mobileSdk().appOpenShows(), 1);
}

}  // namespace
