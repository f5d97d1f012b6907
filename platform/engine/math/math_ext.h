#pragma once
// Scalar, vector and rotation helpers the game code leans on.
//
// Angles are in degrees. Euler angles apply z, then x, then y (q = qy * qx * qz), so a
// yaw of a turns (0, 0, 1) into (sin a, 0, cos a). y is up, +z is forward.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::math {

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

float Clamp01(float value);
// Linear blend with t clamped to [0, 1].
float Lerp(float a, float b, float t);
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
// t wrapped into [0, length); 0 when length is not positive.
float Repeat(float t, float length);
// t bounced between 0 and length.
float PingPong(float t, float length);
// Shortest signed difference from current to target, in (-180, 180].
float DeltaAngle(float current, float target);
// Equal up to a relative tolerance of 1e-6 (with a tiny absolute floor).
bool Approximately(float a, float b);

// Steps towards target by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);

// Critically damped approach to target, the spring-damper used for camera and follow
// motion. velocity carries the state between calls. A non-positive deltaTime leaves
// everything as it is; smoothTime is raised to at least 1e-4.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float deltaTime);

// Unit quaternion; a zero or non-finite quaternion reads as the identity.
glm::quat SafeNormalize(const glm::quat& q);
// Shortest-path spherical blend, t clamped to [0, 1].
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);

// Unsigned angle between two directions, in [0, 180]; 0 when either is zero.
float Angle(const glm::vec3& from, const glm::vec3& to);
// Angle from `from` to `to`, negative when the turn runs clockwise about axis.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

// Rotation whose +z looks along forward with +y as close to up as it can be. A zero
// forward keeps `current`; an up parallel to forward gives the shortest turn from +z.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up, const glm::quat& current);
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));

// Degrees to rotation, z then x then y.
glm::quat Euler(float x, float y, float z);
glm::quat Euler(const glm::vec3& degrees);
// Rotation to degrees, each in [0, 360). At x = ±90 the roll is folded into y (z = 0).
glm::vec3 ToEuler(const glm::quat& rotation);

}  // namespace engine::math
