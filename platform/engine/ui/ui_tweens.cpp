#include "platform/engine/ui/ui_tweens.h"

namespace engine::tween {
namespace {
template <class C, class V>
TweenRef Through(C& component, std::function<V(C&)> get, std::function<void(C&, V)> set, V end, float duration) {
  Ref<C> ref = component.template Self<C>();
  auto t = To(
      &component, [ref, get] { return get(*ref); }, [ref, set](V v) { set(*ref, v); }, end, duration);
  if (Tween* raw = t.get()) raw->targetAlive = [ref] { return ref.Alive(); };
  return t;
}
}  // namespace

TweenRef SizeDelta(RectTransform& rect, glm::vec2 end, float duration) {
  return Through<RectTransform, glm::vec2>(
      rect, [](RectTransform& r) { return r.sizeDelta; }, [](RectTransform& r, glm::vec2 v) { r.sizeDelta = v; },
      end, duration);
}
TweenRef AnchorPos(RectTransform& rect, glm::vec2 end, float duration) {
  return Through<RectTransform, glm::vec2>(
      rect, [](RectTransform& r) { return r.anchoredPosition; },
      [](RectTransform& r, glm::vec2 v) { r.anchoredPosition = v; }, end, duration);
}
TweenRef AnchorPosX(RectTransform& rect, float end, float duration) {
  return Through<RectTransform, float>(
      rect, [](RectTransform& r) { return r.anchoredPosition.x; },
      [](RectTransform& r, float v) { r.anchoredPosition.x = v; }, end, duration);
}
TweenRef AnchorPosY(RectTransform& rect, float end, float duration) {
  return Through<RectTransform, float>(
      rect, [](RectTransform& r) { return r.anchoredPosition.y; },
      [](RectTransform& r, float v) { r.anchoredPosition.y = v; }, end, duration);
}
TweenRef Fill(Image& image, float end, float duration) {
  return Through<Image, float>(
      image, [](Image& i) { return i.fillAmount(); }, [](Image& i, float v) { i.SetFillAmount(v); }, end, duration);
}

}  // namespace engine::tween
