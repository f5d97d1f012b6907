/*
 * Checks the collision geometry on plain shapes, without a scene: whether two shapes overlap, how
 * far apart or how deep a contact is, where a ray hits and what bounds enclose a shape.
 * Hand-worked tables put many pairs and rays just short of or just past the deciding distance.
 * Where no short sum gives the answer, randomly placed shapes are compared with a second, slower
 * way of finding it: box edges as thin segments, or dense sampling along a capsule. The generators
 * have fixed seeds, so a failing case number can be found again.
 */
#include "platform/engine/physics/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace engine::physics {
namespace {

// The axis must have unit length, or the result is not a pure rotation.
glm::quat About(float degrees, const glm::vec3& axis) { return glm::angleAxis(glm::radians(degrees), axis); }
glm::quat Yaw(float degrees) { return About(degrees, {0.f, 1.f, 0.f}); }
glm::quat Pitch(float degrees) { return About(degrees, {1.f, 0.f, 0.f}); }

// he holds half extents, so the default box spans -1 to 1 on each axis and is 2 wide.
Box UnitBox(const glm::vec3& center = glm::vec3(0.f), const glm::quat& rotation = glm::quat(1.f, 0.f, 0.f, 0.f),
            const glm::vec3& he = glm::vec3(1.f)) {
  return Box{center, he, rotation};
}

struct OverlapCase {
  const char* name;
  Shape a;
  Shape b;
  bool overlap;
};

TEST(ShapeOverlap, TableOfPairsBothWaysRound) {
  const std::vector<OverlapCase> cases = {
      {"box box apart on x", UnitBox(), UnitBox({2.1f, 0.f, 0.f}), false},
      {"box box sharing a slab", UnitBox(), UnitBox({1.9f, 0.f, 0.f}), true},
      {"yawed corner reaches in", UnitBox({}, {}, glm::vec3(0.5f)), UnitBox({1.2f, 0.f, 0.f}, Yaw(45.f), glm::vec3(0.5f)), true},
      {"yawed corner just short", UnitBox({}, {}, glm::vec3(0.5f)), UnitBox({1.22f, 0.f, 0.f}, Yaw(45.f), glm::vec3(0.5f)), false},
      {"bounds meet, faces do not", UnitBox({}, {}, glm::vec3(0.5f)), UnitBox({1.2f, 0.f, 1.2f}, Yaw(45.f), glm::vec3(0.5f)), false},
      {"box sphere at yawed corner", UnitBox({}, Yaw(45.f)), Sphere{{1.5f, 0.f, 0.f}, 0.2f}, true},
      {"box sphere past yawed corner", UnitBox({}, Yaw(45.f)), Sphere{{1.7f, 0.f, 0.f}, 0.2f}, false},
      {"box sphere off an edge", UnitBox(), Sphere{{1.5f, 1.5f, 0.f}, 0.6f}, false},
      {"box sphere on an edge", UnitBox(), Sphere{{1.5f, 1.5f, 0.f}, 0.75f}, true},
      {"capsule core through box", UnitBox(), Capsule{{-5.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, 0.1f}, true},
      {"capsule above box face", UnitBox(), Capsule{{-5.f, 1.3f, 0.f}, {5.f, 1.3f, 0.f}, 0.25f}, false},
      {"capsule grazing box face", UnitBox(), Capsule{{-5.f, 1.3f, 0.f}, {5.f, 1.3f, 0.f}, 0.35f}, true},
      {"capsule beside box edge", UnitBox(), Capsule{{2.f, 2.f, -1.f}, {2.f, 2.f, 1.f}, 1.4f}, false},
      {"capsule on box edge", UnitBox(), Capsule{{2.f, 2.f, -1.f}, {2.f, 2.f, 1.f}, 1.45f}, true},
      {"capsule over pitched box ridge", UnitBox({}, Pitch(45.f)), Capsule{{-3.f, 1.5f, 0.f}, {3.f, 1.5f, 0.f}, 0.05f}, false},
      {"capsule on pitched box ridge", UnitBox({}, Pitch(45.f)), Capsule{{-3.f, 1.5f, 0.f}, {3.f, 1.5f, 0.f}, 0.1f}, true},
      {"spheres touching", Sphere{{0.f, 0.f, 0.f}, 1.f}, Sphere{{2.f, 0.f, 0.f}, 1.f}, true},
      {"spheres apart", Sphere{{0.f, 0.f, 0.f}, 1.f}, Sphere{{2.01f, 0.f, 0.f}, 1.f}, false},
      {"sphere past capsule cap", Sphere{{0.f, 3.f, 0.f}, 0.49f}, Capsule{{0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}, 0.5f}, false},
      {"sphere on capsule cap", Sphere{{0.f, 3.f, 0.f}, 0.51f}, Capsule{{0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}, 0.5f}, true},
      {"sphere beside capsule body", Sphere{{1.f, 1.f, 0.f}, 0.49f}, Capsule{{0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}, 0.5f}, false},
      {"sphere on capsule body", Sphere{{1.f, 1.f, 0.f}, 0.51f}, Capsule{{0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}, 0.5f}, true},
      {"skew capsules apart", Capsule{{-2.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, 0.49f}, Capsule{{0.f, 1.f, -2.f}, {0.f, 1.f, 2.f}, 0.49f}, false},
      {"skew capsules touching", Capsule{{-2.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, 0.51f}, Capsule{{0.f, 1.f, -2.f}, {0.f, 1.f, 2.f}, 0.51f}, true},
      {"parallel capsules apart", Capsule{{0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}, 0.44f}, Capsule{{0.9f, 1.f, 0.f}, {0.9f, 3.f, 0.f}, 0.44f}, false},
      {"parallel capsules touching", Capsule{{0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}, 0.46f}, Capsule{{0.9f, 1.f, 0.f}, {0.9f, 3.f, 0.f}, 0.46f}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Overlap(c.a, c.b), c.overlap) << c.name;
    // The answer must not depend on the argument order, even where the two shapes are of different
    // kinds.
    EXPECT_EQ(Overlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
    // This holds one way only: bounds may meet while the shapes stay apart, as in the case named
    // "bounds meet, faces do not".
    if (c.overlap) {
      EXPECT_TRUE(Bounds(c.a).Overlaps(Bounds(c.b))) << c.name << ": bounds must cover the shapes";
    }
  }
}

// Two boxes meet exactly when an edge of one meets the other's volume; segment tests
// take a different path than the separating axes, so random boxes cross-check them.
TEST(ShapeOverlap, BoxBoxAgreesWithEdgeTestOnRandomBoxes) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-2.f, 2.f);
  std::uniform_real_distribution<float> size(0.1f, 1.5f);
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  auto randomBox = [&] {
    glm::quat q(unit(rng), unit(rng), unit(rng), unit(rng));
    // A quaternion this close to zero has no usable direction and would not survive normalising,
    // so the identity takes its place.
    if (glm::length(q) < 1e-3f) q = glm::quat(1.f, 0.f, 0.f, 0.f);
    return Box{{pos(rng), pos(rng), pos(rng)}, {size(rng), size(rng), size(rng)}, glm::normalize(q)};
  };
  // Walks the 12 edges of one box: axis is the direction an edge runs in, and the two bits of
  // corner pick the signs on the other two axes. With axis 0 and corner 1, the edge runs along x
  // at +y and -z.
  auto edgeMeets = [](const Box& from, const Box& into) {
    const glm::mat3 r = glm::mat3_cast(from.rotation);
    for (int axis = 0; axis < 3; ++axis)
      for (int corner = 0; corner < 4; ++corner) {
        glm::vec3 local(0.f);
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        local[u] = (corner & 1) ? from.halfExtents[u] : -from.halfExtents[u];
        local[v] = (corner & 2) ? from.halfExtents[v] : -from.halfExtents[v];
        glm::vec3 a = local;
        glm::vec3 b = local;
        a[axis] = -from.halfExtents[axis];
        b[axis] = from.halfExtents[axis];
        // A capsule of radius 0 is a bare segment, so this asks whether the edge, turned and moved
        // into the world, touches the solid box.
        if (Overlap(into, Capsule{from.center + r * a, from.center + r * b, 0.f})) return true;
      }
    return false;
  };
  int overlapping = 0;
  for (int i = 0; i < 3000; ++i) {
    const Box a = randomBox();
    const Box b = randomBox();
    // Both directions are needed. When a thin box runs through the middle of a wide face, or lies
    // wholly inside the other box, only its own edges meet the other's volume.
    const bool reference = edgeMeets(a, b) || edgeMeets(b, a);
    ASSERT_EQ(Overlap(a, b), reference) << "case " << i;
    overlapping += reference;
  }
  // Both outcomes must be well represented for the check to mean anything.
  EXPECT_GT(overlapping, 500);
  EXPECT_LT(overlapping, 2500);
}

// The reference gap is the smallest distance from 4001 points on the capsule's core to the box,
// less the radius. The core is at most 6 * 1.732 = 10.4 long, so points are at most 0.0026 apart
// and the nearest one is within 0.0013 of the true closest point, which fits the tolerance of
// 0.002.
TEST(ShapeContact, CapsuleBoxGapMatchesSampling) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-3.f, 3.f);
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  for (int i = 0; i < 300; ++i) {
    // With w fixed at 1 the length is at least 1, so normalising needs no check here.
    const Box box{{0.f, 0.f, 0.f}, {1.f, 0.5f, 0.8f}, glm::normalize(glm::quat(1.f, unit(rng), unit(rng), unit(rng)))};
    const Capsule cap{{pos(rng), pos(rng), pos(rng)}, {pos(rng), pos(rng), pos(rng)}, 0.3f};
    float sampled = 1e9f;
    for (int k = 0; k <= 4000; ++k) {
      const glm::vec3 p = glm::mix(cap.a, cap.b, static_cast<float>(k) / 4000.f);
      sampled = std::min(sampled, glm::length(ClosestPointOnBox(box, p) - p));
    }
    // The limit of 100 is far above any gap these positions can give, so a contact is expected for
    // separated shapes too.
    const auto c = Contact(cap, box, 100.f);
    ASSERT_TRUE(c.has_value());
    // Once the core enters the box the sampled distance is 0 whatever the depth, so only the sign
    // of the separation can be checked.
    if (sampled > 1e-3f) {
      EXPECT_NEAR(c->separation, sampled - cap.radius, 2e-3f) << "case " << i;
      EXPECT_NEAR(glm::length(c->normal), 1.f, 1e-4f);
    } else {
      EXPECT_LT(c->separation, 0.f) << "case " << i;
    }
    // This close to touching, the sampling error could decide the answer, so such cases are left
    // out.
    if (std::abs(sampled - cap.radius) > 2e-3f) {
      EXPECT_EQ(Overlap(box, cap), sampled < cap.radius) << "case " << i;
    }
  }
}

TEST(ShapeContact, CoreInsideBoxPushesOutThroughNearestFace) {
  const Box box{{0.f, 0.f, 0.f}, {2.f, 1.f, 2.f}, {1.f, 0.f, 0.f, 0.f}};
  // The height of 1 includes both caps, so the core reaches 0.5 - 0.2 = 0.3 either side of y 0.6.
  // Up is the shortest way out at 0.9; along x it would take 2 + 0.2 - 0.5 = 1.7.
  const auto c = Contact(Capsule::Upright({0.5f, 0.6f, 0.f}, 1.f, 0.2f), box, 0.f);
  ASSERT_TRUE(c.has_value());
  EXPECT_NEAR(c->normal.y, 1.f, 1e-6f);
  // The segment runs from y 0.3 to 0.9; its low end must rise to 1 + 0.2.
  EXPECT_NEAR(c->separation, -(1.f + 0.2f - 0.3f), 1e-5f);
}

// direction has unit length, so distance is in world units. For a miss, distance and normal are
// placeholders and are not compared.
struct RayCase {
  const char* name;
  Shape shape;
  glm::vec3 origin;
  glm::vec3 direction;
  float maxDistance;
  bool hit;
  float distance;
  glm::vec3 normal;
};

// A ray that starts inside a shape does not hit it. One that starts on a box face hits at distance
// 0 when it points in and misses when it points out. For the box pitched by 20 degrees, the top
// lies 0.5 / cos 20 = 0.532 above the centre along the ray, so the hit from y 5 comes at 4.468.
TEST(ShapeRaycast, TableOfRays) {
  const float d45 = 0.70710678f;
  // The caps add 0.5 beyond the core, so it spans y -0.5 to 2.5: a ray down from 10 travels 7.5,
  // and one passing at 2.6 misses.
  const Capsule upright{{0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}, 0.5f};
  const std::vector<RayCase> cases = {
      {"box face", UnitBox(), {-5.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 100.f, true, 4.f, {-1.f, 0.f, 0.f}},
      {"box within reach", UnitBox(), {-5.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 4.1f, true, 4.f, {-1.f, 0.f, 0.f}},
      {"box out of reach", UnitBox(), {-5.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 3.9f, false, 0.f, {}},
      {"box from inside", UnitBox(), {0.2f, 0.3f, 0.f}, {1.f, 0.f, 0.f}, 100.f, false, 0.f, {}},
      {"box behind", UnitBox(), {-5.f, 0.f, 0.f}, {-1.f, 0.f, 0.f}, 100.f, false, 0.f, {}},
      {"box on surface pointing in", UnitBox(), {-1.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 100.f, true, 0.f, {-1.f, 0.f, 0.f}},
      {"box on surface pointing out", UnitBox(), {-1.f, 0.f, 0.f}, {-1.f, 0.f, 0.f}, 100.f, false, 0.f, {}},
      {"yawed box face", UnitBox({}, Yaw(45.f)), {-5.f, 0.f, -5.f}, {d45, 0.f, d45}, 100.f, true, 5.f * 1.41421356f - 1.f, {-d45, 0.f, -d45}},
      {"pitched box top", UnitBox({0.f, 0.f, 0.f}, Pitch(-20.f), {2.f, 0.5f, 3.f}), {0.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, 100.f, true, 5.f - 0.5f / 0.9396926f, {0.f, 0.9396926f, -0.3420201f}},
      {"sphere from above", Sphere{{0.f, 0.f, 0.f}, 1.f}, {0.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 100.f, true, 9.f, {0.f, 1.f, 0.f}},
      {"sphere from inside", Sphere{{0.f, 0.f, 0.f}, 1.f}, {0.f, 0.5f, 0.f}, {0.f, -1.f, 0.f}, 100.f, false, 0.f, {}},
      {"sphere missed", Sphere{{0.f, 0.f, 0.f}, 1.f}, {1.01f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 100.f, false, 0.f, {}},
      {"capsule side", upright, {5.f, 1.f, 0.f}, {-1.f, 0.f, 0.f}, 100.f, true, 4.5f, {1.f, 0.f, 0.f}},
      {"capsule top cap", upright, {0.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 100.f, true, 7.5f, {0.f, 1.f, 0.f}},
      {"capsule bottom cap", upright, {0.f, -5.f, 0.f}, {0.f, 1.f, 0.f}, 100.f, true, 4.5f, {0.f, -1.f, 0.f}},
      {"capsule from inside", upright, {0.f, 1.f, 0.2f}, {1.f, 0.f, 0.f}, 100.f, false, 0.f, {}},
      {"capsule passed above", upright, {5.f, 2.6f, 0.f}, {-1.f, 0.f, 0.f}, 100.f, false, 0.f, {}},
  };
  for (const auto& c : cases) {
    const auto hit = Raycast(c.shape, c.origin, c.direction, c.maxDistance);
    ASSERT_EQ(hit.has_value(), c.hit) << c.name;
    if (!hit) continue;
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.name;
    EXPECT_NEAR(glm::length(hit->point - (c.origin + c.direction * c.distance)), 0.f, 1e-4f) << c.name;
    EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.f, 1e-4f) << c.name;
  }
}

TEST(ShapeBounds, CoverRotatedBoxAndCapsule) {
  const Aabb box = Bounds(UnitBox({1.f, 0.f, 0.f}, Yaw(45.f), {1.f, 2.f, 1.f}));
  // Yawed by 45 degrees, the square base reaches 1.414 from its centre along x, while the height
  // along y stays as it was.
  EXPECT_NEAR(box.min.x, 1.f - 1.41421356f, 1e-5f);
  EXPECT_NEAR(box.max.y, 2.f, 1e-5f);
  // The height of 2 counts the caps, so around y 1 the capsule spans 0 to 2; the radius alone sets
  // its width.
  const Aabb cap = Bounds(Capsule::Upright({0.f, 1.f, 0.f}, 2.f, 0.5f));
  EXPECT_NEAR(cap.min.y, 0.f, 1e-6f);
  EXPECT_NEAR(cap.max.y, 2.f, 1e-6f);
  EXPECT_NEAR(cap.max.x, 0.5f, 1e-6f);
}

}  // namespace
}  // namespace engine::physics
