#include "services/ads/native_ads.h"

// Not reached yet: nothing is ever loaded, so nothing is shown.

bool NativeBanner::IsNativeBannerLoaded() const { return false; }
void NativeBanner::Show() {}
void NativeBanner::Hide() {}
void NativeBanner::OnAdPaidEvent(const std::string&) {}

bool NativeCollap::IsNativeCollapLoaded() const { return false; }
void NativeCollap::ShowNativeCollap() {}
void NativeCollap::HideNativeCollap() {}
void NativeCollap::OnAdPaidEvent(const std::string&) {}

bool NativeInterstitial::IsNativeFullLoaded() const { return false; }
void NativeInterstitial::ShowNativeFull() {}
void NativeInterstitial::OnAdPaidEvent(const std::string&) {}
