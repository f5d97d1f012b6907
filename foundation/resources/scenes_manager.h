#pragma once
// Scene loading and unloading by name.
//
// The engine holds one scene at a time (plus the objects that survive loads), so a
// load always replaces the current scene, on the next frame; an additive request says
// so in a warning and loads the same way. Unloading destroys the scene's objects at
// the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/singleton/singleton.h"
#include "platform/engine/scene/scene_manager.h"

class ScenesManager : public ZorvSingleton<ScenesManager> {
 public:
  // Done once every object of the scene is gone.
  struct UnloadOperation {
    std::string sceneName;
    std::vector<engine::Ref<engine::GameObject>> objects;
    bool isDone() const;
  };

  void Awake() override {
    dontDestroyOnLoad = true;
    ZorvSingleton::Awake();
  }

  // None for a scene that is not in the build (reported by the engine).
  std::shared_ptr<engine::AsyncOperation> GetScene(const std::string& asset_name, bool is_additive);
  std::shared_ptr<engine::AsyncOperation> GetSceneAsync(const std::string& asset_name, bool is_additive,
                                                        std::function<void(engine::AsyncOperation&)> action,
                                                        bool is_allow_activation);
  void UnLoadAllScene();
  // Unloads every loaded scene named neither currentScene nor scene2, then runs the callback at once.
  void UnLoadAllOtherScene(const std::string& currentScene, const std::string& scene2,
                           const std::function<void()>& callback);
  // Runs the action at once; none when no loaded scene has that name (the action is not run).
  std::shared_ptr<UnloadOperation> UnLoadScene(const std::string& currentScene, const std::function<void()>& action);
  // The same for a second loaded scene of that name; with one scene at a time there is none.
  std::shared_ptr<UnloadOperation> UnLoadDuplicateScene(const std::string& currentScene,
                                                        const std::function<void()>& action);

  // The names of the loaded scenes, in load order.
  static std::vector<std::string> LoadedScenes();

 private:
  static std::shared_ptr<UnloadOperation> UnloadActive();
  static void WarnAdditive(const std::string& asset_name, bool is_additive);
};
