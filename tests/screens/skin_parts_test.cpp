// The skins screen's small parts: where skin k sits in the paged grid, the row count
// from the grid's height, the page snap after a drag, and the preview turned by a drag.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "foundation/constants/observer_key.h"
#include "foundation/events/observer.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/ui.h"
#include "platform/engine/ui/ui_tree.h"
#include "screens/dynamic_grid_size.h"
#include "screens/rotate_area.h"
#include "screens/skin_ui.h"
#include "screens/tab_scroll.h"

namespace {

using engine::Ref;

// ---- the grid's places ----

struct GridCase {
  int skins, rows;
  int pages, places;
  std::set<int> blanks;  // child indices that hold blanks
  struct Seat {
    int skin, page, row, column, child;
  };
  std::vector<Seat> seats;
};

TEST(SkinGridTest, PlacesSkinsPageByPageAndFillsTheLastPageWithBlanks) {
  const GridCase cases[] = {
      // Page 1 holds 6-8 in its top row, then 9 and two blanks.
      {10, 2, 2, 12, {10, 11}, {{0, 0, 0, 0, 0}, {5, 0, 1, 2, 8}, {6, 1, 0, 0, 3}, {8, 1, 0, 2, 5}, {9, 1, 1, 0, 9}}},
      {7, 3, 1, 9, {7, 8}, {{2, 0, 0, 2, 2}, {3, 0, 1, 0, 3}, {6, 0, 2, 0, 6}}},
      // The last page: 18 and two blanks, then two rows of blanks; page 1 has none.
      {19, 3, 3, 27, {7, 8, 15, 16, 17, 24, 25, 26}, {{9, 1, 0, 0, 3}, {17, 1, 2, 2, 23}, {18, 2, 0, 0, 6}}},
      {12, 2, 2, 12, {}, {{11, 1, 1, 2, 11}}},  // a multiple of a page: no blank
      {24, 2, 4, 24, {}, {{23, 3, 1, 2, 23}, {6, 1, 0, 0, 3}, {12, 2, 0, 0, 6}}},
      {1, 1, 1, 3, {1, 2}, {{0, 0, 0, 0, 0}}},
      // No rows fit or no skins: still one row and one page.
      {4, 0, 2, 6, {4, 5}, {{3, 1, 0, 0, 3}}},
      {0, 2, 1, 6, {0, 1, 2, 3, 4, 5}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.skins) + " skins, " + std::to_string(c.rows) + " rows");
    const SkinGrid grid(c.skins, c.rows);
    EXPECT_EQ(grid.pages, c.pages);
    EXPECT_EQ(grid.places(), c.places);
    for (const auto& s : c.seats) {
      const auto place = SkinGrid::PlaceOf(s.skin, grid.rows);
      EXPECT_EQ(place.page, s.page) << "skin " << s.skin;
      EXPECT_EQ(place.row, s.row) << "skin " << s.skin;
      EXPECT_EQ(place.column, s.column) << "skin " << s.skin;
      EXPECT_EQ(grid.ChildOf(s.skin), s.child) << "skin " << s.skin;
    }
    // Every child is either one skin's place or a listed blank, and nothing lies past the grid.
    std::set<int> blanks, skins;
    for (int child = 0; child < grid.places(); ++child) {
      const int skin = grid.SkinAt(child);
      if (skin < 0) {
        blanks.insert(child);
      } else {
        EXPECT_EQ(grid.ChildOf(skin), child);
        skins.insert(skin);
      }
    }
    EXPECT_EQ(blanks, c.blanks);
    EXPECT_EQ(static_cast<int>(skins.size()), c.skins);
    EXPECT_EQ(grid.SkinAt(-1), -1);
    EXPECT_EQ(grid.SkinAt(grid.places()), -1);
  }
}

// ---- rows from the height ----

class UiParts : public ::testing::Test {
 protected:
  UiParts() {
    canvas_ = engine::CreateUiObject("Canvas");
    canvas_->AddComponent<engine::Canvas>();
  }
  engine::Engine engine_;
  Ref<engine::GameObject> canvas_;
};

TEST_F(UiParts, GridRowsAreAsManyCellsAsTheHeightHoldsAndAtLeastOne) {
  using Fit = engine::ContentSizeFitter::FitMode;
  using Constraint = engine::GridLayoutGroup::Constraint;
  struct Case {
    Fit horizontal, vertical;
    glm::vec2 size;
    float spacing;
    Constraint constraint;
    int count;
  };
  const Case cases[] = {
      {Fit::PreferredSize, Fit::Unconstrained, {100.f, 760.f}, 30.f, Constraint::FixedRowCount, 2},
      {Fit::PreferredSize, Fit::Unconstrained, {100.f, 739.f}, 30.f, Constraint::FixedRowCount, 1},
      {Fit::PreferredSize, Fit::Unconstrained, {100.f, 1110.f}, 30.f, Constraint::FixedRowCount, 3},
      {Fit::PreferredSize, Fit::Unconstrained, {100.f, 200.f}, 30.f, Constraint::FixedRowCount, 1},  // under a cell
      {Fit::PreferredSize, Fit::Unconstrained, {100.f, 760.f}, -340.f, Constraint::FixedRowCount, 1},  // no step
      // Fitted vertically: columns from the width (cells of 310 plus spacing).
      {Fit::Unconstrained, Fit::PreferredSize, {1000.f, 100.f}, 30.f, Constraint::FixedColumnCount, 2},
      // Any other fit leaves the grid as it was.
      {Fit::PreferredSize, Fit::PreferredSize, {1000.f, 1000.f}, 30.f, Constraint::Flexible, 7},
      {Fit::Unconstrained, Fit::Unconstrained, {1000.f, 1000.f}, 30.f, Constraint::Flexible, 7},
  };
  for (const auto& c : cases) {
    auto object = engine::CreateUiObject("Content", &canvas_->transform());
    object->GetComponent<engine::RectTransform>()->sizeDelta = c.size;
    auto grid = object->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {310.f, 340.f};
    grid->spacing = glm::vec2(c.spacing);
    grid->constraint = Constraint::Flexible;
    grid->constraintCount = 7;
    auto fitter = object->AddComponent<engine::ContentSizeFitter>();
    fitter->horizontalFit = c.horizontal;
    fitter->verticalFit = c.vertical;
    auto sizer = object->AddComponent<DynamicGridSize>();
    sizer->CalculateGridSize();
    SCOPED_TRACE("size " + std::to_string(c.size.x) + " x " + std::to_string(c.size.y));
    EXPECT_EQ(grid->constraint, c.constraint);
    EXPECT_EQ(grid->constraintCount, c.count);
    engine::Destroy(object);
  }
}

// ---- the page snap ----

class PageSnap : public UiParts {
 protected:
  static constexpr float kPage = 1030.f;
  PageSnap() {
    Observer::Instance().AddObserver(ObserverKey::SlideToTab, [this](std::any data) {
      if (const int* page = std::any_cast<int>(&data)) announced_ = *page;
    });
  }
  void Build(int pages, float width) {
    auto view = engine::CreateUiObject("View", &canvas_->transform());
    view->GetComponent<engine::RectTransform>()->sizeDelta = {1010.f, 760.f};
    scroll_ = view->AddComponent<TabScroll>();
    scroll_->inertia = false;
    auto content = engine::CreateUiObject("Content", &view->transform());
    content_ = content->GetComponent<engine::RectTransform>();
    content_->sizeDelta = {width, 760.f};
    scroll_->content = content_;
    scroll_->pageCount = pages;
  }
  // A drag from startX to endX that left the content at contentX, then the snap.
  void Drag(float contentX, float startX, float endX) {
    engine::PointerEventData event;
    event.position = {startX, 500.f};
    scroll_->OnBeginDrag(event);
    content_->anchoredPosition = {contentX, 0.f};
    event.position = {endX, 500.f};
    scroll_->OnEndDrag(event);
  }
  Ref<TabScroll> scroll_;
  Ref<engine::RectTransform> content_;
  std::optional<int> announced_;
};

TEST_F(PageSnap, LongDragsTurnThePageShortOnesComeBackAndNoneGoesPastTheEnds) {
  struct Case {
    const char* what;
    int pages;
    float width, contentX, startX, endX;
    std::optional<int> page;  // none: nothing moves, nothing is announced
  };
  const float four = 4 * 3 * 310.f + 11 * 33.f;  // four pages of cells and their gaps
  const Case cases[] = {
      {"long left from the first page", 4, four, -300.f, 700.f, 300.f, 1},
      {"long left from page 1", 4, four, -1330.f, 700.f, 400.f, 2},
      {"long right from page 2", 4, four, -1800.f, 300.f, 600.f, 1},
      {"long right on the first page, pulled past its edge", 4, four, 200.f, 300.f, 600.f, 0},
      {"long right pulled past the edge by more than a page", 4, four, 1100.f, 100.f, 1300.f, 0},
      {"short left comes back", 4, four, -1100.f, 500.f, 430.f, 1},
      {"short right comes back", 4, four, -1000.f, 430.f, 500.f, 1},
      {"short right on the first page", 4, four, 50.f, 430.f, 500.f, 0},
      {"exactly 100 pixels is short", 4, four, -100.f, 500.f, 400.f, 0},
      {"101 pixels is long", 4, four, -101.f, 500.f, 399.f, 1},
      {"long left on the last page keeps it", 4, four, -3290.f, 700.f, 300.f, 3},
      {"long left on the last page of a content a full page wider", 4, 4 * kPage, -3290.f, 700.f, 300.f, 3},
      {"a single page stays", 1, 1000.f, -200.f, 700.f, 300.f, 0},
      {"no horizontal movement", 4, four, -500.f, 500.f, 500.f, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.pages, c.width);
    Drag(c.contentX, c.startX, c.endX);
    EXPECT_EQ(announced_, c.page);  // announced as the snap starts
    engine_.RunFor(0.25);
    const float x = c.page ? -kPage * static_cast<float>(*c.page) : c.contentX;
    EXPECT_NEAR(content_->anchoredPosition.x, x, 0.01f);
    engine::Destroy(scroll_->gameObject());
    announced_.reset();
  }
}

TEST_F(PageSnap, TheSnapTakesItsTimeInGameTime) {
  Build(4, 4 * kPage);
  Drag(-300.f, 700.f, 300.f);
  engine_.RunFor(0.1);
  EXPECT_LT(content_->anchoredPosition.x, -300.f);
  EXPECT_GT(content_->anchoredPosition.x, -kPage);
  engine_.RunFor(0.15);
  EXPECT_FLOAT_EQ(content_->anchoredPosition.x, -kPage);
}

// ---- the preview's turn ----

TEST_F(UiParts, ADragTurnsThePreviewAboutItsUpAxisAgainstTheFinger) {
  auto area = engine::CreateUiObject("Area", &canvas_->transform());
  auto rotate = area->AddComponent<RotateArea>();
  auto player = engine::GameObject::Create("Player");
  rotate->player = player->transform().Self<engine::Transform>();
  rotate->rotateSpeed = 2.f;
  engine::PointerEventData event;
  event.position = {100.f, 100.f};
  rotate->OnBeginDrag(event);
  for (float x : {110.f, 125.f, 130.f}) {  // 30 pixels right in three moves, up and down ignored
    event.position = {x, 100.f + x};
    rotate->OnDrag(event);
  }
  EXPECT_EQ(rotate->mouseDeltaPosition, glm::vec2(5.f, 5.f));
  const glm::quat expected = glm::angleAxis(glm::radians(-60.f), glm::vec3(0.f, 1.f, 0.f));
  EXPECT_NEAR(std::abs(glm::dot(player->transform().localRotation(), expected)), 1.f, 1e-5f);
  // A new drag starts from its own press: no jump from the last one.
  event.position = {500.f, 100.f};
  rotate->OnBeginDrag(event);
  event.position = {490.f, 100.f};
  rotate->OnDrag(event);
  const glm::quat back = glm::angleAxis(glm::radians(-40.f), glm::vec3(0.f, 1.f, 0.f));
  EXPECT_NEAR(std::abs(glm::dot(player->transform().localRotation(), back)), 1.f, 1e-5f);
}

}  // namespace
