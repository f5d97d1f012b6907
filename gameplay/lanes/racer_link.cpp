#include "gameplay/lanes/racer_link.h"

#include "gameplay/animation/animation_event.h"
#include "gameplay/animation/emoji_controller.h"
#include "gameplay/animation/player_animation.h"
#include "gameplay/movement/entity_movement.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/core/per_engine.h"
#include "platform/engine/physics/physics.h"

namespace {

Snowball* AsBall(Entity& e) { return dynamic_cast<Snowball*>(&e); }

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

void Pose(PlayerAnimation& a, RidePose pose, bool on) {
  switch (pose) {
    case RidePose::ClimbRope: a.ClimbRope(on); return;
    case RidePose::ClimbWall: a.ClimbWall(on); return;
    case RidePose::Hook: a.Hook(on); return;
    case RidePose::Paragliding: a.Paragliding(on); return;
    case RidePose::Zipline: a.Zipline(on); return;
    case RidePose::DriveCar: a.DriveCar(on); return;
    case RidePose::DriveSnowMobile: a.DriveSnowMobile(on); return;
    case RidePose::Slide: a.Slide(on); return;
    case RidePose::Ride: a.Ride(); return;
  }
}

AnimationEvent::Hook& HookOf(AnimationEvent& e, RideEvent event) {
  switch (event) {
    case RideEvent::HookShot: return e.OnHookShotAction;
    case RideEvent::DriveParaglide: return e.OnDriveParaglideAction;
    case RideEvent::StopParaglide: return e.OnStopParaglideAction;
    case RideEvent::SitInCar: return e.OnInCarAction;
    case RideEvent::DownFromCar: return e.OnDownFromCarAction;
    case RideEvent::TouchCart: break;
  }
  return e.OnTouchCartAction;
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
      if (m.animationEvent) m.animationEvent->OnKickBallAction = std::move(hook);
    });
  };
  // The movement's stop: the human's takes his control away too (the racer's own does
  // nothing for him).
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
  l.RidePosture = [](Player& p, RidePose pose, bool on) {
    WithAnimation(p, [pose, on](PlayerAnimation& a) { Pose(a, pose, on); });
  };
  l.SetRideHook = [](Player& p, RideEvent event, std::function<void()> hook) {
    WithMovement(p, [event, &hook](EntityMovement& m) {
      if (m.animationEvent) HookOf(*m.animationEvent, event) = std::move(hook);
    });
  };

  l.BallOfCollider = [](engine::Collider& c) {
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
    return b ? b->ScaleToApear : 0.2f;
  };
  l.SetEnableCollider = [](Entity& e, bool v) { WithBall(e, [v](Snowball& b) { b.SetEnableCollider(v); }); };
  l.SetDefaultPos = [](Entity& e) { WithBall(e, [](Snowball& b) { b.SetDefaultPos(); }); };
  l.InscreaseScaleByDistance = [](Entity& e, float d) { WithBall(e, [d](Snowball& b) { b.InscreaseScaleByDistance(d); }); };
  l.ForceScaleTo = [](Entity& e, float s) { WithBall(e, [s](Snowball& b) { b.ForceScaleTo(s, -1.f); }); };
  l.Roll = [](Entity& e, bool v) { WithBall(e, [v](Snowball& b) { b.Roll(v); }); };
  l.HitFlat = [](Entity& e) { WithBall(e, [](Snowball& b) { b.Hit(false); }); };
  l.CopyBall = [](Entity& e, engine::Transform& parent) -> engine::Ref<Entity> {
    auto* b = AsBall(e);
    if (!b) return nullptr;
    // The kicked ball: a ball of its own under the end bridge, with the same local pose.
    auto object = engine::GameObject::Create(b->gameObject().name(), &parent);
    object->SetLayer(b->gameObject().layer());
    engine::Transform& from = b->transform();
    object->transform().SetLocalPosition(from.localPosition());
    object->transform().SetLocalRotation(from.localRotation());
    object->transform().SetLocalScale(from.localScale());
    object->AddComponent<engine::Rigidbody>()->isKinematic = true;
    auto body = engine::GameObject::Create("Collider", &object->transform());
    body->SetLayer(engine::LayerMask::NameToLayer("Snowball"));
    auto sphere = body->AddComponent<engine::SphereCollider>();
    sphere->isTrigger = true;
    auto copy = object->AddComponent<Snowball>();
    copy->ID = b->ID;
    copy->ScaleToApear = b->ScaleToApear;
    copy->maxScale = b->maxScale;
    copy->sphereCollider = sphere;
    copy->SetCurrentScale(b->CurrentScale());
    return copy;
  };
  return l;
}

const engine::PerEngine<RacerLink> storage{&Racers};
}  // namespace

RacerLink& RacerLink::Get() { return storage.get(); }
void RacerLink::Set(RacerLink link) { storage.get() = std::move(link); }
void RacerLink::Reset() { storage.get() = Racers(); }
