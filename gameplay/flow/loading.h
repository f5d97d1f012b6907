#pragma once
// The loader of the race scene: an overlay with a localized label and a progress bar
// that fills over real time while the scene loads with its activation held back.
#include <functional>
#include <memory>
#include <string>

#include "foundation/singleton/singleton.h"
#include "platform/engine/localization/localization.h"
#include "platform/engine/routine/routine.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

class Loading : public ZorvSingleton<Loading> {
 public:
  static constexpr float kBarWidth = 694.f;
  static constexpr float kBarHeight = 52.f;

  float startLoadTime = 4.0f;
  std::shared_ptr<engine::AsyncOperation> asyncOperation;
  engine::Ref<engine::GameObject> loadingObject;
  engine::Ref<engine::Text> loadingText;
  engine::Ref<engine::RectTransform> processBar;
  engine::Ref<engine::RectTransform> Bar;
  engine::Ref<engine::Transform> snowballLoading;
  engine::LocalizedString loadingString{"GameString", "Loading"};

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void LoadScene(const std::string& sceneName, bool showOpenAds, float time);
  void LoadStart();
  void UpdateLoadingString(const std::string& translatedValue);

 private:
  engine::Routine IEWait(float time, std::function<void()> action);
  int listener_ = 0;
};
