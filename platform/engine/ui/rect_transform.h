#pragma once
// Rectangle layout of a UI element, on the object beside its transform.
#include <glm/glm.hpp>

#include "platform/engine/core/object.h"

namespace engine {

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.f, 0.f};
  glm::vec2 sizeDelta{100.f, 100.f};

  // With the current anchors: the size along one axis.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // The rectangle's size as laid out in its parent's rectangle.
  glm::vec2 size() const;
};

}  // namespace engine
