/*
 * Keeps a ball's size as a number that changes at once, while tweens bring its visible scale and
 * forward offset after it. Rolled distance passes through ScaleAfter to UpdateLook, which picks
 * between appearing, growing and hiding; ForceScaleTo goes round that path and drives the scale
 * directly. Growth reads the last answer of the ground probe, so CheckGround has to run before
 * distance is added. A trigger contact leads to SnowballDuel, where Hit takes the loser's size to
 * zero before its racer falls.
 */
#include "gameplay/snowball/snowball.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/constants/string_const.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/animation/emoji_controller.h"
#include "gameplay/movement/entity_movement.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball_raycast.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/math/math_ext.h"
#include "platform/engine/tween/tween.h"
#include "services/analytics/firebase_log.h"

using engine::Ref;
namespace tween = engine::tween;

namespace {

constexpr float kAppearZ = 0.35f;
constexpr float kAppearTime = 0.2f;
constexpr float kGrowTime = 0.5f;
constexpr float kTransitionZ = 0.15f;
constexpr float kTransitionEnd = 0.9f;

void LogEvent(const char* name) {
  if (FirebaseLog::ins) FirebaseLog::ins->LogEvent(name);
}

bool IsHuman(const Ref<Player>& racer) { return racer && !racer->isBot; }

}  // namespace

Ref<Player> Snowball::player() {
  if (!_player) _player = GetComponentInParent<Player>();
  return _player;
}

// ---- size ----

void Snowball::InscreaseScaleByDistance(float distance) {
  if (!std::isfinite(distance)) {
    engine::Debug::LogWarning("Snowball " + std::to_string(ID) + ": ignored a distance that is not a number");
    return;
  }
  const float s = _currentScale;
  if (distance > 0 && !OnTheGround()) return;  // a ball in the air does not grow
  // Below the appear size the factor goes back to 0.05, so another value lasts only once the ball
  // is showing.
  if (s < ScaleToApear) distanceFactor = 0.05f;
  const float k = distanceFactor;

  const float next = ScaleAfter(s, distance, k, maxScale);
  // Melted away entirely goes without the shrink sound.
  const bool meltedAway = distance < 0 && k * distance + s * s < 0;
  // The isPlaying test keeps a steady melt from restarting the sound and haptic on every call.
  if (next < s && !meltedAway && snowDecreaseAudioSource && !snowDecreaseAudioSource->isPlaying()) {
    if (IsHuman(player())) ZorvSoundManager::Instance()->PlaySoftHaptic(HapticTypes::SoftImpact);
    snowDecreaseAudioSource->mute = ZorvSoundManager::is_fx_muted;
    snowDecreaseAudioSource->Play();
  }
  _currentScale = next;
  UpdateLook(_currentScale);
}

// With size 1 and factor 0.05, rolling 2 gives 1.1 and melting 2 gives sqrt(0.9), about 0.95. Size
// 0.3 has only 0.09 to lose, so the same melt gives 0.
float Snowball::ScaleAfter(float size, float distance, float factor, float maxScale) {
  float next = size;
  if (distance > 0)
    next = size + factor * distance;
  else if (distance < 0)
    next = factor * distance + size * size < 0 ? 0.f : std::sqrt(factor * distance + size * size);
  return std::min(next, maxScale);
}

void Snowball::UpdateLook(float n) {
  engine::Transform& t = transform();
  if (n > ScaleToApear) {
    if (!isAppeared) {
      isAppeared = true;
      isApearing = true;
      // The appearance runs to ScaleToApear, not to n. Calls during it leave the look alone, and
      // the first one after it tweens to the size reached by then. The captured Ref lets the
      // callback do nothing once the ball is gone.
      tween::LocalMoveZ(t, kAppearZ, kAppearTime);
      Ref<Snowball> self = Self<Snowball>();
      tween::Scale(t, ScaleToApear, kAppearTime).OnComplete([self] {
        if (self) self->isApearing = false;
      });
      return;
    }
    if (isApearing) return;
    ApplyOffsetLadder(n);
    tween::Scale(t, n, kGrowTime);
  } else if (n < ScaleToApear && isAppeared) {
    // An appear or grow tween still running would pull the scale up against the hiding one.
    StopTweens();
    isAppeared = false;
    isApearing = false;
    tween::LocalMoveZ(t, kAppearZ, engine::Time::deltaTime());
    tween::Scale(t, 0.f, kAppearTime).SetEase(engine::Ease::OutBack);
  }
}

std::optional<float> Snowball::LadderOffset(float n) const {
  if (n < 0.5f) return std::nullopt;
  if (n < 0.7f) return 0.35f + (n - 0.5f) * 0.05f / 0.2f;
  if (n < normalBallValue) return 0.4f + (n - 0.7f) * 0.05f / 0.1f;
  if (n < kTransitionEnd) return std::nullopt;
  if (n < 1.0f) return 0.2f + (n - 0.9f) * 0.06f / 0.1f;
  if (n < 1.2f) return 0.26f + (n - 1.0f) * 0.06f / 0.2f;
  if (n < 1.4f) return 0.32f + (n - 1.2f) * 0.04f / 0.2f;
  if (n < 1.5f) return 0.36f + (n - 1.4f) * 0.02f / 0.1f;
  if (n < 2.0f) return 0.38f + 2.f * (n - 1.5f) * -0.03f;
  if (n < 2.5f) return 0.35f + 2.f * (n - 2.0f) * -0.2f;
  return 0.15f + 2.f * (n - 2.5f) * -0.05f;
}

void Snowball::ApplyOffsetLadder(float n) {
  engine::Transform& t = transform();
  const float step = engine::Time::fixedDeltaTime();
  if (n >= normalBallValue && n < kTransitionEnd) {
    if (!isTransed) {
      // The drop to the small offset is eased in once per ball.
      isTransed = true;
      // While the easing runs, isTransing holds back the one-step move below, which would compete
      // with it.
      isTransing = true;
      Ref<Snowball> self = Self<Snowball>();
      tween::LocalMoveZ(t, kTransitionZ, kAppearTime).OnComplete([self] {
        if (self) self->isTransing = false;
      });
    } else if (!isTransing) {
      tween::LocalMoveZ(t, kTransitionZ, step);
    }
    return;
  }
  if (auto z = LadderOffset(n)) tween::LocalMoveZ(t, *z, step);
}

void Snowball::StopTweens() { tween::Kill(transform()); }

void Snowball::ForceScaleTo(float scaleValue, float scaleUpTime) {
  if (!std::isfinite(scaleValue) || scaleValue < 0) {
    engine::Debug::LogWarning("Snowball " + std::to_string(ID) + ": cannot force the size to " +
                              std::to_string(scaleValue) + "; 0 is used");
    scaleValue = 0.f;
  }
  // Marked as showing here, so the next UpdateLook grows the ball instead of playing the
  // appearance.
  if (scaleValue > ScaleToApear) isAppeared = true;
  StopTweens();
  // The size changes before the tween ends, so duels and size checks see the new value at once.
  _currentScale = std::min(scaleValue, maxScale);
  const float time = scaleUpTime < 0 ? engine::Time::fixedDeltaTime() : scaleUpTime;
  tween::Scale(transform(), _currentScale, time).SetEase(engine::Ease::OutBack);
}

void Snowball::Hit(bool is3D) {
  if (snowHitAudioSource) {
    snowHitAudioSource->spatialBlend = is3D ? 1.f : 0.f;
    snowHitAudioSource->mute = ZorvSoundManager::is_fx_muted;
    snowHitAudioSource->Play();
  }
  if (hitEffect) hitEffect->Play();
  ForceScaleTo(0.f, -1.f);
}

// ---- rolling and probing ----

void Snowball::Roll(bool roll) {
  IsRolling = roll;
  if (roll) {
    // At 0.5 turns a second a 0.02 s frame adds 3.6 degrees; taking off a full turn keeps the
    // angle small over a long roll.
    rotationX += engine::Time::deltaTime() * 360.f * rotationSpeed;
    if (rotationX >= 360.f) rotationX -= 360.f;
    if (sphere) sphere->SetLocalRotation(engine::math::Euler(rotationX, 0.f, 0.f));
    if (moveEffect && !moveEffect->isPlaying()) moveEffect->Play();
  } else if (moveEffect && moveEffect->isPlaying()) {
    moveEffect->Stop();
  }
}

void Snowball::CheckGround() {
  if (trailTransform) {
    // The trail is a child of the scaled ball, so the inverse cancels the ball's scale: size 2
    // gives 0.5. Up to the appear size the plain default is used, which avoids dividing by zero.
    const float f = _currentScale > ScaleToApear ? defaultScale / _currentScale : defaultScale;
    trailTransform->SetLocalScale(glm::vec3(f));
  }
  if (snowballRaycast) snowballRaycast->CheckGround();
}

bool Snowball::OnTheGround() const { return snowballRaycast && snowballRaycast->IsGrounded; }

void Snowball::SetEnableCollider(bool isEnabled) {
  if (sphereCollider) sphereCollider->SetEnabled(isEnabled);
}

void Snowball::SetDefaultPos() { transform().SetLocalPosition(defaultPos); }

void Snowball::PlaySpeedUpParticle(bool play) {
  if (!speedUpParticle) return;
  if (play)
    speedUpParticle->Play();
  else
    speedUpParticle->Stop();
}

// ---- duel ----

void Snowball::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().layer() != engine::Layers::Snowball) return;
  engine::Transform* parent = other.transform().parent();
  if (!parent) return;
  auto theirs = parent->gameObject().GetComponent<Snowball>();
  if (!theirs || theirs.Get() == this) return;
  SnowballDuel(*this, *theirs);
}

Ref<Snowball> SnowballDuel(Snowball& mine, Snowball& other) {
  // A smashed ball has size 0, so if both balls report the same contact, the second report ends
  // here and nobody falls twice.
  if (mine.CurrentScale() == 0.f || other.CurrentScale() == 0.f) return nullptr;
  auto myRacer = mine.player();
  auto theirRacer = other.player();
  if (!myRacer || !theirRacer) return nullptr;
  auto myMove = myRacer->entityMovement();
  auto theirMove = theirRacer->entityMovement();
  if (!myMove || !theirMove) return nullptr;
  if (!myMove->CanMove || !theirMove->CanMove || myMove->MoveOnBridge() || theirMove->MoveOnBridge()) return nullptr;

  // The strictly larger ball wins; on a tie the ball handling the contact loses.
  const bool theyLose = other.CurrentScale() < mine.CurrentScale();
  Snowball& loser = theyLose ? other : mine;
  Ref<Player> loserRacer = theyLose ? theirRacer : myRacer;
  Ref<Player> winnerRacer = theyLose ? myRacer : theirRacer;

  loser.Hit(true);
  loserRacer->Fall();
  if (auto emoji = loserRacer->emojiController()) emoji->PlayEmoji(Emoji::HitByPlayer);
  if (auto emoji = winnerRacer->emojiController()) emoji->PlayEmoji(Emoji::HitPlayer);

  // A human winner is checked first, so two humans log one win; two bots log nothing.
  if (IsHuman(winnerRacer)) {
    ZorvSoundManager::Instance()->PlayHeavyHaptic(HapticTypes::HeavyImpact);
    LogEvent(StringConst::GAME_INTERACT_HITNPC);
  } else if (IsHuman(loserRacer)) {
    ZorvSoundManager::Instance()->PlayHeavyHaptic(HapticTypes::HeavyImpact);
    LogEvent(StringConst::GAME_INTERACT_FALLNPC);
  }
  return loser.Self<Snowball>();
}
