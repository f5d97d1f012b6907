#pragma once
// Frame-rate displays for diagnostics.
//
// `Fps` draws a smoothed rate in the immediate-mode overlay; `FramesPerSecond`
// writes the mean rate over an interval into the text on its object.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/routine/routine.h"

// The immediate-mode overlay: labels drawn this frame, and the drawing depth.
struct GuiLabel {
  glm::vec4 rect{0.f};  // x, y, width, height
  std::string text;
  int fontSize = 0;
};

class ImmediateGui : public engine::EngineModule {
 public:
  int depth = 0;
  void Label(glm::vec4 rect, std::string text, int fontSize);
  const std::vector<GuiLabel>& labels() const { return labels_; }
  void OnFrameStart() override { labels_.clear(); }
  static ImmediateGui& Get() { return engine::Engine::Current().Module<ImmediateGui>(); }

 private:
  std::vector<GuiLabel> labels_;
};

class Fps : public engine::Component {
 public:
  float currentFps = 0.f;
  float smoothedFps = 0.f;
  float smoothingFactor = 0.1f;

  void Start() override;
  // The overlay pass, once a frame after the updates.
  void LateUpdate() override { OnGUI(); }
  void OnGUI();
  std::string label() const;

 private:
  engine::Routine IEMeasure();
};

class FramesPerSecond : public engine::Component {
 public:
  float updateInterval = 0.5f;
  float accum = 0.f;
  int frames = 0;
  float timeleft = 0.f;

  void Start() override;
  void Update() override;
};

// "%.2f" as the game shows it ("59.98").
std::string TwoDecimals(float value);
// The shortest text that reads back as the same float ("60", "59.99999").
std::string ShortestFloat(float value);
