#pragma once
// Scenes are builders registered by name. Loading one replaces the current scene:
// its objects (all but those marked to survive) are destroyed before the new
// scene's objects are built, and the activation can be held back until allowed.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AsyncOperation {
 public:
  bool allowSceneActivation = true;
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  const std::string& sceneName() const { return scene_; }
  // Runs once the operation is done (after the new scene is in place); at once when it is.
  void AddCompleted(std::function<void(AsyncOperation&)> fn) {
    if (done_)
      fn(*this);
    else
      completed_.push_back(std::move(fn));
  }

 private:
  friend class SceneManager;
  std::string scene_;
  float progress_ = 0;
  bool done_ = false;
  int64_t requestedFrame_ = 0;
  std::vector<std::function<void(AsyncOperation&)>> completed_;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;

  void Register(const std::string& name, Builder builder);
  bool Has(const std::string& name) const { return builders_.count(name) != 0; }

  // Replaces the current scene once loaded and allowed. Unknown names log an error and give none.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Builds the first scene at once (start-up), without unloading anything.
  bool LoadFirst(const std::string& name);
  const std::string& activeSceneName() const { return activeName_; }
  int loadCount() const { return loads_; }

  // Frame phase: finishes loads and activates the first allowed one.
  void RunActivation();

  // Called when a scene was put in place, with its name.
  void AddSceneLoaded(std::function<void(const std::string&)> fn) { sceneLoaded_.push_back(std::move(fn)); }

 private:
  void Activate(AsyncOperation& op);
  std::map<std::string, Builder> builders_;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
  std::vector<std::function<void(const std::string&)>> sceneLoaded_;
  std::string activeName_;
  int nextScene_ = 1;
  int loads_ = 0;
};

}  // namespace engine
