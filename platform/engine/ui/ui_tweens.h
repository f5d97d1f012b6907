/*
 * Declares the functions that start tweens of a rectangle's size and anchored position and of an
 * image's fill, each taking an end value and a duration.
 */
#pragma once
// Tweens of UI values through their setters.
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine::tween {

TweenRef SizeDelta(RectTransform& rect, glm::vec2 end, float duration);
TweenRef AnchorPos(RectTransform& rect, glm::vec2 end, float duration);
TweenRef AnchorPosX(RectTransform& rect, float end, float duration);
TweenRef AnchorPosY(RectTransform& rect, float end, float duration);
TweenRef Fill(Image& image, float end, float duration);

}  // namespace engine::tween
