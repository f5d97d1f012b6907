#pragma once
// A test control for the mouth's blend shapes: each press steps one shape through a
// list of weights.
#include <array>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/resources/skinned_mesh.h"

class TestKey : public engine::Component {
 public:
  std::vector<float> listValue;
  engine::Ref<engine::SkinnedMeshRenderer> mouth;
  std::array<int, 8> id{};

  // Shape i (0 to 7) takes the next weight of the list, wrapping to the first.
  void OnClick(int i);
};
