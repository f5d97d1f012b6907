/*
 * Checks how a scroll area moves its content during a drag, at its edges and after release, and
 * that a tap still reaches a button inside it. Build gives each test the same 1000-wide viewport
 * over 3000-wide content, so the content's x runs from 0 at the start to -2000 at the far end.
 * Gestures are queued first and played out frame by frame, so the number of frames run decides
 * which moment of a drag is measured.
 */
#include "platform/engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include "tests/platform/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

// Pages that snap: the drag end is replaced, as the skins screen's tab scroll does.
class SnappingScroll : public ScrollRect {
 public:
  float startX = 0.f;
  int ends = 0;
  void OnBeginDrag(PointerEventData& e) override {
    ScrollRect::OnBeginDrag(e);
    startX = e.position.x;
  }
  // The base version is deliberately not called, so its release handling does not run and the
  // content stays where the drag left it.
  void OnEndDrag(PointerEventData& /*e*/) override { ++ends; }
};

class ScrollRectTest : public UiFixture {
 protected:
  // A 1000 x 400 viewport at the screen centre holding 3000 x 400 of content, left edges together.
  template <class T = ScrollRect>
  Ref<T> Build() {
    auto view = Element("View", root(), {0, 0}, {1000, 400});
    view->AddComponent<RectMask>();
    auto scroll = view->template AddComponent<T>();
    auto content = CreateUiObject("Content", &view->transform())->GetComponent<RectTransform>();
    // With anchors and pivot all at the left middle, anchoredPosition.x is the offset between the
    // two left edges.
    content->anchorMin = content->anchorMax = content->pivot = {0, 0.5f};
    content->sizeDelta = {3000, 400};
    scroll->content = content;
    return scroll;
  }
  float ContentX(const Ref<ScrollRect>& s) { return s->content->anchoredPosition.x; }
};

TEST_F(ScrollRectTest, DragMovesTheContentAlongItsAxis) {
  auto scroll = Build();
  scroll->inertia = false;
  input().Drag({800, 960}, {500, 1100}, 3);
  // The press takes one frame and each step another: after 3 frames two steps of -100 have landed,
  // and the fourth frame brings the last step together with the release.
  engine.RunFrames(3);
  EXPECT_TRUE(scroll->dragging());
  EXPECT_FLOAT_EQ(ContentX(scroll), -200);
  engine.Frame();
  EXPECT_FLOAT_EQ(ContentX(scroll), -300);
  EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, 0);  // vertical is off
  EXPECT_FALSE(scroll->dragging());
  // 300 scrolled out of the 3000 - 1000 = 2000 that can scroll.
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.15f, 1e-5f);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtItsEdges) {
  auto scroll = Build();
  scroll->movementType = ScrollRect::MovementType::Clamped;
  input().Drag({540, 960}, {840, 960}, 3);  // pulls right, past the left edge
  engine.RunFrames(5);
  EXPECT_FLOAT_EQ(ContentX(scroll), 0);

  scroll->SetHorizontalNormalizedPosition(1.f);
  EXPECT_FLOAT_EQ(ContentX(scroll), -2000);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1.f);
}

TEST_F(ScrollRectTest, ElasticContentSpringsBackAfterRelease) {
  auto scroll = Build();
  std::vector<glm::vec2> heard;
  scroll->onValueChanged.AddListener([&](glm::vec2 v) { heard.push_back(v); });
  input().Drag({540, 960}, {840, 960}, 3);
  engine.RunFrames(3);
  const float pulled = ContentX(scroll);
  EXPECT_GT(pulled, 0.f);
  EXPECT_LT(pulled, 300.f);  // resisted
  engine.RunFrames(60);
  EXPECT_NEAR(ContentX(scroll), 0.f, 0.5f);
  EXPECT_FALSE(heard.empty());
}

TEST_F(ScrollRectTest, ReplacedDragEndLeavesTheContentToTheSubclass) {
  auto scroll = Build<SnappingScroll>();
  input().Drag({540, 960}, {840, 960}, 3);
  engine.RunFrames(5);
  const float pulled = ContentX(scroll);
  engine.RunFrames(30);
  EXPECT_EQ(scroll->ends, 1);
  // The begin event carries the press point, not the point where the drag was recognised.
  EXPECT_FLOAT_EQ(scroll->startX, 540);
  EXPECT_FLOAT_EQ(ContentX(scroll), pulled);  // no spring back, no glide
}

TEST_F(ScrollRectTest, TapsOnCellsStillClick) {
  auto scroll = Build();
  auto cell = MakeButton("Cell", &scroll->content->transform(), {0, 0}, {200, 200});
  auto cellRect = cell->GetComponent<RectTransform>();
  cellRect->anchorMin = cellRect->anchorMax = {0, 0.5f};
  cellRect->anchoredPosition = {150, 0};
  // The viewport's left edge is at 540 - 500 = 40, so the cell's centre is at 40 + 150 = 190.
  Tap({190, 960});
  EXPECT_EQ(clicks, std::vector<std::string>{"Cell"});
}

}  // namespace
}  // namespace engine::testing
