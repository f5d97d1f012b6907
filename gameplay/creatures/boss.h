#pragma once
// The creatures of the end bridge. The boss stands in the boss arena behind the
// multiplier platforms: it roars every 4 to 8 s until a result screen is up, and smashes
// the kicked ball that reaches it, then dies. The mini boss only absorbs the kicked ball.
// Either takes the first ball only, and only the kicked copy (a ball with no racer): a
// racer's own ball touching one is left as it is.
#include "gameplay/entity/entity.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/routine/routine.h"

class Boss : public Entity {
 public:
  static constexpr float kRoarMin = 4.f;
  static constexpr float kRoarMax = 8.f;

  bool died = false;

  engine::Ref<engine::Animator> animator();
  engine::Ref<engine::AudioSource> audioSource();  // holds the roar

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void RandomRoar();
  void Die();

  int roars() const { return roars_; }

 private:
  engine::Routine IERoar();

  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::AudioSource> _audioSource;
  int roars_ = 0;
};

class MiniBoss : public Entity {
 public:
  bool died = false;

  void OnTriggerEnter(engine::Collider& other) override;
};

// The shared smash: when `other` is the kicked ball's collider and nothing was smashed
// yet, marks `died`, plays the heavy haptic and the smash sound, detaches the ball where
// it is and smashes it. True when it did.
bool SmashKickedBall(engine::Collider& other, bool& died, const char* who);
