/*
 * Fits root overlay canvases to the screen and lists what the overlay canvases draw. OnEnable
 * registers the canvas with UiInput and calls ApplyScreen, which sizes and scales the rectangle by
 * scaleFactor unless StillApplied finds the last result intact. DrawList takes the registered
 * canvases from UiInput, walks each tree in draw order and clips graphics by the masks above them.
 */
#include "platform/engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ui/screen.h"
#include "platform/engine/ui/ui_input.h"
#include "platform/engine/ui/ui_tree.h"

namespace engine {

float Canvas::scaleFactor() const {
  const glm::vec2 screen = Screen::size();
  const glm::vec2 ref = referenceResolution;
  if (!(ref.x > 0.f && ref.y > 0.f) || !std::isfinite(ref.x) || !std::isfinite(ref.y)) return 1.f;
  const float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.f, 1.f) : 0.f;
  const float logWidth = std::log2(screen.x / ref.x);
  const float logHeight = std::log2(screen.y / ref.y);
  // Blending logarithms makes opposite ratios cancel: 2 by width and 0.5 by height give 1 at match
  // 0.5, where a plain average would give 1.25.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

// The answer is cached until the engine's structure stamp moves, so repeated calls skip the walk
// up the parents.
bool Canvas::isRootCanvas() const {
  const uint64_t stamp = Engine::Current().structureStamp();
  if (rootAt_ == stamp) return root_;
  root_ = true;
  for (GameObject* o = ui::ParentOf(gameObject()); o && root_; o = ui::ParentOf(*o))
    if (o->FindComponent<Canvas>()) root_ = false;
  rootAt_ = stamp;
  return root_;
}

Ref<Canvas> Canvas::rootCanvas() const {
  Ref<Canvas> top = Self<Canvas>();
  // No early stop: each canvas found higher up replaces the last, leaving the topmost.
  for (GameObject* o = ui::ParentOf(gameObject()); o; o = ui::ParentOf(*o))
    if (auto c = o->GetComponent<Canvas>()) top = c;
  return top;
}

bool Canvas::StillApplied(const RectTransform& rect, glm::vec2 screen) const {
  const Applied& a = applied_;
  const glm::vec2 half(0.5f);
  // The stored rectangle pointer is just compared, never dereferenced, so it may outlive its
  // component.
  return a.rect == &rect && a.screen == screen && a.referenceResolution == referenceResolution &&
         a.match == matchWidthOrHeight && a.transformStamp == transform().stamp() && rect.anchorMin == half &&
         rect.anchorMax == half && rect.pivot == half && rect.sizeDelta == a.sizeDelta &&
         rect.anchoredPosition == a.anchoredPosition;
}

void Canvas::ApplyScreen() {
  if (renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return;
  RectTransform* rect = gameObject().FindComponent<RectTransform>();
  if (!rect) rect = gameObject().AddComponent<RectTransform>().Get();
  const glm::vec2 screen = Screen::size();
  if (StillApplied(*rect, screen)) return;
  const float factor = scaleFactor();
  rect->anchorMin = rect->anchorMax = rect->pivot = glm::vec2(0.5f);
  // Size times scale must equal the screen: 2160x1920 at factor 2 gives 1080x960 units.
  rect->sizeDelta = screen / factor;
  Transform& t = transform();
  t.SetLocalScale(glm::vec3(factor));
  t.SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  rect->SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0.f});
  // Recorded last, so the transform stamp covers the writes above; an earlier stamp could make the
  // next call redo the work.
  applied_ = {rect, screen, referenceResolution, matchWidthOrHeight, transform().stamp(), rect->sizeDelta,
              rect->anchoredPosition};
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  UiInput::Current().RegisterCanvas(Self<Canvas>());
  ApplyScreen();
}

void Canvas::OnDisable() {
  if (auto* input = Engine::Current().FindModule<UiInput>()) input->UnregisterCanvas(*this);
}

Ref<GameObject> CreateUiObject(const std::string& name, Transform* parent) {
  auto object = GameObject::Create(name, parent);
  object->AddComponent<RectTransform>();
  return object;
}

std::vector<DrawItem> DrawList() {
  std::vector<DrawItem> out;
  for (auto& canvas : UiInput::Current().OverlayCanvases()) {
    ui::WalkDrawOrder(canvas->gameObject(), [&](GameObject& o, const std::vector<RectTransform*>& masks) {
      auto rect = o.GetComponent<RectTransform>();
      if (!rect) return;
      const Rect r = rect->screenRect();
      glm::vec2 lo(-INFINITY), hi(INFINITY);
      for (RectTransform* mask : masks) {
        const Rect m = mask->screenRect();
        // Edges that merely touch count as outside. The return drops this object's graphics alone.
        if (r.x >= m.x + m.width || r.x + r.width <= m.x || r.y >= m.y + m.height || r.y + r.height <= m.y) return;
        lo = glm::max(lo, m.min());
        hi = glm::min(hi, m.max());
      }
      // A graphic can overlap two masks that don't overlap each other: with masks over x 0..100
      // and 200..300, lo.x is 200 and hi.x 100, so the width is held at 0.
      const Rect clip =
          masks.empty() ? Rect{} : Rect{lo.x, lo.y, std::max(0.f, hi.x - lo.x), std::max(0.f, hi.y - lo.y)};
      for (auto& g : o.GetComponents<Graphic>()) {
        if (!g->isActiveAndEnabled()) continue;
        auto image = g.As<Image>();
        out.push_back({g, ui::PathOf(o), r, image && image->drawnEmpty(), !masks.empty(), clip});
      }
    });
  }
  return out;
}

}  // namespace engine
