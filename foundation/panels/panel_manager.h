#pragma once
// A registry of screen panels keyed by the panel's component type, surviving scene
// loads once used. A panel is registered once (or made on demand from the template its
// class names), shown by type, and hidden by type or by instance. Failures are written
// to the debug log and the call returns.
//
// A panel class names its template with a static member:
//   static UIPanelPrefabAttr PanelPrefab() { return {"Popups/Shop", "PopupAnchor"}; }
#include <concepts>
#include <functional>
#include <map>
#include <string>
#include <typeindex>

#include "foundation/singleton/singleton.h"
#include "foundation/singleton/type_name.h"
#include "platform/engine/core/object.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/resources/resources.h"
#include "platform/engine/routine/routine.h"

// The template of a panel class, below "Prefabs/", and the object that becomes its parent.
struct UIPanelPrefabAttr {
  std::string PrefabPath;
  std::string AnchorName;
  UIPanelPrefabAttr(std::string prefabPath = "", std::string anchorName = "")
      : PrefabPath(std::move(prefabPath)), AnchorName(std::move(anchorName)) {}
};

template <class T>
concept HasPanelPrefab = requires {
  { T::PanelPrefab() } -> std::convertible_to<UIPanelPrefabAttr>;
};

// A panel that shows and hides itself (an animation, say) instead of being switched on and off.
class ShowHidePanel : public engine::Component {
 public:
  virtual void Show() = 0;
  virtual void Hide() = 0;

  std::function<void()> onShowBegin;
  std::function<void()> onHideBegin;
  std::function<void()> onShowFinished;
  std::function<void()> onHideFinished;
  std::function<void()> onCoroutineShowBegin;
  std::function<void()> onCoroutineShowFinished;
};

// Marks the fallback parent of panels made from templates.
class UIAnchor : public engine::Component {};

class PanelManager : public ZorvSingleton<PanelManager> {
 public:
  static constexpr const char* kPrefabFolder = "Prefabs/";

  struct PanelItem {
    engine::Ref<engine::Component> Panel;
    std::string Group;  // lower case; empty when the panel has none
    std::type_index Type = std::type_index(typeid(void));
  };

  // Added to every registered panel's object: unregisters the panel when the object goes,
  // unless another panel holds its type's registration by then.
  class PanelAutoUnRegister : public engine::Component {
   public:
    std::type_index panelType = std::type_index(typeid(void));
    bool clearPrefab = false;
    engine::Ref<engine::Component> panel;  // the panel it was added for
    void SetPanelType(std::type_index type, bool clear) {
      panelType = type;
      clearPrefab = clear;
    }
    void OnDestroy() override;
  };

  std::map<std::type_index, PanelItem> panels;
  std::map<std::string, PanelItem> showingPanels;

  void Awake() override;
  void OnDestroy() override;

  template <class T>
  static void Register(const engine::Ref<T>& panel, bool clearPrefab, const std::string& groupName = "");
  template <class T>
  static engine::Ref<T> Show();
  template <class T>
  static void ShowAsync(std::function<void(engine::Ref<T>)> action);
  template <class T>
  static void Hide(bool is_destroy) {
    Hide(std::type_index(typeid(T)), is_destroy);
  }
  static void Hide(const engine::Component& panelScript, bool is_destroy);
  static void Hide(std::type_index type, bool is_destroy);
  static void Unregister(std::type_index panelType);
  // A copy of the template under `parent`, placed at its origin with the parent's layer.
  static engine::Ref<engine::GameObject> AddChild(engine::Transform* parent, const engine::Prefab& prefab);

  static std::string TypeNameOf(std::type_index type) { return foundation::Demangle(type.name()); }

 private:
  // The registry, or none with the error written.
  static engine::Ref<PanelManager> Registry();
  static std::string Lower(const std::string& text);
  static std::string ShownKey(const PanelItem& item);
  void ShowItem(const PanelItem& item);
  void HideItem(const PanelItem& item, bool is_destroy);
  // Makes the panel from its template and registers it; none with the error written.
  template <class T>
  engine::Ref<T> CreateFromTemplate();
  template <class T>
  engine::Routine IEShowAsync(std::function<void(engine::Ref<T>)> action);
};

// ---- templates ----

template <class T>
void PanelManager::Register(const engine::Ref<T>& panel, bool clearPrefab, const std::string& groupName) {
  auto registry = Registry();
  if (!registry || !panel) return;
  const std::type_index type(typeid(T));
  PanelItem item{engine::Ref<engine::Component>(panel), Lower(groupName), type};
  if (!groupName.empty())
    registry->panels.insert_or_assign(type, item);
  else if (!registry->panels.count(type))
    registry->panels.emplace(type, item);
  auto unregister = panel->gameObject().template AddComponent<PanelAutoUnRegister>();
  unregister->SetPanelType(type, clearPrefab);
  unregister->panel = item.Panel;
}

template <class T>
engine::Ref<T> PanelManager::CreateFromTemplate() {
  const std::string name = foundation::TypeName<T>();
  if constexpr (!HasPanelPrefab<T>) {
    engine::Debug::LogError("Panel " + name + " has no valid attribute.");
    return {};
  } else {
    const UIPanelPrefabAttr attr = T::PanelPrefab();
    const std::string path = std::string(kPrefabFolder) + attr.PrefabPath;
    auto prefab = engine::Resources::Get().Load<engine::Prefab>(path);
    if (!prefab || !*prefab) {
      engine::Debug::LogError("cannot load " + attr.PrefabPath);
      return {};
    }
    engine::Ref<engine::GameObject> parent;
    if (!attr.AnchorName.empty()) parent = engine::GameObject::Find(attr.AnchorName);
    if (!parent) parent = engine::GameObject::Find("Anchor");
    if (!parent)
      if (auto anchor = engine::FindObjectOfType<UIAnchor>()) parent = anchor->gameObject().Self();
    auto made = AddChild(parent ? &parent->transform() : nullptr, *prefab);
    if (!made) return {};
    if (auto asset = engine::Resources::Get().PrefabAsset(path))
      made->transform().SetLocalPosition(asset->transform().localPosition());
    auto panel = made->template GetComponent<T>();
    if (!panel) {
      engine::Debug::LogError("panel " + name + " has no script in prefab");
      return {};
    }
    Register<T>(panel, false, "");
    return panel;
  }
}

template <class T>
engine::Ref<T> PanelManager::Show() {
  auto registry = Registry();
  if (!registry) return {};
  const std::type_index type(typeid(T));
  auto it = registry->panels.find(type);
  if (it == registry->panels.end()) {
    if (!registry->template CreateFromTemplate<T>()) return {};
    it = registry->panels.find(type);
    if (it == registry->panels.end()) return {};
  }
  if (!it->second.Panel) {
    registry->panels.erase(it);
    return {};
  }
  const PanelItem item = it->second;
  registry->ShowItem(item);
  return item.Panel.template As<T>();
}

template <class T>
void PanelManager::ShowAsync(std::function<void(engine::Ref<T>)> action) {
  auto registry = Registry();
  if (!registry) return;
  registry->StartCoroutine(registry->template IEShowAsync<T>(std::move(action)));
}

template <class T>
engine::Routine PanelManager::IEShowAsync(std::function<void(engine::Ref<T>)> action) {
  const std::type_index type(typeid(T));
  auto it = panels.find(type);
  if (it != panels.end()) {
    if (it->second.Panel) {
      const PanelItem item = it->second;
      ShowItem(item);
      if (action) action(item.Panel.template As<T>());
    } else {
      panels.erase(it);
    }
    co_return;
  }
  if (!CreateFromTemplate<T>()) {
    co_await engine::NextFrame{};
    co_return;
  }
  ShowAsync<T>(std::move(action));
}
