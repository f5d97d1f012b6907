#include "platform/engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/log/debug_log.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_tree.h"

namespace engine {

bool Rect::Contains(glm::vec2 p) const {
  const float x0 = std::min(x, x + width), x1 = std::max(x, x + width);
  const float y0 = std::min(y, y + height), y1 = std::max(y, y + height);
  return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

RectTransform* RectTransform::ParentRect() const {
  Transform* p = transform().parent();
  if (!p) return nullptr;
  return p->GetComponent<RectTransform>().Get();
}

glm::vec2 RectTransform::size() const {
  glm::vec2 parentSize(0.f);
  if (RectTransform* parent = ParentRect()) parentSize = parent->size();
  return sizeDelta + (anchorMax - anchorMin) * parentSize;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
  const int i = static_cast<int>(axis);
  glm::vec2 parentSize(0.f);
  if (RectTransform* parent = ParentRect()) parentSize = parent->size();
  sizeDelta[i] = value - (anchorMax[i] - anchorMin[i]) * parentSize[i];
}

Rect RectTransform::rect() const {
  const glm::vec2 s = size();
  return Rect{-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
glm::vec2 RectTransform::offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.f) - pivot); }

void RectTransform::SetOffsetMin(glm::vec2 value) {
  const glm::vec2 offset = value - offsetMin();
  sizeDelta -= offset;
  anchoredPosition += offset * (glm::vec2(1.f) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
  const glm::vec2 offset = value - offsetMax();
  sizeDelta += offset;
  anchoredPosition += offset * pivot;
}

glm::vec2 RectTransform::AnchorReference() const {
  RectTransform* parent = ParentRect();
  if (!parent) return glm::vec2(0.f);
  const Rect r = parent->rect();
  const glm::vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
  return r.min() + anchor * r.size();
}

void RectTransform::SyncSelf() {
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
  const glm::vec2 ref = AnchorReference();
  // Moved through its transform since the last pass: the rectangle follows.
  if (synced_ && anchoredPosition == writtenAnchored_ && localXY != writtenLocal_) anchoredPosition = localXY - ref;
  const glm::vec2 want = ref + anchoredPosition;
  if (want != localXY) t.SetLocalPosition({want.x, want.y, local.z});
  writtenLocal_ = want;
  writtenAnchored_ = anchoredPosition;

  const glm::vec2 s = size();
  const bool resized = synced_ && s != lastSize_;
  lastSize_ = s;
  synced_ = true;
  if (resized)
    for (auto* listener : ui::HandlersOn<RectSizeListener>(gameObject()))
      Engine::Current().Guarded("OnRectTransformDimensionsChange",
                                [&] { listener->OnRectTransformDimensionsChange(); });
}

void RectTransform::Sync() {
  if (auto canvas = GetComponent<Canvas>()) canvas->ApplyScreen();
  SyncSelf();
}

void RectTransform::SyncParents() {
  std::vector<RectTransform*> chain;
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (auto r = p->GetComponent<RectTransform>()) chain.push_back(r.Get());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

void RectTransform::SyncChain() {
  SyncParents();
  Sync();
}

glm::vec3 RectTransform::position() {
  SyncChain();
  return transform().position();
}

void RectTransform::SetPosition(const glm::vec3& world) {
  SyncParents();
  Transform& t = transform();
  Transform* p = t.parent();
  const glm::vec3 local = p ? p->InverseTransformPoint(world) : world;
  // Take the current local position as written, so the change below reads as the rectangle's.
  SyncSelf();
  anchoredPosition = glm::vec2(local) - AnchorReference();
  const glm::vec3 now = t.localPosition();
  t.SetLocalPosition({now.x, now.y, local.z});
  SyncSelf();
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() {
  SyncChain();
  const Rect r = rect();
  const Transform& t = transform();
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
  const glm::vec3 local = t.InverseTransformPoint({point.x, point.y, t.position().z});
  return rect().Contains(glm::vec2(local));
}

}  // namespace engine
