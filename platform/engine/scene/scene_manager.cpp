#include "platform/engine/scene/scene_manager.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/log/debug_log.h"

namespace engine {

namespace {
void ReportUnknown(const std::string& name) {
  Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build");
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  if (!Has(name)) {
    ReportUnknown(name);
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = name;
  op->mode_ = mode;
  op->requestedFrame_ = Engine::Current().frameCount();
  pending_.push_back(op);
  return op;
}

bool SceneManager::LoadFirst(const std::string& name) {
  if (!Has(name)) {
    ReportUnknown(name);
    return false;
  }
  Build(name, LoadSceneMode::Additive, true);
  auto& engine = Engine::Current();
  engine.SetActiveScene(loaded_.back().id);
  activeName_ = name;
  // Objects removed while the scene was made (duplicate managers) go before any start step.
  if (!engine.inFrame()) engine.DestroyQueued();
  for (auto& fn : sceneLoaded_) engine.Guarded("scene loaded", [&] { fn(name); });
  return true;
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (!Has(name)) {
    ReportUnknown(name);
    return false;
  }
  auto& engine = Engine::Current();
  // Inside a frame what others destroyed stays for the frame's end, as always.
  Build(name, mode, !engine.inFrame());
  if (!engine.inFrame()) engine.DestroyQueued();
  for (auto& fn : sceneLoaded_) engine.Guarded("scene loaded", [&] { fn(name); });
  return true;
}

void SceneManager::Build(const std::string& name, LoadSceneMode mode, bool freeQueued) {
  auto& engine = Engine::Current();
  const int active = engine.activeScene();
  if (mode == LoadSceneMode::Single) {
    // The active scene goes too when no load made it (objects made before any scene).
    const bool listed =
        std::any_of(loaded_.begin(), loaded_.end(), [active](const LoadedScene& s) { return s.id == active; });
    if (!listed) engine.UnloadScene(active, freeQueued);
    for (const auto& scene : loaded_) engine.UnloadScene(scene.id, freeQueued);
    loaded_.clear();
  }
  const int id = nextScene_++;
  engine.SetActiveScene(id);  // the scene's own objects go into it
  {
    Engine::BuildScope scope;
    engine.Guarded("scene build", [&] { builders_[name](); });
  }
  loaded_.push_back({id, name});
  if (mode == LoadSceneMode::Single) {
    activeName_ = name;
  } else {
    engine.SetActiveScene(active);
  }
  ++loads_;
}

bool SceneManager::SetActiveScene(int id) {
  for (const auto& scene : loaded_)
    if (scene.id == id) {
      Engine::Current().SetActiveScene(id);
      activeName_ = scene.name;
      return true;
    }
  return false;
}

bool SceneManager::UnloadScene(int id) {
  auto it = std::find_if(loaded_.begin(), loaded_.end(), [id](const LoadedScene& s) { return s.id == id; });
  if (it == loaded_.end()) return false;
  auto& engine = Engine::Current();
  for (const auto& root : engine.Roots())
    if (!root->IsDestroyed() && root->scene() == id) Destroy(*root);
  loaded_.erase(it);
  if (engine.activeScene() == id) {
    if (!loaded_.empty()) {
      SetActiveScene(loaded_.front().id);
    } else {
      activeName_.clear();
    }
  }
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
  Build(op.scene_, op.mode_, true);
  // Objects removed while the scene was made (duplicate managers) go before any start step.
  engine.DestroyQueued();
  op.progress_ = 1;
  op.done_ = true;
  for (auto& fn : sceneLoaded_) engine.Guarded("scene loaded", [&] { fn(op.scene_); });
  auto callbacks = std::move(op.completed_);
  for (auto& fn : callbacks) engine.Guarded("scene load completed", [&] { fn(op); });
}

}  // namespace engine
