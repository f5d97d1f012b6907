#pragma once
// The native-ad plug-in's three bridges, as the ads manager uses them: a native banner,
// a native collapsible banner and a native full-screen ad. Each sits on a scene object
// of its own; `ManagerAds` holds handles to them (`nativeBanner`, `nativeCollap`,
// `nativeInter`), and a handle that is none counts as "not loaded".
//
// Until the plug-in is reached, every readiness test answers false and every call does
// nothing, so the banner choice and the start-up slot fall through to their other kinds.
// The plug-in's revenue messages ("micros|currency") go to OnAdPaidEvent.
#include <functional>
#include <string>

#include "platform/engine/core/object.h"

class NativeBanner : public engine::Component {
 public:
  bool IsNativeBannerLoaded() const;
  void Show();
  void Hide();
  void OnAdPaidEvent(const std::string& message);
};

class NativeCollap : public engine::Component {
 public:
  bool IsNativeCollapLoaded() const;
  void ShowNativeCollap();
  // Hides the ad and starts the next load.
  void HideNativeCollap();
  void OnAdPaidEvent(const std::string& message);
};

class NativeInterstitial : public engine::Component {
 public:
  bool IsNativeFullLoaded() const;
  // Shows the ad and pauses the game until it closes.
  void ShowNativeFull();
  void OnAdPaidEvent(const std::string& message);

  // Set by the ads manager. Close and loaded run once and are cleared; load-failed stays
  // set and runs at every later load failure until it is replaced.
  std::function<void()> OnInterCloseEvent;
  std::function<void()> OnInterLoadedEvent;
  std::function<void()> OnInterLoadedFailEvent;
};
