/*
 * Builds a block in passes over one description. BuildPart makes the object tree depth first and
 * queues the parts that need others to exist; BuildBlock then attaches the map components, works
 * through the queue and adds the lanes last. Role paths are resolved against the finished tree,
 * and a path that finds nothing is passed over. LoadBlockTemplates reads the files and wraps each
 * description in a prefab that calls BuildBlock for every copy.
 */
#include "gameplay/map/block_builder.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "gameplay/map/block_kinds.h"
#include "gameplay/map/map_block_controller.h"
#include "gameplay/map/map_transition.h"
#include "gameplay/map/mesh_part.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/math/math_ext.h"
#include "platform/engine/navigation/nav_components.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/spline/spline_components.h"

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using json = nlohmann::json;

namespace {

// Work put off until the tree is complete, since an animator may name a container that is built
// after it. The desc pointer leads into the BlockDesc being built, which must stay unchanged until
// BuildBlock returns.
struct Pending {
  GameObject* object = nullptr;  // alive: the block under construction owns it
  const PartDesc* desc = nullptr;
};

// Calls itself for the children with this part as their parent, so their poses are local to it.
// All levels share the one `later` queue.
Ref<GameObject> BuildPart(const PartDesc& d, Transform* parent, std::vector<Pending>& later) {
  auto o = GameObject::Create(d.name, parent);
  Transform& t = o->transform();
  t.SetLocalPosition(d.position);
  t.SetLocalRotation(engine::math::Euler(d.rotation));
  t.SetLocalScale(d.scale);
  o->SetLayer(d.layer);
  if (!d.mesh.empty()) {
    auto mesh = o->AddComponent<MeshPart>();
    mesh->mesh = d.mesh;
    mesh->color = d.color;
    mesh->materialCount = d.materials;
  }
  for (const auto& b : d.boxes) {
    auto box = o->AddComponent<engine::BoxCollider>();
    box->center = b.center;
    box->size = b.size;
    box->isTrigger = b.trigger;
  }
  for (const auto& w : d.walkables) {
    auto walk = o->AddComponent<engine::NavWalkable>();
    walk->center = w.center;
    walk->size = w.size;
    walk->areaType = w.areaType;
  }
  if (d.spline) {
    auto holder = o->AddComponent<engine::SplineContainerComponent>();
    engine::Spline& s = holder->Spline();
    for (const auto& k : d.spline->knots) s.Add(engine::BezierKnot(k));
    s.SetClosed(d.spline->closed);
  }
  for (const auto& c : d.children) BuildPart(c, &t, later);
  // Queued after the children, so a child is dressed before its parent.
  if (d.splineAnimate || !d.kind.empty()) later.push_back({o.Get(), &d});
  if (!d.active) o->SetActive(false);
  return o;
}

// Gives an empty Ref when the path leads to no object.
Ref<GameObject> At(GameObject& root, const std::string& path) {
  auto t = root.transform().Find(path);
  return t ? t->gameObject().Self() : Ref<GameObject>();
}

// Missing objects are dropped and later ones move up, so a position in the result need not match
// the position in `paths`.
std::vector<Ref<GameObject>> AllAt(GameObject& root, const std::vector<std::string>& paths) {
  std::vector<Ref<GameObject>> out;
  for (const auto& p : paths)
    if (auto o = At(root, p)) out.push_back(o);
  return out;
}

// Child objects that do not exist leave their field empty; the lane is made all the same.
Ref<Lane> PlainLane(GameObject& object, const std::string& kind) {
  auto lane = object.AddComponent<Lane>();
  lane->kind = kind;
  Transform& t = object.transform();
  lane->firstTargetPos = t.Find("FirstTargetPos");
  if (auto trigger = t.Find("Trigger")) lane->trigger = trigger->gameObject().Self();
  lane->playerTarget = t.Find("PlayerTarget");
  lane->vehicle = t.Find("Vehicle");
  return lane;
}

}  // namespace

// ---- building ----

Ref<GameObject> BuildBlock(const BlockDesc& desc, Transform* parent) {
  // Held until the function returns, so the kinds' components and the lanes are added inside the
  // scope too.
  engine::Engine::BuildScope scope;
  std::vector<Pending> later;
  auto block = BuildPart(desc.root, parent, later);
  GameObject& root = *block;

  auto map = block->AddComponent<MapTransition>();
  map->ID = desc.id;
  map->width = desc.width;
  map->height = desc.height;
  map->IsFinishMap = desc.isFinishMap;
  map->SetType(desc.bridgeType, desc.moveType, desc.slideType);
  map->animalOnMap = desc.animals;
  for (const auto& p : desc.botStarts)
    if (auto o = At(root, p)) map->botStartPoints.push_back(o->transform().Self<Transform>());

  auto look = block->AddComponent<MapBlockController>();
  look->listWall = AllAt(root, desc.walls);
  if (!desc.back.empty()) look->back = At(root, desc.back);
  look->listMapObject = AllAt(root, desc.decorations);
  if (!desc.soldier.empty()) look->soldierObject = At(root, desc.soldier);
  look->listBanner = AllAt(root, desc.banners);
  look->listVideo = AllAt(root, desc.videos);

  // Within one part the animator is added before the kind's builder runs, so that builder can find
  // it on the object.
  for (const Pending& p : later) {
    if (p.desc->splineAnimate) {
      const auto& a = *p.desc->splineAnimate;
      auto animate = p.object->AddComponent<engine::SplineAnimate>();
      if (auto holder = At(root, a.container))
        animate->Container = holder->GetComponent<engine::SplineContainerComponent>();
      // The animator stays on the part without a curve; only the message tells of it.
      if (!animate->Container)
        engine::Debug::LogError(desc.file + ": " + p.desc->name + ": no spline container at \"" + a.container + "\"");
      animate->Duration = a.duration;
      animate->Easing = a.easing;
      animate->Alignment = a.alignment;
      animate->PlayOnAwake = a.playOnAwake;
    }
    if (!p.desc->kind.empty())
      if (const PartKindBuilder* dress = FindPartKind(p.desc->kind)) (*dress)(*p.object, p.desc->data);
  }

  // Looked up once, as all lanes of a block share one kind.
  const LaneKindBuilder* laneKind = FindLaneKind(desc.laneKind);
  for (const auto& path : desc.lanes) {
    auto object = At(root, path);
    if (!object) continue;
    Ref<Lane> lane;
    if (laneKind) {
      // The lane's data lives in the description, not on the object, so the same path is looked up
      // there as well.
      const PartDesc* part = FindPart(desc.root, path);
      lane = (*laneKind)(*object, part ? part->data : json::object());
    }
    if (!lane) lane = PlainLane(*object, desc.laneKind);
    map->listBridge.push_back(lane);
  }
  return block;
}

MapTemplate MakeTemplate(BlockDesc desc) {
  // The prefab shares ownership of the description, so it lives as long as any copy of the
  // template, and all built blocks read the same constant data.
  auto shared = std::make_shared<const BlockDesc>(std::move(desc));
  MapTemplate t;
  t.ID = shared->id;
  t.name = shared->name;
  t.prefab = [shared](Transform* parent) { return BuildBlock(*shared, parent); };
  return t;
}

std::vector<MapTemplate> LoadBlockTemplates(std::vector<std::string>* errors) {
  namespace fs = std::filesystem;
  std::vector<MapTemplate> out;
  const fs::path dir = engine::ContentPath("blocks");
  auto report = [&](const std::string& m) {
    engine::Debug::LogError(m);
    if (errors) errors->push_back(m);
  };
  std::error_code ec;
  std::vector<fs::path> files;
  // The error_code forms report failure without throwing. An error partway ends the loop, and then
  // no file is loaded, not even those already listed.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  if (ec) {
    report("Block templates: cannot read " + dir.string() + ": " + ec.message());
    return out;
  }
  // Directory order is unspecified; sorting makes the result repeatable and decides which file
  // keeps a shared ID.
  std::sort(files.begin(), files.end());
  std::set<int> taken;
  for (const auto& f : files) {
    const std::string shown = "blocks/" + f.filename().string();
    auto desc = ReadBlockFile(f.string(), shown, errors);
    if (!desc) continue;
    // If a.json and b.json both hold ID 8, a.json is kept and b.json reported.
    if (!taken.insert(desc->id).second) {
      report(shown + ": block ID " + std::to_string(desc->id) + " is already taken by another file; ignored");
      continue;
    }
    out.push_back(MakeTemplate(std::move(*desc)));
  }
  if (files.empty()) report("Block templates: no block files in " + dir.string());
  return out;
}
