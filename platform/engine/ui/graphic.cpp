/*
 * Implements material lookups, text size estimates and the sprite handling of images. Sprite names
 * are checked against SpriteRegistry, both in SetSprite and in LateUpdate, which catches names
 * written straight to the public field.
 */
#include "platform/engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log/debug_log.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/sprites.h"
#include "platform/engine/ui/ui_tree.h"
#include "platform/engine/ui/utf8.h"

namespace engine {

float Material::GetFloat(const std::string& property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.f : it->second;
}

glm::vec2 Text::preferredSize() const {
  const float sizeUsed = autoSize ? fontSizeMax : fontSize;
  size_t lines = 1, longest = 0, start = 0;
  // Runs one step past the end to close the last line. "ab\nabcd" at size 36 gives 4 characters
  // and 2 lines, so 72 by 86.4; empty text still counts as one line.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      longest = std::max(longest, utf8::Length(text.substr(start, i - start)));
      if (i < text.size()) ++lines;
      start = i + 1;
    }
  }
  return {0.5f * sizeUsed * static_cast<float>(longest), 1.2f * sizeUsed * static_cast<float>(lines)};
}

void Image::SetFillAmount(float value) { fillAmount_ = std::isfinite(value) ? std::clamp(value, 0.f, 1.f) : 0.f; }

void Image::SetSprite(const std::string& name) {
  sprite = name;
  CheckSprite();
}

void Image::CheckSprite() {
  if (sprite == checkedSprite_) return;
  // Remembered even when missing, so an unchanged name isn't looked up and reported every frame.
  checkedSprite_ = sprite;
  if (!sprite.empty() && !SpriteRegistry::Current().Has(sprite)) SpriteRegistry::Current().ReportMissing(sprite);
}

bool Image::drawnEmpty() const { return !sprite.empty() && !SpriteRegistry::Current().Has(sprite); }

void Image::LateUpdate() { CheckSprite(); }

void Image::SetNativeSize() {
  if (sprite.empty()) return;
  auto native = SpriteRegistry::Current().NativeSize(sprite);
  if (!native) {
    SpriteRegistry::Current().ReportMissing(sprite);
    return;
  }
  auto rect = GetComponent<RectTransform>();
  if (!rect) {
    Debug::LogWarning("SetNativeSize on '" + ui::PathOf(gameObject()) + "', which has no rectangle");
    return;
  }
  // With the anchors together, sizeDelta is the whole size rather than an addition to the parent's
  // span.
  rect->anchorMax = rect->anchorMin;
  rect->sizeDelta = *native;
}

}  // namespace engine
