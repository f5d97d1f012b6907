#pragma once
// The frame of the rides on a spline animator (paraglider, zipline, Santa's car, slide
// cart, snowmobile): the racer rides the lane's vehicle, the animator carries it along
// the lane's curve, and when it stops the kind gets him off, at once or at one of the
// model's animation events.
#include "gameplay/lanes/bridge.h"
#include "gameplay/lanes/ride_steps.h"
#include "platform/engine/routine/routine.h"
#include "platform/engine/spline/spline_components.h"

class SplineRideBridge : public Bridge {
 public:
  engine::Ref<engine::SplineAnimate> spline;  // moves `vehicle` along the lane's curve

  bool riding() const { return phase_ == Phase::Riding; }
  bool landed() const { return phase_ == Phase::Landed; }

 protected:
  enum class Phase { Idle, Riding, GettingOut, Landed };

  // The ride's start: the racer on `vehicle`, keeping his world position, facing its way.
  // False (nothing done) for no racer or a lane that has had its ride.
  bool Board(const engine::Ref<Player>& player);
  // Plays the curve and watches it (IEWaitDone). A curve that cannot be ridden (no
  // animator or spline, fewer than two knots, no length) sets him down at the lane's
  // end and ends the ride all the same.
  void Go();
  // The animator has stopped; the racer is still there.
  virtual void OnCurveEnd(Player& rider) = 0;
  // The racer gets off; the trigger releases him.
  virtual void Landing(Player& rider) = 0;
  // Waits for the model's `event` to land; a late or repeated event does nothing.
  void LandOn(Player& rider, RideEvent event);
  // Lands now.
  void LandNow();
  void HideVehicle();

  engine::Ref<Player> rider_;
  Phase phase_ = Phase::Idle;

 private:
  engine::Routine IEWaitDone();
  bool Rideable() const;
};
