/*
 * Finds sprites by name, first in a cache and then in the packed resources, keeping the result for
 * the next call. Ordinary and comic sprites share the lookup code but have separate caches, and
 * textures are reached through the ordinary sprites.
 */
#include "foundation/resources/textures_manager.h"

namespace {
std::string SpriteKey(const std::string& name) {
  // "UI/PNG/coin" becomes "coin", while "UI/coin" keeps its folder.
  if (name.find("PNG/") == std::string::npos && name.find("png/") == std::string::npos) return name;
  return name.substr(name.rfind('/') + 1);
}
}  // namespace

engine::SpriteRef TexturesManager::Cached(std::map<std::string, engine::SpriteRef>& cache,
                                          const std::string& sprite_name) {
  const std::string key = SpriteKey(sprite_name);
  if (!cache.empty())
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto sprite = engine::Resources::Get().Load<engine::SpriteAsset>(kFolder + key);
  // Stored even when nothing was loaded, so a missing sprite is searched for once.
  cache[key] = sprite;
  return sprite;
}

engine::SpriteRef TexturesManager::GetSprites(const std::string& sprite_name) {
  return Cached(dicSprites, sprite_name);
}

engine::SpriteRef TexturesManager::GetComicSprites(const std::string& sprite_name) {
  return Cached(dicComicSprites, sprite_name);
}

std::shared_ptr<const engine::TextureAsset> TexturesManager::GetTexutres(const std::string& texture_name) {
  auto sprite = GetSprites(texture_name);
  return sprite ? sprite->texture : nullptr;
}

// emplace leaves an existing key alone, even one remembered as none, so call this before looking
// up names the arrays supply.
void TexturesManager::AddSprites() {
  for (const auto& s : sprites)
    if (s) dicSprites.emplace(s->name, s);
  for (const auto& s : comicSprites)
    if (s) dicComicSprites.emplace(s->name, s);
}

void TexturesManager::OnDestroy() {
  for (auto& [name, sprite] : dicSprites) sprite.reset();
  for (auto& [name, sprite] : dicComicSprites) sprite.reset();
  dicSprites.clear();
  dicComicSprites.clear();
  ZorvSingleton::OnDestroy();
}
