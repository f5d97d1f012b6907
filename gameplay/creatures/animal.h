#pragma once
// The animals that wander the track blocks. A ferocious one (red zone) bites a racer whose
// body (the human's) or ball touches it: it turns to him, bites, and his ball is smashed
// and he falls. A tame one (blue zone) bursts into a ring of coins when a ball hits it and
// goes back to its pool. They walk from point to point of their block's walkable surface
// from the countdown's end; a ferocious animal that has bitten stands for good.
//
// The kinds differ only in their templates (look, animator, ferocity); the yellow bird
// also spins its fan.
#include <string>

#include <glm/glm.hpp>

#include "gameplay/creatures/obstacle.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/navigation/nav_components.h"
#include "platform/engine/routine/routine.h"

class Animal : public Obstacle {
 public:
  // Walk targets are drawn this far from the block's centre along x and z, and snapped onto
  // the walkable surface from at most kSampleRadius, on area mask kAreaMask.
  static constexpr float kWanderHalf = 9.5f;
  static constexpr float kSampleRadius = 15.f;
  static constexpr int kAreaMask = 1;
  // Draws of a walk target in one go; when none lands on the surface the animal idles
  // and tries again.
  static constexpr int kMaxDraws = 8;
  static constexpr float kTurnTime = 0.1f;
  static constexpr float kIdleMax = 2.f;

  // Scene data.
  bool beingSlided = false;
  float slideSpeed = 0.f;
  glm::vec3 slideVector{0.f};
  bool IsFerocious = false;
  engine::Ref<engine::GameObject> blueZone;
  engine::Ref<engine::GameObject> redZone;
  engine::Ref<engine::Transform> noti;  // faces the camera; may be absent
  int NumberCoin = 5;

  engine::Ref<engine::NavMeshAgent> agent();
  engine::Ref<engine::Animator> animator();
  engine::Ref<engine::Rigidbody> rigidBody();
  engine::Ref<engine::AudioSource> audioSource();

  // The kind's name for the account ("Panther").
  virtual const char* KindName() const { return "Animal"; }

  void PrepareToUse() override { broken_ = false; }
  void Start() override;
  void DoOnTriggerPlayer() override;
  void OnTriggerSnowballEnter() override;
  // Each frame while the race plays.
  virtual void UpdateAnimal();

  // Starts the walk (the manager starts it through GetNextPosition).
  void StartMove() { GetNextPosition(); }
  void GetNextPosition();
  void Bite();
  void Break();

  bool walking() const { return walk_.IsRunning(); }
  int bites() const { return bites_; }

 private:
  // The turn towards the racer, then the bite, for this contact's racer and ball.
  void TurnAndBite(engine::Ref<Player> racer, engine::Ref<Snowball> ball);
  void PlayOwn(const char* clip);
  engine::Routine IEWalk();
  bool NextPoint(glm::vec3& point);

  engine::Ref<engine::NavMeshAgent> _agent;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::Rigidbody> _rigidBody;
  engine::Ref<engine::AudioSource> _audioSource;
  engine::RoutineHandle walk_;
  int bites_ = 0;
  bool broken_ = false;
};

class Panther : public Animal {
 public:
  Panther() { NumberCoin = 5; }
  const char* KindName() const override { return "Panther"; }
};

class Pig : public Animal {
 public:
  Pig() { NumberCoin = 5; }
  const char* KindName() const override { return "Pig"; }
};

class Turtle : public Animal {
 public:
  Turtle() { NumberCoin = 5; }
  const char* KindName() const override { return "Turtle"; }
};

class Unicorn : public Animal {
 public:
  Unicorn() { NumberCoin = 5; }
  const char* KindName() const override { return "Unicorn"; }
};

class Capy3ra : public Animal {
 public:
  Capy3ra() { NumberCoin = 5; }
  const char* KindName() const override { return "Capy3ra"; }
};

// Its fan turns `rotationSpeed` times a second about its own z, tilted 25.357° about x,
// every frame after the updates, also outside the race.
class YellowBird : public Animal {
 public:
  static constexpr float kFanTilt = 25.357f;

  engine::Ref<engine::Transform> fanWing;
  float rotationSpeed = 3.f;
  float currentRotation = 0.f;
  float fullRad = 360.f;

  const char* KindName() const override { return "YellowBird"; }
  void LateUpdate() override;
};

// Adds the animal of the named kind ("Panther" ... "YellowBird") to the object; none for a
// name that is no kind.
engine::Ref<Animal> AddAnimalKind(engine::GameObject& object, const std::string& kind);
