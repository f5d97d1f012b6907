#pragma once
// What the racer's update asks of a movement.
class MoveInterface {
 public:
  virtual ~MoveInterface() = default;
  // Moves for this frame; true when the racer moved, with the distance to grow his ball by.
  virtual bool UpdateMovement(float& distance) = 0;
  // A ride flings the racer (true) or he has landed (false).
  virtual void Jump(bool jump) = 0;
};
