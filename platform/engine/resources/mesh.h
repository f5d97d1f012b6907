#pragma once
// A mesh built in code (vertices and triangle indices), the filter that holds it on an
// object and the renderer that draws it with a material. Nothing is drawn headless; the
// renderer only records which material it shows.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/ui/graphic.h"

namespace engine {

class Mesh {
 public:
  // Drops the vertices and the triangles.
  void Clear();
  // Copied into the mesh's own list, which keeps its room from one call to the next.
  void SetVertices(const std::vector<glm::vec3>& vertices) {
    vertices_.assign(vertices.begin(), vertices.end());
    ++revision_;
  }
  // Indices into the vertices, three per triangle. A list whose length is not a multiple
  // of three or that names a vertex the mesh lacks is refused with a warning (the mesh
  // keeps no triangles).
  bool SetTriangles(std::vector<int> triangles);

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  // Every time the mesh was given new contents.
  int revision() const { return revision_; }

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<int> triangles_;
  int revision_ = 0;
};

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Component {
 public:
  std::shared_ptr<Material> material;
};

}  // namespace engine
