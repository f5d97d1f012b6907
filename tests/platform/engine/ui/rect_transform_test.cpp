/*
 * Checks how anchors, pivot, position and size turn into a screen rectangle, and how that
 * rectangle and the object's transform keep each other up to date. A table of cases covers single
 * elements on the canvas; the other tests nest, scale, rotate, move and re-parent them. Some
 * results can be read at once, but syncing with the transform and resetting bad numbers happen
 * when a frame runs, so those tests run one before checking. Coordinates start at the lower-left
 * corner of the screen.
 */
#include "platform/engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "tests/platform/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

// Takes the lower-left corner, then width and height; the tolerance absorbs float rounding from
// scaling and anchor fractions.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

struct RectCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expected;  // on the 1080 x 1920 canvas
};

class RectOnCanvas : public UiFixture, public ::testing::WithParamInterface<RectCase> {};

// Size is the span between the anchors plus sizeDelta, and the pivot sits at the anchor point plus
// anchoredPosition. For "top_band" the anchors span 1080 x 0, giving 1080 x 200; the pivot, on the
// top edge, is at 1920 - 100 = 1820, so the bottom is at 1620.
TEST_P(RectOnCanvas, ScreenRectFollowsAnchorsPivotAndPosition) {
  const RectCase& c = GetParam();
  auto rect = CreateUiObject("E", root())->GetComponent<RectTransform>();
  rect->anchorMin = c.anchorMin;
  rect->anchorMax = c.anchorMax;
  rect->pivot = c.pivot;
  rect->anchoredPosition = c.anchoredPosition;
  rect->sizeDelta = c.sizeDelta;
  ExpectRect(rect->screenRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
}

// The case name becomes part of the test's name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectOnCanvas,
    ::testing::Values(
        RectCase{"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        RectCase{"centred_offset", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {30, -60}, {200, 100}, {470, 850, 200, 100}},
        RectCase{"bottom_left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        RectCase{"top_right_pivot", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850, 100, 50}},
        RectCase{"stretch_inset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
        RectCase{"top_band", {0, 1}, {1, 1}, {.5f, 1}, {0, -100}, {0, 200}, {0, 1620, 1080, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

class RectTransformTest : public UiFixture {};

TEST_F(RectTransformTest, ChildIsPlacedInItsParentsRectangle) {
  auto parent = Element("Parent", root(), {0, 0}, {400, 400})->GetComponent<RectTransform>();
  // The parent now covers x 540 to 940 and y 960 to 1360, which puts its lower-right corner at
  // (940, 960). The child is centred there, so it starts 50 to the left and 50 below.
  parent->pivot = {0, 0};  // lower-left corner at the screen centre
  auto child = Element("Child", &parent->transform(), {0, 0}, {100, 100})->GetComponent<RectTransform>();
  child->anchorMin = child->anchorMax = {1, 0};  // the parent's lower-right corner
  ExpectRect(child->screenRect(), 890, 910, 100, 100);

  // A stretched grandchild takes the child's size less its insets.
  auto inner = CreateUiObject("Inner", &child->transform())->GetComponent<RectTransform>();
  inner->anchorMin = {0, 0};
  inner->anchorMax = {1, 1};
  // Offsets are measured from the anchor corners, so a positive minimum and a negative maximum
  // both inset: 100 - 10 - 30 = 60 wide and 100 - 20 - 40 = 40 high.
  inner->SetOffsetMin({10, 20});
  inner->SetOffsetMax({-30, -40});
  ExpectRect(inner->screenRect(), 900, 930, 60, 40);
  EXPECT_EQ(inner->size(), glm::vec2(60, 40));
}

TEST_F(RectTransformTest, ScaleAndRotationOfParentsApplyToHits) {
  auto parent = Element("Parent", root(), {0, 0}, {100, 100});
  // The scale doubles the child's offset as well as its size: its centre moves 50 to x = 590, and
  // its 100 width starts at 540.
  parent->transform().SetLocalScale({2, 2, 1});
  auto child = Element("Child", &parent->transform(), {25, 0}, {50, 50})->GetComponent<RectTransform>();
  ExpectRect(child->screenRect(), 540, 910, 100, 100);

  auto bar = Element("Bar", root(), {0, 0}, {200, 20})->GetComponent<RectTransform>();
  bar->transform().SetLocalEulerAngles({0, 0, 90});
  // Upright, the bar covers x 530 to 550 and y 860 to 1060. The second point would be inside the
  // unturned bar, so a hit test that ignored rotation would fail both checks.
  EXPECT_TRUE(bar->ContainsScreenPoint({540, 1050}));
  EXPECT_FALSE(bar->ContainsScreenPoint({630, 960}));
}

TEST_F(RectTransformTest, SetSizeWithCurrentAnchorsKeepsStretching) {
  auto rect = CreateUiObject("E", root())->GetComponent<RectTransform>();
  rect->anchorMin = {0.25f, 0.5f};
  rect->anchorMax = {0.75f, 0.5f};
  rect->SetSizeWithCurrentAnchors(Axis::Horizontal, 300);
  EXPECT_FLOAT_EQ(rect->size().x, 300);
  // The anchors span half of 1080, so sizeDelta must make up the difference and turns negative,
  // -240.
  EXPECT_FLOAT_EQ(rect->sizeDelta.x, 300 - 540);
}

TEST_F(RectTransformTest, TransformFollowsTheRectangleAndTheOtherWayRound) {
  auto rect = Element("E", root(), {100, 200}, {50, 50})->GetComponent<RectTransform>();
  engine.Frame();
  // The screen centre (540, 960) plus the anchored offset (100, 200).
  EXPECT_EQ(rect->transform().position(), glm::vec3(640, 1160, 0));

  // Moved through its transform (as a path tween does): the rectangle follows.
  rect->transform().SetPosition({300, 400, 0});
  engine.Frame();
  // Measured back from the anchor at the screen centre: 300 - 540 and 400 - 960.
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(-240, -560));

  // Re-parented keeping its place on screen (once the new parent's transform is in line).
  auto holder = Element("Holder", root(), {-400, 0}, {100, 100});
  engine.Frame();
  rect->transform().SetParent(&holder->transform(), true);
  ExpectRect(rect->screenRect(), 275, 375, 50, 50);
  // The place on screen is unchanged, but the offset now counts from the holder's centre at (140,
  // 960): 300 - 140 = 160.
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(160, -560));

  // Placed by world point.
  rect->SetPosition({10, 20, 0});
  EXPECT_EQ(rect->screenCenter(), glm::vec2(10, 20));
}

TEST_F(RectTransformTest, CanvasScalesToTheScreen) {
  Screen::SetSize({540, 960});
  auto rect = Element("E", root(), {0, 0}, {200, 100})->GetComponent<RectTransform>();
  // Half the 1080 x 1920 reference in both directions, so the 200 x 100 element takes 100 x 50
  // pixels.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  ExpectRect(rect->screenRect(), 220, 455, 100, 50);

  // Matching the height on a wider screen.
  canvas->matchWidthOrHeight = 1.f;
  Screen::SetSize({1080, 960});
  engine.Frame();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  EXPECT_EQ(canvasObject->GetComponent<RectTransform>()->size(), glm::vec2(2160, 1920));

  // A size that is not positive is refused with one warning, and the previous size stays in force.
  Screen::SetSize({0, -5});
  EXPECT_EQ(Screen::size(), glm::vec2(1080, 960));
  EXPECT_EQ(Warnings("Screen size"), 1u);
}

TEST_F(RectTransformTest, NonFiniteValuesAreReportedAndReset) {
  auto rect = Element("E", root(), {0, 0}, {10, 10})->GetComponent<RectTransform>();
  rect->anchoredPosition.x = std::numeric_limits<float>::quiet_NaN();
  engine.Frame();
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(0));
  // The warning names the element by its path in the hierarchy, and the reset value does not
  // trigger it again.
  EXPECT_EQ(Warnings("'Canvas/E' has a position or size that is not a number"), 1u);
}

}  // namespace
}  // namespace engine::testing
