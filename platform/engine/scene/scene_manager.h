#pragma once
// Scenes are builders registered by name. A single load replaces every loaded scene:
// their objects (all but those marked to survive) are destroyed before the new scene's
// objects are built. An additive load builds the scene beside the loaded ones and leaves
// the active scene (where new objects go) as it is. Asynchronous loads can hold their
// activation back until allowed.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
 public:
  bool allowSceneActivation = true;
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  const std::string& sceneName() const { return scene_; }
  LoadSceneMode mode() const { return mode_; }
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
  LoadSceneMode mode_ = LoadSceneMode::Single;
  float progress_ = 0;
  bool done_ = false;
  int64_t requestedFrame_ = 0;
  std::vector<std::function<void(AsyncOperation&)>> completed_;
};

// A loaded scene: the engine's number for it and the name it was built from.
struct LoadedScene {
  int id = 0;
  std::string name;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;

  void Register(const std::string& name, Builder builder);
  bool Has(const std::string& name) const { return builders_.count(name) != 0; }

  // Loads once loaded and allowed, in the scene-activation phase. Unknown names log an
  // error and give none.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Builds the scene at once, in this call. A single load frees the loaded scenes' objects
  // first. False (with an error in the log) for an unknown name.
  bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Builds the first scene at once (start-up), without unloading anything.
  bool LoadFirst(const std::string& name);

  // The loaded scenes, in load order.
  const std::vector<LoadedScene>& loadedScenes() const { return loaded_; }
  const std::string& activeSceneName() const { return activeName_; }
  // Makes a loaded scene the active one. False when it is not loaded.
  bool SetActiveScene(int id);
  // Unloads a loaded scene: its objects are destroyed at the end of the frame. When it was
  // the active scene, the first one left becomes active. False when it is not loaded.
  bool UnloadScene(int id);
  int loadCount() const { return loads_; }

  // Frame phase: finishes loads and activates the first allowed one.
  void RunActivation();

  // Called when a scene was put in place, with its name.
  void AddSceneLoaded(std::function<void(const std::string&)> fn) { sceneLoaded_.push_back(std::move(fn)); }

 private:
  void Activate(AsyncOperation& op);
  // Builds a scene under a new number; a single load first frees the loaded ones.
  void Build(const std::string& name, LoadSceneMode mode, bool freeQueued);
  std::map<std::string, Builder> builders_;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
  std::vector<std::function<void(const std::string&)>> sceneLoaded_;
  std::vector<LoadedScene> loaded_;
  std::string activeName_;
  int nextScene_ = 1;
  int loads_ = 0;
};

}  // namespace engine
