#pragma once
// Handles to scene objects and components.
//
// A Ref never owns what it points at. It tells apart two questions the game asks:
//  - "engine equality" (operator bool, ==, !=): a destroyed object equals none;
//  - the plain reference test (IsSet, SameAs): was anything ever assigned here.
// Dereferencing a handle whose target is gone throws NullReference; the engine
// catches it around every callback, logs it, and carries on.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class NullReference : public std::logic_error {
 public:
  explicit NullReference(const std::string& what) : std::logic_error(what) {}
};

// Anything the engine can destroy: objects and components.
class EngineObject {
 public:
  virtual ~EngineObject() = default;
  // A component also counts as destroyed once its object is, and before it has one.
  bool IsDestroyed() const { return destroyed_ || (owned_ && (!ownerObject_ || ownerObject_->destroyed_)); }

 protected:
  // For components: the object that holds this one, or none yet.
  void SetOwnerObject(const EngineObject* owner) {
    owned_ = true;
    ownerObject_ = owner;
  }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Component;
  bool destroyed_ = false;
  bool owned_ = false;
  const EngineObject* ownerObject_ = nullptr;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: implicit by design
  explicit Ref(const std::shared_ptr<T>& p) : ptr_(p), set_(p != nullptr), raw_(p.get()) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other)  // NOLINT: upcast
      : ptr_(other.ptr_), set_(other.set_), raw_(other.raw_) {}

  // Live target or nullptr. The pointer stays valid until the end of the current frame.
  T* Get() const {
    if (!set_) return nullptr;
    auto locked = ptr_.lock();
    if (!locked || locked->IsDestroyed()) return nullptr;
    return locked.get();
  }
  std::shared_ptr<T> Lock() const {
    auto locked = ptr_.lock();
    if (!locked || locked->IsDestroyed()) return nullptr;
    return locked;
  }
  T* operator->() const { return &Deref(); }
  T& operator*() const { return Deref(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool Alive() const { return Get() != nullptr; }

  // Plain reference test: true once assigned, even after the target is destroyed.
  bool IsSet() const { return set_; }
  bool SameAs(const T* p) const { return set_ && raw_ == p; }
  const void* Address() const { return set_ ? raw_ : nullptr; }
  void Reset() { *this = Ref(); }

  template <class U>
  Ref<U> As() const {
    auto locked = ptr_.lock();
    if (!locked) return Ref<U>();
    auto cast = std::dynamic_pointer_cast<U>(locked);
    return cast ? Ref<U>(cast) : Ref<U>();
  }

  // Engine equality: two dead handles are equal, a dead handle equals nullptr. Handles
  // typed as different bases of one object compare by the whole object's address.
  template <class U>
  bool operator==(const Ref<U>& o) const {
    const void* a = dynamic_cast<const void*>(Get());
    const void* b = dynamic_cast<const void*>(o.Get());
    return a == b;
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  template <class U>
  friend class Ref;
  T& Deref() const {
    T* p = Get();
    if (!p) throw NullReference(set_ ? "use of a destroyed object" : "use of an unassigned reference");
    return *p;
  }

  std::weak_ptr<T> ptr_;
  bool set_ = false;
  const T* raw_ = nullptr;
};

}  // namespace engine
