/*
 * Dresses a pooled label with its number and icon, hangs it over a parent and tweens it upwards.
 * When the rise completes, a routine waits briefly and hands the label back to its pool.
 */
#include "screens/plus_anim.h"

#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/ui_tweens.h"

using engine::Ref;

Ref<engine::RectTransform> PlusAnim::rectTransform() {
  if (!_rectTransform) _rectTransform = GetComponent<engine::RectTransform>();
  return _rectTransform;
}

void PlusAnim::SetCount(int count) {
  if (!plusCountText) return;
  plusCountText->text = count > 0 ? "+" + std::to_string(count) : std::to_string(count);
}

void PlusAnim::SetSprite(const std::string& sprite) {
  if (image) {
    image->gameObject().SetActive(!sprite.empty());
    if (!sprite.empty()) image->SetSprite(sprite);
  }
  if (auto rect = rectTransform()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void PlusAnim::SetParent(engine::Transform& parent) {
  transform().SetParent(&parent, false);
  transform().SetLocalScale(glm::vec3(1.f));
  // Puts the height back to 50 for each use, since PlayAnim adds to whatever the anchor holds: a
  // height of 30 ends at 80, and without the reset a reused label would start from its last end.
  if (auto rect = rectTransform()) rect->anchoredPosition = {0.f, kAbove};
}

void PlusAnim::PlayAnim(float height) {
  auto rect = rectTransform();
  if (!rect) {
    // With nothing to move there is no tween whose completion could send the label back, so the
    // return starts here.
    StartCoroutine(IEReturnToPool());
    return;
  }
  Ref<PlusAnim> self = Self<PlusAnim>();
  engine::tween::AnchorPosY(*rect, rect->anchoredPosition.y + height, kRiseSeconds).OnComplete([self] {
    if (self && self->isActiveAndEnabled()) self->StartCoroutine(self->IEReturnToPool());
  });
}

engine::Routine PlusAnim::IEReturnToPool() {
  co_await engine::WaitForSeconds(kStaySeconds);
  ReturnToPool();
}
