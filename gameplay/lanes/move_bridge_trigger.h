#pragma once
// The floor of a melting lane: sets the racer's posture while he walks it.
//
// A floor that takes any racer (CareID false, the ladder's) may hold several at once:
// each racer on it is followed on his own, and leaving clears only the leaver.
#include <vector>

#include "gameplay/lanes/bridge_trigger.h"

class MoveBridgeTrigger : public BridgeTrigger {
 public:
  MoveBridgeTrigger() { CareID = true; }
  MoveType moveType = MoveType::Normal;   // once the ball is big enough
  MoveType slideType = MoveType::Normal;  // while the ball is too small

  // One racer on the floor: his body and ball contacts and where his posture stands.
  struct Visitor {
    engine::Ref<Player> racer;
    engine::Ref<engine::Collider> body;
    engine::Ref<engine::Collider> ballCollider;
    bool colided = false;         // his body is on the floor
    bool changeMoveType = false;  // moveType has been applied
  };
  // The record of a racer on the floor, or none.
  const Visitor* VisitorOf(const Player& racer) const;

  void OnTriggerSnowballEnter() override;
  void OnTriggerSnowballStay() override;
  void OnTriggerSnowballExit() override;
  void OnTriggerPlayerEnter() override;
  void OnTriggerPlayerStay() override;
  void OnTriggerPlayerExit() override;

 protected:
  bool Follows(engine::Collider& other) override;

 private:
  Visitor* Find(const Player& racer);
  Visitor& Current();  // the record of `player`, made on his first contact
  void Leave(engine::Ref<engine::Collider> Visitor::*part);
  void Forget(const Visitor& visitor);
  std::vector<Visitor> visitors_;
};
