#pragma once
// The screen and the touches on it, as a person makes them.
//
// Input is queued and delivered at the start of the next frame (OnFrameStart), like
// touches: each frame takes one batch. A tap is a press and a release at one point. It
// reaches the topmost element that takes pointer hits there: active in the hierarchy,
// with an enabled graphic whose raycastTarget is set, the point inside its rectangle (and
// inside every mask above it). The click then goes to the first object from that element
// upwards with a click handler; a button acts only when it is interactable. So anything
// drawn above a button (an open popup, the ad blocker, the loading overlay) swallows the
// taps meant for it.
//
// The module also keeps the overlay canvases laid out: at the start of every frame
// (before the input), after the tweens and at the end of the frame.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"

namespace engine {

class Canvas;
class InputField;

class UiInput : public EngineModule {
 public:
  static UiInput& Current() { return Engine::Current().Module<UiInput>(); }

  // Screen.
  glm::vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(glm::vec2 pixels);
  float screenDpi() const { return screenDpi_; }
  void SetScreenDpi(float dpi) { screenDpi_ = dpi; }

  // Queued input.
  void TapAt(glm::vec2 point);
  void TapAt(float x, float y) { TapAt(glm::vec2(x, y)); }
  // Taps the centre of the object at "Root/Child/Leaf", found when the tap is delivered.
  void TapPath(const std::string& path);
  void PointerDown(glm::vec2 point, int pointerId = 0);
  void PointerMove(glm::vec2 point, int pointerId = 0);
  void PointerUp(glm::vec2 point, int pointerId = 0);
  // Press at `from` next frame, move evenly over the following `frames` frames, release at `to`.
  void Drag(glm::vec2 from, glm::vec2 to, int frames = 5, int pointerId = 0);
  // Keystrokes into the focused input field; a newline ends the edit.
  void Type(const std::string& text);
  // Ends the edit of the focused input field.
  void Submit();
  size_t pendingFrames() const { return batches_.size(); }

  // Queries on the screen as it is now.
  std::vector<Ref<GameObject>> RaycastAll(glm::vec2 point);  // topmost first
  Ref<GameObject> Raycast(glm::vec2 point);
  bool IsPointerOverUi();  // at the last pointer position
  float dragThreshold = 10.f;  // pixels a press moves before it becomes a drag

  // What the delivered taps did, oldest first (the last 100).
  struct TapRecord {
    std::string request;  // the path, or the point as "(x, y)"
    glm::vec2 point{0.f};
    std::string hit;      // topmost element there, empty when none
    std::string clicked;  // object whose click handlers received the tap, empty when none
  };
  const std::deque<TapRecord>& taps() const { return taps_; }

  // The input field that receives keystrokes.
  Ref<InputField> focused() const { return focused_; }
  void SetFocused(const Ref<InputField>& field) { focused_ = field; }

  // Canvases.
  void RegisterCanvas(const Ref<Canvas>& canvas);
  void UnregisterCanvas(const Canvas& canvas);
  // Enabled root overlay canvases in drawing order.
  std::vector<Ref<Canvas>> OverlayCanvases();
  // Lays out and brings in line every root canvas.
  void UpdateCanvases();

  void OnFrameStart() override;
  void OnTweens() override;
  void OnEndOfFrame() override;

 private:
  enum class Kind { Down, Move, Up, Tap, TapPath, Type, Submit };
  struct Event {
    Kind kind = Kind::Tap;
    glm::vec2 point{0.f};
    int pointerId = 0;
    std::string text;
  };
  struct Pointer {
    glm::vec2 position{0.f};
    glm::vec2 pressPosition{0.f};
    Ref<GameObject> press;  // received the press
    Ref<GameObject> up;     // receives the release
    Ref<GameObject> click;  // click candidate
    Ref<GameObject> drag;   // drag target
    bool eligibleForClick = false;
    bool dragging = false;
  };

  std::vector<Event>& Batch(size_t index);
  void Deliver(const Event& e);
  void Down(glm::vec2 point, int id);
  void Move(glm::vec2 point, int id);
  // Returns the object whose click handlers received the release, if any.
  Ref<GameObject> Up(glm::vec2 point, int id);
  void Tap(const std::string& request, glm::vec2 point);
  void Record(TapRecord record);
  // Calls fn(Canvas&) for each active, enabled root canvas registered when the call began.
  template <class Fn>
  void ForEachRootCanvas(Fn&& fn);

  glm::vec2 screenSize_{1080.f, 1920.f};
  float screenDpi_ = 480.f;
  std::deque<std::vector<Event>> batches_;
  std::map<int, Pointer> pointers_;
  bool hasPointer_ = false;
  glm::vec2 lastPointer_{0.f};
  std::deque<TapRecord> taps_;
  Ref<InputField> focused_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ref<Canvas>> passCanvases_;
  bool passCanvasesInUse_ = false;
};

// Shorthands for the current engine's input.
inline void TapAt(float x, float y) { UiInput::Current().TapAt(x, y); }
inline void TapPath(const std::string& path) { UiInput::Current().TapPath(path); }

}  // namespace engine
