/*
 * Keeps a walkable surface of convex polygons and answers queries on it: the nearest point, a path
 * between two points, a point spread over one area. AddArea checks a polygon, flattens it onto its
 * plane, stores it and has JoinWith link it to its neighbours. FindPath snaps both ends with
 * SamplePosition, runs A* over the joints, pulls the found chain tight and adds corners where it
 * crosses joints. All of this relies on vertices running counter-clockwise from above, which tells
 * inside from outside and left from right. FindPath is const but works in the shared search_
 * lists, so searches on one world must not overlap.
 */
#include "platform/engine/navigation/nav_world.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace engine::nav {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Consecutive vertices closer than this are one vertex.
constexpr float kMergeDistance = 1e-4f;
// Vertices may stray this far from the area's plane.
constexpr float kPlaneTolerance = 0.01f;
// Steepest walkable floor: the normal's height must be at least this (about 87 degrees).
constexpr float kMinNormalY = 0.05f;
// Joints narrower than this are ignored (areas touching at a corner).
constexpr float kMinJointWidth = kJoinTolerance;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// y of the 3D cross product: positive when b turns counter-clockwise from a, seen from above.
float Cross2(const glm::vec3& a, const glm::vec3& b) { return a.z * b.x - a.x * b.z; }

float FlatLength(const glm::vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Ignores height and compares squared distance, so 1e-10 means a gap of 1e-5. PullString uses it
// to spot a funnel side that still sits on the apex.
bool SameFlatPoint(const glm::vec3& a, const glm::vec3& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz < 1e-10f;
}

// Projects p onto the line and clamps t to 0..1, so a point beyond either end gets that end. A
// segment without length returns a, which avoids a division by zero.
glm::vec3 ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
  const glm::vec3 d = b - a;
  const float len2 = glm::dot(d, d);
  if (len2 <= 0.0f) return a;
  const float t = std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f);
  return a + d * t;
}

// Zero inside the box. A polygon lies within its box, so this is never more than the distance to
// the polygon itself, which is what lets SamplePosition skip areas by it.
float DistanceToBox(const glm::vec3& p, const glm::vec3& lo, const glm::vec3& hi) {
  const glm::vec3 c = glm::clamp(p, lo, hi);
  return glm::length(p - c);
}

// The part of edge b that lies along edge a, as two points on a ordered from a0 to a1.
std::optional<std::pair<glm::vec3, glm::vec3>> AlongEdge(const glm::vec3& a0, const glm::vec3& a1,
                                                          const glm::vec3& b0, const glm::vec3& b1) {
  const glm::vec3 d = a1 - a0;
  const float len = FlatLength(d);
  if (len < kMergeDistance) return std::nullopt;
  const float ux = d.x / len;
  const float uz = d.z / len;
  // Flat distance of each end of b from a0, measured along a; negative before a0 and above len
  // past a1.
  float t[2] = {0.0f, 0.0f};
  const glm::vec3 q[2] = {b0, b1};
  for (int k = 0; k < 2; ++k) {
    const float qx = q[k].x - a0.x;
    const float qz = q[k].z - a0.z;
    t[k] = qx * ux + qz * uz;
    const float across = std::fabs(qx * uz - qz * ux);
    if (across > kJoinTolerance) return std::nullopt;
    // Heights are compared at the same place along a, with its slope carried on past the ends, so
    // edges that line up from above but lie on different levels get no joint.
    const float heightOnA = a0.y + d.y * (t[k] / len);
    if (std::fabs(q[k].y - heightOnA) > kJoinTolerance) return std::nullopt;
  }
  // b may run either way, hence the min and max. With a 4 long and b running from 6 to 2 along it,
  // t0 is 2 and t1 is 4, a part 2 wide. Edges that only touch end to end give 0 and are dropped.
  const float t0 = std::max(0.0f, std::min(t[0], t[1]));
  const float t1 = std::min(len, std::max(t[0], t[1]));
  if (t1 - t0 < kMinJointWidth) return std::nullopt;
  return std::make_pair(a0 + d * (t0 / len), a0 + d * (t1 / len));
}

// The overlap of two edges, ordered along a (from a0 towards a1).
std::optional<std::pair<glm::vec3, glm::vec3>> SharedPart(const glm::vec3& a0, const glm::vec3& a1,
                                                          const glm::vec3& b0, const glm::vec3& b1) {
  // AlongEdge measures b against the line through a, which is harsh when a is short. If a is 1
  // long and tilted by 0.01 per unit, the end of b 20 away is 0.2 off that line and fails, while
  // both ends of a stay within tolerance of b. So the test is repeated with the roles exchanged.
  if (auto part = AlongEdge(a0, a1, b0, b1)) return part;
  auto part = AlongEdge(b0, b1, a0, a1);
  if (!part) return std::nullopt;
  const glm::vec3 d = a1 - a0;
  // The second attempt orders its points along b, which usually runs against a. JoinWith tells
  // left from right by the order along a, so it is restored here.
  if (glm::dot(part->first - a0, d) > glm::dot(part->second - a0, d)) std::swap(part->first, part->second);
  return part;
}

// Drops repeated points, orients the polygon upwards and checks it can be walked on.
std::optional<std::string> Validate(std::span<const glm::vec3> input, std::vector<glm::vec3>& pts,
                                    glm::vec3& normal, glm::vec3& center) {
  for (const glm::vec3& v : input) {
    if (!Finite(v)) return "a walkable area has a vertex that is not a finite number";
    if (pts.empty() || glm::length(v - pts.back()) > kMergeDistance) pts.push_back(v);
  }
  while (pts.size() > 1 && glm::length(pts.front() - pts.back()) <= kMergeDistance) pts.pop_back();
  if (pts.size() < 3) return "a walkable area needs at least 3 distinct vertices";

  const std::size_t n = pts.size();
  glm::vec3 sum(0.0f);
  center = glm::vec3(0.0f);
  // Sums the polygon's normal over all edges (Newell's method), so no single corner decides it,
  // even one where three vertices are in line. The length of the sum is twice the surface: a unit
  // square gives 2.
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3& a = pts[i];
    const glm::vec3& b = pts[(i + 1) % n];
    sum.x += (a.y - b.y) * (a.z + b.z);
    sum.y += (a.z - b.z) * (a.x + b.x);
    sum.z += (a.x - b.x) * (a.y + b.y);
    center += a;
  }
  center /= static_cast<float>(n);
  const float len = glm::length(sum);
  if (!(len > 1e-8f)) return "a walkable area has no surface (its vertices lie on one line)";
  normal = sum / len;
  // Either winding is accepted, but Covers, JoinWith and the convexity test below need
  // counter-clockwise vertices, so the list and the normal are turned together.
  if (normal.y < 0.0f) {
    std::reverse(pts.begin(), pts.end());
    normal = -normal;
  }
  if (normal.y < kMinNormalY) return "a walkable area is too steep to walk on";

  for (glm::vec3& v : pts) {
    if (std::fabs(glm::dot(v - center, normal)) > kPlaneTolerance) {
      return "a walkable area's vertices do not lie in one plane";
    }
  }

  // Convex and simple: every turn bends the same way and the turns add up to one round.
  float turning = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 e0 = pts[(i + 1) % n] - pts[i];
    const glm::vec3 e1 = pts[(i + 2) % n] - pts[(i + 1) % n];
    // The cross product is both edge lengths times the sine of the turn. Scaling the limit by
    // those lengths keeps it the same for small and large polygons, and vertices in the middle of
    // a straight side pass.
    const float c = Cross2(e0, e1);
    const float dot = e0.x * e1.x + e0.z * e1.z;
    if (c < -1e-6f * FlatLength(e0) * FlatLength(e1)) return "a walkable area is not convex";
    turning += std::atan2(c, dot);
  }
  // A square turns four times by pi/2, which makes 2 pi. A five-pointed star drawn in one stroke
  // also bends one way throughout, but its turns add up to 4 pi, so only this sum rejects it.
  if (std::fabs(turning - 2.0f * std::numbers::pi_v<float>) > 1e-2f) {
    return "a walkable area is not convex (its outline crosses itself)";
  }
  return std::nullopt;
}

}  // namespace

glm::vec3 NoPosition() { return glm::vec3(kInf); }

void NavPath::Clear() {
  corners.clear();
  areas.clear();
}

// Measured in 3D, so climbing a ramp counts. Zero for an empty path.
float NavPath::Length() const {
  float total = 0.0f;
  for (std::size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
  return total;
}

// Solves the plane equation for y. With normal (-0.6, 0.8, 0), a point 4 further along x than the
// center is 0.6 * 4 / 0.8 = 3 higher. Validate's lower limit on normal.y keeps the division well
// away from zero.
float NavArea::HeightAt(float x, float z) const {
  return center.y - (normal.x * (x - center.x) + normal.z * (z - center.z)) / normal.y;
}

bool NavArea::Covers(float x, float z) const {
  const glm::vec3 p(x, 0.0f, z);
  const std::size_t n = vertices.size();
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3& a = vertices[i];
    const glm::vec3 e = vertices[(i + 1) % n] - a;
    // Inside is to the left of each edge. The cross product is the edge length times the distance
    // from the edge, so the slack is 1e-5 units whatever the edge's length.
    if (Cross2(e, p - a) < -1e-5f * FlatLength(e)) return false;
  }
  return n >= 3;
}

glm::vec3 NavArea::ClosestPoint(const glm::vec3& p) const {
  // If the foot of the perpendicular falls on the polygon it is the nearest point. Otherwise the
  // nearest point lies on the outline, so the edges are searched in 3D from p itself.
  const glm::vec3 onPlane = p - glm::dot(p - center, normal) * normal;
  if (Covers(onPlane.x, onPlane.z)) return glm::vec3(onPlane.x, HeightAt(onPlane.x, onPlane.z), onPlane.z);
  glm::vec3 best = vertices.front();
  float bestDist = kInf;
  const std::size_t n = vertices.size();
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 c = ClosestOnSegment(vertices[i], vertices[(i + 1) % n], p);
    const float d = glm::length(c - p);
    if (d < bestDist) {
      bestDist = d;
      best = c;
    }
  }
  return best;
}

AreaId NavWorld::AddArea(std::span<const glm::vec3> vertices, int areaType, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return kNoArea;
  };
  // Mask() shifts 1u by the type, which is only defined for 0..31.
  if (areaType < 0 || areaType >= kAreaTypeCount) {
    return fail("area type " + std::to_string(areaType) + " is outside 0.." + std::to_string(kAreaTypeCount - 1));
  }
  NavArea area;
  if (auto problem = Validate(vertices, area.vertices, area.normal, area.center)) return fail(*problem);
  // Vertices may be off the plane by up to kPlaneTolerance; moving them in y alone puts them on it
  // without disturbing the outline that was just checked. The bounds come after this so that they
  // fit the final heights.
  for (glm::vec3& v : area.vertices) v.y = area.HeightAt(v.x, v.z);
  area.boundsMin = area.boundsMax = area.vertices.front();
  for (const glm::vec3& v : area.vertices) {
    area.boundsMin = glm::min(area.boundsMin, v);
    area.boundsMax = glm::max(area.boundsMax, v);
  }
  area.areaType = areaType;
  // Taken only once the polygon has passed, so a rejected one uses up no id.
  area.id = nextId_++;
  auto [it, inserted] = areas_.emplace(area.id, std::move(area));
  (void)inserted;
  // Runs on the stored area, not the local one that was moved from. Map entries stay where they
  // are when others are added or erased, so the reference holds.
  JoinWith(it->second);
  ++revision_;
  return it->first;
}

AreaId NavWorld::AddRectangle(const glm::vec3& center, const glm::vec2& size, const glm::quat& rotation,
                              int areaType, std::string* error) {
  const bool finiteRotation = std::isfinite(rotation.w) && std::isfinite(rotation.x) &&
                              std::isfinite(rotation.y) && std::isfinite(rotation.z);
  // Written as a negated comparison so that NaN fails too. A rotation of almost no length could
  // not be normalized.
  if (!finiteRotation || !(glm::length(rotation) > 1e-6f)) {
    if (error) *error = "a walkable rectangle has an invalid rotation";
    return kNoArea;
  }
  if (!(size.x > 0.0f) || !(size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
    if (error) *error = "a walkable rectangle needs a positive, finite size";
    return kNoArea;
  }
  const glm::quat q = glm::normalize(rotation);
  const float hx = size.x * 0.5f;
  const float hz = size.y * 0.5f;
  // A rotation that turns the rectangle upside down needs no care here, since Validate orients the
  // corners.
  const glm::vec3 corners[4] = {
      center + q * glm::vec3(-hx, 0.0f, -hz), center + q * glm::vec3(-hx, 0.0f, hz),
      center + q * glm::vec3(hx, 0.0f, hz), center + q * glm::vec3(hx, 0.0f, -hz)};
  return AddArea(corners, areaType, error);
}

void NavWorld::JoinWith(NavArea& added) {
  const glm::vec3 pad(kJoinTolerance);
  for (auto& [id, other] : areas_) {
    if (id == added.id) continue;
    // The boxes must come within kJoinTolerance of each other on all three axes before any edges
    // are compared.
    if (glm::any(glm::greaterThan(added.boundsMin - pad, other.boundsMax)) ||
        glm::any(glm::greaterThan(other.boundsMin - pad, added.boundsMax))) {
      continue;
    }
    const std::size_t na = added.vertices.size();
    const std::size_t nb = other.vertices.size();
    for (std::size_t i = 0; i < na; ++i) {
      const glm::vec3& a0 = added.vertices[i];
      const glm::vec3& a1 = added.vertices[(i + 1) % na];
      // Only edges with the other area beyond them: overlapping floors are not joined.
      if (Cross2(a1 - a0, other.center - a0) >= 0.0f) continue;
      for (std::size_t j = 0; j < nb; ++j) {
        const glm::vec3& b0 = other.vertices[j];
        const glm::vec3& b1 = other.vertices[(j + 1) % nb];
        // The same test from the other side: both centers must lie beyond the edge facing them.
        if (Cross2(b1 - b0, added.center - b0) >= 0.0f) continue;
        auto part = SharedPart(a0, a1, b0, b1);
        if (!part) continue;
        // Walking out of an area, the end further along its edge is on the left.
        added.joints.push_back({other.id, part->second, part->first});
        // Both outlines run counter-clockwise, so facing edges run in opposite directions. What is
        // left when leaving one area is right when leaving the other, hence the exchanged ends.
        other.joints.push_back({added.id, part->first, part->second});
      }
    }
  }
}

// Joints leading to the removed area go with it. An unknown id changes nothing and leaves the
// revision alone.
bool NavWorld::RemoveArea(AreaId id) {
  if (areas_.erase(id) == 0) return false;
  for (auto& [otherId, other] : areas_) {
    std::erase_if(other.joints, [id](const NavJoint& j) { return j.other == id; });
  }
  ++revision_;
  return true;
}

// nextId_ is kept, so an id held from before the clear finds nothing instead of some newer area.
void NavWorld::Clear() {
  areas_.clear();
  ++revision_;
}

const NavArea* NavWorld::FindArea(AreaId id) const {
  auto it = areas_.find(id);
  return it == areas_.end() ? nullptr : &it->second;
}

std::vector<AreaId> NavWorld::AreaIds() const {
  std::vector<AreaId> ids;
  ids.reserve(areas_.size());
  for (const auto& [id, area] : areas_) ids.push_back(id);
  return ids;
}

NavHit NavWorld::SamplePosition(const glm::vec3& point, float maxDistance, std::uint32_t areaMask) const {
  NavHit best;
  // The negated comparison also turns away a NaN distance; zero is allowed and accepts only points
  // exactly on the surface.
  if (!Finite(point) || !(maxDistance >= 0.0f)) return best;
  for (const auto& [id, area] : areas_) {
    if ((area.Mask() & areaMask) == 0) continue;
    // Shrinks as better hits turn up, so areas whose box is already further away skip the exact
    // test.
    const float limit = std::min(maxDistance, best.distance);
    if (DistanceToBox(point, area.boundsMin, area.boundsMax) > limit) continue;
    const glm::vec3 c = area.ClosestPoint(point);
    const float d = glm::length(c - point);
    // Strictly nearer, and the map runs in rising id order, so of two areas equally near the lower
    // id wins.
    if (d <= maxDistance && d < best.distance) {
      best.hit = true;
      best.position = c;
      best.distance = d;
      best.area = id;
    }
  }
  return best;
}

namespace {

using detail::Corner;
using detail::Portal;

// String pulling through a row of portals; the first and last portals are the two ends.
void PullString(const std::vector<Portal>& portals, std::vector<Corner>& corners) {
  corners.clear();
  // The funnel starts closed, with both sides on the apex, so the first real portal opens it
  // through the SameFlatPoint cases below.
  glm::vec3 apex = portals[0].left;
  glm::vec3 left = portals[0].left;
  glm::vec3 right = portals[0].right;
  std::size_t apexIndex = 0;
  std::size_t leftIndex = 0;
  std::size_t rightIndex = 0;
  corners.push_back({apex, 0, 0});

  for (std::size_t i = 1; i < portals.size(); ++i) {
    const glm::vec3& l = portals[i].left;
    const glm::vec3& r = portals[i].right;

    // The right side may only move left (narrowing the funnel).
    if (Cross2(right - apex, r - apex) >= 0.0f) {
      // The new right end still lies to the right of the left side, so the funnel only narrows. A
      // side resting on the apex has no direction yet and takes whatever comes.
      if (SameFlatPoint(apex, right) || Cross2(left - apex, r - apex) < 0.0f) {
        right = r;
        rightIndex = i;
      } else {
        // Crossed over the left side: its end is a corner.
        apex = left;
        apexIndex = leftIndex;
        corners.push_back({apex, apexIndex, apexIndex});
        left = right = apex;
        leftIndex = rightIndex = apexIndex;
        // Portals after the new apex must be looked at again from there. If the corner came from
        // portal 2 while i was 5, i goes back to 2 and the loop goes on with 3.
        i = apexIndex;
        continue;
      }
    }
    // The mirror image of the right side: it may only move right, and crossing the right side
    // makes that side's end the corner.
    if (Cross2(left - apex, l - apex) <= 0.0f) {
      if (SameFlatPoint(apex, left) || Cross2(right - apex, l - apex) > 0.0f) {
        left = l;
        leftIndex = i;
      } else {
        apex = right;
        apexIndex = rightIndex;
        corners.push_back({apex, apexIndex, apexIndex});
        left = right = apex;
        leftIndex = rightIndex = apexIndex;
        i = apexIndex;
        continue;
      }
    }
  }
  corners.push_back({portals.back().left, portals.size() - 1, portals.size() - 1});
}

// Where the flat segment p -> q crosses a portal, on the portal itself.
glm::vec3 CrossingPoint(const glm::vec3& p, const glm::vec3& q, const Portal& portal) {
  const glm::vec3 d = q - p;
  const glm::vec3 e = portal.left - portal.right;
  const float denom = Cross2(d, e);
  float s = 0.5f;
  if (std::fabs(denom) > 1e-9f) {
    // Solves for the place on the portal as a share s from right to left. For p (0, 0, 0), q (4,
    // 0, 0) and a portal at x = 1 with right at z = 3 and left at z = -1, s = 12 / 16 = 0.75,
    // which gives z = 0.
    s = Cross2(portal.right - p, d) / denom;
  } else {
    // The leg runs parallel to the portal, so there is no single crossing; the point of the portal
    // beside p is taken.
    const float len2 = e.x * e.x + e.z * e.z;
    if (len2 > 0.0f) s = ((p.x - portal.right.x) * e.x + (p.z - portal.right.z) * e.z) / len2;
  }
  s = std::clamp(s, 0.0f, 1.0f);
  return portal.right + e * s;
}

}  // namespace

bool NavWorld::FindPath(const glm::vec3& from, const glm::vec3& to, std::uint32_t areaMask, NavPath& out) const {
  out.Clear();
  if (!Finite(from) || !Finite(to)) return false;
  const NavHit start = SamplePosition(from, kPathSnapRadius, areaMask);
  const NavHit end = SamplePosition(to, kPathSnapRadius, areaMask);
  if (!start.hit || !end.hit) return false;

  // An area is convex, so the straight line between two of its points stays inside.
  if (start.area == end.area) {
    out.corners = {start.position, end.position};
    out.areas = {start.area};
    return true;
  }

  // A* over areas; each area is entered at the middle of the joint used to reach it.
  detail::PathSearch& w = search_;
  using Node = detail::PathSearch::Node;
  // Raising the number makes each node of earlier searches count as unreached, which saves
  // clearing the whole list.
  const std::uint64_t search = ++w.search;
  // Ids index this list directly, so it covers every id handed out so far. It must not grow during
  // the search, as node() returns references into it.
  if (w.nodes.size() < static_cast<std::size_t>(nextId_)) w.nodes.resize(static_cast<std::size_t>(nextId_));
  auto node = [&](AreaId id) -> Node& {
    Node& n = w.nodes[static_cast<std::size_t>(id)];
    if (n.search != search) n = Node{kInf, kInf, glm::vec3(0.0f), kNoArea, 0, search};
    return n;
  };
  // The standard heap functions put the largest item on top; comparing with > puts the smallest
  // order there.
  const auto later = [](const auto& a, const auto& b) { return a > b; };
  auto& open = w.open;
  open.clear();
  const float startOrder = glm::length(end.position - start.position);
  node(start.area) = Node{0.0f, startOrder, start.position, kNoArea, 0, search};
  open.push_back({startOrder, start.area});

  // An area is queued again only when reached more cheaply; the bound guards against loops.
  std::size_t budget = 64 * (areas_.size() + 1) * (areas_.size() + 1);
  bool found = false;
  while (!open.empty() && budget-- > 0) {
    std::pop_heap(open.begin(), open.end(), later);
    const auto [order, id] = open.back();
    open.pop_back();
    const Node current = node(id);
    // A cheaper way to this area was found after this entry was queued. Entries are not removed
    // from the heap then, only passed over here.
    if (order > current.order) continue;  // superseded
    if (id == end.area) {
      found = true;
      break;
    }
    const NavArea& area = areas_.at(id);
    for (std::size_t k = 0; k < area.joints.size(); ++k) {
      const NavJoint& joint = area.joints[k];
      auto it = areas_.find(joint.other);
      if (it == areas_.end() || (it->second.Mask() & areaMask) == 0) continue;
      const glm::vec3 mid = (joint.left + joint.right) * 0.5f;
      float cost = current.cost + glm::length(mid - current.entry);
      float estimate = glm::length(end.position - mid);
      // The last stretch is added at once, so ways into the end area compete on their full length.
      // A joint reached at cost 3 with 5 left (8) loses to one at 4 with 2 left (6).
      if (joint.other == end.area) {
        cost += estimate;
        estimate = 0.0f;
      }
      Node& next = node(joint.other);
      // The small margin keeps rounding differences between equal routes from queuing an area
      // again.
      if (cost + 1e-6f >= next.cost) continue;
      next = Node{cost, cost + estimate, mid, id, k, search};
      open.push_back({cost + estimate, joint.other});
      std::push_heap(open.begin(), open.end(), later);
    }
  }
  if (!found) return false;

  // Areas and joints from start to end: portal k (1..m) joins chain[k - 1] to chain[k];
  // portal 0 is the start and portal m + 1 the end.
  auto& chain = w.chain;
  auto& portals = w.portals;
  chain.clear();
  portals.clear();
  // Follows the parents back from the end, so chain and portals come out in reverse and are turned
  // round below. The start is added before its reversal and so becomes portal 0.
  for (AreaId id = end.area; id != kNoArea; id = node(id).parent) {
    if (chain.size() >= areas_.size()) return false;  // a loop in the links; cannot happen
    chain.push_back(id);
    const Node& n = node(id);
    if (n.parent != kNoArea) {
      const NavJoint& joint = areas_.at(n.parent).joints[n.joint];
      portals.push_back({joint.left, joint.right});
    }
  }
  std::reverse(chain.begin(), chain.end());
  portals.push_back({start.position, start.position});
  std::reverse(portals.begin(), portals.end());
  portals.push_back({end.position, end.position});

  // Pull tight, then add a corner on every joint crossed so each leg stays in one area.
  auto& pulled = w.pulled;
  auto& corners = w.corners;
  PullString(portals, pulled);
  corners.clear();
  // Joints that meet in one vertex give the same point several times. It is kept once and
  // remembers the last portal it covers, so the loop below does not cross those portals again.
  auto emit = [&corners](const glm::vec3& point, std::size_t portal) {
    if (!corners.empty() && glm::length(corners.back().point - point) <= kMergeDistance) {
      corners.back().lastPortal = portal;
      return;
    }
    corners.push_back({point, portal, portal});
  };
  emit(pulled.front().point, pulled.front().lastPortal);
  for (std::size_t c = 1; c < pulled.size(); ++c) {
    const Corner& a = pulled[c - 1];
    const Corner& b = pulled[c];
    // Between a corner last on portal 1 and one first on portal 4, the leg gets points on portals
    // 2 and 3.
    for (std::size_t p = a.lastPortal + 1; p < b.firstPortal; ++p) {
      emit(CrossingPoint(a.point, b.point, portals[p]), p);
    }
    emit(b.point, b.firstPortal);
  }
  // Start and end can fall on one point even in different areas. Doubling it keeps a found path at
  // two corners and one leg.
  if (corners.size() == 1) corners.push_back(corners.front());

  // A leg that reaches portal k first runs inside chain[k - 1].
  for (const Corner& c : corners) out.corners.push_back(c.point);
  for (std::size_t i = 1; i < corners.size(); ++i) {
    // The lower bound serves the doubled corner above, whose firstPortal is 0; its leg is then
    // given to chain[0].
    const std::size_t k = std::clamp<std::size_t>(corners[i].firstPortal, 1, chain.size());
    out.areas.push_back(chain[k - 1]);
  }
  return true;
}

NavHit NavWorld::RandomPointInArea(AreaId id, float u, float v) const {
  NavHit result;
  const NavArea* area = FindArea(id);
  if (!area) return result;
  // std::clamp would let NaN through, so values that are not finite become the middle.
  u = std::isfinite(u) ? std::clamp(u, 0.0f, 1.0f) : 0.5f;
  v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.5f;

  // Fan of triangles from the first vertex; u picks a triangle by its share of the surface
  // and, rescaled, places the point inside it together with v.
  const std::vector<glm::vec3>& p = area->vertices;
  const std::size_t triangles = p.size() >= 3 ? p.size() - 2 : 0;
  // Twice the triangle's surface; the factor cancels out because only shares are used.
  auto weight = [&p](std::size_t t) { return glm::length(glm::cross(p[t + 1] - p[0], p[t + 2] - p[0])); };
  float total = 0.0f;
  for (std::size_t t = 0; t < triangles; ++t) total += weight(t);
  std::size_t tri = 0;
  float local = u;
  if (total > 0.0f) {
    float pick = u * total;
    // With weights 1 and 3 and u = 0.5, pick starts at 2, passes the first triangle and leaves 1,
    // so local is 1/3 in the second. Stopping at the last triangle keeps rounding from running
    // past the end.
    for (tri = 0; tri + 1 < triangles && pick > weight(tri); ++tri) pick -= weight(tri);
    const float w = weight(tri);
    local = w > 0.0f ? std::clamp(pick / w, 0.0f, 1.0f) : 0.0f;
  }
  const glm::vec3& a = p[0];
  const glm::vec3& b = p[tri + 1];
  const glm::vec3& c = p[tri + 2];
  // The surface between a and a line at share r of the way to bc grows with r squared. The square
  // root evens this out: local 0.25 gives r = 0.5, and a quarter of the surface lies before that
  // line.
  const float r = std::sqrt(local);
  glm::vec3 point = a * (1.0f - r) + b * (r * (1.0f - v)) + c * (r * v);
  point.y = area->HeightAt(point.x, point.z);

  result.hit = true;
  result.position = point;
  result.distance = 0.0f;
  result.area = id;
  return result;
}

}  // namespace engine::nav
