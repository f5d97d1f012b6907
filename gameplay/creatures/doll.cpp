/*
 * Runs the doll's frame: turn the head, sweep the vision cone, then melt the ball the cone has
 * found. The cone's target is the only link between seeing and shooting, and `lasering` records
 * whether the beams are on, so they start and stop once per change. Each DollLaser owns the beam
 * object under it and replaces or destroys it as told.
 */
#include "gameplay/creatures/doll.h"

#include <string>

#include "gameplay/movement/entity_movement.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/log/debug_log.h"

using engine::Ref;

namespace {

// The ball's racer can move; a ball without a racer (the kicked copy) has none that could.
bool RacerCanMove(Snowball& ball) {
  auto racer = ball.player();
  if (!racer) return false;
  auto movement = racer->entityMovement();
  return movement && movement->CanMove;
}

}  // namespace

// ---- the beam emitters ----

void DollLaser::StartLaser() {
  // Removes the earlier beam first, so repeated starts never leave two under one emitter. The
  // effect references go too, since they belonged to it.
  if (Instance) engine::Destroy(*Instance);
  Instance = nullptr;
  LaserScript = nullptr;
  LaserScript2 = nullptr;
  // Covers an index outside the list and an empty template. The error is logged once per emitter,
  // and the doll goes on melting without this beam.
  if (Prefab < 0 || Prefab >= static_cast<int>(Prefabs.size()) || !Prefabs[static_cast<size_t>(Prefab)]) {
    if (!warned_) {
      warned_ = true;
      engine::Debug::LogError("Doll laser " + name() + ": no beam template " + std::to_string(Prefab) + " of " +
                              std::to_string(Prefabs.size()) + "; it melts without a beam");
    }
    return;
  }
  engine::Transform& t = transform();
  Instance = engine::Instantiate(Prefabs[static_cast<size_t>(Prefab)], &t);
  if (!Instance) return;
  Instance->transform().SetPosition(t.position());
  Instance->transform().SetRotation(t.rotation());
  // The beam's two effects: its own and the first below it.
  LaserScript = Instance->GetComponent<engine::BeamEffect>();
  for (auto& effect : Instance->GetComponentsInChildren<engine::BeamEffect>())
    if (!(effect == LaserScript)) {
      LaserScript2 = effect;
      break;
    }
}

void DollLaser::StopLaser() {
  if (LaserScript) LaserScript->DisablePrepare();
  if (LaserScript2) LaserScript2->DisablePrepare();
  if (Instance) engine::Destroy(*Instance);
  Instance = nullptr;
}

void DollLaser::RotateTo(const glm::vec3& destination) {
  engine::Transform& t = transform();
  // A target on the emitter itself gives no direction to look in, so the old rotation stays.
  if (glm::length(destination - t.position()) > 1e-5f) t.LookAt(destination);
}

// ---- the doll ----

void Doll::UpdateNPC() {
  // The order matters: the cone hangs under the head, and the laser reads the target this sweep
  // has just chosen.
  RotateDollHead();
  if (visionCone) visionCone->DrawVisionCone();
  DoLaser();
}

void Doll::RotateDollHead() {
  // At 0.1 turns a second, half a second adds 0.1 * 360 * 0.5 = 18 degrees; 350 becomes 368 and
  // wraps to 8.
  currentRotation += rotationSpeed * fullRad * engine::Time::deltaTime();
  if (currentRotation >= fullRad) currentRotation -= fullRad;
  if (headTf) headTf->SetLocalEulerAngles({0.f, currentRotation, 0.f});
}

void Doll::Beams(bool on) {
  for (auto& laser : {dollLaser1, dollLaser2}) {
    if (!laser) continue;
    if (on)
      laser->StartLaser();
    else
      laser->StopLaser();
  }
}

void Doll::DoLaser() {
  Ref<Snowball> target = visionCone ? visionCone->target : Ref<Snowball>();
  if (!target) {
    if (lasering) {
      lasering = false;
      Beams(false);
    }
    return;
  }
  Snowball& ball = *target;
  if (ball.CurrentScale() >= ball.ScaleToApear && RacerCanMove(ball) && !lasering) {
    lasering = true;
    Beams(true);
    auto racer = ball.player();
    engine::Debug::Log("Doll: laser on racer " + std::to_string(racer ? racer->ID : -1) + "'s ball");
  }
  // Once on, the beams follow whichever ball is the target now.
  if (!lasering) return;
  const glm::vec3 at = ball.transform().position();
  for (auto& laser : {dollLaser1, dollLaser2})
    if (laser) laser->RotateTo(at);
  // The negative rate shrinks the ball: a 0.02 second frame passes -3 distance units.
  ball.InscreaseScaleByDistance(engine::Time::deltaTime() * kMeltRate);
  // RacerCanMove also proves that the racer exists, so he is used below without a check.
  if (ball.CurrentScale() < ball.ScaleToApear && RacerCanMove(ball)) {
    lasering = false;
    Beams(false);
    auto racer = ball.player();
    engine::Debug::Log("Doll: racer " + std::to_string(racer->ID) + "'s ball melted away");
    racer->Fall();
    ball.Hit(true);
  }
}
