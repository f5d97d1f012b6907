#pragma once
// What UI elements draw: texts and images, with colour, an optional material and the
// flag that lets them take pointer hits. Texts are shown as they are: never read as
// markup or a format.
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"

namespace engine {

// A shader's inputs, shared by the graphics that use it.
class Material {
 public:
  explicit Material(std::string name = "Material") : name(std::move(name)) {}
  std::string name;

  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  // 0 when the property was never set.
  float GetFloat(const std::string& property) const;
  bool HasFloat(const std::string& property) const { return floats_.count(property) != 0; }

 private:
  std::map<std::string, float> floats_;
};

class Graphic : public Component {
 public:
  glm::vec4 color{1.f};
  // Takes pointer hits inside its rectangle (and so covers what is drawn below).
  bool raycastTarget = true;
  std::shared_ptr<Material> material;  // none: the default look
};

class Text : public Graphic {
 public:
  std::string text;
  std::string font = "Default";
  float fontSize = 36.f;
  // When set, the size is chosen between the bounds to fit the rectangle.
  bool autoSize = false;
  float fontSizeMin = 18.f;
  float fontSizeMax = 72.f;

  // Width and height the text asks for in a layout: half the font size per character
  // of its longest line, 1.2 times the font size per line (the largest size when auto-sized).
  glm::vec2 preferredSize() const;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
 public:
  // Sprite by name, from the sprite registry (content/ui/sprites.json). An unknown name
  // is reported once and drawn as empty; an empty name draws a plain rectangle.
  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1; a value that is not a number gives 0.
  void SetFillAmount(float value);
  void SetSprite(const std::string& name);
  // Resizes the rectangle to the sprite's own size (anchors brought together).
  void SetNativeSize();
  // True when the sprite is named but not in the registry.
  bool drawnEmpty() const;

  void LateUpdate() override;

 private:
  void CheckSprite();
  float fillAmount_ = 1.f;
  std::string checkedSprite_;
};

// Clips the pointer hits and drawing of everything below its object to its rectangle.
class RectMask : public Component {};

}  // namespace engine
