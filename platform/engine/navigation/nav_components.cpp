/*
 * Ties the navigation surface and its agents to scene objects. Walkables register with the module
 * on enabling; Sync compares each one's transform stamp and fields with those last placed and
 * re-adds its rectangle if they differ. An agent copies its settings into its core with Push, lets
 * the core place or move itself, then writes the result to the transform with WritePose. Sync
 * comes before agent placement, planning and stepping, so that they see the current surface.
 */
#include "platform/engine/navigation/nav_components.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log/debug_log.h"

namespace engine {

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// AllAreas is -1, which converts to a mask with all 32 bits set.
uint32_t MaskBits(int areaMask) { return static_cast<uint32_t>(areaMask); }

}  // namespace

// ---- module ----

NavigationModule::NavigationModule() : world_(std::make_shared<nav::NavWorld>()) {}

const nav::NavWorld& NavigationModule::World() {
  Sync();
  return *world_;
}

void NavigationModule::Add(NavWalkable& walkable) {
  // Adding the same walkable again only places it anew; the list never holds it twice.
  if (std::find(walkables_.begin(), walkables_.end(), &walkable) == walkables_.end()) walkables_.push_back(&walkable);
  walkable.registered_ = true;
  Place(walkable);
}

void NavigationModule::Remove(NavWalkable& walkable) {
  if (walkable.area_ != nav::kNoArea) world_->RemoveArea(walkable.area_);
  walkable.area_ = nav::kNoArea;
  walkable.registered_ = false;
  walkables_.erase(std::remove(walkables_.begin(), walkables_.end(), &walkable), walkables_.end());
}

void NavigationModule::Place(NavWalkable& walkable) {
  if (walkable.area_ != nav::kNoArea) world_->RemoveArea(walkable.area_);
  walkable.area_ = nav::kNoArea;
  const Transform& t = walkable.transform();
  const glm::vec3 scale = t.lossyScale();
  // A mirrored object has a negative scale, but a rectangle needs positive sides: size (10, 10)
  // under scale (2, 1, -3) gives 20 by 30.
  const glm::vec2 size(walkable.size.x * std::abs(scale.x), walkable.size.y * std::abs(scale.z));
  const int type = std::clamp(walkable.areaType, 0, nav::kAreaTypeCount - 1);
  std::string error;
  walkable.area_ = world_->AddRectangle(t.TransformPoint(walkable.center), size, t.rotation(), type, &error);
  // Recorded even when the rectangle was refused, so Sync does not retry until something changes.
  walkable.stamp_ = t.ChainStamp();
  walkable.placedCenter_ = walkable.center;
  walkable.placedSize_ = walkable.size;
  // The raw field, not the clamped type: Sync compares against the raw field, and an out-of-range
  // value would otherwise be placed again on each pass.
  walkable.placedType_ = walkable.areaType;
  if (walkable.area_ == nav::kNoArea && !walkable.warned_) {
    // Set once and not reset, so a walkable that keeps failing while it moves warns a single time.
    walkable.warned_ = true;
    Debug::LogWarning("NavWalkable on " + walkable.gameObject().name() + ": " + error);
  }
}

void NavigationModule::Sync() {
  for (NavWalkable* w : walkables_) {
    if (w->transform().ChainStamp() != w->stamp_ || w->center != w->placedCenter_ || w->size != w->placedSize_ ||
        w->areaType != w->placedType_)
      Place(*w);
  }
}

// ---- walkable ----

void NavWalkable::OnEnable() { NavigationModule::Get().Add(*this); }

void NavWalkable::OnDisable() {
  if (registered_) NavigationModule::Get().Remove(*this);
}

void NavWalkable::OnDestroy() {
  // Destruction can come after OnDisable has already removed it, or when no engine is current and
  // Get() has nothing to ask.
  if (registered_ && Engine::HasCurrent()) NavigationModule::Get().Remove(*this);
}

// ---- sampling ----

bool NavMesh::SamplePosition(const glm::vec3& point, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = NavMeshHit{};
  auto& module = NavigationModule::Get();
  const nav::NavHit found = module.World().SamplePosition(point, maxDistance, MaskBits(areaMask));
  if (!found.hit) return false;
  hit.hit = true;
  hit.position = found.position;
  hit.distance = found.distance;
  // The area is looked up by the id just found; World() syncs again here, but nothing has changed
  // in between.
  if (const nav::NavArea* area = module.World().FindArea(found.area)) hit.mask = static_cast<int>(area->Mask());
  return true;
}

// ---- agent ----

float NavMeshAgent::YawOf(const Transform& t) {
  const glm::vec3 f = t.forward();
  // An object facing straight up or down has no heading; it reads as 0.
  if (f.x * f.x + f.z * f.z < 1e-12f) return 0.f;
  return glm::degrees(std::atan2(f.x, f.z));
}

void NavMeshAgent::Push() {
  // Needed before the core places, plans or steps, since it reads only its own copies. Yaw is left
  // out because the core turns it itself.
  core_.speed = speed;
  core_.acceleration = acceleration;
  core_.angularSpeed = angularSpeed;
  core_.stoppingDistance = stoppingDistance;
  core_.radius = radius;
  core_.isStopped = isStopped;
  core_.areaMask = MaskBits(areaMask);
}

void NavMeshAgent::WritePose(bool rotation) {
  Transform& t = transform();
  // Remembered so that Update can tell its own writes from someone else's.
  written_ = core_.position();
  t.SetPosition(written_);
  // The core's rotation is pure yaw, so writing it wipes out any pitch or roll of the object;
  // callers ask for it only after a turn.
  if (rotation) {
    t.SetRotation(core_.rotation());
    writtenYaw_ = core_.yaw;
  }
}

void NavMeshAgent::WarnOff(const char* what) {
  Debug::LogWarning(std::string("NavMeshAgent on ") + gameObject().name() + ": " + what + " (" +
                    nav::Describe(nav::AgentStatus::OffNavMesh) + ")");
}

void NavMeshAgent::OnEnable() {
  NavigationModule::Get().Sync();
  Push();
  core_.yaw = YawOf(transform());
  writtenYaw_ = core_.yaw;
  if (core_.Enable(true, transform().position()) == nav::AgentStatus::Ok) {
    placePending_ = false;
    WritePose(false);
    return;
  }
  // A scene build enables its objects in creation order: the surface under this agent may
  // come a little later, so a first failure is tried once more when the agent starts.
  if (!started()) {
    placePending_ = true;
    return;
  }
  WarnOff("enabled away from the walkable surface; it stays where it is");
}

void NavMeshAgent::Start() {
  // Nothing is left to do if OnEnable placed the agent or OnDisable has cancelled the retry.
  if (!placePending_) return;
  placePending_ = false;
  NavigationModule::Get().Sync();
  Push();
  if (core_.Warp(transform().position()) == nav::AgentStatus::Ok)
    WritePose(false);
  else
    WarnOff("enabled away from the walkable surface; it stays where it is");
}

void NavMeshAgent::OnDisable() {
  placePending_ = false;
  // Drops the path and takes the core off the surface, so a later OnEnable must place it again.
  core_.Enable(false, transform().position());
}

bool NavMeshAgent::SetDestination(const glm::vec3& point) {
  NavigationModule::Get().Sync();
  Push();
  return core_.SetDestination(point);
}

void NavMeshAgent::ResetPath() { core_.ResetPath(); }

bool NavMeshAgent::Warp(const glm::vec3& position) {
  NavigationModule::Get().Sync();
  Push();
  if (!Finite(position)) {
    Debug::LogWarning("NavMeshAgent on " + gameObject().name() + ": cannot warp to a non-finite point");
    return false;
  }
  if (!core_.enabled()) {
    // A disabled agent's object still moves, without snapping; OnEnable will place it from there.
    transform().SetPosition(position);
    return false;
  }
  if (core_.Warp(position) != nav::AgentStatus::Ok) {
    // The object has not been moved at this point, and with the core off the surface Update stays
    // idle until a later Warp or enable succeeds.
    WarnOff("warped away from the walkable surface");
    return false;
  }
  WritePose(false);
  return true;
}

void NavMeshAgent::Update() {
  if (!core_.isOnNavMesh()) return;
  NavigationModule::Get().Sync();
  Transform& t = transform();
  // Someone else moved the object: the agent follows, keeping its destination.
  const glm::vec3 now = t.position();
  // The tolerance absorbs rounding from writing a position through parent transforms and reading
  // it back.
  if (glm::length(now - written_) > 1e-4f) {
    const bool had = core_.hasPath();
    // Read before Warp, which drops the path and with it the destination.
    const glm::vec3 goal = core_.destination();
    Push();
    if (core_.Warp(now) != nav::AgentStatus::Ok) {
      WarnOff("moved away from the walkable surface");
      return;
    }
    // Plans afresh from the new place. Warp also zeroed the speed, so the agent accelerates from
    // rest again.
    if (had) core_.SetDestination(goal);
    written_ = core_.position();
  }
  const float yaw = YawOf(t);
  // Only a real outside turn is taken over; otherwise the core keeps its own yaw, and conversion
  // error does not build up from frame to frame.
  if (std::abs(yaw - writtenYaw_) > 1e-3f) core_.yaw = yaw;
  Push();
  const float before = core_.yaw;
  core_.Step(Time::deltaTime());
  // An agent that did not turn in this step leaves the object's rotation untouched, including any
  // tilt.
  WritePose(core_.yaw != before);
}

}  // namespace engine
