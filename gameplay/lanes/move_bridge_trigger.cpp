#include "gameplay/lanes/move_bridge_trigger.h"

#include <algorithm>

#include "gameplay/lanes/racer_link.h"

// ---- who is on the floor ----

const MoveBridgeTrigger::Visitor* MoveBridgeTrigger::VisitorOf(const Player& racer) const {
  for (const auto& v : visitors_)
    if (v.racer.SameAs(&racer)) return &v;
  return nullptr;
}

MoveBridgeTrigger::Visitor* MoveBridgeTrigger::Find(const Player& racer) {
  return const_cast<Visitor*>(static_cast<const MoveBridgeTrigger&>(*this).VisitorOf(racer));
}

MoveBridgeTrigger::Visitor& MoveBridgeTrigger::Current() {
  // Racers gone from the scene leave no record behind.
  visitors_.erase(std::remove_if(visitors_.begin(), visitors_.end(), [](const Visitor& v) { return !v.racer; }),
                  visitors_.end());
  if (Visitor* v = Find(*player)) return *v;
  visitors_.push_back(Visitor{player, nullptr, nullptr, false, false});
  return visitors_.back();
}

void MoveBridgeTrigger::Forget(const Visitor& visitor) {
  if (visitor.body || visitor.ballCollider) return;  // part of him is still on the floor
  const Player* racer = visitor.racer.Get();
  visitors_.erase(std::remove_if(visitors_.begin(), visitors_.end(),
                                 [racer](const Visitor& v) { return v.racer.SameAs(racer); }),
                  visitors_.end());
}

bool MoveBridgeTrigger::Follows(engine::Collider& other) {
  for (const auto& v : visitors_) {
    if (!v.racer || (!v.body.SameAs(&other) && !v.ballCollider.SameAs(&other))) continue;
    // The stay or leave belongs to this racer: the hooks below act on him.
    player = v.racer;
    ball = racer::Read(RacerLink::Get().BallOf, engine::Ref<Entity>(), *v.racer);
    playerCollider = v.body;
    snowBallCollider = v.ballCollider;
    return true;
  }
  return false;
}

// ---- the racer's body ----

void MoveBridgeTrigger::OnTriggerPlayerEnter() {
  if (!player) return;
  Visitor& v = Current();
  v.body = playerCollider;
  if (v.colided) return;
  auto& link = RacerLink::Get();
  Player& p = *player;
  v.colided = true;
  racer::Call(link.SetMoveOnBridge, p, true);
  // Line the racer up with the lane (the track runs along world z).
  racer::Call(link.SetActiveCharacterController, p, false);
  glm::vec3 at = p.transform().position();
  at.x = transform().position().x;
  p.transform().SetPosition(at);
  racer::Call(link.SetActiveCharacterController, p, true);
  if (racer::Read(link.GetMoveType, MoveType::Normal, p) != MoveType::Normal)
    racer::Call(link.PlayEmoji, p, Emoji::SlideOrFreeFall);
}

void MoveBridgeTrigger::OnTriggerPlayerStay() {
  if (!player) return;
  if (slideType != MoveType::Slide && slideType != MoveType::SlideBalance) return;
  auto& link = RacerLink::Get();
  Player& p = *player;
  auto b = racer::Read(link.BallOf, engine::Ref<Entity>(), p);
  if (!b) return;
  if (racer::Read(link.GetMoveType, MoveType::Normal, p) != slideType &&
      racer::Read(link.CurrentScale, 0.f, *b) < racer::Read(link.ScaleToApear, 0.2f, *b))
    racer::Call(link.SetMoveType, p, slideType);
}

void MoveBridgeTrigger::OnTriggerPlayerExit() { Leave(&Visitor::body); }

// His body or his ball left: the posture goes back to Normal, and with the body he is off
// the floor.
void MoveBridgeTrigger::Leave(engine::Ref<engine::Collider> Visitor::*part) {
  if (!player) return;
  Visitor& v = Current();
  v.colided = false;
  v.changeMoveType = false;
  v.*part = nullptr;
  auto& link = RacerLink::Get();
  if (part == &Visitor::body) racer::Call(link.SetMoveOnBridge, *player, false);
  racer::Call(link.SetMoveType, *player, MoveType::Normal);
  Forget(v);
}

// ---- the racer's ball ----

void MoveBridgeTrigger::OnTriggerSnowballEnter() {
  // A ball without an owner names nobody on the floor.
  if (!ball || !player || !(racer::Read(RacerLink::Get().Owner, engine::Ref<Player>(), *ball) == player)) return;
  Current().ballCollider = snowBallCollider;
}

void MoveBridgeTrigger::OnTriggerSnowballStay() {
  if (!ball || !player) return;
  auto& link = RacerLink::Get();
  Visitor& v = Current();
  if (racer::Read(link.CurrentScale, 0.f, *ball) >= racer::Read(link.ScaleToApear, 0.2f, *ball) && v.colided &&
      !v.changeMoveType) {
    v.changeMoveType = true;
    racer::Call(link.SetMoveType, *player, moveType);
  }
  if (v.changeMoveType) racer::Call(link.UpdateMoveType, *player);
}

void MoveBridgeTrigger::OnTriggerSnowballExit() { Leave(&Visitor::ballCollider); }
