#pragma once
// The device screen in pixels (1080 x 1920 unless set). Kept by the UI input module of
// the current engine.
#include <glm/glm.hpp>

namespace engine {

struct Screen {
  static glm::vec2 size();
  static float width() { return size().x; }
  static float height() { return size().y; }
  // Sizes that are not positive numbers are refused with a warning.
  static void SetSize(glm::vec2 pixels);
};

}  // namespace engine
