#pragma once
// The laser doll's eyes: a fan of rays cast every frame from the cone object along its
// forward direction, drawn as a mesh (the apex and one vertex per ray, cut short where a
// ray hits something). It turns red while a ray hits a racer's body or a ball, and keeps
// the ball the doll aims at (`target`): the nearest racer or ball seen, taken only while
// there is no target or the target is used up.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/resources/mesh.h"
#include "platform/engine/ui/graphic.h"

class Snowball;

class VisionCone : public engine::Component {
 public:
  // Scene data.
  std::shared_ptr<engine::Material> VisionConeMaterial;
  std::shared_ptr<engine::Material> VisionConeRedMaterial;
  float VisionRange = 8.f;
  float VisionAngle = 60.f;  // degrees in the scene data, radians from creation on
  int VisionObstructingLayer = 0;
  int VisionConeResolution = 120;  // rays; fewer than 2 are drawn as 2

  std::shared_ptr<engine::Mesh> VisionConeMesh;
  engine::Ref<engine::MeshFilter> MeshFilter_;
  engine::Ref<engine::MeshRenderer> meshRenderer;
  bool haveTarget = false;  // not used
  engine::Ref<Snowball> target;

  void Awake() override;
  void DrawVisionCone();
  // True while the last drawing saw a racer or a ball.
  bool seeing() const;

 private:
  bool warnedResolution_ = false;
  std::vector<glm::vec3> vertices_;      // refilled on every drawing
  int fanRays_ = 0;                      // the ray count the mesh's triangles were made for
  std::weak_ptr<engine::Mesh> fanMesh_;  // and the mesh they were given to
};
