/*
 * Splits each ride between a trigger, which claims the racer and tweens him to the vehicle, and a
 * bridge, which boards him and plays the curve. The bridge's steps run in the order
 * OnTriggerAction, OnCurveEnd, Landing: the car and the snowmobile wait for a model event between
 * the last two, while the slide cart lands at once. Tween callbacks run later than the call that
 * sets them, so they hold a reference to the trigger and test it first.
 */
#include "gameplay/lanes/vehicle_bridges.h"

#include <vector>

#include "platform/engine/tween/tween.h"

namespace {
// World positions of the given points that exist, in order.
std::vector<glm::vec3> Points(std::initializer_list<const engine::Ref<engine::Transform>*> points) {
  // Missing points are skipped, so the path may hold fewer points than were named, or none.
  std::vector<glm::vec3> out;
  for (const auto* p : points)
    if (*p) out.push_back((*p)->position());
  return out;
}
}  // namespace

// ---- Santa's car ----

void SantaBridgeTrigger::OnTriggerPlayerEnter() {
  if (!Claim("Santa's car", false)) return;
  Player& p = *player;
  racer::Call(RacerLink::Get().ForceRun, p, true);
  // The turn (0.5 s) starts together with the walk (0.75 s), so he faces the right way before he
  // arrives.
  engine::tween::Rotate(p.transform(), glm::vec3(0.f), kTurnSeconds);
  // With no playerMovePos the target is his own position: he stays put, but the tween's end still
  // seats him.
  const glm::vec3 to = playerMovePos ? playerMovePos->position() : p.transform().position();
  auto self = Self<SantaBridgeTrigger>();
  engine::tween::Move(p.transform(), to, kWalkSeconds).OnComplete([self] {
    if (self) self->SitIn(RideAnim::DriveCar);
  });
}

void SantaBridge::OnTriggerAction(engine::Ref<Player> player) {
  if (!Board(player)) return;
  Go();
  ride::ShowEmoji(*player, Emoji::Santa);
}

void SantaBridge::OnCurveEnd(Player& rider) {
  if (trigger) trigger->StopAudioSource();
  ride::Unparent(rider);  // he stands where the car stopped while he gets out
  // The wait is set before the posture ends, so the exit event finds it in place.
  LandOn(rider, RideEvent::DownFromCar);
  ride::Posture(rider, RideAnim::DriveCar, false);
}

void SantaBridge::Landing(Player&) {
  if (trigger) trigger->OnDone();
  HideVehicle();
}

// ---- slide cart ----

void SlideBridgeTrigger::OnTriggerPlayerEnter() {
  if (!Claim("the slide cart")) return;
  Player& p = *player;
  auto self = Self<SlideBridgeTrigger>();
  // Hooked before the posture starts, because the jump begins at the model's event and not here.
  ride::Hook(p, RideEvent::TouchCart, self, [self] { self->JumpIntoCart(); });
  ride::Posture(p, RideAnim::Ride, true);
}

void SlideBridgeTrigger::JumpIntoCart() {
  // A repeated touch event must not start a second jump tween on the same racer.
  if (jumped_ || !player) return;
  jumped_ = true;
  auto self = Self<SlideBridgeTrigger>();
  engine::tween::Path(player->transform(), Points({&targetTruckPos, &targetTruckPos2}), kJumpSeconds)
      .OnComplete([self] {
        if (self) self->OnJumpToCartDone();
      });
}

void SlideBridgeTrigger::OnJumpToCartDone() {
  if (handedOver() || !player) return;
  ride::Posture(*player, RideAnim::Slide, true);
  HandOverOnce();
}

void SlideBridge::OnTriggerAction(engine::Ref<Player> player) {
  if (!Board(player)) return;
  Player& p = *player;
  p.transform().SetLocalPosition(glm::vec3(0.f));
  if (p.slideLiftPos) ride::BallAt(p, p.slideLiftPos->position());
  p.SetActiveBridgeCam(true);
  Go();
  ride::PlayAlong(moveAlongAudioSource);
}

void SlideBridge::OnCurveEnd(Player&) { LandNow(); }

void SlideBridge::Landing(Player& rider) {
  ride::Stop(moveAlongAudioSource);
  ride::HumanHaptic(rider);
  ride::LandingSound();
  ride::Unparent(rider);
  ride::Posture(rider, RideAnim::Slide, false);
  ride::BallBack(rider);
  auto t = trigger;  // OnDone lets the trigger go
  if (t) t->OnDone();
  if (t) t->StopAudioSource();
  rider.SetActiveBridgeCam(false);
  HideVehicle();
}

// ---- snowmobile ----

void SnowMobileBridgeTrigger::OnTriggerPlayerEnter() {
  if (!Claim("the snowmobile", false)) return;
  Player& p = *player;
  racer::Call(RacerLink::Get().ForceRun, p, true);
  auto self = Self<SnowMobileBridgeTrigger>();
  engine::tween::Path(p.transform(), Points({&targetTruckPos2, &targetTruckPos}), kRunSeconds).OnComplete([self] {
    if (self) self->SitIn(RideAnim::DriveSnowMobile);
  });
}

void SnowMobileBridge::SetBridgeColor(glm::vec4 color) {
  // A lane without renderers, or whose first has a single material, keeps its colours.
  if (listChildMeshRenderer.empty()) return;
  const auto& first = listChildMeshRenderer.front();
  if (first && first->materialCount >= 2) first->color = color;
}

void SnowMobileBridge::OnTriggerAction(engine::Ref<Player> player) {
  if (!Board(player)) return;
  Go();
  BridgeTrigger::SetActiveSpeedTrail(*player, true);
}

void SnowMobileBridge::OnCurveEnd(Player& rider) {
  BridgeTrigger::SetActiveSpeedTrail(rider, false);
  if (trigger) trigger->StopAudioSource();
  LandOn(rider, RideEvent::DownFromCar);
  ride::Posture(rider, RideAnim::DriveSnowMobile, false);
}

void SnowMobileBridge::Landing(Player& rider) {
  ride::Unparent(rider);
  ride::BallBack(rider);
  if (trigger) trigger->OnDone();
  HideVehicle();
}
