/*
 * Brings a scene in behind an overlay whose bar fills over a set real time. LoadScene starts the
 * asynchronous load with activation held back, and IEWait animates the bar and then runs the
 * release it was given. That release lets the scene activate, either directly or once the ads
 * manager calls its open-ad hook. The overlay goes away in the load's completion handler, not when
 * the bar is full.
 */
#include "gameplay/flow/loading.h"

#include <algorithm>

#include "foundation/sound/zorv_sound_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/ui/ui_tweens.h"
#include "services/ads/manager_ads.h"

using engine::Debug;

void Loading::Awake() {
  dontDestroyOnLoad = true;
  engine::Ref<Loading> self = Self<Loading>();
  listener_ = loadingString.AddChangeHandler([self](const std::string& text) {
    if (self) self->UpdateLoadingString(text);
  });
  ZorvSingleton::Awake();
}

void Loading::Start() { LoadScene("Game", true, startLoadTime); }

void Loading::OnDestroy() {
  ZorvSingleton::OnDestroy();
  loadingString.RemoveChangeHandler(listener_);
}

void Loading::LoadStart() { LoadScene("Game", true, startLoadTime); }

void Loading::UpdateLoadingString(const std::string& translatedValue) {
  if (loadingText) loadingText->text = translatedValue;
}

void Loading::LoadScene(const std::string& sceneName, bool showOpenAds, float time) {
  ZorvSoundManager::Instance()->StopAllSoundFx();
  if (loadingObject) loadingObject->SetActive(true);
  auto op = engine::Engine::Current().scenes().LoadSceneAsync(sceneName);
  if (!op) {
    // Nothing will arrive to hide the overlay; keep the current scene usable.
    Debug::LogError("Loading: scene '" + sceneName + "' does not exist; staying in the current scene");
    if (loadingObject) loadingObject->SetActive(false);
    return;
  }
  asyncOperation = op;
  op->allowSceneActivation = false;
  engine::Ref<Loading> self = Self<Loading>();
  op->AddCompleted([self](engine::AsyncOperation& done) {
    if (self && self->loadingObject) self->loadingObject->SetActive(false);
    Debug::Log("Loading: scene " + done.sceneName() + " in place");
  });
  Debug::Log("Loading: scene " + sceneName + " over " + std::to_string(time).substr(0, 4) + " s" +
             (showOpenAds ? " with the start-up ad slot" : ""));
  // The release captures this call's own operation, so a later LoadScene overwriting
  // asyncOperation cannot redirect it.
  std::function<void()> release;
  if (!showOpenAds) {
    release = [op] { op->allowSceneActivation = true; };
  } else {
    release = [op] {
      if (!ManagerAds::ins) {
        Debug::LogWarning("Loading: no ads manager; releasing the scene at once");
        op->allowSceneActivation = true;
        return;
      }
      // The hook is set before the ad is asked for, so that a call made from within ShowAppOpenAd
      // already finds it.
      ManagerAds::ins->onShowOpenAds = [op] { op->allowSceneActivation = true; };
      ManagerAds::ins->ShowAppOpenAd();
    };
  }
  StartCoroutine(IEWait(time, std::move(release)));
}

// A time of zero or less skips the loop: the bar stays empty and the action runs at once.
engine::Routine Loading::IEWait(float time, std::function<void()> action) {
  if (processBar) processBar->SetSizeWithCurrentAnchors(engine::Axis::Horizontal, 0.f);
  const float step = engine::Time::fixedDeltaTime();
  // The bar follows the real time gone by: a wait of one step ends on the first frame at
  // or past it, which is often a frame later, so counting steps would run slow.
  auto& clock = engine::Engine::Current();
  const double start = clock.unscaledTime();
  float x = 0;
  while (x < time) {
    co_await engine::WaitForSecondsRealtime(step);
    // The clamp makes x land exactly on time, which ends the loop. With time 4 and one second
    // gone, the bar's target width is 1 * 694 / 4 = 173.5.
    x = std::min(static_cast<float>(clock.unscaledTime() - start), time);
    if (!processBar) continue;
    if (x < time) {
      engine::tween::SizeDelta(*processBar, {x * kBarWidth / time, kBarHeight}, step);
    } else {
      // A tween from the previous step may still be running and would pull the bar back below full
      // width.
      engine::tween::Kill(processBar.Get());
      processBar->sizeDelta = {kBarWidth, kBarHeight};
    }
  }
  Debug::Log("Loading: bar full");
  if (action) action();
}
