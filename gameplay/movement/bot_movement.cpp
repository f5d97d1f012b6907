/*
 * Walks a bot by one of two means, chosen by MoveByNavMesh: the navigation agent moves it about
 * its block, or the character controller runs it straight at targetPos. Init finds the block
 * underfoot and stores the ends of the bot's lane on the next one, so it has to run before
 * MoveToTarget or BackToMap, which aim at the stored entry. UpdateMovement switches modes on
 * arrival, and RandomTarget leads back to agent mode.
 */
#include "gameplay/movement/bot_movement.h"

#include <cmath>
#include <string>

#include "foundation/constants/global_values.h"
#include "gameplay/map/lane.h"
#include "gameplay/map/map_transition.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"

using engine::Ref;

Ref<engine::NavMeshAgent> BotMovement::agent() {
  if (!_agent) _agent = GetComponent<engine::NavMeshAgent>();
  return _agent;
}

bool BotMovement::SendAgent(const glm::vec3& point) {
  auto a = agent();
  if (!a) {
    engine::Debug::LogWarning("Bot " + std::to_string(ID) + ": no navigation agent to walk it");
    return false;
  }
  return a->SetDestination(point);
}

void BotMovement::Init(int id, bool moveable) {
  if (auto a = agent()) a->speed = GlobalValues::BotSpeed;
  IsMovingToBridge = false;
  IsBackToMap = false;
  SetMoveOnBridge(false);
  lastPos = transform().position();
  if (auto p = player()) p->SetMoveType(MoveType::Normal);

  raycastHit = engine::RaycastHit{};
  mapTransition = nullptr;
  if (ProbeDown(kBlockProbe, layerRaycast, raycastHit) && raycastHit.collider)
    mapTransition = raycastHit.collider->gameObject().GetComponent<MapTransition>();

  if (mapTransition) {
    if (mapTransition->IsFinishMap) return;  // no lane ahead: it keeps its last targets
    // GetTriggerPos zeroes both targets when no lane of the next block has this id, so those lanes
    // need their IDs by now.
    if (mapTransition->nextTransition) mapTransition->nextTransition->GetTriggerPos(id, targetPos1, targetPos2);
    if (moveable) RandomTarget();
    return;
  }

  // Standing on a lane rather than a block: run for its ride object.
  engine::RaycastHit laneHit;
  if (!ProbeDown(kBlockProbe, layerTempGround, laneHit) || !laneHit.collider) return;
  engine::Transform* parent = laneHit.collider->transform().parent();
  auto lane = parent ? parent->gameObject().GetComponent<Lane>() : Ref<Lane>();
  if (!lane || !lane->vehicle) {
    engine::Debug::LogWarning("Bot " + std::to_string(id) + ": the lane under it has no ride object to run for");
    return;
  }
  const glm::vec3 vehicle = lane->vehicle->position();
  targetPos = {vehicle.x, lane->transform().TransformPoint({0.f, 0.5f, 0.f}).y, vehicle.z};
}

void BotMovement::RandomTarget() {
  SetActiveCharacterController(false);
  // Both come from the last Init, so the bot keeps wandering around that block until Init runs
  // again; without them the mode stays as it was.
  if (!mapTransition || !raycastHit.collider) return;
  auto& random = engine::Random::Shared();
  const float rx = random.Range(-kWanderX, kWanderX);
  const float rz = random.Range(-kWanderZ, kWanderZ);
  const glm::vec3 centre = raycastHit.collider->transform().position();
  const glm::vec3 candidate{centre.x + rx, raycastHit.point.y, centre.z + rz};
  engine::NavMeshHit hit;
  // A point off the surface is kept as it is; the agent then finds no path and the bot
  // draws again on its next update.
  targetPos = engine::NavMesh::SamplePosition(candidate, hit, kSampleRadius, kWanderAreaMask) ? hit.position
                                                                                             : candidate;
  auto a = agent();
  if (!a) return;
  if (!a->enabled()) a->SetEnabled(true);
  a->SetDestination(targetPos);
  MoveByNavMesh = true;
}

bool BotMovement::UpdateMovement(float& distance) {
  distance = 0.f;
  if (!CanMove) return false;
  const float dt = engine::Time::deltaTime();
  ProbeAndGravity();
  engine::Transform& t = transform();

  if (MoveByNavMesh) {
    auto a = agent();
    if (!a) {
      if (!warnedAgent_) {
        warnedAgent_ = true;
        engine::Debug::LogWarning("Bot " + std::to_string(ID) + ": no navigation agent; it stands still");
      }
      return false;
    }
    if (beingPushed) {
      a->isStopped = true;
      return false;
    }
    if (a->arrived()) {
      if (IsMovingToBridge) {
        // At the lane's entry: from here it runs straight along the lane.
        a->SetEnabled(false);
        SetActiveCharacterController(true);
        MoveByNavMesh = false;
        targetPos = targetPos2;
      } else {
        RandomTarget();
      }
    }
    const glm::vec3 now = t.position();
    // The agent moves the transform by itself, so the distance is what was covered since lastPos
    // was last set.
    distance = glm::length(now - lastPos);
    lastPos = now;
    return true;
  }

  // The vertical move comes before the push check, so a flung bot keeps rising or falling while
  // its run is held back.
  MoveController(playerVelocity * dt);
  if (beingPushed) return false;
  const glm::vec3 to = targetPos - t.position();
  const float gap = glm::length(to);
  // A bot already on its target has no direction; the zero vector avoids dividing by a gap of 0
  // and makes the method return below before SetForward.
  const glm::vec3 dir = gap < 1e-5f ? glm::vec3(0.f) : to / gap;
  const glm::vec3 step = dir * dt * GlobalValues::BotSpeed * GlobalValues::SpeedUp(CurrentMoveType);
  MoveController(step);
  distance = glm::length(step);
  // Arrival covers both the lane's end and a walk back to its entry. The controller goes off and
  // the agent on before RandomTarget, which gives the agent its next point.
  if (glm::length(targetPos - t.position()) < kArrival) {
    IsBackToMap = false;
    SetMoveOnBridge(false);
    IsMovingToBridge = false;
    SetActiveCharacterController(false);
    if (auto a = agent()) a->SetEnabled(true);
    if (auto p = player()) p->SetMoveType(MoveType::Normal);
    RandomTarget();
  }
  if (dir == glm::vec3(0.f)) return false;
  t.SetForward(dir);
  return true;
}

void BotMovement::StopMove() {
  if (auto a = agent(); a && a->enabled()) a->isStopped = true;
  CanMove = false;
  if (auto p = player())
    if (p->snowball) p->snowball->IsRolling = false;
}

// In straight mode a bot with IsMovingToBridge or IsBackToMap still set keeps its target and
// resumes its run.
void BotMovement::BeCanMove() {
  CanMove = true;
  if (MoveByNavMesh) {
    StopAgent(false);
  } else if (!IsMovingToBridge && !IsBackToMap) {
    // Knocked down on its way along the lane (the fall cancelled the run): back to the
    // lane's entry, and wandering from there.
    BackToMap();
  }
}

void BotMovement::StopAgent(bool isStopped) {
  auto a = agent();
  if (!a || !a->enabled()) return;
  a->isStopped = isStopped;
  if (!isStopped) RandomTarget();
}

// IsMovingToBridge tells UpdateMovement that the agent's next arrival is the lane's entry, where
// the run to targetPos2 starts.
void BotMovement::MoveToTarget() {
  targetPos = targetPos1;
  SendAgent(targetPos);
  IsMovingToBridge = true;
}

// Gives the agent no route: BeCanMove calls this in straight mode, so UpdateMovement runs the bot
// to the entry, then clears the flag and lets it wander.
void BotMovement::BackToMap() {
  IsBackToMap = true;
  targetPos = targetPos1;
}

void BotMovement::SetTarget(const glm::vec3& target) {
  targetPos = target;
  SendAgent(targetPos);
}
