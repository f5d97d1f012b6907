/*
 * Notices a racer or his snowball entering a lane's trigger and takes him through the ride.
 * OnEnter records the rider, his ball and the colliders, and the stay and exit events answer only
 * to those. Begin claims the ride and takes the racer's controls, HandOver passes him to the
 * lane's action, and Land or a jump finishes through OnDone, which gives the controls back and
 * destroys this object. The rideStep counter keeps late or repeated callbacks from running a stage
 * twice. Racer and ball behaviour is reached through the RacerLink hooks.
 */
#include "gameplay/lanes/bridge_trigger.h"

#include <cmath>

#include "foundation/constants/global_values.h"
#include "foundation/constants/string_const.h"
#include "foundation/prefs/prefs.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/lanes/racer_link.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/tween/tween.h"
#include "services/analytics/firebase_log.h"

namespace {
int Layer(const char* name) { return engine::LayerMask::NameToLayer(name); }
bool IsBodyLayer(int layer) { return layer == Layer("Player") || layer == Layer("Enemy"); }
}  // namespace

// ---- dispatch ----

void BridgeTrigger::OnEnter(engine::Collider& other) {
  // Either contact, ball or body, fills in both player and ball where the links give them. With
  // CareID set, a mismatched ID returns before any field is written, so a stranger cannot replace
  // the recorded rider.
  auto& link = RacerLink::Get();
  const int layer = other.gameObject().layer();
  if (layer == Layer("Snowball")) {
    auto found = racer::Read(link.BallOfCollider, engine::Ref<Entity>(), other);
    if (!found) return;
    if (CareID && found->ID != ID) return;
    snowBallCollider = other.Self<engine::Collider>();
    ball = found;
    if (auto owner = racer::Read(link.Owner, engine::Ref<Player>(), *found)) player = owner;
    OnTriggerSnowballEnter();
  } else if (IsBodyLayer(layer)) {
    auto racer = other.GetComponent<Player>();
    if (!racer) return;
    if (CareID && racer->ID != ID) return;
    playerCollider = other.Self<engine::Collider>();
    player = racer;
    ball = racer::Read(link.BallOf, engine::Ref<Entity>(), *racer);
    OnTriggerPlayerEnter();
  }
}

bool BridgeTrigger::Follows(engine::Collider& other) {
  return snowBallCollider.SameAs(&other) || playerCollider.SameAs(&other);
}

void BridgeTrigger::OnTriggerStay(engine::Collider& other) {
  if (!Follows(other)) return;
  const int layer = other.gameObject().layer();
  if (layer == Layer("Snowball"))
    OnTriggerSnowballStay();
  else if (IsBodyLayer(layer))
    OnTriggerPlayerStay();
}

void BridgeTrigger::OnTriggerExit(engine::Collider& other) {
  if (!Follows(other)) return;
  const int layer = other.gameObject().layer();
  if (layer == Layer("Snowball")) {
    OnTriggerSnowballExit();
    // Cleared only after the exit handler, which may still need the ball. The player stays
    // recorded.
    ball = nullptr;
  } else if (IsBodyLayer(layer)) {
    OnTriggerPlayerExit();
  }
}

// ---- ride protocol ----

void BridgeTrigger::TakeOver(bool leaveForceRun) {
  if (!player) return;
  auto& link = RacerLink::Get();
  Player& p = *player;
  // A tween left on the racer's transform would fight the ride over his position.
  engine::tween::Kill(p.transform());
  racer::Call(link.Walk, p, false);
  if (leaveForceRun) racer::Call(link.ForceRun, p, false);
  racer::Call(link.StopMove, p);
  if (ball) racer::Call(link.SetEnableCollider, *ball, false);
  racer::Call(link.SetMoveOnBridge, p, false);
  racer::Call(link.SetMoveType, p, MoveType::Normal);
  // The controller stays off until ResetPlayer, and the ball's collider until OnDone.
  racer::Call(link.SetActiveCharacterController, p, false);
}

// Returns false and changes nothing when there is no rider or a ride has already begun, so
// repeated contacts cannot take the racer over twice.
bool BridgeTrigger::Begin(bool leaveForceRun) {
  if (rideStep != 0 || !player) return false;
  rideStep = 1;
  TakeOver(leaveForceRun);
  return true;
}

// Wraps fn so that it runs once, in order, and only for the rider recorded now. After Begin,
// rideStep is 1: the callback from Step(1, fn) runs and leaves it at 2, so calling it again does
// nothing. The step advances before fn, which lets fn trigger the next stage itself.
std::function<void()> BridgeTrigger::Step(int step, std::function<void()> fn) {
  auto self = Self<BridgeTrigger>();
  auto rider = player;
  return [self, rider, step, fn = std::move(fn)] {
    if (!self || !rider || !(self->player == rider) || self->rideStep != step) return;
    self->rideStep = step + 1;
    if (fn) fn();
  };
}

void BridgeTrigger::TellRide(const std::string& ride) const {
  engine::Debug::Log("Ride: racer " + std::to_string(player ? player->ID : ID) + " rides " + ride);
}

void BridgeTrigger::SetActiveSpeedTrail(const Player& racer, bool active) {
  if (!racer.isBot) racer::Call(RacerLink::Get().SetActiveSpeedTrail, active);
}

// The action is the one Bridge::StartHook binds, which forwards the rider to the lane.
void BridgeTrigger::HandOver() {
  PlayAudioOnTrigger();
  if (OnTriggerAction) OnTriggerAction(player);
}

void BridgeTrigger::Land(const engine::Ref<engine::Transform>& vehicle) {
  if (!player) return;
  auto& link = RacerLink::Get();
  auto sound = ZorvSoundManager::Instance();
  if (!player->isBot) sound->PlayLightHaptic(HapticTypes::LightImpact);
  sound->PlaySoundFx(StringConst::SOUND_LANDING, false);
  // The rider leaves his parent before the vehicle is switched off below, so he is not switched
  // off with it.
  player->transform().SetParent(static_cast<engine::Transform*>(nullptr), true);
  if (ball) racer::Call(link.SetDefaultPos, *ball);
  auto keep = vehicle;  // OnDone destroys this trigger's object
  OnDone();
  if (audioSource) audioSource->Stop();
  if (keep) keep->gameObject().SetActive(false);
}

float BridgeTrigger::JumpSpeed(const Player& racer, MoveType posture) {
  const float speed = racer.isBot ? GlobalValues::BotSpeed : GlobalValues::PlayerSpeed;
  return speed * GlobalValues::SpeedUp(posture);
}

engine::Ref<engine::Collider> BridgeTrigger::OwnCollider() const { return GetComponent<engine::Collider>(); }

void BridgeTrigger::SetOwnTrigger(bool trigger) {
  if (auto own = OwnCollider()) own->isTrigger = trigger;
  if (lockEnd) lockEnd->isTrigger = trigger;
}

// Needs a rider; AddForceToPlayer checks for one first. The own collider and lockEnd become
// triggers so that they do not block the flight, and OnDone makes them solid again.
float BridgeTrigger::TakeOff() {
  auto& link = RacerLink::Get();
  Player& p = *player;
  const float speed = JumpSpeed(p, racer::Read(link.GetMoveType, MoveType::Normal, p));
  racer::Call(link.SetCanMove, p, false);
  SetOwnTrigger(true);
  racer::Call(link.Jump, p, true);
  return speed;
}

// The arc's middle point is the midpoint raised by height, while the duration comes from the
// straight distance. From (0,0,0) to (0,0,10) with height 3 it passes (0,3,5), and at speed 5 it
// takes 2 seconds. Without a playerTarget the jump ends where it began.
void BridgeTrigger::AddForceToPlayer(float height) {
  if (!player) return;
  const float speed = TakeOff();
  const glm::vec3 p0 = player->transform().position();
  const glm::vec3 p2 = playerTarget ? playerTarget->position() : p0;
  const glm::vec3 p1 = (p0 + p2) * 0.5f + glm::vec3(0.f, height, 0.f);
  JumpAlong({p1, p2}, glm::length(p2 - p0) / speed);
}

void BridgeTrigger::JumpAlong(std::vector<glm::vec3> points, float duration) {
  if (!player) return;
  racer::Call(RacerLink::Get().ForceRun, *player, true);
  // A speed of zero in the caller's division gives infinity or NaN; such a duration becomes 0.
  if (!std::isfinite(duration) || duration < 0.f) duration = 0.f;
  auto self = Self<BridgeTrigger>();
  engine::tween::Path(player->transform(), std::move(points), duration)
      .SetEase(engine::Ease::Linear)
      .OnComplete([self] {
        if (self) self->OnDone();
      });
}

// Common end of jumps and landings. It undoes TakeOver and TakeOff: colliders turn solid, movement
// returns, and the ball can collide again.
void BridgeTrigger::OnDone() {
  auto& link = RacerLink::Get();
  if (player) racer::Call(link.ForceRun, *player, false);
  if (auto own = OwnCollider()) own->isTrigger = false;
  if (lockEnd) lockEnd->isTrigger = false;
  ReleasePlayer();
  if (player) racer::Call(link.Jump, *player, false);
  if (ball) racer::Call(link.SetEnableCollider, *ball, true);
  if (player && !player->isBot) {
    engine::RaycastHit hit;
    const int mask = engine::LayerMask::GetMask({"SnowGround"});
    // The human's zone count goes up only if snow ground lies within 1 unit below him; landing on
    // anything else leaves it unchanged. The count rises even without an analytics instance.
    if (engine::Physics::Raycast(player->transform().position(), glm::vec3(0.f, -1.f, 0.f), hit, 1.0f, mask)) {
      auto gm = GameManager::Instance();
      ++gm->currentZone;
      if (FirebaseLog::ins)
        FirebaseLog::ins->LogEvent(
            StringConst::Suffixed(StringConst::GAME_PASS_LEVEL_, Prefs::SAVE_LEVEL(), gm->currentZone));
    }
  }
  // Comes last, since the steps above still use this object's fields. The trigger therefore serves
  // a single ride.
  engine::Destroy(gameObject());
}

// A bot's movement is set up again with this trigger's ID before ResetPlayer lets him move; the
// human only needs the reset.
void BridgeTrigger::ReleasePlayer() {
  if (!player) return;
  auto& link = RacerLink::Get();
  if (player->isBot) {
    racer::Call(link.InitMovement, *player, ID, true);
    racer::Call(link.SetPlanToMoveToTarget, *player, false);
  }
  ResetPlayer();
}

void BridgeTrigger::ResetPlayer() {
  if (!player) return;
  auto& link = RacerLink::Get();
  engine::Transform& t = player->transform();
  t.SetParent(static_cast<engine::Transform*>(nullptr), true);
  // glm takes w first, so this is the identity rotation: whatever tilt the ride left is turned out
  // over 0.2 seconds.
  engine::tween::RotateQuaternion(t, glm::quat(1.f, 0.f, 0.f, 0.f), 0.2f);
  racer::Call(link.SetCanMove, *player, true);
  racer::Call(link.SetActiveCharacterController, *player, true);
}

// ---- sound and lock ----

void BridgeTrigger::SetTriggerLockEnd(bool trigger) {
  // Touches lockEnd alone, whereas SetOwnTrigger switches the trigger's own collider as well.
  if (lockEnd) lockEnd->isTrigger = trigger;
}

void BridgeTrigger::PlayAudioOnTrigger() {
  if (!audioSource) return;
  // The mute setting is copied at the start of each play, so changing it mid-sound has no effect
  // from here.
  audioSource->mute = ZorvSoundManager::is_fx_muted;
  audioSource->Play();
}

void BridgeTrigger::StopAudioSource() {
  if (audioSource) audioSource->Stop();
}
