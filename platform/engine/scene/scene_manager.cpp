#include "platform/engine/scene/scene_manager.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"

namespace engine {

void SceneManager::Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  if (!Has(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = name;
  op->requestedFrame_ = Engine::Current().frameCount();
  pending_.push_back(op);
  return op;
}

bool SceneManager::LoadFirst(const std::string& name) {
  if (!Has(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build");
    return false;
  }
  auto& engine = Engine::Current();
  engine.SetActiveScene(nextScene_++);
  activeName_ = name;
  {
    Engine::BuildScope scope;
    engine.Guarded("scene build", [&] { builders_[name](); });
  }
  // Objects removed while the scene was made (duplicate managers) go before any start step.
  if (!engine.inFrame()) engine.DestroyQueued();
  ++loads_;
  for (auto& fn : sceneLoaded_) engine.Guarded("scene loaded", [&] { fn(name); });
  return true;
}

void SceneManager::RunActivation() {
  if (pending_.empty()) return;
  auto& engine = Engine::Current();
  // Loading takes a frame; then the load waits at 0.9 until its activation is allowed.
  for (auto& op : pending_)
    if (op->progress_ < 0.9f) op->progress_ = 0.9f;
  auto op = pending_.front();
  if (op->requestedFrame_ >= engine.frameCount() || !op->allowSceneActivation) return;
  pending_.erase(pending_.begin());
  Activate(*op);
}

void SceneManager::Activate(AsyncOperation& op) {
  auto& engine = Engine::Current();
  engine.UnloadScene(engine.activeScene());
  engine.SetActiveScene(nextScene_++);
  activeName_ = op.scene_;
  {
    Engine::BuildScope scope;
    engine.Guarded("scene build", [&] { builders_[op.scene_](); });
  }
  // Objects removed while the scene was made (duplicate managers) go before any start step.
  engine.DestroyQueued();
  ++loads_;
  op.progress_ = 1;
  op.done_ = true;
  for (auto& fn : sceneLoaded_) engine.Guarded("scene loaded", [&] { fn(op.scene_); });
  auto callbacks = std::move(op.completed_);
  for (auto& fn : callbacks) engine.Guarded("scene load completed", [&] { fn(op); });
}

}  // namespace engine
