/*
 * Turns the end of a drag into a snap to a whole page. OnBeginDrag keeps the pointer's start,
 * OnEndDrag works out the target from the drag's direction and length and the content's position,
 * and SnapTo limits it, starts the tween and tells observers the page as an int.
 */
#include "screens/tab_scroll.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/constants/observer_key.h"
#include "foundation/events/observer.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/ui_tweens.h"

void TabScroll::OnBeginDrag(engine::PointerEventData& event) {
  ScrollRect::OnBeginDrag(event);
  startX = event.position.x;
}

void TabScroll::OnEndDrag(engine::PointerEventData& event) {
  if (!content || !(TabSize > 0.f)) return;
  const float x = content->anchoredPosition.x;
  const float width = content->size().x;
  if (!std::isfinite(x) || !std::isfinite(width)) return;
  // Page p rests at x = -TabSize * p, so k is 0 or below (above 0: pulled past the left edge).
  const double pages = static_cast<double>(x) / TabSize;
  // Truncation goes towards zero. From page 2 (x = -2060), a left drag to -2360 gives k = -2 and
  // turns to page 3; a right drag to -1760 gives k = -1 and turns to page 1.
  const int k = static_cast<int>(std::clamp(std::trunc(pages), -1e6, 1e6));
  const float endX = event.position.x;
  const float distance = std::abs(endX - startX);
  if (endX == startX) return;
  const bool left = endX < startX;
  if (distance > minDistanceToSwitch) {
    if (left) {
      if (TabSize * static_cast<float>(std::abs(k - 1)) <= width)
        TurnToNextPage(k);
      else
        TurnToPreviousPage(-static_cast<int>(std::min(width / TabSize, 1e6f)));
    } else {
      TurnToPreviousPage(k > 0 ? 0 : k);
    }
    return;
  }
  if (left)
    TurnToPreviousPage(k);
  else if (x >= 0.f)
    TurnToPreviousPage(0);
  else
    TurnToNextPage(k);
}

void TabScroll::TurnToNextPage(int page) { SnapTo(std::abs(page - 1)); }

void TabScroll::TurnToPreviousPage(int page) { SnapTo(std::abs(page)); }

void TabScroll::SnapTo(int page) {
  // The inner max keeps the range valid when pageCount is 0.
  page = std::clamp(page, 0, std::max(0, pageCount - 1));
  if (content) {
    engine::tween::Kill(content.Get());
    engine::tween::AnchorPos(*content, {-TabSize * static_cast<float>(page), 0.f}, switchTime);
  }
  Observer::Instance().Notify(ObserverKey::SlideToTab, std::any(page));
}
