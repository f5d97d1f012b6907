#pragma once
// State of one agent walking over a NavWorld. The scene component wraps it: it feeds the
// agent's position in with Enable/Warp and copies the result of Step back to its object.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/navigation/nav_world.h"

namespace engine::nav {

enum class AgentStatus {
  Ok,
  Disabled,
  OffNavMesh,  // no walkable surface near the agent: it stays put until warped onto one
};

// Text for a warning about the status; empty for Ok.
const char* Describe(AgentStatus status);

class NavAgentCore {
 public:
  // Enabling or warping pulls the agent onto the surface from at most this far.
  static constexpr float kPlaceRadius = 5.0f;

  explicit NavAgentCore(std::shared_ptr<const NavWorld> world);

  // Settings, read on every Step. Negative or non-finite values count as 0.
  float speed = 3.5f;         // top speed, units per second
  float acceleration = 8.0f;  // units per second squared, for speeding up and braking
  float angularSpeed = 120.0f;  // degrees per second the heading turns towards the motion
  float stoppingDistance = 0.0f;
  float radius = 0.5f;  // kept for the owner; paths do not keep clear of edges
  bool isStopped = false;  // brake to a halt but keep the path
  std::uint32_t areaMask = kAllAreas;
  float yaw = 0.0f;  // heading in degrees about y; 0 faces +z

  AgentStatus Enable(bool on, const glm::vec3& position);
  // Moves the agent onto the surface near `position` and drops its path.
  AgentStatus Warp(const glm::vec3& position);
  bool enabled() const { return enabled_; }
  bool isOnNavMesh() const { return enabled_ && onMesh_; }
  AgentStatus status() const;

  // False, with no path kept, for an unreachable or non-finite point or an inert agent.
  bool SetDestination(const glm::vec3& point);
  void ResetPath();

  bool pathPending() const { return false; }  // paths are computed at once
  bool hasPath() const { return !path_.Empty(); }
  // Along the path from the agent to its end; 0 with no path.
  float remainingDistance() const;
  // Exactly zero when stopped, without a path or once the path is finished.
  glm::vec3 velocity() const { return velocity_; }
  // End of the path, or the agent's position without one.
  glm::vec3 destination() const;
  glm::vec3 position() const { return position_; }
  glm::quat rotation() const;
  const NavPath& path() const { return path_; }

  // Advances by dt seconds and returns the new position.
  glm::vec3 Step(float dt);

 private:
  AgentStatus Place(const glm::vec3& position);
  void Resync();
  void ClearPath();
  glm::vec3 Advance(float distance);
  void TurnTowards(const glm::vec3& direction, float dt);

  std::shared_ptr<const NavWorld> world_;
  bool enabled_ = false;
  bool onMesh_ = false;
  glm::vec3 position_{0.0f};
  glm::vec3 velocity_{0.0f};
  float currentSpeed_ = 0.0f;
  NavPath path_;
  NavPath fresh_;  // the next path is searched into this one, then swapped in
  std::size_t next_ = 0;  // index of the corner being walked to
  std::uint64_t revision_ = 0;
};

}  // namespace engine::nav
