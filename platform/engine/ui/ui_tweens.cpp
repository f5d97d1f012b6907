/*
 * Starts tweens of a rectangle's size, its anchored position or an image's fill by giving Field a
 * getter, a setter, an index, the end value and the duration. The accessors share one signature
 * with that index: the per-axis pair uses it to pick a component, while the others ignore it.
 */
#include "platform/engine/ui/ui_tweens.h"

namespace engine::tween {
namespace {
glm::vec2 SizeOf(RectTransform& r, int) { return r.sizeDelta; }
void SetSize(RectTransform& r, int, glm::vec2 v) { r.sizeDelta = v; }
glm::vec2 AnchoredOf(RectTransform& r, int) { return r.anchoredPosition; }
void SetAnchored(RectTransform& r, int, glm::vec2 v) { r.anchoredPosition = v; }
float AnchoredAxisOf(RectTransform& r, int axis) { return r.anchoredPosition[axis]; }
// Writes one component (0 is x, 1 is y), so an X tween and a Y tween on one rectangle leave each
// other's values alone.
void SetAnchoredAxis(RectTransform& r, int axis, float v) { r.anchoredPosition[axis] = v; }
float FillOf(Image& i, int) { return i.fillAmount(); }
void SetFill(Image& i, int, float v) { i.SetFillAmount(v); }
}  // namespace

TweenRef SizeDelta(RectTransform& rect, glm::vec2 end, float duration) {
  return Field<RectTransform, glm::vec2>(rect, SizeOf, SetSize, 0, end, duration);
}
TweenRef AnchorPos(RectTransform& rect, glm::vec2 end, float duration) {
  return Field<RectTransform, glm::vec2>(rect, AnchoredOf, SetAnchored, 0, end, duration);
}
TweenRef AnchorPosX(RectTransform& rect, float end, float duration) {
  return Field<RectTransform, float>(rect, AnchoredAxisOf, SetAnchoredAxis, 0, end, duration);
}
TweenRef AnchorPosY(RectTransform& rect, float end, float duration) {
  return Field<RectTransform, float>(rect, AnchoredAxisOf, SetAnchoredAxis, 1, end, duration);
}
TweenRef Fill(Image& image, float end, float duration) {
  return Field<Image, float>(image, FillOf, SetFill, 0, end, duration);
}

}  // namespace engine::tween
