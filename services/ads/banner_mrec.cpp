/*
 * Creates and places one banner view at a time and ties its events to log lines. Awake settles the
 * ad unit id that CreateBannerView reads, so it must run first unless an id was already set;
 * ShowMrec and HideMrec do nothing until a view exists. The handlers live in the view and reach
 * the component through references they test first, so events after its end are ignored.
 */
#include "services/ads/banner_mrec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/settings/settings.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/ui/screen.h"
#include "platform/sdk/mobile_ads/mobile_ads_sdk.h"

namespace {

using engine::Debug;

constexpr float kBaselineDpi = 160.f;
// Far outside any screen, well inside an int.
constexpr float kMaxDp = 1e6f;

bool UsableDpi(float dpi) { return std::isfinite(dpi) && dpi > 0; }

// A float beyond int's range has no defined conversion, hence the clamp; the fraction is cut
// towards zero.
int ToDp(float value) { return static_cast<int>(std::clamp(value, -kMaxDp, kMaxDp)); }

}  // namespace

void AddBannerViewLogLines(sdk::BannerView& view, const engine::Ref<engine::Component>& owner) {
  auto say = [owner](const char* line) {
    // Keeps only the pointer, so the text must outlive the view; string literals do.
    return [owner, line] {
      if (owner) Debug::Log(line);
    };
  };
  view.OnAdImpressionRecorded.Add(say("Banner view recorded an impression."));
  view.OnAdClicked.Add(say("Banner view was clicked."));
  view.OnAdFullScreenContentOpened.Add(say("Banner view full screen content opened."));
  view.OnAdFullScreenContentClosed.Add(say("Banner view full screen content closed."));
}

glm::ivec2 BannerMrec::PositionDp(glm::vec2 screenPixels, float dpi) {
  // On 1080 x 2400 pixels at 480 dpi the density is 3: x is (1080 - 900) / 2 / 3 = 30 and y is
  // (2400 - 1020) / 3 = 460.
  const float density = (UsableDpi(dpi) ? dpi : kBaselineDpi) / kBaselineDpi;  // pixels per dp
  const float x = ((screenPixels.x - static_cast<float>(kWidthDp) * density) * 0.5f) / density;
  const float y = (screenPixels.y - static_cast<float>(kTopAboveBottomDp) * density) / density;
  return {ToDp(x), ToDp(y)};
}

void BannerMrec::Awake() {
  // An id set beforehand wins over the settings file.
  if (!_adUnitId.empty()) return;
  _adUnitId = foundation::Settings::Load(kSettingsFile).GetString("mobileAds.mrecAdUnitId", "");
}

void BannerMrec::OnDestroy() {
  // Destroy ends the view itself; dropping the pointer alone would leave it alive for anyone
  // holding a copy taken from bannerView().
  if (_bannerView) _bannerView->Destroy();
  _bannerView.reset();
}

void BannerMrec::CreateBannerView() {
  Debug::Log("Creating banner view");
  if (_bannerView) {
    _bannerView->Destroy();
    _bannerView.reset();
  }
  const float dpi = engine::Screen::dpi();
  if (!UsableDpi(dpi)) Debug::LogWarning("Medium rectangle: the screen reports no density; placed at 160 dpi");
  const glm::ivec2 at = PositionDp(engine::Screen::size(), dpi);
  xPosition = at.x;
  yPosition = at.y;
  char line[64];
  std::snprintf(line, sizeof line, "X Position: %d, Y Position: %d", xPosition, yPosition);
  Debug::Log(line);

  _bannerView =
      sdk::MobileAdsSdk::Get().CreateBannerView(_adUnitId, sdk::AdSize::MediumRectangle(), xPosition, yPosition);
  const engine::Ref<engine::Component> self = Self<engine::Component>();
  const engine::Ref<BannerMrec> mrec = Self<BannerMrec>();
  auto& view = *_bannerView;
  view.OnBannerAdLoaded.Add([mrec] {
    auto* m = mrec.Get();
    // The component may live on with its view already dropped, so both are tested before
    // responseInfo is read.
    if (!m || !m->_bannerView) return;
    Debug::Log("Banner view loaded an ad with response : " + m->_bannerView->responseInfo());
    char position[64];
    std::snprintf(position, sizeof position, "Banner Position: x=%d, y=%d", m->xPosition, m->yPosition);
    Debug::Log(position);
  });
  view.OnBannerAdLoadFailed.Add([self](const sdk::MobileAdError& error) {
    if (self) Debug::LogWarning("Banner view failed to load an ad with error : " + error.message);
  });
  view.OnAdPaid.Add([self](const sdk::AdValue& value) {
    if (self) Debug::Log("Banner view paid " + std::to_string(value.valueMicros) + " " + value.currencyCode + ".");
  });
  AddBannerViewLogLines(view, self);
}

void BannerMrec::ShowMrec() {
  if (_bannerView) _bannerView->Show();
}

void BannerMrec::HideMrec() {
  if (_bannerView) _bannerView->Hide();
}
