/*
 * Exercises the prefab, texture and scene managers against a live engine, with assets and scenes
 * registered from code. Tests that touch a manager instance build the engine first, because
 * Resources::Get, Instance and Engine::Current are then called without being handed one. Asset
 * lookups are judged by pointer identity and load counts, scene operations by counting live root
 * objects and comparing the ordered list of loaded scene names. Destruction and asynchronous loads
 * take effect as frames run, so several tests check the state on both sides of a frame.
 */
#include <gtest/gtest.h>

#include "foundation/resources/prefabs_manager.h"
#include "foundation/resources/scenes_manager.h"
#include "foundation/resources/textures_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/scene/scene_manager.h"
#include "tests/support/log_watch.h"

namespace {

using engine::Resources;

// The flag set in Awake lets a test tell a template's component, which has not woken, from the one
// on an instantiated copy.
class Badge : public engine::Component {
 public:
  int value = 0;
  bool awoken = false;
  void Awake() override { awoken = true; }
};

TEST(PrefabsManager, AssetNameIsThePartAfterTheLastSlash) {
  struct Case {
    const char* path;
    const char* name;
  };
  // A path without a slash is its own name, and a path ending in a slash has an empty name because
  // nothing follows the last one.
  const Case cases[] = {{"", ""}, {"Panel", "Panel"}, {"UI/Panel", "Panel"}, {"a/b/c", "c"}, {"ends/", ""}};
  for (const auto& c : cases) EXPECT_EQ(PrefabsManager::GetAssetName(c.path), c.name) << c.path;
}

TEST(PrefabsManager, LoadsTemplatesUnderPrefabsAndReadsTheirComponents) {
  engine::Engine engine;
  // The asset is registered with the Prefabs/ prefix, while the manager is asked without it:
  // "UI/Badge" finds "Prefabs/UI/Badge".
  Resources::Get().AddPrefab("Prefabs/UI/Badge", [](engine::Transform* parent) {
    auto object = engine::GameObject::Create("Badge", parent);
    object->AddComponent<Badge>()->value = 7;
    return object;
  });
  auto manager = PrefabsManager::Instance();
  auto prefab = manager->GetAsset<engine::Prefab>("UI/Badge");
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(manager->GetAsset<engine::Prefab>("UI/Missing"), nullptr);
  EXPECT_EQ(manager->GetAsset<engine::Prefab>("Badge"), nullptr);  // paths are exact

  // This reads a component straight from the template, so the 7 set by the builder is visible
  // without instantiating anything.
  auto badge = manager->GetAssetWithComponent<Badge>("UI/Badge");
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->value, 7);
  EXPECT_FALSE(badge->awoken);  // the template's own object never runs
  EXPECT_FALSE(badge->gameObject().activeInHierarchy());
  EXPECT_TRUE(manager->GetAssetWithComponent<Badge>("UI/Badge") == badge);  // built once
  EXPECT_FALSE(manager->GetAssetWithComponent<Badge>("UI/Missing"));
  // The template's Badge exists by now, yet a search by type does not find it, so game code
  // looking for live objects never meets a template.
  EXPECT_FALSE(engine::FindObjectOfType<Badge>());

  // Instantiating gives a separate component that does wake. Code that wants running behaviour
  // needs this copy, not the component returned by GetAssetWithComponent.
  auto copy = engine::Instantiate(*prefab);
  EXPECT_TRUE(copy->GetComponent<Badge>()->awoken);
  EXPECT_FALSE(copy->GetComponent<Badge>() == badge);
}

TEST(TexturesManager, CachesSpritesByNameAndRemembersMissingOnes) {
  engine::Engine engine;
  auto& resources = Resources::Get();
  auto coin = resources.AddSprite("Textures/coin", {32, 32});
  auto manager = TexturesManager::Instance();

  // All three requests reduce to the key "coin", so a single load of Textures/coin answers them.
  // Two sprites whose paths differ just in their folders would share one entry.
  EXPECT_EQ(manager->GetSprites("coin"), coin);
  EXPECT_EQ(manager->GetSprites("PNG/icons/coin"), coin);  // cut to the last part
  EXPECT_EQ(manager->GetSprites("png/coin"), coin);
  EXPECT_EQ(resources.loadCount("Textures/coin"), 1);

  // A miss is cached as well: two requests for "gem" cost one load, and the key stays in
  // dicSprites with no sprite behind it.
  EXPECT_EQ(manager->GetSprites("gem"), nullptr);
  EXPECT_EQ(manager->GetSprites("gem"), nullptr);
  EXPECT_EQ(resources.loadCount("Textures/gem"), 1);
  ASSERT_TRUE(manager->dicSprites.count("gem"));

  ASSERT_NE(manager->GetTexutres("coin"), nullptr);
  // The size is the 32 by 32 given to AddSprite, reached here through the texture lookup.
  EXPECT_EQ(manager->GetTexutres("coin")->size, glm::ivec2(32, 32));
  EXPECT_EQ(manager->GetTexutres("gem"), nullptr);

  // The second set has a cache of its own.
  EXPECT_EQ(manager->GetComicSprites("coin"), coin);
  // One load for each cache makes two. The earlier load through GetSprites did not fill the comic
  // set.
  EXPECT_EQ(resources.loadCount("Textures/coin"), 2);
}

TEST(TexturesManager, AddSpritesKeepsTheFirstOfANameAndSkipsEmptyEntries) {
  engine::Engine engine;
  auto manager = TexturesManager::Instance();
  // The two assets share a name and differ in address, so comparing pointers shows which one was
  // kept.
  auto a = std::make_shared<const engine::SpriteAsset>(engine::SpriteAsset{"star", nullptr});
  auto b = std::make_shared<const engine::SpriteAsset>(engine::SpriteAsset{"star", nullptr});
  // The null sits between the two entries to show that the pass carries on after it: b is reached,
  // found to be a repeated name, and dropped in favour of a.
  manager->sprites = {a, nullptr, b};
  manager->comicSprites = {b};
  manager->AddSprites();
  EXPECT_EQ(manager->dicSprites.size(), 1u);
  EXPECT_EQ(manager->GetSprites("star"), a);
  EXPECT_EQ(manager->GetComicSprites("star"), b);
  // The lists alone filled both caches, so neither lookup had to go to the resources.
  EXPECT_EQ(Resources::Get().loadCount("Textures/star"), 0);

  // Destroy takes effect when the frame ends, so HasInstance is checked after one has run.
  engine::Destroy(manager->gameObject());
  engine.Frame();
  EXPECT_FALSE(TexturesManager::HasInstance());
}

// Each test starts with Menu loaded and active and Game registered but not loaded.
class ScenesManagerTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  void SetUp() override {
    engine.scenes().Register("Menu", [] { engine::GameObject::Create("MenuRoot"); });
    engine.scenes().Register("Game", [] { engine::GameObject::Create("GameRoot"); });
    engine.scenes().LoadFirst("Menu");
  }
  // Counts live roots with the given name across the loaded scenes. The comparison adds 0 or 1 per
  // root, and roots already marked destroyed are skipped.
  static int Roots(const std::string& name) {
    int n = 0;
    for (const auto& root : engine::Engine::Current().Roots()) n += !root->IsDestroyed() && root->name() == name;
    return n;
  }
  using Names = std::vector<std::string>;
};

TEST_F(ScenesManagerTest, AsynchronousLoadsReplaceTheScenesOrJoinThemAndReportTheirEnd) {
  auto manager = ScenesManager::Instance();
  int done = 0;
  // The first false replaces the loaded scenes, the last one holds back activation. Progress
  // therefore waits at 0.9 and the callback stays silent, however many frames run, until
  // allowSceneActivation is set.
  auto op = manager->GetSceneAsync("Game", false, [&](engine::AsyncOperation&) { ++done; }, false);
  ASSERT_NE(op, nullptr);
  engine.RunFrames(3);
  EXPECT_EQ(done, 0);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  op->allowSceneActivation = true;
  engine.RunFrames(2);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Roots("GameRoot"), 1);
  EXPECT_EQ(Roots("MenuRoot"), 0);
  EXPECT_TRUE(manager);  // survives the load
  EXPECT_EQ(ScenesManager::LoadedScenes(), (Names{"Game"}));

  // Here true adds the scene beside Game, activation is not held back, and an empty callback is
  // accepted.
  auto added = manager->GetSceneAsync("Menu", true, {}, true);
  ASSERT_NE(added, nullptr);
  engine.RunFrames(2);
  EXPECT_TRUE(added->isDone());
  EXPECT_EQ(ScenesManager::LoadedScenes(), (Names{"Game", "Menu"}));
  EXPECT_EQ(Roots("GameRoot"), 1);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Game");  // an added scene does not become active
  // A name that was never registered yields no operation, so callers must check for null before
  // using the result.
  EXPECT_EQ(manager->GetSceneAsync("Nowhere", true, {}, true), nullptr);
  EXPECT_TRUE(ErrorLogged(engine.log(), "Nowhere"));
}

TEST_F(ScenesManagerTest, GetSceneLoadsAtOnceAloneOrBesideTheLoadedScenes) {
  auto manager = ScenesManager::Instance();
  EXPECT_FALSE(manager->GetScene("Nowhere", false));
  EXPECT_TRUE(ErrorLogged(engine.log(), "Nowhere"));

  ASSERT_TRUE(manager->GetScene("Game", true));
  EXPECT_EQ(Roots("GameRoot"), 1);  // in this call
  EXPECT_EQ(Roots("MenuRoot"), 1);
  EXPECT_EQ(ScenesManager::LoadedScenes(), (Names{"Menu", "Game"}));
  EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");
  // Menu is still active and first in the list, so this object belongs to Menu and disappears with
  // it in the replacing load below.
  auto made = engine::GameObject::Create("MadeLater");  // goes into the active scene
  EXPECT_EQ(made->scene(), engine.scenes().loadedScenes().front().id);

  // Game is already loaded at this point. Loading it alone drops the old copy too, which is why
  // one GameRoot remains and not two.
  ASSERT_TRUE(manager->GetScene("Game", false));
  EXPECT_EQ(Roots("MenuRoot"), 0);
  EXPECT_EQ(Roots("MadeLater"), 0);
  EXPECT_EQ(Roots("GameRoot"), 1);
  EXPECT_EQ(ScenesManager::LoadedScenes(), (Names{"Game"}));
  EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
  EXPECT_TRUE(manager);
}

TEST_F(ScenesManagerTest, UnloadingByNameDestroysTheSceneAtTheEndOfTheFrame) {
  auto manager = ScenesManager::Instance();
  int actions = 0;
  auto count = [&] { ++actions; };
  // Game is registered but not loaded, so there is nothing to unload: the result is null and the
  // action is not run.
  EXPECT_EQ(manager->UnLoadScene("Game", count), nullptr);
  EXPECT_EQ(manager->UnLoadDuplicateScene("Menu", count), nullptr);  // only one Menu
  EXPECT_EQ(actions, 0);

  // The action runs inside the call, before the scene is gone. Code that needs the objects
  // destroyed has to wait for isDone, which turns true after the frame.
  auto op = manager->UnLoadScene("Menu", count);
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(op->sceneName, "Menu");
  EXPECT_FALSE(op->isDone());
  engine.Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(Roots("MenuRoot"), 0);
  EXPECT_TRUE(manager);
  EXPECT_TRUE(ScenesManager::LoadedScenes().empty());
}

TEST_F(ScenesManagerTest, ASecondSceneOfTheSameNameIsTheDuplicate) {
  auto manager = ScenesManager::Instance();
  ASSERT_TRUE(manager->GetScene("Game", true));
  ASSERT_TRUE(manager->GetScene("Menu", true));
  EXPECT_EQ(Roots("MenuRoot"), 2);
  // The list is in load order, so the last entry is the second Menu, and its id tells the two
  // scenes of that name apart.
  const int second = engine.scenes().loadedScenes().back().id;
  int actions = 0;
  auto op = manager->UnLoadDuplicateScene("Menu", [&] { ++actions; });
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(actions, 1);
  // The operation holds the one root of the later Menu, so the earlier one is left alone.
  ASSERT_EQ(op->objects.size(), 1u);
  EXPECT_EQ(op->objects[0]->scene(), second);
  engine.Frame();
  EXPECT_EQ(Roots("MenuRoot"), 1);
  EXPECT_EQ(ScenesManager::LoadedScenes(), (Names{"Menu", "Game"}));
  EXPECT_EQ(manager->UnLoadDuplicateScene("Menu", {}), nullptr);
}

TEST_F(ScenesManagerTest, UnloadAllOtherMakesTheNamedSceneActiveKeepsTheTwoNamedAndCallsBackAtOnce) {
  auto manager = ScenesManager::Instance();
  engine.scenes().Register("Shop", [] { engine::GameObject::Create("ShopRoot"); });
  ASSERT_TRUE(manager->GetScene("Game", true));
  ASSERT_TRUE(manager->GetScene("Shop", true));
  int calls = 0;
  // Menu was active until now. Game takes over as the active scene within the call, while Menu's
  // objects last until the frame ends.
  manager->UnLoadAllOtherScene("Game", "Shop", [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
  EXPECT_EQ(Roots("MenuRoot"), 1);  // destroyed at the end of the frame
  engine.Frame();
  EXPECT_EQ(Roots("MenuRoot"), 0);
  EXPECT_EQ(ScenesManager::LoadedScenes(), (Names{"Game", "Shop"}));

  manager->UnLoadAllScene();
  engine.Frame();
  EXPECT_TRUE(ScenesManager::LoadedScenes().empty());
  // Counts cannot be negative, so a sum of zero means that both roots are gone.
  EXPECT_EQ(Roots("GameRoot") + Roots("ShopRoot"), 0);
  manager->UnLoadAllScene();  // nothing left: no effect
  engine.Frame();
  EXPECT_TRUE(manager);
}

}  // namespace
