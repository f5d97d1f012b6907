#pragma once
// A medium-rectangle banner of the mobile-ads SDK (300 x 250 dp), centred horizontally
// near the bottom of the screen, shown and hidden on request. Nothing in the game's flow
// uses it; it asks for no ad of its own and reports no revenue.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"

namespace sdk {
class BannerView;
}

class BannerMrec : public engine::Component {
 public:
  static constexpr const char* kSettingsFile = "settings/ads.json";
  static constexpr int kWidthDp = 300;
  static constexpr int kHeightDp = 250;
  static constexpr int kTopAboveBottomDp = 340;  // so it ends 90 dp above the bottom edge

  std::string _adUnitId;  // left empty, read from the ads settings
  int xPosition = 0;      // left edge, dp
  int yPosition = 0;      // top edge, dp

  void Awake() override;
  void OnDestroy() override;

  // Places a new view; an earlier one is destroyed.
  void CreateBannerView();
  void ShowMrec();
  void HideMrec();
  const std::shared_ptr<sdk::BannerView>& bannerView() const { return _bannerView; }

  // The rectangle's top-left corner in dp on a screen of this many pixels at this density.
  // A density that is not a positive number counts as 160 dpi (a dp is a pixel).
  static glm::ivec2 PositionDp(glm::vec2 screenPixels, float dpi);

 private:
  std::shared_ptr<sdk::BannerView> _bannerView;
};

// The debug-log lines of a banner view's impression, click and full-screen events; they
// do nothing once `owner` is destroyed.
void AddBannerViewLogLines(sdk::BannerView& view, const engine::Ref<engine::Component>& owner);
