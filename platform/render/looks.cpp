/*
 * Reads the looks of sprites, meshes and particle systems, along with sky, ground and fog, from a
 * JSON document and finds them by name. Load fetches the content file and hands it to FromJson,
 * where a Reader checks the values and logs what it refuses. A refused part is left out or keeps
 * its default, and reading goes on with the rest. The lookups then share Match, which prefers an
 * exact name to a prefix pattern.
 */
#include "platform/render/looks.h"

#include <cmath>

#include "platform/engine/content/content_path.h"
#include "platform/engine/log/debug_log.h"

namespace render {

namespace {

using nlohmann::json;

// Checks JSON values and converts them. The at argument is the place within the document, such as
// "sprites/coin/color", and grows as the readers call each other, so a logged message points at
// the exact value.
struct Reader {
  std::string source;
  // Returns false so that a reader can log and give up in one statement.
  bool Fail(const std::string& at, const std::string& what) const {
    engine::Debug::LogError(source + ": " + at + ": " + what);
    return false;
  }
  // Logs nothing itself; the caller knows the place and the allowed range and reports the failure.
  bool Number(const json& j, float& out) const {
    if (!j.is_number()) return false;
    const double v = j.get<double>();
    if (!std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
  }
  template <int N>
  bool Vector(const json& j, const std::string& at, glm::vec<N, float>& out) const {
    if (!j.is_array() || j.size() != static_cast<size_t>(N)) return Fail(at, "needs " + std::to_string(N) + " numbers");
    // Components go straight into out, so a failure at the second leaves the first changed.
    // Callers pass a local record that they drop on failure.
    for (int i = 0; i < N; ++i)
      if (!Number(j[static_cast<size_t>(i)], out[i])) return Fail(at, "needs " + std::to_string(N) + " numbers");
    return true;
  }
  // [r, g, b] or [r, g, b, a], each in 0..1.
  bool Color(const json& j, const std::string& at, glm::vec4& out) const {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return Fail(at, "a colour is [r, g, b] or [r, g, b, a]");
    // Alpha starts at 1, so [1, 0.5, 0] is an opaque colour. Working on a copy leaves out
    // untouched when a later part is refused.
    glm::vec4 c(1.f);
    for (size_t i = 0; i < j.size(); ++i)
      if (!Number(j[i], c[static_cast<int>(i)]) || c[static_cast<int>(i)] < 0.f || c[static_cast<int>(i)] > 1.f)
        return Fail(at, "colour parts run from 0 to 1");
    out = c;
    return true;
  }
  bool Colors(const json& j, const std::string& at, std::vector<glm::vec4>& out) const {
    if (!j.is_array() || j.empty()) return Fail(at, "needs a list of colours");
    // Gathered apart from out, so one bad colour refuses the whole list and leaves the old one in
    // place.
    std::vector<glm::vec4> colors;
    for (size_t i = 0; i < j.size(); ++i) {
      glm::vec4 c;
      if (!Color(j[i], at + "/" + std::to_string(i), c)) return false;
      colors.push_back(c);
    }
    out = std::move(colors);
    return true;
  }

  bool Sprite(const json& j, const std::string& at, SpriteLook& out) const {
    if (!j.is_object()) return Fail(at, "a sprite look is an object");
    // Fields missing from the JSON keep the defaults of SpriteLook. One bad field refuses the
    // whole entry, and out is written only at the end.
    SpriteLook s;
    if (j.contains("color") && !Color(j["color"], at + "/color", s.color)) return false;
    if (j.contains("radius") && (!Number(j["radius"], s.radius) || s.radius < 0.f))
      return Fail(at + "/radius", "needs a number from 0");
    if (j.contains("stripes") && !Colors(j["stripes"], at + "/stripes", s.stripes)) return false;
    if (j.contains("vertical")) {
      if (!j["vertical"].is_boolean()) return Fail(at + "/vertical", "needs true or false");
      s.vertical = j["vertical"].get<bool>();
    }
    if (j.contains("symbol")) {
      if (!j["symbol"].is_string()) return Fail(at + "/symbol", "needs a text");
      s.symbol = j["symbol"].get<std::string>();
    }
    if (j.contains("picture")) {
      if (!j["picture"].is_string() || j["picture"].get<std::string>().empty())
        return Fail(at + "/picture", "needs a file name under content/");
      s.picture = j["picture"].get<std::string>();
      // Two dots are refused anywhere in the name, so "a..b" fails as well.
      if (s.picture.find("..") != std::string::npos || s.picture[0] == '/')
        return Fail(at + "/picture", "must stay under content/");
    }
    out = std::move(s);
    return true;
  }

  bool Primitive(const json& j, const std::string& at, MeshPrimitive& out) const {
    if (!j.is_object() || !j.contains("shape") || !j["shape"].is_string())
      return Fail(at, "a primitive is an object with a \"shape\"");
    // Static, so the table is built once, at the first call.
    static const std::map<std::string, Shape> kShapes = {
        {"box", Shape::Box},   {"sphere", Shape::Sphere}, {"cylinder", Shape::Cylinder}, {"cone", Shape::Cone},
        {"ramp", Shape::Ramp}, {"disc", Shape::Disc},     {"quad", Shape::Quad}};
    MeshPrimitive p;
    const std::string shape = j["shape"].get<std::string>();
    // "collider" and "text" are not drawn shapes: they set a flag and leave shape at its default,
    // while the placement fields below apply to them too.
    if (shape == "collider") {
      p.collider = true;
    } else if (shape == "text") {
      p.text = true;
      if (!j.contains("text") || !j["text"].is_string()) return Fail(at + "/text", "a text primitive needs its text");
      p.label = j["text"].get<std::string>();
    } else {
      auto it = kShapes.find(shape);
      if (it == kShapes.end()) return Fail(at + "/shape", "unknown shape '" + shape + "'");
      p.shape = it->second;
    }
    if (j.contains("center") && !Vector<3>(j["center"], at + "/center", p.center)) return false;
    if (j.contains("size") && !Vector<3>(j["size"], at + "/size", p.size)) return false;
    if (j.contains("rotation") && !Vector<3>(j["rotation"], at + "/rotation", p.rotation)) return false;
    if (j.contains("color") && !Color(j["color"], at + "/color", p.color)) return false;
    out = std::move(p);
    return true;
  }

  bool Particles(const json& j, const std::string& at, ParticleLook& out) const {
    if (!j.is_object()) return Fail(at, "a particle look is an object");
    ParticleLook p;
    if (j.contains("color")) {
      glm::vec4 c;
      if (!Color(j["color"], at + "/color", c)) return false;
      // A single colour becomes a list of one. When "colors" is present as well, it replaces this
      // list.
      p.colors = {c};
    }
    if (j.contains("colors") && !Colors(j["colors"], at + "/colors", p.colors)) return false;
    if (j.contains("size") && (!Number(j["size"], p.size) || p.size <= 0.f))
      return Fail(at + "/size", "needs a number above 0");
    out = std::move(p);
    return true;
  }
};

}  // namespace

// Starts from the default looks and overwrites what the document gives correctly. The caller
// always gets a usable result; errors show up only in the log.
Looks Looks::FromJson(const json& document, const std::string& source) {
  Looks looks;
  Reader r{source};
  if (!document.is_object()) {
    r.Fail("document", "is not an object");
    return looks;
  }
  if (document.contains("sky")) {
    glm::vec4 c;
    // The sky takes three parts; a fourth is checked and then dropped.
    if (r.Color(document["sky"], "sky", c)) looks.sky = glm::vec3(c);
  }
  // The result can be ignored, because Color writes to its target only on success and the default
  // ground stays otherwise.
  if (document.contains("ground")) r.Color(document["ground"], "ground", looks.ground);
  if (document.contains("fog")) {
    glm::vec2 fog;
    if (r.Vector<2>(document["fog"], "fog", fog)) {
      // [20, 60] is accepted; [60, 20] and [20, 20] are refused and the default fog stays.
      if (fog.x >= 0.f && fog.y > fog.x)
        looks.fog = fog;
      else
        r.Fail("fog", "needs a start from 0 and a larger end");
    }
  }
  // Runs read on the entries of one top-level object. A missing key is no error, and a bad entry
  // does not stop the ones after it.
  auto table = [&](const char* key, auto&& read) {
    if (!document.contains(key)) return;
    if (!document[key].is_object()) {
      r.Fail(key, "is not an object");
      return;
    }
    for (const auto& [name, entry] : document[key].items()) read(name, entry, std::string(key) + "/" + name);
  };
  // A named look, or with the name "*" the default.
  auto named = [&](auto& fallback, auto& byName, auto read) {
    // The parameter read ends when named returns, so it is captured by copy; the two references
    // lead to members of looks, which outlives the call to table.
    return [&fallback, &byName, read](const std::string& name, const json& entry, const std::string& at) {
      // A new value for each entry, so a named look inherits nothing from the "*" entry, only the
      // type's own defaults.
      std::remove_reference_t<decltype(fallback)> look;
      if (!read(entry, at, look)) return;
      (name == "*" ? fallback : byName[name]) = std::move(look);
    };
  };
  table("sprites", named(looks.defaultSprite_, looks.sprites_,
                         [&r](const json& j, const std::string& at, SpriteLook& out) { return r.Sprite(j, at, out); }));
  // Unlike the other two tables, "*" is stored here under its own name, and Match finds it as the
  // last resort.
  table("meshes", [&](const std::string& name, const json& entry, const std::string& at) {
    if (!entry.is_array()) {
      r.Fail(at, "a mesh look is a list of primitives");
      return;
    }
    std::vector<MeshPrimitive> parts;
    for (size_t i = 0; i < entry.size(); ++i) {
      MeshPrimitive p;
      // A bad primitive is skipped and the others are kept. If none is left, the name still gets
      // an empty list, which differs from having no entry.
      if (r.Primitive(entry[i], at + "/" + std::to_string(i), p)) parts.push_back(p);
    }
    looks.meshes_[name] = std::move(parts);
  });
  table("particles", named(looks.defaultParticles_, looks.particles_,
                           [&r](const json& j, const std::string& at, ParticleLook& out) { return r.Particles(j, at, out); }));
  return looks;
}

Looks Looks::Load() {
  static constexpr const char* kFile = "render/looks.json";
  auto document = engine::LoadContentJson(kFile);
  // Without a document the game runs on the built-in defaults.
  if (!document) return Looks{};
  return FromJson(*document, std::string("content/") + kFile);
}

// Tries the exact name, then the longest key ending in "*" whose beginning fits, then "*" alone.
// With "coin*" and "coin_gold*", the name "coin_gold_big" fits both, and the second wins with 9
// characters against 4. The pointer leads into the table and holds while that entry exists.
template <class T>
const T* Looks::Match(const std::map<std::string, T>& table, const std::string& name) {
  if (auto it = table.find(name); it != table.end()) return &it->second;
  const T* best = nullptr;
  size_t bestLength = 0;
  for (const auto& [key, value] : table) {
    // Skips plain names and the lone "*", which would otherwise count as a prefix of length 0.
    if (key.size() < 2 || key.back() != '*') continue;
    const size_t length = key.size() - 1;
    if (length > bestLength && name.compare(0, length, key, 0, length) == 0) {
      best = &value;
      bestLength = length;
    }
  }
  if (best) return best;
  if (auto it = table.find("*"); it != table.end()) return &it->second;
  return nullptr;
}

const SpriteLook& Looks::Sprite(const std::string& name) const {
  // FromJson keeps the "*" look in defaultSprite_ and not in the table, so a null from Match leads
  // to it here.
  const SpriteLook* s = Match(sprites_, name);
  return s ? *s : defaultSprite_;
}

// Null when neither a name, a pattern nor "*" fits, so the caller must check.
const std::vector<MeshPrimitive>* Looks::Mesh(const std::string& name) const { return Match(meshes_, name); }

const ParticleLook& Looks::Particles(const std::string& systemName) const {
  const ParticleLook* p = Match(particles_, systemName);
  return p ? *p : defaultParticles_;
}

}  // namespace render
