/*
 * Turns the preview by the sideways movement since the previous pointer event, so OnBeginDrag must
 * store a start position before the first OnDrag.
 */
#include "screens/rotate_area.h"

#include <cmath>

void RotateArea::OnBeginDrag(engine::PointerEventData& event) { lastPosition = event.position; }

void RotateArea::OnDrag(engine::PointerEventData& event) {
  currentPosition = event.position;
  mouseDeltaPosition = currentPosition - lastPosition;
  const float degrees = -(mouseDeltaPosition.x * rotateSpeed);
  if (player && std::isfinite(degrees)) player->Rotate({0.f, degrees, 0.f});
  lastPosition = currentPosition;
}
