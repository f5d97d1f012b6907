/*
 * Stores knots with a tangent mode each and turns a fraction of the total length into a position,
 * direction and up vector. Edits go through Changed, which rederives the tangents of linear and
 * smooth knots and marks the length table stale. The next length query or evaluation rebuilds that
 * table by sampling the segment curves; Locate then searches it for the segment and curve
 * parameter, and BezierCurve supplies the point and direction there. knots_ and modes_ run in
 * parallel, so an edit that adds or removes a knot must change both before calling Changed.
 */
#include "platform/engine/spline/spline.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/math/math_ext.h"

namespace engine {

namespace {

// Lengths up to this count as zero, both for the chord between two knots and for the whole spline.
constexpr float kMinLength = 1e-6f;
const glm::vec3 kWorldUp(0.0f, 1.0f, 0.0f);

glm::vec3 Finite(const glm::vec3& v) {
  return glm::vec3(std::isfinite(v.x) ? v.x : 0.0f, std::isfinite(v.y) ? v.y : 0.0f,
                   std::isfinite(v.z) ? v.z : 0.0f);
}

// A single bad rotation component resets the whole quaternion, while a vector loses just its bad
// components: position (NaN, 2, 3) is stored as (0, 2, 3).
BezierKnot Sanitized(const BezierKnot& knot) {
  BezierKnot k = knot;
  k.Position = Finite(k.Position);
  k.TangentIn = Finite(k.TangentIn);
  k.TangentOut = Finite(k.TangentOut);
  const glm::quat& q = k.Rotation;
  if (!std::isfinite(q.w) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
    k.Rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return k;
}

using DVec = glm::dvec3;

DVec Bernstein(const DVec& p0, const DVec& p1, const DVec& p2, const DVec& p3, double u) {
  const double v = 1.0 - u;
  return v * v * v * p0 + 3.0 * v * v * u * p1 + 3.0 * v * u * u * p2 + u * u * u * p3;
}

}  // namespace

glm::quat BezierKnot::SafeRotation() const { return math::SafeNormalize(Rotation); }

glm::vec3 BezierCurve::Position(float u) const {
  return glm::vec3(Bernstein(DVec(P0), DVec(P1), DVec(P2), DVec(P3), std::clamp(u, 0.0f, 1.0f)));
}

glm::vec3 BezierCurve::Derivative(float u) const {
  const double s = std::clamp(u, 0.0f, 1.0f);
  const double v = 1.0 - s;
  const DVec d = 3.0 * v * v * (DVec(P1) - DVec(P0)) + 6.0 * v * s * (DVec(P2) - DVec(P1)) +
                 3.0 * s * s * (DVec(P3) - DVec(P2));
  return glm::vec3(d);
}

glm::vec3 BezierCurve::Direction(float u) const {
  const double s = std::clamp(u, 0.0f, 1.0f);
  const double v = 1.0 - s;
  const DVec p0(P0), p1(P1), p2(P2), p3(P3);
  const double scale = glm::length(p1 - p0) + glm::length(p2 - p1) + glm::length(p3 - p2);
  if (!(scale > 0.0)) return glm::vec3(0.0f);
  // The threshold grows with the control polygon, so a tiny curve and a huge one are judged alike:
  // a polygon 10 long gives 1e-8.
  const double eps = 1e-9 * scale;
  auto unit = [](const DVec& d) { return glm::vec3(d / glm::length(d)); };

  const DVec first = 3.0 * v * v * (p1 - p0) + 6.0 * v * s * (p2 - p1) + 3.0 * s * s * (p3 - p2);
  if (glm::length(first) > eps) return unit(first);
  // The velocity vanishes here (a zero tangent at an end): the curve leaves along the
  // second derivative, and arrives against it.
  const DVec second = 6.0 * v * (p2 - 2.0 * p1 + p0) + 6.0 * s * (p3 - 2.0 * p2 + p1);
  // With P2 on P3, the second derivative at u = 1 is 6 * (P1 - P3), which points back along the
  // curve; the sign flip turns it into the direction of arrival.
  if (glm::length(second) > eps) return unit(s >= 1.0 ? -second : second);
  // Reached for instance at u = 0 when P0, P1 and P2 coincide, where it equals 6 * (P3 - P0). With
  // P1, P2 and P3 together it has that same value at u = 1, so it needs no flip.
  const DVec third = 6.0 * (p3 - 3.0 * p2 + 3.0 * p1 - p0);
  if (glm::length(third) > eps) return unit(third);
  const DVec chord = p3 - p0;
  if (glm::length(chord) > eps) return unit(chord);
  return glm::vec3(0.0f);
}

// Changed isn't needed here: Broken knots have no derived tangents, and a new spline's table
// starts out invalid.
Spline::Spline(std::vector<BezierKnot> knots, bool closed) : closed_(closed) {
  knots_.reserve(knots.size());
  for (const auto& k : knots) knots_.push_back(Sanitized(k));
  modes_.assign(knots_.size(), TangentMode::Broken);
}

const BezierKnot& Spline::operator[](std::size_t index) const {
  static const BezierKnot kDefault;
  return index < knots_.size() ? knots_[index] : kDefault;
}

void Spline::Add(const BezierKnot& knot, TangentMode mode) {
  knots_.push_back(Sanitized(knot));
  modes_.push_back(mode);
  Changed();
}

// An index equal to Count() appends; anything larger is refused.
bool Spline::Insert(std::size_t index, const BezierKnot& knot, TangentMode mode) {
  if (index > knots_.size()) return false;
  knots_.insert(knots_.begin() + static_cast<std::ptrdiff_t>(index), Sanitized(knot));
  modes_.insert(modes_.begin() + static_cast<std::ptrdiff_t>(index), mode);
  Changed();
  return true;
}

bool Spline::RemoveAt(std::size_t index) {
  if (index >= knots_.size()) return false;
  knots_.erase(knots_.begin() + static_cast<std::ptrdiff_t>(index));
  modes_.erase(modes_.begin() + static_cast<std::ptrdiff_t>(index));
  Changed();
  return true;
}

// Changed runs after the write, so under Linear or AutoSmooth the tangents passed in are
// overwritten.
bool Spline::SetKnot(std::size_t index, const BezierKnot& knot) {
  if (index >= knots_.size()) return false;
  knots_[index] = Sanitized(knot);
  Changed();
  return true;
}

void Spline::Clear() {
  knots_.clear();
  modes_.clear();
  Changed();
}

void Spline::SetClosed(bool closed) {
  if (closed_ == closed) return;
  closed_ = closed;
  Changed();
}

TangentMode Spline::GetTangentMode(std::size_t index) const {
  return index < modes_.size() ? modes_[index] : TangentMode::Broken;
}

// Derived tangents are stored in the knot itself, so switching to Broken keeps the last derived
// values rather than bringing back earlier ones.
bool Spline::SetTangentMode(std::size_t index, TangentMode mode) {
  if (index >= modes_.size()) return false;
  modes_[index] = mode;
  Changed();
  return true;
}

void Spline::SetTangentMode(TangentMode mode) {
  std::fill(modes_.begin(), modes_.end(), mode);
  Changed();
}

// Four knots make 3 segments when open and 4 when closed; two closed knots make 2, there and back.
std::size_t Spline::SegmentCount() const {
  if (knots_.size() < 2) return 0;
  return closed_ ? knots_.size() : knots_.size() - 1;
}

BezierCurve Spline::GetCurve(std::size_t segment) const {
  if (segment >= SegmentCount()) {
    const glm::vec3 p = FallbackPosition();
    return BezierCurve{p, p, p, p};
  }
  const BezierKnot& a = knots_[segment];
  const BezierKnot& b = knots_[(segment + 1) % knots_.size()];
  return BezierCurve{a.Position, a.OutControlPoint(), b.InControlPoint(), b.Position};
}

// Tangents are rederived at once because GetCurve and Knots() read them straight from the knots;
// the table can wait until a length is asked for.
void Spline::Changed() {
  UpdateAutoTangents();
  tableValid_ = false;
}

// Smooth tangents follow the chord-weighted Catmull-Rom rule: the direction blends the
// two chords, the nearer neighbour weighing more, and each side's handle is a third of
// its chord. With evenly spaced knots this is the plain (next - previous) / 6 handle.
// An open end mirrors its only chord; a neighbour on the same spot counts as none and
// leaves that side's handle at zero, so no loop appears between coincident knots.
void Spline::UpdateAutoTangents() {
  const std::size_t n = knots_.size();
  for (std::size_t i = 0; i < n; ++i) {
    BezierKnot& knot = knots_[i];
    if (modes_[i] == TangentMode::Linear) {
      knot.TangentIn = glm::vec3(0.0f);
      knot.TangentOut = glm::vec3(0.0f);
      continue;
    }
    if (modes_[i] != TangentMode::AutoSmooth) continue;

    const bool hasPrev = n > 1 && (i > 0 || closed_);
    const bool hasNext = n > 1 && (i + 1 < n || closed_);
    const glm::vec3 p = knot.Position;
    glm::vec3 a(0.0f), b(0.0f);
    float d1 = 0.0f, d2 = 0.0f;
    if (hasPrev) {
      a = p - knots_[(i + n - 1) % n].Position;
      d1 = glm::length(a);
    }
    if (hasNext) {
      b = knots_[(i + 1) % n].Position - p;
      d2 = glm::length(b);
    }
    const bool usePrev = d1 > kMinLength;
    const bool useNext = d2 > kMinLength;

    glm::vec3 in(0.0f), out(0.0f);
    if (usePrev && useNext) {
      // With d1 = 1 and d2 = 3 the previous chord's direction weighs 3/4 and the next one's 1/4;
      // the outgoing handle is then m itself and the incoming one a third of it, reversed.
      const glm::vec3 m = (d2 * (a / d1) + d1 * (b / d2)) / (d1 + d2);
      out = m * (d2 / 3.0f);
      in = -m * (d1 / 3.0f);
    } else if (useNext) {
      out = b / 3.0f;
      if (!hasPrev) in = -out;
    } else if (usePrev) {
      in = -a / 3.0f;
      if (!hasNext) out = -in;
    }
    // The handles so far are in the spline's space, while knots store them in their own frame; the
    // inverse cancels the rotation that InControlPoint and OutControlPoint apply.
    const glm::quat toLocal = glm::inverse(knot.SafeRotation());
    knot.TangentIn = toLocal * in;
    knot.TangentOut = toLocal * out;
  }
}

void Spline::EnsureTable() const {
  if (tableValid_) return;
  distances_.clear();
  const std::size_t segments = SegmentCount();
  if (segments > 0) {
    // One entry per step plus the leading 0: 3 segments give 193 entries, and entry 64 is both the
    // end of segment 0 and the start of segment 1.
    distances_.reserve(segments * kSamplesPerSegment + 1);
    distances_.push_back(0.0f);
    double total = 0.0;
    for (std::size_t s = 0; s < segments; ++s) {
      const BezierCurve c = GetCurve(s);
      const DVec p0(c.P0), p1(c.P1), p2(c.P2), p3(c.P3);
      DVec last = p0;
      for (std::size_t j = 1; j <= kSamplesPerSegment; ++j) {
        const DVec next =
            Bernstein(p0, p1, p2, p3, static_cast<double>(j) / static_cast<double>(kSamplesPerSegment));
        total += glm::length(next - last);
        last = next;
        distances_.push_back(static_cast<float>(total));
      }
    }
  }
  tableValid_ = true;
}

float Spline::GetLength() const {
  EnsureTable();
  return distances_.empty() ? 0.0f : distances_.back();
}

// Needs the table built with a length above zero, which Evaluate ensures by calling GetLength
// first.
Spline::Location Spline::Locate(float t) const {
  const float length = distances_.back();
  const float d = std::clamp(t, 0.0f, 1.0f) * length;
  std::size_t j = 0;
  float frac = 0.0f;
  if (d <= 0.0f) {
    // Skip a zero-length start: land where the curve first moves.
    const auto it = std::upper_bound(distances_.begin(), distances_.end(), 0.0f);
    // If segment 0 has no length and segment 1 moves at once, entries 0 to 64 are 0 and the first
    // positive one is 65, so j = 64, the start of segment 1.
    j = static_cast<std::size_t>(it - distances_.begin()) - 1;
    j = std::min(j, distances_.size() - 2);
  } else {
    // First sample at or beyond d; a zero-length tail is never reached.
    const auto it = std::lower_bound(distances_.begin(), distances_.end(), d);
    const std::size_t k = std::clamp<std::size_t>(static_cast<std::size_t>(it - distances_.begin()), 1,
                                                  distances_.size() - 1);
    j = k - 1;
    const float span = distances_[k] - distances_[j];
    frac = span > 0.0f ? std::clamp((d - distances_[j]) / span, 0.0f, 1.0f) : 0.0f;
  }
  Location at;
  at.segment = j / kSamplesPerSegment;
  const float step = 1.0f / static_cast<float>(kSamplesPerSegment);
  const float u0 = static_cast<float>(j % kSamplesPerSegment) * step;
  const float u1 = u0 + step;
  at.u = u0 + frac * step;
  // The table is linear in u between samples, the curve's speed is not: a few Newton
  // steps on the chord from the sample point put the point at the exact distance.
  const float remaining = d - distances_[j];
  if (remaining > 0.0f) {
    const BezierCurve curve = GetCurve(at.segment);
    const glm::vec3 start = curve.Position(u0);
    for (int i = 0; i < 3; ++i) {
      const float speed = glm::length(curve.Derivative(at.u));
      if (!(speed > 1e-12f)) break;
      const float covered = glm::length(curve.Position(at.u) - start);
      // Being 0.002 too far at speed 2 moves u back by 0.001. The clamp holds u within its table
      // step, so a poor correction can't jump elsewhere on the segment.
      at.u = std::clamp(at.u - (covered - remaining) / speed, u0, u1);
    }
  }
  return at;
}

glm::vec3 Spline::FallbackPosition() const { return knots_.empty() ? glm::vec3(0.0f) : knots_.front().Position; }

glm::vec3 Spline::FallbackUp() const { return knots_.empty() ? kWorldUp : knots_.front().Up(); }

glm::vec3 Spline::UpAt(const Location& at, const glm::vec3& tangent) const {
  const BezierKnot& a = knots_[at.segment];
  const BezierKnot& b = knots_[(at.segment + 1) % knots_.size()];
  const glm::vec3 up = math::Slerp(a.SafeRotation(), b.SafeRotation(), at.u) * kWorldUp;
  // Removes the part of up that lies along the tangent, which must be unit length or zero; a zero
  // tangent leaves up unchanged.
  const glm::vec3 square = up - glm::dot(up, tangent) * tangent;
  const float len = glm::length(square);
  return len > 1e-4f ? square / len : up;
}

glm::vec3 Spline::EvaluatePosition(float t) const {
  glm::vec3 position, tangent, up;
  Evaluate(t, position, tangent, up);
  return position;
}

glm::vec3 Spline::EvaluateTangent(float t) const {
  glm::vec3 position, tangent, up;
  Evaluate(t, position, tangent, up);
  return tangent;
}

glm::vec3 Spline::EvaluateUpVector(float t) const {
  glm::vec3 position, tangent, up;
  Evaluate(t, position, tangent, up);
  return up;
}

bool Spline::Evaluate(float t, glm::vec3& position, glm::vec3& tangent, glm::vec3& up) const {
  // Infinity goes to the start too, unlike a large finite t, which Locate clamps to the end.
  if (!std::isfinite(t)) t = 0.0f;
  if (GetLength() <= kMinLength) {
    position = FallbackPosition();
    tangent = glm::vec3(0.0f);
    up = FallbackUp();
    return !knots_.empty();
  }
  const Location at = Locate(t);
  const BezierCurve curve = GetCurve(at.segment);
  position = curve.Position(at.u);
  tangent = curve.Direction(at.u);
  up = UpAt(at, tangent);
  return true;
}

}  // namespace engine
