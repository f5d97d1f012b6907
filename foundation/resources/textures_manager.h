#pragma once
// Sprites packed into the app under "Textures/", cached by name.
#include <map>
#include <string>
#include <vector>

#include "foundation/singleton/singleton.h"
#include "platform/engine/resources/resources.h"

class TexturesManager : public ZorvSingleton<TexturesManager> {
 public:
  static constexpr const char* kFolder = "Textures/";

  // Scene data.
  std::vector<engine::SpriteRef> sprites;
  std::vector<engine::SpriteRef> comicSprites;

  // Caches by name; a name that loaded nothing is remembered as none.
  std::map<std::string, engine::SpriteRef> dicSprites;
  std::map<std::string, engine::SpriteRef> dicComicSprites;

  void Awake() override {
    dontDestroyOnLoad = true;
    ZorvSingleton::Awake();
  }
  void OnDestroy() override;

  // A name holding "PNG/" or "png/" is cut to the part after its last "/".
  engine::SpriteRef GetSprites(const std::string& sprite_name);
  engine::SpriteRef GetComicSprites(const std::string& sprite_name);
  // The texture of the sprite GetSprites finds; none without a sprite.
  std::shared_ptr<const engine::TextureAsset> GetTexutres(const std::string& texture_name);
  // Registers the non-empty entries of both arrays by name; the first of a name wins.
  void AddSprites();

 private:
  engine::SpriteRef Cached(std::map<std::string, engine::SpriteRef>& cache, const std::string& sprite_name);
};
