#pragma once
// On-screen joysticks, read by name ("movement").
//
// Set and Release queue the stick's next value; queued values are applied at the start
// of the next frame, as touches are, so everything in one frame reads the same value.
// Axes stay in [-1, 1] and the direction's length at most 1 (longer input is scaled
// back onto the unit circle). Headless runs have a script or the autopilot set them.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "platform/engine/core/engine.h"

namespace engine {

class Joystick {
 public:
  // The stick of that name on the current engine, made (centred) on first use.
  static Joystick& Get(const std::string& name);

  const std::string& name() const { return name_; }
  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }
  glm::vec2 Direction() const { return value_; }
  float magnitude() const { return glm::length(value_); }
  // The stick on the world's ground plane: stick y runs along +z.
  glm::vec3 WorldDirection() const { return {value_.x, 0.0f, value_.y}; }

  // Queued for the next frame; a later call before then replaces an earlier one.
  // Values that are not numbers are refused with a warning.
  void Set(float x, float y);
  void Set(const glm::vec2& direction) { Set(direction.x, direction.y); }
  void Release();
  bool hasPending() const { return hasPending_; }

  explicit Joystick(std::string name) : name_(std::move(name)) {}

 private:
  friend class JoystickModule;
  void ApplyPending();

  std::string name_;
  glm::vec2 value_{0.0f};
  glm::vec2 pending_{0.0f};
  bool hasPending_ = false;
};

class JoystickModule : public EngineModule {
 public:
  Joystick& Stick(const std::string& name);
  void OnFrameStart() override;

 private:
  std::map<std::string, std::unique_ptr<Joystick>> sticks_;
};

}  // namespace engine
