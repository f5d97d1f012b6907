#pragma once
// The skins grid's scroll view, snapped page by page. A drag moves the content with the
// finger; when it ends, a drag longer than minDistanceToSwitch pixels turns to the
// neighbouring page in its direction, a shorter one brings the content back to the page
// it left. The snap tweens the content over switchTime seconds and announces the page on
// "SlideToTab" as it starts. The snap never goes past the first or the last page.
#include "platform/engine/ui/scroll_rect.h"

class TabScroll : public engine::ScrollRect {
 public:
  float startX = 0.f;  // pointer x (screen pixels) where the drag began
  float minDistanceToSwitch = 100.f;
  float TabSize = 1030.f;  // one page, in the content's layout units
  float switchTime = 0.2f;
  int pageCount = 1;  // told by the screen once its pages are built

  void OnBeginDrag(engine::PointerEventData& event) override;
  // Replaces the scroll view's own end of drag: only the snap moves the content then.
  void OnEndDrag(engine::PointerEventData& event) override;

  void TurnToNextPage(int page);
  void TurnToPreviousPage(int page);

 private:
  void SnapTo(int page);
};
