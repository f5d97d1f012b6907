#include "foundation/resources/scenes_manager.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"

using engine::Engine;

bool ScenesManager::UnloadOperation::isDone() const {
  for (const auto& object : objects)
    if (object) return false;
  return true;
}

void ScenesManager::WarnAdditive(const std::string& asset_name, bool is_additive) {
  if (is_additive)
    engine::Debug::LogWarning("ScenesManager: scenes load one at a time; \"" + asset_name +
                              "\" replaces the current scene");
}

std::shared_ptr<engine::AsyncOperation> ScenesManager::GetScene(const std::string& asset_name, bool is_additive) {
  WarnAdditive(asset_name, is_additive);
  return Engine::Current().scenes().LoadSceneAsync(asset_name);
}

std::shared_ptr<engine::AsyncOperation> ScenesManager::GetSceneAsync(
    const std::string& asset_name, bool is_additive, std::function<void(engine::AsyncOperation&)> action,
    bool is_allow_activation) {
  WarnAdditive(asset_name, is_additive);
  auto op = Engine::Current().scenes().LoadSceneAsync(asset_name);
  if (!op) return op;
  op->allowSceneActivation = is_allow_activation;
  if (action) op->AddCompleted(std::move(action));
  return op;
}

std::vector<std::string> ScenesManager::LoadedScenes() {
  auto& engine = Engine::Current();
  for (const auto& root : engine.Roots())
    if (!root->IsDestroyed() && root->scene() == engine.activeScene()) return {engine.scenes().activeSceneName()};
  return {};
}

std::shared_ptr<ScenesManager::UnloadOperation> ScenesManager::UnloadActive() {
  auto& engine = Engine::Current();
  auto op = std::make_shared<UnloadOperation>();
  op->sceneName = engine.scenes().activeSceneName();
  for (const auto& root : engine.Roots())
    if (!root->IsDestroyed() && root->scene() == engine.activeScene()) op->objects.push_back(root->Self());
  for (auto& object : op->objects) engine::Destroy(object);
  return op;
}

void ScenesManager::UnLoadAllScene() {
  if (!LoadedScenes().empty()) UnloadActive();
}

void ScenesManager::UnLoadAllOtherScene(const std::string& currentScene, const std::string& scene2,
                                        const std::function<void()>& callback) {
  for (const auto& name : LoadedScenes())
    if (name != currentScene && name != scene2) UnloadActive();
  if (callback) callback();
}

std::shared_ptr<ScenesManager::UnloadOperation> ScenesManager::UnLoadScene(const std::string& currentScene,
                                                                           const std::function<void()>& action) {
  for (const auto& name : LoadedScenes())
    if (name == currentScene) {
      auto op = UnloadActive();
      if (action) action();
      return op;
    }
  return nullptr;
}

// One scene at a time: there is never a second one of the same name.
std::shared_ptr<ScenesManager::UnloadOperation> ScenesManager::UnLoadDuplicateScene(const std::string&,
                                                                                    const std::function<void()>&) {
  return nullptr;
}
