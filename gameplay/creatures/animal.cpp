/*
 * Moves the track's animals and settles what happens when a racer's body or ball touches one.
 * Walking is a single endless routine that alternates a walk to a random point around the parent
 * block with a short idle. A contact goes one of two ways by ferocity: a turn that ends in a bite
 * and a fall, or a burst that spawns coins, announces the removal and returns the animal to its
 * pool. The broken_ flag stops a second burst until PrepareToUse clears it.
 */
#include "gameplay/creatures/animal.h"

#include <cmath>
#include <string>

#include "foundation/constants/observer_key.h"
#include "foundation/constants/string_const.h"
#include "foundation/events/observer.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/animation/emoji_controller.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/movement/entity_movement.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/math/math_ext.h"
#include "platform/engine/random/random.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/camera.h"
#include "services/analytics/firebase_log.h"

using engine::Ref;

namespace {

constexpr const char* kMove = "Move";
constexpr const char* kBite = "Bite";

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string RacerName(const Player& racer) { return "racer " + std::to_string(racer.ID); }

// A racer without a movement component counts as unable to move, so TurnAndBite leaves him
// standing.
bool CanMove(const Ref<Player>& racer) {
  if (!racer) return false;
  auto movement = racer->entityMovement();
  return movement && movement->CanMove;
}

}  // namespace

// ---- looked up on first use ----

Ref<engine::NavMeshAgent> Animal::agent() {
  // Only a found agent is kept; a missing one is looked up again on the next call.
  if (!_agent) _agent = GetComponent<engine::NavMeshAgent>();
  return _agent;
}

Ref<engine::Animator> Animal::animator() {
  if (!_animator) _animator = GetComponentInChildren<engine::Animator>();
  return _animator;
}

Ref<engine::Rigidbody> Animal::rigidBody() {
  if (!_rigidBody) _rigidBody = GetComponent<engine::Rigidbody>();
  return _rigidBody;
}

Ref<engine::AudioSource> Animal::audioSource() {
  if (!_audioSource) _audioSource = GetComponent<engine::AudioSource>();
  return _audioSource;
}

// ---- start and per-frame ----

void Animal::Start() {
  if (auto a = agent()) a->SetEnabled(true);
  if (redZone) redZone->SetActive(IsFerocious);
  if (blueZone) blueZone->SetActive(!IsFerocious);
}

void Animal::UpdateAnimal() {
  engine::Transform& t = transform();
  // slideVector is not normalised, so its length scales the speed: (0, 0, 2) at slideSpeed 3 moves
  // 6 units a second.
  if (beingSlided) t.SetPosition(t.position() + slideVector * slideSpeed * engine::Time::deltaTime());
  if (noti)
    if (auto cam = engine::Camera::main()) noti->SetRotation(cam->transform().rotation());
}

void YellowBird::LateUpdate() {
  currentRotation += rotationSpeed * fullRad * engine::Time::deltaTime();
  // At 3 turns a second a frame of 1/60 s adds 18 degrees, so 350 becomes 368 and wraps to 8.
  if (currentRotation >= fullRad) currentRotation -= fullRad;
  if (fanWing) fanWing->SetLocalEulerAngles({kFanTilt, 0.f, currentRotation});
}

// ---- contacts ----

void Animal::DoOnTriggerPlayer() {
  if (IsFerocious) TurnAndBite(player, ball);  // a tame animal lets bodies pass
}

void Animal::OnTriggerSnowballEnter() {
  if (IsFerocious) {
    TurnAndBite(player, ball);
    return;
  }
  // A second ball in the same step finds the animal already gone.
  if (broken_ || parked() || !gameObject().activeInHierarchy()) return;
  broken_ = true;
  PlayOwn(StringConst::SOUND_SPAWN_COIN);
  const std::string who = player ? RacerName(*player) : std::string("a racer");
  engine::Debug::Log(std::string("Animal: ") + KindName() + " bursts under " + who + "'s ball into " +
                     std::to_string(NumberCoin) + " coins");
  Break();
}

void Animal::TurnAndBite(Ref<Player> racer, Ref<Snowball> theirBall) {
  if (!racer) return;
  engine::Transform& t = transform();
  const glm::vec3 to = racer->transform().position() - t.position();
  // The angle runs from the racer's direction to +z, and taking it from 360 gives the heading: 90
  // becomes 270, and -90 becomes 450, which is the same as 90. Height is dropped so the animal
  // turns only about the vertical.
  const float a = engine::math::SignedAngle(glm::vec3(to.x, 0.f, to.z), glm::vec3(0.f, 0.f, 1.f),
                                            glm::vec3(0.f, 1.f, 0.f));
  Ref<Animal> self = Self<Animal>();
  // The racer and ball are captured by value, so the bite lands on this contact's pair whatever
  // the members hold by the end of the turn.
  engine::tween::Rotate(t, {0.f, 360.f - a, 0.f}, kTurnTime).OnComplete([self, racer, theirBall] {
    if (!self) return;
    self->Bite();
    // He may have fallen or boarded a ride during the turn: then only the animal bites.
    if (!CanMove(racer)) return;
    engine::Debug::Log(std::string("Animal: ") + self->KindName() + " bites " + RacerName(*racer));
    if (theirBall) theirBall->Hit(true);
    racer->Fall();
    if (auto emoji = racer->emojiController()) emoji->PlayEmoji(Emoji::HitByAnimal);
    if (!racer->isBot) {
      ZorvSoundManager::Instance()->PlayHeavyHaptic(HapticTypes::HeavyImpact);
      FirebaseLog::Send(StringConst::GAME_INTERACT_FALLPET);
    }
  });
}

void Animal::PlayOwn(const char* clip) {
  auto source = audioSource();
  if (!source) return;
  source->clip = ZorvSoundManager::Instance()->GetAudio(clip);
  // The mute setting is read each time a clip starts, so a change counts from the next clip on.
  source->mute = ZorvSoundManager::is_fx_muted;
  source->Play();
}

void Animal::Bite() {
  ++bites_;
  PlayOwn(StringConst::SOUND_ANIMAL_BITE);
  if (auto a = agent(); a && a->enabled()) a->isStopped = true;
  // Ends IEWalk, which would otherwise release the agent again at its next point.
  StopAllCoroutines();
  if (auto anim = animator()) anim->SetTrigger(kBite);
}

void Animal::Break() {
  auto sound = ZorvSoundManager::Instance();
  sound->PlayHeavyHaptic(HapticTypes::HeavyImpact);
  sound->PlaySoundFx(StringConst::SOUND_SNOWBALL_HIT, false);
  if (GameManager::HasInstance()) GameManager::Instance()->SpawnCoinFrom(transform().position(), NumberCoin);
  // The payload must be a Ref to Animal, not to the concrete kind, as AnimalManager's handler
  // casts to exactly that type and ignores any other.
  Observer::Instance().Notify(ObserverKey::RemoveAnimal, Self<Animal>());
  ReturnToPool();
}

// ---- walking ----

void Animal::GetNextPosition() {
  // Calling this for an animal already walking does nothing, so a second routine does not steer
  // the same agent.
  if (walk_.IsRunning() || !gameObject().activeInHierarchy()) return;
  walk_ = StartCoroutine(IEWalk());
}

bool Animal::NextPoint(glm::vec3& point) {
  engine::Transform* block = transform().parent();
  // A block at z 40 gives targets between z 30.5 and 49.5 before snapping; with no parent the
  // animal wanders about where it stands.
  const glm::vec3 centre = block ? block->position() : transform().position();
  auto& random = engine::Random::Shared();
  for (int i = 0; i < kMaxDraws; ++i) {
    const float rx = random.Range(-kWanderHalf, kWanderHalf);
    const float rz = random.Range(-kWanderHalf, kWanderHalf);
    engine::NavMeshHit hit;
    engine::NavMesh::SamplePosition(centre + glm::vec3(rx, 0.f, rz), hit, kSampleRadius, kAreaMask);
    // A miss comes back at infinity: never hand it to the agent.
    if (hit.hit && Finite(hit.position)) {
      point = hit.position;
      return true;
    }
  }
  return false;
}

engine::Routine Animal::IEWalk() {
  auto a = agent();
  // By reference: the handle lives in this routine, and a small capture needs no heap.
  auto arrived = [&a] { return !a || a->arrived(); };
  for (;;) {
    glm::vec3 point{0.f};
    if (NextPoint(point)) {
      const glm::vec3 here = transform().position();
      // Skips the turn when the target is straight above or below, where there is no direction to
      // face; using the animal's own height keeps it level.
      if (glm::length(glm::vec2(point.x - here.x, point.z - here.z)) > 1e-4f)
        transform().LookAt({point.x, here.y, point.z});
      if (a && a->enabled()) {
        a->isStopped = false;
        a->SetDestination(point);
      }
      if (auto anim = animator()) anim->SetBool(kMove, true);
      co_await engine::WaitUntil(arrived);
    }
    // Idle.
    if (a && a->enabled()) a->isStopped = true;
    if (auto anim = animator()) anim->SetBool(kMove, false);
    co_await engine::WaitForSeconds(engine::Random::Shared().Range(0.f, kIdleMax));
  }
}

Ref<Animal> AddAnimalKind(engine::GameObject& object, const std::string& kind) {
  if (kind == "Panther") return object.AddComponent<Panther>();
  if (kind == "Pig") return object.AddComponent<Pig>();
  if (kind == "Turtle") return object.AddComponent<Turtle>();
  if (kind == "Unicorn") return object.AddComponent<Unicorn>();
  if (kind == "Capy3ra") return object.AddComponent<Capy3ra>();
  if (kind == "YellowBird") return object.AddComponent<YellowBird>();
  return {};
}
