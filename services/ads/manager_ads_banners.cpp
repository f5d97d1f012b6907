// The ads manager's banners (native collapsible, native, adaptive and mediation, one at
// a time), the app-open ad, the start-up slot and the return to the foreground.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/tween/tween.h"
#include "platform/sdk/ads/ads_sdk.h"
#include "platform/sdk/mobile_ads/mobile_ads_sdk.h"
#include "services/ads/banner_mrec.h"
#include "services/ads/manager_ads.h"
#include "services/ads/run_callback.h"

namespace {

using engine::Debug;

sdk::AdsSdk& Ads() { return sdk::AdsSdk::Get(); }
sdk::MobileAdsSdk& MobileAds() { return sdk::MobileAdsSdk::Get(); }

}  // namespace

// The names go only into the "Banner:" log lines. The return after the switch covers a value
// outside the enumerators.
const char* ManagerAds::BannerKindName(BannerKind kind) {
  switch (kind) {
    case BannerKind::None:
      return "none";
    case BannerKind::NativeCollapsible:
      return "the native collapsible ad";
    case BannerKind::Adaptive:
      return "the adaptive banner";
    case BannerKind::NativeBanner:
      return "the native banner";
    case BannerKind::Mediation:
      return "the mediation banner";
  }
  return "none";
}

// The handle is tested first, so a bridge that is not set or is gone counts as not loaded.
bool ManagerAds::NativeCollapLoaded() const { return nativeCollap && nativeCollap->IsNativeCollapLoaded(); }
bool ManagerAds::NativeBannerLoaded() const { return nativeBanner && nativeBanner->IsNativeBannerLoaded(); }

// ---- the choice ----

void ManagerAds::ShowBanner() {
  // The order of preference is native collapsible, adaptive, native banner, mediation. Both native
  // kinds need showCollapsible and a device language other than Vietnamese; with the flag off, the
  // choice is between adaptive and mediation alone.
  const bool collapsible = showCollapsible && !IsVietnameseDevice();
  // Hiding first keeps one banner at a time and resets bannerShown_ to None before the branches
  // below set it.
  HideBanner();
  if (collapsible && NativeCollapLoaded()) {
    nativeCollap->ShowNativeCollap();
    bannerShown_ = BannerKind::NativeCollapsible;
  } else if (bannerAdLoaded_) {
    // bannerAdLoaded_ only says that the last answer to an adaptive load was a success. That view
    // is not shown again: LoadBannerAd replaces it with a new one, and if the new request fails,
    // OnBannerViewFailed puts up the mediation banner instead.
    LoadBannerAd();
    bannerShown_ = BannerKind::Adaptive;
  } else if (collapsible && NativeBannerLoaded()) {
    nativeBanner->Show();
    bannerShown_ = BannerKind::NativeBanner;
  } else {
    ShowMediationBanner();
  }
  Debug::Log(std::string("Banner: ") + BannerKindName(bannerShown_));
}

// FinishInterstitial calls this after an interstitial. The choice is narrower than in ShowBanner:
// the native banner if it is loaded, else mediation, with the collapsible and adaptive kinds left
// out.
void ManagerAds::ShowBannerNormal() {
  const bool collapsible = showCollapsible && !IsVietnameseDevice();
  HideBanner();
  if (collapsible && NativeBannerLoaded()) {
    nativeBanner->Show();
    bannerShown_ = BannerKind::NativeBanner;
  } else {
    ShowMediationBanner();
  }
  Debug::Log(std::string("Banner: ") + BannerKindName(bannerShown_));
}

// All four kinds are hidden whatever bannerShown_ says. The adaptive view is hidden but still
// held, so its load can finish in the background.
void ManagerAds::HideBanner() {
  HideBannerAd();
  Ads().HideBanner(bannerAdUnitId);
  if (nativeCollap) nativeCollap->HideNativeCollap();  // which also loads the next one
  if (nativeBanner) nativeBanner->Hide();
  bannerShown_ = BannerKind::None;
}

void ManagerAds::ShowMediationBanner() {
  Ads().ShowBanner(bannerAdUnitId);
  // Set without asking whether an ad is loaded, so Mediation records the choice made, not that an
  // ad is visible.
  bannerShown_ = BannerKind::Mediation;
}

// ---- the mediation banner ----

void ManagerAds::LoadBanner() {
  Debug::Log("Load Banner");
  Ads().Load(sdk::AdFormat::Banner, bannerAdUnitId);
}

void ManagerAds::DestroyBanner() { Ads().DestroyBanner(bannerAdUnitId); }

// ---- the adaptive banner ----

// A new view with a fresh request; it shows the ad when it comes.
void ManagerAds::LoadBannerAd() {
  if (_bannerAdUnitId.empty()) return;
  if (!consentSettled_) {
    adaptiveBannerDeferred_ = true;  // asked for once consent is settled
    return;
  }
  CreateBannerView();
  sdk::AdRequest request;
  request.extras["collapsible"] = "bottom";
  // consentGiven_ is optional, so the comparison is also true while it holds no value: only an
  // explicit yes leaves out "npa", the request for non-personalised ads.
  if (consentGiven_ != true) request.extras["npa"] = "1";
  Debug::Log("Loading banner ad.");
  // Makes pending retries stale. If a failure at ticket 4 has a retry waiting and ShowBanner loads
  // again, the ticket becomes 5 and the retry stops when it finds 5 instead of 4.
  ++bannerTicket_;
  bannerView_->LoadAd(request);
}

void ManagerAds::CreateBannerView() {
  Debug::Log("Creating banner view");
  if (bannerView_) {
    Debug::Log("Destroy banner view");
    DestroyBannerView();
  }
  auto& mobile = MobileAds();
  bannerView_ = mobile.CreateBannerView(_bannerAdUnitId, mobile.AnchoredAdaptiveSize(mobile.FullWidthDp()),
                                        sdk::AdPosition::Bottom);
  // Each handler acts only while its view is the one held.
  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  // The handlers are stored in the view itself, so a shared pointer captured in them would keep
  // the view alive through its own handlers. The weak one avoids that cycle and still lets
  // current() compare identities.
  const std::weak_ptr<sdk::BannerView> weak = bannerView_;
  auto current = [self, weak]() -> ManagerAds* {
    auto* m = self.Get();
    auto view = weak.lock();
    return m && view && m->bannerView_ == view ? m : nullptr;
  };
  auto& view = *bannerView_;
  view.OnBannerAdLoaded.Add([current, weak] {
    // The lock cannot come back null here: current() has just confirmed that bannerView_ holds
    // this same view.
    if (auto* m = current()) m->OnBannerViewLoaded(*weak.lock());
  });
  view.OnBannerAdLoadFailed.Add([current, weak](const sdk::MobileAdError& error) {
    if (auto* m = current()) m->OnBannerViewFailed(*weak.lock(), error);
  });
  // Unlike the two handlers above, this one checks only the manager, so a paid value from a view
  // already replaced is still reported.
  view.OnAdPaid.Add([self](const sdk::AdValue& value) {
    if (auto* m = self.Get()) m->ReportAdmobRevenue(&value);
  });
  AddBannerViewLogLines(view, self);
}

void ManagerAds::OnBannerViewLoaded(const sdk::BannerView& view) {
  // The next failure starts the back-off again at 2 seconds.
  countLoadBannerAds = 0;
  Debug::Log("Banner view loaded an ad with response : " + view.responseInfo());
  char size[96];
  std::snprintf(size, sizeof size, "Ad Height: %g, width: %g", static_cast<double>(view.GetHeightInPixels()),
                static_cast<double>(view.GetWidthInPixels()));
  Debug::Log(size);
  bannerAdLoaded_ = true;
}

// The adaptive banner that was meant to show gives way to the mediation banner; a
// hidden one is asked for again after the back-off of the other formats.
void ManagerAds::OnBannerViewFailed(const sdk::BannerView& view, const sdk::MobileAdError& error) {
  Debug::LogWarning("Banner view failed to load an ad with error : " + error.message);
  ++countLoadBannerAds;
  bannerAdLoaded_ = false;
  // Both conditions matter: a view loading hidden, as at start-up or on a retry, must not bring up
  // a mediation banner when it fails.
  if (view.visible() && bannerShown_ == BannerKind::Adaptive) {
    ShowMediationBanner();
    Debug::Log(std::string("Banner: ") + BannerKindName(bannerShown_) + " in place of the adaptive banner");
  }
  const uint64_t ticket = bannerTicket_;
  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  // The count was raised above, so the waits are 2, 4, 8, 16, 32 and then 64 seconds from the
  // sixth failure in a row.
  RunAfter(RetryDelaySeconds(countLoadBannerAds), [self, ticket] {
    auto* m = self.Get();
    if (!m || m->bannerTicket_ != ticket) return;  // a newer load is under way
    m->LoadBannerAd();
    // LoadBannerAd has just made a new view that would show its ad on arrival. Hiding it lets the
    // retry fill in the background, without covering the banner now on screen.
    m->HideBannerAd();
  });
}

void ManagerAds::DestroyBannerView() {
  if (!bannerView_) return;
  Debug::Log("Destroying banner view.");
  bannerView_->Destroy();
  // Once the pointer is dropped, current() returns null for the old view's handlers, so its late
  // load reports are ignored.
  bannerView_.reset();
}

void ManagerAds::HideBannerAd() {
  if (!bannerView_) return;
  Debug::Log("Hide Banner");
  bannerView_->Hide();
}

void ManagerAds::ShowBannerAd() {
  Debug::Log("Show Banner Ad");
  if (bannerView_) bannerView_->Show();
}

// ---- the app-open ad ----

bool ManagerAds::IsAdAvailable() const { return appOpenAd_ && appOpenAd_->CanShowAd(); }

void ManagerAds::LoadAppOpenAd() {
  if (!consentSettled_) return;  // asked for once consent is settled
  // The held ad is let go before the request, so IsAdAvailable is false until the new answer
  // arrives.
  if (appOpenAd_) {
    appOpenAd_->Destroy();
    appOpenAd_.reset();
  }
  Debug::Log("Loading the app open ad.");
  sdk::AdRequest request;
  if (consentGiven_ != true) request.extras["npa"] = "1";
  const uint64_t ticket = ++appOpenTicket_;
  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  MobileAds().LoadAppOpenAd(_adUnitId, request,
                            [self, ticket](std::shared_ptr<sdk::AppOpenAd> ad,
                                           const std::optional<sdk::MobileAdError>& error) {
                              // If the manager is gone, nobody takes the ad over, so it is
                              // destroyed here.
                              if (auto* m = self.Get())
                                m->OnAppOpenLoaded(ticket, std::move(ad), error);
                              else if (ad)
                                ad->Destroy();
                            });
}

void ManagerAds::OnAppOpenLoaded(uint64_t ticket, std::shared_ptr<sdk::AppOpenAd> ad,
                                 const std::optional<sdk::MobileAdError>& error) {
  // A stale failure also ends here, so it neither raises the retry count nor schedules a load.
  if (ticket != appOpenTicket_) {  // a newer request replaced this one
    if (ad) ad->Destroy();
    return;
  }
  if (!ad || error) {
    Debug::LogWarning("app open ad failed to load an ad with error : " + (error ? error->message : std::string()));
    ++retryAttemptAppOpenAd;
    const engine::Ref<ManagerAds> self = Self<ManagerAds>();
    RunAfter(RetryDelaySeconds(retryAttemptAppOpenAd), [self, ticket] {
      auto* m = self.Get();
      // Any load started during the wait has raised the ticket, and this retry then gives way to
      // it.
      if (m && m->appOpenTicket_ == ticket) m->LoadAppOpenAd();
    });
    return;
  }
  retryAttemptAppOpenAd = 0;
  Debug::Log("App open ad loaded with response : " + ad->responseInfo());
  appOpenAd_ = ad;

  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  const std::weak_ptr<sdk::AppOpenAd> weak = ad;
  ad->OnAdPaid.Add([self](const sdk::AdValue& value) {
    if (auto* m = self.Get()) m->ReportAdmobRevenue(&value);
  });
  auto say = [self](const char* line) {
    return [self, line] {
      if (self) Debug::Log(line);
    };
  };
  ad->OnAdImpressionRecorded.Add(say("App open ad recorded an impression."));
  ad->OnAdClicked.Add(say("App open ad was clicked."));
  ad->OnAdFullScreenContentOpened.Add(say("App open ad full screen content opened."));
  ad->OnAdFullScreenContentClosed.Add([self, weak] {
    auto* m = self.Get();
    // The locked pointer also keeps the ad alive during the call, since OnAppOpenClosed reloads
    // and so drops the manager's own reference.
    if (auto a = weak.lock(); m && a) m->OnAppOpenClosed(*a);
  });
  ad->OnAdFullScreenContentFailed.Add([self, weak](const sdk::MobileAdError& e) {
    auto* m = self.Get();
    if (auto a = weak.lock(); m && a) m->OnAppOpenFailed(*a, e);
  });
}

// A second report for an ad already let go only releases the slot (which is done by then).
void ManagerAds::OnAppOpenClosed(const sdk::AppOpenAd& ad) {
  ReleaseStartupSlot();
  // The first close has already replaced or cleared appOpenAd_, so a repeated report fails this
  // comparison and starts no second load.
  if (appOpenAd_.get() != &ad) return;
  Debug::Log("App open ad full screen content closed.");
  LoadAppOpenAd();
}

void ManagerAds::OnAppOpenFailed(const sdk::AppOpenAd& ad, const sdk::MobileAdError& error) {
  ReleaseStartupSlot();
  if (appOpenAd_.get() != &ad) return;
  Debug::LogWarning("App open ad failed to open full screen content with error : " + error.message);
  // Counts 0 to 10 pass, so eleven display failures each lead to a new load and the twelfth does
  // not. A successful load resets retryAttemptAppOpenAd but not this count.
  if (countLoadOpenAds <= 10) {
    ++countLoadOpenAds;
    LoadAppOpenAd();
  }
}

void ManagerAds::CheckAndShowAppOpenAd() {
  if (IsAdAvailable()) {
    Debug::Log("Showing app open ad.");
    appOpenAd_->Show();
    return;
  }
  Debug::LogWarning("App open ad is not ready yet.");
  LoadAppOpenAd();
}

void ManagerAds::OnAppStateChanged(sdk::AppState state) {
  Debug::Log(std::string("App State changed to : ") + sdk::AppStateName(state));
  if (state != sdk::AppState::Foreground) return;
  // An ad shown here releases the slot when it closes or fails. With no ad the slot is released
  // directly, so a waiting start-up can go on.
  if (IsAdAvailable())
    CheckAndShowAppOpenAd();
  else
    ReleaseStartupSlot();
}

// ---- the start-up slot ----

void ManagerAds::ReleaseStartupSlot() {
  // The field is emptied before the callback runs, so a nested release finds nothing to run twice,
  // and a callback that sets a new onShowOpenAds keeps it.
  auto callback = std::move(onShowOpenAds);
  onShowOpenAds = nullptr;
  RunAdsCallback(callback);
}

std::function<void()> ManagerAds::ReleaseCallback() {
  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  return [self] {
    if (auto* m = self.Get()) m->ReleaseStartupSlot();
  };
}

void ManagerAds::StartupChoice(const char* choice) { Debug::Log(std::string("Start-up ad slot: ") + choice); }

void ManagerAds::ShowAppOpenAd() {
  // The adaptive banner loads behind the loading screen, hidden.
  LoadBannerAd();
  // Once loaded, the hidden view sets bannerAdLoaded_, which lets a later ShowBanner choose the
  // adaptive kind.
  HideBannerAd();

  const bool interstitial = IsInterReady && canShowInter;
  auto appOpen = [this] {
    StartupChoice("the app-open ad");
    CheckAndShowAppOpenAd();
  };
  auto twoNatives = [this] {
    StartupChoice("two native full-screen ads");
    Show2Native(ReleaseCallback());
  };
  auto inter = [this] {
    StartupChoice("an interstitial");
    ShowInterstitial(ReleaseCallback());
  };
  // A Vietnamese device is treated as mode 0 whatever showOpenAds says: with mode 3 it can still
  // get only the app-open ad. Elsewhere mode 3 tries the natives, then the interstitial, then the
  // app-open ad. A mode whose ad is not ready, or a value outside 0 to 3, falls through to the
  // release at the end.
  if (IsVietnameseDevice() || showOpenAds == 0) {
    if (IsAdAvailable()) return appOpen();
  } else if (showOpenAds == 1) {
    if (interstitial) return inter();
  } else if (showOpenAds == 2) {
    if (IsNativeFullLoaded()) return twoNatives();
  } else if (showOpenAds == 3) {
    if (IsNativeFullLoaded()) return twoNatives();
    if (interstitial) return inter();
    if (IsAdAvailable()) return appOpen();
  }
  StartupChoice("nothing to show; going on");
  ReleaseStartupSlot();
}

// Each step runs once: after the sequence is done a later native load, loaded or
// failed, does nothing.
void ManagerAds::Show2Native(std::function<void()> callback) {
  auto* bridge = nativeInter.Get();
  if (!bridge || !bridge->IsNativeFullLoaded() || IsVietnameseDevice()) return;
  SetBlocker(true);
  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  // finish is copied into several handlers, and the shared flag makes all copies count as one.
  auto done = std::make_shared<bool>(false);
  std::function<void()> finish = [self, done, callback = std::move(callback)] {
    if (*done) return;
    *done = true;
    if (auto* m = self.Get()) m->SetBlocker(false);
    RunAdsCallback(callback);
  };
  // The first ad is already loaded, so the loaded event awaited here belongs to the next one,
  // which is then shown as the second.
  bridge->OnInterLoadedEvent = [self, done, finish] {
    auto* m = self.Get();
    auto* second = m ? m->nativeInter.Get() : nullptr;
    if (*done) return;
    if (!second) return finish();
    // finish is attached to the close only now, so the sequence ends with the second ad's close,
    // not the first's.
    second->OnInterCloseEvent = finish;
    second->ShowNativeFull();
  };
  // If the second ad fails to load, the sequence ends after the first: the blocker goes and the
  // callback runs.
  bridge->OnInterLoadedFailEvent = finish;
  bridge->ShowNativeFull();
}

// ---- timed calls ----

void ManagerAds::RunAfter(float seconds, std::function<void()> fn) {
  if (gameObject().activeInHierarchy()) {
    StartCoroutine(IERunAfter(seconds, std::move(fn)));
    return;
  }
  // An inactive manager runs no routines; a timed call of game time stands in.
  engine::tween::DelayedCall(seconds, std::move(fn));
}

// fn is taken by value so that the routine owns it during the wait, after RunAfter has returned.
engine::Routine ManagerAds::IERunAfter(float seconds, std::function<void()> fn) {
  co_await engine::WaitForSeconds(seconds);
  if (fn) fn();
}
