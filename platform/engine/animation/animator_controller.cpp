/*
 * Builds animator controllers and checks them, either through chained calls in code or from a JSON
 * document. Both ways fill the same plain lists of parameters, states and transitions, and neither
 * builders nor readers look at how the parts refer to each other; that is left to one pass over
 * the finished controller. The JSON path runs top down through one reader object that keeps the
 * first problem and its path, and the first failure ends the load. A loaded controller is handed
 * out only after that pass succeeds, as a shared const object; one built in code is checked when
 * its user asks.
 */
#include "platform/engine/animation/animator_controller.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

#include "platform/engine/content/bounded_json.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/log/debug_log.h"

namespace engine {

// The words match the "type" spellings ReadParameter accepts, so messages from Validate speak the
// language of the JSON form. The return after the switch serves a value outside the enumerators;
// having no default case lets a compiler point out a newly added type.
const char* ToString(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

// ---- builders ----

namespace {

// The reference points into the vector and lasts only until the next push_back may move the
// elements. The builders therefore write the default through it in the same statement and never
// store it.
AnimatorParameter& AddParameter(std::vector<AnimatorParameter>& parameters, std::string name,
                                AnimatorParameterType type) {
  AnimatorParameter p;
  p.name = std::move(name);
  p.type = type;
  parameters.push_back(std::move(p));
  return parameters.back();
}

}  // namespace

// Like the other builders, it accepts anything: an empty or repeated name is stored as given and
// reported later by Validate.
AnimatorController& AnimatorController::AddBool(std::string parameter, bool defaultValue) {
  AddParameter(parameters, std::move(parameter), AnimatorParameterType::Bool).defaultBool = defaultValue;
  return *this;
}

AnimatorController& AnimatorController::AddInt(std::string parameter, int defaultValue) {
  AddParameter(parameters, std::move(parameter), AnimatorParameterType::Int).defaultInt = defaultValue;
  return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string parameter, float defaultValue) {
  AddParameter(parameters, std::move(parameter), AnimatorParameterType::Float).defaultFloat = defaultValue;
  return *this;
}

// The returned reference is dropped because a trigger has no default to set; its default fields
// keep their initial values, which ReadParameter also enforces by refusing a "default" for
// triggers.
AnimatorController& AnimatorController::AddTrigger(std::string parameter) {
  AddParameter(parameters, std::move(parameter), AnimatorParameterType::Trigger);
  return *this;
}

// The order of calls matters: with an empty defaultState the first state added is the one that
// starts.
AnimatorController& AnimatorController::AddState(std::string state, AnimationClip clip, float speed) {
  AnimatorState s;
  s.name = std::move(state);
  s.clip = std::move(clip);
  s.speed = speed;
  states.push_back(std::move(s));
  return *this;
}

// The name in `from` is taken literally. The "*" shorthand is understood only by ReadTransition,
// so here it would be looked up as a state called "*"; AddAnyStateTransition is the way to build
// that kind in code.
AnimatorController& AnimatorController::AddTransition(std::string from, std::string to,
                                                      std::vector<AnimatorCondition> conditions,
                                                      std::optional<float> exitTime) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  t.exitTime = exitTime;
  transitions.push_back(std::move(t));
  return *this;
}

// There is no exit time to pass here, so an empty condition list produces a transition that
// Validate refuses.
AnimatorController& AnimatorController::AddAnyStateTransition(std::string to,
                                                              std::vector<AnimatorCondition> conditions,
                                                              bool canTransitionToSelf) {
  AnimatorTransition t;
  t.fromAnyState = true;
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  t.canTransitionToSelf = canTransitionToSelf;
  transitions.push_back(std::move(t));
  return *this;
}

// A linear search that returns the first match, which is the only one once Validate has ruled out
// duplicates. The pointer leads into `parameters` and goes stale when that list grows.
const AnimatorParameter* AnimatorController::FindParameter(const std::string& parameter) const {
  for (const auto& p : parameters)
    if (p.name == parameter) return &p;
  return nullptr;
}

const AnimatorState* AnimatorController::FindState(const std::string& state) const {
  for (const auto& s : states)
    if (s.name == state) return &s;
  return nullptr;
}

// ---- validation ----

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

bool Finite(float v) { return std::isfinite(v); }

// Returns the first problem, prefixed with `where`, or an empty string when the clip is fine. Each
// finite test comes before the range tests because comparisons with NaN are false: a NaN length
// would pass both `<= 0` and `> 3600`.
std::string ValidateClip(const AnimationClip& clip, const std::string& where) {
  if (!Finite(clip.length) || clip.length <= 0.0f) return where + ": clip length must be positive";
  if (clip.length > 3600.0f) return where + ": clip length must be at most 3600 s";
  for (const auto& e : clip.events) {
    if (e.name.empty()) return where + ": an event has no name";
    // Both ends are allowed: in a clip of length 1, events at 0 and at 1 pass, while one at 1.01
    // is refused.
    if (!Finite(e.time) || e.time < 0.0f || e.time > clip.length)
      return where + ": event " + Quote(e.name) + " lies outside the clip (0 to " + std::to_string(clip.length) +
             " s)";
  }
  for (const auto& track : clip.tracks) {
    if (track.keys.empty()) return where + ": track " + Quote(track.path) + " has no keys";
    for (size_t i = 0; i < track.keys.size(); ++i) {
      const auto& k = track.keys[i];
      if (!Finite(k.time) || !std::isfinite(k.position.x) || !std::isfinite(k.position.y) ||
          !std::isfinite(k.position.z))
        return where + ": track " + Quote(track.path) + " has a key that is not a number";
      // Strictly increasing, so neighbouring keys always span some time. Times 0, 0.5, 0.5 fail at
      // the third key; the first key has no predecessor to compare with.
      if (i > 0 && k.time <= track.keys[i - 1].time)
        return where + ": track " + Quote(track.path) + " keys must have increasing times";
    }
  }
  return "";
}

// Bools take both flag modes, but a trigger can only be tested for being set, so IfNot on it is
// refused. The default case stands for the four comparisons, which need an int or a float; a new
// mode would land there too.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
  const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
  switch (mode) {
    case AnimatorConditionMode::If:
      return flag;
    case AnimatorConditionMode::IfNot:
      return type == AnimatorParameterType::Bool;
    default:
      return !flag;
  }
}

}  // namespace

// Goes through parameters, then states, then the default state, then transitions, and returns at
// the first problem. Names are known to be present and unique before transitions are resolved
// against them, so each reference that passes has exactly one target.
std::string AnimatorController::Validate() const {
  std::set<std::string> seen;
  for (const auto& p : parameters) {
    if (p.name.empty()) return "a parameter has no name";
    if (!seen.insert(p.name).second) return "parameter " + Quote(p.name) + " is declared twice";
    if (p.type == AnimatorParameterType::Float && !Finite(p.defaultFloat))
      return "parameter " + Quote(p.name) + " has a default that is not a number";
  }
  if (states.empty()) return "the controller has no states";
  // Parameters and states have separate name spaces: clearing the set lets a state "Walk" exist
  // beside a parameter "Walk".
  seen.clear();
  for (const auto& s : states) {
    if (s.name.empty()) return "a state has no name";
    if (!seen.insert(s.name).second) return "state " + Quote(s.name) + " is declared twice";
    if (!Finite(s.speed) || s.speed < 0.0f) return "state " + Quote(s.name) + ": speed must not be negative";
    if (auto problem = ValidateClip(s.clip, "state " + Quote(s.name)); !problem.empty()) return problem;
  }
  if (!defaultState.empty() && !FindState(defaultState))
    return "default state " + Quote(defaultState) + " does not exist";
  for (size_t i = 0; i < transitions.size(); ++i) {
    const auto& t = transitions[i];
    // The index counts from 0 in declaration order, which for a loaded controller is the position
    // in the JSON list. The third entry, from any state to Shot, reads "transition 2 (any state ->
    // Shot)".
    const std::string where =
        "transition " + std::to_string(i) + " (" + (t.fromAnyState ? std::string("any state") : t.from) + " -> " +
        t.to + ")";
    if (!t.fromAnyState && !FindState(t.from)) return where + ": state " + Quote(t.from) + " does not exist";
    if (!FindState(t.to)) return where + ": state " + Quote(t.to) + " does not exist";
    // There is no upper bound because loops are counted: 2.5 means halfway through the third loop.
    if (t.exitTime && (!Finite(*t.exitTime) || *t.exitTime < 0.0f))
      return where + ": exit time must not be negative";
    // With neither, nothing would hold the transition back and it would apply as soon as its
    // source state was entered.
    if (t.conditions.empty() && !t.exitTime) return where + ": needs a condition or an exit time";
    for (const auto& c : t.conditions) {
      const auto* p = FindParameter(c.parameter);
      if (!p) return where + ": parameter " + Quote(c.parameter) + " does not exist";
      if (!ModeFits(c.mode, p->type))
        return where + ": this condition does not apply to the " + ToString(p->type) + " parameter " +
               Quote(c.parameter);
      // Checked for every mode, including If and IfNot, which have no use for the threshold.
      if (!Finite(c.threshold)) return where + ": condition value is not a number";
    }
  }
  return "";
}

// ---- JSON ----

namespace {

// Reads one JSON object, collecting the first problem with the path that led to it.
class Reader {
 public:
  // Borrows the caller's string and treats its being empty as "no failure yet". The string must be
  // cleared before the first read and outlive the reader.
  explicit Reader(std::string& error) : error_(error) {}

  bool failed() const { return !error_.empty(); }
  // Later problems never replace the first one. The result is always false, so a caller can record
  // and give up in one `return r.Fail(...)`. Path "states[0].clip" with a missing length gives:
  // states[0].clip: missing "length".
  bool Fail(const std::string& path, const std::string& problem) {
    if (error_.empty()) error_ = (path.empty() ? "" : path + ": ") + problem;
    return false;
  }

  // Check the value with Object first: find on something that is not an object reports every key
  // as absent. An explicit JSON null counts as present, so it reaches the caller's type check
  // instead of being taken for an omitted member. The pointer leads into the document and lives as
  // long as it does.
  const nlohmann::json* Member(const nlohmann::json& object, const char* key, const std::string& path,
                               bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
      if (required) Fail(path, std::string("missing \"") + key + "\"");
      return nullptr;
    }
    return &*it;
  }

  // An absent optional member succeeds and leaves `out` untouched, so whatever the caller put
  // there beforehand acts as the default. Number and Bool follow the same rule.
  bool String(const nlohmann::json& object, const char* key, const std::string& path, std::string& out,
              bool required) {
    const auto* v = Member(object, key, path, required);
    if (!v) return !required;
    if (!v->is_string()) return Fail(path, std::string("\"") + key + "\" must be a string");
    out = v->get<std::string>();
    return true;
  }

  bool Number(const nlohmann::json& object, const char* key, const std::string& path, float& out, bool required) {
    const auto* v = Member(object, key, path, required);
    if (!v) return !required;
    if (!v->is_number()) return Fail(path, std::string("\"") + key + "\" must be a number");
    const double d = v->get<double>();
    // The range is tested on the double, before narrowing, since converting a value beyond float's
    // range is undefined. 1e39 is refused here; 0.1 passes and is rounded to the nearest float.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
      return Fail(path, std::string("\"") + key + "\" is out of range");
    out = static_cast<float>(d);
    return true;
  }

  bool Bool(const nlohmann::json& object, const char* key, const std::string& path, bool& out) {
    const auto* v = Member(object, key, path, false);
    if (!v) return true;
    if (!v->is_boolean()) return Fail(path, std::string("\"") + key + "\" must be true or false");
    out = v->get<bool>();
    return true;
  }

  // nullptr has two meanings: an optional list was left out, or something was wrong and has been
  // recorded. Callers reading an optional list must therefore look at failed() before they report
  // success.
  const nlohmann::json* Array(const nlohmann::json& object, const char* key, const std::string& path,
                              bool required) {
    const auto* v = Member(object, key, path, required);
    if (!v) return nullptr;
    if (!v->is_array()) {
      Fail(path, std::string("\"") + key + "\" must be a list");
      return nullptr;
    }
    // Far above any real controller; each item costs every animator that plays it.
    constexpr size_t kMaxItems = 1024;
    // The limit applies to each list on its own: 1024 items pass, 1025 do not. It is tested before
    // the caller walks the list, so an oversized one costs no element reads.
    if (v->size() > kMaxItems) {
      Fail(path, std::string("\"") + key + "\" holds " + std::to_string(v->size()) + " items, more than " +
                     std::to_string(kMaxItems));
      return nullptr;
    }
    return v;
  }

  bool Object(const nlohmann::json& value, const std::string& path) {
    return value.is_object() || Fail(path, "must be an object");
  }

 private:
  std::string& error_;
};

// Numbers that fit the types they are read into.
bool AsFloat(const nlohmann::json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// Accepts only JSON integers that fit an int; 2.0 is stored as a floating-point number and is
// refused. The unsigned branch must come first because is_number_integer is also true for unsigned
// values: 18446744073709551615 read as a signed 64-bit number would turn into -1 and pass the
// range test.
bool AsInt(const nlohmann::json& v, int& out) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (!v.is_number_integer()) return false;
  const auto i = v.get<std::int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(i);
  return true;
}

std::string At(const std::string& list, size_t index) { return list + "[" + std::to_string(index) + "]"; }

bool ReadParameter(Reader& r, const nlohmann::json& j, const std::string& path, AnimatorParameter& p) {
  if (!r.Object(j, path)) return false;
  std::string type;
  if (!r.String(j, "name", path, p.name, true) || !r.String(j, "type", path, type, true)) return false;
  // Fetched before the type is known, but judged inside each branch, since the type decides which
  // values are valid.
  const auto* def = r.Member(j, "default", path, false);
  if (type == "bool") {
    p.type = AnimatorParameterType::Bool;
    if (def) {
      if (!def->is_boolean()) return r.Fail(path, "\"default\" of a bool must be true or false");
      p.defaultBool = def->get<bool>();
    }
  } else if (type == "int") {
    p.type = AnimatorParameterType::Int;
    if (def) {
      if (!AsInt(*def, p.defaultInt)) return r.Fail(path, "\"default\" of an int must be a whole number in range");
    }
  } else if (type == "float") {
    p.type = AnimatorParameterType::Float;
    if (def) {
      // A whole number such as 3 is fine for a float, whereas an int parameter refuses 3.0.
      if (!AsFloat(*def, p.defaultFloat)) return r.Fail(path, "\"default\" of a float must be a number in range");
    }
  } else if (type == "trigger") {
    p.type = AnimatorParameterType::Trigger;
    if (def) return r.Fail(path, "a trigger has no \"default\"");
  } else {
    return r.Fail(path, "unknown type \"" + type + "\" (bool, int, float or trigger)");
  }
  return true;
}

// Only the form of the event is checked here; whether its time lies within the clip is left to
// ValidateClip, once the whole clip has been read.
bool ReadEvent(Reader& r, const nlohmann::json& j, const std::string& path, AnimationEventArgs& e) {
  if (!r.Object(j, path)) return false;
  if (!r.String(j, "name", path, e.name, true) || !r.Number(j, "time", path, e.time, true)) return false;
  int arguments = 0;
  if (const auto* v = r.Member(j, "int", path, false)) {
    if (!AsInt(*v, e.intParameter)) return r.Fail(path, "\"int\" must be a whole number in range");
    e.kind = AnimationEventArgKind::Int;
    ++arguments;
  }
  if (const auto* v = r.Member(j, "float", path, false)) {
    if (!AsFloat(*v, e.floatParameter)) return r.Fail(path, "\"float\" must be a number in range");
    e.kind = AnimationEventArgKind::Float;
    ++arguments;
  }
  if (const auto* v = r.Member(j, "string", path, false)) {
    if (!v->is_string()) return r.Fail(path, "\"string\" must be a string");
    e.kind = AnimationEventArgKind::String;
    e.stringParameter = v->get<std::string>();
    ++arguments;
  }
  // Each argument found overwrites `kind`, so with two of them the later would win unnoticed.
  // Counting them turns that into an error; with none, `kind` stays None.
  if (arguments > 1) return r.Fail(path, "an event takes one argument at most (\"int\", \"float\" or \"string\")");
  return true;
}

// "path" must be present but may be an empty string, which means the animator's own object. An
// empty "keys" list also gets through here and is refused by ValidateClip.
bool ReadTrack(Reader& r, const nlohmann::json& j, const std::string& path, PositionTrack& track) {
  if (!r.Object(j, path) || !r.String(j, "path", path, track.path, true)) return false;
  const auto* keys = r.Array(j, "keys", path, true);
  if (!keys) return false;
  for (size_t i = 0; i < keys->size(); ++i) {
    const auto& k = (*keys)[i];
    const std::string at = At(path + ".keys", i);
    PositionKey key;
    if (!r.Object(k, at) || !r.Number(k, "time", at, key.time, true)) return false;
    const auto* pos = r.Member(k, "position", at, true);
    if (!pos) return false;
    // The order of the tests matters: the elements are indexed only after the value is known to be
    // a list of exactly three, because reading past the end of a const JSON array is undefined.
    if (!pos->is_array() || pos->size() != 3 || !AsFloat((*pos)[0], key.position.x) ||
        !AsFloat((*pos)[1], key.position.y) || !AsFloat((*pos)[2], key.position.z))
      return r.Fail(at, "\"position\" must be a list of three numbers");
    track.keys.push_back(key);
  }
  return true;
}

bool ReadState(Reader& r, const nlohmann::json& j, const std::string& path, AnimatorState& s) {
  if (!r.Object(j, path) || !r.String(j, "name", path, s.name, true) || !r.Number(j, "speed", path, s.speed, false))
    return false;
  const auto* clip = r.Member(j, "clip", path, true);
  if (!clip) return false;
  const std::string at = path + ".clip";
  if (!r.Object(*clip, at)) return false;
  // Set before the optional read below, which leaves it alone when "name" is absent: a clip
  // without a name of its own takes the state's.
  s.clip.name = s.name;
  if (!r.String(*clip, "name", at, s.clip.name, false) || !r.Number(*clip, "length", at, s.clip.length, true) ||
      !r.Bool(*clip, "loop", at, s.clip.loop))
    return false;
  if (const auto* events = r.Array(*clip, "events", at, false)) {
    for (size_t i = 0; i < events->size(); ++i) {
      AnimationEventArgs e;
      if (!ReadEvent(r, (*events)[i], At(at + ".events", i), e)) return false;
      s.clip.events.push_back(std::move(e));
    }
  }
  if (const auto* tracks = r.Array(*clip, "tracks", at, false)) {
    for (size_t i = 0; i < tracks->size(); ++i) {
      PositionTrack track;
      if (!ReadTrack(r, (*tracks)[i], At(at + ".tracks", i), track)) return false;
      s.clip.tracks.push_back(std::move(track));
    }
  }
  // A wrong or oversized "events" or "tracks" makes Array return nullptr, which skips its block
  // just as an absent list does. Only this test tells the two apart.
  return !r.failed();
}

bool ReadCondition(Reader& r, const nlohmann::json& j, const std::string& path, AnimatorCondition& c) {
  std::string mode;
  if (!r.Object(j, path) || !r.String(j, "parameter", path, c.parameter, true) ||
      !r.String(j, "mode", path, mode, true))
    return false;
  static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
      {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
      {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
      {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
  bool known = false;
  for (const auto& [text, value] : kModes)
    if (mode == text) {
      c.mode = value;
      known = true;
    }
  if (!known) return r.Fail(path, "unknown mode \"" + mode + "\" (if, ifNot, greater, less, equals or notEqual)");
  // The comparing modes require "value"; {"parameter": "speed", "mode": "greater"} fails without
  // it. For if and ifNot it may be left out and the threshold stays 0, though a value that is
  // given must still be a number.
  const bool compares = c.mode != AnimatorConditionMode::If && c.mode != AnimatorConditionMode::IfNot;
  return r.Number(j, "value", path, c.threshold, compares);
}

bool ReadTransition(Reader& r, const nlohmann::json& j, const std::string& path, AnimatorTransition& t) {
  if (!r.Object(j, path) || !r.String(j, "from", path, t.from, true) || !r.String(j, "to", path, t.to, true) ||
      !r.Bool(j, "canTransitionToSelf", path, t.canTransitionToSelf))
    return false;
  // "from" is required even here, so leaving it out is an error and never means any state. The
  // name is cleared because fromAnyState now carries the meaning.
  if (t.from == "*") {
    t.fromAnyState = true;
    t.from.clear();
  }
  // Presence is tested first so that an omitted exit time stays empty instead of becoming 0. The
  // two differ: with no conditions, "exitTime": 0 is enough for Validate, while no exit time at
  // all is refused.
  if (r.Member(j, "exitTime", path, false)) {
    float exit = 0.0f;
    if (!r.Number(j, "exitTime", path, exit, true)) return false;
    t.exitTime = exit;
  }
  if (const auto* conditions = r.Array(j, "conditions", path, false)) {
    for (size_t i = 0; i < conditions->size(); ++i) {
      AnimatorCondition c;
      if (!ReadCondition(r, (*conditions)[i], At(path + ".conditions", i), c)) return false;
      t.conditions.push_back(std::move(c));
    }
  }
  return !r.failed();
}

}  // namespace

// The parts are read into a local controller, so a failure at any depth gives the caller no
// half-filled result, only `error`. On success `error` is left empty.
std::optional<AnimatorController> AnimatorControllerFromJson(const nlohmann::json& document, std::string& error) {
  error.clear();
  Reader r(error);
  AnimatorController c;
  if (!r.Object(document, "controller") || !r.String(document, "name", "", c.name, false) ||
      !r.String(document, "defaultState", "", c.defaultState, false))
    return std::nullopt;
  if (const auto* list = r.Array(document, "parameters", "", false))
    for (size_t i = 0; i < list->size(); ++i) {
      AnimatorParameter p;
      if (!ReadParameter(r, (*list)[i], At("parameters", i), p)) return std::nullopt;
      c.parameters.push_back(std::move(p));
    }
  // "states" is the one list that must be present, so nullptr here always means a recorded error.
  // An empty list does pass, and Validate then reports that the controller has no states.
  if (const auto* list = r.Array(document, "states", "", true)) {
    for (size_t i = 0; i < list->size(); ++i) {
      AnimatorState s;
      if (!ReadState(r, (*list)[i], At("states", i), s)) return std::nullopt;
      c.states.push_back(std::move(s));
    }
  } else {
    return std::nullopt;
  }
  if (const auto* list = r.Array(document, "transitions", "", false))
    for (size_t i = 0; i < list->size(); ++i) {
      AnimatorTransition t;
      if (!ReadTransition(r, (*list)[i], At("transitions", i), t)) return std::nullopt;
      c.transitions.push_back(std::move(t));
    }
  // Catches "parameters" or "transitions" of the wrong kind or size, whose blocks were skipped. It
  // must come before the next step, which overwrites `error` and would lose that problem.
  if (r.failed()) return std::nullopt;
  // References between parts can be checked only now that all are read. Validate uses an empty
  // string for success, as Reader does, so its answer can go straight into `error`.
  error = c.Validate();
  if (!error.empty()) return std::nullopt;
  return c;
}

namespace {
// The shared end of both loaders: it turns the error text into one log line naming the source. The
// controller is moved into a const shared object because animators share it and keep pointers to
// tracks inside it.
std::shared_ptr<const AnimatorController> FromDocument(const nlohmann::json& document, const std::string& source) {
  std::string error;
  auto controller = AnimatorControllerFromJson(document, error);
  if (!controller) {
    Debug::LogError("Animator controller " + source + ": " + error);
    return nullptr;
  }
  return std::make_shared<const AnimatorController>(std::move(*controller));
}
}  // namespace

// Text that cannot be parsed is logged here, and a document that parses but does not describe a
// valid controller is logged by FromDocument, so each failure gives one message from this pair.
// kMaxContentDepth is handed to the parser as its nesting limit, which matters before any of the
// readers above see the document.
std::shared_ptr<const AnimatorController> ParseAnimatorController(const std::string& text,
                                                                  const std::string& source) {
  std::string error;
  auto document = ParseBoundedJson(text, kMaxContentDepth, error);
  if (!document) {
    Debug::LogError("Animator controller " + source + " is " + error);
    return nullptr;
  }
  return FromDocument(*document, source);
}

std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& relative) {
  auto document = LoadContentJson(relative);  // logs a missing or malformed file itself
  if (!document) return nullptr;
  return FromDocument(*document, ContentPath(relative));
}

}  // namespace engine
