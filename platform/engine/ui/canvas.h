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

class ContentSizeFitter;
class LayoutElement;
class LayoutGroup;

// An object and the first component of each kind on it that layout reads, or none.
struct UiParts {
  GameObject* object = nullptr;
  RectTransform* rect = nullptr;
  ContentSizeFitter* fitter = nullptr;
  LayoutGroup* group = nullptr;
  Text* text = nullptr;
  Image* image = nullptr;
  LayoutElement* element = nullptr;
};

// A root canvas's tree as a flat list, parents before children, for the frame's layout
// and sync passes; it holds while Engine::structureStamp() stays the same.
struct CanvasTreeIndex {
  struct Entry : UiParts {
    uint32_t parent = 0;  // entry of the parent object (the first entry is the canvas)
    uint32_t end = 0;     // one past the last entry below this one
  };
  std::vector<Entry> entries;
  // The rectangles, parents before children, the canvas's own first: each with the one
  // of its parent object (-1: that object has none) and its size during a sync pass.
  struct Rect {
    RectTransform* rect = nullptr;
    const Transform* transform = nullptr;
    int32_t parent = -1;
    glm::vec2 size{0.f};
  };
  std::vector<Rect> rects;
  std::vector<uint32_t> layouts;  // the entries with a fitter or a group
  uint64_t structure = 0;
  bool built = false;
};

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

  // For the frame's passes (LayoutRebuilder::RebuildCanvas and SyncCanvas).
  CanvasTreeIndex& treeIndex() { return treeIndex_; }

 private:
  // What ApplyScreen left: while the inputs and the rectangle are as it left them, a
  // call changes nothing.
  struct Applied {
    RectTransform* rect = nullptr;
    glm::vec2 screen{0.f};
    glm::vec2 referenceResolution{0.f};
    float match = 0.f;
    uint64_t transformStamp = 0;
    glm::vec2 sizeDelta{0.f};
    glm::vec2 anchoredPosition{0.f};
  };
  bool StillApplied(const RectTransform& rect, glm::vec2 screen) const;
  Applied applied_;
  // isRootCanvas as found at this structure stamp (none: not yet).
  mutable uint64_t rootAt_ = UINT64_MAX;
  mutable bool root_ = false;
  CanvasTreeIndex treeIndex_;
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
