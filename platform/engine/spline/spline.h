#pragma once
// Cubic Bezier splines through knots, evaluated by normalised distance.
//
// Each knot holds its position, its in and out tangents (offsets to the control points,
// in the knot's own frame: they are turned by Rotation) and its rotation, whose +y is
// the spline's up at that knot. Segment i runs from knot i to knot i + 1; a closed
// spline adds a segment from the last knot back to the first.
//
// Evaluation takes t in [0, 1] as a fraction of the spline's length (a cached
// arc-length table maps it onto the segments); t outside is clamped, so past the end
// is the end point. A spline without length (no knots, one knot, or all knots and
// tangents on one point) evaluates to its first knot's position, or the origin when
// it has none, with a zero tangent and the first knot's up (else +y). Nothing in here
// produces NaN: non-finite knot data is replaced on the way in.
//
// The length table is built on the first evaluation after an edit (main thread only).
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

struct BezierKnot {
  glm::vec3 Position{0.0f};
  glm::vec3 TangentIn{0.0f};
  glm::vec3 TangentOut{0.0f};
  glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};

  BezierKnot() = default;
  explicit BezierKnot(const glm::vec3& position) : Position(position) {}
  BezierKnot(const glm::vec3& position, const glm::vec3& tangentIn, const glm::vec3& tangentOut,
             const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
      : Position(position), TangentIn(tangentIn), TangentOut(tangentOut), Rotation(rotation) {}

  // Rotation made unit; a zero or non-finite quaternion is the identity.
  glm::quat SafeRotation() const;
  // Control points in the spline's space.
  glm::vec3 InControlPoint() const { return Position + SafeRotation() * TangentIn; }
  glm::vec3 OutControlPoint() const { return Position + SafeRotation() * TangentOut; }
  glm::vec3 Up() const { return SafeRotation() * glm::vec3(0.0f, 1.0f, 0.0f); }
};

// Linear: tangents zero (straight segments between linear knots).
// AutoSmooth: tangents derived from the neighbouring knots, kept up to date.
// Broken: tangents as given.
enum class TangentMode { Linear, AutoSmooth, Broken };

// One segment's four control points.
struct BezierCurve {
  glm::vec3 P0{0.0f}, P1{0.0f}, P2{0.0f}, P3{0.0f};

  glm::vec3 Position(float u) const;
  glm::vec3 Derivative(float u) const;
  // Direction of travel at u, unit length; falls back to higher derivatives where the
  // first one vanishes (zero tangents) and to zero on a point-like segment.
  glm::vec3 Direction(float u) const;
};

class Spline {
 public:
  Spline() = default;
  // Knots taken as given (Broken).
  explicit Spline(std::vector<BezierKnot> knots, bool closed = false);

  // Knots. Out-of-range indices are ignored (editing returns false) and read as a default knot.
  std::size_t Count() const { return knots_.size(); }
  bool Empty() const { return knots_.empty(); }
  const BezierKnot& operator[](std::size_t index) const;
  const std::vector<BezierKnot>& Knots() const { return knots_; }
  void Add(const BezierKnot& knot, TangentMode mode = TangentMode::Broken);
  bool Insert(std::size_t index, const BezierKnot& knot, TangentMode mode = TangentMode::Broken);
  bool RemoveAt(std::size_t index);
  // Replaces a knot, keeping its tangent mode (which may recompute the tangents).
  bool SetKnot(std::size_t index, const BezierKnot& knot);
  void Clear();

  bool Closed() const { return closed_; }
  void SetClosed(bool closed);

  TangentMode GetTangentMode(std::size_t index) const;
  bool SetTangentMode(std::size_t index, TangentMode mode);
  void SetTangentMode(TangentMode mode);  // every knot

  std::size_t SegmentCount() const;
  BezierCurve GetCurve(std::size_t segment) const;

  float GetLength() const;
  glm::vec3 EvaluatePosition(float t) const;
  // Unit direction of travel (zero on a spline without length).
  glm::vec3 EvaluateTangent(float t) const;
  // Unit up: the knots' up blended along each segment, made square to the tangent
  // where it can be.
  glm::vec3 EvaluateUpVector(float t) const;
  // All three at once; false when the spline has no knots.
  bool Evaluate(float t, glm::vec3& position, glm::vec3& tangent, glm::vec3& up) const;

 private:
  struct Location {
    std::size_t segment = 0;
    float u = 0.0f;
  };

  void Changed();
  void UpdateAutoTangents();
  void EnsureTable() const;
  // Where on which segment a normalised distance falls. Needs a spline with length.
  Location Locate(float t) const;
  glm::vec3 UpAt(const Location& at, const glm::vec3& tangent) const;
  glm::vec3 FallbackPosition() const;
  glm::vec3 FallbackUp() const;

  std::vector<BezierKnot> knots_;
  std::vector<TangentMode> modes_;
  bool closed_ = false;

  // Arc-length table: cumulative length at kSamplesPerSegment even steps of every segment.
  static constexpr std::size_t kSamplesPerSegment = 64;
  mutable std::vector<float> distances_;
  mutable bool tableValid_ = false;
};

}  // namespace engine
