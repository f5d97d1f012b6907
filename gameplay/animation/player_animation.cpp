/*
 * Passes parameter values to the animator, with each write going through Ready so a missing
 * animator is skipped.
 */
#include "gameplay/animation/player_animation.h"

#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"

bool PlayerAnimation::Ready() {
  if (animator) return true;
  if (!warned_) {
    warned_ = true;
    engine::Debug::LogWarning("PlayerAnimation on " + gameObject().name() +
                              ": no animator bound; its parameters are not set");
  }
  return false;
}

void PlayerAnimation::Win() {
  // The index is set before the trigger so that it is in place when Win fires. The range yields 1,
  // 2 or 3.
  SetInteger(AnimParam::WinIndex, engine::Random::Shared().Range(1, 4));
  SetTrigger(AnimParam::Win);
}

// Reads without Ready, so a missing animator gives false and no warning.
bool PlayerAnimation::IsWalking() const { return animator ? animator->GetBool(AnimParam::Walk) : false; }

void PlayerAnimation::SetBool(const char* parameter, bool value) {
  if (Ready()) animator->SetBool(parameter, value);
}

void PlayerAnimation::SetInteger(const char* parameter, int value) {
  if (Ready()) animator->SetInteger(parameter, value);
}

void PlayerAnimation::SetTrigger(const char* parameter) {
  if (Ready()) animator->SetTrigger(parameter);
}
