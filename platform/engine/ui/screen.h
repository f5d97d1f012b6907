#pragma once
// The device screen in pixels (1080 x 1920 unless set) and its density as the device
// reports it, in dots per inch (480 unless set; some devices report 0). Kept by the UI
// input module of the current engine.
#include <glm/glm.hpp>

namespace engine {

struct Screen {
  static glm::vec2 size();
  static float width() { return size().x; }
  static float height() { return size().y; }
  // Sizes that are not positive numbers are refused with a warning.
  static void SetSize(glm::vec2 pixels);
  static float dpi();
  static void SetDpi(float dpi);
};

}  // namespace engine
