#include <string>

#include "foundation/constants/global_values.h"
#include "foundation/prefs/prefs.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/map/map_transition.h"
#include "gameplay/movement/bot_movement.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"

using engine::Debug;
using engine::Ref;

namespace {
constexpr int kBotSkinCount = 11;  // bots draw from skins 0 to 10
}

Ref<BotMovement> BotPlayer::botMovement() {
  if (!_botMovement) _botMovement = entityMovement().As<BotMovement>();
  return _botMovement;
}

float BotPlayer::GrowthRate(int level) {
  if (level < 1)
    Debug::LogWarning("Bots: stored level " + std::to_string(level) +
                      " is not a level; its bots grow at the later levels' rate");
  return GlobalValues::FirstLevelsBotRate(level) * GlobalValues::BotSnowballRate;
}

void BotPlayer::PlayerStart() {
  // With the starting skin on, every bot wears its template's model.
  if (Prefs::SAVE_SKIN() != 0) ChangeSkin(engine::Random::Shared().Range(0, kBotSkinCount));
}

void BotPlayer::SetUp(int id) {
  snowBallRate = GrowthRate(Prefs::SAVE_LEVEL());
  Player::SetUp(id);
}

void BotPlayer::UpdatePlayer() {
  Player::UpdatePlayer();
  auto m = botMovement();
  if (!m || !snowball) return;
  // A bot that cannot move (fallen, frozen, carried) plans nothing: it would only find
  // at the end of the wait that it cannot go.
  if (snowball->CurrentScale() >= snowballBigEnoughValue && m->CanMove && !m->IsMovingToBridge &&
      !planToMoveToTarget) {
    planToMoveToTarget = true;
    departureStarted_ = true;
    corMoveToTarget = StartCoroutine(IEMoveToTarget());
  }
  // Used up on the way to the lane, or on the lane's floor: back to the entry for snow.
  const bool onLane = m->IsMovingToBridge || (!m->MoveByNavMesh && m->MoveOnBridge());
  if (snowball->CurrentScale() <= snowball->ScaleToApear && onLane) {
    if (!m->IsBackToMap) Debug::Log("Bot " + std::to_string(ID) + ": ball used up, back for snow");
    m->IsBackToMap = true;
    m->targetPos = m->targetPos1;
  }
}

engine::Routine BotPlayer::IEMoveToTarget() {
  const int wait = engine::Random::Shared().Range(0, 3);
  co_await engine::WaitForSeconds(static_cast<double>(wait));
  auto m = botMovement();
  if (!m || !m->CanMove || !m->mapTransition) {
    // It cannot go now: the plan is dropped, so a later update plans afresh.
    planToMoveToTarget = false;
    co_return;
  }
  m->targetPos = m->targetPos1;
  if (auto agent = m->agent()) agent->SetDestination(m->targetPos);
  m->IsMovingToBridge = true;
  planToMoveToTarget = false;
  if (snowball)
    Debug::Log("Bot " + std::to_string(ID) + ": heads for its lane with a ball of " +
               std::to_string(snowball->CurrentScale()).substr(0, 4));
}

void BotPlayer::Fall() {
  auto m = botMovement();
  if (m && (m->IsBackToMap || m->MoveOnBridge())) return;
  Player::Fall();
  StopMove();
}

void BotPlayer::StopMove() {
  auto m = botMovement();
  if (!m) return;
  m->CanMove = false;
  if (departureStarted_) {
    StopCoroutine(corMoveToTarget);
    planToMoveToTarget = false;
  }
  m->IsMovingToBridge = false;
  if (auto agent = m->agent(); agent && agent->enabled()) agent->isStopped = true;
}

void BotPlayer::Freeze(bool freezed) {
  Player::Freeze(freezed);
  auto m = botMovement();
  if (!m) return;
  if (freezed) {
    if (m->CanMove) {
      frozeMove_ = true;
      frozeOnLane_ = !m->MoveByNavMesh && m->IsMovingToBridge;
    }
    StopMove();
    return;
  }
  // Only what the freeze took is given back, and only while the race goes on: a bot
  // carried by a ride, jumping off or out of the race stays as it is.
  const bool giveBack = frozeMove_ && GameManager::HasInstance() && GameManager::Instance()->IsPlaying();
  const bool wasOnLane = frozeOnLane_;
  frozeMove_ = false;
  frozeOnLane_ = false;
  if (!giveBack) return;
  m->CanMove = true;
  if (m->MoveByNavMesh) {
    m->StopAgent(false);  // wanders again; a big enough ball departs after its wait
  } else if (wasOnLane) {
    m->IsMovingToBridge = true;  // runs on along its lane, and walks back when used up
  } else if (!m->IsBackToMap) {
    m->BackToMap();  // straight to the lane's entry, and wandering from there
  }
}
