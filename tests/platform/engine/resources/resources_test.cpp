/*
 * Checks that stored assets are looked up by exact path and type, and that a template built from a
 * registered function is made once and kept apart from the scene across a reload.
 */
#include "platform/engine/resources/resources.h"

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/scene/scene_manager.h"

namespace {

using engine::Resources;

TEST(Resources, LoadsByExactPathAndGivesNoneOtherwise) {
  engine::Engine engine;
  auto& resources = Resources::Get();
  auto sprite = resources.AddSprite("Textures/ui/star", {16, 8});
  EXPECT_EQ(sprite->name, "star");
  EXPECT_EQ(resources.Load<engine::SpriteAsset>("Textures/ui/star"), sprite);
  EXPECT_EQ(resources.Load<engine::TextureAsset>("Textures/ui/star"), sprite->texture);
  EXPECT_EQ(resources.Load<engine::TextureAsset>("Textures/ui/star")->size, glm::ivec2(16, 8));
  EXPECT_EQ(resources.LoadSprite("Textures/star"), nullptr);
  EXPECT_EQ(resources.LoadPrefab("Textures/ui/star"), nullptr);  // a sprite is not a template
  EXPECT_FALSE(resources.PrefabAsset("Prefabs/none"));
  // Counts requests for this path, not successes: three typed loads plus the LoadPrefab that gave
  // nullptr make 4. The miss on "Textures/star" belongs to another path, and AddSprite adds
  // nothing.
  EXPECT_EQ(resources.loadCount("Textures/ui/star"), 4);
}

TEST(Resources, TemplateAssetsOutliveSceneLoadsAndStayOutOfTheScene) {
  engine::Engine engine;
  int built = 0;
  Resources::Get().AddPrefab("Prefabs/Box", [&built](engine::Transform* parent) {
    ++built;
    return engine::GameObject::Create("Box", parent);
  });
  engine.scenes().Register("A", [] {});
  engine.scenes().LoadFirst("A");
  auto asset = Resources::Get().PrefabAsset("Prefabs/Box");
  ASSERT_TRUE(asset);
  EXPECT_FALSE(asset->activeInHierarchy());
  // The template is a real object, yet a search by name must not find it.
  EXPECT_FALSE(engine::GameObject::Find("Box"));
  engine.scenes().LoadSceneAsync("A");
  engine.RunFrames(3);
  EXPECT_TRUE(asset);
  EXPECT_TRUE(Resources::Get().PrefabAsset("Prefabs/Box") == asset);
  // Both PrefabAsset calls share one build, even with a scene load between them.
  EXPECT_EQ(built, 1);
}

}  // namespace
