#pragma once
// A racer: the human (ID 0, this class itself) or a bot (BotPlayer). The hub of a
// character: it holds the movement, animation, emoji bubble and ball; dresses the
// character (skin model, colour, name and flag); runs its per-frame update (move, probe
// the ground, grow the ball, pick the walk animation); and carries what the race does to
// a character: fall, freeze, lose, posture on a lane, lifting and lowering the ball.
#include <any>
#include <vector>

#include "foundation/constants/shared_enums.h"
#include "gameplay/entity/entity.h"
#include "platform/engine/core/object.h"
#include "platform/engine/routine/routine.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/graphic.h"

class PlayerAnimation;
class EntityMovement;
class BotMovement;
class EmojiController;
class Snowball;
class SkinMeshRenderer;

class Player : public Entity {
 public:
  // Scene data.
  engine::Ref<SkinMeshRenderer> meshRenderer;
  engine::Ref<engine::Transform> playerNameCanvas;
  engine::Ref<engine::Text> playerNameText;
  engine::Ref<engine::Image> countryImage;
  std::vector<engine::Ref<engine::GameObject>> listSkinObject;  // by skin ID
  std::vector<engine::Ref<engine::Transform>> listHeadTopEnd;   // by skin ID
  engine::Ref<engine::GameObject> freezeObject;
  engine::Ref<engine::GameObject> BridgeCam;
  engine::Ref<engine::Transform> kickPos, liftPos, climbPos, slideLiftPos, paraglidingLiftPos;
  engine::Ref<Snowball> snowball;

  engine::Ref<engine::Transform> playerObject;  // the current skin model
  float moveDistance = 0.f;
  float snowBallRate = 1.f;
  int skinId = 0;
  bool isMoving = false;
  // Set by the bot class; the human is the racer that is not a bot.
  bool isBot = false;
  // The colour entry last applied (-1 before any).
  int colorIndex = -1;

  engine::Ref<PlayerAnimation> playerAnimation();
  engine::Ref<EntityMovement> entityMovement();
  engine::Ref<EmojiController> emojiController();

  // The walk band last applied; setting one clears the other two.
  bool smallBall() const { return _smallBall; }
  bool normalBall() const { return _normalBall; }
  bool bigBall() const { return _bigBall; }
  void SetSmallBall(bool value);
  void SetNormalBall(bool value);
  void SetBigBall(bool value);

  virtual void PlayerStart();
  void OnDestroy() override;
  virtual void SetUp(int id);
  virtual void UpdatePlayer();
  virtual void Fall();
  virtual void SetMoveType(MoveType moveType);
  virtual void StopMove() {}
  virtual void Freeze(bool freezed);

  void ChangeSkin(int id);
  void OnChangeSkin(std::any data);
  virtual void SetUpColor(int id);
  virtual void SetPlayName(int id);
  void SetPlayerCountry(int id);
  virtual void FacePlayerNameToCam();
  virtual void Lose();
  void UpdateMoveType();
  void SetLastMoveType();
  MoveType GetMoveType();
  void LiftSnowball();
  void LowerSnowball();
  void SetActiveBridgeCam(bool active);
  virtual void SetActiveFlag(bool active);

 protected:
  // Animator parameters the racer sets itself.
  void AnimBool(const char* parameter, bool value);
  void AnimInt(const char* parameter, int value);
  void AnimTrigger(const char* parameter);
  void UpdateWalkBand();
  // Name for messages: "racer 2".
  std::string Label() const;

 private:
  engine::Ref<PlayerAnimation> _playerAnimation;
  engine::Ref<EntityMovement> _entityMovement;
  engine::Ref<EmojiController> _emojiController;
  bool _smallBall = false;
  bool _normalBall = false;
  bool _bigBall = false;
  bool subscribed_ = false;
  engine::Ref<engine::Camera> mainCamera_;
};

class BotPlayer : public Player {
 public:
  BotPlayer() { isBot = true; }

  float snowballBigEnoughValue = 1.5f;
  bool planToMoveToTarget = false;

  engine::Ref<BotMovement> botMovement();

  void PlayerStart() override;
  void OnDestroy() override {}
  void SetUp(int id) override;
  void UpdatePlayer() override;
  void Fall() override;
  void StopMove() override;
  void Freeze(bool freezed) override;

  // The wait before heading for the lane, then the departure.
  engine::Routine IEMoveToTarget();
  // The bots' growth factor on a level: the first-levels table times BotSnowballRate.
  static float GrowthRate(int level);

 private:
  engine::Ref<BotMovement> _botMovement;
  engine::RoutineHandle corMoveToTarget;
  bool departureStarted_ = false;
  bool frozeMove_ = false;    // the last freeze took CanMove away
  bool frozeOnLane_ = false;  // ... from a bot running along its lane
};
