/*
 * Geometry for boxes, spheres and capsules: bounds, overlap tests, ray hits and the contact of a
 * capsule with another shape. Box tests against points, segments and rays are done in the box's
 * own frame, while round shapes reduce to distances between points or segments compared with their
 * radii. The Shape overloads of Bounds, Overlap and Raycast pick the function for the held types,
 * and Contact branches on the type itself. Box rotations must be unit quaternions and ray
 * directions unit vectors, since the formulas leave out the division by their length. Nothing is
 * stored between calls.
 */
#include "platform/engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace engine::physics {
namespace {

// Against a squared length this means a length of one millionth. The slab tests compare it with a
// single component, to avoid dividing by almost zero.
constexpr float kTiny = 1e-12f;

float LengthSq(const glm::vec3& v) { return glm::dot(v, v); }

// Segment p-q against the box [-he, he] in the box's own frame.
struct SegmentBoxClosest {
  // Squared, so callers can compare it with a squared radius without a root; it stays 0 on an
  // intersection.
  float distanceSq = 0.f;
  glm::vec3 onSegment{0.f};
  glm::vec3 onBox{0.f};
  bool intersects = false;
};

// Entry parameter of the segment p + t (q - p), t in [0, 1], into the box, if any.
std::optional<float> ClipSegmentToBox(const glm::vec3& p, const glm::vec3& q, const glm::vec3& he) {
  // Each axis narrows the interval [t0, t1] in which the segment lies between two opposite faces.
  // From (-3, 0, 0) to (3, 0, 0) with half extents 1, x gives [1/3, 2/3] and the result is 1/3. A
  // start inside the box gives 0.
  const glm::vec3 d = q - p;
  float t0 = 0.f;
  float t1 = 1.f;
  for (int k = 0; k < 3; ++k) {
    // Parallel to these two faces: the segment is either outside them along its whole length or
    // not limited by them.
    if (std::abs(d[k]) < kTiny) {
      if (p[k] < -he[k] || p[k] > he[k]) return std::nullopt;
      continue;
    }
    float a = (-he[k] - p[k]) / d[k];
    float b = (he[k] - p[k]) / d[k];
    // A segment running towards the negative side meets the upper face first.
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return std::nullopt;
  }
  return t0;
}

SegmentBoxClosest ClosestSegmentLocalBox(const glm::vec3& p, const glm::vec3& q, const glm::vec3& he) {
  SegmentBoxClosest best;
  if (auto t = ClipSegmentToBox(p, q, he)) {
    best.intersects = true;
    // The entry point serves as the closest point on both, at distance 0.
    best.onSegment = p + (q - p) * *t;
    best.onBox = best.onSegment;
    return best;
  }
  // Without an intersection the closest feature pair is an end point against the box or
  // the segment against one of the twelve edges.
  best.distanceSq = std::numeric_limits<float>::max();
  auto consider = [&](const glm::vec3& s, const glm::vec3& b) {
    const float d = LengthSq(s - b);
    // Strictly less, so on a tie the earlier candidate stays.
    if (d < best.distanceSq) {
      best.distanceSq = d;
      best.onSegment = s;
      best.onBox = b;
    }
  };
  // Clamping an end point gives the nearest point of the box to it.
  consider(p, glm::clamp(p, -he, he));
  consider(q, glm::clamp(q, -he, he));
  for (int axis = 0; axis < 3; ++axis) {
    // The edge runs along axis, and the two bits of corner choose its side on the other two. For
    // axis x, corner 1 is the edge at +y and -z. Three axes with four corners make the twelve
    // edges.
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    for (int corner = 0; corner < 4; ++corner) {
      glm::vec3 e0(0.f);
      e0[u] = (corner & 1) ? he[u] : -he[u];
      e0[v] = (corner & 2) ? he[v] : -he[v];
      glm::vec3 e1 = e0;
      e0[axis] = -he[axis];
      e1[axis] = he[axis];
      const SegmentPair c = ClosestSegmentSegment(p, q, e0, e1);
      consider(c.onFirst, c.onSecond);
    }
  }
  return best;
}

glm::vec3 ToLocal(const Box& box, const glm::vec3& p) {
  // The conjugate undoes the rotation only for a unit quaternion.
  return glm::conjugate(box.rotation) * (p - box.center);
}

glm::vec3 ToWorld(const Box& box, const glm::vec3& p) { return box.center + box.rotation * p; }

SegmentBoxClosest ClosestSegmentBox(const Box& box, const glm::vec3& a, const glm::vec3& b) {
  SegmentBoxClosest r = ClosestSegmentLocalBox(ToLocal(box, a), ToLocal(box, b), box.halfExtents);
  // Only the points are mapped back; turning and shifting leave the distance as it was.
  r.onSegment = ToWorld(box, r.onSegment);
  r.onBox = ToWorld(box, r.onBox);
  return r;
}

std::optional<float> RaySphereEntry(const glm::vec3& center, float radius, const glm::vec3& origin,
                                    const glm::vec3& direction) {
  // Solves |m + t d| = radius for a unit d, that is t² + 2bt + c = 0, and takes the smaller root.
  // With radius 1 and a start 3 away, pointing at the centre, b = -3 and c = 8, so t = 3 - 1 = 2.
  const glm::vec3 m = origin - center;
  const float b = glm::dot(m, direction);
  const float c = LengthSq(m) - radius * radius;
  // Outside and heading away, so both roots lie behind the start.
  if (c > 0.f && b > 0.f) return std::nullopt;
  const float disc = b * b - c;
  if (disc < 0.f) return std::nullopt;
  // This root is negative only when the start is on or inside the sphere; the callers turn away
  // starts strictly inside before they get here.
  const float t = -b - std::sqrt(disc);
  if (t >= 0.f) return t;
  // On the surface: a hit only when pointing in.
  if (b >= 0.f) return std::nullopt;
  return 0.f;
}

std::optional<RayShapeHit> FinishHit(float t, float maxDistance, const glm::vec3& origin,
                                     const glm::vec3& direction, const glm::vec3& normal) {
  // A negative t is a surface behind the start, or a start inside a box. A hit exactly at
  // maxDistance counts.
  if (t < 0.f || t > maxDistance) return std::nullopt;
  RayShapeHit hit;
  hit.distance = t;
  hit.point = origin + direction * t;
  hit.normal = normal;
  return hit;
}

// Gap from a segment (with radius) to a point or segment core (with its own radius).
std::optional<CapsuleContact> RoundContact(const glm::vec3& onCapsule, const glm::vec3& onOther,
                                           float capsuleRadius, float otherRadius,
                                           float maxSeparation) {
  const glm::vec3 d = onCapsule - onOther;
  const float dist = glm::length(d);
  // Negative when the shapes overlap: cores 0.8 apart with radii 0.5 and 0.5 give -0.2.
  const float separation = dist - capsuleRadius - otherRadius;
  if (separation > maxSeparation) return std::nullopt;
  CapsuleContact c;
  // The normal points from the other shape to the capsule. Cores that coincide have no direction
  // between them, so up is used instead of dividing by zero.
  c.normal = dist > 1e-6f ? d / dist : glm::vec3(0.f, 1.f, 0.f);
  c.separation = separation;
  c.point = onOther + c.normal * otherRadius;
  return c;
}

// The segment core is inside the box: push out along the box face that frees the
// capsule with the least travel.
CapsuleContact DeepBoxContact(const Capsule& capsule, const Box& box) {
  const glm::vec3 p = ToLocal(box, capsule.a);
  const glm::vec3 q = ToLocal(box, capsule.b);
  const glm::vec3& he = box.halfExtents;
  float bestTravel = std::numeric_limits<float>::max();
  int bestAxis = 1;
  float bestSign = 1.f;
  for (int k = 0; k < 3; ++k) {
    for (float s : {1.f, -1.f}) {
      // The end farther behind this face decides the travel, because the whole capsule, radius
      // included, has to pass the face. With half extent 1, radius 0.5 and ends at 0.2 and 0.8,
      // the + face needs 1 + 0.5 - 0.2 = 1.3.
      const float lowest = std::min(s * p[k], s * q[k]);
      const float travel = he[k] + capsule.radius - lowest;
      // Equal travels keep the first found, in the order x, y, z with + before -.
      if (travel < bestTravel) {
        bestTravel = travel;
        bestAxis = k;
        bestSign = s;
      }
    }
  }
  glm::vec3 n(0.f);
  n[bestAxis] = bestSign;
  const glm::vec3 deepest = (bestSign * p[bestAxis] < bestSign * q[bestAxis]) ? p : q;
  glm::vec3 onFace = glm::clamp(deepest, -he, he);
  // Moves the clamped deepest end onto the chosen face, so the contact point lies on the box's
  // surface.
  onFace[bestAxis] = bestSign * he[bestAxis];
  CapsuleContact c;
  c.normal = box.rotation * n;
  // Moving the capsule by this depth along the normal brings the separation to 0.
  c.separation = -bestTravel;
  c.point = ToWorld(box, onFace);
  return c;
}

}  // namespace

bool Aabb::Overlaps(const Aabb& o) const {
  // Boxes that just share a face, edge or corner count as overlapping.
  return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
         min.z <= o.max.z && max.z >= o.min.z;
}

bool Aabb::Contains(const glm::vec3& p) const {
  return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
         p.z <= max.z;
}

Aabb Aabb::Expanded(float margin) const { return {min - glm::vec3(margin), max + glm::vec3(margin)}; }

Aabb Aabb::Merged(const Aabb& o) const { return {glm::min(min, o.min), glm::max(max, o.max)}; }

Capsule Capsule::Upright(const glm::vec3& center, float height, float radius) {
  // Height includes both caps, so the segment is shorter by two radii: height 2 and radius 0.5
  // give ends 0.5 above and below the centre. A height under two radii collapses to a sphere.
  const float half = std::max(0.f, height * 0.5f - radius);
  return {center - glm::vec3(0.f, half, 0.f), center + glm::vec3(0.f, half, 0.f), radius};
}

Aabb Bounds(const Box& box) {
  const glm::mat3 r = glm::mat3_cast(box.rotation);
  glm::vec3 extent(0.f);
  // Adds how far each turned half edge reaches along the world axes. A cube with half extents 1
  // turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x.
  for (int j = 0; j < 3; ++j) extent += glm::abs(r[j]) * box.halfExtents[j];
  return {box.center - extent, box.center + extent};
}

Aabb Bounds(const Sphere& s) { return {s.center - glm::vec3(s.radius), s.center + glm::vec3(s.radius)}; }

Aabb Bounds(const Capsule& c) {
  return {glm::min(c.a, c.b) - glm::vec3(c.radius), glm::max(c.a, c.b) + glm::vec3(c.radius)};
}

Aabb Bounds(const Shape& shape) {
  return std::visit([](const auto& s) { return Bounds(s); }, shape);
}

// Finds s and t in [0, 1] for the nearest points: s is solved as if the lines were infinite and
// clamped, t follows from s, and if t has to be clamped s is computed again. For (0, 0, 0)-(2, 0,
// 0) and (1, 1, -1)-(1, 1, 1), s = 8/16 and t = 2/4, giving (1, 0, 0) and (1, 1, 0).
SegmentPair ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                                  const glm::vec3& q2) {
  const glm::vec3 d1 = q1 - p1;
  const glm::vec3 d2 = q2 - p2;
  const glm::vec3 r = p1 - p2;
  const float a = LengthSq(d1);
  const float e = LengthSq(d2);
  const float f = glm::dot(d2, r);
  float s = 0.f;
  float t = 0.f;
  // Segments shorter than about a millionth are treated as points, which keeps zero out of the
  // divisions below.
  if (a <= kTiny && e <= kTiny) return {p1, p2};
  if (a <= kTiny) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      // The denominator nears 0 as the segments become parallel. No single s is best then, so the
      // start is taken and t adapts to it. The limit scales with a * e, so it depends on the angle
      // and not on the lengths.
      s = denom > 1e-9f * a * e ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      t = (b * s + f) / e;
      // The nearest point lies beyond an end of the second segment: t is fixed at that end, which
      // is then projected onto the first segment.
      if (t < 0.f) {
        t = 0.f;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1.f) {
        t = 1.f;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  return {p1 + d1 * s, p2 + d2 * t};
}

glm::vec3 ClosestPointOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float len = LengthSq(ab);
  // A segment without length has no direction to project on; either end will do.
  if (len <= kTiny) return a;
  return a + ab * std::clamp(glm::dot(p - a, ab) / len, 0.f, 1.f);
}

glm::vec3 ClosestPointOnBox(const Box& box, const glm::vec3& p) {
  // A point inside the box is returned unchanged, apart from rounding.
  return ToWorld(box, glm::clamp(ToLocal(box, p), -box.halfExtents, box.halfExtents));
}

// Two boxes are apart exactly when some axis separates their projections, and 15 axes are enough:
// three of each box and the nine cross products of their edges. The first one that separates ends
// the test.
bool Overlap(const Box& A, const Box& B) {
  const glm::mat3 ra = glm::mat3_cast(A.rotation);
  const glm::mat3 rb = glm::mat3_cast(B.rotation);
  float R[3][3];
  float AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Entry (i, j) is the cosine between axis i of A and axis j of B, so the tests below can
      // work in A's frame.
      R[i][j] = glm::dot(ra[i], rb[j]);
      // The epsilon keeps near-parallel edge pairs from producing a null cross axis.
      AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;
    }
  const glm::vec3 tw = B.center - A.center;
  const float t[3] = {glm::dot(tw, ra[0]), glm::dot(tw, ra[1]), glm::dot(tw, ra[2])};
  const glm::vec3& a = A.halfExtents;
  const glm::vec3& b = B.halfExtents;

  for (int i = 0; i < 3; ++i) {
    const float rbSum = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
    // A gap needs a centre distance above the sum of both reaches. For unturned boxes with half
    // extents 1 and an offset of 2.5 along x, 2.5 exceeds about 2, so they are apart.
    if (std::abs(t[i]) > a[i] + rbSum) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float raSum = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
    // The centre offset is held in A's axes, so it is projected onto axis j of B through column j
    // of R.
    if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > raSum + b[j]) return false;
  }
  // Cross products of edge directions: axis A_i x B_j.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      // An edge has no reach along a cross product it takes part in, so two terms per box remain
      // instead of three. The axis is not normalized; both sides of the comparison carry the same
      // factor.
      const float raSum = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
      const float rbSum = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
      const float dist = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (std::abs(dist) > raSum + rbSum) return false;
    }
  }
  return true;
}

bool Overlap(const Box& box, const Sphere& sphere) {
  // A centre inside the box gives distance 0, so it overlaps whatever the radius.
  return LengthSq(ClosestPointOnBox(box, sphere.center) - sphere.center) <= sphere.radius * sphere.radius;
}

bool Overlap(const Box& box, const Capsule& capsule) {
  // A capsule whose core passes through the box has distance 0 and so overlaps.
  return ClosestSegmentBox(box, capsule.a, capsule.b).distanceSq <= capsule.radius * capsule.radius;
}

bool Overlap(const Sphere& a, const Sphere& b) {
  const float r = a.radius + b.radius;
  return LengthSq(a.center - b.center) <= r * r;
}

bool Overlap(const Sphere& sphere, const Capsule& capsule) {
  const float r = sphere.radius + capsule.radius;
  return LengthSq(ClosestPointOnSegment(sphere.center, capsule.a, capsule.b) - sphere.center) <= r * r;
}

bool Overlap(const Capsule& a, const Capsule& b) {
  const SegmentPair c = ClosestSegmentSegment(a.a, a.b, b.a, b.b);
  const float r = a.radius + b.radius;
  return LengthSq(c.onFirst - c.onSecond) <= r * r;
}

bool Overlap(const Shape& a, const Shape& b) {
  return std::visit(
      [](const auto& x, const auto& y) -> bool {
        using X = std::decay_t<decltype(x)>;
        using Y = std::decay_t<decltype(y)>;
        // Each pair is written once with the box first, then the sphere.
        if constexpr (std::is_same_v<X, Sphere> && std::is_same_v<Y, Box>) {
          // The order of the two does not change the answer. Without the swap no typed overload
          // would fit, and the arguments would convert back to Shape and call this function again
          // without end.
          return Overlap(y, x);
        } else if constexpr (std::is_same_v<X, Capsule> && !std::is_same_v<Y, Capsule>) {
          return Overlap(y, x);
        } else {
          return Overlap(x, y);
        }
      },
      a, b);
}

std::optional<RayShapeHit> Raycast(const Box& box, const glm::vec3& origin, const glm::vec3& direction,
                                   float maxDistance) {
  // Turning the ray into the box's frame keeps lengths, so the distance found there also holds in
  // the world.
  const glm::vec3 o = ToLocal(box, origin);
  const glm::vec3 d = glm::conjugate(box.rotation) * direction;
  const glm::vec3& he = box.halfExtents;
  // Starts far below 0, not at 0, so that a ray starting inside keeps a negative entry and
  // FinishHit turns it into no hit.
  float tEnter = -std::numeric_limits<float>::max();
  float tExit = std::numeric_limits<float>::max();
  int axis = -1;
  float sign = 0.f;
  for (int k = 0; k < 3; ++k) {
    if (std::abs(d[k]) < kTiny) {
      if (o[k] < -he[k] || o[k] > he[k]) return std::nullopt;
      continue;
    }
    float tNear = (-he[k] - o[k]) / d[k];
    float tFar = (he[k] - o[k]) / d[k];
    if (tNear > tFar) std::swap(tNear, tFar);
    // The last slab entered is the face that is hit, and its normal points against the ray. From
    // (-3, 0, 0) along +x with half extents 1, the entry is 2 and the normal is -x.
    if (tNear > tEnter) {
      tEnter = tNear;
      axis = k;
      sign = d[k] > 0.f ? -1.f : 1.f;
    }
    tExit = std::min(tExit, tFar);
    if (tEnter > tExit) return std::nullopt;
  }
  // A zero direction skips each axis above and hits nothing.
  if (axis < 0) return std::nullopt;
  glm::vec3 n(0.f);
  n[axis] = sign;
  return FinishHit(tEnter, maxDistance, origin, direction, box.rotation * n);
}

std::optional<RayShapeHit> Raycast(const Sphere& sphere, const glm::vec3& origin,
                                   const glm::vec3& direction, float maxDistance) {
  // As with boxes, a ray that starts inside does not hit the shape from within.
  if (LengthSq(origin - sphere.center) < sphere.radius * sphere.radius) return std::nullopt;
  const auto t = RaySphereEntry(sphere.center, sphere.radius, origin, direction);
  if (!t) return std::nullopt;
  const glm::vec3 p = origin + direction * *t;
  // A sphere of radius 0 has no surface direction, so the normal faces back along the ray.
  const glm::vec3 n = sphere.radius > 0.f ? (p - sphere.center) / sphere.radius : -direction;
  return FinishHit(std::max(0.f, *t), maxDistance, origin, direction, n);
}

std::optional<RayShapeHit> Raycast(const Capsule& capsule, const glm::vec3& origin,
                                   const glm::vec3& direction, float maxDistance) {
  const float r = capsule.radius;
  if (LengthSq(ClosestPointOnSegment(origin, capsule.a, capsule.b) - origin) < r * r) return std::nullopt;
  float best = std::numeric_limits<float>::max();
  // The capsule's surface is two end spheres and a side. The nearest entry wins, so crossing the
  // buried half of an end sphere loses to the side crossed before it.
  for (const glm::vec3& end : {capsule.a, capsule.b})
    if (auto t = RaySphereEntry(end, r, origin, direction)) best = std::min(best, *t);
  const glm::vec3 axis = capsule.b - capsule.a;
  const float len = glm::length(axis);
  if (len > 1e-6f) {
    const glm::vec3 u = axis / len;
    const glm::vec3 m = origin - capsule.a;
    // Without the parts along the axis, the side becomes a circle in the plane across it. The
    // remaining direction is shorter than 1 unless the ray is perpendicular, hence the factor A in
    // the equation.
    const glm::vec3 dPerp = direction - u * glm::dot(direction, u);
    const glm::vec3 mPerp = m - u * glm::dot(m, u);
    const float A = LengthSq(dPerp);
    const float B = glm::dot(mPerp, dPerp);
    const float C = LengthSq(mPerp) - r * r;
    const float disc = B * B - A * C;
    // Starting within the infinite cylinder (beyond an end) the side cannot be entered.
    if (A > kTiny && C > 0.f && disc >= 0.f) {
      const float t = (-B - std::sqrt(disc)) / A;
      // Position of the hit along the axis; outside 0 to len it belongs to an end sphere. With a
      // core from (0, 0, 0) to (0, 2, 0), radius 0.5 and a ray from (-3, 1, 0) along +x, t = 3 -
      // 0.5 = 2.5 and s = 1.
      const float s = glm::dot(m + direction * t, u);
      if (t >= 0.f && s >= 0.f && s <= len) best = std::min(best, t);
    }
  }
  if (best == std::numeric_limits<float>::max()) return std::nullopt;
  const glm::vec3 p = origin + direction * best;
  // Pointing away from the nearest core point gives the right normal on the side and on the caps
  // alike.
  const glm::vec3 out = p - ClosestPointOnSegment(p, capsule.a, capsule.b);
  const float outLen = glm::length(out);
  return FinishHit(best, maxDistance, origin, direction, outLen > 1e-6f ? out / outLen : -direction);
}

std::optional<RayShapeHit> Raycast(const Shape& shape, const glm::vec3& origin,
                                   const glm::vec3& direction, float maxDistance) {
  return std::visit([&](const auto& s) { return Raycast(s, origin, direction, maxDistance); }, shape);
}

std::optional<CapsuleContact> Contact(const Capsule& capsule, const Shape& shape, float maxSeparation) {
  if (const auto* sphere = std::get_if<Sphere>(&shape)) {
    const glm::vec3 onCapsule = ClosestPointOnSegment(sphere->center, capsule.a, capsule.b);
    return RoundContact(onCapsule, sphere->center, capsule.radius, sphere->radius, maxSeparation);
  }
  if (const auto* other = std::get_if<Capsule>(&shape)) {
    const SegmentPair c = ClosestSegmentSegment(capsule.a, capsule.b, other->a, other->b);
    return RoundContact(c.onFirst, c.onSecond, capsule.radius, other->radius, maxSeparation);
  }
  const Box& box = std::get<Box>(shape);
  const SegmentBoxClosest c = ClosestSegmentBox(box, capsule.a, capsule.b);
  // With the core touching or crossing the box, the difference of the closest points gives no
  // usable direction, so the normal comes from a face.
  if (c.intersects || c.distanceSq < 1e-12f) return DeepBoxContact(capsule, box);
  const float dist = std::sqrt(c.distanceSq);
  // Only the capsule has a radius here: a core 0.6 from the box with radius 0.5 leaves a gap of
  // 0.1. Gaps up to maxSeparation are reported too, not just overlaps.
  const float separation = dist - capsule.radius;
  if (separation > maxSeparation) return std::nullopt;
  CapsuleContact out;
  out.normal = (c.onSegment - c.onBox) / dist;
  out.separation = separation;
  out.point = c.onBox;
  return out;
}

}  // namespace engine::physics
