#pragma once
// Scene objects, components and transforms.
//
// A GameObject owns its components and its children. The engine owns the roots.
// Handles (Ref) to components share the control block of their object, so a
// locked component keeps its whole object in memory, never half of it.
#include <functional>
#include <memory>
#include <string>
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
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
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
  Ref<T> Self() const {
    auto locked = self_.lock();
    return Ref<T>(std::dynamic_pointer_cast<T>(locked));
  }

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

 protected:
  bool ParentDestroyed() const override;

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* owner_ = nullptr;  // owner outlives the component
  std::weak_ptr<Component> self_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool activationPending_ = false;
  size_t registryIndex_ = static_cast<size_t>(-1);
};

class Transform final : public Component {
 public:
  // Local pose.
  glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Touch();
  }
  glm::quat localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
  }
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Touch();
  }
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

 private:
  void Touch() { stamp_ = ++lastStamp_; }
  inline static uint64_t lastStamp_ = 0;
  uint64_t stamp_ = 0;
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
  void SetLayer(int layer) { layer_ = layer; }
  int scene() const;

  bool activeSelf() const { return activeSelf_; }
  // Destroy() was called; the object goes at the end of the frame.
  bool IsDestroyPending() const { return destroyQueued_; }
  // Unique for the process, in creation order.
  uint64_t instanceId() const { return instanceId_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);

  Transform& transform() const { return *transform_; }
  Ref<GameObject> Self() const { return Ref<GameObject>(std::const_pointer_cast<GameObject>(shared_from_this())); }

  template <class T, class... Args>
  Ref<T> AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return Ref<T>(std::shared_ptr<T>(shared_from_this(), raw));
  }

  template <class T>
  Ref<T> GetComponent() const {
    for (const auto& c : components_) {
      if (c->IsDestroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return RefOf(t);
    }
    return Ref<T>();
  }
  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    std::vector<Ref<T>> out;
    for (const auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(RefOf(t));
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
      if (auto found = o->GetComponent<T>()) return found;
    return Ref<T>();
  }

  // Everything below, depth first, in hierarchy order (this object first).
  void ForEachInTree(const std::function<void(GameObject&)>& fn);

 protected:
  bool ParentDestroyed() const override;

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
    for (auto& r : GetComponents<T>()) out.push_back(r);
    for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> component);
  void DetachFromParent();

  inline static uint64_t lastInstanceId_ = 0;
  uint64_t instanceId_ = ++lastInstanceId_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  int scene_ = 0;
  bool activeSelf_ = true;
  bool destroyQueued_ = false;
  Transform* transform_ = nullptr;  // first entry of components_
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<Component>> removed_;  // destroyed components stay until the object goes
  GameObject* parent_ = nullptr;                      // a parent outlives its children's links
  std::vector<std::shared_ptr<GameObject>> children_;
};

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
