#pragma once
// The body renderer of a skin model: its mesh and its own material instances, each with
// a colour. The first material is the main one.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/resources/skinned_mesh.h"

struct RacerMaterial {
  std::string name;
  glm::vec4 color{1.f};
};

class SkinMeshRenderer : public engine::SkinnedMeshRenderer {
 public:
  std::string mesh;
  std::vector<RacerMaterial> materials;
};
