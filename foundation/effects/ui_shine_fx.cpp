/*
 * Advances the shine each frame until it reaches 1, then resets it and hands over to a coroutine
 * that allows the next sweep after the rest.
 */
#include "foundation/effects/ui_shine_fx.h"

engine::Ref<engine::Image> UIShineFx::image() {
  if (!_image) _image = GetComponent<engine::Image>();
  return _image;
}

void UIShineFx::Update() {
  if (!canShine) return;
  shineLocation += shineSpeed * engine::Time::unscaledDeltaTime();
  if (shineLocation >= 1.f) {
    shineLocation = 0.f;
    canShine = false;
    corWaitForShine = StartCoroutine(IEWaitForShine());
  }
  if (auto target = image(); target && target->material) target->material->SetFloat(kShineProperty, shineLocation);
}

void UIShineFx::OnDisable() {
  if (corWaitForShine) StopCoroutine(corWaitForShine);
  corWaitForShine = engine::RoutineHandle();
  // The stopped coroutine can no longer set this, and without it no sweep would follow
  // re-enabling.
  canShine = true;
}

engine::Routine UIShineFx::IEWaitForShine() {
  co_await engine::WaitForSecondsRealtime(WaitForReshine);
  canShine = true;
}
