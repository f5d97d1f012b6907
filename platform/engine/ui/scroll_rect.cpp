/*
 * Moves a content rectangle under a viewport, from pointer callbacks while it is dragged and from
 * LateUpdate otherwise. Both paths measure content and view in the viewport's local space, turn
 * any gap at an edge into a correction and write the content's anchoredPosition. OnBeginDrag must
 * come before OnDrag, which places the content relative to the start points stored there.
 * LateUpdate also derives the glide velocity from the content's movement between frames and
 * reports changes of the normalized position.
 */
#include "platform/engine/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "platform/engine/math/math_ext.h"

namespace engine {
namespace {
// The result grows with the pull but stays below viewSize and keeps the sign. With a view of 500,
// a pull of 100 gives 500 * (1 - 1/1.11), about 49.5.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0.f) return 0.f;
  const float pull = 1.f - 1.f / (std::abs(overStretching) * 0.55f / viewSize + 1.f);
  return pull * viewSize * (overStretching < 0.f ? -1.f : 1.f);
}
}  // namespace

RectTransform* ScrollRect::ViewRect() {
  if (RectTransform* v = viewport.Get()) return v;
  return GetComponent<RectTransform>().Get();
}

glm::vec2 ScrollRect::LocalPoint(glm::vec2 screen) {
  RectTransform* view = ViewRect();
  if (!view) return screen;
  view->SyncChain();
  const Transform& t = view->transform();
  // The view's own z puts the point in its plane; InverseTransformPoint needs all three
  // coordinates.
  return glm::vec2(t.InverseTransformPoint({screen.x, screen.y, t.position().z}));
}

bool ScrollRect::ComputeBounds(Bounds& view, Bounds& contentBounds) {
  RectTransform* v = ViewRect();
  RectTransform* c = content.Get();
  if (!v || !c) return false;
  const Rect vr = v->rect();
  view = {vr.min(), vr.max()};
  const auto corners = c->WorldCorners();
  // WorldCorners brought the content and its parents in line, but the viewport need not be one of
  // them, so its chain is synced before its transform is read.
  v->SyncChain();
  const Transform& vt = v->transform();
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const auto& corner : corners) {
    const glm::vec2 p(vt.InverseTransformPoint(corner));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  contentBounds = {lo, hi};
  // Content smaller than the view counts as the view's size, spread around its pivot.
  const glm::vec2 excess = view.size() - contentBounds.size();
  // With pivot 0, a content 300 wide in a view of 500 grows by 200 on the max side only, so later
  // corrections hold its min edge against the view.
  for (int i = 0; i < 2; ++i)
    if (excess[i] > 0.f) {
      contentBounds.min[i] -= excess[i] * c->pivot[i];
      contentBounds.max[i] += excess[i] * (1.f - c->pivot[i]);
    }
  return true;
}

// Returns what must be added, after a move by delta, for the content to cover the view again. With
// a view of 0..500 and content at 20..1020 there is a gap of 20 at the min edge, so the offset is
// -20.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) {
  glm::vec2 offset(0.f);
  if (movementType == MovementType::Unrestricted) return offset;
  Bounds view, bounds;
  if (!ComputeBounds(view, bounds)) return offset;
  const bool axes[2] = {horizontal, vertical};
  for (int i = 0; i < 2; ++i) {
    if (!axes[i]) continue;
    const float lo = bounds.min[i] + delta[i], hi = bounds.max[i] + delta[i];
    const float minOffset = view.min[i] - lo;
    const float maxOffset = view.max[i] - hi;
    if (minOffset < -0.001f)
      offset[i] = minOffset;
    else if (maxOffset > 0.001f)
      offset[i] = maxOffset;
  }
  return offset;
}

void ScrollRect::SetContentPosition(glm::vec2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  if (!horizontal) position.x = c->anchoredPosition.x;
  if (!vertical) position.y = c->anchoredPosition.y;
  c->anchoredPosition = position;
}

void ScrollRect::OnBeginDrag(PointerEventData& event) {
  if (!content || !isActiveAndEnabled()) return;
  velocity_ = glm::vec2(0.f);
  dragging_ = true;
  pointerStart_ = LocalPoint(event.position);
  contentStart_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& event) {
  if (!dragging_ || !content || !isActiveAndEnabled()) return;
  const glm::vec2 delta = LocalPoint(event.position) - pointerStart_;
  // Measured from the start of the drag, not added up per event, so the resistance applied below
  // does not compound.
  glm::vec2 position = contentStart_ + delta;
  // ComputeBounds sees the content where it stands now, hence the delta from the current position
  // and not from contentStart_.
  const glm::vec2 offset = CalculateOffset(position - content->anchoredPosition);
  position += offset;
  // The offset has put the content back on its edge; this lets it out again by the damped amount.
  // An offset of -100 in a view of 500 leaves it about 49.5 past the edge.
  if (movementType == MovementType::Elastic) {
    Bounds view, bounds;
    if (ComputeBounds(view, bounds))
      for (int i = 0; i < 2; ++i)
        if (offset[i] != 0.f) position[i] -= RubberDelta(offset[i], view.size()[i]);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& /*event*/) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime();
  // The velocity estimate below divides by dt, so a frame without elapsed time moves nothing.
  if (dt > 0.f) {
    const glm::vec2 offset = CalculateOffset(glm::vec2(0.f));
    if (!dragging_ && (offset != glm::vec2(0.f) || velocity_ != glm::vec2(0.f))) {
      glm::vec2 position = c->anchoredPosition;
      for (int i = 0; i < 2; ++i) {
        if (movementType == MovementType::Elastic && offset[i] != 0.f) {
          float speed = velocity_[i];
          position[i] = math::SmoothDamp(position[i], position[i] + offset[i], speed, elasticity,
                                         std::numeric_limits<float>::infinity(), dt);
          // Speeds below 1 unit per second are cut to zero, so that the motion ends.
          velocity_[i] = std::abs(speed) < 1.f ? 0.f : speed;
        } else if (inertia) {
          // The exponent makes the decay independent of the frame rate: at a rate of 0.135, a
          // speed of 1000 falls to about 367 after half a second, in however many frames.
          velocity_[i] *= std::pow(decelerationRate, dt);
          if (std::abs(velocity_[i]) < 1.f) velocity_[i] = 0.f;
          position[i] += velocity_[i] * dt;
        } else {
          velocity_[i] = 0.f;
        }
      }
      if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition);
      SetContentPosition(position);
    }
    if (dragging_ && inertia && hasPrevious_) {
      const glm::vec2 now = (c->anchoredPosition - previousPosition_) / dt;
      // Smooths the speed over several frames: at 60 frames per second it moves a sixth of the way
      // to the latest value. The cap prevents overshoot when dt is above 0.1.
      velocity_ += (now - velocity_) * std::min(1.f, dt * 10.f);
    }
  }
  previousPosition_ = c->anchoredPosition;
  hasPrevious_ = true;
  const glm::vec2 normalized = normalizedPosition();
  // The first pass only records the value, so listeners are not called for the initial position.
  if (hasNormalized_ && normalized != lastNormalized_) onValueChanged.Invoke(normalized);
  lastNormalized_ = normalized;
  hasNormalized_ = true;
}

glm::vec2 ScrollRect::normalizedPosition() {
  Bounds view, bounds;
  if (!ComputeBounds(view, bounds)) return glm::vec2(0.f);
  glm::vec2 out(0.f);
  for (int i = 0; i < 2; ++i) {
    const float hidden = bounds.size()[i] - view.size()[i];
    if (hidden <= 0.001f)
      out[i] = view.min[i] > bounds.min[i] + 0.001f ? 1.f : 0.f;
    else
      out[i] = (view.min[i] - bounds.min[i]) / hidden;
  }
  return out;
}

void ScrollRect::SetNormalizedOn(int axis, float value) {
  RectTransform* c = content.Get();
  Bounds view, bounds;
  if (!c || !std::isfinite(value) || !ComputeBounds(view, bounds)) return;
  const float hidden = bounds.size()[axis] - view.size()[axis];
  // With a view of 0..500 and content 1000 wide, value 0.5 asks for a min edge at -250. Values
  // outside 0..1 are not clamped and place the content past its edge.
  const float wantedMin = view.min[axis] - value * hidden;
  c->anchoredPosition[axis] += wantedMin - bounds.min[axis];
}

void ScrollRect::SetNormalizedPosition(glm::vec2 value) {
  SetNormalizedOn(0, value.x);
  SetNormalizedOn(1, value.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedOn(0, value); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedOn(1, value); }

}  // namespace engine
