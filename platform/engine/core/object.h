#pragma once
// Scene objects, components and transforms.
//
// A GameObject owns its components and its children. The engine owns the roots.
// Handles (Ref) to components share the control block of their object, so a
// locked component keeps its whole object in memory, never half of it.
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/core/ref.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Collider;
struct Routine;
class RoutineHandle;

// Base of everything attached to a GameObject. Overridable steps run as the engine's
// lifecycle prescribes (see docs/architecture.md).
class Component : public EngineObject {
 public:
  Component() { SetOwnerObject(nullptr); }
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  inline Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  template <class T>
  Ref<T> GetComponent() const;
  template <class T>
  Ref<T> GetComponentInParent() const;
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const;

  // A handle to this component, typed as the caller needs.
  template <class T = Component>
  Ref<T> Self() const;

  // Step routines owned by this component.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  // Lifecycle.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // Contacts, delivered on the collider's object and on its body's object.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

  bool started() const { return started_; }

  // The per-frame steps a component class overrides, found from its type when it is added,
  // so that each step calls only the components that have it.
  enum Step : uint8_t {
    kFixedUpdateStep = 1,
    kUpdateStep = 2,
    kLateUpdateStep = 4,
    kTriggerSteps = 8,
  };
  static constexpr int kListedSteps = 3;  // FixedUpdate, Update, LateUpdate
  template <class T>
  static constexpr uint8_t StepsOf();
  bool HasSteps(uint8_t steps) const { return (steps_ & steps) != 0; }

  // Dense number of this component's class, given when it is added (for type look-ups).
  static constexpr uint32_t kNoType = UINT32_MAX;
  uint32_t typeIndex() const { return typeIndex_; }

 private:
  friend class Engine;
  friend class GameObject;
  static uint32_t TypeIndexOf(const std::type_info& type);

  GameObject* owner_ = nullptr;  // owner outlives the component
  std::weak_ptr<Component> self_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool activationPending_ = false;
  uint8_t steps_ = 0xFF;
  uint32_t typeIndex_ = kNoType;
  size_t registryIndex_ = static_cast<size_t>(-1);
  size_t stepIndex_[kListedSteps] = {static_cast<size_t>(-1), static_cast<size_t>(-1), static_cast<size_t>(-1)};
};

namespace detail {
inline constexpr int32_t kCastUnknown = INT32_MIN;
inline constexpr int32_t kCastNone = INT32_MIN + 1;
// For one target type: per component class, the offset from the Component part to the
// target part, or kCastNone.
template <class T>
struct CastMemo {
  inline static std::vector<int32_t> offsets;
};
}  // namespace detail

// The T part of a component, or null. The dynamic_cast is made once per pair of
// component class and T and remembered, so no class needs to register anything.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
    return c;
  } else {
    if (!c) return nullptr;
    const uint32_t type = c->typeIndex();
    if (type == Component::kNoType) return dynamic_cast<T*>(c);
    auto& memo = detail::CastMemo<T>::offsets;
    if (type >= memo.size()) memo.resize(type + 1, detail::kCastUnknown);
    int32_t offset = memo[type];
    if (offset == detail::kCastUnknown) {
      T* cast = dynamic_cast<T*>(c);
      offset = cast ? static_cast<int32_t>(reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(c))
                    : detail::kCastNone;
      memo[type] = offset;
    }
    if (offset == detail::kCastNone) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>)
      return static_cast<T*>(c);
    else
      return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
  }
}
template <class T>
const T* ComponentAs(const Component* c) {
  return ComponentAs<const T>(const_cast<Component*>(c));
}

template <class T>
constexpr uint8_t Component::StepsOf() {
  uint8_t steps = 0;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; })
    steps |= kFixedUpdateStep;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; })
    steps |= kUpdateStep;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; })
    steps |= kLateUpdateStep;
  using Contact = void (Component::*)(Collider&);
  if constexpr (!requires { requires std::is_same_v<decltype(&T::OnTriggerEnter), Contact>; } ||
                !requires { requires std::is_same_v<decltype(&T::OnTriggerStay), Contact>; } ||
                !requires { requires std::is_same_v<decltype(&T::OnTriggerExit), Contact>; })
    steps |= kTriggerSteps;
  return steps;
}

class Transform final : public Component {
 public:
  ~Transform() override;

  // Local pose. Writing the value a transform already has changes nothing.
  glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p) { Write(localPosition_, p); }
  glm::quat localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q) { Write(localRotation_, glm::normalize(q)); }
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) { Write(localScale_, s); }
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World pose.
  glm::vec3 position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  glm::vec3 lossyScale() const;
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  void SetForward(const glm::vec3& direction);

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});
  void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }
  void Rotate(const glm::vec3& eulerDegrees);  // in local space, as the usual default

  // Hierarchy.
  Transform* parent() const;
  Ref<Transform> parentRef() const;
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  void SetParent(const Ref<Transform>& newParent, bool worldPositionStays = true) {
    SetParent(newParent.Get(), worldPositionStays);
  }
  int childCount() const;
  Transform& GetChild(int index) const;
  Ref<Transform> Find(const std::string& path) const;  // "a/b/c" below this transform
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Transform& other) const;
  Transform& root();

 // A stamp that grows whenever this transform or one above it changed (for caches).
  uint64_t ChainStamp() const;
  // The same for this transform alone.
  uint64_t stamp() const { return stamp_; }

 private:
  friend class Engine;
  friend class GameObject;
  template <class V>
  void Write(V& field, const V& value) {
    if (field == value) return;
    field = value;
    Touch();
  }
  void Touch();
  inline static uint64_t lastStamp_ = 0;
  uint64_t stamp_ = 0;
  bool moveLogged_ = false;  // in the engine's list of moved transforms
  size_t moveLogIndex_ = 0;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
};

class GameObject final : public EngineObject, public std::enable_shared_from_this<GameObject> {
 public:
  // A new object at the root of the active scene (or under a parent).
  static Ref<GameObject> Create(const std::string& name = "GameObject", Transform* parent = nullptr);
  // First active object with this name, in any loaded scene.
  static Ref<GameObject> Find(const std::string& name);

  explicit GameObject(std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);
  int scene() const;

  bool activeSelf() const { return activeSelf_; }
  // Destroy() was called; the object goes at the end of the frame.
  bool IsDestroyPending() const { return destroyQueued_; }
  // Unique for the process, in creation order.
  uint64_t instanceId() const { return instanceId_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  Transform& transform() const { return *transform_; }
  Ref<GameObject> Self() const { return Ref<GameObject>(std::const_pointer_cast<GameObject>(shared_from_this())); }

  template <class T, class... Args>
  Ref<T> AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component), Component::StepsOf<T>());
    return Ref<T>(std::shared_ptr<T>(shared_from_this(), raw));
  }

  template <class T>
  Ref<T> GetComponent() const {
    T* found = FindComponent<T>();
    return found ? RefOf(found) : Ref<T>();
  }
  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    std::vector<Ref<T>> out;
    ForEachComponent<T>([&](T& t) { out.push_back(RefOf(&t)); });
    return out;
  }
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return Ref<T>();
    if (auto own = GetComponent<T>()) return own;
    for (const auto& child : children_)
      if (auto found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return Ref<T>();
  }
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Ref<T>> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  Ref<T> GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* found = o->FindComponent<T>()) return o->RefOf(found);
    return Ref<T>();
  }

  // The engine's own look-ups: a raw pointer, valid like Ref::Get() until the end of the
  // current frame phase, and no handle made.
  template <class T>
  T* FindComponent() const {
    if (destroyed_) return nullptr;
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (T* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  // Calls fn(T&) for each live T on this object, in order; components added meanwhile are
  // left out.
  template <class T, class Fn>
  void ForEachComponent(Fn&& fn) const {
    if (destroyed_) return;
    const size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (!c->destroyed_)
        if (T* t = ComponentAs<T>(c)) fn(*t);
    }
  }

  // Everything below, depth first, in hierarchy order (this object first).
  void ForEachInTree(const std::function<void(GameObject&)>& fn);

  // Watchers are components that follow their transform chain (colliders). While this
  // object or one below it has one, every change of its transform or layer is logged for
  // Engine::TakeMovedTransforms. `delta` adds or removes watchers on this object.
  void AddWatchers(int delta);
  uint32_t watchersBelow() const { return watchers_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend void DontDestroyOnLoad(GameObject&);

  template <class T>
  Ref<T> RefOf(T* t) const {
    return Ref<T>(std::shared_ptr<T>(std::const_pointer_cast<GameObject>(shared_from_this()), t));
  }
  template <class T>
  void CollectInChildren(std::vector<Ref<T>>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    ForEachComponent<T>([&](T& t) { out.push_back(RefOf(&t)); });
    for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> component, uint8_t steps);
  void DetachFromParent();
  // Brings the kept activeInHierarchy of this object and those below in line.
  void RefreshActive();

  inline static uint64_t lastInstanceId_ = 0;
  uint64_t instanceId_ = ++lastInstanceId_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  int scene_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // activeSelf_ here and on every parent
  uint32_t watchers_ = 0;           // on this object and below
  bool destroyQueued_ = false;
  Transform* transform_ = nullptr;  // first entry of components_
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<Component>> removed_;  // destroyed components stay until the object goes
  GameObject* parent_ = nullptr;                      // a parent outlives its children's links
  std::vector<std::shared_ptr<GameObject>> children_;
};

inline Transform& Component::transform() const { return owner_->transform(); }

inline bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && !owner_->destroyed_ && owner_->activeInHierarchy_;
}

template <class T>
Ref<T> Component::Self() const {
  auto locked = self_.lock();
  T* cast = ComponentAs<T>(const_cast<Component*>(this));
  if (!locked || !cast) return Ref<T>();
  return Ref<T>(std::shared_ptr<T>(std::move(locked), cast));
}
template <class T>
Ref<T> Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
Ref<T> Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}

// Deferred destruction at the end of the frame (children go with their object).
void Destroy(const Ref<GameObject>& object);
void Destroy(GameObject& object);
void DestroyComponent(Component& component);
// Destruction after a delay of scaled game time.
void Destroy(const Ref<GameObject>& object, float delaySeconds);
// Marks an object (its root) to survive scene loads.
void DontDestroyOnLoad(GameObject& object);

// Templates are builders: each copy is built anew, so references inside it point into the copy.
using Prefab = std::function<Ref<GameObject>(Transform* parent)>;
Ref<GameObject> Instantiate(const Prefab& prefab, Transform* parent = nullptr);
Ref<GameObject> Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);

// Scene searches over all loaded scenes, in hierarchy order.
template <class T>
Ref<T> FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false);

}  // namespace engine

#include "platform/engine/core/engine.h"

namespace engine {
inline void Transform::Touch() {
  stamp_ = ++lastStamp_;
  if (!moveLogged_ && gameObject().watchers_ > 0) Engine::Current().LogMove(*this);
}

template <class T>
Ref<T> FindObjectOfType(bool includeInactive) {
  for (auto& root : Engine::Current().Roots()) {
    if (root->IsDestroyed()) continue;
    if (auto found = root->template GetComponentInChildren<T>(includeInactive)) return found;
  }
  return Ref<T>();
}
template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive) {
  std::vector<Ref<T>> out;
  for (auto& root : Engine::Current().Roots()) {
    if (root->IsDestroyed()) continue;
    for (auto& r : root->template GetComponentsInChildren<T>(includeInactive)) out.push_back(r);
  }
  return out;
}
}  // namespace engine
