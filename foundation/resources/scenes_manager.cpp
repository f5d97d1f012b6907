/*
 * Loads and unloads scenes through the engine's scene list, turning names into scene IDs where
 * needed. Unloading by name goes through FindScene and then Unload, which records the scene's root
 * objects before asking the engine to remove it. The resulting operation is polled with isDone,
 * while callbacks run right after the request. ID 0 stands for no scene throughout.
 */
#include "foundation/resources/scenes_manager.h"

#include "platform/engine/core/engine.h"

using engine::Engine;

bool ScenesManager::UnloadOperation::isDone() const {
  // A reference tests false once its object is gone. With no objects recorded, the operation
  // counts as done at once.
  for (const auto& object : objects)
    if (object) return false;
  return true;
}

bool ScenesManager::GetScene(const std::string& asset_name, bool is_additive) {
  return Engine::Current().scenes().LoadScene(asset_name, Mode(is_additive));
}

std::shared_ptr<engine::AsyncOperation> ScenesManager::GetSceneAsync(
    const std::string& asset_name, bool is_additive, std::function<void(engine::AsyncOperation&)> action,
    bool is_allow_activation) {
  auto op = Engine::Current().scenes().LoadSceneAsync(asset_name, Mode(is_additive));
  // A scene that can't be loaded gives no operation, so the action is never attached or run.
  if (!op) return op;
  op->allowSceneActivation = is_allow_activation;
  if (action) op->AddCompleted(std::move(action));
  return op;
}

std::vector<std::string> ScenesManager::LoadedScenes() {
  std::vector<std::string> names;
  for (const auto& scene : Engine::Current().scenes().loadedScenes()) names.push_back(scene.name);
  return names;
}

int ScenesManager::FindScene(const std::string& name, int nth) {
  for (const auto& scene : Engine::Current().scenes().loadedScenes())
    if (scene.name == name && nth-- == 0) return scene.id;
  return 0;
}

std::shared_ptr<ScenesManager::UnloadOperation> ScenesManager::Unload(int id) {
  auto& engine = Engine::Current();
  auto op = std::make_shared<UnloadOperation>();
  bool loaded = false;
  // An unknown ID leaves the operation empty, and so already done, instead of giving null.
  for (const auto& scene : engine.scenes().loadedScenes())
    if (scene.id == id) {
      op->sceneName = scene.name;
      loaded = true;
    }
  if (!loaded) return op;
  // The roots must be collected before UnloadScene, while they can still be matched to the scene.
  // Those already destroyed are left out.
  for (const auto& root : engine.Roots())
    if (!root->IsDestroyed() && root->scene() == id) op->objects.push_back(root->Self());
  engine.scenes().UnloadScene(id);
  return op;
}

void ScenesManager::UnLoadAllScene() {
  auto& engine = Engine::Current();
  const int active = engine.activeScene();
  const std::string activeName = engine.scenes().activeSceneName();
  // Iterates over a copy, because Unload changes the engine's list of loaded scenes during the
  // loop.
  const std::vector<engine::LoadedScene> loaded = engine.scenes().loadedScenes();
  for (const auto& scene : loaded)
    if (scene.name != activeName) Unload(scene.id);
  Unload(active);
}

void ScenesManager::UnLoadAllOtherScene(const std::string& currentScene, const std::string& scene2,
                                        const std::function<void()>& callback) {
  auto& scenes = Engine::Current().scenes();
  // Switches the active scene before the previous one may be unloaded. If no loaded scene has this
  // name, the switch is skipped but the unloading below still goes ahead.
  if (const int id = FindScene(currentScene, 0)) scenes.SetActiveScene(id);
  const std::vector<engine::LoadedScene> loaded = scenes.loadedScenes();
  for (const auto& scene : loaded)
    if (scene.name != currentScene && scene.name != scene2) Unload(scene.id);
  if (callback) callback();
}

std::shared_ptr<ScenesManager::UnloadOperation> ScenesManager::UnLoadScene(const std::string& currentScene,
                                                                           const std::function<void()>& action) {
  const int id = FindScene(currentScene, 0);
  if (!id) return nullptr;
  auto op = Unload(id);
  // The action runs while the scene's objects may still exist; code that needs them gone must wait
  // for isDone on the result.
  if (action) action();
  return op;
}

std::shared_ptr<ScenesManager::UnloadOperation> ScenesManager::UnLoadDuplicateScene(
    const std::string& currentScene, const std::function<void()>& action) {
  // Index 1 is the second match: with A, B, A loaded, asking for A unloads the last entry and
  // keeps the first.
  const int id = FindScene(currentScene, 1);
  if (!id) return nullptr;
  auto op = Unload(id);
  if (action) action();
  return op;
}
