#pragma once
// Assets packed into the app, loaded by path ("Prefabs/Panel", "Textures/coin"):
// templates (Prefab builders), sprites and their textures. A path with nothing
// registered loads as none. Game code registers what it ships with at start-up.
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"

namespace engine {

struct TextureAsset {
  std::string name;
  glm::ivec2 size{0};
};

struct SpriteAsset {
  std::string name;
  std::shared_ptr<const TextureAsset> texture;
};
using SpriteRef = std::shared_ptr<const SpriteAsset>;

class Resources : public EngineModule {
 public:
  void AddPrefab(const std::string& path, Prefab prefab);
  void AddSprite(const std::string& path, SpriteRef sprite);
  // A sprite named after the last part of the path, on a texture of the same name.
  SpriteRef AddSprite(const std::string& path, glm::ivec2 size = {64, 64});

  // None when nothing of that kind is registered at the path.
  template <class T>
  std::shared_ptr<const T> Load(const std::string& path) {
    ++loads_[path];
    if constexpr (std::is_same_v<T, Prefab>) {
      auto it = prefabs_.find(path);
      return it == prefabs_.end() ? nullptr : it->second;
    } else if constexpr (std::is_same_v<T, SpriteAsset>) {
      auto it = sprites_.find(path);
      return it == sprites_.end() ? nullptr : it->second;
    } else if constexpr (std::is_same_v<T, TextureAsset>) {
      auto it = sprites_.find(path);
      return it == sprites_.end() || !it->second ? nullptr : it->second->texture;
    } else {
      static_assert(std::is_same_v<T, Prefab>, "Resources load templates, sprites and textures");
      return nullptr;
    }
  }
  std::shared_ptr<const Prefab> LoadPrefab(const std::string& path) { return Load<Prefab>(path); }
  SpriteRef LoadSprite(const std::string& path) { return Load<SpriteAsset>(path); }

  // The template's own object: built once, kept inactive outside every scene, so its
  // components can be read without making a copy in the scene. None when missing.
  Ref<GameObject> PrefabAsset(const std::string& path);

  // How often a path was loaded (to check caches).
  int loadCount(const std::string& path) const;

  static Resources& Get() { return Engine::Current().Module<Resources>(); }

 private:
  std::map<std::string, std::shared_ptr<const Prefab>> prefabs_;
  std::map<std::string, SpriteRef> sprites_;
  std::map<std::string, Ref<GameObject>> assets_;
  Ref<GameObject> holder_;
  std::map<std::string, int> loads_;
};

}  // namespace engine
