#pragma once
// The kick point and the row of multiplier platforms behind the finish: the human's
// ball is kicked along a bouncing curve over as many platforms as its size pays for,
// or on to the boss, and the count gives the level's coin multiplier.
#include <functional>
#include <vector>

#include "gameplay/creatures/boss.h"
#include "gameplay/finish/end_coffetti_fx.h"
#include "gameplay/lanes/bridge.h"
#include "gameplay/lanes/bridge_trigger.h"
#include "platform/engine/routine/routine.h"
#include "platform/engine/spline/spline.h"
#include "platform/engine/spline/spline_components.h"

class EndBridgeTrigger : public BridgeTrigger {
 public:
  EndBridgeTrigger() { CareID = true; }
  std::function<void(engine::Ref<Entity>)> OnTriggerSnowballAction;
  bool triggered = false;

  void OnEnter(engine::Collider& other) override;
  void OnTriggerPlayerEnter() override;
};

class EndBridge : public Bridge {
 public:
  std::vector<engine::Ref<engine::GameObject>> listEndObject;  // entry 1 is the boss arena
  std::vector<engine::Ref<Boss>> listBoss;  // one is shown with the boss arena
  std::vector<engine::Ref<engine::Transform>> listPos;  // platforms, by increasing world z
  engine::Ref<engine::Transform> bossPos;
  std::vector<engine::Ref<EndCoffettiFx>> listEndConfetti;
  engine::Ref<engine::SplineAnimate> animate;
  engine::Ref<engine::SplineContainerComponent> splineContainer;
  int downScaleTime = 0;
  engine::Ref<Entity> ball;  // the kicked copy
  float stepFallOut = 0.27f;
  int currentBounceIndex = 0;
  int shownEndObject = -1;
  int shownBoss = -1;

  void StartHook() override;
  void OnTriggerAction(engine::Ref<Player> player) override;
  void SetBoss();
  void SetUpSpline();
  void Bounce();
  void OnUpdate(const glm::vec3& position, const glm::quat& rotation);

  // Platforms the ball's size pays for: (size - scaleToApear) / step, toward zero.
  static int DownScaleTime(float size, float scaleToApear, float step);
  // Multiplier for d platforms out of `platforms`.
  static int Multiplier(int d, int platforms);
  // Platforms on the curve, and the flight time over n of them.
  static int CurvePlatforms(int d, int platforms);
  static float FlightDuration(int n);
  // The curve's knots (local positions) for a kick from `start`.
  static engine::Spline BuildCurve(const glm::vec3& start, const std::vector<glm::vec3>& platforms,
                                   const glm::vec3& boss, int d);

 private:
  engine::Routine IEWaitDone();
  void EndStep();
  engine::Ref<EndBridgeTrigger> Trigger() const { return trigger.As<EndBridgeTrigger>(); }
};
