/*
 * Stores colliders as world-space shapes, sorts them into a uniform grid and answers ray, overlap
 * and contact questions from it. Records sit in reusable slots that ids are mapped to. Apply turns
 * a description into shape, bounds and validity, after which Add and Update bring the grid into
 * line through Link and Unlink. Queries collect candidates with ForEachNear or WalkRay, which
 * visit a slot at most once, and then run the finer tests themselves. StepContacts compares the
 * pairs touching now with those of its previous call, so it is meant to be called once per step.
 */
#include "platform/engine/physics/collision_world.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <tuple>

namespace engine::physics {
namespace {

// Clamping keeps the conversion from float to int defined and the coordinates small enough to pack
// in CellKey.
constexpr int kCellLimit = 1 << 20;            // cell coordinates are clamped to +-this
// 512 cells is a cube of 8 on a side, or 32 units with cells of 4.
constexpr std::int64_t kOversizedCells = 512;  // more cells than this: kept in a list
constexpr std::size_t kBodyRoom = 16;          // room kept in a fixed collider's cells
constexpr std::size_t kPairRoom = 256;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(const Shape& shape) {
  return std::visit(
      [](const auto& s) {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, Box>) {
          return Finite(s.center) && Finite(s.halfExtents) && std::isfinite(s.rotation.w) &&
                 Finite(glm::vec3(s.rotation.x, s.rotation.y, s.rotation.z));
        } else if constexpr (std::is_same_v<S, Sphere>) {
          return Finite(s.center) && std::isfinite(s.radius);
        } else {
          return Finite(s.a) && Finite(s.b) && std::isfinite(s.radius);
        }
      },
      shape);
}

// A zero or non-finite rotation becomes no rotation at all, so it does not make a collider invalid
// the way a bad position does. The quaternion constructor takes w first.
glm::quat UnitOrIdentity(const glm::quat& q) {
  const float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  if (!std::isfinite(len) || len < 1e-12f) return glm::quat(1.f, 0.f, 0.f, 0.f);
  return glm::quat(q.w / len, q.x / len, q.y / len, q.z / len);
}

// Both ends are included, so min 0 and max 2 make three cells. The product is 64 bits wide because
// 2000 cells per axis already exceed 32 bits.
std::int64_t CellCount(const glm::ivec3& min, const glm::ivec3& max) {
  std::int64_t n = 1;
  for (int k = 0; k < 3; ++k) n *= std::int64_t{max[k]} - min[k] + 1;
  return n;
}

std::string IdText(ColliderId id) { return std::to_string(id); }

}  // namespace

// Sizes use the absolute scale, while centers use the signed one, so a negative scale mirrors the
// offset without turning the shape inside out.
Shape ToWorldShape(const LocalShape& shape, const Pose& pose) {
  const glm::quat q = UnitOrIdentity(pose.rotation);
  const glm::vec3 s = glm::abs(pose.scale);
  auto place = [&](const glm::vec3& c) { return pose.position + q * (pose.scale * c); };
  return std::visit(
      [&](const auto& local) -> Shape {
        using L = std::decay_t<decltype(local)>;
        if constexpr (std::is_same_v<L, BoxShape>) {
          return Box{place(local.center), glm::abs(local.halfExtents) * s, q};
        } else if constexpr (std::is_same_v<L, SphereShape>) {
          // A sphere cannot become an ellipsoid, so the largest axis scale is used and the result
          // covers the stretched shape.
          return Sphere{place(local.center), std::abs(local.radius) * std::max({s.x, s.y, s.z})};
        } else {
          const int axis = std::clamp(local.axis, 0, 2);
          // The radius follows the larger scale of the two axes across the capsule, the height the
          // scale along it.
          const float radius = std::abs(local.radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
          const float height = std::abs(local.height) * s[axis];
          // Distance from the center to each cap's center. Height 2, radius 0.5 and scale (1, 3,
          // 1) along y give height 6 and half 2.5. A height below two radii gives 0, which leaves
          // a sphere.
          const float half = std::max(0.f, height * 0.5f - radius);
          glm::vec3 dir(0.f);
          dir[axis] = 1.f;
          dir = q * dir;
          const glm::vec3 c = place(local.center);
          return Capsule{c - dir * half, c + dir * half, radius};
        }
      },
      shape);
}

CollisionWorld::CollisionWorld(float cellSize)
    : cellSize_(std::isfinite(cellSize) && cellSize > 1e-3f ? cellSize : 4.f),
      invCell_(1.f / cellSize_),
      warn_([](const std::string& m) { std::cerr << "[physics] " << m << '\n'; }) {
  layerMatrix_.fill(kAllLayers);
  // Room for a race's touching pairs and a step's contacts from the start.
  touching_.reserve(kPairRoom);
  now_.reserve(kPairRoom);
  events_.reserve(kPairRoom);
  // The comparison also holds for NaN, which equals nothing. The message goes to the default sink
  // on the error stream, since no other can be set yet.
  if (cellSize_ != cellSize) Warn("collision world: cell size " + std::to_string(cellSize) + " is not usable, using 4");
}

void CollisionWorld::SetWarningSink(WarningSink sink) { warn_ = std::move(sink); }

// An empty sink silences the warnings.
void CollisionWorld::Warn(const std::string& message) const {
  if (warn_) warn_(message);
}

// Both rows of the matrix are changed together, so the relation stays symmetric and LayersInteract
// needs to read just one of them.
void CollisionWorld::SetLayersInteract(int layerA, int layerB, bool interact) {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
    Warn("layer pair (" + std::to_string(layerA) + ", " + std::to_string(layerB) + ") is out of range 0..31");
    return;
  }
  const LayerMask bitA = 1u << layerA;
  const LayerMask bitB = 1u << layerB;
  if (interact) {
    layerMatrix_[layerA] |= bitB;
    layerMatrix_[layerB] |= bitA;
  } else {
    layerMatrix_[layerA] &= ~bitB;
    layerMatrix_[layerB] &= ~bitA;
  }
}

// A layer out of range interacts with nothing; unlike the setter, this gives no warning.
bool CollisionWorld::LayersInteract(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
  return (layerMatrix_[layerA] >> layerB) & 1u;
}

// The pointer leads into the slot itself, so do not keep it across an Add or Remove.
CollisionWorld::Record* CollisionWorld::Find(ColliderId id) {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &*slots_[it->second];
}

const CollisionWorld::Record* CollisionWorld::Find(ColliderId id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &*slots_[it->second];
}

bool CollisionWorld::Contains(ColliderId id) const { return Find(id) != nullptr; }

const ColliderDesc* CollisionWorld::Desc(ColliderId id) const {
  const Record* r = Find(id);
  return r ? &r->desc : nullptr;
}

const Shape* CollisionWorld::WorldShape(ColliderId id) const {
  const Record* r = Find(id);
  return r ? &r->shape : nullptr;
}

bool CollisionWorld::IsLive(ColliderId id) const {
  const Record* r = Find(id);
  return r && Live(*r);
}

// Slots are reused but ids count upwards, so the id of a removed collider does not lead to the one
// that took over its slot.
ColliderId CollisionWorld::Add(const ColliderDesc& desc) {
  const ColliderId id = nextId_++;
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // A fresh record replaces the empty slot, so no epoch or report flag of the previous occupant
  // carries over. The id is set before Apply because its warnings print it.
  slots_[slot].emplace();
  slots_[slot]->id = id;
  index_[id] = slot;
  Apply(*slots_[slot], slot, desc);
  if (Live(*slots_[slot])) Link(slot);
  return id;
}

// Moving within the same cells leaves the grid untouched; the collider is relinked only when its
// cell range or oversized state changes, or when it stops or starts being live.
bool CollisionWorld::Update(ColliderId id, const ColliderDesc& desc) {
  auto it = index_.find(id);
  if (it == index_.end()) {
    Warn("update of unknown collider " + IdText(id));
    return false;
  }
  const std::uint32_t slot = it->second;
  Record& r = *slots_[slot];
  const bool wasLive = Live(r);
  Apply(r, slot, desc);
  const bool live = Live(r);
  // StepContacts compares epochs to see that a collider was out of play between two steps, even if
  // it is live again by then.
  if (wasLive && !live) ++r.epoch;
  if (r.inGrid) {
    const CellRange range = RangeOf(r.bounds);
    const bool oversized = CellCount(range.min, range.max) > kOversizedCells;
    if (!live || !(range == r.cells) || oversized != r.oversized) Unlink(slot);
  }
  if (live && !r.inGrid) Link(slot);
  // A collider that stayed in its cells was not linked again, yet may now reach past the old
  // bounds, and queries are clipped to them. The bounds grow here and do not shrink when something
  // leaves.
  if (live) gridBounds_ = gridBounds_.Merged(r.bounds);
  return true;
}

// Edits a copy of the stored description and sends it through Update, so a change to one field
// gets the same checks, epoch handling and relinking as a full update.
template <class Edit>
bool CollisionWorld::Change(ColliderId id, const char* what, Edit edit) {
  const Record* r = Find(id);
  if (!r) {
    Warn(std::string(what) + " change of unknown collider " + IdText(id));
    return false;
  }
  ColliderDesc d = r->desc;
  edit(d);
  return Update(id, d);
}

bool CollisionWorld::SetPose(ColliderId id, const Pose& pose) {
  return Change(id, "pose", [&](ColliderDesc& d) { d.pose = pose; });
}

bool CollisionWorld::SetEnabled(ColliderId id, bool enabled) {
  return Change(id, "enable", [&](ColliderDesc& d) { d.enabled = enabled; });
}

bool CollisionWorld::SetActive(ColliderId id, bool active) {
  return Change(id, "active", [&](ColliderDesc& d) { d.active = active; });
}

// Unlink and Unlist read the record, so both run before the slot is emptied. Pairs the collider
// was part of end without an Exit event, as StepContacts no longer finds it.
bool CollisionWorld::Remove(ColliderId id) {
  auto it = index_.find(id);
  if (it == index_.end()) {
    Warn("removal of unknown collider " + IdText(id));
    return false;
  }
  const std::uint32_t slot = it->second;
  if (slots_[slot]->inGrid) Unlink(slot);
  if (slots_[slot]->listedAsBody) Unlist(slot);
  slots_[slot].reset();
  freeSlots_.push_back(slot);
  index_.erase(it);
  return true;
}

// The last entry fills the hole, which changes the order of the list; StepContacts sorts its
// pairs, so its events do not depend on that order.
void CollisionWorld::Unlist(std::uint32_t slot) {
  auto it = std::find(bodySlots_.begin(), bodySlots_.end(), slot);
  if (it != bodySlots_.end()) {
    *it = bodySlots_.back();
    bodySlots_.pop_back();
  }
  slots_[slot]->listedAsBody = false;
}

// Refreshes everything derived from the description but leaves the grid alone; the caller links or
// unlinks afterwards. Until then r.cells still describes the old place.
void CollisionWorld::Apply(Record& r, std::uint32_t slot, const ColliderDesc& desc) {
  r.desc = desc;
  if (desc.bodyId >= 0 && !r.listedAsBody) {
    bodySlots_.push_back(slot);
    r.listedAsBody = true;
  } else if (desc.bodyId < 0 && r.listedAsBody) {
    Unlist(slot);
  }
  // Each fault is reported once while it lasts, not on every update.
  const bool badLayer = desc.layer < 0 || desc.layer >= kLayerCount;
  if (badLayer) {
    if (!r.badLayerReported)
      Warn("collider " + IdText(r.id) + ": layer " + std::to_string(desc.layer) + " is out of range 0..31, using 0");
    r.desc.layer = 0;
  }
  // Cleared as soon as the layer is in range, so a later fault is reported again.
  r.badLayerReported = badLayer;
  r.shape = ToWorldShape(desc.shape, desc.pose);
  r.valid = Finite(r.shape) && Finite(desc.pose.position);
  if (!r.valid && !r.badGeometryReported)
    Warn("collider " + IdText(r.id) + ": pose or shape is not finite; it takes no part until fixed");
  r.badGeometryReported = !r.valid;
  // Bounds are not computed from a shape with non-finite numbers; a default box stands in.
  r.bounds = r.valid ? Bounds(r.shape) : Aabb{};
}

CollisionWorld::CellRange CollisionWorld::RangeOf(const Aabb& box) const {
  auto cell = [&](float v) {
    // Floor keeps cells the same size on both sides of zero: with cells of 4, -1 falls in cell -1
    // and 1 in cell 0, where truncation would put both in 0.
    const float c = std::floor(v * invCell_);
    return static_cast<int>(std::clamp(c, static_cast<float>(-kCellLimit), static_cast<float>(kCellLimit)));
  };
  CellRange r;
  for (int k = 0; k < 3; ++k) {
    r.min[k] = cell(box.min[k]);
    r.max[k] = cell(box.max[k]);
  }
  return r;
}

std::uint64_t CollisionWorld::CellKey(int x, int y, int z) {
  // Adding the limit makes negative coordinates non-negative before packing, so cell 0 is stored
  // as 1048576.
  auto part = [](int v) { return static_cast<std::uint64_t>(v + kCellLimit) & 0x3FFFFFu; };
  return (part(x) << 44) | (part(y) << 22) | part(z);
}

// The collider must not be in the grid already, or its slot would be listed twice. The cells are
// stored in the record because Unlink needs them later.
void CollisionWorld::Link(std::uint32_t slot) {
  Record& r = *slots_[slot];
  r.cells = RangeOf(r.bounds);
  r.oversized = CellCount(r.cells.min, r.cells.max) > kOversizedCells;
  r.inGrid = true;
  // The first collider sets the bounds outright; merging would take in whatever box was there
  // before.
  gridBounds_ = anyInGrid_ ? gridBounds_.Merged(r.bounds) : r.bounds;
  anyInGrid_ = true;
  if (r.oversized) {
    oversized_.push_back(slot);
    return;
  }
  for (int x = r.cells.min.x; x <= r.cells.max.x; ++x)
    for (int y = r.cells.min.y; y <= r.cells.max.y; ++y)
      for (int z = r.cells.min.z; z <= r.cells.max.z; ++z) {
        auto& list = CellAt(CellKey(x, y, z));
        // A fixed collider's cells get room for the bodies that will pass through them,
        // so a body entering one later does not grow its list.
        if (!r.listedAsBody && list.capacity() < list.size() + kBodyRoom)
          list.reserve(std::max(2 * list.capacity(), list.size() + kBodyRoom));
        list.push_back(slot);
      }
}

// Prefers an emptied map node set aside by Unlink, which still owns its list's buffer, so bodies
// moving between cells seldom need the heap. The key is known to be absent at that point, so the
// insert succeeds.
std::vector<std::uint32_t>& CollisionWorld::CellAt(std::uint64_t key) {
  if (auto it = cells_.find(key); it != cells_.end()) return it->second;
  if (spareCells_.empty()) return cells_[key];
  Cells::node_type node = std::move(spareCells_.back());
  spareCells_.pop_back();
  node.key() = key;
  return cells_.insert(std::move(node)).position->second;
}

// Goes by the cells stored at link time, not by the current bounds, which Apply may already have
// replaced.
void CollisionWorld::Unlink(std::uint32_t slot) {
  Record& r = *slots_[slot];
  auto drop = [slot](std::vector<std::uint32_t>& list) {
    auto it = std::find(list.begin(), list.end(), slot);
    if (it != list.end()) {
      *it = list.back();
      list.pop_back();
    }
  };
  if (r.oversized) {
    drop(oversized_);
  } else {
    for (int x = r.cells.min.x; x <= r.cells.max.x; ++x)
      for (int y = r.cells.min.y; y <= r.cells.max.y; ++y)
        for (int z = r.cells.min.z; z <= r.cells.max.z; ++z) {
          auto it = cells_.find(CellKey(x, y, z));
          if (it == cells_.end()) continue;
          drop(it->second);
          // An emptied cell leaves the map but keeps its node for CellAt, so the map holds no
          // empty lists for queries to walk through.
          if (it->second.empty()) spareCells_.push_back(cells_.extract(it));
        }
  }
  r.inGrid = false;
  r.oversized = false;
}

std::uint32_t CollisionWorld::NextStamp() const {
  // When the counter wraps to 0, old stamps could match new queries and hide colliders, so all are
  // reset and counting restarts at 1.
  if (++stampCounter_ == 0) {
    for (const auto& s : slots_)
      if (s) s->stamp = 0;
    stampCounter_ = 1;
  }
  return stampCounter_;
}

// A collider spanning several cells is met in each of them; the stamp lets only the first meeting
// through. The stamps are shared by all queries, so fn must not start another query on the same
// world, nor may two threads query at once. The result refers to fn and must not outlive it.
template <class Fn>
auto CollisionWorld::OncePerQuery(Fn& fn) const {
  return [this, &fn, stamp = NextStamp()](std::uint32_t slot) {
    const Record& r = *slots_[slot];
    if (r.stamp == stamp) return;
    r.stamp = stamp;
    fn(slot);
  };
}

// Hands over candidates, not hits: oversized colliders come without any test and the others merely
// share a cell with the box, so each caller tests bounds or shapes itself.
template <class Fn>
void CollisionWorld::ForEachNear(const Aabb& box, Fn&& fn) const {
  auto visit = OncePerQuery(fn);
  for (std::uint32_t slot : oversized_) visit(slot);
  if (!anyInGrid_ || !box.Overlaps(gridBounds_)) return;
  // Clip the query to what the grid holds so a huge query stays cheap.
  const Aabb clipped{glm::max(box.min, gridBounds_.min), glm::min(box.max, gridBounds_.max)};
  const CellRange range = RangeOf(clipped);
  // Scanning the slots is cheaper when the range has far more cells than there are colliders: with
  // 100 slots, a range of 10 by 10 by 10 cells exceeds 612 and takes this path. Oversized
  // colliders turn up again here, but their stamp skips them.
  if (CellCount(range.min, range.max) > static_cast<std::int64_t>(slots_.size()) + kOversizedCells) {
    for (std::uint32_t slot = 0; slot < slots_.size(); ++slot)
      if (slots_[slot] && slots_[slot]->inGrid) visit(slot);
    return;
  }
  for (int x = range.min.x; x <= range.max.x; ++x)
    for (int y = range.min.y; y <= range.max.y; ++y)
      for (int z = range.min.z; z <= range.max.z; ++z) {
        auto it = cells_.find(CellKey(x, y, z));
        if (it == cells_.end()) continue;
        for (std::uint32_t slot : it->second) visit(slot);
      }
}

// Visits cells in the order the ray enters them. dir must have unit length, so that the t values
// are distances, and stop is asked before each cell with the distance at which the ray enters it.
template <class Fn, class Stop>
void CollisionWorld::WalkRay(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, Fn&& fn,
                             Stop&& stop) const {
  auto visit = OncePerQuery(fn);
  for (std::uint32_t slot : oversized_) visit(slot);
  if (!anyInGrid_) return;

  // Clip the ray to the grid's bounds.
  float t0 = 0.f;
  float t1 = maxDistance;
  for (int k = 0; k < 3; ++k) {
    // A ray parallel to this pair of faces either lies between them all the way or misses the
    // grid, and dividing by its direction would be meaningless.
    if (std::abs(dir[k]) < 1e-12f) {
      if (origin[k] < gridBounds_.min[k] || origin[k] > gridBounds_.max[k]) return;
      continue;
    }
    // For bounds 0 to 8, origin -2 and direction 1 the ray is inside from 2 to 10. The stretch
    // common to all axes is what remains, which also makes an infinite maxDistance finite.
    float a = (gridBounds_.min[k] - origin[k]) / dir[k];
    float b = (gridBounds_.max[k] - origin[k]) / dir[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return;
  }

  const CellRange limits = RangeOf(gridBounds_);
  const glm::vec3 start = origin + dir * t0;
  // Rounding can place the entry point just outside the grid, so the first cell is clamped into
  // it.
  glm::ivec3 cell = glm::clamp(RangeOf(Aabb{start, start}).min, limits.min, limits.max);
  glm::ivec3 step(0);
  // An axis along which the ray does not move stays at infinity and is never chosen as the next
  // border.
  glm::vec3 tMax(std::numeric_limits<float>::infinity());
  glm::vec3 tDelta(std::numeric_limits<float>::infinity());
  for (int k = 0; k < 3; ++k) {
    if (dir[k] > 1e-12f) {
      step[k] = 1;
      // Distance to the next border on this axis. With cells of 4, start 1, direction 0.5 and t0
      // 0, the border at 4 is reached at 6, and the following ones come every 8.
      tMax[k] = t0 + ((static_cast<float>(cell[k]) + 1.f) * cellSize_ - start[k]) / dir[k];
      tDelta[k] = cellSize_ / dir[k];
    } else if (dir[k] < -1e-12f) {
      step[k] = -1;
      tMax[k] = t0 + (static_cast<float>(cell[k]) * cellSize_ - start[k]) / dir[k];
      tDelta[k] = -cellSize_ / dir[k];
    }
  }
  float t = t0;
  std::int64_t budget = 3;
  // The ray never turns back on an axis, so it enters no more cells than the axis lengths added
  // up. A grid of 10 by 5 by 1 allows 19 rounds, and the loop ends even if rounding upsets the
  // distances.
  for (int k = 0; k < 3; ++k) budget += std::int64_t{limits.max[k]} - limits.min[k] + 1;
  while (budget-- > 0) {
    if (stop(t)) return;
    auto it = cells_.find(CellKey(cell.x, cell.y, cell.z));
    if (it != cells_.end())
      for (std::uint32_t slot : it->second) visit(slot);
    // The nearest border decides which neighbor is entered next; on a tie the earlier axis goes
    // first.
    int axis = 0;
    if (tMax[1] < tMax[axis]) axis = 1;
    if (tMax[2] < tMax[axis]) axis = 2;
    t = tMax[axis];
    if (t > t1) return;
    cell[axis] += step[axis];
    if (cell[axis] < limits.min[axis] || cell[axis] > limits.max[axis]) return;
    tMax[axis] += tDelta[axis];
  }
}

// Contacts are reported only where at least one side is a trigger and at least one belongs to a
// body. Two colliders of the same body never pair.
bool CollisionWorld::Pairable(const Record& x, const Record& y) const {
  if (!x.desc.isTrigger && !y.desc.isTrigger) return false;
  const bool xBody = x.desc.bodyId >= 0;
  const bool yBody = y.desc.bodyId >= 0;
  if (!xBody && !yBody) return false;
  if (xBody && yBody && x.desc.bodyId == y.desc.bodyId) return false;
  return LayersInteract(x.desc.layer, y.desc.layer);
}

// Apply replaces a layer out of range with 0, so the shift stays within the mask's 32 bits.
bool CollisionWorld::Passes(const Record& r, LayerMask mask, bool hitTriggers) const {
  return Live(r) && ((mask >> r.desc.layer) & 1u) && (hitTriggers || !r.desc.isTrigger);
}

// The returned list is a member that the next call overwrites, so read or copy it before then.
const std::vector<ContactEvent>& CollisionWorld::StepContacts() {
  // Both lists keep their buffers from step to step.
  std::vector<PairState>& now = now_;
  now.clear();
  // Pairs need a body, so only bodies look for partners; `now` is sorted below.
  for (std::uint32_t slot : bodySlots_) {
    const Record& r = *slots_[slot];
    if (!r.inGrid) continue;
    ForEachNear(r.bounds, [&](std::uint32_t other) {
      const Record& o = *slots_[other];
      if (o.id == r.id) return;
      // A pair of two body colliders is met from both sides; keep the lower id's view.
      if (o.desc.bodyId >= 0 && o.id < r.id) return;
      // Ordered from cheap to costly: flags and layers, then boxes, then the exact shapes.
      if (!Pairable(r, o) || !r.bounds.Overlaps(o.bounds) || !Overlap(r.shape, o.shape)) return;
      if (r.id < o.id)
        now.push_back({r.id, o.id, r.epoch, o.epoch});
      else
        now.push_back({o.id, r.id, o.epoch, r.epoch});
    });
  }
  auto key = [](const PairState& p) { return std::tie(p.a, p.b); };
  std::sort(now.begin(), now.end(), [&](const PairState& x, const PairState& y) { return key(x) < key(y); });

  std::vector<ContactEvent>& events = events_;
  events.clear();
  std::size_t i = 0;
  std::size_t j = 0;
  auto exitIfStillThere = [&](const PairState& p) {
    const Record* a = Find(p.a);
    const Record* b = Find(p.b);
    // Epochs move on whenever a collider stops being live, so equal epochs mean both
    // stayed live since the pair was last seen.
    if (a && b && a->epoch == p.epochA && b->epoch == p.epochB) events.push_back({p.a, p.b, ContactKind::Exit});
  };
  // Walks both sorted lists side by side. With unchanged epochs, old pairs (1,2) and (1,5) and new
  // pairs (1,5) and (3,4) give Exit for (1,2), Stay for (1,5) and Enter for (3,4).
  while (i < touching_.size() || j < now.size()) {
    if (j == now.size() || (i < touching_.size() && key(touching_[i]) < key(now[j]))) {
      exitIfStillThere(touching_[i++]);
    } else if (i == touching_.size() || key(now[j]) < key(touching_[i])) {
      events.push_back({now[j].a, now[j].b, ContactKind::Enter});
      ++j;
    } else {
      const PairState& before = touching_[i];
      const PairState& after = now[j];
      // If either collider stopped being live between the steps, the pair counts as newly met: it
      // gets Enter again, with no Exit before it.
      const bool same = before.epochA == after.epochA && before.epochB == after.epochB;
      events.push_back({after.a, after.b, same ? ContactKind::Stay : ContactKind::Enter});
      ++i;
      ++j;
    }
  }
  // This step's pairs become the ones to compare with next time; the old buffer is cleared and
  // refilled by the next call.
  touching_.swap(now);
  return events;
}

std::optional<RayHit> CollisionWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance, LayerMask layerMask, bool hitTriggers) const {
  // Only NaN is refused for the distance; infinity is allowed and means the ray has no end.
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
    Warn("raycast with a non-finite origin, direction or distance");
    return std::nullopt;
  }
  const float len = glm::length(direction);
  if (len < 1e-12f) {
    Warn("raycast with a zero direction");
    return std::nullopt;
  }
  if (maxDistance < 0.f) return std::nullopt;
  const glm::vec3 dir = direction / len;
  std::optional<RayHit> best;
  // A collider can be hit well beyond the cell it was found in, so a first hit does not end the
  // walk. It ends once the best hit lies strictly before the next cell; at equal distance it goes
  // on, so that a tie can still be settled.
  WalkRay(
      origin, dir, maxDistance,
      [&](std::uint32_t slot) {
        const Record& r = *slots_[slot];
        if (!Passes(r, layerMask, hitTriggers)) return;
        const auto hit = physics::Raycast(r.shape, origin, dir, maxDistance);
        if (!hit) return;
        // At equal distance the lower id wins, so the answer does not depend on the order in which
        // slots are visited.
        if (best && (hit->distance > best->distance || (hit->distance == best->distance && r.id > best->collider)))
          return;
        best = RayHit{hit->point, hit->normal, hit->distance, r.id};
      },
      [&](float cellStart) { return best && best->distance < cellStart; });
  return best;
}

// Gives at most one hit per collider and walks the ray to its end, since nothing found early rules
// out later hits.
std::vector<RayHit> CollisionWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                               float maxDistance, LayerMask layerMask, bool hitTriggers) const {
  std::vector<RayHit> hits;
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
    Warn("raycast with a non-finite origin, direction or distance");
    return hits;
  }
  const float len = glm::length(direction);
  if (len < 1e-12f) {
    Warn("raycast with a zero direction");
    return hits;
  }
  if (maxDistance < 0.f) return hits;
  const glm::vec3 dir = direction / len;
  WalkRay(
      origin, dir, maxDistance,
      [&](std::uint32_t slot) {
        const Record& r = *slots_[slot];
        if (!Passes(r, layerMask, hitTriggers)) return;
        if (const auto hit = physics::Raycast(r.shape, origin, dir, maxDistance))
          hits.push_back(RayHit{hit->point, hit->normal, hit->distance, r.id});
      },
      [](float) { return false; });
  // Visiting order follows the cells, not the distance, so hits are sorted by distance and then by
  // id.
  std::sort(hits.begin(), hits.end(), [](const RayHit& x, const RayHit& y) {
    return std::tie(x.distance, x.collider) < std::tie(y.distance, y.collider);
  });
  return hits;
}

// A radius of 0 is accepted and tests a single point. The ids are sorted because their order in
// the cells depends on past moves.
std::vector<ColliderId> CollisionWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                      LayerMask layerMask, bool hitTriggers) const {
  std::vector<ColliderId> ids;
  if (!Finite(center) || !std::isfinite(radius) || radius < 0.f) {
    Warn("sphere overlap with a non-finite center or a bad radius");
    return ids;
  }
  const Shape probe = Sphere{center, radius};
  const Aabb box = Bounds(probe);
  ForEachNear(box, [&](std::uint32_t slot) {
    const Record& r = *slots_[slot];
    if (Passes(r, layerMask, hitTriggers) && r.bounds.Overlaps(box) && Overlap(probe, r.shape)) ids.push_back(r.id);
  });
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<ColliderId> CollisionWorld::QueryBounds(const Aabb& bounds, LayerMask layerMask,
                                                    bool hitTriggers) const {
  std::vector<ColliderId> ids;
  QueryBounds(bounds, layerMask, hitTriggers, ids);
  return ids;
}

// Compares boxes only, so a returned collider's shape may still miss the given bounds. The list is
// cleared before the input is checked, so a refused query leaves no old ids in it, and a caller
// that keeps the vector reuses its buffer.
void CollisionWorld::QueryBounds(const Aabb& bounds, LayerMask layerMask, bool hitTriggers,
                                 std::vector<ColliderId>& ids) const {
  ids.clear();
  if (!Finite(bounds.min) || !Finite(bounds.max)) {
    Warn("bounds query with non-finite bounds");
    return;
  }
  ForEachNear(bounds, [&](std::uint32_t slot) {
    const Record& r = *slots_[slot];
    if (Passes(r, layerMask, hitTriggers) && r.bounds.Overlaps(bounds)) ids.push_back(r.id);
  });
  std::sort(ids.begin(), ids.end());
}

}  // namespace engine::physics
