/*
 * Queues joystick input and makes it current at the start of a frame, when the module's
 * OnFrameStart applies each stick's pending value.
 */
#include "platform/engine/input/joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log/debug_log.h"

namespace engine {

Joystick& Joystick::Get(const std::string& name) { return Engine::Current().Module<JoystickModule>().Stick(name); }

void Joystick::Set(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    Debug::LogWarning("Joystick '" + name_ + "': input (" + std::to_string(x) + ", " + std::to_string(y) +
                      ") is not a number; ignored");
    return;
  }
  // Clamping the axes first keeps the length from overflowing on huge input; (1, 1) then scales to
  // about (0.71, 0.71).
  glm::vec2 v(std::clamp(x, -1.0f, 1.0f), std::clamp(y, -1.0f, 1.0f));
  const float length = glm::length(v);
  if (length > 1.0f) v /= length;
  pending_ = v;
  hasPending_ = true;
}

void Joystick::Release() {
  pending_ = glm::vec2(0.0f);
  hasPending_ = true;
}

void Joystick::ApplyPending() {
  if (!hasPending_) return;
  value_ = pending_;
  hasPending_ = false;
}

Joystick& JoystickModule::Stick(const std::string& name) {
  // A new name gets an empty slot, filled below; later calls return the same stick.
  auto& slot = sticks_[name];
  if (!slot) slot = std::make_unique<Joystick>(name);
  return *slot;
}

void JoystickModule::OnFrameStart() {
  for (auto& entry : sticks_) entry.second->ApplyPending();
}

}  // namespace engine
