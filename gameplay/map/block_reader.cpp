/*
 * Turns a block's JSON into a BlockDesc. ReadBlockFile limits the size and parses; ReadBlockDesc
 * checks the nesting, then reads the header, the lane settings, the animals, the part tree and,
 * last, the roles, whose paths are looked up in the finished tree. One Reader carries the error
 * list, the limits and the running part count through the whole block. Many faults are only
 * reported and reading goes on, so one pass can list several; a broken header, an unreadable root
 * or too deep nesting drops the block.
 */
#include "gameplay/map/block_reader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/engine/core/layers.h"
#include "platform/engine/log/debug_log.h"

using json = nlohmann::json;

namespace {

// ---- names ----

struct BridgeName {
  const char* name;
  BridgeType type;
};
// Serves both directions, name to type and type to name, so a new type needs just one row here.
constexpr BridgeName kBridgeNames[] = {{"NONE", BridgeType::NONE},
                                       {"WATER", BridgeType::WATER},
                                       {"LAVA", BridgeType::LAVA},
                                       {"POISON", BridgeType::POISON},
                                       {"LADDER", BridgeType::LADDER}};
struct MoveName {
  const char* name;
  MoveType type;
};
// Read for both moveType and slideType, which accept the same names.
constexpr MoveName kMoveNames[] = {{"Normal", MoveType::Normal},
                                   {"RollTop", MoveType::RollTop},
                                   {"Slide", MoveType::Slide},
                                   {"SlideBalance", MoveType::SlideBalance}};

// Names match exactly, case included: "easeIn" gives nothing, and Choice then reports it with the
// list of valid names.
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

constexpr int kJsonDepth = 64;  // arrays and objects inside each other, in the whole file

// How deeply the value nests, without recursion (a hostile file may nest very deeply).
int JsonDepth(const json& root) {
  // The root counts as 1 and plain values do not count: {"a": [1]} gives 2, for the object and the
  // array.
  int deepest = 0;
  std::vector<std::pair<const json*, int>> todo{{&root, 1}};
  while (!todo.empty()) {
    // Copied out before the pop, since both the pop and the pushes below would spoil a reference
    // into the vector.
    auto [j, depth] = todo.back();
    todo.pop_back();
    if (!j->is_structured()) continue;
    deepest = std::max(deepest, depth);
    // One value past the limit settles the caller's test, so the rest is not walked; the result is
    // then 65 and not the full depth.
    if (depth > kJsonDepth) break;
    for (const auto& child : *j) todo.emplace_back(&child, depth + 1);
  }
  return deepest;
}

// Index("root/children", 2) gives "root/children[2]", the form messages use to point at an entry.
std::string Index(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

// ---- reading ----

class Reader {
 public:
  Reader(std::string file, std::vector<std::string>* errors, const BlockLimits& limits)
      : file_(std::move(file)), errors_(errors), limits_(limits) {}

  // Joins file, place and message: "f.json: id: out of range". An empty `where` leaves the middle
  // out, for faults of the block as a whole.
  void Error(const std::string& where, const std::string& message) {
    const std::string line = file_ + ": " + (where.empty() ? "" : where + ": ") + message;
    engine::Debug::LogError(line);
    if (errors_) errors_->push_back(line);
  }

  // Writes `out` only on success, so a field that fails here keeps the value it had.
  bool Number(const json& j, const std::string& where, float& out) {
    if (!j.is_number()) {
      Error(where, "expected a number");
      return false;
    }
    const double v = j.get<double>();
    // Needs its own test, as NaN compares false with every limit and would pass the range check
    // below.
    if (!std::isfinite(v)) {
      Error(where, "expected a finite number");
      return false;
    }
    if (std::abs(v) > limits_.extent) {
      Error(where, "expected a number from -" + Shown(limits_.extent) + " to " + Shown(limits_.extent));
      return false;
    }
    out = static_cast<float>(v);
    return true;
  }

  // Fills a local vector first, so [1, "x", 3] reports entry 1 and leaves `out` whole instead of
  // changing just its first number.
  template <int N>
  bool Vector(const json& j, const std::string& where, glm::vec<N, float>& out) {
    if (!j.is_array() || j.size() != N) {
      Error(where, "expected " + std::to_string(N) + " numbers");
      return false;
    }
    glm::vec<N, float> v(0.f);
    for (int i = 0; i < N; ++i)
      if (!Number(j[static_cast<size_t>(i)], Index(where, static_cast<size_t>(i)), v[i])) return false;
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
    // Judged by how the number is written: 3 passes, 3.0 is a floating-point value and does not.
    if (!j.is_number_integer()) {
      Error(where, "expected a whole number");
      return false;
    }
    // Read in 64 bits, so 3000000000 is seen to be out of range instead of being cut down to an
    // int.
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
    // Taken by reference, so a text that is too long is refused before it is copied.
    const auto& s = j.get_ref<const std::string&>();
    if (s.size() > limits_.textLength) {
      Error(where, "longer than " + std::to_string(limits_.textLength) + " characters");
      return false;
    }
    out = s;
    return true;
  }

  // An array of at most `listEntries` entries; `what` names them in the message.
  bool List(const json& j, const std::string& where, const char* what) {
    if (!j.is_array()) {
      Error(where, std::string("expected a list of ") + what);
      return false;
    }
    // Checked before any entry is read, so an overlong list costs one message and not one for each
    // entry.
    if (j.size() > limits_.listEntries) {
      Error(where, "more than " + std::to_string(limits_.listEntries) + " " + what + "; left out");
      return false;
    }
    return true;
  }

  // A bad entry is reported and skipped while the others stay, and the result is still true; false
  // means that the list itself was refused.
  bool Strings(const json& j, const std::string& where, std::vector<std::string>& out) {
    if (!List(j, where, "paths")) return false;
    for (size_t i = 0; i < j.size(); ++i) {
      std::string s;
      if (String(j[i], Index(where, i), s)) out.push_back(s);
    }
    return true;
  }

  // Only reports: a part with a misspelt "colour" is still read. The value must be an object, as
  // it.key() throws for other types, so callers test that first.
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
    // Collected in a local and copied out at the end, so a box with one bad field is refused as a
    // whole; fields that are absent keep BoxDesc's defaults.
    BoxDesc b;
    if (j.contains("center") && !Vector<3>(j["center"], where + "/center", b.center)) return false;
    if (j.contains("size") && !Vector<3>(j["size"], where + "/size", b.size)) return false;
    if (j.contains("trigger") && !Bool(j["trigger"], where + "/trigger", b.trigger)) return false;
    // Zero passes, so a box may be flat.
    if (b.size.x < 0 || b.size.y < 0 || b.size.z < 0) {
      Error(where + "/size", "a box cannot have a negative size");
      return false;
    }
    out = b;
    return true;
  }

  // Unlike a box, an area has no default size: without "size" it is refused.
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
    // The size has two numbers, x and z, so size.y holds the extent along z. Zero is refused here,
    // unlike for a box.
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

  // "box" and "boxes" (or "walkable" and "walkables"): one entry, then a list of them.
  template <class Desc, class ReadOne>
  bool OneAndMany(const json& j, const std::string& at, const char* one, const char* many, const char* what,
                  std::vector<Desc>& out, ReadOne readOne) {
    bool ok = true;
    // Each entry starts from a fresh Desc, so nothing of a broken one reaches the next. A broken
    // entry turns `ok` false, but the good ones stay in the list.
    auto add = [&](const json& entry, const std::string& where) {
      Desc d;
      if ((this->*readOne)(entry, where, d)) out.push_back(d);
      else ok = false;
    };
    // The single entry goes first: a "box" and two "boxes" make three colliders, with the single
    // one in front.
    if (j.contains(one)) add(j[one], at + "/" + one);
    if (j.contains(many)) {
      const json& list = j[many];
      if (!List(list, at + "/" + many, what)) return false;
      for (size_t i = 0; i < list.size(); ++i) add(list[i], Index(at + "/" + many, i));
    }
    return ok;
  }

  bool Layer(const json& l, const std::string& where, int& out) {
    if (l.is_string()) {
      out = engine::LayerMask::NameToLayer(l.get<std::string>());
      if (out < 0) {
        Error(where, "no layer is named \"" + l.get<std::string>() + "\"");
        return false;
      }
      return true;
    }
    if (!Int(l, where, out)) return false;
    if (out < 0 || out > 31) {
      Error(where, "layers run from 0 to 31");
      return false;
    }
    return true;
  }

  bool Spline(const json& s, const std::string& where, std::optional<SplineDesc>& out) {
    if (!s.is_object() || !s.contains("knots") || !s["knots"].is_array()) {
      Error(where, "expected {knots: [[x, y, z], ...], closed}");
      return false;
    }
    UnknownKeys(s, where, {"knots", "closed"});
    if (!List(s["knots"], where + "/knots", "knots")) return false;
    // A broken knot is left out and the curve runs through the rest: four knots with one broken
    // give three. The spline is stored even then, and the false result only makes the part report
    // it.
    bool ok = true;
    SplineDesc sd;
    for (size_t i = 0; i < s["knots"].size(); ++i) {
      glm::vec3 k(0.f);
      if (Vector<3>(s["knots"][i], Index(where + "/knots", i), k)) sd.knots.push_back(k);
      else ok = false;
    }
    if (s.contains("closed")) ok &= Bool(s["closed"], where + "/closed", sd.closed);
    out = sd;
    return ok;
  }

  // The table of names stays with `fromName`; `what` and `names` serve the message alone.
  template <class T, class FromName>
  bool Choice(const json& j, const std::string& where, const char* what, const char* names, FromName fromName,
              T& out) {
    std::string name;
    // String has already reported the fault, so nothing is added here.
    if (!String(j, where, name)) return false;
    if (auto v = fromName(name)) {
      out = *v;
      return true;
    }
    Error(where, std::string("unknown ") + what + " \"" + name + "\" (" + names + ")");
    return false;
  }

  bool SplineAnimate(const json& a, const std::string& where, std::optional<SplineAnimateDesc>& out) {
    if (!a.is_object() || !a.contains("container")) {
      Error(where, "expected {container, duration, easing, alignment, playOnAwake}");
      return false;
    }
    UnknownKeys(a, where, {"container", "duration", "easing", "alignment", "playOnAwake"});
    SplineAnimateDesc ad;
    // Kept as text and not looked up here: the container may be a part that has not been read yet.
    // BuildBlock resolves it once the block exists.
    bool ok = String(a["container"], where + "/container", ad.container);
    if (a.contains("duration")) ok &= Number(a["duration"], where + "/duration", ad.duration);
    if (a.contains("playOnAwake")) ok &= Bool(a["playOnAwake"], where + "/playOnAwake", ad.playOnAwake);
    if (a.contains("easing"))
      ok &= Choice(a["easing"], where + "/easing", "easing", "None, EaseIn, EaseOut, EaseInOut", EasingFromName,
                   ad.easing);
    if (a.contains("alignment"))
      ok &= Choice(a["alignment"], where + "/alignment", "alignment", "None, SplineElement, SplineObject, World",
                   AlignmentFromName, ad.alignment);
    // Stored even when a field was broken, so the part still gets its animator, with defaults for
    // the fields that failed.
    out = ad;
    return ok;
  }

  bool Data(const json& d, const std::string& where, json& out) {
    if (!d.is_object()) {
      Error(where, "expected an object");
      return false;
    }
    // Measured on the compact form that dump() writes, so the file's spaces and line breaks do not
    // count.
    if (d.dump().size() > limits_.dataBytes) {
      Error(where, "larger than " + std::to_string(limits_.dataBytes) + " bytes");
      return false;
    }
    out = d;
    return true;
  }

  // The fields of one part but its children and its repeat; false when one was broken.
  bool PartFields(const json& j, const std::string& at, PartDesc& p) {
    // `&=` does not short-circuit, so every field is read and reported even after an earlier one
    // failed. Writing `ok = ok && ...` would hide the later faults and skip their values.
    bool ok = true;
    if (j.contains("position")) ok &= Vector<3>(j["position"], at + "/position", p.position);
    if (j.contains("rotation")) ok &= Vector<3>(j["rotation"], at + "/rotation", p.rotation);
    if (j.contains("scale")) ok &= Vector<3>(j["scale"], at + "/scale", p.scale);
    if (j.contains("active")) ok &= Bool(j["active"], at + "/active", p.active);
    if (j.contains("layer")) ok &= Layer(j["layer"], at + "/layer", p.layer);
    if (j.contains("mesh")) ok &= String(j["mesh"], at + "/mesh", p.mesh);
    if (j.contains("color")) ok &= Vector<4>(j["color"], at + "/color", p.color);
    if (j.contains("materials")) {
      ok &= Int(j["materials"], at + "/materials", p.materials);
      if (p.materials < 1) {
        Error(at + "/materials", "a mesh has at least one material");
        ok = false;
      }
    }
    ok &= OneAndMany(j, at, "box", "boxes", "boxes", p.boxes, &Reader::Box);
    ok &= OneAndMany(j, at, "walkable", "walkables", "walkable areas", p.walkables, &Reader::Walkable);
    if (j.contains("spline")) ok &= Spline(j["spline"], at + "/spline", p.spline);
    if (j.contains("splineAnimate")) ok &= SplineAnimate(j["splineAnimate"], at + "/splineAnimate", p.splineAnimate);
    if (j.contains("kind")) ok &= String(j["kind"], at + "/kind", p.kind);
    if (j.contains("data")) ok &= Data(j["data"], at + "/data", p.data);
    return ok;
  }

  // Reads a part (its copies, when it repeats) into `out`. `depth` counts the parts above
  // it, `repeats` the repeated parts above it. False when the part was left out.
  bool Part(const json& j, const std::string& where, std::vector<PartDesc>& out, int depth = 0, int repeats = 0) {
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
    // Paths split at '/', so FindPart could never reach a part with one in its name.
    if (p.name.empty() || p.name.find('/') != std::string::npos) {
      Error(where + "/name", "a part needs a name without '/'");
      return false;
    }
    // Puts the name beside the index, so a message reads "root(Block8)/children[2](Coin): ...".
    const std::string at = where + "(" + p.name + ")";
    // The root has depth 0, so a limit of 3 allows the root, its children and their children.
    if (depth >= limits_.depth) {
      Error(at, "parts nest more than " + std::to_string(limits_.depth) + " deep; part left out");
      return false;
    }
    const bool repeated = j.contains("repeat");
    // Nested repeats multiply: 10 copies of a part that holds 10 copies make 100. This bounds the
    // nesting; CountParts bounds the product.
    if (repeated && repeats >= limits_.repeatDepth) {
      Error(at + "/repeat", "repeats nest more than " + std::to_string(limits_.repeatDepth) + " deep; part left out");
      return false;
    }
    // Counted before the children are read, so a block that is too big stops growing here.
    if (!CountParts(at, 1)) return false;
    // Taken after this part was counted, so the difference further down covers only what lies
    // below it.
    const size_t before = parts_;
    ok &= PartFields(j, at, p);
    if (j.contains("children")) {
      const json& children = j["children"];
      if (!List(children, at + "/children", "parts")) {
        ok = false;
      } else {
        // The result is not used: a child that was left out has reported itself, and its parent
        // stays.
        for (size_t i = 0; i < children.size(); ++i)
          Part(children[i], Index(at + "/children", i), p.children, depth + 1, repeats + (repeated ? 1 : 0));
      }
    }
    // The part is kept with what could be read; a broken field alone does not drop it.
    if (!ok) Error(at, "the fields above are ignored");
    if (!repeated) {
      out.push_back(std::move(p));
      return true;
    }
    // With three children parts_ has grown by 3, and the + 1 adds the part itself: 4 parts for
    // each copy. Copies made by repeats further down are already in that number.
    return Repeat(j["repeat"], at, std::move(p), parts_ - before + 1, out);
  }

  // Every part of the block counts towards the limit, repeats counted out.
  bool CountParts(const std::string& at, size_t more) {
    // The first test makes the sum in the second one sure not to wrap around, however large `more`
    // is.
    if (more > limits_.parts || parts_ + more > limits_.parts) {
      Error(at, "the block would hold more than " + std::to_string(limits_.parts) + " parts; part left out");
      return false;
    }
    parts_ += more;
    return true;
  }

  // Turns one finished part, with its whole subtree, into `count` parts side by side in `out`.
  // `partsEach` is the size of one copy, the part itself included.
  bool Repeat(const json& r, const std::string& at, PartDesc p, size_t partsEach, std::vector<PartDesc>& out) {
    int count = 0;
    glm::vec3 step(0.f);
    const int most = limits_.repeatCount;
    // The order matters: `count` is compared only after Int has filled it. Without "step" the step
    // stays zero and the copies share one position.
    if (!r.is_object() || !r.contains("count") || !Int(r["count"], at + "/repeat/count", count) || count < 1 ||
        count > most || (r.contains("step") && !Vector<3>(r["step"], at + "/repeat/step", step))) {
      Error(at + "/repeat", "expected {count: 1 to " + std::to_string(most) + ", step: [x, y, z]}; part left out");
      return false;
    }
    UnknownKeys(r, at + "/repeat", {"count", "step"});
    // The first copy was counted while it was read. For 4 parts and a count of 5 this adds 4 * 4 =
    // 16, which makes 20 in all.
    if (!CountParts(at + "/repeat", partsEach * static_cast<size_t>(count - 1))) return false;
    for (int i = 0; i < count; ++i) {
      // Copied from the unstamped part each time, so "{i}" is still there to replace. The first
      // copy keeps the part's position: from z = 1 with a step of 3 along z, the copies stand at
      // 1, 4 and 7.
      PartDesc copy = p;
      Stamp(copy, i);
      copy.position += step * static_cast<float>(i);
      out.push_back(std::move(copy));
    }
    return true;
  }

  // Streams write 0.5 as "0.5", where std::to_string would give "0.500000".
  std::string Shown(float v) const {
    std::ostringstream s;
    s << v;
    return s.str();
  }

 private:
  // Writes the copy's number into the subtree. Inner repeats were expanded while the children were
  // read, so their marks are already gone: "Coin{i}" repeated inside "Row{i}" gives Coin0 and
  // Coin1 in every row. A child that does not repeat takes the number of the row. The part's data
  // is not touched.
  static void Stamp(PartDesc& p, int i) {
    const std::string mark = "{i}";
    auto stamp = [&](std::string& text) {
      // Ends because a number never contains the mark, so each round leaves one mark fewer.
      for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
        text.replace(at, mark.size(), std::to_string(i));
    };
    stamp(p.name);
    if (p.splineAnimate) stamp(p.splineAnimate->container);  // each copy rides its own curve
    for (auto& c : p.children) Stamp(c, i);
  }

  std::string file_;
  std::vector<std::string>* errors_;
  // Held by reference, so the limits must outlive the Reader; it lives only inside ReadBlockDesc.
  const BlockLimits& limits_;
  // Runs over the whole block, so a Reader must not be used for a second one.
  size_t parts_ = 0;
};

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
    // Direct children only, not the parts below them.
    for (const auto& c : p->children) out.push_back(base + "/" + c.name);
  }
  return out;
}

// ---- the block's own fields ----

// The ID and the size, which a block cannot do without.
bool ReadHeader(const json& j, Reader& r, BlockDesc& d) {
  // Goes on after a fault, so a file that lacks several of these fields names them all at once.
  bool ok = true;
  if (!j.contains("id")) {
    r.Error("", "the block has no \"id\"");
    ok = false;
  } else {
    ok &= r.Int(j["id"], "id", d.id);
  }
  for (const char* key : {"width", "height"}) {
    // Picks the target by key, so both sizes go through the same checks.
    float& v = std::string(key) == "width" ? d.width : d.height;
    if (!j.contains(key)) {
      r.Error("", std::string("the block has no \"") + key + "\"");
      ok = false;
    } else {
      ok &= r.Number(j[key], key, v);
    }
  }
  // Zero is allowed for the width, and the height may even be negative.
  if (d.width < 0) {
    r.Error("width", "a block cannot be shorter than nothing");
    ok = false;
  }
  if (!j.contains("root") || !j["root"].is_object()) {
    r.Error("", "the block has no \"root\" part");
    ok = false;
  }
  return ok;
}

// Runs after ReadHeader, since the default name is made from the ID: 8 gives "Block8". The results
// of the reads are not used, so a bad setting here never drops the block.
void ReadLaneSettings(const json& j, Reader& r, BlockDesc& d) {
  d.name = "Block" + std::to_string(d.id);
  if (j.contains("name")) r.String(j["name"], "name", d.name);
  if (j.contains("isFinishMap")) r.Bool(j["isFinishMap"], "isFinishMap", d.isFinishMap);
  if (j.contains("bridgeType"))
    r.Choice(j["bridgeType"], "bridgeType", "lane kind", "NONE, WATER, LAVA, POISON, LADDER", BridgeTypeFromName,
             d.bridgeType);
  for (const char* key : {"moveType", "slideType"})
    if (j.contains(key))
      r.Choice(j[key], key, "posture", "Normal, RollTop, Slide, SlideBalance", MoveTypeFromName,
               std::string(key) == "moveType" ? d.moveType : d.slideType);
}

// `most` bounds each kind by itself, not the sum. A refused entry leaves its count as it was, and
// the other entries are still read.
void ReadAnimals(const json& a, Reader& r, int most, AnimalBunch& out) {
  if (!a.is_object()) {
    r.Error("animals", "expected counts by kind");
    return;
  }
  // Ties a name in the file to the field it fills, so a new creature needs a row below and no
  // further branch.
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
    else if (r.Int(it.value(), "animals/" + it.key(), v) && v >= 0 && v <= most)
      out.*(c->field) = v;
    else
      r.Error("animals/" + it.key(), "expected a count of 0 or more, at most " + std::to_string(most));
  }
}

// The top-level lists that give parts their roles, by path from the block.
void ReadRoles(const json& j, Reader& r, BlockDesc& d) {
  auto paths = [&](const char* key, std::vector<std::string>& out) {
    if (!j.contains(key)) return;
    std::vector<std::string> raw;
    std::string one;
    if (j[key].is_string()) {
      if (r.String(j[key], key, one)) raw.push_back(one);
    } else {
      r.Strings(j[key], key, raw);
    }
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
  // Compared after expansion, so a path that named no part counts as missing here too. It is only
  // reported; both lists stay as they are.
  if (d.videos.size() < d.banners.size())
    r.Error("videos", "every banner needs a video at the same index (" + std::to_string(d.banners.size()) +
                          " banners, " + std::to_string(d.videos.size()) + " videos)");
  if (!j.contains("lanes")) return;
  const json& l = j["lanes"];
  if (!l.is_object() || !l.contains("kind") || !l.contains("paths")) {
    r.Error("lanes", "expected {kind, paths}");
    return;
  }
  r.UnknownKeys(l, "lanes", {"kind", "paths"});
  // Not checked against the registered kinds: a name without a builder still gets a plain lane
  // when the block is built.
  r.String(l["kind"], "lanes/kind", d.laneKind);
  std::vector<std::string> raw;
  std::string one;
  if (l["paths"].is_string()) {
    if (r.String(l["paths"], "lanes/paths", one)) raw.push_back(one);
  } else {
    r.Strings(l["paths"], "lanes/paths", raw);
  }
  d.lanes = Expand(d.root, raw, "lanes/paths", r);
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

// Returns a literal, so the pointer stays valid for good. A type without a row gives "?", which
// BridgeTypeFromName does not accept back.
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

// Walks down one name at a time, starting below the root, whose own name is not part of the path:
// "Walls/Left" is the child Left of the root's child Walls. Of several children with the same name
// the first is taken.
const PartDesc* FindPart(const PartDesc& root, const std::string& path) {
  const PartDesc* at = &root;
  size_t begin = 0;
  // `<=` gives an empty path, or one that ends in '/', a last round with an empty name. Part
  // admits no empty names, so such a path finds nothing.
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
    // Steps over the '/'. After the last name this lies one past the size, which ends the loop.
    begin = end + 1;
  }
  return at;
}

// ---- reading ----

std::optional<BlockDesc> ReadBlockDesc(const json& j, const std::string& file, std::vector<std::string>* errors,
                                       const BlockLimits& limits) {
  Reader r(file, errors, limits);
  if (!j.is_object()) {
    r.Error("", "a block file holds one object; block left out");
    return std::nullopt;
  }
  // Must come before the parts are read, because Part and the dump() in Data go down the nesting
  // by recursion.
  if (JsonDepth(j) > kJsonDepth) {
    r.Error("", "values nest more than " + std::to_string(kJsonDepth) + " deep; block left out");
    return std::nullopt;
  }
  r.UnknownKeys(j, "", {"id", "name", "width", "height", "isFinishMap", "bridgeType", "moveType", "slideType",
                        "animals", "root", "walls", "back", "decorations", "soldier", "banners", "videos",
                        "botStarts", "lanes"});
  BlockDesc d;
  d.file = file;
  if (!ReadHeader(j, r, d)) {
    r.Error("", "block left out");
    return std::nullopt;
  }
  ReadLaneSettings(j, r, d);
  if (j.contains("animals")) ReadAnimals(j["animals"], r, limits.creatures, d.animals);
  // Part appends every copy, so a root with a repeat of 3 would give three roots; a block needs
  // exactly one.
  std::vector<PartDesc> roots;
  if (!r.Part(j["root"], "root", roots) || roots.size() != 1) {
    r.Error("root", "the block's own part could not be read (a root cannot repeat); block left out");
    return std::nullopt;
  }
  d.root = std::move(roots.front());
  // Comes last, since Expand looks the paths up in d.root.
  ReadRoles(j, r, d);
  return d;
}

std::optional<BlockDesc> ReadBlockFile(const std::string& path, const std::string& shown,
                                       std::vector<std::string>* errors, const BlockLimits& limits) {
  // No Reader exists yet, so this writes its messages in the same form, with `shown` in place of
  // the path that is opened.
  auto report = [&](const std::string& m) {
    engine::Debug::LogError(shown + ": " + m);
    if (errors) errors->push_back(shown + ": " + m);
  };
  std::error_code ec;
  // Asked before the file is opened, so one that is too large is never loaded.
  const auto bytes = std::filesystem::file_size(path, ec);
  if (ec) {
    report("cannot be read: " + ec.message() + "; block left out");
    return std::nullopt;
  }
  if (bytes > limits.fileBytes) {
    report("larger than " + std::to_string(limits.fileBytes) + " bytes; block left out");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The false turns exceptions off: broken text comes back as a discarded value, tested below.
  const json j = json::parse(text.str(), nullptr, false);
  // The stream test catches a file that could not be opened. An empty file ends here too, since an
  // empty text is not valid JSON.
  if (!in || j.is_discarded()) {
    report("not valid JSON; block left out");
    return std::nullopt;
  }
  return ReadBlockDesc(j, shown, errors, limits);
}
