#pragma once
// The navigation surface and its agents as scene components.
//
// NavigationModule owns the scene's one NavWorld. Each enabled NavWalkable puts a
// rectangle of it into the world and follows its object when the object moves (the
// area is re-added on the next query or frame). NavMeshAgent wraps NavAgentCore: it is
// placed onto the surface when enabled, walks in Update and writes its object's
// position and heading.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/navigation/nav_agent.h"
#include "platform/engine/navigation/nav_world.h"

namespace engine {

class NavWalkable;

class NavigationModule : public EngineModule {
 public:
  NavigationModule();

  static NavigationModule& Get() { return Engine::Current().Module<NavigationModule>(); }

  // The surface, brought up to date with the walkables first.
  const nav::NavWorld& World();
  std::shared_ptr<const nav::NavWorld> SharedWorld() { return world_; }
  // Re-adds the areas of walkables that moved or changed since the last sync.
  void Sync();

  void OnFrameStart() override { Sync(); }

 private:
  friend class NavWalkable;
  void Add(NavWalkable& walkable);
  void Remove(NavWalkable& walkable);
  void Place(NavWalkable& walkable);

  std::shared_ptr<nav::NavWorld> world_;
  std::vector<NavWalkable*> walkables_;  // not owned; each removes itself before it goes
};

// A flat walkable rectangle on its object's pose: `size` (x by z, in the object's local
// units, times its scale) around `center` in the object's local space.
class NavWalkable : public Component {
 public:
  glm::vec3 center{0.f};
  glm::vec2 size{10.f, 10.f};
  int areaType = 0;  // answers to area mask bit 1 << areaType

  nav::AreaId area() const { return area_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NavigationModule;
  nav::AreaId area_ = nav::kNoArea;
  bool registered_ = false;
  bool warned_ = false;
  uint64_t stamp_ = 0;
  glm::vec3 placedCenter_{0.f};
  glm::vec2 placedSize_{0.f};
  int placedType_ = 0;
};

struct NavMeshHit {
  bool hit = false;
  glm::vec3 position{std::numeric_limits<float>::infinity()};
  float distance = std::numeric_limits<float>::infinity();
  int mask = 0;  // the area bit of the surface found
};

struct NavMesh {
  static constexpr int AllAreas = -1;
  // Nearest walkable point within maxDistance on an area in areaMask. Not found: hit
  // false and the position at infinity.
  static bool SamplePosition(const glm::vec3& point, NavMeshHit& hit, float maxDistance, int areaMask);
};

class NavMeshAgent : public Component {
 public:
  // Settings, read on every step.
  float speed = 3.5f;
  float acceleration = 8.f;
  float angularSpeed = 120.f;
  float stoppingDistance = 0.f;
  float radius = 0.5f;
  bool isStopped = false;
  int areaMask = NavMesh::AllAreas;

  // False, with the path dropped, for an unreachable or non-finite point or an agent
  // that is disabled or off the surface.
  bool SetDestination(const glm::vec3& point);
  void ResetPath();
  // Moves the agent (and its object) onto the surface near position; false when there
  // is none within reach.
  bool Warp(const glm::vec3& position);

  bool pathPending() const { return core_.pathPending(); }
  bool hasPath() const { return core_.hasPath(); }
  float remainingDistance() const { return core_.remainingDistance(); }
  glm::vec3 velocity() const { return core_.velocity(); }
  glm::vec3 destination() const { return core_.destination(); }
  bool isOnNavMesh() const { return core_.isOnNavMesh(); }
  const nav::NavPath& path() const { return core_.path(); }
  // At the destination: no path being planned, within stoppingDistance, and either
  // without a path or standing still.
  bool arrived() const {
    return !pathPending() && remainingDistance() <= stoppingDistance &&
           (!hasPath() || velocity() == glm::vec3(0.f));
  }

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Push();
  void WritePose(bool rotation);
  void WarnOff(const char* what);
  static float YawOf(const Transform& t);

  nav::NavAgentCore core_{NavigationModule::Get().SharedWorld()};
  glm::vec3 written_{0.f};
  float writtenYaw_ = 0.f;
  bool placePending_ = false;
};

}  // namespace engine
