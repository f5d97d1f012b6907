/*
 * Measures the frame rate in two ways. Fps samples real frame time in a coroutine and smooths it,
 * adding its label to the overlay again each frame because the overlay empties its list at frame
 * start. FramesPerSecond averages per-frame rates over an interval of game time.
 */
#include "foundation/effects/fps.h"

#include <charconv>
#include <cstdio>

#include "platform/engine/log/debug_log.h"
#include "platform/engine/ui/graphic.h"

void ImmediateGui::Label(glm::vec4 rect, std::string text, int fontSize) {
  labels_.push_back({rect, std::move(text), fontSize});
}

std::string TwoDecimals(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
  return buffer;
}

std::string ShortestFloat(float value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end pointer sets the length.
  return std::string(buffer, result.ptr);
}

void Fps::Start() {
  ImmediateGui::Get().depth = 2;
  StartCoroutine(IEMeasure());
}

engine::Routine Fps::IEMeasure() {
  while (true) {
    const float frame = engine::Time::unscaledDeltaTime();
    if (frame > 0.f) {
      currentFps = 1.f / frame;
      // Smoothing starts from 0, so the display climbs: at a steady 60 it reads 6, then 11.4.
      smoothedFps = smoothedFps * (1.f - smoothingFactor) + currentFps * smoothingFactor;
    }
    co_await engine::WaitForSeconds(0.1);
  }
}

std::string Fps::label() const { return "FPS: " + ShortestFloat(smoothedFps); }

void Fps::OnGUI() { ImmediateGui::Get().Label({5.f, 40.f, 200.f, 100.f}, label(), 30); }

void FramesPerSecond::Start() {
  if (!GetComponent<engine::Text>()) {
    engine::Debug::Log("FramesPerSecond needs a GUIText component!");
    // Disabled, since there is no text to write to.
    SetEnabled(false);
    return;
  }
  timeleft = updateInterval;
}

void FramesPerSecond::Update() {
  auto text = GetComponent<engine::Text>();
  const float step = engine::Time::deltaTime();
  if (step <= 0.f) {
    // Paused: no game time passes, so there is no rate to measure.
    if (text) text->text = "FPS " + TwoDecimals(0.f);
    accum = 0.f;
    frames = 0;
    timeleft = updateInterval;
    return;
  }
  timeleft -= step;
  // Dividing the time scale by the scaled step gives the real rate: 0.5 / (1/120) is 60.
  accum += engine::Time::timeScale() / step;
  ++frames;
  if (timeleft <= 0.f) {
    if (text) text->text = "FPS " + TwoDecimals(frames > 0 ? accum / static_cast<float>(frames) : 0.f);
    accum = 0.f;
    frames = 0;
    timeleft = updateInterval;
  }
}
