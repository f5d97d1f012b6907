#pragma once
// The built-in player of headless runs. It steers the human only through the joystick
// "movement", as a person would, from what a player sees: the block he stands on, his
// lane on the block ahead, his ball's size and whether he can move. It rolls on the block
// to grow the ball (to full size before a melting bridge), walks to the lane's entry and
// pushes through, lets go while a ride carries him, goes back for snow when the ball runs
// out, heads for the finish on the last block and steps aside when it gets stuck. On the
// bonus level it walks from coin to coin, the nearest first.
// On the blocks it keeps clear of ferocious animals and of the laser doll's sweeping cone,
// and with a big ball it runs into a tame animal it passes and picks up the coins.
// Under a full-screen ad it lets go. In idle mode it never touches the stick.
#include <string>

#include <glm/glm.hpp>

#include "app/game/play.h"
#include "platform/engine/core/object.h"

class Lane;
class MapTransition;

namespace game {

class Autopilot {
 public:
  enum class Phase { Waiting, Roll, ToEntry, Push, Carried, Back, Finish, Coins };

  static constexpr float kArrive = 0.8f;         // close enough to a point
  static constexpr double kStuckCheck = 1.0;     // seconds between progress checks
  static constexpr float kStuckDistance = 0.3f;  // less than this in a check is stuck
  static constexpr double kSidestep = 0.6;       // seconds spent stepping aside
  static constexpr float kOtherLane = 1.6f;      // this far across from his entry is another lane
  static constexpr float kAnimalClear = 2.5f;    // kept from a ferocious animal, ball aside
  static constexpr float kConeMargin = 1.5f;     // kept beyond the doll's reach
  static constexpr float kConeLead = 70.f;       // degrees of the sweep still to come
  static constexpr float kTrailAngle = 50.f;    // degrees kept behind the doll's sweep
  static constexpr float kTrailRadius = 5.f;     // ... this far from the doll
  static constexpr float kBurstSize = 1.f;       // a ball this big goes for tame animals
  static constexpr float kBurstReach = 6.f;      // ... that close
  static constexpr float kCoinReach = 4.f;       // coins this close are picked up on the way

  explicit Autopilot(HumanMode mode) : mode_(mode) {}

  // Reads the race and sets the stick for the next frame; call once before each frame.
  void Drive();
  Phase phase() const { return phase_; }
  static const char* PhaseName(Phase phase);

  // The ball size wanted before taking a lane of this kind (a bridge needs a full ball).
  static float WantedSize(const Lane* lane, float fullSize);

 private:
  void Steer(glm::vec3 direction);
  void Release();
  void SetPhase(Phase phase, const std::string& why);
  glm::vec3 RollPoint(const MapTransition& block, const glm::vec3& position, float limitZ);
  void CollectCoins(const glm::vec3& position, bool grounded);
  glm::vec3 Unstick(const glm::vec3& position, glm::vec3 direction, bool rolling, bool grounded);
  // The way on, turned away from ferocious animals and from the doll's sweep.
  glm::vec3 KeepClear(const glm::vec3& position, glm::vec3 direction, float ballSize) const;
  // While rolling near a laser doll: the point that follows its sweep from behind.
  bool TrailSweep(const glm::vec3& position, float ballSize, glm::vec3& target) const;
  // While rolling: a tame animal to burst or a coin to pick up near by, if any.
  bool Treat(const glm::vec3& position, float ballSize, glm::vec3& target) const;

  HumanMode mode_;
  Phase phase_ = Phase::Waiting;
  bool touched_ = false;
  int scene_ = -1;
  engine::Ref<MapTransition> block_;  // the block he last stood on
  engine::Ref<MapTransition> laneBlock_;
  bool committed_ = false;  // big enough: going for the lane
  bool pushing_ = false;    // at the entry: straight on through the lane
  int waypoint_ = 0;
  glm::vec3 checkFrom_{0.f};
  double checkAt_ = 0.0;
  double sidestepUntil_ = -1.0;
  glm::vec3 sidestep_{0.f};
  int sidestepSign_ = 1;
};

}  // namespace game
