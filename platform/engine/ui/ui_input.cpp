/*
 * Queues pointer, tap and text input in batches and delivers one batch at each frame start, after
 * the canvases are laid out. Down finds the element under the point and stores in pointers_ which
 * objects get the rest of the gesture; Move turns the press into a drag, and Up removes the entry
 * and sends the release, click and drag end. Hit tests go through the active overlay root canvases
 * in sorted order and yield the front-most element first. The Screen functions read and write this
 * module's state.
 */
#include "platform/engine/ui/ui_input.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/engine/log/debug_log.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/pointer.h"
#include "platform/engine/ui/screen.h"
#include "platform/engine/ui/ui_tree.h"

namespace engine {

glm::vec2 Screen::size() { return UiInput::Current().screenSize(); }
void Screen::SetSize(glm::vec2 pixels) { UiInput::Current().SetScreenSize(pixels); }
float Screen::dpi() { return UiInput::Current().screenDpi(); }
void Screen::SetDpi(float dpi) { UiInput::Current().SetScreenDpi(dpi); }

namespace {

constexpr int kTapPointer = -1;  // taps never disturb a held pointer
constexpr size_t kKeepTaps = 100;

std::string PointText(glm::vec2 p) {
  std::ostringstream out;
  out << "(" << p.x << ", " << p.y << ")";
  return out.str();
}

template <class H, class F>
void Send(GameObject& target, F&& call) {
  for (H* handler : ui::HandlersOn<H>(target)) Engine::Current().Guarded("pointer event", [&] { call(*handler); });
}

Ref<GameObject> RefTo(GameObject* o) { return o ? o->Self() : Ref<GameObject>(); }

// Sibling indices from the root down, so comparing two keys gives hierarchy order: {2} sorts
// before its child {2, 0}, which sorts before {2, 1}.
std::vector<int> HierarchyKey(const GameObject& object) {
  std::vector<int> key;
  for (const GameObject* o = &object; o; o = ui::ParentOf(*o)) key.push_back(o->transform().GetSiblingIndex());
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

void UiInput::SetScreenSize(glm::vec2 pixels) {
  // Written as a negated test so that NaN, for which every comparison is false, is refused too.
  if (!(pixels.x > 0.f && pixels.y > 0.f) || !std::isfinite(pixels.x) || !std::isfinite(pixels.y)) {
    Debug::LogWarning("Screen size " + PointText(pixels) + " refused: it needs two positive numbers");
    return;
  }
  screenSize_ = pixels;
}

// ---- queue ----

std::vector<UiInput::Event>& UiInput::Batch(size_t index) {
  while (batches_.size() <= index) batches_.emplace_back();
  return batches_[index];
}

void UiInput::TapAt(glm::vec2 point) { Batch(0).push_back({Kind::Tap, point, kTapPointer, {}}); }
void UiInput::TapPath(const std::string& path) { Batch(0).push_back({Kind::TapPath, {}, kTapPointer, path}); }
void UiInput::PointerDown(glm::vec2 point, int id) { Batch(0).push_back({Kind::Down, point, id, {}}); }
void UiInput::PointerMove(glm::vec2 point, int id) { Batch(0).push_back({Kind::Move, point, id, {}}); }
void UiInput::PointerUp(glm::vec2 point, int id) { Batch(0).push_back({Kind::Up, point, id, {}}); }
void UiInput::Type(const std::string& text) { Batch(0).push_back({Kind::Type, {}, 0, text}); }
void UiInput::Submit() { Batch(0).push_back({Kind::Submit, {}, 0, {}}); }

// Spreads the gesture over the coming batches. With 4 frames from x 0 to 100, the press goes in
// the next batch, moves to 25, 50, 75 and 100 in the four after it, and the release follows the
// last move in the same batch. Fewer than one frame counts as one.
void UiInput::Drag(glm::vec2 from, glm::vec2 to, int frames, int id) {
  frames = std::max(1, frames);
  Batch(0).push_back({Kind::Down, from, id, {}});
  for (int k = 1; k <= frames; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(frames);
    Batch(static_cast<size_t>(k)).push_back({Kind::Move, from + (to - from) * t, id, {}});
  }
  Batch(static_cast<size_t>(frames)).push_back({Kind::Up, to, id, {}});
}

// ---- frame ----

void UiInput::OnFrameStart() {
  // Layout comes before delivery, so hit tests work on this frame's rectangles.
  UpdateCanvases();
  if (batches_.empty()) return;
  // The batch leaves the queue before it is delivered, so input queued by a handler lands in the
  // next batch and cannot disturb this loop.
  auto batch = std::move(batches_.front());
  batches_.pop_front();
  for (const auto& e : batch) Deliver(e);
}

template <class Fn>
void UiInput::ForEachRootCanvas(Fn&& fn) {
  // Over a copy, as a pass may add or remove canvases; the copy keeps its buffer.
  std::vector<Ref<Canvas>> own;
  // A pass started from within another gets its own list, since refilling the shared one would
  // break the outer loop. Only the pass that borrowed the shared list clears the flag.
  std::vector<Ref<Canvas>>& list = passCanvasesInUse_ ? own : passCanvases_;
  const bool borrowed = !passCanvasesInUse_;
  passCanvasesInUse_ = true;
  list.assign(canvases_.begin(), canvases_.end());
  for (auto& ref : list)
    if (Canvas* canvas = ref.Get(); canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas()) fn(*canvas);
  list.clear();
  if (borrowed) passCanvasesInUse_ = false;
}

void UiInput::OnTweens() {
  ForEachRootCanvas([](Canvas& canvas) { LayoutRebuilder::SyncCanvas(canvas); });
}

void UiInput::OnEndOfFrame() { UpdateCanvases(); }

void UiInput::UpdateCanvases() {
  ForEachRootCanvas([](Canvas& canvas) {
    canvas.ApplyScreen();
    LayoutRebuilder::RebuildCanvas(canvas);
  });
}

void UiInput::Deliver(const Event& e) {
  switch (e.kind) {
    case Kind::Down:
      Down(e.point, e.pointerId);
      break;
    case Kind::Move:
      Move(e.point, e.pointerId);
      break;
    case Kind::Up:
      Up(e.point, e.pointerId);
      break;
    case Kind::Tap:
      Tap(PointText(e.point), e.point);
      break;
    case Kind::TapPath: {
      auto object = ui::FindByPath(e.text);
      if (!object) {
        Debug::LogWarning("Tap on '" + e.text + "': no object at that path");
        // A failed request is still recorded, with empty hit and clicked paths, so the tap history
        // shows it.
        Record({e.text, glm::vec2(0.f), {}, {}});
        break;
      }
      auto rect = object->GetComponent<RectTransform>();
      if (!rect) {
        Debug::LogWarning("Tap on '" + e.text + "': the object has no rectangle to tap");
        Record({e.text, glm::vec2(0.f), {}, {}});
        break;
      }
      // The tap goes through the normal hit test at the centre, so an element covering the target
      // there receives it instead.
      Tap(e.text, rect->screenCenter());
      break;
    }
    case Kind::Type:
      if (auto field = focused_; field && field->isFocused())
        field->TypeText(e.text);
      else
        Debug::LogWarning("Typed text with no input field in focus was dropped");
      break;
    case Kind::Submit:
      if (auto field = focused_; field && field->isFocused())
        field->DeactivateInputField();
      else
        Debug::LogWarning("Submit with no input field in focus");
      break;
  }
}

void UiInput::Tap(const std::string& request, glm::vec2 point) {
  // Taken before the press, as handlers may change what lies under the point. The record can hold
  // two different paths: tapping a label inside a button gives the label as hit and the button as
  // clicked.
  auto top = Raycast(point);
  const std::string hit = top ? ui::PathOf(*top) : std::string();
  Down(point, kTapPointer);
  auto clicked = Up(point, kTapPointer);
  Record({request, point, hit, clicked ? ui::PathOf(*clicked) : std::string()});
}

void UiInput::Record(TapRecord record) {
  taps_.push_back(std::move(record));
  while (taps_.size() > kKeepTaps) taps_.pop_front();
}

void UiInput::Down(glm::vec2 point, int id) {
  if (pointers_.count(id)) {
    Debug::LogWarning("Pointer " + std::to_string(id) + " pressed again before its release; released first");
    // Releases at the last known position with the usual up, click and drag-end steps, so the
    // earlier press does not stay open.
    Up(pointers_[id].position, id);
  }
  hasPointer_ = true;
  lastPointer_ = point;
  auto top = Raycast(point);
  // The search goes from the hit element up through its parents, so a picture without a handler
  // passes the click to the control around it.
  GameObject* clickObject = ui::FindUpwards<PointerClickHandler>(top.Get());

  // An edit ends when the press lands anywhere but its field.
  if (auto field = focused_; field && field->isFocused() && clickObject != &field->gameObject())
    field->DeactivateInputField();

  // The click, up and drag targets are fixed at the press; a drag therefore stays with its object
  // even when the finger leaves it.
  Pointer p;
  p.position = p.pressPosition = point;
  p.eligibleForClick = true;
  p.click = RefTo(clickObject);
  p.up = RefTo(ui::FindUpwards<PointerUpHandler>(top.Get()));
  p.drag = RefTo(ui::FindUpwards<DragHandler>(top.Get()));
  PointerEventData e{id, point, point, glm::vec2(0.f), false, top};
  if (GameObject* downObject = ui::FindUpwards<PointerDownHandler>(top.Get())) {
    p.press = downObject->Self();
    Send<PointerDownHandler>(*downObject, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
  }
  pointers_[id] = p;
}

void UiInput::Move(glm::vec2 point, int id) {
  hasPointer_ = true;
  lastPointer_ = point;
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;  // hovering: nothing to tell
  Pointer& p = it->second;
  const glm::vec2 delta = point - p.position;
  p.position = point;
  PointerEventData e{id, point, p.pressPosition, delta, p.dragging, Raycast(point)};
  // The distance counts from the press, not from the last move, so slow movement also adds up to a
  // drag. Once it starts, this press can no longer click.
  if (!p.dragging && p.drag && glm::length(point - p.pressPosition) >= dragThreshold) {
    p.dragging = true;
    p.eligibleForClick = false;
    e.dragging = true;
    // The drag begins where the finger went down.
    PointerEventData begin{id, p.pressPosition, p.pressPosition, glm::vec2(0.f), true, e.hit};
    if (GameObject* d = p.drag.Get()) Send<BeginDragHandler>(*d, [&](BeginDragHandler& h) { h.OnBeginDrag(begin); });
    // The drag began at the press position, so the first step covers the whole way from there.
    // With a threshold of 10, moves from 100 to 106 and then 112 give a first delta of 12, not 6.
    e.delta = point - p.pressPosition;
  }
  if (p.dragging)
    if (GameObject* d = p.drag.Get()) Send<DragHandler>(*d, [&](DragHandler& h) { h.OnDrag(e); });
}

Ref<GameObject> UiInput::Up(glm::vec2 point, int id) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) {
    Debug::LogWarning("Pointer " + std::to_string(id) + " released without a press");
    return {};
  }
  // Copied and erased before any handler runs, so a handler that presses the same id again starts
  // a fresh entry.
  const Pointer p = it->second;
  pointers_.erase(it);
  lastPointer_ = point;
  auto top = Raycast(point);
  PointerEventData e{id, point, p.pressPosition, point - p.position, p.dragging, top};
  if (GameObject* u = p.up.Get()) Send<PointerUpHandler>(*u, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
  Ref<GameObject> clicked;
  if (p.eligibleForClick && p.click) {
    GameObject* now = ui::FindUpwards<PointerClickHandler>(top.Get());
    // A click needs press and release to resolve to the same object. Sliding from a button's label
    // to its picture still clicks; sliding off the button does not.
    if (now && p.click.SameAs(now)) {
      clicked = p.click;
      Send<PointerClickHandler>(*now, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
    }
  }
  if (p.dragging)
    if (GameObject* d = p.drag.Get()) Send<EndDragHandler>(*d, [&](EndDragHandler& h) { h.OnEndDrag(e); });
  return clicked;
}

// ---- queries ----

std::vector<Ref<GameObject>> UiInput::RaycastAll(glm::vec2 point) {
  std::vector<Ref<GameObject>> hits;
  for (auto& canvas : OverlayCanvases()) {
    ui::WalkDrawOrder(canvas->gameObject(), [&](GameObject& o, const std::vector<RectTransform*>& masks) {
      bool takesHits = false;
      // One enabled graphic that takes hits is enough, and the object is listed once however many
      // it has.
      for (auto& g : o.GetComponents<Graphic>())
        if (g->raycastTarget && g->isActiveAndEnabled()) {
          takesHits = true;
          break;
        }
      if (!takesHits) return;
      auto rect = o.GetComponent<RectTransform>();
      if (!rect || !rect->ContainsScreenPoint(point)) return;
      // Inside a mask, the point must lie in the mask's rectangle too, so clipped parts of an
      // element cannot be hit.
      for (RectTransform* mask : masks)
        if (!mask->ContainsScreenPoint(point)) return;
      hits.push_back(o.Self());
    });
  }
  // The walk meets what is drawn last at the end, so reversing puts the front-most element first.
  std::reverse(hits.begin(), hits.end());
  return hits;
}

Ref<GameObject> UiInput::Raycast(glm::vec2 point) {
  auto hits = RaycastAll(point);
  return hits.empty() ? Ref<GameObject>() : hits.front();
}

// Tests the last reported position against the current layout, even after a release; false until a
// first press or move.
bool UiInput::IsPointerOverUi() { return hasPointer_ && Raycast(lastPointer_); }

// ---- canvases ----

void UiInput::RegisterCanvas(const Ref<Canvas>& canvas) {
  // Entries whose canvas is gone are dropped here, and a canvas already listed is not added twice,
  // so a pass visits it once.
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  for (const auto& c : canvases_)
    if (c == canvas) return;
  canvases_.push_back(canvas);
}

void UiInput::UnregisterCanvas(const Canvas& canvas) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return c.SameAs(&canvas) || !c; });
}

std::vector<Ref<Canvas>> UiInput::OverlayCanvases() {
  struct Entry {
    int order;
    std::vector<int> key;
    Ref<Canvas> canvas;
  };
  std::vector<Entry> entries;
  for (auto& c : canvases_)
    if (c && c->isActiveAndEnabled() && c->renderMode == RenderMode::ScreenSpaceOverlay && c->isRootCanvas())
      entries.push_back({c->sortingOrder, HierarchyKey(c->gameObject()), c});
  // Lower sorting orders come first and ties follow the hierarchy, so the canvas in front ends up
  // last, as RaycastAll expects before it reverses its hits.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.key < b.key;
  });
  std::vector<Ref<Canvas>> out;
  for (auto& e : entries) out.push_back(e.canvas);
  return out;
}

}  // namespace engine
