#pragma once
// Scene loading and unloading by name, alone or beside the loaded scenes (additively).
// Unloading destroys the scene's objects at the end of the frame.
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

  // Loads the scene at once, replacing the loaded scenes or beside them. False for a scene
  // that is not in the build (reported by the engine).
  bool GetScene(const std::string& asset_name, bool is_additive);
  // None for a scene that is not in the build.
  std::shared_ptr<engine::AsyncOperation> GetSceneAsync(const std::string& asset_name, bool is_additive,
                                                        std::function<void(engine::AsyncOperation&)> action,
                                                        bool is_allow_activation);
  // Unloads every loaded scene not named as the active one, then the active one.
  void UnLoadAllScene();
  // Makes the loaded scene named currentScene the active one, unloads every loaded scene
  // named neither currentScene nor scene2, then runs the callback at once.
  void UnLoadAllOtherScene(const std::string& currentScene, const std::string& scene2,
                           const std::function<void()>& callback);
  // Unloads the first loaded scene of that name and runs the action at once; none (and no
  // action) when no loaded scene has that name.
  std::shared_ptr<UnloadOperation> UnLoadScene(const std::string& currentScene, const std::function<void()>& action);
  // The same for the second loaded scene of that name; none when there is no second one.
  std::shared_ptr<UnloadOperation> UnLoadDuplicateScene(const std::string& currentScene,
                                                        const std::function<void()>& action);

  // The names of the loaded scenes, in load order.
  static std::vector<std::string> LoadedScenes();

 private:
  // The nth (from 0) loaded scene of that name, or 0.
  static int FindScene(const std::string& name, int nth);
  static std::shared_ptr<UnloadOperation> Unload(int id);
  static engine::LoadSceneMode Mode(bool is_additive) {
    return is_additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single;
  }
};
