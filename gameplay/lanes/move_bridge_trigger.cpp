#include "gameplay/lanes/move_bridge_trigger.h"

#include "gameplay/lanes/racer_link.h"

void MoveBridgeTrigger::OnTriggerPlayerEnter() {
  if (colided || !player) return;
  auto& link = RacerLink::Get();
  Player& p = *player;
  colided = true;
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

void MoveBridgeTrigger::OnTriggerSnowballStay() {
  if (!ball || !player) return;
  auto& link = RacerLink::Get();
  if (racer::Read(link.CurrentScale, 0.f, *ball) >= racer::Read(link.ScaleToApear, 0.2f, *ball) && colided &&
      !changeMoveType) {
    changeMoveType = true;
    racer::Call(link.SetMoveType, *player, moveType);
  }
  if (changeMoveType) racer::Call(link.UpdateMoveType, *player);
}

void MoveBridgeTrigger::OnTriggerSnowballExit() {
  colided = false;
  changeMoveType = false;
  if (player) racer::Call(RacerLink::Get().SetMoveType, *player, MoveType::Normal);
}

void MoveBridgeTrigger::OnTriggerPlayerExit() {
  colided = false;
  changeMoveType = false;
  if (!player) return;
  auto& link = RacerLink::Get();
  racer::Call(link.SetMoveOnBridge, *player, false);
  racer::Call(link.SetMoveType, *player, MoveType::Normal);
}
