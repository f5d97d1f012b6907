/*
 * Starts and ends the two glides; the flight itself is left to the shared spline ride. Each
 * trigger claims the racer, poses him and waits for DriveParaglide before handing him over. The
 * body then boards him and sets the curve going, and at its end waits for StopParaglide before the
 * landing lets him go.
 */
#include "gameplay/lanes/glide_bridges.h"

#include "platform/engine/tween/tween.h"

// ---- paraglider ----

void ParaglidingBridgeTrigger::OnTriggerPlayerEnter() {
  if (!Claim("the paraglider")) return;
  Player& p = *player;
  auto self = Self<ParaglidingBridgeTrigger>();
  // Set before the posture changes, since the animation it starts raises this event.
  ride::Hook(p, RideEvent::DriveParaglide, self, [self] { self->OnDriveParaglideDone(); });
  p.transform().SetPosition(transform().position());
  ride::Posture(p, RideAnim::Paragliding, true);
  engine::tween::RotateQuaternion(p.transform(), glm::quat(1.f, 0.f, 0.f, 0.f), kTurnSeconds);
}

void ParaglidingBridge::OnTriggerAction(engine::Ref<Player> player) {
  if (!Board(player)) return;
  Player& p = *player;
  // The ball hangs below the glider by half its size.
  if (auto lift = p.paraglidingLiftPos) ride::BallAt(p, lift->position() - lift->up() * (ride::BallSize(p) * 0.5f));
  ride::ShowEmoji(p, Emoji::SlideOrFreeFall);
  Go();
  BridgeTrigger::SetActiveSpeedTrail(p, true);
}

void ParaglidingBridge::OnCurveEnd(Player& rider) {
  BridgeTrigger::SetActiveSpeedTrail(rider, false);
  // The landing event is asked for before the posture ends, because ending it starts the "down"
  // animation that raises the event.
  LandOn(rider, RideEvent::StopParaglide);
  ride::Posture(rider, RideAnim::Paragliding, false);
}

void ParaglidingBridge::Landing(Player&) {
  if (trigger) trigger->Land(vehicle);
}

// ---- zipline ----

void ZiplineBridgeTrigger::OnTriggerPlayerEnter() {
  if (!Claim("the zipline")) return;
  Player& p = *player;
  auto self = Self<ZiplineBridgeTrigger>();
  ride::Hook(p, RideEvent::DriveParaglide, self, [self] { self->OnJumpOnZipline(); });
  ride::Posture(p, RideAnim::Zipline, true);
  // Only x is moved, which lines him up with the cable and leaves his height and his place along
  // the lane alone.
  engine::tween::MoveX(p.transform(), transform().position().x, kAlignSeconds);
  engine::tween::Rotate(p.transform(), glm::vec3(0.f), kAlignSeconds);
}

void ZiplineBridge::OnTriggerAction(engine::Ref<Player> player) {
  if (!Board(player)) return;
  // Landing switches this camera off again, so the two calls must stay paired.
  player->SetActiveBridgeCam(true);
  Go();
}

void ZiplineBridge::OnCurveEnd(Player& rider) {
  if (trigger) trigger->StopAudioSource();
  LandOn(rider, RideEvent::StopParaglide);
  ride::Posture(rider, RideAnim::Zipline, false);
}

void ZiplineBridge::Landing(Player& rider) {
  if (trigger) trigger->Land(nullptr);  // the pulley stays on the cable
  rider.SetActiveBridgeCam(false);
}
