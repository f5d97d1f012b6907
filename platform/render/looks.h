#pragma once
// How things look when drawn, from content/render/looks.json: sprite colours (or
// stripes, or a picture file) by name or name prefix, the primitives that stand in for
// each mesh name, and particle colours by system name. Bad entries are reported in the
// debug log, naming the entry, and left out; a name with no entry gets the default.
//   {"sky": [r,g,b], "ground": [r,g,b,a], "fog": [start, end],
//    "sprites": {"coin": {"color": [r,g,b,a], "radius": 20, "symbol": "$"}, "US": {"stripes": [[..],..],
//                "vertical": false}, "skin_*": {...}, "*": {...}},
//    "meshes": {"pine": [{"shape": "cone", "center": [x,y,z], "size": [x,y,z],
//                "rotation": [x,y,z], "color": [r,g,b,a]}, {"shape": "text", "text": "x2", ...}],
//               "ice_wall": [{"shape": "collider", "color": [..]}], "*": [...]},
//    "particles": {"Confetti*": {"colors": [[..],..], "size": 0.2}, "*": {...}}}
// A trailing "*" makes a prefix; the longest match wins.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/render/draw_scene.h"

namespace render {

struct SpriteLook {
  glm::vec4 color{0.92f, 0.94f, 0.98f, 1.f};
  float radius = 12.f;  // corner radius in canvas units
  std::vector<glm::vec4> stripes;
  bool vertical = false;
  std::string picture;  // a PNG under content/, when given
  std::string symbol;   // a few characters drawn over it (an icon made of text)
};

struct MeshPrimitive {
  bool text = false;      // a flat label lying face up
  bool collider = false;  // the part's own box colliders, in this colour
  Shape shape = Shape::Box;
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};
  glm::vec3 rotation{0.f};  // Euler degrees
  glm::vec4 color{1.f};
  std::string label;
};

struct ParticleLook {
  std::vector<glm::vec4> colors{glm::vec4(1.f)};
  float size = 0.2f;
};

class Looks {
 public:
  // Reads the document; problems are logged with `source` and the entry.
  static Looks FromJson(const nlohmann::json& document, const std::string& source);
  // content/render/looks.json (defaults when missing or unreadable).
  static Looks Load();

  const SpriteLook& Sprite(const std::string& name) const;
  // Nothing when the mesh has no entry and there is no default.
  const std::vector<MeshPrimitive>* Mesh(const std::string& name) const;
  const ParticleLook& Particles(const std::string& systemName) const;

  glm::vec3 sky{0.62f, 0.80f, 0.95f};
  glm::vec4 ground{0.95f, 0.97f, 1.f, 1.f};  // boxes with no look of their own
  glm::vec2 fog{40.f, 160.f};                 // distances where fog starts and is full

 private:
  template <class T>
  static const T* Match(const std::map<std::string, T>& table, const std::string& name);
  std::map<std::string, SpriteLook> sprites_;
  std::map<std::string, std::vector<MeshPrimitive>> meshes_;
  std::map<std::string, ParticleLook> particles_;
  SpriteLook defaultSprite_;
  ParticleLook defaultParticles_;
};

}  // namespace render
