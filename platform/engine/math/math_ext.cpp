/*
 * Free functions for clamped blends, wrapped angles, damped motion and rotations; they store
 * nothing, and SmoothDamp keeps its state in the caller's velocity. Slerp and ToEuler pass their
 * input through SafeNormalize, which swaps an unusable quaternion for the identity. Many guards
 * are written as !(x > limit) rather than x <= limit, because a NaN fails each comparison and so
 * takes the early return too.
 */
#include "platform/engine/math/math_ext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::math {

namespace {

bool IsFinite(const glm::quat& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// Shortest turn taking +z onto the unit direction dir.
glm::quat FromForward(const glm::vec3& dir) {
  const glm::vec3 z(0.0f, 0.0f, 1.0f);
  const float d = glm::dot(z, dir);
  // Near the opposite direction 1 + d and the cross product both vanish, which leaves no axis to
  // normalise; a half turn about y is chosen instead.
  if (d < -0.999999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::vec3 c = glm::cross(z, dir);
  // (1 + cos, cross) is the wanted quaternion up to a scale. For dir = +x, d is 0 and c is (0, 1,
  // 0), giving (1, 0, 1, 0) / sqrt(2): 90 degrees about y.
  return SafeNormalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

float Wrap360(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) r += 360.0;
  // Narrowing can round up to 360: an input of -1e-9 becomes 359.999999999 as a double but 360 as
  // a float, which the next line folds to 0.
  float f = static_cast<float>(r);
  if (f >= 360.0f || f == 0.0f) f = 0.0f;  // also turns -0 into 0
  return f;
}

}  // namespace

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }

float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

float Repeat(float t, float length) {
  if (!(length > 0.0f) || !std::isfinite(t)) return 0.0f;
  // floor, unlike fmod, carries negative values upwards: t = -30 with length 360 gives -30 + 360 =
  // 330.
  const float r = t - std::floor(t / length) * length;
  // Rounding can land on length itself or just below 0; the clamp to the largest float under
  // length keeps the range half-open.
  return std::clamp(r, 0.0f, std::nextafter(length, 0.0f));
}

float PingPong(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  // One period is there and back. With length 3, t = 4 stays 4 in [0, 6) and yields 3 - |4 - 3| =
  // 2.
  const float r = Repeat(t, length * 2.0f);
  return length - std::fabs(r - length);
}

float DeltaAngle(float current, float target) {
  // From 10 to 350 the wrapped difference is 340, which becomes -20; from 350 to 10 it is -340,
  // wrapped to 20.
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

bool Approximately(float a, float b) {
  // The denormal floor keeps the tolerance above zero, since the strict comparison below would
  // otherwise call 0 and 0 different.
  const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                   std::numeric_limits<float>::denorm_min() * 8.0f);
  return std::fabs(b - a) < tolerance;
}

float MoveTowards(float current, float target, float maxDelta) {
  // A negative maxDelta fails this test and steps away from target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
  const glm::vec3 delta = target - current;
  const float distance = glm::length(delta);
  // Leaving at zero distance also protects the division below.
  if (distance == 0.0f || (maxDelta >= 0.0f && distance <= maxDelta)) return target;
  return current + delta / distance * maxDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::max(1e-4f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // A rational approximation of exp(-x). For positive x it stays between 0 and 1, so a long frame
  // cannot make the spring blow up.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float goal = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limiting the gap limits the speed: with maxSpeed 10 and smoothTime 0.5 the spring never feels
  // more than 5 units of distance.
  const float change = std::clamp(current - target, -maxChange, maxChange);
  // The point the spring pulls to in this step; it equals target unless the gap was clamped.
  const float shifted = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = shifted + (change + temp) * decay;
  // Never overshoot: once past the goal, stop there.
  if ((goal - current > 0.0f) == (output > goal)) {
    output = goal;
    // output was just set to goal, so this leaves a velocity of zero.
    velocity = (output - goal) / deltaTime;
  }
  return output;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::max(1e-4f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const glm::vec3 goal = target;
  const float maxChange = maxSpeed * smoothTime;
  glm::vec3 change = current - target;
  const float length = glm::length(change);
  // Scaling the whole vector, not each component, keeps the direction of the pull.
  if (length > maxChange && length > 0.0f) change *= maxChange / length;
  const glm::vec3 shifted = current - change;
  const glm::vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  glm::vec3 output = shifted + (change + temp) * decay;
  // Positive when output lies beyond goal as seen from current, the vector form of the scalar
  // overshoot test.
  if (glm::dot(goal - current, output - goal) > 0.0f) {
    output = goal;
    velocity = (output - goal) / deltaTime;
  }
  return output;
}

glm::quat SafeNormalize(const glm::quat& q) {
  if (!IsFinite(q)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const float len2 = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
  // Finite components can still overflow when squared: 1e20 squared is infinite as a float, and
  // the result would collapse to zeros.
  if (!(len2 > 1e-12f) || !std::isfinite(len2)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const float inv = 1.0f / std::sqrt(len2);
  return glm::quat(q.w * inv, q.x * inv, q.y * inv, q.z * inv);
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
  return SafeNormalize(glm::slerp(SafeNormalize(a), SafeNormalize(b), Clamp01(t)));
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (!(denom > 1e-15f)) return 0.0f;
  // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN.
  const float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  const float angle = Angle(from, to);
  // The cross product points along axis for a counterclockwise turn. A side of exactly 0, as for
  // opposite vectors, keeps the angle positive.
  const float side = glm::dot(axis, glm::cross(from, to));
  return side < 0.0f ? -angle : angle;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up, const glm::quat& current) {
  const float flen = glm::length(forward);
  if (!(flen > 1e-6f) || !std::isfinite(flen)) return current;
  const glm::vec3 z = forward / flen;
  glm::vec3 x = glm::cross(up, z);
  const float xlen = glm::length(x);
  // With up parallel to forward there is no sideways axis to build on.
  if (!(xlen > 1e-6f) || !std::isfinite(xlen)) return FromForward(z);
  x /= xlen;
  // Recomputed from z and x, so the basis is orthonormal even when up is not perpendicular to
  // forward.
  const glm::vec3 y = glm::cross(z, x);
  return SafeNormalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  return LookRotation(forward, up, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

glm::quat Euler(float x, float y, float z) {
  const glm::quat qx = glm::angleAxis(x * kDeg2Rad, glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::quat qy = glm::angleAxis(y * kDeg2Rad, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::quat qz = glm::angleAxis(z * kDeg2Rad, glm::vec3(0.0f, 0.0f, 1.0f));
  return qy * qx * qz;
}

glm::quat Euler(const glm::vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

glm::vec3 ToEuler(const glm::quat& rotation) {
  const glm::quat q = SafeNormalize(rotation);
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  // Entries of the rotation matrix R = Ry * Rx * Rz, as mRC (row, column).
  const double m12 = 2.0 * (y * z - w * x);
  const double m02 = 2.0 * (x * z + w * y);
  const double m22 = 1.0 - 2.0 * (x * x + y * y);
  const double m10 = 2.0 * (x * y + w * z);
  const double m11 = 1.0 - 2.0 * (x * x + z * z);
  const double m00 = 1.0 - 2.0 * (y * y + z * z);
  const double m20 = 2.0 * (x * z - w * y);
  // m12 is -sin(x), and rounding may take it past 1. asin only answers within ±90, so Euler(100,
  // 0, 0) reads back as (80, 180, 180), the same rotation.
  const double ex = std::asin(std::clamp(-m12, -1.0, 1.0));
  double ey = 0.0;
  double ez = 0.0;
  // Below this cos(x) the float input cannot pin y and z apart any better than the fold.
  if (std::sqrt(m10 * m10 + m11 * m11) > 5e-4) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Straight up or down: only y - z (or y + z) is defined; put it all in y.
    ey = std::atan2(-m20, m00);
  }
  const double toDeg = 180.0 / 3.14159265358979323846;
  return glm::vec3(Wrap360(ex * toDeg), Wrap360(ey * toDeg), Wrap360(ez * toDeg));
}

}  // namespace engine::math
