/*
 * Computes preferred sizes and places the children of layout groups, then brings the transforms in
 * line. A Pass works from the top down, because a parent's size has to be settled before its
 * children are placed in it, while preferred sizes are gathered from the bottom up through
 * recursion and noted on the rectangles. Canvas rebuilds run over a flat index of the tree, kept
 * until the structure stamp changes; if it changes during a run, the work is repeated by walking
 * the tree itself. Layout writes anchors, positions and sizes on the rectangles, and the sync that
 * follows carries them to the transforms.
 */
#include "platform/engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/sprites.h"

namespace engine {
namespace {

// Rounds up: 7 over 3 gives (7 + 2) / 3 = 3. A divisor of 0 or less gives 0 instead of dividing.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }

// The children lists a pass works in, one per depth of ChildrenOf. They keep their
// buffers from pass to pass; a pass started inside another (from a group's code) has its own.
struct PassLists {
  // A deque, because ChildrenOf holds a reference to one list while deeper calls append more;
  // growing a vector would move the lists and leave that reference dangling.
  std::deque<std::vector<LayoutChild>> children;
  bool inUse = false;
};

UiParts PartsOf(GameObject& o) {
  return {&o,
          o.FindComponent<RectTransform>(),
          o.FindComponent<ContentSizeFitter>(),
          o.FindComponent<LayoutGroup>(),
          o.FindComponent<Text>(),
          o.FindComponent<Image>(),
          o.FindComponent<LayoutElement>()};
}

// One object as a layout pass reads it.
struct Node : UiParts {
  int64_t entry = -1;  // in the pass's canvas index, or -1
};

Node NodeOf(GameObject& o) { return {PartsOf(o), -1}; }

template <class T>
T* Enabled(T* c) {
  return c && c->enabled() ? c : nullptr;
}

// One run of the layout. Its number marks the preferred sizes it notes on rectangles, so a later
// run finds a different number there and works them out again.
class Pass {
 public:
  // With an index, the objects in it are read from it instead of searched.
  explicit Pass(const CanvasTreeIndex* index = nullptr)
      : lists_(Shared().inUse ? own_.emplace() : Shared()), number_(++lastNumber_), index_(index) {
    // Remembered so that the destructor releases the shared lists from the pass that took them; a
    // nested pass with its own lists must leave the flag set for the outer one.
    borrowed_ = &lists_ == &Shared();
    if (borrowed_) lists_.inUse = true;
  }
  ~Pass() {
    if (borrowed_) lists_.inUse = false;
  }
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;

  Node NodeAt(size_t entry) const {
    const UiParts& parts = index_->entries[entry];
    return {parts, static_cast<int64_t>(entry)};
  }

  // `size`: the rectangle's size when the caller knows it.
  glm::vec2 Preferred(const Node& n, std::optional<glm::vec2> size = std::nullopt) {
    RectTransform* rect = n.rect;
    // Found once per pass: a group's parent asks for the size first, and the group's own turn
    // comes later, so without the note nested groups would measure their subtrees again at each
    // level. The noted value stands for the rest of the pass, even if the rectangle is resized
    // meanwhile, and `size` is then ignored.
    if (rect && rect->layoutNote().pass == number_) return rect->layoutNote().preferred;
    glm::vec2 result = rect ? (size ? *size : rect->size()) : glm::vec2(0.f);
    if (auto* group = Enabled(n.group); group && rect) {
      result = group->PreferredSize(*rect, ChildrenOf(n));
    } else if (auto* text = Enabled(n.text)) {
      result = text->preferredSize();
    } else if (auto* image = Enabled(n.image); image && !image->sprite.empty()) {
      if (auto native = SpriteRegistry::Current().NativeSize(image->sprite)) result = *native;
    }
    // Applied last and per axis, so a width set here replaces the computed one while an unset
    // height, below 0, keeps what the group, text or image gave.
    if (auto* element = Enabled(n.element)) {
      if (element->preferredWidth >= 0.f) result.x = element->preferredWidth;
      if (element->preferredHeight >= 0.f) result.y = element->preferredHeight;
    }
    if (rect) rect->layoutNote() = {number_, result};
    return result;
  }

  // The arranged children of the object. The list stays as it is until the next call at
  // this depth.
  const std::vector<LayoutChild>& ChildrenOf(const Node& n) {
    if (depth_ == lists_.children.size()) lists_.children.emplace_back();
    std::vector<LayoutChild>& out = lists_.children[depth_];
    out.clear();
    ++depth_;  // Preferred below may list the children of a child
    // Each child's size from the group's own, found once.
    const glm::vec2 ownSize = n.rect ? n.rect->size() : glm::vec2(0.f);
    auto take = [&](const Node& child) {
      if (!child.object->activeSelf() || child.object->IsDestroyed() || !child.rect) return;
      if (auto* element = Enabled(child.element); element && element->ignoreLayout) return;
      const glm::vec2 size = child.rect->SizeIn(ownSize);
      // May recurse into ChildrenOf, which then fills the list one depth further down and leaves
      // `out` untouched.
      const glm::vec2 preferred = Preferred(child, size);
      out.push_back({child.rect, preferred, size});
    };
    if (n.entry >= 0) {
      const auto& entries = index_->entries;
      const auto at = static_cast<size_t>(n.entry);
      // `end` is one past an entry's subtree, so stepping to it skips the descendants. With
      // entries 0 canvas, 1 A, 2 child of A, 3 B, the ends are 4, 3, 3, 4: from 0 the loop takes
      // 1, jumps to 3, then to 4 and stops.
      for (size_t j = at + 1; j < entries[at].end; j = entries[j].end) take(NodeAt(j));
    } else {
      Transform& t = n.object->transform();
      for (int i = 0; i < t.childCount(); ++i) take(NodeOf(t.GetChild(i).gameObject()));
    }
    --depth_;
    return out;
  }

  // Reads components and child counts from the live tree as it goes, so it does not depend on the
  // index. An inactive or destroyed object cuts off its whole subtree.
  void Apply(GameObject& o) {
    if (!o.activeSelf() || o.IsDestroyed()) return;
    ApplyHere(NodeOf(o));
    Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i) Apply(t.GetChild(i).gameObject());
  }

  // The fitter sizes the object, then the group arranges its children.
  void ApplyHere(const Node& n) {
    if (!n.rect) return;
    if (Enabled(n.fitter)) {
      const glm::vec2 preferred = Preferred(n);
      if (n.fitter->horizontalFit == ContentSizeFitter::FitMode::PreferredSize)
        n.rect->SetSizeWithCurrentAnchors(Axis::Horizontal, preferred.x);
      if (n.fitter->verticalFit == ContentSizeFitter::FitMode::PreferredSize)
        n.rect->SetSizeWithCurrentAnchors(Axis::Vertical, preferred.y);
    }
    // The list is made after the fitter has acted, so each child's current size is taken within
    // the new rectangle. Preferred sizes already noted in this pass are reused.
    if (auto* group = Enabled(n.group)) group->Arrange(*n.rect, ChildrenOf(n));
  }

 private:
  static PassLists& Shared() {
    static PassLists lists;
    return lists;
  }
  inline static uint64_t lastNumber_ = 0;
  // Declared before lists_, whose initializer may call own_.emplace(): members are built in
  // declaration order, so own_ has to exist by then.
  std::optional<PassLists> own_;
  PassLists& lists_;
  uint64_t number_;
  const CanvasTreeIndex* index_;
  bool borrowed_ = false;
  size_t depth_ = 0;
};

// Appends the object and its subtree depth first, so a parent comes before its descendants and a
// subtree is one unbroken run of entries.
void Index(CanvasTreeIndex& index, GameObject& o, uint32_t parent) {
  const auto at = static_cast<uint32_t>(index.entries.size());
  index.entries.push_back({PartsOf(o), parent, 0});
  Transform& t = o.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.GetChild(i).gameObject();
    if (!child.IsDestroyed()) Index(index, child, at);
  }
  // Known only once the descendants are in. Reached by position, since the pushes below may have
  // moved the entries.
  index.entries[at].end = static_cast<uint32_t>(index.entries.size());
}

std::vector<int32_t>& RectNumbers() {
  static std::vector<int32_t> numbers;  // kept between builds
  return numbers;
}

// The canvas's index, made again when the structure changed since it was made.
CanvasTreeIndex& CurrentIndex(Canvas& canvas) {
  CanvasTreeIndex& index = canvas.treeIndex();
  const uint64_t stamp = Engine::Current().structureStamp();
  if (!index.built || index.structure != stamp) {
    index.entries.clear();
    Index(index, canvas.gameObject(), 0);
    index.rects.clear();
    index.layouts.clear();
    std::vector<int32_t>& rectOf = RectNumbers();  // entry -> its place in `rects`
    rectOf.assign(index.entries.size(), -1);
    for (uint32_t i = 0; i < index.entries.size(); ++i) {
      const auto& e = index.entries[i];
      // Disabled fitters and groups are listed too; ApplyHere checks enabled() on each run, so
      // switching one on needs no new index for its sake.
      if (e.fitter || e.group) index.layouts.push_back(i);
      if (!e.rect) continue;
      rectOf[i] = static_cast<int32_t>(index.rects.size());
      // The parent's number is already filled in, as parents come first; it is -1 when the parent
      // has no rectangle. Entry 0 names itself as parent, hence the separate case.
      index.rects.push_back({e.rect, &e.object->transform(), i == 0 ? -1 : rectOf[e.parent], glm::vec2(0.f)});
    }
    index.structure = stamp;
    index.built = true;
  }
  return index;
}

// Pass().Apply over the canvas on its index; false when the structure changed meanwhile.
// Apply reaches the objects whose every object from the canvas down is active: below an
// active canvas, those active in the hierarchy; of them only fitters and groups act.
bool LayoutIndexed(CanvasTreeIndex& index) {
  auto& engine = Engine::Current();
  Pass pass(&index);
  for (uint32_t i : index.layouts) {
    const auto& e = index.entries[i];
    if (!e.object->activeInHierarchy() || e.object->IsDestroyed()) continue;
    pass.ApplyHere(pass.NodeAt(i));
    // Arranging calls virtual code that may alter the tree, while the entries hold plain pointers
    // taken when the index was made.
    if (engine.structureStamp() != index.structure) return false;
  }
  return true;
}

}  // namespace

// ---- groups ----

void LayoutGroup::PlaceChild(RectTransform& child, int axis, float position, float size) {
  // Both anchors go to the same edge, left or top, so sizeDelta is the size itself and
  // anchoredPosition is the pivot's distance from that edge. Since y points up, position 10 and
  // size 40 with pivot 0.5 give x = 10 + 20 = 30 but y = -10 - 20 = -30.
  child.anchorMin[axis] = child.anchorMax[axis] = axis == 0 ? 0.f : 1.f;
  child.sizeDelta[axis] = size;
  if (axis == 0)
    child.anchoredPosition.x = position + size * child.pivot.x;
  else
    child.anchoredPosition.y = -position - size * (1.f - child.pivot.y);
}

float LayoutGroup::AlignmentOn(int axis) const {
  // The enum runs in rows of three, so the remainder is the column and the quotient the row.
  // MiddleRight is 5: 5 % 3 = 2 gives 1 across, 5 / 3 = 1 gives 0.5 down.
  const int a = static_cast<int>(childAlignment);
  return 0.5f * static_cast<float>(axis == 0 ? a % 3 : a / 3);
}

glm::vec2 HorizontalOrVerticalLayoutGroup::ChildSize(const LayoutChild& child) const {
  const glm::vec2 current = child.size;
  return {childControlWidth ? child.preferred.x : current.x, childControlHeight ? child.preferred.y : current.y};
}

// Lengths add up along the main axis and the largest counts across it. In a horizontal group,
// children of 50x20 and 30x40 with spacing 5 and padding 10 on every side give 50 + 30 + 5 + 20 =
// 105 by 40 + 20 = 60.
glm::vec2 HorizontalOrVerticalLayoutGroup::PreferredSize(RectTransform& /*self*/,
                                                         const std::vector<LayoutChild>& children) const {
  const int m = mainAxis_, c = 1 - m;
  glm::vec2 out(padding.horizontal(), padding.vertical());
  float main = 0.f, cross = 0.f;
  for (const auto& child : children) {
    const glm::vec2 s = ChildSize(child);
    main += s[m];
    cross = std::max(cross, s[c]);
  }
  if (children.size() > 1) main += spacing * static_cast<float>(children.size() - 1);
  out[m] += main;
  out[c] += cross;
  return out;
}

void HorizontalOrVerticalLayoutGroup::Arrange(RectTransform& self, const std::vector<LayoutChild>& children) {
  // Besides saving work, this keeps size() - 1 below from wrapping around, as it is unsigned.
  if (children.empty()) return;
  const int m = mainAxis_, c = 1 - m;
  const glm::vec2 start(padding.left, padding.top);
  const glm::vec2 inner = self.size() - glm::vec2(padding.horizontal(), padding.vertical());
  const bool control[2] = {childControlWidth, childControlHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};

  std::vector<glm::vec2>& sizes = sizes_;
  sizes.clear();
  float total = spacing * static_cast<float>(children.size() - 1);
  for (const auto& child : children) {
    sizes.push_back(ChildSize(child));
    total += sizes.back()[m];
  }
  // Free length is shared equally on top of the preferred sizes. With 300 inside, children of 100
  // and 50 and spacing 10, the total is 160, so each gets 70 more: 170 + 120 + 10 = 300. Nothing
  // is shrunk when the total is too long.
  if (control[m] && expand[m] && total < inner[m]) {
    const float extra = (inner[m] - total) / static_cast<float>(children.size());
    for (auto& s : sizes) s[m] += extra;
    total = inner[m];
  }
  // The free length turns negative when the children do not fit: with 100 inside and a total of
  // 160, centring starts them 30 before the padding edge, so they stick out equally on both sides.
  float position = start[m] + (inner[m] - total) * AlignmentOn(m);
  for (size_t i = 0; i < children.size(); ++i) {
    const float crossSize = control[c] && expand[c] ? inner[c] : sizes[i][c];
    PlaceChild(*children[i].rect, m, position, sizes[i][m]);
    PlaceChild(*children[i].rect, c, start[c] + (inner[c] - crossSize) * AlignmentOn(c), crossSize);
    position += sizes[i][m] + spacing;
  }
}

glm::ivec2 GridLayoutGroup::CellCounts(int count, glm::vec2 size) const {
  const int n = std::max(count, 0);
  const int k = std::max(1, constraintCount);
  glm::ivec2 cells(1, 1);
  switch (constraint) {
    case Constraint::FixedColumnCount:
      cells = {k, n > k ? CeilDiv(n, k) : 1};
      break;
    case Constraint::FixedRowCount:
      cells = {n > k ? CeilDiv(n, k) : 1, k};
      break;
    case Constraint::Flexible: {
      const float step = cellSize.x + spacing.x;
      const float width = size.x - padding.horizontal();
      // One row for all children, kept when the step is not positive or the width is not finite,
      // where no column count can be worked out.
      int columns = std::max(n, 1);
      if (step > 0.f && std::isfinite(width)) {
        // The last cell has no gap after it, so one spacing is added to the width. Width 320 with
        // cells of 100 and gaps of 10 gives 330 / 110 = 3 columns; the small extra absorbs
        // rounding just under a whole number.
        const float fit = std::floor((width + spacing.x + 0.001f) / step);
        // Compared as floats before the cast, so a very large fit is replaced by the child count
        // and never converted to int.
        columns = fit >= static_cast<float>(columns) ? columns : std::max(1, static_cast<int>(std::max(fit, 1.f)));
      }
      cells = {columns, std::max(1, CeilDiv(n, columns))};
      break;
    }
  }
  return cells;
}

glm::vec2 GridLayoutGroup::PreferredSize(RectTransform& self, const std::vector<LayoutChild>& children) const {
  const int n = static_cast<int>(children.size());
  const int k = std::max(1, constraintCount);
  int columns = 0, rows = 0;
  switch (constraint) {
    case Constraint::FixedColumnCount:
      columns = k;
      rows = CeilDiv(n, k);
      break;
    case Constraint::FixedRowCount:
      columns = CeilDiv(n, k);
      rows = k;
      break;
    case Constraint::Flexible:
      // The width asks for a nearly square grid, while the rows come from what the present width
      // holds. Five children ask for 3 columns, but if 2 fit now, the height is for 3 rows.
      columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
      rows = n == 0 ? 0 : CellCounts(n, self.size()).y;
      break;
  }
  auto extent = [](int cells, float cell, float gap) {
    // Three cells of 100 with gaps of 10 take 320. The check for no cells avoids a negative gap.
    return cells <= 0 ? 0.f : static_cast<float>(cells) * cell + static_cast<float>(cells - 1) * gap;
  };
  return {padding.horizontal() + extent(columns, cellSize.x, spacing.x),
          padding.vertical() + extent(rows, cellSize.y, spacing.y)};
}

void GridLayoutGroup::Arrange(RectTransform& self, const std::vector<LayoutChild>& children) {
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  const glm::vec2 size = self.size();
  const glm::ivec2 cells = CellCounts(n, size);
  const bool horizontalFirst = startAxis == StartAxis::Horizontal;
  const int perMain = std::max(1, horizontalFirst ? cells.x : cells.y);
  int actualX, actualY;
  if (horizontalFirst) {
    // Counts the columns and rows in use, so alignment and mirroring ignore empty ones: 2 children
    // with 4 fixed columns give actualX = 2. The upper bounds are at least 1 because n is, as
    // clamp requires.
    actualX = std::clamp(cells.x, 1, n);
    actualY = std::clamp(cells.y, 1, CeilDiv(n, perMain));
  } else {
    actualY = std::clamp(cells.y, 1, n);
    actualX = std::clamp(cells.x, 1, CeilDiv(n, perMain));
  }
  const glm::vec2 required(static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                           static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y);
  const glm::vec2 inner = size - glm::vec2(padding.horizontal(), padding.vertical());
  const glm::vec2 offset(padding.left + (inner.x - required.x) * AlignmentOn(0),
                         padding.top + (inner.y - required.y) * AlignmentOn(1));
  const int corner = static_cast<int>(startCorner);
  for (int i = 0; i < n; ++i) {
    int x = horizontalFirst ? i % perMain : i / perMain;
    int y = horizontalFirst ? i / perMain : i % perMain;
    // Odd corners are the right ones, and 2 and 3 the lower ones. Starting on the right with 3
    // columns turns x = 0 into 2.
    if (corner % 2 == 1) x = actualX - 1 - x;
    if (corner / 2 == 1) y = actualY - 1 - y;
    PlaceChild(*children[static_cast<size_t>(i)].rect, 0, offset.x + (cellSize.x + spacing.x) * static_cast<float>(x),
               cellSize.x);
    PlaceChild(*children[static_cast<size_t>(i)].rect, 1, offset.y + (cellSize.y + spacing.y) * static_cast<float>(y),
               cellSize.y);
  }
}

// ---- rebuild ----

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  // An inactive object gets no layout, but its transforms are still brought in line below.
  if (rect.gameObject().activeInHierarchy()) Pass().Apply(rect.gameObject());
  SyncImmediate(rect);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(const Ref<RectTransform>& rect) {
  if (RectTransform* r = rect.Get()) ForceRebuildLayoutImmediate(*r);
}

void LayoutRebuilder::SyncImmediate(RectTransform& rect) {
  rect.SyncChain();
  RectTransform::SyncBelow(rect.gameObject());
}

// Each call is a new pass, so sizes noted by earlier ones are not reused.
glm::vec2 LayoutRebuilder::PreferredSizeOf(GameObject& object) { return Pass().Preferred(NodeOf(object)); }

void LayoutRebuilder::RebuildCanvas(Canvas& canvas) {
  auto* rect = canvas.gameObject().FindComponent<RectTransform>();
  if (!rect) return;
  if (canvas.gameObject().activeInHierarchy() && !LayoutIndexed(CurrentIndex(canvas)))
    Pass().Apply(canvas.gameObject());  // the structure changed under the pass: again, by the tree
  SyncCanvas(canvas);
}

void LayoutRebuilder::SyncCanvas(Canvas& canvas) {
  auto* rect = canvas.gameObject().FindComponent<RectTransform>();
  if (!rect) return;
  // Settles the rectangles above and the canvas's own, which is why SyncIndexed can begin with
  // entry 1.
  rect->SyncChain();
  if (!SyncIndexed(CurrentIndex(canvas))) RectTransform::SyncBelow(canvas.gameObject());
}

// RectTransform::SyncBelow(canvas) on the index: each entry's parent is met before it, so
// its size is known; below a canvas no canvas is a root one. A size listener may change
// any rectangle: once one ran, parents' sizes are worked out afresh.
bool LayoutRebuilder::SyncIndexed(CanvasTreeIndex& index) {
  auto& engine = Engine::Current();
  auto& rects = index.rects;
  const size_t n = rects.size();
  if (n == 0) return true;
  // A reference, not a copy: it follows the live counter, so a listener called during the loop
  // shows up as a difference from callsBefore.
  const uint64_t& calls = RectTransform::listenerCalls_;
  const uint64_t callsBefore = calls;
  rects[0].size = rects[0].rect->size();
  for (size_t i = 1; i < n; ++i) {
    auto& r = rects[i];
    const RectTransform* parent = nullptr;
    glm::vec2 parentSize(0.f);
    if (r.parent >= 0) {
      auto& p = rects[static_cast<size_t>(r.parent)];
      if (calls != callsBefore) p.size = p.rect->size();
      parent = p.rect;
      parentSize = p.size;
    }
    if (!r.rect->InLine(parent, parentSize, *r.transform)) {
      r.rect->SyncChanged(parent, parentSize);
      if (engine.structureStamp() != index.structure) return false;
    }
    // Taken after the sync, which may itself change the rectangle's position and size fields;
    // children further on read it as their parent's size.
    r.size = r.rect->SizeIn(parentSize);
  }
  return true;
}

}  // namespace engine
