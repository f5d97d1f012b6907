#pragma once
// A skinned mesh as far as the game drives it: blend-shape weights by index.
#include <vector>

#include "platform/engine/core/object.h"

namespace engine {

class SkinnedMeshRenderer : public Component {
 public:
  int blendShapeCount = 8;
  // Out-of-range indices are ignored (set) or read as 0 (get).
  void SetBlendShapeWeight(int index, float weight);
  float GetBlendShapeWeight(int index) const;

 private:
  std::vector<float> weights_;
};

}  // namespace engine
