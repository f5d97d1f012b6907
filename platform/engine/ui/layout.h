#pragma once
// Automatic layout: horizontal, vertical and grid groups that place (and may size) the
// children of their object, content size fitters that size their own object to its
// preferred size, and the rebuild that runs them.
//
// A rebuild walks a subtree from the top: on each active object the fitter sizes the
// object, then the group arranges its children (active ones with a rectangle and no
// LayoutElement.ignoreLayout), then the children follow. Children are placed from the
// parent's upper-left corner; their anchors and pivots decide nothing but where their
// rectangles land. The UI input module rebuilds every canvas at the start and the end of
// each frame; ForceRebuildLayoutImmediate does it at once for one subtree.
//
// Preferred sizes: a LayoutElement's preferred width or height when set (0 or more), else
// a group's computed size, else a text's preferred size, else an image's sprite size, else
// the element's current size.
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine {

struct Padding {
  float left = 0.f;
  float right = 0.f;
  float top = 0.f;
  float bottom = 0.f;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1.f;  // below 0: not set
  float preferredHeight = -1.f;
};

// One arranged child with the preferred size the rebuild found for it.
struct LayoutChild {
  RectTransform* rect = nullptr;
  glm::vec2 preferred{0.f};
  glm::vec2 size{0.f};  // its size when the list was made
};

class LayoutGroup : public Component {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  virtual glm::vec2 PreferredSize(RectTransform& self, const std::vector<LayoutChild>& children) const = 0;
  virtual void Arrange(RectTransform& self, const std::vector<LayoutChild>& children) = 0;

 protected:
  // Along one axis, from the parent's left (x) or top (y) edge.
  static void PlaceChild(RectTransform& child, int axis, float position, float size);
  // 0, 0.5 or 1 of the free space before the children along an axis.
  float AlignmentOn(int axis) const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.f;
  // Set: the group sizes the children (to their preferred size); else they keep theirs.
  bool childControlWidth = false;
  bool childControlHeight = false;
  // With the size controlled: children share the free length of the main axis, and fill
  // the cross axis.
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  glm::vec2 PreferredSize(RectTransform& self, const std::vector<LayoutChild>& children) const override;
  void Arrange(RectTransform& self, const std::vector<LayoutChild>& children) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int mainAxis) : mainAxis_(mainAxis) {}

 private:
  glm::vec2 ChildSize(const LayoutChild& child) const;
  int mainAxis_;
  std::vector<glm::vec2> sizes_;  // Arrange's own, kept between passes
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

// Cells of one size; children fill the grid along the start axis first.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class StartAxis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  glm::vec2 cellSize{100.f, 100.f};
  glm::vec2 spacing{0.f, 0.f};
  Corner startCorner = Corner::UpperLeft;
  StartAxis startAxis = StartAxis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;  // raised to 1 when lower

  // Columns and rows used for `count` children in a rectangle of `size`.
  glm::ivec2 CellCounts(int count, glm::vec2 size) const;
  glm::vec2 PreferredSize(RectTransform& self, const std::vector<LayoutChild>& children) const override;
  void Arrange(RectTransform& self, const std::vector<LayoutChild>& children) override;
};

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

class Canvas;
struct CanvasTreeIndex;

struct LayoutRebuilder {
  // The frame's passes over a root canvas, on its tree index: the layout and then the
  // sync of ForceRebuildLayoutImmediate, and the sync alone of SyncImmediate.
  static void RebuildCanvas(Canvas& canvas);
  static void SyncCanvas(Canvas& canvas);

  // Lays out the subtree under `rect` now, then brings its transforms in line.
  static void ForceRebuildLayoutImmediate(RectTransform& rect);
  static void ForceRebuildLayoutImmediate(const Ref<RectTransform>& rect);
  // Brings the transforms of the subtree (and the rectangles above it) in line, without layout.
  static void SyncImmediate(RectTransform& rect);
  // The preferred size of an element, as a layout group reads it.
  static glm::vec2 PreferredSizeOf(GameObject& object);

 private:
  // The sync below the canvas on its index; false when the structure changed meanwhile.
  static bool SyncIndexed(CanvasTreeIndex& index);
};

}  // namespace engine
