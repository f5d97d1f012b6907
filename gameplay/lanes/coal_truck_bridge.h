#pragma once
// The mine cart: the racer jumps into the cart, which runs along the lane's spline and
// breaks away near the break point, so that he finishes the track in free fall.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "gameplay/lanes/bridge.h"
#include "gameplay/lanes/bridge_trigger.h"
#include "gameplay/lanes/move_along_spline.h"
#include "platform/engine/audio/audio_source.h"

class CoalTruckBridgeTrigger : public BridgeTrigger {
 public:
  CoalTruckBridgeTrigger() { CareID = true; }
  engine::Ref<engine::Transform> targetTruckPos2, targetTruckPos;  // the jump into the cart, in order

  void OnTriggerPlayerEnter() override;
  // At the racer's "OnJumpToCart": the hand-over.
  void OnJumpToCartDone();

  enum : int { kTouchCart = 1, kInCart = 2, kRide = 3 };
};

class CoalTruckBridge : public Bridge {
 public:
  // Closer than this to breakPos, the cart breaks away.
  static constexpr float kBreakDistance = 1.0f;

  engine::Ref<engine::AudioSource> moveAlongAudioSource;  // from the break-away on
  engine::Ref<MoveAlongeSpline> moveSpline;
  engine::Ref<engine::Transform> cart;
  engine::Ref<engine::Transform> breakPos;
  bool cartOut = false;
  engine::Ref<Player> player;

  void OnTriggerAction(engine::Ref<Player> player) override;
  // The mover's frame: the break-away.
  void OnUpdate(glm::vec3 position, glm::quat rotation);

 private:
  void OnLand();
};
