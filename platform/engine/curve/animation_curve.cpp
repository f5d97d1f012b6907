/*
 * Stores float keyframes and evaluates the curve through them. Keys enter through AddKey, which
 * keeps keys_ strictly ascending with finite times; the evaluation code relies on that order for
 * its binary search and for gaps that are not zero. Evaluate settles the empty and one-key cases,
 * WrapTime then folds the time into the keys' range and EvaluateInside interpolates there. The
 * averages are built on Evaluate.
 */
#include "platform/engine/curve/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/math_ext.h"

namespace engine {

namespace {

// NaN tangents read as flat; infinite ones are kept, they mean a step.
Keyframe Sanitized(const Keyframe& key) {
  Keyframe k = key;
  if (!std::isfinite(k.value)) k.value = 0.0f;
  if (std::isnan(k.inTangent)) k.inTangent = 0.0f;
  if (std::isnan(k.outTangent)) k.outTangent = 0.0f;
  return k;
}

}  // namespace

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys) {
  for (const auto& k : keys) AddKey(k);
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
  for (const auto& k : keys) AddKey(k);
}

const Keyframe& AnimationCurve::operator[](std::size_t index) const {
  static const Keyframe kDefault;
  return index < keys_.size() ? keys_[index] : kDefault;
}

int AnimationCurve::AddKey(const Keyframe& key) {
  if (!std::isfinite(key.time)) return -1;
  // The first key not earlier than the new one is both the insertion point and the only key that
  // could share its time. With keys at 0, 1 and 3, time 2 goes in before the 3 and the result is
  // 2.
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                   [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) return -1;
  const auto placed = keys_.insert(it, Sanitized(key));
  return static_cast<int>(placed - keys_.begin());
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }

int AnimationCurve::MoveKey(std::size_t index, const Keyframe& key) {
  if (index >= keys_.size() || !std::isfinite(key.time)) return -1;
  // Refusals come before the erase, so the AddKey below cannot fail and lose the key. The moved
  // key's own time is skipped, so its value alone can be changed.
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (i != index && keys_[i].time == key.time) return -1;
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
  return AddKey(key);
}

bool AnimationCurve::RemoveKey(std::size_t index) {
  if (index >= keys_.size()) return false;
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

// Needs at least one key. Both ends count as inside, so a looping curve still reads its last key
// exactly at the end. With keys at 1 and 3, time 3.5 becomes 1.5 under Loop and 2.5 under
// PingPong.
float AnimationCurve::WrapTime(float time) const {
  const float first = keys_.front().time;
  const float last = keys_.back().time;
  const float range = last - first;
  const bool before = time < first;
  if (!before && time <= last) return time;
  const WrapMode mode = before ? preWrapMode : postWrapMode;
  switch (mode) {
    case WrapMode::Loop:
      return first + math::Repeat(time - first, range);
    case WrapMode::PingPong:
      return first + math::PingPong(time - first, range);
    case WrapMode::Once:
    case WrapMode::ClampForever:
      break;
  }
  return before ? first : last;
}

float AnimationCurve::EvaluateInside(float time) const {
  const auto upper = std::upper_bound(keys_.begin(), keys_.end(), time,
                                      [](float t, const Keyframe& k) { return t < k.time; });
  if (upper == keys_.begin()) return keys_.front().value;
  if (upper == keys_.end()) return keys_.back().value;
  const Keyframe& a = *(upper - 1);
  const Keyframe& b = *upper;
  // An infinite tangent times a zero weight would be NaN, so steps return before the cubic.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const double dt = static_cast<double>(b.time) - a.time;
  const double s = (time - a.time) / dt;
  const double s2 = s * s;
  const double s3 = s2 * s;
  const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
  const double h10 = s3 - 2.0 * s2 + s;
  const double h01 = -2.0 * s3 + 3.0 * s2;
  const double h11 = s3 - s2;
  // Tangents are per unit of time while s runs from 0 to 1, hence the factor dt. Going from 0 to
  // 10 over 2 time units with flat tangents, time 0.5 gives s = 0.25, h01 = 0.15625 and the result
  // 1.5625.
  return static_cast<float>(h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1 || !std::isfinite(time)) return keys_.front().value;
  return EvaluateInside(WrapTime(time));
}

float AnimationCurve::Average(int samples, float from, float to) const {
  if (keys_.empty()) return 0.0f;
  if (!std::isfinite(from) || !std::isfinite(to)) return Evaluate(from);
  const int n = std::max(1, samples);
  const double span = static_cast<double>(to) - from;
  double sum = 0.0;
  // Samples sit in the middle of equal slices: 4 of them over 0 to 2 read 0.25, 0.75, 1.25 and
  // 1.75.
  for (int i = 0; i < n; ++i) sum += Evaluate(static_cast<float>(from + span * (i + 0.5) / n));
  return static_cast<float>(sum / n);
}

float AnimationCurve::Average(int samples) const {
  if (keys_.empty()) return 0.0f;
  return Average(samples, keys_.front().time, keys_.back().time);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  // Equal times would divide by zero in the slope.
  if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
  const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve{Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
  return AnimationCurve{Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return Linear(timeStart, value, timeEnd, value);
}

}  // namespace engine
