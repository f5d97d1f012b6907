#pragma once
// A racer: the human (ID 0) or a bot. The race drives it once per frame.
#include <string>

#include "gameplay/entity/entity.h"

class Player : public Entity {
 public:
  bool isBot = false;
  std::string playerName;

  virtual void PlayerStart() {}
  virtual void SetPlayName(int id);
  virtual void SetUpColor(int id) { colorIndex = id; }
  virtual void SetUp(int id) { ID = id; }
  virtual void UpdatePlayer() {}
  virtual void FacePlayerNameToCam() {}
  virtual void Lose() { lost = true; }
  virtual void SetActiveFlag(bool active) { flagShown = active; }

  int colorIndex = -1;
  bool lost = false;
  bool flagShown = true;
};

class BotPlayer : public Player {
 public:
  BotPlayer() { isBot = true; }
};
