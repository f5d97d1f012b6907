#pragma once
// The collision world: collider records, trigger contacts once per fixed step, and
// ray and overlap queries. It knows nothing of scene objects; records carry plain
// poses and flags.
//
// Contacts: a pair is followed while both colliders are enabled and active, at least one
// is a trigger, and at least one belongs to a body (two statics never touch, nor two
// colliders of one body). A pair whose collider is disabled, deactivated or removed is
// forgotten without an exit, so coming back inside gives a fresh enter.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/physics/shapes.h"

namespace engine::physics {

// Issued from 1 upwards in creation order, never reused. 0 is no collider.
using ColliderId = std::uint64_t;
inline constexpr ColliderId kNoCollider = 0;

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr int kLayerCount = 32;

// Shapes in the collider's own space, before its pose.
struct BoxShape {
  glm::vec3 center{0.f};
  glm::vec3 halfExtents{0.5f};
};
struct SphereShape {
  glm::vec3 center{0.f};
  float radius = 0.5f;
};
struct CapsuleShape {
  glm::vec3 center{0.f};
  float radius = 0.5f;
  float height = 2.f;  // caps included
  int axis = 1;        // 0 x, 1 y, 2 z
};
using LocalShape = std::variant<BoxShape, SphereShape, CapsuleShape>;

struct Pose {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};
};

struct ColliderDesc {
  LocalShape shape;
  Pose pose;
  int layer = 0;
  bool isTrigger = false;
  bool enabled = true;
  bool active = true;           // the owning object is active
  std::int64_t bodyId = -1;     // -1: static; colliders of one body share the id
  bool bodyIsController = false;
};

// Places a local shape in the world. Scale multiplies box half extents per axis, a sphere
// radius by the largest axis, a capsule's height by its own axis and its radius by the
// larger of the other two. Signs of the scale are ignored.
Shape ToWorldShape(const LocalShape& shape, const Pose& pose);

enum class ContactKind { Enter, Stay, Exit };

struct ContactEvent {
  ColliderId a = kNoCollider;  // the lower id
  ColliderId b = kNoCollider;
  ContactKind kind = ContactKind::Enter;
};

struct RayHit {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f, 1.f, 0.f};
  float distance = 0.f;
  ColliderId collider = kNoCollider;
};

class CollisionWorld {
 public:
  using WarningSink = std::function<void(const std::string&)>;

  // cellSize: edge of the broad-phase grid cells, about the size of a typical collider.
  explicit CollisionWorld(float cellSize = 4.f);

  // Bad input (unknown ids, layers out of range, non-finite poses) is reported here and
  // ignored or repaired. By default the lines go to standard error.
  void SetWarningSink(WarningSink sink);
  void Warn(const std::string& message) const;

  ColliderId Add(const ColliderDesc& desc);
  // False (with a warning) for an unknown id.
  bool Update(ColliderId id, const ColliderDesc& desc);
  bool SetPose(ColliderId id, const Pose& pose);
  bool SetEnabled(ColliderId id, bool enabled);
  bool SetActive(ColliderId id, bool active);
  bool Remove(ColliderId id);

  bool Contains(ColliderId id) const;
  // Null for an unknown id. The pointers stay valid until the next Add or Remove.
  const ColliderDesc* Desc(ColliderId id) const;
  const Shape* WorldShape(ColliderId id) const;
  // Enabled, active and with usable geometry.
  bool IsLive(ColliderId id) const;
  std::size_t Count() const { return index_.size(); }

  // Layer pairs that never touch in contacts or in the character mover. All pairs touch
  // until told otherwise.
  void SetLayersInteract(int layerA, int layerB, bool interact);
  bool LayersInteract(int layerA, int layerB) const;

  // Once per fixed step: enters, stays and exits ordered by (a, b). The list is the
  // world's own and stays as it is until the next call.
  const std::vector<ContactEvent>& StepContacts();

  // Nearest hit; ties go to the lower id. direction need not be unit length; a zero
  // direction or a negative distance finds nothing.
  std::optional<RayHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                float maxDistance = std::numeric_limits<float>::infinity(),
                                LayerMask layerMask = kAllLayers, bool hitTriggers = true) const;
  // Every hit, nearest first.
  std::vector<RayHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                 float maxDistance = std::numeric_limits<float>::infinity(),
                                 LayerMask layerMask = kAllLayers, bool hitTriggers = true) const;
  // Live colliders touching the sphere, by increasing id.
  std::vector<ColliderId> OverlapSphere(const glm::vec3& center, float radius,
                                        LayerMask layerMask = kAllLayers, bool hitTriggers = true) const;
  // Live colliders whose bounds touch the box (broad phase only), by increasing id.
  std::vector<ColliderId> QueryBounds(const Aabb& bounds, LayerMask layerMask = kAllLayers,
                                      bool hitTriggers = true) const;
  // The same into `out` (cleared first), which keeps its buffer.
  void QueryBounds(const Aabb& bounds, LayerMask layerMask, bool hitTriggers, std::vector<ColliderId>& out) const;

 private:
  struct CellRange {
    glm::ivec3 min{0};
    glm::ivec3 max{-1};
    bool operator==(const CellRange&) const = default;
  };
  struct Record {
    ColliderId id = kNoCollider;
    ColliderDesc desc;
    Shape shape;
    Aabb bounds;
    bool valid = false;     // finite geometry
    bool badLayerReported = false;
    bool badGeometryReported = false;
    bool inGrid = false;
    bool oversized = false;  // too many cells: kept in a separate list
    bool listedAsBody = false;  // in bodySlots_
    CellRange cells;
    std::uint32_t epoch = 0;  // bumped each time the collider stops being live
    mutable std::uint32_t stamp = 0;
  };
  struct PairState {
    ColliderId a = kNoCollider;
    ColliderId b = kNoCollider;
    std::uint32_t epochA = 0;
    std::uint32_t epochB = 0;
  };

  Record* Find(ColliderId id);
  const Record* Find(ColliderId id) const;
  // Updates one collider with a copy of its description changed by `edit`; `what` names
  // the change in the warning for an unknown collider.
  template <class Edit>
  bool Change(ColliderId id, const char* what, Edit edit);
  bool Live(const Record& r) const { return r.valid && r.desc.enabled && r.desc.active; }
  void Apply(Record& r, std::uint32_t slot, const ColliderDesc& desc);
  void Unlist(std::uint32_t slot);
  void Unlink(std::uint32_t slot);
  void Link(std::uint32_t slot);
  std::vector<std::uint32_t>& CellAt(std::uint64_t key);  // made when missing
  CellRange RangeOf(const Aabb& box) const;
  static std::uint64_t CellKey(int x, int y, int z);
  std::uint32_t NextStamp() const;
  // Wraps fn so that it sees each slot once in this query, however many cells hold it.
  template <class Fn>
  auto OncePerQuery(Fn& fn) const;
  bool Pairable(const Record& x, const Record& y) const;
  bool Passes(const Record& r, LayerMask mask, bool hitTriggers) const;
  // Calls fn(slot) once for each live record whose cells or oversized entry meet the range.
  template <class Fn>
  void ForEachNear(const Aabb& box, Fn&& fn) const;
  // Walks the cells along the ray; fn(slot) returns nothing, stop(t) tells when the walk
  // may end at a cell that starts at distance t.
  template <class Fn, class Stop>
  void WalkRay(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, Fn&& fn,
               Stop&& stop) const;

  float cellSize_;
  float invCell_;
  WarningSink warn_;
  ColliderId nextId_ = 1;
  std::vector<std::optional<Record>> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::unordered_map<ColliderId, std::uint32_t> index_;
  using Cells = std::unordered_map<std::uint64_t, std::vector<std::uint32_t>>;
  Cells cells_;  // only cells with something in them
  // Cells emptied, kept with their lists' room for the next cells entered: bodies moving
  // along a track keep leaving cells and entering new ones without allocating.
  std::vector<Cells::node_type> spareCells_;
  std::vector<std::uint32_t> oversized_;
  std::vector<std::uint32_t> bodySlots_;  // records of body colliders, in no order
  Aabb gridBounds_;  // grows only; bounds the ray walk
  bool anyInGrid_ = false;
  mutable std::uint32_t stampCounter_ = 0;
  std::vector<PairState> touching_;  // sorted by (a, b)
  std::vector<PairState> now_;       // the pairs found by the step under way
  std::vector<ContactEvent> events_;
  std::array<LayerMask, kLayerCount> layerMatrix_{};
};

}  // namespace engine::physics
