/*
 * Casts a fan of rays from the cone's origin, builds the visible mesh from their lengths and picks
 * a target ball on the way. A ray that hits a racer stands for his ball, and a ray that hits a
 * ball stands for itself. The nearest such object decides the target, which lasts between sweeps
 * until one sees no racer or ball; the material shows the same result.
 */
#include "gameplay/creatures/vision_cone.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/physics/physics.h"

using engine::Ref;

void VisionCone::Awake() {
  meshRenderer = gameObject().AddComponent<engine::MeshRenderer>();
  meshRenderer->material = VisionConeMaterial;
  MeshFilter_ = gameObject().AddComponent<engine::MeshFilter>();
  VisionConeMesh = std::make_shared<engine::Mesh>();
  // Turned into radians in place, since the sweep feeds it to sin and cos; converting again would
  // shrink it.
  VisionAngle *= std::numbers::pi_v<float> / 180.f;
}

bool VisionCone::seeing() const {
  return meshRenderer && meshRenderer->material && meshRenderer->material == VisionConeRedMaterial &&
         VisionConeRedMaterial != VisionConeMaterial;
}

void VisionCone::DrawVisionCone() {
  int n = VisionConeResolution;
  if (n < 2) {
    // The angle step divides by n - 1.
    if (!warnedResolution_) {
      warnedResolution_ = true;
      engine::Debug::LogWarning("Vision cone on " + name() + ": a resolution of " + std::to_string(n) +
                                " rays is drawn with 2");
    }
    n = 2;
  }
  // One vertex more than rays: index 0 stays at the origin as the fan's tip, and ray i fills index
  // i + 1.
  vertices_.assign(static_cast<size_t>(n) + 1, glm::vec3(0.f));

  // Rays lie on both edges: 3 rays over 50 degrees point at -25, 0 and 25.
  const float step = VisionAngle / static_cast<float>(n - 1);
  float a = -VisionAngle / 2.f;
  float nearest = std::numeric_limits<float>::infinity();
  Ref<engine::GameObject> nearestHit;
  engine::Transform& t = transform();
  const glm::vec3 origin = t.position();
  const glm::vec3 forward = t.forward();
  const glm::vec3 right = t.right();
  const int playerLayer = engine::LayerMask::NameToLayer("Player");
  const int enemyLayer = engine::LayerMask::NameToLayer("Enemy");
  const int ballLayer = engine::LayerMask::NameToLayer("Snowball");

  for (int i = 0; i < n; ++i, a += step) {
    // The same angle in two frames: world space for the raycast, local space for the mesh.
    const glm::vec3 world = forward * std::cos(a) + right * std::sin(a);
    const glm::vec3 local(std::sin(a), 0.f, std::cos(a));
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, world, hit, VisionRange, VisionObstructingLayer) || !hit.collider) {
      vertices_[static_cast<size_t>(i) + 1] = local * VisionRange;
      continue;
    }
    // Any hit shortens the drawn fan, even one that the layer checks below then skip.
    vertices_[static_cast<size_t>(i) + 1] = local * hit.distance;
    // Sorted by the collider's own layer; the ball's collider lives on a child of the ball.
    engine::GameObject& struck = hit.collider->gameObject();
    const int layer = struck.layer();
    Ref<engine::GameObject> seen;
    Ref<Snowball> candidate;
    bool keep = false;  // the current target is what this ray sees
    if (layer == playerLayer || layer == enemyLayer) {
      auto racer = struck.GetComponentInParent<Player>();
      if (!racer) continue;
      seen = racer->gameObject().Self();
      candidate = racer->snowball;
      engine::Transform* parent = target ? target->transform().parent() : nullptr;
      // The racer's own ball counts as already targeted when it is a child of him.
      keep = parent && &parent->gameObject() == seen.Get();
    } else if (layer == ballLayer) {
      auto seenBall = struck.GetComponentInParent<Snowball>();
      if (!seenBall) continue;
      seen = seenBall->gameObject().Self();
      candidate = seenBall;
      keep = target && target == seenBall;
    } else {
      continue;
    }
    if (meshRenderer) meshRenderer->material = VisionConeRedMaterial;
    // Measured to the object's position, not the hit point, so further rays on the same object tie
    // and do not choose again.
    const float d = glm::length(origin - seen->transform().position());
    if (d < nearest || !nearestHit) {
      nearestHit = seen;
      // A different target is replaced only if it is empty or smaller than ScaleToApear; a larger
      // one is cleared, and the candidate waits for a later choice.
      if (!keep) target = (!target || target->CurrentScale() < target->ScaleToApear) ? candidate : Ref<Snowball>();
      nearest = d;
    }
  }
  if (!nearestHit) {
    target = nullptr;
    if (meshRenderer) meshRenderer->material = VisionConeMaterial;
  }
  if (!VisionConeMesh) VisionConeMesh = std::make_shared<engine::Mesh>();
  VisionConeMesh->SetVertices(vertices_);
  // The fan's triangles depend only on the ray count: given again when it or the mesh changes.
  if (n != fanRays_ || fanMesh_.lock() != VisionConeMesh) {
    std::vector<int> triangles;
    triangles.reserve(3 * static_cast<size_t>(n - 1));
    // Each triangle joins the tip to two neighbouring rays: 3 rays give (0, 1, 2) and (0, 2, 3).
    for (int k = 1; k <= n - 1; ++k) {
      triangles.push_back(0);
      triangles.push_back(k);
      triangles.push_back(k + 1);
    }
    VisionConeMesh->SetTriangles(std::move(triangles));
    fanRays_ = n;
    fanMesh_ = VisionConeMesh;
  }
  if (MeshFilter_) MeshFilter_->mesh = VisionConeMesh;
}
