#include "services/ads/native_ads.h"

#include "services/ads/ad_revenue.h"

// Not reached yet: nothing is ever loaded, so nothing is shown. Revenue messages are
// reported all the same.

bool NativeBanner::IsNativeBannerLoaded() const { return false; }
void NativeBanner::Show() {}
void NativeBanner::Hide() {}
void NativeBanner::OnAdPaidEvent(const std::string& message) { ReportPluginRevenue(PluginBridge::Banner, message); }

bool NativeCollap::IsNativeCollapLoaded() const { return false; }
void NativeCollap::ShowNativeCollap() {}
void NativeCollap::HideNativeCollap() {}
void NativeCollap::OnAdPaidEvent(const std::string& message) { ReportPluginRevenue(PluginBridge::Collap, message); }

bool NativeInterstitial::IsNativeFullLoaded() const { return false; }
void NativeInterstitial::ShowNativeFull() {}
void NativeInterstitial::OnAdPaidEvent(const std::string& message) {
  ReportPluginRevenue(PluginBridge::Inter, message);
}
