#pragma once
// The part of a racer's movement that lanes, rides, creatures and boosters read and set:
// whether he may move, his posture on a lane, whether he walks a lane floor, the speed
// boost; plus the ground probe with gravity, footsteps and ice picks. The human's and the
// bots' movements derive from it.
#include <vector>

#include <glm/glm.hpp>

#include "foundation/constants/shared_enums.h"
#include "gameplay/entity/entity.h"
#include "gameplay/movement/move_interface.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/particles/particle_system.h"
#include "platform/engine/physics/physics.h"

class Player;
class AnimationEvent;

class EntityMovement : public Entity, public MoveInterface {
 public:
  int layerRaycast = 0;  // ground layers
  std::vector<engine::Ref<engine::ParticleSystem>> icePicklePS;
  engine::Ref<AnimationEvent> animationEvent;
  engine::Ref<engine::Transform> playerRaycastPos;
  bool CanMove = true;
  MoveType LastMoveType = MoveType::Normal;
  MoveType CurrentMoveType = MoveType::Normal;
  bool Skiing = false;
  engine::Ref<engine::ParticleSystem> boostSpeedTrail;

  // Vertical fall speed (x and z stay 0), the last probe, gravity and whether a ride
  // is flinging the racer.
  glm::vec3 playerVelocity{0.f};
  bool groundedPlayer = false;
  float gravityValue = -9.81f;
  bool beingPushed = false;

  static constexpr float kGroundProbe = 0.02f;

  engine::Ref<engine::CharacterController> characterController();
  engine::Ref<engine::AudioSource> audioSource();
  engine::Ref<Player> player();

  bool boostSpeed() const { return _boostSpeed; }
  // Also shows or hides the speed trail.
  void SetBoostSpeed(bool value);
  bool MoveOnBridge() const { return _moveOnBridge; }
  void SetMoveOnBridge(bool value) { _moveOnBridge = value; }

  virtual void BeCanMove();
  virtual void OnWalk();
  virtual void OnIcePick(int id);
  virtual void Init(int id, bool moveable);
  void Jump(bool jump) override;
  bool UpdateMovement(float& distance) override;
  virtual void StopMove() {}

  void SetActiveCharacterController(bool active);
  void SetCharacterControllerCenter(const glm::vec3& center);
  void InitAnimationEvent(engine::Ref<AnimationEvent> relay) { animationEvent = std::move(relay); }

 protected:
  // The ground probe at the feet, then gravity on the vertical speed.
  void ProbeAndGravity();
  // Moves the controller when there is one (reported once when there is none).
  void MoveController(const glm::vec3& delta);
  // The ground straight below the probe point within `length`, triggers ignored.
  bool ProbeDown(float length, int mask, engine::RaycastHit& hit) const;
  glm::vec3 ProbeOrigin() const;

 private:
  void PlayFrom(const char* const* names, int count);
  engine::Ref<engine::CharacterController> _characterController;
  engine::Ref<engine::AudioSource> _audioSource;
  engine::Ref<Player> _player;
  bool _boostSpeed = false;
  bool _moveOnBridge = false;
  bool warnedController_ = false;
};
