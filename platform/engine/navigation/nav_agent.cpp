/*
 * Walks one agent along a path of corners, braking so that it halts at the stopping distance.
 * Enable and Warp both go through Place, which snaps the agent to the surface and is what puts it
 * on the mesh; until that succeeds, SetDestination and Step do nothing useful. Both compare the
 * world's revision with the last one seen and call Resync first when it differs, so they do not
 * follow a path planned on an older surface.
 */
#include "platform/engine/navigation/nav_agent.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::nav {

namespace {

constexpr std::size_t kPathRoom = 16;

// How far the surface may have moved under an agent when areas change.
constexpr float kResyncRadius = 0.5f;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Infinity counts as 0 too, which keeps the square root and the turn clamp below in range.
float NonNegative(float value) { return std::isfinite(value) && value > 0.0f ? value : 0.0f; }

}  // namespace

const char* Describe(AgentStatus status) {
  switch (status) {
    case AgentStatus::Ok:
      return "";
    case AgentStatus::Disabled:
      return "the navigation agent is disabled";
    case AgentStatus::OffNavMesh:
      return "the navigation agent is not close enough to a walkable surface";
  }
  return "";
}

NavAgentCore::NavAgentCore(std::shared_ptr<const NavWorld> world) : world_(std::move(world)) {
  // Room for a track's paths, so re-planning during a race does not grow them.
  for (NavPath* p : {&path_, &fresh_}) {
    p->corners.reserve(kPathRoom);
    p->areas.reserve(kPathRoom);
  }
}

AgentStatus NavAgentCore::status() const {
  if (!enabled_) return AgentStatus::Disabled;
  return onMesh_ ? AgentStatus::Ok : AgentStatus::OffNavMesh;
}

AgentStatus NavAgentCore::Enable(bool on, const glm::vec3& position) {
  if (!on) {
    enabled_ = false;
    onMesh_ = false;
    ClearPath();
    if (Finite(position)) position_ = position;
    return AgentStatus::Disabled;
  }
  enabled_ = true;
  return Place(position);
}

AgentStatus NavAgentCore::Warp(const glm::vec3& position) {
  if (!enabled_) {
    if (Finite(position)) position_ = position;
    return AgentStatus::Disabled;
  }
  return Place(position);
}

AgentStatus NavAgentCore::Place(const glm::vec3& position) {
  ClearPath();
  onMesh_ = false;
  // Kept even when no surface is found, so position() reports where the agent was put.
  if (Finite(position)) position_ = position;
  if (!world_ || !Finite(position)) return AgentStatus::OffNavMesh;
  revision_ = world_->Revision();
  const NavHit hit = world_->SamplePosition(position, kPlaceRadius, areaMask);
  if (!hit.hit) return AgentStatus::OffNavMesh;
  position_ = hit.position;
  onMesh_ = true;
  return AgentStatus::Ok;
}

void NavAgentCore::Resync() {
  revision_ = world_->Revision();
  // The search radius is much smaller than in Place: if the surface shifted farther than this, the
  // agent drops off it and only Warp or Enable brings it back.
  const NavHit hit = world_->SamplePosition(position_, kResyncRadius, areaMask);
  if (!hit.hit) {
    onMesh_ = false;
    ClearPath();
    return;
  }
  position_ = hit.position;
  if (hasPath()) {
    // Copied out, since the path that holds it may be swapped or cleared below.
    const glm::vec3 goal = path_.corners.back();
    if (world_->FindPath(position_, goal, areaMask, fresh_)) {
      std::swap(path_, fresh_);
      // Corner 0 is the start of the path, so walking aims at corner 1.
      next_ = 1;
    } else {
      ClearPath();
    }
  }
}

bool NavAgentCore::SetDestination(const glm::vec3& point) {
  if (!enabled_ || !onMesh_ || !world_ || !Finite(point)) {
    ClearPath();
    return false;
  }
  if (world_->Revision() != revision_) Resync();
  // Resync may have taken the agent off the surface; it has cleared the path already.
  if (!onMesh_) return false;
  if (!world_->FindPath(position_, point, areaMask, fresh_)) {
    ClearPath();
    return false;
  }
  std::swap(path_, fresh_);
  next_ = 1;
  return true;
}

void NavAgentCore::ResetPath() { ClearPath(); }

void NavAgentCore::ClearPath() {
  path_.Clear();
  next_ = 0;
  velocity_ = glm::vec3(0.0f);
  currentSpeed_ = 0.0f;
}

float NavAgentCore::remainingDistance() const {
  if (path_.Empty() || next_ >= path_.corners.size()) return 0.0f;
  // With the agent at the origin and corners (3, 0, 0) and (3, 0, 4) ahead, this is 3 and the loop
  // adds 4, for 7.
  float total = glm::length(path_.corners[next_] - position_);
  for (std::size_t i = next_ + 1; i < path_.corners.size(); ++i) {
    total += glm::length(path_.corners[i] - path_.corners[i - 1]);
  }
  return total;
}

glm::vec3 NavAgentCore::destination() const { return hasPath() ? path_.corners.back() : position_; }

glm::quat NavAgentCore::rotation() const {
  return glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::vec3 NavAgentCore::Advance(float distance) {
  glm::vec3 direction(0.0f);
  // One call may pass several corners: a distance of 5 with a leg of 3 ahead reaches the corner
  // and spends 2 on the next leg. The direction returned is that of the last leg walked.
  while (distance > 0.0f && next_ < path_.corners.size()) {
    const glm::vec3 leg = path_.corners[next_] - position_;
    const float len = glm::length(leg);
    // A leg of zero length is skipped over without dividing by it, and the earlier direction
    // stands.
    if (len > 0.0f) direction = leg / len;
    if (len <= distance) {
      position_ = path_.corners[next_];
      distance -= len;
      ++next_;
    } else {
      position_ += direction * distance;
      distance = 0.0f;
    }
  }
  return direction;
}

void NavAgentCore::TurnTowards(const glm::vec3& direction, float dt) {
  // A vertical or zero direction has no heading, so the yaw is kept.
  if (direction.x * direction.x + direction.z * direction.z < 1e-12f) return;
  const float wanted = glm::degrees(std::atan2(direction.x, direction.z));
  // remainder picks the short way round: from yaw 170 to -170 the raw -340 becomes 20. At 120
  // degrees per second and dt 0.1 the agent turns 12 of those, and 182 is stored as -178.
  float delta = std::remainder(wanted - yaw, 360.0f);
  const float limit = NonNegative(angularSpeed) * dt;
  delta = std::clamp(delta, -limit, limit);
  yaw = std::remainder(yaw + delta, 360.0f);
}

glm::vec3 NavAgentCore::Step(float dt) {
  if (!enabled_ || !onMesh_ || !world_) {
    velocity_ = glm::vec3(0.0f);
    currentSpeed_ = 0.0f;
    return position_;
  }
  if (!std::isfinite(dt) || !(dt > 0.0f)) return position_;
  if (world_->Revision() != revision_) Resync();
  if (!onMesh_ || !hasPath()) {
    velocity_ = glm::vec3(0.0f);
    currentSpeed_ = 0.0f;
    return position_;
  }

  const float top = NonNegative(speed);
  const float accel = NonNegative(acceleration);
  const float toStop = remainingDistance() - NonNegative(stoppingDistance);
  // Checked before moving, because stoppingDistance may have been raised since the last step.
  if (toStop <= 0.0f) {
    ClearPath();  // arrived
    return position_;
  }

  if (isStopped) {
    currentSpeed_ = std::max(0.0f, currentSpeed_ - accel * dt);
  } else {
    // Never faster than lets the agent brake to a halt where it should stop.
    const float target = std::min(top, std::sqrt(2.0f * accel * toStop));
    // With acceleration 8 and 1 unit left, the cap is sqrt(2 * 8 * 1) = 4 units per second. Speed
    // climbs gradually but drops to the cap at once.
    currentSpeed_ = currentSpeed_ < target ? std::min(target, currentSpeed_ + accel * dt) : target;
  }

  const float travel = currentSpeed_ * dt;
  // Capped at toStop, so a long frame cannot carry the agent past its halting point.
  const glm::vec3 direction = Advance(std::min(travel, toStop));
  if (travel >= toStop) {
    // Clearing the path also zeroes velocity and speed, so no motion is reported after arrival.
    ClearPath();  // arrived
    return position_;
  }
  velocity_ = currentSpeed_ > 0.0f ? direction * currentSpeed_ : glm::vec3(0.0f);
  TurnTowards(direction, dt);
  return position_;
}

}  // namespace engine::nav
