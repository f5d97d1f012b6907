/*
 * Empties a mesh and checks triangle indices against the vertices it holds at that moment, so the
 * vertices must be set first.
 */
#include "platform/engine/resources/mesh.h"

#include <string>

#include "platform/engine/log/debug_log.h"

namespace engine {

void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  ++revision_;
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
  const int count = vertexCount();
  bool ok = triangles.size() % 3 == 0;
  for (int i : triangles) ok = ok && i >= 0 && i < count;
  // Counted for a refused list too, because the former triangles are dropped then.
  ++revision_;
  if (!ok) {
    Debug::LogWarning("Mesh: " + std::to_string(triangles.size()) + " triangle indices do not fit " +
                      std::to_string(count) + " vertices; the mesh keeps no triangles");
    triangles_.clear();
    return false;
  }
  triangles_ = std::move(triangles);
  return true;
}

}  // namespace engine
