// The mobile-ads SDK stand-in over its simulated network: start, banner views, the
// app-open ad answering every show, and the app-state notifier following the focus.
#include "platform/sdk/mobile_ads/mobile_ads_sdk.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/core/engine.h"

namespace {

using sdk::AppState;
using sdk::MobileAdsSdk;

TEST(MobileAdsSdk, StartsLoadsAndAnswersEveryAppOpenShowOnLaterFrames) {
  engine::Engine engine;
  auto& mobile = MobileAdsSdk::Get();
  ASSERT_TRUE(mobile.SetProfile("fill"));
  int started = 0;
  mobile.Initialize([&] { ++started; });
  // A repeated start is answered too: each call gets its own callback, hence the wait for 2 and
  // not 1.
  mobile.Initialize([&] { ++started; });
  EXPECT_EQ(started, 0);
  ASSERT_TRUE(engine.RunUntil([&] { return started == 2; }, 2));

  std::shared_ptr<sdk::AppOpenAd> ad;
  sdk::AdRequest request;
  // This extra is what marks the request as not personalised. The flag is read from the recorded
  // request straight after the call, before the load has ended.
  request.extras["npa"] = "1";
  mobile.LoadAppOpenAd("unit", request, [&](std::shared_ptr<sdk::AppOpenAd> a, const std::optional<sdk::MobileAdError>&) {
    ad = std::move(a);
  });
  EXPECT_FALSE(mobile.loadRequests().back().personalised);
  ASSERT_TRUE(engine.RunUntil([&] { return ad != nullptr; }, 3));
  ASSERT_TRUE(ad->CanShowAd());
  int paid = 0, closed = 0, failed = 0;
  // The comparison adds 1 only for a positive amount in USD, so the later check that `paid` is 1
  // covers the content of the event as well as its count.
  ad->OnAdPaid.Add([&](const sdk::AdValue& v) { paid += v.valueMicros > 0 && v.currencyCode == "USD"; });
  ad->OnAdFullScreenContentClosed.Add([&] { ++closed; });
  ad->OnAdFullScreenContentFailed.Add([&](const sdk::MobileAdError&) { ++failed; });
  ad->Show();
  // An ad is good for one show: it stops being showable as soon as Show() is called, not when it
  // closes.
  EXPECT_FALSE(ad->CanShowAd());
  ASSERT_TRUE(engine.RunUntil([&] { return closed == 1; }, 20));
  EXPECT_EQ(paid, 1);
  ad->Show();  // shown once already: answered by a failure
  ASSERT_TRUE(engine.RunUntil([&] { return failed == 1; }, 1));
}

TEST(MobileAdsSdk, ABannerViewPaysOncePerLoadWhileItIsShown) {
  engine::Engine engine;
  auto& mobile = MobileAdsSdk::Get();
  mobile.SetProfile("fill");
  mobile.Initialize({});
  engine.RunFor(1);
  auto view = mobile.CreateBannerView("unit", mobile.AnchoredAdaptiveSize(mobile.FullWidthDp()), sdk::AdPosition::Bottom);
  int loaded = 0, paid = 0;
  view->OnBannerAdLoaded.Add([&] { ++loaded; });
  view->OnAdPaid.Add([&](const sdk::AdValue&) { ++paid; });
  // Hidden before loading, so the load can finish without a payment. The payment comes once the
  // view is shown, and the second Show() adds none.
  view->Hide();
  view->LoadAd({});
  engine.RunFor(2);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(paid, 0);  // hidden
  view->Show();
  view->Show();
  engine.RunFor(1);
  EXPECT_EQ(paid, 1);
  view->Destroy();
  // A load on a destroyed view is ignored: `loaded` stays at 1 even though the test still holds
  // the view.
  view->LoadAd({});
  engine.RunFor(2);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(mobile.liveBannerViews(), 0);
}

TEST(MobileAdsSdk, TheAppStateFollowsTheFocusAndThePauseOnTheNextFrame) {
  engine::Engine engine;
  auto& mobile = MobileAdsSdk::Get();
  std::vector<AppState> heard;
  mobile.appStateChanged.Add([&](AppState s) { heard.push_back(s); });
  engine.Frame();
  engine.SetFocus(false);
  EXPECT_TRUE(heard.empty());
  engine.Frame();
  engine.SetPause(true);  // still in the background
  engine.Frame();
  // Pause and focus both change before the next frame, so listeners hear one Foreground. Likewise,
  // the pause on top of the lost focus added no second Background.
  engine.SetPause(false);
  engine.SetFocus(true);
  engine.Frame();
  EXPECT_EQ(heard, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
}

}  // namespace
