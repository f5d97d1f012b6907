#pragma once
// The native-ad plug-in's three bridges, as the ads manager uses them: a native banner,
// a native collapsible banner and a native full-screen ad. Each sits on a scene object
// of its own; `ManagerAds` holds handles to them (`nativeBanner`, `nativeCollap`,
// `nativeInter`), and a handle that is none counts as "not loaded".
//
// At its first frame a bridge makes its plug-in instance, hands it the activity and the
// keys and starts a load; the plug-in answers with messages to the bridge's object name.
// Until the instance exists (and for good when it could not be made) every readiness
// test answers false and every call does nothing, so the banner choice and the start-up
// slot fall through to their other kinds. A failed load is retried at most three times,
// 10 s of game time apart; a successful load resets the count.
// The plug-in's revenue messages ("micros|currency") go to OnAdPaidEvent. The tests and
// readiness calls are virtual so a test can stand a loaded bridge in.
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/routine/routine.h"
#include "platform/sdk/native_ads/native_ad_plugin.h"

class NativeAdBridge : public engine::Component {
 public:
  static constexpr int maxRetries = 3;

  std::string nativeKeys;  // handed to the plug-in; a scene setting

  void Start() override;
  bool hasInstance() const { return nativeAdUtils != nullptr; }
  int retryCount() const { return retryCount_; }

 protected:
  NativeAdBridge(sdk::NativeFormat format, bool logsStartSteps) : format_(format), logsStartSteps_(logsStartSteps) {}

  // The format's load, as the start step, a retry or a later request make it.
  virtual void Reload() = 0;
  // The start step's last call, after the first load.
  virtual void AfterFirstLoad() {}
  virtual std::set<std::string> Messages() const = 0;
  virtual void OnMessage(const std::string& method, const std::string& body) = 0;

  // Runs a plug-in call when the instance exists; a Java failure is logged and the call
  // reads as not made (false from `Ask`).
  void Call(const char* what, const std::function<void(sdk::NativeAdInstance&)>& fn);
  bool Ask(const char* what, const std::function<bool(sdk::NativeAdInstance&)>& fn) const;
  // After a failed load: the next load after `retryDelay` seconds of game time, while
  // retries are left.
  void Retry();
  void LoadSucceeded() { retryCount_ = 0; }
  std::string objectName() const;

  std::shared_ptr<sdk::NativeAdInstance> nativeAdUtils;
  float retryDelay = 10;

 private:
  engine::Routine IERetry();

  sdk::NativeFormat format_;
  bool logsStartSteps_;
  int retryCount_ = 0;
};

class NativeBanner : public NativeAdBridge {
 public:
  NativeBanner() : NativeAdBridge(sdk::NativeFormat::Banner, true) {}
  virtual bool IsNativeBannerLoaded() const;
  virtual void Show();
  virtual void Hide();
  void LoadNativeBanner();
  void ShowNativeBanner();
  void DestroyNativeBanner();
  void SetTimeReloadBanner(const std::string& milliseconds);
  void SetAutoReload(bool on);
  void OnAdPaidEvent(const std::string& message);

 protected:
  void Reload() override { LoadNativeBanner(); }
  void AfterFirstLoad() override { SetAutoReload(true); }
  std::set<std::string> Messages() const override;
  void OnMessage(const std::string& method, const std::string& body) override;
};

class NativeCollap : public NativeAdBridge {
 public:
  NativeCollap() : NativeAdBridge(sdk::NativeFormat::Collapse, true) {}
  virtual bool IsNativeCollapLoaded() const;
  virtual void ShowNativeCollap();
  // Hides the ad and starts the next load.
  virtual void HideNativeCollap();
  void LoadNativeCollap();
  void SetControlParram(bool v1, bool v2, bool v3, const std::string& ctaPos);
  void OnAdPaidEvent(const std::string& message);

  // Run once at the next successful load, then cleared.
  std::function<void()> OnCloseNativeCollapAction;

 protected:
  void Reload() override { LoadNativeCollap(); }
  std::set<std::string> Messages() const override;
  void OnMessage(const std::string& method, const std::string& body) override;
};

class NativeInterstitial : public NativeAdBridge {
 public:
  NativeInterstitial() : NativeAdBridge(sdk::NativeFormat::FullScreen, false) {}
  virtual bool IsNativeFullLoaded() const;
  // Pauses the game and shows the ad; the game resumes and the close step runs once when
  // it closes or fails to show (also when the show fails inside the call).
  virtual void ShowNativeFull();
  void LoadNativeAd();
  void SetControlParram(bool v1, bool v2, bool v3, const std::string& ctaPos, const std::string& closeButtonSize);
  void OnAdPaidEvent(const std::string& message);
  // Drops the loaded and load-failed steps: whoever armed them is done with this ad.
  void ClearPendingSteps();

  // Set by the ads manager. Close and loaded run once and are cleared; load-failed stays
  // set and runs at every later load failure until it is replaced.
  std::function<void()> OnInterCloseEvent;
  std::function<void()> OnInterLoadedEvent;
  std::function<void()> OnInterLoadedFailEvent;

 protected:
  void Reload() override { LoadNativeAd(); }
  std::set<std::string> Messages() const override;
  void OnMessage(const std::string& method, const std::string& body) override;

 private:
  void Closed();  // the time scale back to 1, then the close step once
  engine::Routine IELoadAds();
};
