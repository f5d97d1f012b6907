/*
 * Translates between layer names and numbers by a linear search of one fixed table, and folds
 * several names into a bit mask through the same lookup.
 */
#include "platform/engine/core/layers.h"

namespace engine {

namespace {
struct Named {
  const char* name;
  int layer;
};
constexpr Named kLayers[] = {{"Default", Layers::Default},   {"TransparentFX", Layers::TransparentFX},
                             {"Ignore Raycast", Layers::IgnoreRaycast}, {"Water", Layers::Water},
                             {"UI", Layers::UI},             {"Snowball", Layers::Snowball},
                             {"Player", Layers::Player},     {"Enemy", Layers::Enemy},
                             {"SnowGround", Layers::SnowGround}};
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  for (const auto& l : kLayers)
    if (name == l.name) return l.layer;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  for (const auto& l : kLayers)
    if (layer == l.layer) return l.name;
  return "";
}

// Bit n stands for layer n, so {"Default", "UI"} gives 1 << 0 | 1 << 5 = 33. Unknown names add no
// bit; shifting by their -1 would be undefined.
int LayerMask::GetMask(std::initializer_list<const char*> names) {
  int mask = 0;
  for (const char* n : names) {
    const int layer = NameToLayer(n);
    if (layer >= 0) mask |= 1 << layer;
  }
  return mask;
}

}  // namespace engine
