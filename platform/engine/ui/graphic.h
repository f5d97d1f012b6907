#pragma once
// Text and image elements. Texts are shown as they are: never read as markup or a format.
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"

namespace engine {

class Text : public Component {
 public:
  std::string text;
  std::string font = "Default";
  float fontSize = 36.f;
  glm::vec4 color{1.f};
};

class Image : public Component {
 public:
  std::string sprite;
  glm::vec4 color{1.f};
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float value);
  bool raycastTarget = true;

 private:
  float fillAmount_ = 1.f;
};

}  // namespace engine
