/*
 * Takes one rider along a curve through the phases Idle, Riding, GettingOut and Landed. `Board`
 * seats him, `Go` starts the curve and a coroutine that waits for its end, and `OnCurveEnd` begins
 * the exit. An event hooked by `LandOn` then completes it through `LandNow`.
 */
#include "gameplay/lanes/spline_ride_bridge.h"

#include <string>

#include "platform/engine/log/debug_log.h"

namespace {
constexpr float kMinLength = 1e-4f;
}

bool SplineRideBridge::Board(const engine::Ref<Player>& player) {
  // Nothing here returns the phase to Idle, so a second boarding is refused.
  if (!player || phase_ != Phase::Idle) return false;
  phase_ = Phase::Riding;
  rider_ = player;
  if (vehicle) ride::RideOn(*player, *vehicle);
  return true;
}

bool SplineRideBridge::Rideable() const {
  if (!spline || !spline->Container) return false;
  const auto& curve = spline->Container->Spline();
  return curve.Count() >= 2 && spline->Container->CalculateLength() > kMinLength;
}

void SplineRideBridge::Go() {
  if (Rideable()) {
    spline->Play();
  } else if (rider_) {
    engine::Debug::LogWarning("Lane " + std::to_string(ID) + " (" + kind + "): no curve to ride; racer " +
                              std::to_string(rider_->ID) + " is set down at the lane's end");
    if (trigger && trigger->playerTarget) rider_->transform().SetPosition(trigger->playerTarget->position());
  }
  // Started even without a curve: nothing is playing then, so the normal exit still runs.
  StartCoroutine(IEWaitDone());
}

engine::Routine SplineRideBridge::IEWaitDone() {
  auto mover = spline;
  auto playing = [mover] { return mover && mover->IsPlaying(); };
  co_await engine::WaitWhile(playing);
  if (phase_ != Phase::Riding) co_return;
  phase_ = Phase::GettingOut;
  if (!rider_) {
    phase_ = Phase::Landed;  // the racer is gone: the ride ends quietly
    co_return;
  }
  OnCurveEnd(*rider_);
}

void SplineRideBridge::LandOn(Player& rider, RideEvent event) {
  auto self = Self<SplineRideBridge>();
  ride::Hook(rider, event, self, [self] {
    // `LandNow` changes the phase first, so a repeated event does not land him twice.
    if (self->phase_ == Phase::GettingOut) self->LandNow();
  });
}

void SplineRideBridge::LandNow() {
  phase_ = Phase::Landed;
  if (rider_) Landing(*rider_);
}

void SplineRideBridge::HideVehicle() {
  if (vehicle) vehicle->gameObject().SetActive(false);
}
