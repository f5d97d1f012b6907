/*
 * Connects events raised by animation clips to gameplay. The constructor registers a handler under
 * each event name; when a clip raises one, the handler calls the method, which passes it to the
 * racer's movement, the racer, or a hook if one is set. The racer is looked up when an event first
 * needs it and then kept.
 */
#include "gameplay/animation/animation_event.h"

#include "foundation/constants/string_const.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/movement/entity_movement.h"
#include "gameplay/racers/player.h"
#include "platform/engine/log/debug_log.h"

AnimationEvent::AnimationEvent() {
  using Args = engine::AnimationEventArgs;
  // The strings are the lookup keys and must match the clips exactly; renaming a method does not
  // change them.
  const std::pair<const char*, void (AnimationEvent::*)()> plain[] = {
      {"BeCanMove", &AnimationEvent::BeCanMove},
      {"OnWalk", &AnimationEvent::OnWalk},
      {"OnKickBall", &AnimationEvent::OnKickBall},
      {"OnTouchCart", &AnimationEvent::OnTouchCart},
      {"OnJumpToCart", &AnimationEvent::OnJumpToCart},
      {"OnDriveParaglide", &AnimationEvent::OnDriveParaglide},
      {"OnStopParaglide", &AnimationEvent::OnStopParaglide},
      {"OnLiftDone", &AnimationEvent::OnLiftDone},
      {"OnLower", &AnimationEvent::OnLower},
      {"OnTouchToLiftSnowball", &AnimationEvent::OnTouchToLiftSnowball},
      {"OnSitInCar", &AnimationEvent::OnSitInCar},
      {"OnDownFromCar", &AnimationEvent::OnDownFromCar},
      {"OnJumpUp", &AnimationEvent::OnJumpUp},
      {"OnJumpDown", &AnimationEvent::OnJumpDown},
      {"HookShot", &AnimationEvent::HookShot},
      {"HookSwing", &AnimationEvent::HookSwing},
  };
  for (const auto& [name, method] : plain) {
    // A structured binding can't be captured directly by a lambda in C++17, hence the plain copy.
    auto m = method;
    RegisterAnimationEvent(name, [this, m](const Args&) { (this->*m)(); });
  }
  // Registered apart from the table because it needs the event's integer argument.
  RegisterAnimationEvent("OnIcePick", [this](const Args& e) { OnIcePick(e.intParameter); });
}

engine::Ref<Player> AnimationEvent::player() {
  // A failed search is not remembered, so a model attached to its racer later still finds it on
  // the next event; just the warning is limited to one.
  if (_player) return _player;
  engine::Transform* parent = transform().parent();
  engine::Transform* racer = parent ? parent->parent() : nullptr;
  if (racer) _player = racer->gameObject().GetComponent<Player>();
  if (!_player && !warned_) {
    warned_ = true;
    engine::Debug::LogWarning("AnimationEvent on " + gameObject().name() +
                              ": no racer two levels above the model; its events reach no racer");
  }
  return _player;
}

void AnimationEvent::BeCanMove() {
  if (auto p = player())
    if (auto movement = p->entityMovement()) movement->BeCanMove();
}

void AnimationEvent::OnWalk() {
  if (auto p = player())
    if (auto movement = p->entityMovement()) movement->OnWalk();
}

void AnimationEvent::OnIcePick(int id) {
  if (auto p = player())
    if (auto movement = p->entityMovement()) movement->OnIcePick(id);
}

void AnimationEvent::OnKickBall() {
  // The sound needs neither a racer nor a hook.
  ZorvSoundManager::Instance()->PlaySoundFx(StringConst::SOUND_PLAYER_KICK, false);
  Run(OnKickBallAction);
}

void AnimationEvent::OnLower() {
  // The racer acts first, so the hook runs after LowerSnowball has returned.
  if (auto p = player()) p->LowerSnowball();
  Run(OnLowerAction);
}

void AnimationEvent::OnTouchToLiftSnowball() {
  if (auto p = player()) p->LiftSnowball();
}
