/*
 * Supplies what the human's and the bots' movements share: component lookups kept after the first
 * success, the ground probe with gravity, controller moves and sounds. A derived UpdateMovement
 * calls ProbeAndGravity first and passes playerVelocity times the frame time to MoveController.
 * Jump and UpdateMovement do no moving here and log an error, so a derived class has to override
 * them.
 */
#include "gameplay/movement/entity_movement.h"

#include <string>

#include "foundation/constants/string_const.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/racers/player.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"

using engine::Ref;

Ref<engine::CharacterController> EntityMovement::characterController() {
  if (!_characterController) _characterController = GetComponent<engine::CharacterController>();
  return _characterController;
}

Ref<engine::AudioSource> EntityMovement::audioSource() {
  if (!_audioSource) _audioSource = GetComponent<engine::AudioSource>();
  return _audioSource;
}

Ref<Player> EntityMovement::player() {
  if (!_player) _player = GetComponent<Player>();
  return _player;
}

void EntityMovement::SetBoostSpeed(bool value) {
  _boostSpeed = value;
  if (boostSpeedTrail) boostSpeedTrail->gameObject().SetActive(value);
}

void EntityMovement::BeCanMove() { CanMove = true; }

void EntityMovement::Init(int, bool) {}

void EntityMovement::Jump(bool) {
  engine::Debug::LogError("EntityMovement on " + gameObject().name() + ": Jump needs the human's or a bot's movement");
}

bool EntityMovement::UpdateMovement(float& distance) {
  distance = 0.f;
  engine::Debug::LogError("EntityMovement on " + gameObject().name() +
                          ": UpdateMovement needs the human's or a bot's movement");
  return false;
}

void EntityMovement::SetActiveCharacterController(bool active) {
  if (auto controller = characterController()) controller->SetEnabled(active);
}

void EntityMovement::SetCharacterControllerCenter(const glm::vec3& center) {
  if (auto controller = characterController()) controller->center = center;
}

glm::vec3 EntityMovement::ProbeOrigin() const {
  return playerRaycastPos ? playerRaycastPos->position() : transform().position();
}

bool EntityMovement::ProbeDown(float length, int mask, engine::RaycastHit& hit) const {
  return engine::Physics::Raycast(ProbeOrigin(), {0.f, -1.f, 0.f}, hit, length, mask,
                                  engine::QueryTriggerInteraction::Ignore);
}

void EntityMovement::ProbeAndGravity() {
  engine::RaycastHit hit;
  groundedPlayer = ProbeDown(kGroundProbe, layerRaycast, hit);
  // Landing counts only while falling: a racer just flung upward can still be within 0.02 of the
  // ground, and without the sign test his speed and beingPushed would be cleared at once.
  if (groundedPlayer && playerVelocity.y < 0) {
    playerVelocity.y = 0.f;
    beingPushed = false;
  }
  // Gravity is added even when grounded, so the speed is below zero at the next probe: a 0.02 s
  // frame leaves 0 - 9.81 * 0.02 = -0.196, which that probe sets back to 0 if he is still
  // grounded.
  playerVelocity.y += gravityValue * engine::Time::deltaTime();
}

void EntityMovement::MoveController(const glm::vec3& delta) {
  if (auto controller = characterController()) {
    controller->Move(delta);
  } else if (!warnedController_) {
    warnedController_ = true;
    engine::Debug::LogWarning("Movement on " + gameObject().name() + ": no character controller; the racer stays put");
  }
}

// ---- footsteps and ice picks ----

void EntityMovement::PlayFrom(const char* const* names, int count) {
  auto source = audioSource();
  if (!source || count <= 0) return;
  // The upper bound is exclusive, so the index stays within names; a count of 0 has returned
  // above.
  const char* name = names[engine::Random::Shared().Range(0, count)];
  source->clip = ZorvSoundManager::Instance()->GetAudio(name);
  source->mute = ZorvSoundManager::is_fx_muted;
  source->Play();
}

void EntityMovement::OnWalk() {
  PlayFrom(StringConst::SOUND_WALK.data(), static_cast<int>(StringConst::SOUND_WALK.size()));
}

void EntityMovement::OnIcePick(int id) {
  // The sound comes before the id check, so a bad id is still heard and only its effect is
  // missing.
  PlayFrom(StringConst::SOUND_ICE_PICK.data(), static_cast<int>(StringConst::SOUND_ICE_PICK.size()));
  if (id < 0 || id >= static_cast<int>(icePicklePS.size()) || !icePicklePS[static_cast<size_t>(id)]) {
    engine::Debug::LogWarning("Movement on " + gameObject().name() + ": no ice-pick effect " + std::to_string(id));
    return;
  }
  icePicklePS[static_cast<size_t>(id)]->Play();
}
