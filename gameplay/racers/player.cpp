/*
 * Dresses a racer, moves it each frame and carries out what the race does to it, by steering the
 * movement, animation and ball held beside it. PlayerStart puts on a skin, SetUp hands the racer's
 * ID to the ball and movement, and UpdatePlayer then moves the racer, grows the ball by the
 * distance covered and picks the walk animation from the new size. ChangeSkin must come before
 * SetUpColor, which paints the renderer that ChangeSkin found. skinId also selects the head-top
 * point for lifting the ball, and the movement's CurrentMoveType decides between walk bands and
 * lane postures. Missing parts are mostly skipped, so a partly built racer still runs.
 */
#include "gameplay/racers/player.h"

#include <string>

#include "foundation/constants/global_values.h"
#include "foundation/constants/observer_key.h"
#include "foundation/events/observer.h"
#include "foundation/prefs/prefs.h"
#include "gameplay/animation/animation_event.h"
#include "gameplay/animation/emoji_controller.h"
#include "gameplay/animation/player_animation.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/movement/entity_movement.h"
#include "gameplay/racers/skin_mesh_renderer.h"
#include "gameplay/racers/skin_rules.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/rect_transform.h"

using engine::Debug;
using engine::Ref;

std::string Player::Label() const { return (isBot ? "bot " : "racer ") + std::to_string(ID); }

// ---- parts ----

Ref<PlayerAnimation> Player::playerAnimation() {
  // The component is looked up on first use and then kept. While none is found the lookup repeats
  // on each call, so callers must still check for an empty result.
  if (!_playerAnimation) _playerAnimation = GetComponent<PlayerAnimation>();
  return _playerAnimation;
}

Ref<EntityMovement> Player::entityMovement() {
  if (!_entityMovement) _entityMovement = GetComponent<EntityMovement>();
  return _entityMovement;
}

Ref<EmojiController> Player::emojiController() {
  if (!_emojiController) _emojiController = GetComponent<EmojiController>();
  return _emojiController;
}

// Passing false clears this band alone and leaves the other two as they are, so it is possible
// that no band is set.
void Player::SetSmallBall(bool value) {
  _smallBall = value;
  if (value) _normalBall = _bigBall = false;
}
void Player::SetNormalBall(bool value) {
  _normalBall = value;
  if (value) _smallBall = _bigBall = false;
}
void Player::SetBigBall(bool value) {
  _bigBall = value;
  if (value) _smallBall = _normalBall = false;
}

// Without an animation part the value is dropped silently, so the race code can set parameters
// without checking first.
void Player::AnimBool(const char* parameter, bool value) {
  if (auto a = playerAnimation()) a->SetBool(parameter, value);
}
void Player::AnimInt(const char* parameter, int value) {
  if (auto a = playerAnimation()) a->SetInteger(parameter, value);
}
void Player::AnimTrigger(const char* parameter) {
  if (auto a = playerAnimation()) a->SetTrigger(parameter);
}

// ---- dressing ----

void Player::PlayerStart() {
  ChangeSkin(Prefs::SAVE_SKIN());
  // The flag keeps a second start from registering the racer twice, and tells OnDestroy whether
  // there is anything to remove. Bots override both methods and never subscribe, so the player's
  // skin choice does not reach them.
  if (!subscribed_) {
    Observer::Instance().AddObserver(ObserverKey::ChangeSkin, Observer::CallBackObserver::Of(this, &Player::OnChangeSkin));
    subscribed_ = true;
  }
}

void Player::OnDestroy() {
  if (!subscribed_) return;
  // Built from the same object and method as in PlayerStart; the two calls must be changed
  // together.
  Observer::Instance().RemoveObserver(ObserverKey::ChangeSkin, Observer::CallBackObserver::Of(this, &Player::OnChangeSkin));
  subscribed_ = false;
}

void Player::OnChangeSkin(std::any data) {
  // The pointer form of any_cast gives null instead of throwing when the data is not exactly an
  // int, so a wrong payload ends in the warning.
  const int* id = std::any_cast<int>(&data);
  if (!id) {
    Debug::LogWarning("Player: a skin change without a skin ID was ignored");
    return;
  }
  ChangeSkin(*id);
  // The colour sits on the model's own material, so a newly worn model has to be painted after the
  // change. Entry 0 is the one used here.
  SetUpColor(0);
}

void Player::ChangeSkin(int id) {
  // The range is tested before the entry is read. With 11 models, IDs 0 to 10 pass and 11 is
  // refused, and a refusal leaves the current model untouched.
  if (id < 0 || id >= static_cast<int>(listSkinObject.size()) || !listSkinObject[static_cast<size_t>(id)]) {
    Debug::LogWarning("Player: " + Label() + " has no model for skin " + std::to_string(id) + "; it keeps skin " +
                      std::to_string(skinId));
    return;
  }
  skinId = id;
  // Hiding comes before showing: if the racer already wears this skin, both calls act on the same
  // model, and the reverse order would leave it invisible.
  if (playerObject) playerObject->gameObject().SetActive(false);
  engine::GameObject& model = *listSkinObject[static_cast<size_t>(id)];
  playerObject = model.transform().Self<engine::Transform>();
  // Animator and animation events belong to the model, so both parts are pointed at the new one;
  // otherwise they would go on serving the hidden model.
  if (auto a = playerAnimation()) a->animator = model.GetComponent<engine::Animator>();
  if (auto m = entityMovement()) m->animationEvent = model.GetComponent<AnimationEvent>();
  model.SetActive(true);
  // The body is expected as the model's second child. Without one the reference is emptied, so
  // SetUpColor cannot paint the body of the previous skin.
  meshRenderer = model.transform().childCount() > 1
                     ? model.transform().GetChild(1).gameObject().GetComponent<SkinMeshRenderer>()
                     : Ref<SkinMeshRenderer>();
}

void Player::SetUpColor(int id) {
  colorIndex = id;
  if (!GameManager::HasInstance()) {
    Debug::LogWarning("Player: no race to take colour " + std::to_string(id) + " from");
    return;
  }
  const auto& colors = GameManager::Instance()->listGameColor;
  if (id < 0 || id >= static_cast<int>(colors.size())) {
    Debug::LogWarning("Player: no racer colour " + std::to_string(id) + " (the race has " +
                      std::to_string(colors.size()) + "); " + Label() + " keeps its colours");
    return;
  }
  const glm::vec4 c = colors[static_cast<size_t>(id)];
  // A negative slot means this skin takes no racer colour on its body; the name label below is
  // still coloured.
  const int slot = SkinColorSlot(skinId);
  if (slot >= 0) {
    if (!meshRenderer) {
      Debug::LogWarning("Player: skin " + std::to_string(skinId) + " of " + Label() + " has no body renderer to colour");
    } else if (slot >= static_cast<int>(meshRenderer->materials.size())) {
      Debug::LogWarning("Player: skin " + std::to_string(skinId) + " colours material " + std::to_string(slot) +
                        " but its body has " + std::to_string(meshRenderer->materials.size()));
    } else {
      meshRenderer->materials[static_cast<size_t>(slot)].color = c;
    }
  }
  if (playerNameText) playerNameText->color = c;
}

void Player::SetPlayName(int id) {
  const bool hasRace = GameManager::HasInstance();
  // Stands in for the flag list when there is no race. It is declared before the reference that
  // may bind to it, so it lives long enough.
  const std::vector<std::string> noFlags;
  const auto& flags = hasRace ? GameManager::Instance()->listFlag : noFlags;
  std::string name;
  // Any ID but 0 draws a random name and flag. The draws are independent, so two racers can get
  // the same name.
  if (id != 0) {
    auto& random = engine::Random::Shared();
    name = GlobalValues::PlayerName[static_cast<size_t>(random.Range(0, static_cast<int>(GlobalValues::PlayerName.size())))];
    if (playerNameText) playerNameText->text = name;
    SetPlayerCountry(random.Range(0, static_cast<int>(flags.size())));
  } else {
    name = Prefs::SAVE_PLAYER_NAME();
    if (playerNameText) playerNameText->text = name;
    // The flag of the player's country, until he picks one himself on the home screen.
    if (!Prefs::SAVE_PLAYER_COUNTRY_CHOSEN()) {
      const std::string code = Prefs::SAVE_PLAYER_COUNTRY_STRING();
      // Stays -1 when no flag has the stored code; SetPlayerCountry then hides the image.
      int index = -1;
      for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i] == code) {
          index = static_cast<int>(i);
          break;
        }
      Prefs::SAVE_PLAYER_COUNTRY(index);
    }
    SetPlayerCountry(Prefs::SAVE_PLAYER_COUNTRY());
  }
  if (playerNameCanvas && playerNameCanvas->childCount() > 0)
    if (auto label = playerNameCanvas->GetChild(0).gameObject().GetComponent<engine::RectTransform>())
      engine::LayoutRebuilder::ForceRebuildLayoutImmediate(label);
  FacePlayerNameToCam();
}

void Player::SetPlayerCountry(int id) {
  if (!countryImage) return;
  const bool hasRace = GameManager::HasInstance();
  // Without a race the count is 0, so every ID fails the check below and the later Instance() call
  // is reached only when a race exists.
  const int count = hasRace ? static_cast<int>(GameManager::Instance()->listFlag.size()) : 0;
  if (id < 0 || id >= count) {
    // No flag of that number: the label shows none rather than a wrong one.
    Debug::LogWarning("Player: no flag " + std::to_string(id) + " among " + std::to_string(count) + " flags; " +
                      Label() + " shows no flag");
    countryImage->SetEnabled(false);
    return;
  }
  countryImage->SetSprite(GameManager::Instance()->listFlag[static_cast<size_t>(id)]);
  countryImage->SetEnabled(true);
}

void Player::FacePlayerNameToCam() {
  if (!playerNameCanvas) return;
  // The main camera is looked up again only when the one found last stops being it.
  if (!mainCamera_ || !mainCamera_->isActiveAndEnabled() ||
      !mainCamera_->gameObject().CompareTag(engine::Camera::kMainTag))
    mainCamera_ = engine::Camera::main();
  // The label copies the camera's rotation instead of looking at its position, so it stays
  // parallel to the screen wherever the racer stands.
  if (mainCamera_) playerNameCanvas->SetRotation(mainCamera_->transform().rotation());
}

void Player::SetActiveFlag(bool active) {
  if (countryImage) countryImage->gameObject().SetActive(active);
}

void Player::SetActiveBridgeCam(bool active) {
  if (BridgeCam) BridgeCam->SetActive(active);
}

// ---- race ----

void Player::SetUp(int id) {
  ID = id;
  if (snowball) snowball->ID = id;
  if (auto m = entityMovement()) {
    m->ID = id;
    // Init follows the ID assignment, so the movement already carries its number when it
    // initialises.
    m->Init(id, false);
  } else {
    Debug::LogWarning("Player: " + Label() + " has no movement; it cannot race");
  }
}

// The order matters: movement yields the distance, the distance grows the ball, and the band is
// chosen from the grown ball, so a threshold crossed in this frame shows at once.
void Player::UpdatePlayer() {
  auto m = entityMovement();
  if (!m) return;
  if (!m->CanMove) {
    AnimBool(AnimParam::Walk, false);
    // The ball gets its own rolling flag back, so a racer that cannot move does not decide whether
    // the ball rolls.
    if (snowball) snowball->Roll(snowball->IsRolling);
    return;
  }
  isMoving = m->UpdateMovement(moveDistance);
  if (snowball) {
    snowball->CheckGround();
    // Growth is distance times rate: a step of 0.2 at rate 0.5 passes 0.1 to the ball.
    snowball->InscreaseScaleByDistance(moveDistance * snowBallRate);
  }
  UpdateWalkBand();
  AnimBool(AnimParam::Walk, isMoving);
  if (snowball) snowball->Roll(isMoving);
}

void Player::UpdateWalkBand() {
  auto m = entityMovement();
  if (!m || !snowball) return;
  // Off the normal posture the index is -1 and the bands are cleared. On return to Normal no band
  // counts as set, so the right index is sent again.
  if (m->CurrentMoveType != MoveType::Normal) {
    _smallBall = _normalBall = _bigBall = false;
    AnimInt(AnimParam::WalkIndex, -1);
    return;
  }
  // Each band includes its lower bound and excludes its upper one. With bounds 1, 2 and 3, a scale
  // of 2 is the normal band, index 2. The band flags keep the index from being sent again while
  // the band stays the same.
  const float s = snowball->CurrentScale();
  if (s >= snowball->smallBallValue && s < snowball->normalBallValue) {
    if (!smallBall()) {
      SetSmallBall(true);
      AnimInt(AnimParam::WalkIndex, 1);
    }
  } else if (s >= snowball->normalBallValue && s < snowball->highBallValue) {
    if (!normalBall()) {
      SetNormalBall(true);
      AnimInt(AnimParam::WalkIndex, 2);
    }
  } else if (s >= snowball->highBallValue) {
    if (!bigBall()) {
      SetBigBall(true);
      AnimInt(AnimParam::WalkIndex, 3);
    }
  } else {
    AnimInt(AnimParam::WalkIndex, 0);
    _smallBall = _normalBall = _bigBall = false;
  }
}

void Player::Fall() {
  if (auto m = entityMovement()) m->CanMove = false;
  AnimTrigger(AnimParam::Fall);
}

// Only the visible part of freezing; the bot's override also takes the movement away and gives it
// back.
void Player::Freeze(bool freezed) {
  if (freezeObject) freezeObject->SetActive(freezed);
}

void Player::Lose() {
  if (auto e = emojiController()) e->PlayEmoji(Emoji::Lose);
  if (auto m = entityMovement()) m->StopMove();
  if (snowball) snowball->SetEnableCollider(false);
  AnimBool(AnimParam::Walk, false);
  AnimTrigger(AnimParam::Lose);
  // The identity rotation, w first. It clears the racer's own turn, so the model's half turn below
  // ends the same way whatever direction the racer was running.
  transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  if (playerObject) engine::tween::LocalRotate(*playerObject, {0.f, -180.f, 0.f}, 0.5f);
  FacePlayerNameToCam();
}

// ---- posture ----

void Player::SetMoveType(MoveType moveType) {
  auto m = entityMovement();
  if (!m) return;
  // Saved before the overwrite, so SetLastMoveType can go back one step. Setting the same posture
  // twice makes both equal, and the earlier one is lost.
  m->LastMoveType = m->CurrentMoveType;
  m->CurrentMoveType = moveType;
  // Undoes the world placement of RollTop by putting the model and the freeze object back on the
  // racer's origin.
  auto atFeet = [this] {
    if (playerObject) playerObject->SetLocalPosition(glm::vec3(0.f));
    if (freezeObject) freezeObject->transform().SetLocalPosition(glm::vec3(0.f));
  };
  switch (moveType) {
    case MoveType::Normal:
      atFeet();
      AnimBool(AnimParam::RollTop, false);
      AnimBool(AnimParam::BalanceIdle, false);
      AnimBool(AnimParam::Ski, false);
      AnimBool(AnimParam::SlideBalance, false);
      m->Skiing = false;
      break;
    case MoveType::RollTop:
      if (snowball && snowball->playerRollTopTransform) {
        const glm::vec3 top = snowball->playerRollTopTransform->position();
        if (playerObject) playerObject->SetPosition(top);
        if (freezeObject) freezeObject->transform().SetPosition(top);
      }
      AnimInt(AnimParam::RollTopIndex, 1);
      AnimBool(AnimParam::BalanceIdle, false);
      AnimBool(AnimParam::Ski, false);
      AnimBool(AnimParam::SlideBalance, false);
      AnimBool(AnimParam::RollTop, true);
      m->Skiing = false;
      break;
    case MoveType::Slide:
      atFeet();
      AnimBool(AnimParam::RollTop, false);
      AnimBool(AnimParam::BalanceIdle, false);
      AnimBool(AnimParam::SlideBalance, false);
      AnimBool(AnimParam::Ski, true);
      // Slide is the one posture that sets this flag; the other three clear it.
      m->Skiing = true;
      break;
    case MoveType::SlideBalance:
      atFeet();
      AnimBool(AnimParam::RollTop, false);
      AnimBool(AnimParam::BalanceIdle, false);
      AnimBool(AnimParam::Ski, false);
      AnimBool(AnimParam::SlideBalance, true);
      m->Skiing = false;
      break;
  }
}

// Repeats the placement while the racer rides on the ball, because the top point moves as the ball
// does. Other postures need no upkeep here.
void Player::UpdateMoveType() {
  auto m = entityMovement();
  if (!m || m->CurrentMoveType != MoveType::RollTop) return;
  if (snowball && snowball->playerRollTopTransform) {
    const glm::vec3 top = snowball->playerRollTopTransform->position();
    if (playerObject) playerObject->SetPosition(top);
    if (freezeObject) freezeObject->transform().SetPosition(top);
  }
  // Exactly one of the two flags is true: rolling while the racer moves, balancing while it
  // stands.
  AnimBool(AnimParam::BalanceIdle, !isMoving);
  AnimBool(AnimParam::RollTop, isMoving);
}

void Player::SetLastMoveType() {
  // The posture being left becomes the last one. After Normal then Slide, the first call returns
  // to Normal and a second goes back to Slide.
  if (auto m = entityMovement()) SetMoveType(m->LastMoveType);
}

MoveType Player::GetMoveType() {
  auto m = entityMovement();
  return m ? m->CurrentMoveType : MoveType::Normal;
}

// ---- carrying the ball ----

void Player::LiftSnowball() {
  if (!snowball) return;
  // The point is chosen by skin because each model has its own head. Without one the ball stays
  // with its present parent.
  if (skinId < 0 || skinId >= static_cast<int>(listHeadTopEnd.size()) || !listHeadTopEnd[static_cast<size_t>(skinId)]) {
    Debug::LogWarning("Player: skin " + std::to_string(skinId) + " of " + Label() + " has no head-top point to carry the ball");
    return;
  }
  snowball->transform().SetParent(listHeadTopEnd[static_cast<size_t>(skinId)], true);
}

void Player::LowerSnowball() {
  if (!snowball) return;
  engine::Transform& ball = snowball->transform();
  // The parent is set first because defaultPos is local to the racer; set earlier, it would be
  // taken relative to the head-top point.
  ball.SetParent(&transform(), true);
  ball.SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  ball.SetLocalPosition(snowball->defaultPos);
}
