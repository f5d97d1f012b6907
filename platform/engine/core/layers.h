#pragma once
// Named layers of scene objects, and masks built from them.
#include <initializer_list>
#include <string>

namespace engine {

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Snowball = 6;
inline constexpr int Player = 7;
inline constexpr int Enemy = 8;
inline constexpr int SnowGround = 9;
}  // namespace Layers

struct LayerMask {
  // -1 for an unknown name.
  static int NameToLayer(const std::string& name);
  static std::string LayerToName(int layer);
  static int GetMask(std::initializer_list<const char*> names);
};

}  // namespace engine
