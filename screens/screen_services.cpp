/*
 * Thin wrappers through which the screens reach analytics, ads, sound and scene loading, plus a
 * lookup of a button's position. The two ad calls check for a manager first and log a warning when
 * there is none.
 */
#include "screens/screen_services.h"

#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/flow/loading.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "services/ads/guarded.h"
#include "services/ads/manager_ads.h"
#include "services/analytics/firebase_log.h"

namespace screens {

void LogEvent(const std::string& name) {
  FirebaseLog::Send(name);
}

void SendEvent(const std::string& name) { sdk::AnalyticsSdk::Get().LogEvent(name); }

void ShowInterstitial() {
  if (ManagerAds::ins)
    ManagerAds::ins->ShowInterstitial();
  else
    engine::Debug::LogWarning("Ads: no ads manager; no interstitial");
}

// Without a manager, or when the video reports `done` as false, `granted` is dropped and the
// caller gets no signal.
void ShowRewarded(const engine::Component& owner, std::function<void()> granted) {
  if (!ManagerAds::ins) {
    engine::Debug::LogWarning("Ads: no ads manager; no rewarded video");
    return;
  }
  ManagerAds::ins->ShowRewarded(Guarded(owner, [granted = std::move(granted)](bool done) {
    if (done && granted) granted();
  }));
}

void ReloadRace() { Loading::Instance()->LoadScene("Game", false, 1.f); }

void PlaySound(const char* name) { ZorvSoundManager::Instance()->PlaySoundFx(name, false); }

// An empty reference gives the origin; a button without a RectTransform falls back to its plain
// transform.
glm::vec3 ScreenPointOf(const engine::Ref<engine::Button>& button) {
  if (!button) return glm::vec3(0.f);
  if (auto rect = button->GetComponent<engine::RectTransform>()) return rect->position();
  return button->transform().position();
}

}  // namespace screens
