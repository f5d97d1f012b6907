#pragma once
// Canvases: the roots of UI trees.
//
// A root overlay canvas covers the screen: its rectangle is the screen size divided by
// its scale factor, centred on the screen, so world positions below it are screen pixels
// (origin bottom-left, y up). The scale factor blends the ratios of the screen to the
// reference resolution by width (matchWidthOrHeight 0) or height (1). Overlay canvases draw
// and take taps in sortingOrder, then hierarchy order; inside one, later siblings are on
// top. World-space canvases are laid out but take no taps.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  glm::vec2 referenceResolution{1080.f, 1920.f};
  float matchWidthOrHeight = 0.f;
  int sortingOrder = 0;

  float scaleFactor() const;
  // No canvas above this one.
  bool isRootCanvas() const;
  // The topmost canvas at or above this one.
  Ref<Canvas> rootCanvas() const;
  // A root overlay canvas takes the screen's size and place.
  void ApplyScreen();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// An object with a rectangle, under a parent or at the root of the active scene.
Ref<GameObject> CreateUiObject(const std::string& name, Transform* parent = nullptr);

struct DrawItem {
  Ref<Graphic> graphic;
  std::string path;
  Rect screenRect;
  bool empty = false;  // an unknown sprite, drawn as nothing
  // Under rectangle masks: the part of the screen the masks leave (their intersection).
  bool clipped = false;
  Rect clip;
};
// What the overlay canvases show now, back to front (masked-out graphics left out).
std::vector<DrawItem> DrawList();

}  // namespace engine
