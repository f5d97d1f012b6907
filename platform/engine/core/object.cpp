/*
 * Keeps the tree of scene objects and turns changes to it into engine work: activation,
 * destruction, move logging and structure stamps. An object owns its components and its children,
 * while parent links are raw pointers, so unlinking and relinking must keep both sides in step.
 * Transforms store only local values and derive world values by walking up to the root. Methods
 * that alter the tree or the active state first finish the links and flags and then call the
 * engine, because user callbacks may run from there.
 */
#include "platform/engine/core/object.h"

#include <algorithm>
#include <limits>
#include <typeindex>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/log/debug_log.h"
#include "platform/engine/math/math_ext.h"
#include "platform/engine/routine/routine.h"
#include "platform/engine/tween/tween.h"

namespace engine {

// ---- Component ----

Component::~Component() {
  // An index of -1 means the component never took a registry slot. The engine is checked too,
  // since a component may be freed when none is current.
  if (registryIndex_ != static_cast<size_t>(-1) && Engine::HasCurrent()) Engine::Current().Unregister(*this);
}

uint32_t Component::TypeIndexOf(const std::type_info& type) {
  static std::unordered_map<std::type_index, uint32_t> indices;
  // The size is read before the insertion, so the first type gets 0 and the next 1; a known type
  // keeps its number. Numbers follow the order of first use and may differ between runs, so don't
  // store them.
  return indices.try_emplace(std::type_index(type), static_cast<uint32_t>(indices.size())).first->second;
}

const std::string& Component::name() const { return owner_->name(); }


void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // On an inactive or destroyed object only the flag is recorded and no callback runs.
  if (IsDestroyed() || !owner_->activeInHierarchy()) return;
  auto& engine = Engine::Current();
  if (value) {
    // A component that was never awoken goes through activation, so that its creation step comes
    // before OnEnable.
    if (!awoken_) {
      engine.RequestActivation(*this);
      return;
    }
    if (!enableCalled_) {
      // Set before the callback: if OnEnable disables the component again, the nested call finds
      // the flag set and runs the matching OnDisable.
      enableCalled_ = true;
      engine.Guarded("OnEnable", [this] { OnEnable(); });
      engine.QueueStart(*this);
    }
  } else if (enableCalled_) {
    enableCalled_ = false;
    engine.Guarded("OnDisable", [this] { OnDisable(); });
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (IsDestroyed() || !owner_->activeInHierarchy()) {
    Debug::LogWarning("Coroutine couldn't be started because the game object '" + owner_->name() +
                      "' is inactive");
    return {};
  }
  return Engine::Current().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
  if (handle) Engine::Current().routines().Stop(handle);
}

void Component::StopAllCoroutines() { Engine::Current().routines().StopAll(this); }

// ---- Transform ----

glm::vec3 Transform::localEulerAngles() const { return math::ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { Write(localRotation_, math::Euler(degrees)); }

Transform::~Transform() {
  // The engine's list of moved transforms holds raw pointers, so a logged one must leave it before
  // its memory goes.
  if (moveLogged_ && Engine::HasCurrent()) Engine::Current().ForgetMove(*this);
}

glm::mat4 Transform::localToWorldMatrix() const {
  // Read from right to left: scale, then rotate, then move. With scale 2, no rotation and position
  // (5,0,0), the local point (1,0,0) lands on (7,0,0).
  glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.f), localScale_);
  const Transform* p = parent();
  return p ? p->localToWorldMatrix() * local : local;
}

// Needs a nonzero scale on each axis up the chain, because a matrix that flattens an axis has no
// inverse.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
  const Transform* p = parent();
  if (!p) return localPosition_;
  // An object's own rotation and scale don't shift its origin, so the parent's matrix is enough.
  return glm::vec3(p->localToWorldMatrix() * glm::vec4(localPosition_, 1.f));
}

void Transform::SetPosition(const glm::vec3& world) {
  const Transform* p = parent();
  Write(localPosition_, p ? glm::vec3(p->worldToLocalMatrix() * glm::vec4(world, 1.f)) : world);
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
  const Transform* p = parent();
  // World rotation is parent * local, so the local part is inverse(parent) * q. Normalizing stops
  // rounding errors from building up.
  Write(localRotation_, glm::normalize(p ? glm::inverse(p->rotation()) * q : q));
}

glm::vec3 Transform::eulerAngles() const { return math::ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(math::Euler(degrees)); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  // Multiplies axis by axis and ignores rotation: (2,1,1) over (3,1,1) gives (6,1,1). Under a
  // rotated parent with uneven scale the result is only an approximation.
  return p ? p->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
void Transform::SetForward(const glm::vec3& direction) {
  SetRotation(math::LookRotation(direction, {0, 1, 0}, rotation()));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.f));
}
// Directions are only rotated, so they keep their length whatever the scale, unlike points.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  SetRotation(math::LookRotation(worldTarget - position(), worldUp, rotation()));
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
  // Multiplying on the right turns the object about its own axes, not those of its parent.
  Write(localRotation_, glm::normalize(localRotation_ * math::Euler(eulerDegrees)));
}

// Takes the highest stamp from here to the root, since an ancestor's change also alters this world
// pose. An own stamp of 4 under a parent with 9 gives 9.
uint64_t Transform::ChainStamp() const {
  uint64_t stamp = stamp_;
  for (const Transform* p = parent(); p; p = p->parent()) stamp = std::max(stamp, p->stamp_);
  return stamp;
}

Transform* Transform::parent() const {
  GameObject* p = gameObject().parent_;
  return p ? &p->transform() : nullptr;
}

Ref<Transform> Transform::parentRef() const {
  Transform* p = parent();
  return p ? p->Self<Transform>() : Ref<Transform>();
}

int Transform::childCount() const { return static_cast<int>(gameObject().children_.size()); }

Transform& Transform::GetChild(int index) const {
  const auto& children = gameObject().children_;
  if (index < 0 || index >= static_cast<int>(children.size()))
    throw NullReference("child index " + std::to_string(index) + " out of range on '" + name() + "'");
  return children[static_cast<size_t>(index)]->transform();
}

// "A/B" looks for a child A and then for B below it. The first live match at each level is final:
// if two children are called A and only the second has a B, the result is empty.
Ref<Transform> Transform::Find(const std::string& path) const {
  const GameObject* at = &gameObject();
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(begin, end - begin);
    const GameObject* next = nullptr;
    for (const auto& child : at->children_)
      if (!child->IsDestroyed() && child->name() == part) {
        next = child.get();
        break;
      }
    if (!next) return {};
    at = next;
    // After the last part, end equals the path's length, so begin passes it and the loop stops.
    begin = end + 1;
  }
  return at->transform().Self<Transform>();
}

int Transform::GetSiblingIndex() const {
  GameObject& self = gameObject();
  const auto& list = self.parent_ ? self.parent_->children_ : Engine::Current().Roots();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &self) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  GameObject& self = gameObject();
  if (!self.parent_) return;  // the order of roots is the order of creation
  auto& list = self.parent_->children_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &self; });
  if (it == list.end()) return;
  // This copy keeps the object alive while the list has no entry for it.
  auto keep = *it;
  list.erase(it);
  // Clamped after the removal, so the list's size means the last place: in a list of 3, index 10
  // becomes 2.
  const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), keep);
  Engine::Current().StructureChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// An object counts as a child of itself; SetParent relies on this to refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform& other) const {
  for (const GameObject* o = &gameObject(); o; o = o->parent_)
    if (o == &other.gameObject()) return true;
  return false;
}

Transform& Transform::root() {
  GameObject* o = &gameObject();
  while (o->parent_) o = o->parent_;
  return o->transform();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject& self = gameObject();
  GameObject* target = newParent ? &newParent->gameObject() : nullptr;
  if (target == self.parent_) return;
  if (target && newParent->IsChildOf(*this)) {
    Debug::LogError("Cannot make '" + self.name() + "' a child of its own descendant '" + target->name() + "'");
    return;
  }
  auto& engine = Engine::Current();
  // World values, active state and scene are read through the old parent, so they must be taken
  // before the links change.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  const bool wasActive = self.activeInHierarchy();
  const int scene = self.scene();

  std::shared_ptr<GameObject> keep;
  if (self.parent_) {
    auto& list = self.parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &self; });
    keep = *it;
    list.erase(it);
  } else {
    keep = engine.TakeRoot(self);
  }
  // The watchers at and below this object move from the old ancestors to the new.
  const int watched = static_cast<int>(self.watchers_);
  // AddWatchers climbs the parent links, so the old ancestors must be reduced before parent_
  // changes and the new ones raised after it.
  if (watched && self.parent_) self.parent_->AddWatchers(-watched);
  self.parent_ = target;
  engine.StructureChanged();
  if (watched && target) target->AddWatchers(watched);
  self.RefreshActive();
  if (target) {
    target->children_.push_back(keep);
  } else {
    // Only a root's scene_ is read, so an object that becomes a root must take over the scene of
    // its former tree.
    keep->scene_ = scene;
    engine.AddRoot(keep);
  }
  if (worldPositionStays) {
    // The new parent is already linked, so these setters work out the local values against it.
    SetPosition(worldPos);
    SetRotation(worldRot);
    const glm::vec3 parentScale = newParent ? newParent->lossyScale() : glm::vec3(1.f);
    glm::vec3 local = localScale_;
    // A world scale of 6 under a parent scale of 2 gives a local 3. Where the parent's scale is 0
    // the old local value stays, avoiding a division by zero.
    for (int i = 0; i < 3; ++i)
      if (parentScale[i] != 0.f) local[i] = worldScale[i] / parentScale[i];
    localScale_ = local;
  }
  // Needed even when the local values are kept, because the new parent changes the world pose.
  Touch();
  const bool nowActive = self.activeInHierarchy();
  // Comes last, so that callbacks see the finished hierarchy.
  if (wasActive != nowActive) {
    if (nowActive)
      engine.ActivateTree(self);
    else
      engine.DeactivateTree(self);
  }
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  for (auto& child : children_) {
    // A child may outlive this object through another shared pointer. Its link is cleared first,
    // because RefreshActive reads it to decide the new state.
    child->parent_ = nullptr;
    child->RefreshActive();
  }
  // Components go before the object; each clears its registry slot.
  components_.clear();
  removed_.clear();
}

Ref<GameObject> GameObject::Create(const std::string& name, Transform* parent) {
  auto& engine = Engine::Current();
  // Must be a shared pointer before the transform is added, since Attach calls shared_from_this.
  auto object = std::make_shared<GameObject>(name);
  object->scene_ = engine.activeScene();
  engine.StructureChanged();
  object->AddComponent<Transform>();
  if (parent) {
    GameObject& p = parent->gameObject();
    object->parent_ = &p;
    object->RefreshActive();
    p.children_.push_back(object);
  } else {
    engine.AddRoot(object);
  }
  return Ref<GameObject>(object);
}

Ref<GameObject> GameObject::Find(const std::string& name) {
  Ref<GameObject> found;
  for (auto& root : Engine::Current().Roots()) {
    if (root->IsDestroyed() || !root->activeSelf()) continue;
    root->ForEachInTree([&](GameObject& o) {
      // The walk can't be stopped early, so the check on found keeps the first match, parents
      // before their children.
      if (!found && o.name() == name && o.activeInHierarchy()) found = o.Self();
    });
    if (found) break;
  }
  return found;
}

int GameObject::scene() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}


void GameObject::SetLayer(int layer) {
  if (layer_ == layer) return;
  layer_ = layer;
  // Watchers learn of a layer change through the list of moved transforms; moveLogged_ prevents a
  // second entry.
  if (watchers_ > 0 && transform_ && !transform_->moveLogged_) Engine::Current().LogMove(*transform_);
}

void GameObject::AddWatchers(int delta) {
  // Added in signed 64 bits so that a negative delta works on the unsigned count: 3 with -2 gives
  // 1.
  for (GameObject* o = this; o; o = o->parent_) o->watchers_ = static_cast<uint32_t>(static_cast<int64_t>(o->watchers_) + delta);
}

void GameObject::RefreshActive() {
  const bool value = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (value == activeInHierarchy_) return;  // then nothing below changes either
  activeInHierarchy_ = value;
  for (auto& child : children_) child->RefreshActive();
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  const bool was = activeInHierarchy();
  activeSelf_ = value;
  RefreshActive();
  const bool now = activeInHierarchy();
  // Under an inactive parent only activeSelf_ changes, so there is nothing to activate or
  // deactivate.
  if (was == now || IsDestroyed()) return;
  auto& engine = Engine::Current();
  if (now)
    engine.ActivateTree(*this);
  else
    engine.DeactivateTree(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t steps) {
  Component& c = *component;
  c.owner_ = this;
  c.SetOwnerObject(this);
  // Points at the component but shares the object's reference count, so the component has no
  // lifetime count of its own.
  c.self_ = std::shared_ptr<Component>(shared_from_this(), &c);
  c.typeIndex_ = Component::TypeIndexOf(typeid(c));
  c.steps_ = steps;
  if (!transform_) transform_ = ComponentAs<Transform>(&c);
  components_.push_back(std::move(component));
  auto& engine = Engine::Current();
  engine.StructureChanged();
  engine.Register(c);
  engine.ForEachModule("component added", [&](EngineModule& m) { m.OnComponentAdded(c); });
  // Modules have heard of the component before its creation steps can run. The transform is left
  // out, as Create attaches it before linking the object to its parent.
  if (&c != transform_) engine.RequestActivation(c);
}

void GameObject::ForEachInTree(const std::function<void(GameObject&)>& fn) {
  fn(*this);
  // The copy also holds the children alive if the callback removes them. Children added here after
  // this point are not visited.
  auto children = children_;  // the callback may change the hierarchy
  for (auto& child : children) child->ForEachInTree(fn);
}

// ---- free functions ----

void Destroy(GameObject& object) { Engine::Current().QueueDestroy(object); }

void Destroy(const Ref<GameObject>& object) {
  if (auto* o = object.Get()) Destroy(*o);
}

void DestroyComponent(Component& component) {
  if (ComponentAs<Transform>(&component)) {
    Debug::LogError("A transform cannot be destroyed on its own; destroy its object instead");
    return;
  }
  Engine::Current().QueueDestroy(component);
}

void Destroy(const Ref<GameObject>& object, float delaySeconds) {
  if (delaySeconds <= 0) {
    Destroy(object);
    return;
  }
  Ref<GameObject> keep = object;
  tween::DelayedCall(delaySeconds, [keep] { Destroy(keep); });
}

void DontDestroyOnLoad(GameObject& object) {
  GameObject* o = &object;
  while (o->parent_) o = o->parent_;
  // Set on the root, where scene() reads it, so the whole tree is kept along with the object.
  o->scene_ = Engine::kDontDestroyScene;
}

Ref<GameObject> Instantiate(const Prefab& prefab, Transform* parent) {
  if (!prefab) {
    Debug::LogError("The object you want to instantiate is null");
    return {};
  }
  Engine::BuildScope scope;
  Ref<GameObject> made = prefab(parent);
  // Covers a prefab that did not use the parent it was given. Passing false keeps the local
  // placement the builder chose.
  if (made && parent && made->transform().parent() != parent) made->transform().SetParent(parent, false);
  return made;
}

Ref<GameObject> Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent) {
  // Build scopes nest: this outer one stays open after the inner call returns, so creation steps
  // wait until the position and rotation are set.
  Engine::BuildScope scope;
  Ref<GameObject> made = Instantiate(prefab, parent);
  if (made) made->transform().SetPositionAndRotation(position, rotation);
  return made;
}

}  // namespace engine
