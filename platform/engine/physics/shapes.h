#pragma once
// World-space collision shapes and the exact tests between them.
//
// Every shape is convex and solid. Touching counts as overlapping. Rays that start
// strictly inside a shape do not hit it; a ray that starts on the surface and points in
// hits at distance 0.
#include <optional>
#include <variant>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::physics {

struct Aabb {
  glm::vec3 min{0.f};
  glm::vec3 max{0.f};

  bool Overlaps(const Aabb& other) const;
  bool Contains(const glm::vec3& p) const;
  Aabb Expanded(float margin) const;
  Aabb Merged(const Aabb& other) const;
};

// Oriented box.
struct Box {
  glm::vec3 center{0.f};
  glm::vec3 halfExtents{0.5f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

struct Sphere {
  glm::vec3 center{0.f};
  float radius = 0.5f;
};

// All points within radius of the segment a-b.
struct Capsule {
  glm::vec3 a{0.f};
  glm::vec3 b{0.f};
  float radius = 0.5f;

  // Standing capsule: total height (caps included) along world y. A height below twice
  // the radius gives a sphere.
  static Capsule Upright(const glm::vec3& center, float height, float radius);
};

using Shape = std::variant<Box, Sphere, Capsule>;

Aabb Bounds(const Box& box);
Aabb Bounds(const Sphere& sphere);
Aabb Bounds(const Capsule& capsule);
Aabb Bounds(const Shape& shape);

bool Overlap(const Box& a, const Box& b);
bool Overlap(const Box& box, const Sphere& sphere);
bool Overlap(const Box& box, const Capsule& capsule);
bool Overlap(const Sphere& a, const Sphere& b);
bool Overlap(const Sphere& sphere, const Capsule& capsule);
bool Overlap(const Capsule& a, const Capsule& b);
bool Overlap(const Shape& a, const Shape& b);

struct RayShapeHit {
  float distance = 0.f;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f, 1.f, 0.f};
};

// direction must be unit length. Hits further than maxDistance are dropped.
std::optional<RayShapeHit> Raycast(const Box& box, const glm::vec3& origin, const glm::vec3& direction,
                                   float maxDistance);
std::optional<RayShapeHit> Raycast(const Sphere& sphere, const glm::vec3& origin,
                                   const glm::vec3& direction, float maxDistance);
std::optional<RayShapeHit> Raycast(const Capsule& capsule, const glm::vec3& origin,
                                   const glm::vec3& direction, float maxDistance);
std::optional<RayShapeHit> Raycast(const Shape& shape, const glm::vec3& origin,
                                   const glm::vec3& direction, float maxDistance);

// Closest points of two segments.
struct SegmentPair {
  glm::vec3 onFirst{0.f};
  glm::vec3 onSecond{0.f};
};
SegmentPair ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                                  const glm::vec3& q2);
glm::vec3 ClosestPointOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
glm::vec3 ClosestPointOnBox(const Box& box, const glm::vec3& p);

// Gap between a capsule and a shape, for the character mover.
struct CapsuleContact {
  glm::vec3 normal{0.f, 1.f, 0.f};  // unit, from the shape towards the capsule
  float separation = 0.f;           // surface gap; negative while they interpenetrate
  glm::vec3 point{0.f};             // on the shape's surface
};
// Empty when the gap is larger than maxSeparation.
std::optional<CapsuleContact> Contact(const Capsule& capsule, const Shape& shape, float maxSeparation);

}  // namespace engine::physics
