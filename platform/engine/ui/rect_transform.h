#pragma once
// Rectangle layout of a UI element, on the object beside its transform.
//
// The anchors mark a point or a region of the parent's rectangle, the pivot is the
// element's own reference point (0..1 across its rectangle), and anchoredPosition places
// the pivot relative to the anchors. Under an overlay canvas, world positions are screen
// pixels with the origin at the bottom-left and y up.
//
// The element's Transform follows its rectangle: every world query below, and the UI
// passes at the start and the end of each frame and after the tweens, write the local
// position. A transform moved directly (a path tween, SetParent keeping the world
// position) moves the rectangle with it; when both changed since the last pass, the
// rectangle wins.
#include <array>
#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"

namespace engine {

enum class Axis { Horizontal = 0, Vertical = 1 };

struct Rect {
  float x = 0.f;
  float y = 0.f;
  float width = 0.f;
  float height = 0.f;

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Min edges inside, max edges outside, so two neighbours never share a point.
  bool Contains(glm::vec2 point) const;
};

// A component told when the rectangle of its object changed size (seen at a UI pass).
class RectSizeListener {
 public:
  virtual ~RectSizeListener() = default;
  virtual void OnRectTransformDimensionsChange() = 0;
};

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.f, 0.f};
  glm::vec2 sizeDelta{100.f, 100.f};

  // With the current anchors: the size along one axis.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // The rectangle's size as laid out in its parent's rectangle.
  glm::vec2 size() const;
  // The same in a parent rectangle of the given size.
  glm::vec2 SizeIn(glm::vec2 parentSize) const { return sizeDelta + (anchorMax - anchorMin) * parentSize; }
  // The rectangle in its own local space, relative to the pivot.
  Rect rect() const;
  // Corners relative to the anchors: lower-left and upper-right.
  glm::vec2 offsetMin() const;
  glm::vec2 offsetMax() const;
  void SetOffsetMin(glm::vec2 value);
  void SetOffsetMax(glm::vec2 value);

  // World space (screen pixels under an overlay canvas). Each query first brings this
  // element and its parents in line.
  glm::vec3 position();
  void SetPosition(const glm::vec3& world);
  // Lower-left, upper-left, upper-right, lower-right.
  std::array<glm::vec3, 4> WorldCorners();
  // The bounds of the world corners in the screen plane.
  Rect screenRect();
  glm::vec2 screenCenter();
  bool ContainsScreenPoint(glm::vec2 point);

  // Brings the Transform in line with the rectangle (parents taken as they are).
  void Sync();
  // The same for every rectangle above, from the top, then this one.
  void SyncChain();
  // The same for every rectangle below the object (not its own), parents before children.
  static void SyncBelow(GameObject& top);

  // Kept for the layout rebuild: the preferred size it found in its pass number `pass`.
  struct LayoutNote {
    uint64_t pass = 0;
    glm::vec2 preferred{0.f};
  };
  LayoutNote& layoutNote() { return layoutNote_; }

 private:
  friend struct LayoutRebuilder;
  void SyncSelf();
  // SyncSelf with the parent's rectangle known: `parent` (or none) of size `parentSize`.
  void SyncSelfIn(const RectTransform* parent, glm::vec2 parentSize);
  static void SyncBelow(GameObject& object, const RectTransform* rect, glm::vec2 rectSize, uint64_t sizedAt,
                        bool canvasAbove);
  void SyncParents();
  // The anchor point in the parent's local space.
  glm::vec2 AnchorReferenceIn(const RectTransform* parent, glm::vec2 parentSize) const;
  RectTransform* ParentRect() const;
  // ParentRect as found at this structure stamp (none: not yet).
  mutable uint64_t parentAt_ = UINT64_MAX;
  mutable RectTransform* parentRect_ = nullptr;

  // Counts the size listeners called, which may change any rectangle.
  inline static uint64_t listenerCalls_ = 0;

  // The values a sync reads, compared bit for bit with what the last sync saw.
  struct Inputs {
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, parentSize, parentPivot;
    const RectTransform* parent;
    uint64_t transformStamp;
  };
  static_assert(sizeof(Inputs) == 9 * sizeof(uint64_t), "no padding");
  Inputs InputsNow(const RectTransform* parent, glm::vec2 parentSize, const Transform& t) const {
    return {anchorMin,  anchorMax, pivot,  anchoredPosition,       sizeDelta,
            parentSize, parent ? parent->pivot : glm::vec2(0.f), parent, t.stamp()};
  }
  // What the last sync saw; while all of it holds, a sync has nothing to do.
  struct Synced {
    bool done = false;
    Inputs seen = {};
  };
  // Bit for bit: a value that only compares equal (-0 and 0) counts as changed, which costs
  // a sync that changes nothing.
  // `t` is its transform.
  bool InLine(const RectTransform* parent, glm::vec2 parentSize, const Transform& t) const {
    if (!synced_.done) return false;
    const Inputs now = InputsNow(parent, parentSize, t);
    return std::memcmp(&now, &synced_.seen, sizeof(Inputs)) == 0;
  }
  // SyncSelfIn once InLine said no.
  void SyncChanged(const RectTransform* parent, glm::vec2 parentSize);

  Synced synced_;
  glm::vec2 writtenLocal_{0.f};
  glm::vec2 writtenAnchored_{0.f};
  glm::vec2 lastSize_{0.f};
  LayoutNote layoutNote_;
};

}  // namespace engine
