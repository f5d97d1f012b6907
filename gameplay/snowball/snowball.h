#pragma once
// A racer's ball. Its size (CurrentScale, 0 to maxScale) grows with the distance rolled
// on the ground, shrinks when a lane or a laser melts it, drops to nothing when smashed
// and is forced by the Super Ball and the finish. The visible scale and the forward
// offset follow the size with tweens. Two balls that touch duel: the strictly larger wins.
//
// The ball object carries a kinematic body and this component; its trigger collider
// sits on a child on layer Snowball, so contacts and raycasts reach the ball.
#include <optional>

#include <glm/glm.hpp>

#include "gameplay/entity/entity.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/particles/particle_system.h"
#include "platform/engine/physics/physics.h"

class Player;
class SnowballRaycast;

class Snowball : public Entity {
 public:
  engine::Ref<engine::Transform> sphere;
  engine::Ref<engine::Transform> playerRollTopTransform;
  engine::Ref<engine::SphereCollider> sphereCollider;
  engine::Ref<SnowballRaycast> snowballRaycast;
  engine::Ref<engine::Transform> trailTransform;
  engine::Ref<engine::ParticleSystem> hitEffect;
  engine::Ref<engine::AudioSource> snowHitAudioSource;
  engine::Ref<engine::AudioSource> snowDecreaseAudioSource;
  engine::Ref<engine::ParticleSystem> moveEffect;
  engine::Ref<engine::ParticleSystem> speedUpParticle;

  bool isApearing = false;
  bool isAppeared = false;
  bool isTransing = false;
  bool isTransed = false;
  float ScaleToApear = 0.2f;
  float distanceFactor = 0.05f;
  float maxScale = 3.5f;
  float smallBallValue = 0.4f;
  float normalBallValue = 0.8f;
  float highBallValue = 1.6f;
  glm::vec3 defaultPos{0.f, 0.f, 0.29f};
  float defaultScale = 1.f;
  float rotationX = 0.f;
  float rotationSpeed = 0.5f;  // turns per second
  bool IsRolling = false;

  float CurrentScale() const { return _currentScale; }
  void SetCurrentScale(float value) { _currentScale = value; }
  // The racer that pushes this ball, found once among its parents.
  engine::Ref<Player> player();

  // Grows the ball by a rolled distance (only on the ground), or melts it for a negative one.
  void InscreaseScaleByDistance(float distance);
  // The size law: a rolled distance adds factor x distance to the size, a melt takes
  // factor x |distance| off its square (never below 0); at most maxScale.
  static float ScaleAfter(float size, float distance, float factor, float maxScale);
  // Sets the size at once (at most maxScale) and tweens the look there; a negative time
  // means one physics step.
  void ForceScaleTo(float scaleValue, float scaleUpTime);
  // Smashes the ball to nothing with its sound and burst.
  void Hit(bool is3D);
  void Roll(bool roll);
  void CheckGround();
  bool OnTheGround() const;
  void SetEnableCollider(bool isEnabled);
  void SetDefaultPos();
  void PlaySpeedUpParticle(bool play);
  bool IsSmallBall() const { return _currentScale >= smallBallValue && _currentScale < normalBallValue; }
  bool IsNormalBall() const { return _currentScale >= normalBallValue && _currentScale < highBallValue; }
  bool IsHighBall() const { return _currentScale >= highBallValue; }

  // The forward offset the ladder gives a size in its own band, or none where the offset
  // stays (just above the appear size) or the band has the one-time transition.
  std::optional<float> LadderOffset(float n) const;

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void UpdateLook(float n);
  void ApplyOffsetLadder(float n);
  void StopTweens();
  float _currentScale = 0.f;
  engine::Ref<Player> _player;
};

// The duel of two balls that touched, `mine` handling the contact. Returns the loser, or
// none when the contact does not count.
engine::Ref<Snowball> SnowballDuel(Snowball& mine, Snowball& other);
