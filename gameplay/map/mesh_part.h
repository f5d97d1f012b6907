#pragma once
// The look of a piece of a block: which mesh it shows and in what colour. The engine
// draws nothing headless; lanes colour these and the account can name them.
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"

class MeshPart : public engine::Component {
 public:
  std::string mesh;
  glm::vec4 color{1.f};
  int materialCount = 1;
};
