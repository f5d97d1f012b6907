#pragma once
// Shared by the engine tests: a fresh engine per test and a component that writes
// every lifecycle step it receives into a step list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/log/debug_log.h"
#include "tests/support/log_watch.h"

namespace engine_test {

using Steps = std::vector<std::string>;

// Writes "<label>.<step>" for each step. FixedUpdate and Update are written only when
// asked, so most step lists stay short.
class Recorder : public engine::Component {
 public:
  Recorder(Steps* steps, std::string label, bool perFrame = false)
      : steps_(steps), label_(std::move(label)), perFrame_(perFrame) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    if (perFrame_) Note("FixedUpdate");
  }
  void Update() override {
    ++updates;
    if (perFrame_) Note("Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    if (perFrame_) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  int updates = 0;
  std::function<void()> onUpdate;

 private:
  void Note(const std::string& step) {
    if (steps_) steps_->push_back(label_ + "." + step);
  }
  Steps* steps_;
  std::string label_;
  bool perFrame_;
};

// A plain component with a value, for lookups and builders.
class Marker : public engine::Component {
 public:
  int value = 0;
};

class EngineTest : public ::testing::Test {
 protected:
  Steps steps;  // declared first: it outlives the engine, whose teardown still writes steps
  engine::Engine engine;

  engine::DebugLog& log() { return engine.log(); }
  bool LoggedError(const std::string& text) { return ErrorLogged(engine.log(), text); }
  bool LoggedWarning(const std::string& text) { return engine.log().Contains(engine::LogLevel::Warning, text); }
  // Removes and returns the steps written so far.
  static Steps Take(Steps& steps) {
    Steps out;
    out.swap(steps);
    return out;
  }
};

}  // namespace engine_test
