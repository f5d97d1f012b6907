/*
 * Checks where layout groups put their children and what size they ask for. Tests build a group,
 * set its options, add children and then run a layout pass, either forced on the group or as part
 * of a frame; positions are read only after that pass. The group's lower-left corner is at the
 * screen's origin, so expected positions are also offsets inside the group, with y growing
 * upwards. Grid cell counts are computed on a bare component, without a scene object.
 */
#include "platform/engine/ui/layout.h"

#include <gtest/gtest.h>

#include "tests/platform/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

class LayoutTest : public UiFixture {
 protected:
  // A group object of the given size, its lower-left corner at the screen's origin.
  Ref<GameObject> Group(glm::vec2 size) {
    auto o = CreateUiObject("Group", root());
    auto rect = o->GetComponent<RectTransform>();
    // With anchors and pivot at zero the group grows up and to the right from the origin, so the
    // corner stays put even when a fitter resizes it.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->sizeDelta = size;
    return o;
  }
  std::vector<Ref<RectTransform>> Children(const Ref<GameObject>& group, int count, glm::vec2 size) {
    std::vector<Ref<RectTransform>> out;
    for (int i = 0; i < count; ++i)
      out.push_back(Element("C" + std::to_string(i), &group->transform(), {0, 0}, size)->GetComponent<RectTransform>());
    return out;
  }
  static glm::vec2 Min(const Ref<RectTransform>& r) { return r->screenRect().min(); }
  static glm::vec2 Size(const Ref<RectTransform>& r) { return r->screenRect().size(); }
};

TEST_F(LayoutTest, HorizontalGroupPlacesChildrenWithPaddingSpacingAndAlignment) {
  auto group = Group({500, 200});
  auto h = group->AddComponent<HorizontalLayoutGroup>();
  // The order is left, right, top, bottom: 500 - 10 - 20 leaves 470 across and 200 - 30 - 40
  // leaves 130 up and down.
  h->padding = {10, 20, 30, 40};
  h->spacing = 5;
  h->childAlignment = TextAnchor::MiddleCenter;
  auto kids = Children(group, 3, {100, 50});
  // Were it counted, this child would widen the row by 10 plus a spacing of 5 and shift the
  // others.
  auto ignored = Element("Badge", &group->transform(), {7, 7}, {10, 10})->AddComponent<LayoutElement>();
  ignored->ignoreLayout = true;
  LayoutRebuilder::ForceRebuildLayoutImmediate(group->GetComponent<RectTransform>());

  // Inner width 470, used 310: start at 10 + 80; rows centred in the inner height 130 below the top 30.
  EXPECT_EQ(Min(kids[0]), glm::vec2(90, 80));
  EXPECT_EQ(Min(kids[1]), glm::vec2(195, 80));
  EXPECT_EQ(Min(kids[2]), glm::vec2(300, 80));
  EXPECT_EQ(Size(kids[2]), glm::vec2(100, 50));
  EXPECT_EQ(ignored->GetComponent<RectTransform>()->anchoredPosition, glm::vec2(7, 7));
  // Padding plus content, whatever the group's actual size: 30 + 310 wide and 70 + 50 high.
  EXPECT_EQ(LayoutRebuilder::PreferredSizeOf(*group), glm::vec2(340, 120));
}

TEST_F(LayoutTest, VerticalGroupControllingSizesExpandsChildren) {
  auto group = Group({300, 400});
  auto v = group->AddComponent<VerticalLayoutGroup>();
  v->spacing = 10;
  // Once the group controls sizes, the children's own 50 x 50 no longer counts: heights start from
  // the preferred values below and widths stretch to the group's 300.
  v->childControlWidth = v->childControlHeight = true;
  v->childForceExpandWidth = v->childForceExpandHeight = true;
  auto kids = Children(group, 2, {50, 50});
  kids[0]->gameObject().AddComponent<LayoutElement>()->preferredHeight = 100;
  kids[1]->gameObject().AddComponent<LayoutElement>()->preferredHeight = 190;
  engine.Frame();  // the frame's own layout pass

  // 100 + 10 + 190 fill 300 of 400: each child takes half of the 100 left.
  EXPECT_EQ(Size(kids[0]), glm::vec2(300, 150));
  EXPECT_EQ(Size(kids[1]), glm::vec2(300, 240));
  // The first child is on top: 400 - 150 = 250. Below it come the spacing of 10 and the second
  // child's 240, down to 0.
  EXPECT_EQ(Min(kids[0]), glm::vec2(0, 250));  // from the top
  EXPECT_EQ(Min(kids[1]), glm::vec2(0, 0));
}

TEST_F(LayoutTest, GridWithFixedRowsFillsRowByRowAndFitterSizesTheContent) {
  auto group = Group({100, 100});
  auto grid = group->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 80};
  grid->spacing = {10, 20};
  grid->padding = {5, 5, 5, 5};
  grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
  // The row count is fixed and the columns follow from the number of children: five over two rows,
  // rounded up, gives three.
  grid->constraintCount = 2;
  auto fitter = group->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  auto kids = Children(group, 5, {1, 1});
  LayoutRebuilder::ForceRebuildLayoutImmediate(group->GetComponent<RectTransform>());

  // Three columns of two rows: 5 + 3 * 100 + 2 * 10 + 5 wide, 5 + 2 * 80 + 20 + 5 high.
  EXPECT_EQ(group->GetComponent<RectTransform>()->size(), glm::vec2(330, 190));
  // Columns are 100 + 10 apart, starting at 5. The upper row's y is 5 + 80 + 20 = 105, and the
  // incomplete row is the lower one.
  const glm::vec2 expected[] = {{5, 105}, {115, 105}, {225, 105}, {5, 5}, {115, 5}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Min(kids[static_cast<size_t>(i)]), expected[i]) << "child " << i;
    EXPECT_EQ(Size(kids[static_cast<size_t>(i)]), glm::vec2(100, 80));
  }
  // An inactive child leaves its place to the next one.
  kids[0]->gameObject().SetActive(false);
  LayoutRebuilder::ForceRebuildLayoutImmediate(group->GetComponent<RectTransform>());
  EXPECT_EQ(Min(kids[1]), glm::vec2(5, 105));
  // Four active children need only two columns, so the fitter shrinks the width to 5 + 2 * 100 +
  // 10 + 5 = 220.
  EXPECT_EQ(group->GetComponent<RectTransform>()->size(), glm::vec2(220, 190));
}

TEST_F(LayoutTest, GridCornersAndAxes) {
  GridLayoutGroup grid;
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 3;
  EXPECT_EQ(grid.CellCounts(7, {0, 0}), glm::ivec2(3, 3));
  // A fixed column count holds even with fewer children than columns.
  EXPECT_EQ(grid.CellCounts(2, {0, 0}), glm::ivec2(3, 1));
  grid.constraint = GridLayoutGroup::Constraint::Flexible;
  grid.cellSize = {100, 100};
  grid.spacing = {10, 10};
  // Three cells with two gaps take 320 of the 330; a fourth would need 430.
  EXPECT_EQ(grid.CellCounts(7, {330, 0}), glm::ivec2(3, 3));
  // In flexible mode the columns are also capped by the number of children.
  EXPECT_EQ(grid.CellCounts(2, {330, 0}), glm::ivec2(2, 1));
  // A negative width still gives one column, so the row count never divides by zero.
  EXPECT_EQ(grid.CellCounts(3, {-50, 0}), glm::ivec2(1, 3));
}

TEST_F(LayoutTest, LabelWithIconFitsItsText) {
  auto label = Group({10, 10});
  auto h = label->AddComponent<HorizontalLayoutGroup>();
  h->childControlWidth = h->childControlHeight = true;
  label->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  auto icon = Element("Icon", &label->transform(), {0, 0}, {1, 1})->GetComponent<Image>();
  icon->SetSprite("coin");
  auto text = Element("Count", &label->transform(), {0, 0}, {1, 1}, false)->AddComponent<Text>();
  text->fontSize = 40;
  text->text = "+1";
  LayoutRebuilder::ForceRebuildLayoutImmediate(label->GetComponent<RectTransform>());
  // The icon asks for its sprite's 96 and the two characters take half the font size each, 2 * 20
  // = 40.
  EXPECT_EQ(label->GetComponent<RectTransform>()->size().x, 96 + 40);

  text->text = "-1000";
  // The new text changes the label's width only when the layout runs again: five characters now
  // take 100, and the text still starts right after the icon.
  LayoutRebuilder::ForceRebuildLayoutImmediate(label->GetComponent<RectTransform>());
  EXPECT_EQ(label->GetComponent<RectTransform>()->size().x, 96 + 100);
  EXPECT_EQ(Min(text->GetComponent<RectTransform>()).x, 96);
}

// Counts the size changes of its rectangle.
class SizeWatcher : public Component, public RectSizeListener {
 public:
  int changes = 0;
  void OnRectTransformDimensionsChange() override { ++changes; }
};

TEST_F(LayoutTest, SizeChangesAreTold) {
  auto o = Element("Watched", root(), {0, 0}, {100, 100});
  auto watcher = o->AddComponent<SizeWatcher>();
  engine.Frame();
  o->GetComponent<RectTransform>()->sizeDelta = {200, 100};
  engine.RunFrames(2);
  // Neither the first frame, with the size the element was made with, nor the last one, with no
  // further change, adds a call.
  EXPECT_EQ(watcher->changes, 1);
}

}  // namespace
}  // namespace engine::testing
