/*
 * Moves an upright capsule through the solid colliders around it by shifting it a little and then
 * pushing it out of whatever it overlaps. MoveCapsule checks the input, gathers the obstacles near
 * the whole path once, and cuts the move into pieces. A Mover carries out each piece: it adds the
 * step, resolves overlaps obstacle by obstacle and collects collision flags. A ground probe after
 * each piece decides whether the next one may climb a ledge, so the pieces have to run in order.
 */
#include "platform/engine/physics/character_mover.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace engine::physics {
namespace {

constexpr float kGap = 1e-4f;          // separation left after a push
constexpr float kSlop = 1e-5f;         // penetration below this is left alone
// A normal.y of 0.05 belongs to a face about 3 degrees off vertical, so nearly upright walls still
// count as sides.
constexpr float kFlagNormal = 0.05f;   // |normal.y| above this is ground or ceiling
constexpr int kPasses = 4;             // push-out passes per piece of the move
// With radius 0.5 a piece is 0.25 long, so this limit is reached at a move of 1024 units; beyond
// it the pieces get longer.
constexpr int kMaxPieces = 4096;

// Holds its own copy of the world shape, with the bounds worked out once, since every pass over
// every piece tests them again.
struct Obstacle {
  ColliderId id = kNoCollider;
  Shape shape;
  Aabb bounds;
};

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Keeps a reference to the obstacle list, which must outlive it. The flags add up over all pieces
// and are never reset.
class Mover {
 public:
  Mover(const std::vector<Obstacle>& obstacles, float height, float radius, float stepOffset, float cosSlope,
        float skin)
      : obstacles_(obstacles),
        height_(height),
        radius_(radius),
        stepOffset_(stepOffset),
        cosSlope_(cosSlope),
        skin_(skin) {}

  // Climbing needs ground underfoot and some horizontal motion; a purely vertical step has no
  // direction in which to look for a ledge.
  glm::vec3 Piece(glm::vec3 center, const glm::vec3& d, bool onGround) {
    glm::vec3 along(d.x, 0.f, d.z);
    const float len = glm::length(along);
    along = len > 1e-7f ? along / len : glm::vec3(0.f);
    const bool mayStep = onGround && stepOffset_ > 0.f && len > 1e-7f;
    return Resolve(center + d, mayStep, along);
  }

  // Looks for contacts up to the skin width away, not just overlaps. The slope limit plays no part
  // here, so a face too steep to stand on still counts as ground.
  bool OnGround(const glm::vec3& center) const {
    const Capsule c = At(center);
    const Aabb box = Bounds(c).Expanded(skin_);
    for (const Obstacle& o : obstacles_) {
      if (!o.bounds.Overlaps(box)) continue;
      const auto contact = Contact(c, o.shape, skin_);
      if (contact && contact->normal.y > kFlagNormal) return true;
    }
    return false;
  }

  CollisionFlags flags() const { return flags_; }

 private:
  Capsule At(const glm::vec3& center) const { return Capsule::Upright(center, height_, radius_); }
  float Bottom(const glm::vec3& center) const { return center.y - std::max(height_ * 0.5f, radius_); }

  void Flag(const glm::vec3& n) {
    if (n.y > kFlagNormal)
      flags_ |= kCollidedBelow;
    else if (n.y < -kFlagNormal)
      flags_ |= kCollidedAbove;
    else
      flags_ |= kCollidedSides;
  }

  // Each push moves the capsule before the next obstacle is tested, and may press it into one
  // already handled. The passes repeat for that reason, and end early once one of them pushes
  // nothing.
  glm::vec3 Resolve(glm::vec3 center, bool mayStep, const glm::vec3& along) {
    for (int pass = 0; pass < kPasses; ++pass) {
      bool pushed = false;
      for (const Obstacle& o : obstacles_) {
        const Capsule c = At(center);
        if (!o.bounds.Overlaps(Bounds(c))) continue;
        const auto contact = Contact(c, o.shape, 0.f);
        if (!contact || contact->separation > -kSlop) continue;
        const glm::vec3 n = contact->normal;
        // A separation of -0.02 gives a depth of 0.0201, which clears the surface and leaves the
        // gap.
        const float depth = kGap - contact->separation;
        Flag(n);
        pushed = true;
        // Rising by depth / n.y gains exactly depth along the normal: on a 45 degree slope a depth
        // of 0.01 lifts by about 0.0141. cosSlope is at least 0.02, which keeps the division
        // bounded.
        if (n.y >= cosSlope_) {
          // Walkable ground lifts straight up, so standing on a slope does not slide.
          center.y += depth / n.y;
          continue;
        }
        if (mayStep && n.y > -kFlagNormal) {
          if (auto lifted = StepUp(center, *contact, o, along)) {
            center = *lifted;
            continue;
          }
        }
        const glm::vec3 flat(n.x, 0.f, n.z);
        const float flatLen = glm::length(flat);
        // The sideways push is lengthened in the same way: normal (0.8, 0.6, 0) and depth 0.01
        // move the capsule 0.0125. A nearly level face has too short a flat part to divide by and
        // is pushed along its normal.
        if (n.y > 0.f && flatLen > 1e-3f) {
          // Too steep to stand on: push sideways only, so it cannot be climbed.
          center += flat / flatLen * (depth / flatLen);
        } else {
          center += n * depth;
        }
      }
      if (!pushed) break;
    }
    return center;
  }

  // A ledge no higher than the step offset with walkable ground on top: stand on it.
  std::optional<glm::vec3> StepUp(const glm::vec3& center, const CapsuleContact& contact, const Obstacle& ledge,
                                  const glm::vec3& along) const {
    const float bottom = Bottom(center);
    const float rise = contact.point.y - bottom;
    if (rise <= 0.f || rise > stepOffset_) return std::nullopt;
    glm::vec3 towards(-contact.normal.x, 0.f, -contact.normal.z);
    const float len = glm::length(towards);
    if (len < 1e-4f) return std::nullopt;
    towards /= len;
    // The capsule must be heading for the ledge, within about 84 degrees, so brushing past one
    // does not lift it.
    if (glm::dot(towards, along) < 0.1f) return std::nullopt;

    const float inset = std::min(0.05f, radius_ * 0.25f);
    // With a step offset of 0.3 the ray starts 0.31 above the capsule's bottom and ends 0.01 below
    // it. The inset moves it past the edge and onto the top face.
    const glm::vec3 origin(contact.point.x + towards.x * inset, bottom + stepOffset_ + 0.01f,
                           contact.point.z + towards.z * inset);
    // The top must belong to what was bumped into: a probe starting inside a wall would
    // otherwise find the floor beneath it.
    const auto top = Raycast(ledge.shape, origin, glm::vec3(0.f, -1.f, 0.f), stepOffset_ + 0.02f);
    if (!top || top->normal.y < cosSlope_) return std::nullopt;
    const float lift = top->point.y + kGap - bottom;
    if (lift <= 0.f || lift > stepOffset_ + kGap) return std::nullopt;

    const glm::vec3 lifted = center + glm::vec3(0.f, lift, 0.f);
    const Capsule c = At(lifted);
    // Only a contact from above refuses the step; side contacts at the new height are left to
    // Resolve.
    for (const Obstacle& o : obstacles_) {
      if (!o.bounds.Overlaps(Bounds(c))) continue;
      const auto hit = Contact(c, o.shape, 0.f);
      if (hit && hit->separation < -kSlop && hit->normal.y < -kFlagNormal) return std::nullopt;  // no headroom
    }
    return lifted;
  }

  const std::vector<Obstacle>& obstacles_;
  float height_;
  float radius_;
  float stepOffset_;
  float cosSlope_;
  float skin_;
  CollisionFlags flags_ = kCollidedNone;
};

}  // namespace

ControllerMoveResult MoveCapsule(const CollisionWorld& world, ColliderId self, const ControllerCapsule& capsule,
                                 glm::vec3 delta, float stepOffset, float slopeLimitDegrees, float skinWidth,
                                 LayerMask layerMask) {
  ControllerMoveResult result;
  result.center = capsule.center;
  if (!Finite(capsule.center) || !Finite(delta) || !std::isfinite(capsule.height) ||
      !std::isfinite(capsule.radius) || !std::isfinite(stepOffset) || !std::isfinite(slopeLimitDegrees) ||
      !std::isfinite(skinWidth)) {
    world.Warn("character move with non-finite input; the capsule stays where it is");
    return result;
  }
  float radius = capsule.radius;
  if (radius < 0.01f) {
    world.Warn("character capsule radius " + std::to_string(radius) + " is too small, using 0.01");
    radius = 0.01f;
  }
  if (stepOffset < 0.f || skinWidth < 0.f) world.Warn("character step offset and skin width cannot be negative");
  stepOffset = std::max(0.f, stepOffset);
  // A resting capsule hovers kGap above the floor, so a skin of zero would never find the ground.
  const float skin = std::max(skinWidth, 2.f * kGap);
  const float slope = std::clamp(slopeLimitDegrees, 0.f, 90.f);
  // Walls (normal.y 0) never count as ground, whatever the limit.
  const float cosSlope = std::max(std::cos(glm::radians(slope)), 0.02f);
  const float height = std::abs(capsule.height);

  const Capsule from = Capsule::Upright(capsule.center, height, radius);
  const Capsule to = Capsule::Upright(capsule.center + delta, height, radius);
  // Widened for the lift of a step, the ground probe and sideways pushes, because the obstacles
  // are not gathered again during the move.
  const Aabb reach = Bounds(from).Merged(Bounds(to)).Expanded(stepOffset + skin + radius);

  const ColliderDesc* selfDesc = self == kNoCollider ? nullptr : world.Desc(self);
  // Kept from move to move, so a move needs no heap.
  static std::vector<ColliderId> ids;
  // Both buffers are shared by all calls, so two moves must not run at the same time.
  static std::vector<Obstacle> obstacles;
  if (obstacles.capacity() == 0) {
    ids.reserve(64);
    obstacles.reserve(64);
  }
  obstacles.clear();
  world.QueryBounds(reach, layerMask, false, ids);
  for (ColliderId id : ids) {
    if (id == self) continue;
    const ColliderDesc* d = world.Desc(id);
    if (selfDesc) {
      // Colliders without a body have a negative bodyId, which must not be taken for a shared
      // body.
      if (selfDesc->bodyId >= 0 && d->bodyId == selfDesc->bodyId) continue;
      if (!world.LayersInteract(selfDesc->layer, d->layer)) continue;
    }
    const Shape& shape = *world.WorldShape(id);
    obstacles.push_back({id, shape, Bounds(shape)});
  }

  Mover mover(obstacles, height, radius, stepOffset, cosSlope, skin);
  const float length = glm::length(delta);
  const float piece = std::max(0.5f * radius, 1e-3f);
  // Radius 0.5 and a move of 1.1 give five pieces of 0.22. A zero move still gets one piece, so an
  // overlapping capsule is pushed out even when standing still.
  const int pieces = std::clamp(static_cast<int>(std::ceil(length / piece)), 1, kMaxPieces);
  const glm::vec3 step = delta / static_cast<float>(pieces);
  glm::vec3 center = capsule.center;
  bool onGround = mover.OnGround(center);
  for (int i = 0; i < pieces; ++i) {
    center = mover.Piece(center, step, onGround);
    onGround = mover.OnGround(center);
  }
  result.center = center;
  result.grounded = onGround;
  // Ground within the skin sets the below flag even when nothing had to be pushed.
  result.flags = mover.flags() | (onGround ? kCollidedBelow : kCollidedNone);
  return result;
}

}  // namespace engine::physics
