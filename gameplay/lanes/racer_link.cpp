/*
 * Lets the lanes act on racers and balls through a table of callbacks that forward to the racer's
 * own components. Entries that need the animation, movement, emoji or ball component look it up on
 * each call and do nothing, or return a fallback, when it is absent. `Racers` builds the complete
 * table, `storage` keeps one per engine, and `Get` hands it out by reference. `Set` and `Reset`
 * overwrite that same table, so they affect everything in the engine that drives racers through
 * it.
 */
#include "gameplay/lanes/racer_link.h"

#include "gameplay/animation/animation_event.h"
#include "gameplay/animation/emoji_controller.h"
#include "gameplay/animation/player_animation.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/movement/entity_movement.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "gameplay/snowball/snowball_template.h"
#include "platform/engine/core/per_engine.h"
#include "platform/engine/physics/physics.h"

namespace {

// Null for an entity that is not a Snowball, which is how the entries taking an Entity tell a real
// ball from another entity and fall back.
Snowball* AsBall(Entity& e) { return dynamic_cast<Snowball*>(&e); }

// `fn` runs at once or not at all, never later, so callers may capture their own arguments by
// reference. The same holds for the two helpers that follow.
template <class Fn>
void WithAnimation(Player& p, Fn&& fn) {
  if (auto a = p.playerAnimation()) fn(*a);
}
template <class Fn>
void WithMovement(Player& p, Fn&& fn) {
  if (auto m = p.entityMovement()) fn(*m);
}
template <class Fn>
void WithBall(Entity& e, Fn&& fn) {
  if (auto* b = AsBall(e)) fn(*b);
}

// Returns the address of the hook inside `e`, so the caller assigns it in place and must not keep
// the pointer longer than `e` lives. A new RideEvent needs a case here: without one it yields null
// and its hook is silently dropped.
AnimationEvent::Hook* HookOf(AnimationEvent& e, RideEvent which) {
  switch (which) {
    case RideEvent::TouchCart: return &e.OnTouchCartAction;
    case RideEvent::JumpToCart: return &e.OnJumpToCartAction;
    case RideEvent::DriveParaglide: return &e.OnDriveParaglideAction;
    case RideEvent::StopParaglide: return &e.OnStopParaglideAction;
    case RideEvent::LiftDone: return &e.OnLiftDoneAction;
    case RideEvent::Lower: return &e.OnLowerAction;
    case RideEvent::InCar: return &e.OnInCarAction;
    case RideEvent::DownFromCar: return &e.OnDownFromCarAction;
    case RideEvent::JumpUp: return &e.OnJumpUpAction;
    case RideEvent::JumpDown: return &e.OnJumpDownAction;
    case RideEvent::HookShot: return &e.OnHookShotAction;
    case RideEvent::HookSwing: return &e.OnHookSwingAction;
  }
  return nullptr;
}

// JumpInCannon and Ride take no flag, so passing false still starts them; it cannot be used to end
// those two poses.
void Play(PlayerAnimation& a, RideAnim which, bool on) {
  switch (which) {
    case RideAnim::JumpInCannon: a.JumpInCannon(); return;
    case RideAnim::JumpTrampoline: a.JumpTrampoline(on); return;
    case RideAnim::Fly: a.Fly(on); return;
    case RideAnim::Ride: a.Ride(); return;
    case RideAnim::FreeFall: a.FreeFall(on); return;
    case RideAnim::Lift: a.Lift(on); return;
    case RideAnim::ClimbRope: a.ClimbRope(on); return;
    case RideAnim::ClimbWall: a.ClimbWall(on); return;
    case RideAnim::Hook: a.Hook(on); return;
    case RideAnim::Paragliding: a.Paragliding(on); return;
    case RideAnim::Zipline: a.Zipline(on); return;
    case RideAnim::DriveCar: a.DriveCar(on); return;
    case RideAnim::DriveSnowMobile: a.DriveSnowMobile(on); return;
    case RideAnim::Slide: a.Slide(on); return;
  }
}

// The link to the racers of gameplay/racers, movement, animation and snowball.
RacerLink Racers() {
  RacerLink l;
  l.Walk = [](Player& p, bool v) { WithAnimation(p, [v](PlayerAnimation& a) { a.Walk(v); }); };
  l.ForceRun = [](Player& p, bool v) { WithAnimation(p, [v](PlayerAnimation& a) { a.ForceRun(v); }); };
  l.Win = [](Player& p) { WithAnimation(p, [](PlayerAnimation& a) { a.Win(); }); };
  l.Kick = [](Player& p) { WithAnimation(p, [](PlayerAnimation& a) { a.Kick(); }); };
  l.PlayEmoji = [](Player& p, Emoji e) {
    if (auto c = p.emojiController()) c->PlayEmoji(e);
  };
  l.SetKickBallHook = [](Player& p, std::function<void()> hook) {
    WithMovement(p, [&hook](EntityMovement& m) {
      // With no movement or no animation event the hook is dropped without notice, so a caller
      // must not count on it being run.
      if (m.animationEvent) m.animationEvent->OnKickBallAction = std::move(hook);
    });
  };
  l.SetRideHook = [](Player& p, RideEvent which, std::function<void()> hook) {
    WithMovement(p, [&](EntityMovement& m) {
      // Example: RideEvent::Lower resolves to `OnLowerAction`, and the hook is moved there only
      // once the slot is known to exist.
      if (m.animationEvent)
        if (auto* slot = HookOf(*m.animationEvent, which)) *slot = std::move(hook);
    });
  };
  l.Animate = [](Player& p, RideAnim which, bool on) {
    WithAnimation(p, [which, on](PlayerAnimation& a) { Play(a, which, on); });
  };
  l.SetActiveSpeedTrail = [](bool v) {
    // Checked before `Instance()`, so without a game manager the call simply does nothing.
    if (!GameManager::HasInstance()) return;
    if (auto trail = GameManager::Instance()->SpeedTrailGO) trail->SetActive(v);
  };
  l.StopMove = [](Player& p) { WithMovement(p, [](EntityMovement& m) { m.StopMove(); }); };
  l.SetCanMove = [](Player& p, bool v) { WithMovement(p, [v](EntityMovement& m) { m.CanMove = v; }); };
  l.MoveOnBridge = [](Player& p) {
    auto m = p.entityMovement();
    return m && m->MoveOnBridge();
  };
  l.SetMoveOnBridge = [](Player& p, bool v) { WithMovement(p, [v](EntityMovement& m) { m.SetMoveOnBridge(v); }); };
  l.SetMoveType = [](Player& p, MoveType t) { p.SetMoveType(t); };
  l.GetMoveType = [](Player& p) { return p.GetMoveType(); };
  l.UpdateMoveType = [](Player& p) { p.UpdateMoveType(); };
  l.SetActiveCharacterController = [](Player& p, bool v) {
    WithMovement(p, [v](EntityMovement& m) { m.SetActiveCharacterController(v); });
  };
  l.Jump = [](Player& p, bool v) { WithMovement(p, [v](EntityMovement& m) { m.Jump(v); }); };
  l.InitMovement = [](Player& p, int id, bool moveable) {
    WithMovement(p, [id, moveable](EntityMovement& m) { m.Init(id, moveable); });
  };
  l.SetPlanToMoveToTarget = [](Player& p, bool v) {
    if (auto* bot = dynamic_cast<BotPlayer*>(&p)) bot->planToMoveToTarget = v;
  };
  l.BallOf = [](Player& p) { return engine::Ref<Entity>(p.snowball); };
  l.BallOfCollider = [](engine::Collider& c) {
    // The ball is looked for on the parent, not on the collider's own object; a collider at the
    // root has no parent and gives no ball.
    auto* parent = c.transform().parent();
    return parent ? engine::Ref<Entity>(parent->gameObject().GetComponent<Snowball>()) : engine::Ref<Entity>();
  };
  l.Owner = [](Entity& e) {
    auto* b = AsBall(e);
    return b ? b->player() : engine::Ref<Player>();
  };
  l.CurrentScale = [](Entity& e) {
    auto* b = AsBall(e);
    return b ? b->CurrentScale() : 0.f;
  };
  l.ScaleToApear = [](Entity& e) {
    auto* b = AsBall(e);
    // Together with the size 0 above, this makes an entity that is no ball fail a test of size >
    // threshold: 0 > 0.2 is false, so it counts as too small.
    return b ? b->ScaleToApear : 0.2f;
  };
  l.SetEnableCollider = [](Entity& e, bool v) { WithBall(e, [v](Snowball& b) { b.SetEnableCollider(v); }); };
  l.SetDefaultPos = [](Entity& e) { WithBall(e, [](Snowball& b) { b.SetDefaultPos(); }); };
  l.InscreaseScaleByDistance = [](Entity& e, float d) { WithBall(e, [d](Snowball& b) { b.InscreaseScaleByDistance(d); }); };
  l.ForceScaleTo = [](Entity& e, float s) { WithBall(e, [s](Snowball& b) { b.ForceScaleTo(s, -1.f); }); };
  l.Roll = [](Entity& e, bool v) { WithBall(e, [v](Snowball& b) { b.Roll(v); }); };
  l.HitFlat = [](Entity& e) { WithBall(e, [](Snowball& b) { b.Hit(false); }); };
  l.CopyBall = [](Entity& e, engine::Transform& parent) -> engine::Ref<Entity> {
    // The kicked ball: a whole ball of its own under the end bridge, so its landing is
    // heard and seen.
    auto* b = AsBall(e);
    return b ? engine::Ref<Entity>(CopySnowball(*b, parent)) : engine::Ref<Entity>();
  };
  return l;
}

const engine::PerEngine<RacerLink> storage{&Racers};
}  // namespace

RacerLink& RacerLink::Get() { return storage.get(); }
void RacerLink::Set(RacerLink link) { storage.get() = std::move(link); }
// Builds every entry anew, so single entries changed through `Get` are lost as well.
void RacerLink::Reset() { storage.get() = Racers(); }
