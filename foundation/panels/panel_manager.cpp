/*
 * Keeps two maps: panels holds the registered panel of each type, showingPanels the one recorded
 * as shown under each group or type name. ShowItem and HideItem update the second map before
 * touching the object, and a ShowHidePanel then takes over its own appearance. Hide and Unregister
 * do nothing to the maps without an instance.
 */
#include "foundation/panels/panel_manager.h"

#include <algorithm>
#include <cctype>
#include <vector>

using engine::Debug;
using engine::Ref;

void PanelManager::Awake() {
  dontDestroyOnLoad = true;
  ZorvSingleton::Awake();
}

void PanelManager::OnDestroy() {
  for (auto& [type, item] : panels)
    if (item.Panel) engine::Destroy(item.Panel->gameObject());
  panels.clear();
  // Shown entries are copies and can outlive their registration, for example when a grouped
  // Register replaces the panel of that type.
  for (auto& [key, item] : showingPanels)
    if (item.Panel) engine::Destroy(item.Panel->gameObject());
  showingPanels.clear();
  ZorvSingleton::OnDestroy();
}

// A type already gone, as after HideItem with is_destroy, still reaches Unregister, which then
// only logs a warning.
void PanelManager::PanelAutoUnRegister::OnDestroy() {
  if (HasInstance()) {
    const auto& registered = Instance()->panels;
    auto it = registered.find(panelType);
    if (it != registered.end() && it->second.Panel.Address() != panel.Address()) return;  // not ours
  }
  PanelManager::Unregister(panelType);
}

Ref<PanelManager> PanelManager::Registry() {
  auto registry = Instance();
  if (!registry) {
    Debug::LogError("PanelRoot did not initialized");
    return {};
  }
  return registry;
}

std::string PanelManager::Lower(const std::string& text) {
  std::string out = text;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Grouped panels are recorded under their group (one shown per group), others under their type.
std::string PanelManager::ShownKey(const PanelItem& item) {
  return item.Group.empty() ? TypeNameOf(item.Type) : item.Group;
}

void PanelManager::ShowItem(const PanelItem& item) {
  // This replaces the record of the group's former panel but does not hide that panel.
  showingPanels.insert_or_assign(ShownKey(item), item);
  engine::GameObject& object = item.Panel->gameObject();
  if (auto custom = object.GetComponent<ShowHidePanel>()) {
    custom->Show();
    return;
  }
  object.SetActive(true);
  object.transform().SetAsLastSibling();
}

void PanelManager::HideItem(const PanelItem& item, bool is_destroy) {
  showingPanels.erase(ShownKey(item));
  if (!item.Panel) return;
  engine::GameObject& object = item.Panel->gameObject();
  // A ShowHidePanel is only told to hide: is_destroy is ignored and its registration stays.
  if (auto custom = object.GetComponent<ShowHidePanel>()) {
    custom->Hide();
    return;
  }
  if (is_destroy) {
    panels.erase(item.Type);
    engine::Destroy(object);
  } else {
    object.SetActive(false);
  }
}

void PanelManager::Hide(const engine::Component& panelScript, bool is_destroy) {
  // typeid gives the object's dynamic type, so a panel registered under a base class is not found
  // here.
  Hide(std::type_index(typeid(panelScript)), is_destroy);
}

void PanelManager::Hide(std::type_index type, bool is_destroy) {
  auto registry = Registry();
  if (!registry) return;
  auto it = registry->panels.find(type);
  if (it == registry->panels.end()) {
    Debug::LogWarning("Panel " + TypeNameOf(type) + " is not registered");
    return;
  }
  // A copy, because HideItem with is_destroy erases the map entry that a reference would point
  // into.
  const PanelItem item = it->second;
  if (!item.Group.empty()) {
    auto shown = registry->showingPanels.find(item.Group);
    if (shown != registry->showingPanels.end()) {
      const std::string old = TypeNameOf(shown->second.Type);
      registry->showingPanels.erase(shown);
      Debug::LogWarning("try hide : old panel " + old + " new Panel " + TypeNameOf(type));
    }
  }
  registry->HideItem(item, is_destroy);
}

void PanelManager::Unregister(std::type_index panelType) {
  if (!HasInstance()) return;
  auto registry = Instance();
  auto it = registry->panels.find(panelType);
  if (it == registry->panels.end()) {
    Debug::LogWarning("no item to Unregister " + TypeNameOf(panelType));
    return;
  }
  // The key is built from the entry, so this must come before the entry itself is erased.
  registry->showingPanels.erase(ShownKey(it->second));
  registry->panels.erase(it);
}

Ref<engine::GameObject> PanelManager::AddChild(engine::Transform* parent, const engine::Prefab& prefab) {
  auto made = engine::Instantiate(prefab);
  // Without a parent the copy keeps the template's own placement and layer.
  if (made && parent) {
    made->transform().SetParent(parent, false);
    made->transform().SetLocalPosition(glm::vec3(0.f));
    made->transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    made->transform().SetLocalScale(glm::vec3(1.f));
    made->SetLayer(parent->gameObject().layer());
  }
  return made;
}
