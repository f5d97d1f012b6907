#pragma once
// Walkable surface for agents: convex floor polygons joined where their edges meet.
//
// Each area is a flat convex polygon (it may be tilted, like a ramp). Two areas whose
// edges overlap get a joint through which paths may pass. Paths are searched area by
// area (A*) and then pulled tight, so they run straight inside an area and bend only
// at the ends of joints.
#include <cstdint>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::nav {

using AreaId = std::int32_t;
inline constexpr AreaId kNoArea = -1;

// Area types 0..31; an area of type t answers to mask bit (1 << t).
inline constexpr int kAreaTypeCount = 32;
inline constexpr std::uint32_t kAllAreas = 0xFFFFFFFFu;

// Edges this close, across and in height, are joined.
inline constexpr float kJoinTolerance = 0.05f;
// FindPath snaps both ends onto the surface from at most this far.
inline constexpr float kPathSnapRadius = 2.0f;

// (+inf, +inf, +inf): the position of a failed query.
glm::vec3 NoPosition();

struct NavHit {
  bool hit = false;
  glm::vec3 position{std::numeric_limits<float>::infinity()};
  float distance = std::numeric_limits<float>::infinity();
  AreaId area = kNoArea;
};

struct NavPath {
  std::vector<glm::vec3> corners;
  std::vector<AreaId> areas;  // areas[i] holds the segment corners[i] -> corners[i + 1]

  void Clear();
  bool Empty() const { return corners.empty(); }
  float Length() const;
};

// The shared part of two touching edges, as seen walking out of the owning area.
struct NavJoint {
  AreaId other = kNoArea;
  glm::vec3 left{0.0f};
  glm::vec3 right{0.0f};
};

struct NavArea {
  AreaId id = kNoArea;
  int areaType = 0;
  std::vector<glm::vec3> vertices;  // counter-clockwise seen from above, on the plane
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec3 center{0.0f};
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};
  std::vector<NavJoint> joints;

  std::uint32_t Mask() const { return 1u << areaType; }
  // Height of the area's plane above (x, z).
  float HeightAt(float x, float z) const;
  // True when (x, z) lies over the polygon (edges included).
  bool Covers(float x, float z) const;
  glm::vec3 ClosestPoint(const glm::vec3& p) const;
};

namespace detail {
struct Portal {
  glm::vec3 left;
  glm::vec3 right;
};
struct Corner {
  glm::vec3 point;
  std::size_t firstPortal;  // first and last portal the corner lies on
  std::size_t lastPortal;
};
// A path search's working lists, kept between searches so one allocates nothing once
// they have grown to the surface's size.
struct PathSearch {
  struct Node {
    float cost = 0.0f;   // from the start to `entry` (for the end area: to the end itself)
    float order = 0.0f;  // cost plus the estimate left, as queued
    glm::vec3 entry{0.0f};
    AreaId parent = kNoArea;
    std::size_t joint = 0;   // index into the parent's joints
    std::uint64_t search = 0;  // the search that last reached it; older ones count as unreached
  };
  std::vector<Node> nodes;  // by area id
  std::vector<std::pair<float, AreaId>> open;  // a min-heap on order
  std::vector<AreaId> chain;
  std::vector<Portal> portals;
  std::vector<Corner> pulled;
  std::vector<Corner> corners;
  std::uint64_t search = 0;
};
}  // namespace detail

class NavWorld {
 public:
  // Adds a convex polygon given by its vertices in order (either winding). Returns kNoArea
  // and, when `error` is given, the reason for a polygon that cannot be walked on.
  AreaId AddArea(std::span<const glm::vec3> vertices, int areaType = 0, std::string* error = nullptr);
  // A rectangle of size.x by size.y lying in the local x/z plane, turned by `rotation`.
  AreaId AddRectangle(const glm::vec3& center, const glm::vec2& size, const glm::quat& rotation,
                      int areaType = 0, std::string* error = nullptr);
  bool RemoveArea(AreaId id);
  void Clear();

  const NavArea* FindArea(AreaId id) const;
  std::size_t AreaCount() const { return areas_.size(); }
  std::vector<AreaId> AreaIds() const;
  // Bumped by every change; agents re-plan when it moves.
  std::uint64_t Revision() const { return revision_; }

  // Nearest walkable point within maxDistance (3D) on an area whose mask bit is in areaMask.
  NavHit SamplePosition(const glm::vec3& point, float maxDistance, std::uint32_t areaMask) const;

  // Snaps both ends within kPathSnapRadius, then searches and tightens the path.
  // Returns false, with `out` empty, when either end is off the surface or unreachable.
  bool FindPath(const glm::vec3& from, const glm::vec3& to, std::uint32_t areaMask, NavPath& out) const;

  // Uniformly spread point of the area for u, v in [0, 1] (clamped). Misses for an unknown id.
  NavHit RandomPointInArea(AreaId id, float u, float v) const;

 private:
  void JoinWith(NavArea& added);

  std::map<AreaId, NavArea> areas_;
  AreaId nextId_ = 0;
  std::uint64_t revision_ = 0;
  mutable detail::PathSearch search_;
};

}  // namespace engine::nav
