#pragma once
// Animator controllers as data: typed parameters with defaults, states that each play
// one clip, and transitions on parameter conditions. A controller is shared by every
// animator that uses it; each animator keeps its own parameter values and state.
//
// Clips carry events at fixed times (with an optional int, float or string argument)
// and may move the local position of a child over the clip.
//
// The JSON form (content/animation/*.json):
//   { "name": "Cannon",
//     "parameters": [ {"name": "jump", "type": "trigger"},
//                     {"name": "Walk", "type": "bool", "default": false} ],
//     "defaultState": "Idle",                       // optional: the first state
//     "states": [ {"name": "Idle", "speed": 1,       // speed optional, default 1
//                  "clip": {"name": "idle", "length": 1, "loop": true,
//                           "events": [ {"time": 0.5, "name": "OnShoot", "int": 2} ],
//                           "tracks": [ {"path": "Barrel/Tip",
//                                        "keys": [ {"time": 0, "position": [0, 0, 0]} ]} ]}} ],
//     "transitions": [ {"from": "Idle", "to": "Shot", "exitTime": 0.9,   // "*": any state
//                       "conditions": [ {"parameter": "jump", "mode": "if"} ]} ] }
// Condition modes: "if" / "ifNot" (bool true / false, trigger set), "greater", "less",
// "equals", "notEqual" (int and float, against "value").
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

// "bool", "int", "float", "trigger".
const char* ToString(AnimatorParameterType type);

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  bool defaultBool = false;
  int defaultInt = 0;
  float defaultFloat = 0.0f;
};

enum class AnimationEventArgKind { None, Int, Float, String };

// An event of a clip, and what its handler receives.
struct AnimationEventArgs {
  std::string name;   // the handler it calls
  float time = 0.0f;  // seconds into the clip
  AnimationEventArgKind kind = AnimationEventArgKind::None;
  int intParameter = 0;
  float floatParameter = 0.0f;
  std::string stringParameter;
};

struct PositionKey {
  float time = 0.0f;  // seconds into the clip
  glm::vec3 position{0.0f};
};

// Drives the local position of the transform at `path` below the animator's object
// ("a/b"; empty: the object itself), linearly between keys, held before the first and
// after the last.
struct PositionTrack {
  std::string path;
  std::vector<PositionKey> keys;  // increasing times
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds, positive
  bool loop = false;
  std::vector<AnimationEventArgs> events;  // times in [0, length]
  std::vector<PositionTrack> tracks;
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1.0f;  // multiplies the animator's speed; not negative
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;  // Greater, Less, Equals, NotEqual
};

struct AnimatorTransition {
  bool fromAnyState = false;
  std::string from;  // ignored from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  // The state's normalized time (loops counted: 2 = two full loops) it must reach first.
  std::optional<float> exitTime;
  // Any-state transitions skip the state they lead to unless this is set.
  bool canTransitionToSelf = false;
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorTransition> transitions;

  // Builders for code-made controllers; each returns the controller for chaining.
  AnimatorController& AddBool(std::string parameter, bool defaultValue = false);
  AnimatorController& AddInt(std::string parameter, int defaultValue = 0);
  AnimatorController& AddFloat(std::string parameter, float defaultValue = 0.0f);
  AnimatorController& AddTrigger(std::string parameter);
  AnimatorController& AddState(std::string state, AnimationClip clip, float speed = 1.0f);
  AnimatorController& AddTransition(std::string from, std::string to, std::vector<AnimatorCondition> conditions,
                                    std::optional<float> exitTime = std::nullopt);
  AnimatorController& AddAnyStateTransition(std::string to, std::vector<AnimatorCondition> conditions,
                                            bool canTransitionToSelf = false);

  const AnimatorParameter* FindParameter(const std::string& parameter) const;
  const AnimatorState* FindState(const std::string& state) const;

  // Empty when the controller can be played; otherwise the first problem, in words.
  std::string Validate() const;
};

// From the JSON form; on a bad document gives nothing and says why in `error`.
std::optional<AnimatorController> AnimatorControllerFromJson(const nlohmann::json& document, std::string& error);
// From JSON text; logs an error naming `source` and gives nullptr when it is bad.
std::shared_ptr<const AnimatorController> ParseAnimatorController(const std::string& text,
                                                                  const std::string& source);
// Reads a controller under the content root (e.g. "animation/cannon.json"); logs an
// error naming the file and gives nullptr when it is missing or bad.
std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& relative);

}  // namespace engine
