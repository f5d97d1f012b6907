#pragma once
// Triangle lists of the unit shapes (see Shape): positions and outward normals, wound
// counter-clockwise seen from outside in a right-handed frame.
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/draw_scene.h"

namespace render {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

std::vector<MeshVertex> BuildShape(Shape shape, int segments = 24);

}  // namespace render
