// The medium rectangle: where it goes on the screen, a density of 0, and a view made
// again replacing the old one.
#include "services/ads/banner_mrec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/ui/screen.h"
#include "platform/sdk/mobile_ads/mobile_ads_sdk.h"
#include "tests/support/log_watch.h"

namespace {

TEST(BannerMrecPosition, CentredAndEndingNinetyDpAboveTheBottom) {
  struct Case {
    glm::vec2 pixels;
    float dpi;
    glm::ivec2 dp;
  };
  const Case cases[] = {
      {{1080, 1920}, 480, {30, 300}},   // 360 x 640 dp
      {{720, 1280}, 320, {30, 300}},    // the same phone at a lower density
      {{1080, 1920}, 0, {390, 1580}},   // no density reported: a dp is a pixel
      {{1080, 1920}, -240, {390, 1580}},
      {{1080, 1920}, std::numeric_limits<float>::quiet_NaN(), {390, 1580}},
      {{1080, 1920}, std::numeric_limits<float>::infinity(), {390, 1580}},
      {{200, 400}, 160, {-50, 60}},     // narrower than the rectangle: centred all the same
  };
  for (const auto& c : cases) EXPECT_EQ(BannerMrec::PositionDp(c.pixels, c.dpi), c.dp) << c.dpi;
  // A density so small that the position is far outside any int is held inside one.
  const glm::ivec2 far = BannerMrec::PositionDp({1080, 1920}, 1e-30f);
  EXPECT_GT(far.x, 0);
  EXPECT_GT(far.y, 0);
}

TEST(BannerMrecView, CreatingItAgainDestroysTheOldViewAndShowHideActOnTheNewOne) {
  engine::Engine engine;
  sdk::MobileAdsSdk::Get().Script();
  engine::Screen::SetDpi(0);
  auto mrec = engine::GameObject::Create("BannerMrec")->AddComponent<BannerMrec>();
  EXPECT_FALSE(mrec->_adUnitId.empty());  // from the ads settings
  mrec->CreateBannerView();
  EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, "reports no density"));
  EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Info, "X Position: 390, Y Position: 1580"));
  engine::Screen::SetDpi(480);
  auto first = mrec->bannerView();
  mrec->CreateBannerView();
  ASSERT_TRUE(mrec->bannerView());
  EXPECT_TRUE(first->destroyed());
  EXPECT_EQ(sdk::MobileAdsSdk::Get().liveBannerViews(), 1);
  EXPECT_EQ(mrec->xPosition, 30);
  EXPECT_EQ(mrec->bannerView()->size().width, 300);
  EXPECT_EQ(mrec->bannerView()->size().height, 250);
  EXPECT_EQ(mrec->bannerView()->xDp(), 30);
  mrec->HideMrec();
  EXPECT_FALSE(mrec->bannerView()->visible());
  mrec->ShowMrec();
  EXPECT_TRUE(mrec->bannerView()->visible());
  EXPECT_EQ(sdk::MobileAdsSdk::Get().LoadCount(sdk::AdFormat::Banner), 0);  // it asks for no ad
}

}  // namespace
