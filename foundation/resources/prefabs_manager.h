#pragma once
// Templates packed into the app under "Prefabs/".
#include <memory>
#include <string>

#include "foundation/singleton/singleton.h"
#include "platform/engine/resources/resources.h"

class PrefabsManager : public ZorvSingleton<PrefabsManager> {
 public:
  static constexpr const char* kFolder = "Prefabs/";

  void Awake() override {
    dontDestroyOnLoad = true;
    ZorvSingleton::Awake();
  }

  // The part after the last "/"; a path without one (or empty) unchanged.
  static std::string GetAssetName(const std::string& path);

  // The asset of type T at "Prefabs/" + name (engine::Prefab, a sprite or a texture); none when missing.
  template <class T>
  std::shared_ptr<const T> GetAsset(const std::string& prefab_name) {
    return engine::Resources::Get().Load<T>(kFolder + prefab_name);
  }

  // The T component of the template at "Prefabs/" + name, read from the template's own
  // object (no copy is made in the scene); none when missing.
  template <class T>
  engine::Ref<T> GetAssetWithComponent(const std::string& prefab_name) {
    auto asset = engine::Resources::Get().PrefabAsset(kFolder + prefab_name);
    return asset ? asset->template GetComponent<T>() : engine::Ref<T>();
  }
};
