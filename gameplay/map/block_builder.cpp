#include "gameplay/map/block_builder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "gameplay/map/map_block_controller.h"
#include "gameplay/map/map_transition.h"
#include "gameplay/map/mesh_part.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/math/math_ext.h"
#include "platform/engine/navigation/nav_components.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/spline/spline_components.h"

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using json = nlohmann::json;

namespace {

// ---- names ----

struct BridgeName {
  const char* name;
  BridgeType type;
};
constexpr BridgeName kBridgeNames[] = {{"NONE", BridgeType::NONE},
                                       {"WATER", BridgeType::WATER},
                                       {"LAVA", BridgeType::LAVA},
                                       {"POISON", BridgeType::POISON},
                                       {"LADDER", BridgeType::LADDER}};
struct MoveName {
  const char* name;
  MoveType type;
};
constexpr MoveName kMoveNames[] = {{"Normal", MoveType::Normal},
                                   {"RollTop", MoveType::RollTop},
                                   {"Slide", MoveType::Slide},
                                   {"SlideBalance", MoveType::SlideBalance}};

std::optional<engine::SplineEasing> EasingFromName(const std::string& n) {
  if (n == "None") return engine::SplineEasing::None;
  if (n == "EaseIn") return engine::SplineEasing::EaseIn;
  if (n == "EaseOut") return engine::SplineEasing::EaseOut;
  if (n == "EaseInOut") return engine::SplineEasing::EaseInOut;
  return std::nullopt;
}

std::optional<engine::SplineAlignment> AlignmentFromName(const std::string& n) {
  if (n == "None") return engine::SplineAlignment::None;
  if (n == "SplineElement") return engine::SplineAlignment::SplineElement;
  if (n == "SplineObject") return engine::SplineAlignment::SplineObject;
  if (n == "World") return engine::SplineAlignment::World;
  return std::nullopt;
}

// ---- registries ----

std::map<std::string, LaneKindBuilder>& LaneKinds() {
  static std::map<std::string, LaneKindBuilder> kinds;
  return kinds;
}

std::map<std::string, PartKindBuilder>& PartKinds() {
  static std::map<std::string, PartKindBuilder> kinds;
  return kinds;
}

// ---- reading ----

class Reader {
 public:
  Reader(std::string file, std::vector<std::string>* errors) : file_(std::move(file)), errors_(errors) {}

  void Error(const std::string& where, const std::string& message) {
    const std::string line = file_ + ": " + (where.empty() ? "" : where + ": ") + message;
    engine::Debug::LogError(line);
    if (errors_) errors_->push_back(line);
  }

  bool Number(const json& j, const std::string& where, float& out) {
    if (!j.is_number()) {
      Error(where, "expected a number");
      return false;
    }
    const double v = j.get<double>();
    if (!std::isfinite(v)) {
      Error(where, "expected a finite number");
      return false;
    }
    out = static_cast<float>(v);
    return true;
  }

  template <int N>
  bool Vector(const json& j, const std::string& where, glm::vec<N, float>& out) {
    if (!j.is_array() || j.size() != N) {
      Error(where, "expected " + std::to_string(N) + " numbers");
      return false;
    }
    glm::vec<N, float> v(0.f);
    for (int i = 0; i < N; ++i)
      if (!Number(j[static_cast<size_t>(i)], where + "[" + std::to_string(i) + "]", v[i])) return false;
    out = v;
    return true;
  }

  bool Bool(const json& j, const std::string& where, bool& out) {
    if (!j.is_boolean()) {
      Error(where, "expected true or false");
      return false;
    }
    out = j.get<bool>();
    return true;
  }

  bool Int(const json& j, const std::string& where, int& out) {
    if (!j.is_number_integer()) {
      Error(where, "expected a whole number");
      return false;
    }
    const auto v = j.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) {
      Error(where, "out of range");
      return false;
    }
    out = static_cast<int>(v);
    return true;
  }

  bool String(const json& j, const std::string& where, std::string& out) {
    if (!j.is_string()) {
      Error(where, "expected a text");
      return false;
    }
    out = j.get<std::string>();
    return true;
  }

  bool Strings(const json& j, const std::string& where, std::vector<std::string>& out) {
    if (!j.is_array()) {
      Error(where, "expected a list of paths");
      return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
      std::string s;
      if (String(j[i], where + "[" + std::to_string(i) + "]", s)) out.push_back(s);
    }
    return true;
  }

  void UnknownKeys(const json& j, const std::string& where, std::initializer_list<const char*> known) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const bool ok = std::any_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; });
      if (!ok) Error(where, "unknown field \"" + it.key() + "\"");
    }
  }

  bool Box(const json& j, const std::string& where, BoxDesc& out) {
    if (!j.is_object()) {
      Error(where, "expected a box {center, size, trigger}");
      return false;
    }
    UnknownKeys(j, where, {"center", "size", "trigger"});
    BoxDesc b;
    if (j.contains("center") && !Vector<3>(j["center"], where + "/center", b.center)) return false;
    if (j.contains("size") && !Vector<3>(j["size"], where + "/size", b.size)) return false;
    if (j.contains("trigger") && !Bool(j["trigger"], where + "/trigger", b.trigger)) return false;
    if (b.size.x < 0 || b.size.y < 0 || b.size.z < 0) {
      Error(where + "/size", "a box cannot have a negative size");
      return false;
    }
    out = b;
    return true;
  }

  bool Walkable(const json& j, const std::string& where, WalkableDesc& out) {
    if (!j.is_object()) {
      Error(where, "expected a walkable area {center, size, areaType}");
      return false;
    }
    UnknownKeys(j, where, {"center", "size", "areaType"});
    WalkableDesc w;
    if (j.contains("center") && !Vector<3>(j["center"], where + "/center", w.center)) return false;
    if (!j.contains("size")) {
      Error(where, "a walkable area needs a size [x, z]");
      return false;
    }
    if (!Vector<2>(j["size"], where + "/size", w.size)) return false;
    if (!(w.size.x > 0 && w.size.y > 0)) {
      Error(where + "/size", "a walkable area needs a positive size");
      return false;
    }
    if (j.contains("areaType")) {
      if (!Int(j["areaType"], where + "/areaType", w.areaType)) return false;
      if (w.areaType < 0 || w.areaType > 31) {
        Error(where + "/areaType", "area types run from 0 to 31");
        return false;
      }
    }
    out = w;
    return true;
  }

  bool Part(const json& j, const std::string& where, std::vector<PartDesc>& out) {
    if (!j.is_object()) {
      Error(where, "expected a part (an object)");
      return false;
    }
    UnknownKeys(j, where,
                {"name", "position", "rotation", "scale", "active", "layer", "mesh", "color", "materials", "box",
                 "boxes", "walkable", "walkables", "spline", "splineAnimate", "kind", "data", "repeat", "children"});
    PartDesc p;
    bool ok = true;
    if (j.contains("name")) ok &= String(j["name"], where + "/name", p.name);
    if (p.name.empty() || p.name.find('/') != std::string::npos) {
      Error(where + "/name", "a part needs a name without '/'");
      return false;
    }
    const std::string at = where + "(" + p.name + ")";
    if (j.contains("position")) ok &= Vector<3>(j["position"], at + "/position", p.position);
    if (j.contains("rotation")) ok &= Vector<3>(j["rotation"], at + "/rotation", p.rotation);
    if (j.contains("scale")) ok &= Vector<3>(j["scale"], at + "/scale", p.scale);
    if (j.contains("active")) ok &= Bool(j["active"], at + "/active", p.active);
    if (j.contains("layer")) {
      const json& l = j["layer"];
      if (l.is_string()) {
        p.layer = engine::LayerMask::NameToLayer(l.get<std::string>());
        if (p.layer < 0) {
          Error(at + "/layer", "no layer is named \"" + l.get<std::string>() + "\"");
          ok = false;
        }
      } else if (Int(l, at + "/layer", p.layer)) {
        if (p.layer < 0 || p.layer > 31) {
          Error(at + "/layer", "layers run from 0 to 31");
          ok = false;
        }
      } else {
        ok = false;
      }
    }
    if (j.contains("mesh")) ok &= String(j["mesh"], at + "/mesh", p.mesh);
    if (j.contains("color")) ok &= Vector<4>(j["color"], at + "/color", p.color);
    if (j.contains("materials")) {
      ok &= Int(j["materials"], at + "/materials", p.materials);
      if (p.materials < 1) {
        Error(at + "/materials", "a mesh has at least one material");
        ok = false;
      }
    }
    auto boxes = [&](const json& list, const std::string& w) {
      BoxDesc b;
      if (Box(list, w, b)) p.boxes.push_back(b);
      else ok = false;
    };
    if (j.contains("box")) boxes(j["box"], at + "/box");
    if (j.contains("boxes")) {
      if (!j["boxes"].is_array()) {
        Error(at + "/boxes", "expected a list of boxes");
        ok = false;
      } else {
        for (size_t i = 0; i < j["boxes"].size(); ++i) boxes(j["boxes"][i], at + "/boxes[" + std::to_string(i) + "]");
      }
    }
    auto walkables = [&](const json& one, const std::string& w) {
      WalkableDesc d;
      if (Walkable(one, w, d)) p.walkables.push_back(d);
      else ok = false;
    };
    if (j.contains("walkable")) walkables(j["walkable"], at + "/walkable");
    if (j.contains("walkables")) {
      if (!j["walkables"].is_array()) {
        Error(at + "/walkables", "expected a list of walkable areas");
        ok = false;
      } else {
        for (size_t i = 0; i < j["walkables"].size(); ++i)
          walkables(j["walkables"][i], at + "/walkables[" + std::to_string(i) + "]");
      }
    }
    if (j.contains("spline")) {
      const json& s = j["spline"];
      SplineDesc sd;
      if (!s.is_object() || !s.contains("knots") || !s["knots"].is_array()) {
        Error(at + "/spline", "expected {knots: [[x, y, z], ...], closed}");
        ok = false;
      } else {
        UnknownKeys(s, at + "/spline", {"knots", "closed"});
        for (size_t i = 0; i < s["knots"].size(); ++i) {
          glm::vec3 k(0.f);
          if (Vector<3>(s["knots"][i], at + "/spline/knots[" + std::to_string(i) + "]", k)) sd.knots.push_back(k);
          else ok = false;
        }
        if (s.contains("closed")) ok &= Bool(s["closed"], at + "/spline/closed", sd.closed);
        p.spline = sd;
      }
    }
    if (j.contains("splineAnimate")) {
      const json& a = j["splineAnimate"];
      SplineAnimateDesc ad;
      if (!a.is_object() || !a.contains("container")) {
        Error(at + "/splineAnimate", "expected {container, duration, easing, alignment, playOnAwake}");
        ok = false;
      } else {
        UnknownKeys(a, at + "/splineAnimate", {"container", "duration", "easing", "alignment", "playOnAwake"});
        ok &= String(a["container"], at + "/splineAnimate/container", ad.container);
        if (a.contains("duration")) ok &= Number(a["duration"], at + "/splineAnimate/duration", ad.duration);
        if (a.contains("playOnAwake")) ok &= Bool(a["playOnAwake"], at + "/splineAnimate/playOnAwake", ad.playOnAwake);
        std::string name;
        if (a.contains("easing") && String(a["easing"], at + "/splineAnimate/easing", name)) {
          if (auto e = EasingFromName(name)) ad.easing = *e;
          else {
            Error(at + "/splineAnimate/easing", "unknown easing \"" + name + "\" (None, EaseIn, EaseOut, EaseInOut)");
            ok = false;
          }
        }
        if (a.contains("alignment") && String(a["alignment"], at + "/splineAnimate/alignment", name)) {
          if (auto e = AlignmentFromName(name)) ad.alignment = *e;
          else {
            Error(at + "/splineAnimate/alignment",
                  "unknown alignment \"" + name + "\" (None, SplineElement, SplineObject, World)");
            ok = false;
          }
        }
        p.splineAnimate = ad;
      }
    }
    if (j.contains("kind")) ok &= String(j["kind"], at + "/kind", p.kind);
    if (j.contains("data")) {
      if (!j["data"].is_object()) {
        Error(at + "/data", "expected an object");
        ok = false;
      } else {
        p.data = j["data"];
      }
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) {
        Error(at + "/children", "expected a list of parts");
        ok = false;
      } else {
        for (size_t i = 0; i < j["children"].size(); ++i)
          Part(j["children"][i], at + "/children[" + std::to_string(i) + "]", p.children);
      }
    }
    if (!ok) Error(at, "the fields above are ignored");
    if (!j.contains("repeat")) {
      out.push_back(std::move(p));
      return true;
    }
    const json& r = j["repeat"];
    int count = 0;
    glm::vec3 step(0.f);
    if (!r.is_object() || !r.contains("count") || !Int(r["count"], at + "/repeat/count", count) || count < 1 ||
        count > 1000 || (r.contains("step") && !Vector<3>(r["step"], at + "/repeat/step", step))) {
      Error(at + "/repeat", "expected {count: 1 to 1000, step: [x, y, z]}; part left out");
      return false;
    }
    UnknownKeys(r, at + "/repeat", {"count", "step"});
    for (int i = 0; i < count; ++i) {
      PartDesc copy = p;
      Stamp(copy, i);
      copy.position += step * static_cast<float>(i);
      out.push_back(std::move(copy));
    }
    return true;
  }

 private:
  static void Stamp(PartDesc& p, int i) {
    const std::string mark = "{i}";
    for (size_t at = p.name.find(mark); at != std::string::npos; at = p.name.find(mark))
      p.name.replace(at, mark.size(), std::to_string(i));
    for (auto& c : p.children) Stamp(c, i);
  }

  std::string file_;
  std::vector<std::string>* errors_;
};

const PartDesc* FindPart(const PartDesc& root, const std::string& path) {
  const PartDesc* at = &root;
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(begin, end - begin);
    const PartDesc* next = nullptr;
    for (const auto& c : at->children)
      if (c.name == name) {
        next = &c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    begin = end + 1;
  }
  return at;
}

// "A/*" becomes every child of A in order; other paths stay as they are. Paths that name
// no part are reported and dropped.
std::vector<std::string> Expand(const PartDesc& root, const std::vector<std::string>& paths, const std::string& where,
                                Reader& reader) {
  std::vector<std::string> out;
  for (const auto& path : paths) {
    const bool all = path.size() >= 2 && path.compare(path.size() - 2, 2, "/*") == 0;
    const std::string base = all ? path.substr(0, path.size() - 2) : path;
    const PartDesc* p = base.empty() ? nullptr : FindPart(root, base);
    if (!p) {
      reader.Error(where, "no part at \"" + base + "\"");
      continue;
    }
    if (!all) {
      out.push_back(path);
      continue;
    }
    for (const auto& c : p->children) out.push_back(base + "/" + c.name);
  }
  return out;
}

// ---- building ----

struct Pending {
  GameObject* object = nullptr;  // alive: the block under construction owns it
  const PartDesc* desc = nullptr;
};

Ref<GameObject> BuildPart(const PartDesc& d, Transform* parent, std::vector<Pending>& later) {
  auto o = GameObject::Create(d.name, parent);
  Transform& t = o->transform();
  t.SetLocalPosition(d.position);
  t.SetLocalRotation(engine::math::Euler(d.rotation));
  t.SetLocalScale(d.scale);
  o->SetLayer(d.layer);
  if (!d.mesh.empty()) {
    auto mesh = o->AddComponent<MeshPart>();
    mesh->mesh = d.mesh;
    mesh->color = d.color;
    mesh->materialCount = d.materials;
  }
  for (const auto& b : d.boxes) {
    auto box = o->AddComponent<engine::BoxCollider>();
    box->center = b.center;
    box->size = b.size;
    box->isTrigger = b.trigger;
  }
  for (const auto& w : d.walkables) {
    auto walk = o->AddComponent<engine::NavWalkable>();
    walk->center = w.center;
    walk->size = w.size;
    walk->areaType = w.areaType;
  }
  if (d.spline) {
    auto holder = o->AddComponent<engine::SplineContainerComponent>();
    engine::Spline& s = holder->Spline();
    for (const auto& k : d.spline->knots) s.Add(engine::BezierKnot(k));
    s.SetClosed(d.spline->closed);
  }
  for (const auto& c : d.children) BuildPart(c, &t, later);
  if (d.splineAnimate || !d.kind.empty()) later.push_back({o.Get(), &d});
  if (!d.active) o->SetActive(false);
  return o;
}

Ref<GameObject> At(GameObject& root, const std::string& path) {
  auto t = root.transform().Find(path);
  return t ? t->gameObject().Self() : Ref<GameObject>();
}

std::vector<Ref<GameObject>> AllAt(GameObject& root, const std::vector<std::string>& paths) {
  std::vector<Ref<GameObject>> out;
  for (const auto& p : paths)
    if (auto o = At(root, p)) out.push_back(o);
  return out;
}

Ref<Lane> PlainLane(GameObject& object, const std::string& kind) {
  auto lane = object.AddComponent<Lane>();
  lane->kind = kind;
  Transform& t = object.transform();
  lane->firstTargetPos = t.Find("FirstTargetPos");
  if (auto trigger = t.Find("Trigger")) lane->trigger = trigger->gameObject().Self();
  lane->playerTarget = t.Find("PlayerTarget");
  lane->vehicle = t.Find("Vehicle");
  return lane;
}

}  // namespace

// ---- names ----

std::optional<BridgeType> BridgeTypeFromName(const std::string& name) {
  for (const auto& n : kBridgeNames)
    if (name == n.name) return n.type;
  return std::nullopt;
}

std::optional<MoveType> MoveTypeFromName(const std::string& name) {
  for (const auto& n : kMoveNames)
    if (name == n.name) return n.type;
  return std::nullopt;
}

const char* BridgeTypeName(BridgeType type) {
  for (const auto& n : kBridgeNames)
    if (n.type == type) return n.name;
  return "?";
}

const char* MoveTypeName(MoveType type) {
  for (const auto& n : kMoveNames)
    if (n.type == type) return n.name;
  return "?";
}

void RegisterLaneKind(const std::string& kind, LaneKindBuilder builder) { LaneKinds()[kind] = std::move(builder); }

void RegisterPartKind(const std::string& kind, PartKindBuilder builder) { PartKinds()[kind] = std::move(builder); }

// ---- reading ----

std::optional<BlockDesc> ReadBlockDesc(const json& j, const std::string& file, std::vector<std::string>* errors) {
  Reader r(file, errors);
  if (!j.is_object()) {
    r.Error("", "a block file holds one object; block left out");
    return std::nullopt;
  }
  r.UnknownKeys(j, "", {"id", "name", "width", "height", "isFinishMap", "bridgeType", "moveType", "slideType",
                        "animals", "root", "walls", "back", "decorations", "soldier", "banners", "videos",
                        "botStarts", "lanes"});
  BlockDesc d;
  d.file = file;
  bool ok = true;
  if (!j.contains("id")) {
    r.Error("", "the block has no \"id\"");
    ok = false;
  } else {
    ok &= r.Int(j["id"], "id", d.id);
  }
  for (const char* key : {"width", "height"}) {
    float& v = std::string(key) == "width" ? d.width : d.height;
    if (!j.contains(key)) {
      r.Error("", std::string("the block has no \"") + key + "\"");
      ok = false;
    } else {
      ok &= r.Number(j[key], key, v);
    }
  }
  if (d.width < 0) {
    r.Error("width", "a block cannot be shorter than nothing");
    ok = false;
  }
  if (!j.contains("root") || !j["root"].is_object()) {
    r.Error("", "the block has no \"root\" part");
    ok = false;
  }
  if (!ok) {
    r.Error("", "block left out");
    return std::nullopt;
  }
  d.name = "Block" + std::to_string(d.id);
  if (j.contains("name")) r.String(j["name"], "name", d.name);
  if (j.contains("isFinishMap")) r.Bool(j["isFinishMap"], "isFinishMap", d.isFinishMap);
  std::string name;
  if (j.contains("bridgeType") && r.String(j["bridgeType"], "bridgeType", name)) {
    if (auto t = BridgeTypeFromName(name)) d.bridgeType = *t;
    else r.Error("bridgeType", "unknown lane kind \"" + name + "\" (NONE, WATER, LAVA, POISON, LADDER)");
  }
  for (const char* key : {"moveType", "slideType"}) {
    if (!j.contains(key) || !r.String(j[key], key, name)) continue;
    auto t = MoveTypeFromName(name);
    if (!t) {
      r.Error(key, "unknown posture \"" + name + "\" (Normal, RollTop, Slide, SlideBalance)");
      continue;
    }
    (std::string(key) == "moveType" ? d.moveType : d.slideType) = *t;
  }
  if (j.contains("animals")) {
    const json& a = j["animals"];
    if (!a.is_object()) {
      r.Error("animals", "expected counts by kind");
    } else {
      struct Count {
        const char* name;
        int AnimalBunch::*field;
      };
      const Count counts[] = {{"Panther", &AnimalBunch::Panther}, {"Pig", &AnimalBunch::Pig},
                              {"Turtle", &AnimalBunch::Turtle},   {"Unicorn", &AnimalBunch::Unicorn},
                              {"Capy3ra", &AnimalBunch::Capy3ra}, {"YellowBird", &AnimalBunch::YellowBird},
                              {"Doll", &AnimalBunch::Doll}};
      for (auto it = a.begin(); it != a.end(); ++it) {
        const Count* c = nullptr;
        for (const auto& k : counts)
          if (it.key() == k.name) c = &k;
        int v = 0;
        if (!c)
          r.Error("animals", "unknown creature \"" + it.key() + "\"");
        else if (r.Int(it.value(), "animals/" + it.key(), v) && v >= 0)
          d.animals.*(c->field) = v;
        else
          r.Error("animals/" + it.key(), "expected a count of 0 or more");
      }
    }
  }
  std::vector<PartDesc> roots;
  if (!r.Part(j["root"], "root", roots) || roots.size() != 1) {
    r.Error("root", "the block's own part could not be read (a root cannot repeat); block left out");
    return std::nullopt;
  }
  d.root = std::move(roots.front());

  auto paths = [&](const char* key, std::vector<std::string>& out) {
    if (!j.contains(key)) return;
    std::vector<std::string> raw;
    if (j[key].is_string()) raw.push_back(j[key].get<std::string>());
    else r.Strings(j[key], key, raw);
    out = Expand(d.root, raw, key, r);
  };
  auto path = [&](const char* key, std::string& out) {
    std::vector<std::string> one;
    paths(key, one);
    if (one.size() > 1) r.Error(key, "expected one part, found " + std::to_string(one.size()));
    if (!one.empty()) out = one.front();
  };
  paths("walls", d.walls);
  path("back", d.back);
  paths("decorations", d.decorations);
  path("soldier", d.soldier);
  paths("banners", d.banners);
  paths("videos", d.videos);
  paths("botStarts", d.botStarts);
  if (d.videos.size() < d.banners.size())
    r.Error("videos", "every banner needs a video at the same index (" + std::to_string(d.banners.size()) +
                          " banners, " + std::to_string(d.videos.size()) + " videos)");
  if (j.contains("lanes")) {
    const json& l = j["lanes"];
    if (!l.is_object() || !l.contains("kind") || !l.contains("paths")) {
      r.Error("lanes", "expected {kind, paths}");
    } else {
      r.UnknownKeys(l, "lanes", {"kind", "paths"});
      r.String(l["kind"], "lanes/kind", d.laneKind);
      std::vector<std::string> raw;
      if (l["paths"].is_string()) raw.push_back(l["paths"].get<std::string>());
      else r.Strings(l["paths"], "lanes/paths", raw);
      d.lanes = Expand(d.root, raw, "lanes/paths", r);
    }
  }
  return d;
}

// ---- building ----

Ref<GameObject> BuildBlock(const BlockDesc& desc, Transform* parent) {
  engine::Engine::BuildScope scope;
  std::vector<Pending> later;
  auto block = BuildPart(desc.root, parent, later);
  GameObject& root = *block;

  auto map = block->AddComponent<MapTransition>();
  map->ID = desc.id;
  map->width = desc.width;
  map->height = desc.height;
  map->IsFinishMap = desc.isFinishMap;
  map->SetType(desc.bridgeType, desc.moveType, desc.slideType);
  map->animalOnMap = desc.animals;
  for (const auto& p : desc.botStarts)
    if (auto o = At(root, p)) map->botStartPoints.push_back(o->transform().Self<Transform>());

  auto look = block->AddComponent<MapBlockController>();
  look->listWall = AllAt(root, desc.walls);
  if (!desc.back.empty()) look->back = At(root, desc.back);
  look->listMapObject = AllAt(root, desc.decorations);
  if (!desc.soldier.empty()) look->soldierObject = At(root, desc.soldier);
  look->listBanner = AllAt(root, desc.banners);
  look->listVideo = AllAt(root, desc.videos);

  for (const Pending& p : later) {
    if (p.desc->splineAnimate) {
      const auto& a = *p.desc->splineAnimate;
      auto animate = p.object->AddComponent<engine::SplineAnimate>();
      if (auto holder = At(root, a.container))
        animate->Container = holder->GetComponent<engine::SplineContainerComponent>();
      if (!animate->Container)
        engine::Debug::LogError(desc.file + ": " + p.desc->name + ": no spline container at \"" + a.container + "\"");
      animate->Duration = a.duration;
      animate->Easing = a.easing;
      animate->Alignment = a.alignment;
      animate->PlayOnAwake = a.playOnAwake;
    }
    if (!p.desc->kind.empty()) {
      auto it = PartKinds().find(p.desc->kind);
      if (it != PartKinds().end() && it->second) it->second(*p.object, p.desc->data);
    }
  }

  const auto laneKind = LaneKinds().find(desc.laneKind);
  for (const auto& path : desc.lanes) {
    auto object = At(root, path);
    if (!object) continue;
    Ref<Lane> lane;
    if (laneKind != LaneKinds().end() && laneKind->second) {
      const PartDesc* part = FindPart(desc.root, path);
      lane = laneKind->second(*object, part ? part->data : json::object());
    }
    if (!lane) lane = PlainLane(*object, desc.laneKind);
    map->listBridge.push_back(lane);
  }
  return block;
}

MapTemplate MakeTemplate(BlockDesc desc) {
  auto shared = std::make_shared<const BlockDesc>(std::move(desc));
  MapTemplate t;
  t.ID = shared->id;
  t.name = shared->name;
  t.prefab = [shared](Transform* parent) { return BuildBlock(*shared, parent); };
  return t;
}

std::vector<MapTemplate> LoadBlockTemplates(std::vector<std::string>* errors) {
  namespace fs = std::filesystem;
  std::vector<MapTemplate> out;
  const fs::path dir = engine::ContentPath("blocks");
  auto report = [&](const std::string& m) {
    engine::Debug::LogError(m);
    if (errors) errors->push_back(m);
  };
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  if (ec) {
    report("Block templates: cannot read " + dir.string() + ": " + ec.message());
    return out;
  }
  std::sort(files.begin(), files.end());
  std::set<int> taken;
  for (const auto& f : files) {
    const std::string shown = "blocks/" + f.filename().string();
    std::ifstream in(f);
    std::stringstream text;
    text << in.rdbuf();
    const json j = json::parse(text.str(), nullptr, false);
    if (!in || j.is_discarded()) {
      report(shown + ": not valid JSON; block left out");
      continue;
    }
    auto desc = ReadBlockDesc(j, shown, errors);
    if (!desc) continue;
    if (!taken.insert(desc->id).second) {
      report(shown + ": block ID " + std::to_string(desc->id) + " is already taken by another file; ignored");
      continue;
    }
    out.push_back(MakeTemplate(std::move(*desc)));
  }
  if (files.empty()) report("Block templates: no block files in " + dir.string());
  return out;
}
