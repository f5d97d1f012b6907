/*
 * Turns the creature JSON into plain look structs, then into functions that build finished
 * objects, then into pools on the animal manager. Parsing starts from the structs' defaults and
 * overwrites a field only once its value has passed the checks, so the templates can use the
 * numbers without testing them again. Each template captures its look by value and builds a new
 * object tree on each call. BuildCreaturePools wraps the templates in pool objects, one for each
 * animal look read and one for the doll.
 */
#include "gameplay/creatures/creature_templates.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "foundation/pool/item_pool_manager.h"
#include "gameplay/creatures/animal.h"
#include "gameplay/creatures/animal_manager.h"
#include "gameplay/creatures/doll.h"
#include "gameplay/map/mesh_part.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/particles/beam_effect.h"

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using nlohmann::json;

namespace creatures {
namespace {

// ReadAnimal accepts just these names, with exact case. BuildCreaturePools compares against the
// same strings, so a new kind must be added in both places or its pool is built without reaching
// the manager.
constexpr const char* kKinds[] = {"Panther", "Pig", "Turtle", "Unicorn", "Capy3ra", "YellowBird"};
constexpr int kMaxResolution = 4096;
// Counts entries read, not entries accepted: a rejected entry uses up one of the 64 places.
constexpr size_t kMaxAnimals = 64;

// Reads the fields of one object of the file, telling each fault with its path.
class Fields {
 public:
  // Keeps a reference to the JSON object, so that object must outlive this reader; the two strings
  // are its own.
  Fields(const json& object, std::string source, std::string path)
      : j_(object), source_(std::move(source)), path_(std::move(path)) {}

  std::string Path(const std::string& field) const { return path_.empty() ? field : path_ + "/" + field; }
  bool Has(const char* field) const { return j_.is_object() && j_.contains(field); }
  // Call Has first: indexing a const JSON value with an absent key is undefined in this library.
  const json& operator[](const char* field) const { return j_[field]; }

  void Problem(const std::string& field, const std::string& problem, bool error = false) const {
    engine::ContentProblem(source_, Path(field), problem, error);
  }

  // An absent field is silent, and a bad one is reported; in both cases `out` keeps what the
  // caller put there, which is why the message can print it as the value used. A speed of 25
  // against the range 0 to 20 leaves 1.5 in place.
  void Number(const char* field, float& out, float min, float max) const {
    if (!Has(field)) return;
    const json& v = j_[field];
    if (!v.is_number() || !(v.get<double>() >= min && v.get<double>() <= max)) {
      Problem(field, "expected a number from " + Short(min) + " to " + Short(max) + "; " + Short(out) + " is used");
      return;
    }
    out = v.get<float>();
  }
  // Takes integers only: 120 passes, while 120.0 is stored as a floating-point number and is
  // refused.
  void Whole(const char* field, int& out, int min, int max) const {
    if (!Has(field)) return;
    const json& v = j_[field];
    if (!v.is_number_integer() || v.get<int64_t>() < min || v.get<int64_t>() > max) {
      Problem(field, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) + "; " +
                         std::to_string(out) + " is used");
      return;
    }
    out = static_cast<int>(v.get<int64_t>());
  }
  void Text(const char* field, std::string& out) const {
    if (!Has(field)) return;
    if (!j_[field].is_string() || j_[field].get<std::string>().empty()) {
      Problem(field, "expected a name; \"" + out + "\" is used");
      return;
    }
    out = j_[field].get<std::string>();
  }
  void Flag(const char* field, bool& out) const {
    if (!Has(field)) return;
    if (!j_[field].is_boolean()) {
      Problem(field, std::string("expected true or false; ") + (out ? "true" : "false") + " is used");
      return;
    }
    out = j_[field].get<bool>();
  }
  // Writes `out` only after all three numbers have passed, so a bad third entry cannot leave a
  // half-changed vector. The limit applies to the absolute value.
  static bool Vec3(const json& v, glm::vec3& out, float limit) {
    if (!v.is_array() || v.size() != 3) return false;
    glm::vec3 r{0.f};
    for (int i = 0; i < 3; ++i) {
      if (!v[static_cast<size_t>(i)].is_number()) return false;
      const double d = v[static_cast<size_t>(i)].get<double>();
      if (!(std::abs(d) <= limit)) return false;
      r[i] = static_cast<float>(d);
    }
    out = r;
    return true;
  }
  void Point(const char* field, glm::vec3& out, float limit) const {
    if (Has(field) && !Vec3(j_[field], out, limit))
      Problem(field, "expected [x, y, z], each at most " + Short(limit) + " from 0; the default is used");
  }

 private:
  // Trims the six decimals of to_string for messages: 0.500000 becomes 0.5, and 20.000000 loses
  // its zeros and then the point to become 20.
  static std::string Short(float v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  const json& j_;
  std::string source_;
  std::string path_;
};

// Only a non-object entry or a missing, unknown or repeated kind rejects the whole animal; the
// other fields fall back one by one. `seen` is shared by all entries of one file, so the first
// entry of a kind wins even if some of its fields are bad.
std::optional<AnimalLook> ReadAnimal(const json& e, const std::string& source, size_t i, std::set<std::string>& seen) {
  const std::string path = "animals[" + std::to_string(i) + "]";
  Fields f(e, source, path);
  if (!e.is_object()) {
    engine::ContentProblem(source, path, "expected an animal object; left out", true);
    return std::nullopt;
  }
  AnimalLook look;
  if (!f.Has("kind") || !f["kind"].is_string()) {
    f.Problem("kind", "missing; the entry is left out", true);
    return std::nullopt;
  }
  look.kind = f["kind"].get<std::string>();
  if (std::find(std::begin(kKinds), std::end(kKinds), look.kind) == std::end(kKinds)) {
    f.Problem("kind", "\"" + look.kind + "\" is no animal kind; the entry is left out", true);
    return std::nullopt;
  }
  if (!seen.insert(look.kind).second) {
    f.Problem("kind", look.kind + " is described twice; the later entry is left out", true);
    return std::nullopt;
  }
  // The default mesh follows from the kind, Pig giving animal_Pig, and is set before Text so that
  // a missing or bad name keeps it.
  look.mesh = "animal_" + look.kind;
  f.Text("mesh", look.mesh);
  f.Flag("ferocious", look.ferocious);
  f.Number("speed", look.speed, 0.f, 20.f);
  // Read into a copy, because Vec3 checks only the upper limit: a size such as 0.05 passes it and
  // must still be refused before it reaches the look.
  glm::vec3 box = look.box;
  if (f.Has("box") && (!Fields::Vec3(f["box"], box, 10.f) || box.x < 0.1f || box.y < 0.1f || box.z < 0.1f))
    f.Problem("box", "expected [x, y, z] sizes from 0.1 to 10; the default is used");
  else
    look.box = box;
  if (f.Has("fan")) {
    glm::vec3 fan{0.f};
    f.Point("fan", fan, 10.f);
    // Point reports a bad value but returns nothing, so the check is repeated to decide whether
    // there is a fan. A bad one leaves the optional empty.
    if (Fields::Vec3(f["fan"], fan, 10.f)) look.fan = fan;
  }
  return look;
}

// A doll is returned whatever the data holds; each bad field costs only its own value.
DollLook ReadDoll(const json& d, const std::string& source) {
  DollLook look;
  if (!d.is_object()) {
    engine::ContentProblem(source, "doll", "expected an object; the default doll is used");
    return look;
  }
  Fields f(d, source, "doll");
  f.Text("mesh", look.mesh);
  f.Text("headMesh", look.headMesh);
  f.Number("headHeight", look.headHeight, 0.f, 10.f);
  f.Number("turnsPerSecond", look.turnsPerSecond, -10.f, 10.f);
  if (f.Has("cone")) {
    // If "cone" is not an object, Has answers false for each of its fields, so the defaults stay
    // without a message. The "beam" reader below behaves the same.
    Fields c(f["cone"], source, "doll/cone");
    c.Number("height", look.coneHeight, 0.f, 10.f);
    c.Number("range", look.coneRange, 0.f, 100.f);
    c.Number("angle", look.coneAngle, 0.f, 360.f);
    c.Whole("resolution", look.coneResolution, 0, kMaxResolution);
    if (c.Has("layers")) {
      const json& layers = c["layers"];
      if (!layers.is_array()) c.Problem("layers", "expected a list of layer names");
      // Cleared only for a real list, so a wrong type keeps the default mask. The names then build
      // the mask from nothing: layer numbers 0 and 3 give 1 | 8 = 9, and an empty list gives 0.
      if (layers.is_array()) look.coneLayers = 0;
      for (size_t i = 0; layers.is_array() && i < layers.size(); ++i) {
        const int layer = layers[i].is_string() ? engine::LayerMask::NameToLayer(layers[i].get<std::string>()) : -1;
        if (layer < 0) {
          c.Problem("layers[" + std::to_string(i) + "]", "no such layer; left out");
          continue;
        }
        look.coneLayers |= 1 << layer;
      }
    }
  }
  if (f.Has("eyes")) {
    // Collected aside so the eyes change as a pair: one bad point, or a list of any length but
    // two, keeps both defaults.
    std::vector<glm::vec3> eyes;
    const json& list = f["eyes"];
    for (size_t i = 0; list.is_array() && i < list.size() && i < 2; ++i) {
      glm::vec3 eye{0.f};
      if (Fields::Vec3(list[i], eye, 10.f)) eyes.push_back(eye);
    }
    if (!list.is_array() || list.size() != 2 || eyes.size() != 2)
      f.Problem("eyes", "expected two points [x, y, z]; the default eyes are used");
    else
      look.eyes = eyes;
  }
  if (f.Has("beam")) {
    Fields b(f["beam"], source, "doll/beam");
    b.Text("mesh", look.beamMesh);
    b.Number("length", look.beamLength, 0.f, 100.f);
  }
  return look;
}

// Makes a child at a position local to `parent`. Without a mesh name it is a bare pivot or a
// holder for other components.
Ref<GameObject> Part(const std::string& name, Transform& parent, glm::vec3 at, const std::string& mesh = "") {
  auto o = GameObject::Create(name, &parent);
  o->transform().SetLocalPosition(at);
  if (!mesh.empty()) o->AddComponent<MeshPart>()->mesh = mesh;
  return o;
}

}  // namespace

CreatureContent ParseCreatureContent(const json& document, const std::string& source) {
  CreatureContent c;
  if (!document.is_object()) {
    engine::ContentProblem(source, "(file)", "expected an object; no creatures", true);
    return c;
  }
  std::string controller = "creatures/animation/animal.json";
  // The empty path makes messages name the field alone, without a leading slash.
  Fields(document, source, "").Text("animalController", controller);
  c.animalController = engine::LoadAnimatorController(controller);
  if (!document.contains("animals") || !document["animals"].is_array()) {
    engine::ContentProblem(source, "animals", "expected a list of animals; none are made", true);
  } else {
    const json& list = document["animals"];
    if (list.size() > kMaxAnimals)
      engine::ContentProblem(source, "animals", "more than " + std::to_string(kMaxAnimals) +
                                                    " entries; the first are read", true);
    std::set<std::string> seen;
    // Rejected entries are skipped, so positions in `animals` can differ from the indexes shown in
    // messages.
    for (size_t i = 0; i < list.size() && i < kMaxAnimals; ++i)
      if (auto look = ReadAnimal(list[i], source, i, seen)) c.animals.push_back(*look);
  }
  if (document.contains("doll")) c.doll = ReadDoll(document["doll"], source);
  return c;
}

CreatureContent LoadCreatureContent() {
  auto document = engine::LoadContentJson(kCreatureFile);
  // The empty content has a null animation controller, which AnimalTemplate checks for.
  if (!document) return {};  // the load told why; no animals, the default doll
  return ParseCreatureContent(*document, kCreatureFile);
}

// ---- templates ----

engine::Prefab AnimalTemplate(const AnimalLook& look, std::shared_ptr<const engine::AnimatorController> controller) {
  // Copies the look and shares the controller, so the function stays usable after the parsed
  // content is gone.
  return [look, controller](Transform* parent) {
    auto object = GameObject::Create(look.kind, parent);
    Transform& t = object->transform();
    object->AddComponent<engine::Rigidbody>()->isKinematic = true;
    auto box = object->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = look.box;
    // Raises the box by half its height so that it starts at the object's origin: a height of 1
    // puts the centre at 0.5 and the box from 0 to 1.
    box->center = {0.f, look.box.y / 2.f, 0.f};
    auto agent = object->AddComponent<engine::NavMeshAgent>();
    agent->speed = look.speed;
    // Half the narrower ground side: the default 0.9 by 1.4 box gives a radius of 0.45.
    agent->radius = std::min(look.box.x, look.box.z) / 2.f;
    agent->acceleration = 8.f;
    agent->angularSpeed = 360.f;
    agent->stoppingDistance = 0.1f;
    agent->areaMask = Animal::kAreaMask;
    agent->SetEnabled(false);  // switched on when the animal starts, where it was placed
    object->AddComponent<engine::AudioSource>()->spatialBlend = 1.f;
    auto animator = object->AddComponent<engine::Animator>();
    if (controller) animator->SetController(controller);
    auto animal = AddAnimalKind(*object, look.kind);
    animal->IsFerocious = look.ferocious;
    auto model = Part("Model", t, glm::vec3(0.f), look.mesh);
    animal->redZone = Part("RedZone", t, {0.f, 0.02f, 0.f}, "zone_red");
    animal->blueZone = Part("BlueZone", t, {0.f, 0.02f, 0.f}, "zone_blue");
    animal->redZone->SetActive(false);
    animal->blueZone->SetActive(false);
    // Follows the box height: a box 1 high puts it at 1.6.
    animal->noti = Part("Noti", t, {0.f, look.box.y + 0.6f, 0.f}, "animal_noti")->transform().Self<Transform>();
    // Only a YellowBird has a place for the fan; for another kind the value is read but builds
    // nothing. It hangs under the model, so its position is relative to that.
    if (look.fan)
      if (auto bird = animal.As<YellowBird>())
        bird->fanWing = Part("Fan", model->transform(), *look.fan, "bird_fan")->transform().Self<Transform>();
    return object;
  };
}

// Puts one effect on the object and one on its Glow child. DollLaser::StartLaser looks for exactly
// this shape, so moving either effect changes what it finds.
engine::Prefab BeamTemplate(const std::string& mesh, float length) {
  return [mesh, length](Transform* parent) {
    auto object = GameObject::Create("LaserBeam", parent);
    object->AddComponent<MeshPart>()->mesh = mesh;
    object->AddComponent<engine::BeamEffect>()->maxLength = length;
    Part("Glow", object->transform(), glm::vec3(0.f))->AddComponent<engine::BeamEffect>()->maxLength = length;
    return object;
  };
}

engine::Prefab DollTemplate(const DollLook& look) {
  return [look](Transform* parent) {
    auto object = GameObject::Create("Doll", parent);
    Transform& t = object->transform();
    auto doll = object->AddComponent<Doll>();
    doll->rotationSpeed = look.turnsPerSecond;
    Part("Body", t, glm::vec3(0.f), look.mesh);
    // A meshless pivot that the doll turns. The head model, the cone and the eyes are its
    // children, so they turn with it while the body stays still.
    auto head = Part("Head", t, glm::vec3(0.f));
    doll->headTf = head->transform().Self<Transform>();
    Part("HeadModel", head->transform(), {0.f, look.headHeight, 0.f}, look.headMesh);
    // The cone turns with the head, low enough to see the balls.
    auto coneObject = Part("VisionCone", head->transform(), {0.f, look.coneHeight, 0.3f});
    auto cone = coneObject->AddComponent<VisionCone>();
    // Two separate objects even though both are plain materials: VisionCone::seeing compares the
    // pointers to tell whether the cone is red. They are made inside the function, so each doll
    // has its own pair.
    cone->VisionConeMaterial = std::make_shared<engine::Material>("vision_cone");
    cone->VisionConeRedMaterial = std::make_shared<engine::Material>("vision_cone_red");
    cone->VisionRange = look.coneRange;
    cone->VisionAngle = look.coneAngle;
    cone->VisionConeResolution = look.coneResolution;
    cone->VisionObstructingLayer = look.coneLayers;
    doll->visionCone = cone;
    const engine::Prefab beam = BeamTemplate(look.beamMesh, look.beamLength);
    for (size_t i = 0; i < look.eyes.size() && i < 2; ++i) {
      auto laser = Part("Eye" + std::to_string(i), head->transform(), look.eyes[i])->AddComponent<DollLaser>();
      // Both emitters copy the same beam template, and the list's one entry matches their default
      // index 0.
      laser->Prefabs = {beam};
      laser->MaxLength = look.beamLength;
      (i == 0 ? doll->dollLaser1 : doll->dollLaser2) = laser;
    }
    return object;
  };
}

void BuildCreaturePools(AnimalManager& manager, const CreatureContent& content, Transform* parent) {
  // Only creates the pool object and gives it its prefab; the caller decides which manager field
  // receives it.
  auto pool = [parent](const std::string& name, engine::Prefab prefab) {
    auto object = GameObject::Create(name + "Pool", parent);
    auto p = object->AddComponent<ItemPoolManager>();
    p->prefab = MakePoolPrefab(std::move(prefab));
    return p;
  };
  for (const AnimalLook& look : content.animals) {
    auto made = pool(look.kind, AnimalTemplate(look, content.animalController));
    // Parsing admits a kind once, so no field is set twice here. A kind left out of the content
    // leaves its field as it was.
    if (look.kind == "Panther") manager.pantherPool = made;
    if (look.kind == "Pig") manager.pigPool = made;
    if (look.kind == "Turtle") manager.turtlePool = made;
    if (look.kind == "Unicorn") manager.unicornPool = made;
    if (look.kind == "Capy3ra") manager.capy3raPool = made;
    if (look.kind == "YellowBird") manager.yellowBirdPool = made;
  }
  manager.dollPool = pool("Doll", DollTemplate(content.doll));
}

}  // namespace creatures
