/*
 * Keeps blend-shape weights in a list that is sized on the first valid write; a weight not stored
 * yet reads as 0.
 */
#include "platform/engine/resources/skinned_mesh.h"

#include "platform/engine/log/debug_log.h"

namespace engine {

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= blendShapeCount) {
    Debug::LogWarning("SkinnedMeshRenderer: no blend shape " + std::to_string(index) + " on " + name());
    return;
  }
  const auto count = static_cast<size_t>(blendShapeCount);
  // blendShapeCount may be raised after earlier writes: the new slots start at 0 and the older
  // weights stay.
  if (weights_.size() < count) weights_.resize(count, 0.f);
  weights_[static_cast<size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= weights_.size()) return 0.f;
  return weights_[static_cast<size_t>(index)];
}

}  // namespace engine
