/*
 * Registers templates and sprites by path, a later one replacing an earlier one, and builds one
 * object per template on demand.
 */
#include "platform/engine/resources/resources.h"

namespace engine {

void Resources::AddPrefab(const std::string& path, Prefab prefab) {
  prefabs_[path] = std::make_shared<const Prefab>(std::move(prefab));
  // Forgets the object built from the former template, so the next PrefabAsset call builds from
  // the new one.
  assets_.erase(path);
}

void Resources::AddSprite(const std::string& path, SpriteRef sprite) { sprites_[path] = std::move(sprite); }

SpriteRef Resources::AddSprite(const std::string& path, glm::ivec2 size) {
  // "Textures/coin" gives the name "coin"; a path without a slash is used whole.
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  auto texture = std::make_shared<const TextureAsset>(TextureAsset{name, size});
  auto sprite = std::make_shared<const SpriteAsset>(SpriteAsset{name, texture});
  sprites_[path] = sprite;
  return sprite;
}

Ref<GameObject> Resources::PrefabAsset(const std::string& path) {
  // Goes through Load, so the path's load count rises even when the object is already built.
  auto prefab = Load<Prefab>(path);
  if (!prefab || !*prefab) return nullptr;
  if (auto it = assets_.find(path); it != assets_.end() && it->second) return it->second;
  if (!holder_) {
    holder_ = GameObject::Create("ResourceAssets");
    holder_->SetActive(false);
    DontDestroyOnLoad(*holder_);
  }
  auto asset = Instantiate(*prefab, &holder_->transform());
  assets_[path] = asset;
  return asset;
}

int Resources::loadCount(const std::string& path) const {
  auto it = loads_.find(path);
  return it == loads_.end() ? 0 : it->second;
}

}  // namespace engine
