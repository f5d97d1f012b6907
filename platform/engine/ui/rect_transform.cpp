/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle and keeps the object's
 * transform matching it. A sync compares the current inputs with those of the last one and, if
 * they differ, rewrites the local position and tells size listeners. Parents have to be synced
 * before children, so queries in world or screen space first sync the chain above. The link also
 * works backwards: a transform moved directly updates the anchored position at the next sync.
 */
#include "platform/engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/log/debug_log.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_tree.h"

namespace engine {

// Negative sizes are put in order first. The lower edges belong to the rectangle and the upper
// ones do not, so x = 10 with width -4 contains 6 but not 10, and neighbours do not both claim a
// shared edge.
bool Rect::Contains(glm::vec2 p) const {
  const float x0 = std::min(x, x + width), x1 = std::max(x, x + width);
  const float y0 = std::min(y, y + height), y1 = std::max(y, y + height);
  return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

RectTransform* RectTransform::ParentRect() const {
  const uint64_t stamp = Engine::Current().structureStamp();
  // The lookup is kept until the structure stamp moves. It looks at the direct parent alone: one
  // without a rectangle gives null, even if an object higher up has one.
  if (parentAt_ != stamp) {
    Transform* p = transform().parent();
    parentRect_ = p ? p->gameObject().FindComponent<RectTransform>() : nullptr;
    parentAt_ = stamp;
  }
  return parentRect_;
}

glm::vec2 RectTransform::size() const {
  const RectTransform* parent = ParentRect();
  return SizeIn(parent ? parent->size() : glm::vec2(0.f));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
  const int i = static_cast<int>(axis);
  glm::vec2 parentSize(0.f);
  if (RectTransform* parent = ParentRect()) parentSize = parent->size();
  // Takes off the part the anchors already span. Anchors 0.25 and 0.75 in a parent 400 wide cover
  // 200, so a width of 300 needs a delta of 100.
  sizeDelta[i] = value - (anchorMax[i] - anchorMin[i]) * parentSize[i];
}

Rect RectTransform::rect() const {
  const glm::vec2 s = size();
  return Rect{-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
glm::vec2 RectTransform::offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.f) - pivot); }

void RectTransform::SetOffsetMin(glm::vec2 value) {
  // Moves the lower-left corner and leaves the other in place. With pivot 0.5, size 100 and
  // position 0, going from -50 to -30 gives size 80 and position 10, so the upper edge stays at
  // 50.
  const glm::vec2 offset = value - offsetMin();
  sizeDelta -= offset;
  anchoredPosition += offset * (glm::vec2(1.f) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
  const glm::vec2 offset = value - offsetMax();
  sizeDelta += offset;
  anchoredPosition += offset * pivot;
}

glm::vec2 RectTransform::AnchorReferenceIn(const RectTransform* parent, glm::vec2 parentSize) const {
  if (!parent) return glm::vec2(0.f);
  const Rect r{-parent->pivot.x * parentSize.x, -parent->pivot.y * parentSize.y, parentSize.x, parentSize.y};
  // The pivot picks the point between the anchors that the position is measured from, in the
  // parent's local space. For anchors 0 and 1, pivot 0.5 and a centred parent 200 wide, it is -100
  // + 0.5 * 200 = 0.
  const glm::vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
  return r.min() + anchor * r.size();
}

void RectTransform::SyncSelf() {
  const RectTransform* parent = ParentRect();
  SyncSelfIn(parent, parent ? parent->size() : glm::vec2(0.f));
}

void RectTransform::SyncSelfIn(const RectTransform* parent, glm::vec2 parentSize) {
  // Nothing it depends on changed since it was last brought in line: nothing to do.
  if (!InLine(parent, parentSize, transform())) SyncChanged(parent, parentSize);
}

void RectTransform::SyncChanged(const RectTransform* parent, glm::vec2 parentSize) {
  const bool finite = std::isfinite(anchoredPosition.x) && std::isfinite(anchoredPosition.y) &&
                      std::isfinite(sizeDelta.x) && std::isfinite(sizeDelta.y);
  if (!finite) {
    Debug::LogWarning("UI element '" + ui::PathOf(gameObject()) +
                      "' has a position or size that is not a number; both reset to 0");
    anchoredPosition = glm::vec2(0.f);
    sizeDelta = glm::vec2(0.f);
  }
  Transform& t = transform();
  const glm::vec3 local = t.localPosition();
  const glm::vec2 localXY(local);
  const glm::vec2 ref = AnchorReferenceIn(parent, parentSize);
  // Moved through its transform since the last pass: the rectangle follows.
  if (synced_.done && anchoredPosition == writtenAnchored_ && localXY != writtenLocal_)
    anchoredPosition = localXY - ref;
  const glm::vec2 want = ref + anchoredPosition;
  if (want != localXY) t.SetLocalPosition({want.x, want.y, local.z});
  // The two written values let the next sync tell which side moved. If both did, the anchored
  // position wins.
  writtenLocal_ = want;
  writtenAnchored_ = anchoredPosition;

  const glm::vec2 s = SizeIn(parentSize);
  // The first sync has no earlier size to compare with, so it does not count as a resize.
  const bool resized = synced_.done && s != lastSize_;
  lastSize_ = s;
  synced_.done = true;
  // Noted before the listeners run, so a sync started by one compares against the new state.
  synced_.seen = InputsNow(parent, parentSize, t);
  if (resized)
    for (auto* listener : ui::HandlersOn<RectSizeListener>(gameObject())) {
      ++listenerCalls_;
      Engine::Current().Guarded("OnRectTransformDimensionsChange",
                                [&] { listener->OnRectTransformDimensionsChange(); });
    }
}

void RectTransform::Sync() {
  if (auto* canvas = gameObject().FindComponent<Canvas>()) canvas->ApplyScreen();
  SyncSelf();
}

namespace {
// Syncs the rectangles above, from the top down.
void SyncFromTop(Transform* t) {
  if (!t) return;
  SyncFromTop(t->parent());
  if (auto* r = t->gameObject().FindComponent<RectTransform>()) r->Sync();
}
}  // namespace

void RectTransform::SyncParents() { SyncFromTop(transform().parent()); }

void RectTransform::SyncChain() {
  SyncParents();
  Sync();
}

void RectTransform::SyncBelow(GameObject& top) {
  const RectTransform* rect = top.FindComponent<RectTransform>();
  bool canvasAbove = false;
  for (const GameObject* o = &top; o && !canvasAbove; o = ui::ParentOf(*o)) canvasAbove = o->FindComponent<Canvas>();
  SyncBelow(top, rect, rect ? rect->size() : glm::vec2(0.f), listenerCalls_, canvasAbove);
}

// `rect` is the object's rectangle (or none) and `rectSize` its size, worked out when
// listenerCalls_ was `sizedAt`: a listener called since may have changed it. Below a
// canvas no canvas is a root one, so none needs the screen applied.
void RectTransform::SyncBelow(GameObject& object, const RectTransform* rect, glm::vec2 rectSize, uint64_t sizedAt,
                              bool canvasAbove) {
  Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.GetChild(i).gameObject();
    if (child.IsDestroyed()) continue;
    bool canvasHere = canvasAbove;
    RectTransform* childRect = child.FindComponent<RectTransform>();
    if (childRect) {
      // Checked for each child, since syncing an earlier sibling's subtree may have called a
      // listener.
      if (sizedAt != listenerCalls_) {
        rectSize = rect ? rect->size() : glm::vec2(0.f);
        sizedAt = listenerCalls_;
      }
      if (!canvasAbove)
        if (auto* canvas = child.FindComponent<Canvas>()) {
          canvas->ApplyScreen();
          canvasHere = true;
        }
      childRect->SyncSelfIn(rect, rectSize);
      // Passes on sizedAt from before the child's sync: if that sync called a listener, the
      // counter differs and the size is worked out again one level down.
      SyncBelow(child, childRect, childRect->SizeIn(rectSize), sizedAt, canvasHere);
    } else {
      // Matches ParentRect: children of an object without a rectangle have no parent rectangle and
      // a parent size of 0.
      SyncBelow(child, nullptr, glm::vec2(0.f), sizedAt, canvasAbove || child.FindComponent<Canvas>());
    }
  }
}

glm::vec3 RectTransform::position() {
  SyncChain();
  return transform().position();
}

void RectTransform::SetPosition(const glm::vec3& world) {
  // The world point is converted through the parent, so the transforms above have to be current
  // first.
  SyncParents();
  Transform& t = transform();
  Transform* p = t.parent();
  const glm::vec3 local = p ? p->InverseTransformPoint(world) : world;
  // Take the current local position as written, so the change below reads as the rectangle's.
  SyncSelf();
  const RectTransform* parentRect = ParentRect();
  anchoredPosition = glm::vec2(local) - AnchorReferenceIn(parentRect, parentRect ? parentRect->size() : glm::vec2(0.f));
  const glm::vec3 now = t.localPosition();
  // Sets the depth alone. Leaving x and y as last written keeps the sync below from taking this
  // for a direct move and overwriting the new anchored position.
  t.SetLocalPosition({now.x, now.y, local.z});
  SyncSelf();
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() {
  SyncChain();
  const Rect r = rect();
  const Transform& t = transform();
  // Order: lower left, upper left, upper right, lower right, as seen before any rotation.
  return {t.TransformPoint({r.x, r.y, 0.f}), t.TransformPoint({r.x, r.y + r.height, 0.f}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0.f}), t.TransformPoint({r.x + r.width, r.y, 0.f})};
}

Rect RectTransform::screenRect() {
  const auto corners = WorldCorners();
  glm::vec2 lo(corners[0]), hi(corners[0]);
  for (const auto& c : corners) {
    lo = glm::min(lo, glm::vec2(c));
    hi = glm::max(hi, glm::vec2(c));
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 RectTransform::screenCenter() {
  SyncChain();
  return glm::vec2(transform().TransformPoint(glm::vec3(rect().center(), 0.f)));
}

bool RectTransform::ContainsScreenPoint(glm::vec2 point) {
  SyncChain();
  const Transform& t = transform();
  // Tested in local space at the object's own depth, so a rotated element is matched by its real
  // shape and not by the larger box screenRect gives.
  const glm::vec3 local = t.InverseTransformPoint({point.x, point.y, t.position().z});
  return rect().Contains(glm::vec2(local));
}

}  // namespace engine
