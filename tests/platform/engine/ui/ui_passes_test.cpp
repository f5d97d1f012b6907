// The frame's UI passes skip what did not change: every kind of change made between two
// frames still reaches the transforms by the end of the next frame, inactive elements
// included, and the rectangle wins when both it and its transform changed.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/ui_tweens.h"
#include "tests/platform/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

using UiPasses = UiFixture;

TEST_F(UiPasses, EveryChangeBetweenFramesReachesTheTransforms) {
  auto panel = Element("Panel", root(), {0, 0}, {400, 400});
  auto item = Element("Item", &panel->transform(), {0, 0}, {100, 100});
  auto panelRect = panel->GetComponent<RectTransform>();
  auto rect = item->GetComponent<RectTransform>();
  rect->anchorMin = rect->anchorMax = {0, 0};  // the item hangs from the panel's lower-left corner
  engine.Frame();
  // The canvas is 1080 x 1920 with its centre at the origin of its own space.
  auto local = [&] { return glm::vec2(item->transform().localPosition()); };
  EXPECT_EQ(local(), glm::vec2(-200, -200));

  struct Case {
    const char* what;
    std::function<void()> change;
    glm::vec2 expected;
  };
  const Case cases[] = {
      {"its own position", [&] { rect->anchoredPosition = {10, 20}; }, {-190, -180}},
      {"its parent's size", [&] { panelRect->sizeDelta = {200, 400}; }, {-90, -180}},
      {"its parent's pivot", [&] { panelRect->pivot = {0, 0}; }, {10, 20}},
      {"its anchors", [&] { rect->anchorMin = rect->anchorMax = {1, 1}; }, {210, 420}},
      {"while its panel is off", [&] {
         panel->SetActive(false);
         rect->anchoredPosition = {0, 0};
       },
       {200, 400}},
      {"its transform alone", [&] { item->transform().SetLocalPosition({50, 60, 0}); }, {50, 60}},
      {"its transform and its rectangle", [&] {
         item->transform().SetLocalPosition({1, 2, 0});
         rect->anchoredPosition = {5, 5};
       },
       {205, 405}},
      {"a new rectangle above it", [&] {
         panel->SetActive(true);
         auto holder = CreateUiObject("Holder", &panel->transform());
         holder->GetComponent<RectTransform>()->sizeDelta = {100, 100};
         item->transform().SetParent(&holder->transform(), false);
         rect->anchoredPosition = {0, 0};
       },
       {50, 50}},
  };
  for (const auto& c : cases) {
    c.change();
    engine.Frame();
    EXPECT_EQ(local(), c.expected) << c.what;
  }
}

TEST_F(UiPasses, ATweenedRectangleIsInLineAtTheEndOfEachFrame) {
  auto item = Element("Item", root(), {0, 0}, {100, 100});
  auto rect = item->GetComponent<RectTransform>();
  tween::AnchorPos(*rect, {300, 0}, 1.f).SetEase(Ease::Linear);
  for (int i = 0; i < 30; ++i) {
    engine.Frame();
    EXPECT_EQ(glm::vec2(item->transform().localPosition()), rect->anchoredPosition) << i;
  }
  EXPECT_NEAR(rect->anchoredPosition.x, 150.f, 1.f);
}

}  // namespace
}  // namespace engine::testing
