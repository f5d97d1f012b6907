#pragma once
// Keyframed float curves, cubic Hermite between keys.
//
// Between two keys the curve is the Hermite cubic through their values with the first
// key's out tangent and the second key's in tangent (slopes, value per unit of time).
// An infinite tangent on either side makes that stretch a step holding the first value.
// Outside the keys' range the wrap modes decide: Once and ClampForever hold the end
// value, Loop repeats the range, PingPong runs it back and forth. An empty curve is 0
// everywhere, a one-key curve its key's value.
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  Keyframe() = default;
  Keyframe(float time, float value, float inTangent = 0.0f, float outTangent = 0.0f)
      : time(time), value(value), inTangent(inTangent), outTangent(outTangent) {}
};

enum class WrapMode { Once, ClampForever, Loop, PingPong };

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys are sorted by time; a key whose time is taken already, or not finite, is dropped.
  explicit AnimationCurve(const std::vector<Keyframe>& keys);
  AnimationCurve(std::initializer_list<Keyframe> keys);

  WrapMode preWrapMode = WrapMode::ClampForever;
  WrapMode postWrapMode = WrapMode::ClampForever;

  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  std::size_t length() const { return keys_.size(); }
  // Out of range reads a default key.
  const Keyframe& operator[](std::size_t index) const;

  // Index of the new key, or -1 when a key has that time already (or it is not finite).
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value);
  // Replaces key index (it may move); new index, or -1 when the index is out of range
  // or another key has that time (the curve is then unchanged).
  int MoveKey(std::size_t index, const Keyframe& key);
  bool RemoveKey(std::size_t index);

  // Mean value over [from, to], from `samples` evenly spaced midpoints (at least 1);
  // wrap modes apply outside the keys. from == to gives the value there.
  float Average(int samples, float from, float to) const;
  // Mean over the keys' own time range; 0 for an empty curve.
  float Average(int samples) const;

  // A straight ramp; equal times give a single key.
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Flat at both ends (zero tangents); equal times give a single key.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

 private:
  float WrapTime(float time) const;
  float EvaluateInside(float time) const;

  std::vector<Keyframe> keys_;
};

}  // namespace engine
