#pragma once
// The native-ad plug-in's three bridges, as the ads manager uses them: a native banner,
// a native collapsible banner and a native full-screen ad. Each sits on a scene object
// of its own; `ManagerAds` holds handles to them (`nativeBanner`, `nativeCollap`,
// `nativeInter`), and a handle that is none counts as "not loaded".
//
// Until the plug-in is reached, every readiness test answers false and every call does
// nothing, so the banner choice and the start-up slot fall through to their other kinds.
// The plug-in's revenue messages ("micros|currency") go to OnAdPaidEvent. The tests and
// readiness calls are virtual so a test can stand a loaded bridge in.
#include <functional>
#include <string>

#include "platform/engine/core/object.h"

class NativeBanner : public engine::Component {
 public:
  virtual bool IsNativeBannerLoaded() const;
  virtual void Show();
  virtual void Hide();
  void OnAdPaidEvent(const std::string& message);
};

class NativeCollap : public engine::Component {
 public:
  virtual bool IsNativeCollapLoaded() const;
  virtual void ShowNativeCollap();
  // Hides the ad and starts the next load.
  virtual void HideNativeCollap();
  void OnAdPaidEvent(const std::string& message);
};

class NativeInterstitial : public engine::Component {
 public:
  virtual bool IsNativeFullLoaded() const;
  // Shows the ad and pauses the game until it closes.
  virtual void ShowNativeFull();
  void OnAdPaidEvent(const std::string& message);

  // Set by the ads manager. Close and loaded run once and are cleared; load-failed stays
  // set and runs at every later load failure until it is replaced.
  std::function<void()> OnInterCloseEvent;
  std::function<void()> OnInterLoadedEvent;
  std::function<void()> OnInterLoadedFailEvent;
};
