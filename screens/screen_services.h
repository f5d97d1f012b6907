#pragma once
// What the screens ask of the analytics logger and the ads manager, with a warning
// instead of a crash when the scene has neither; and showing or hiding optional objects.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/ui/selectable.h"

namespace screens {

void LogEvent(const std::string& name);
// Straight to the analytics service, without a line in the debug log.
void SendEvent(const std::string& name);
// An interstitial with no callback (subject to the ads manager's cooldown).
void ShowInterstitial();
// `granted` runs once when the reward comes, and only while `owner` lives.
void ShowRewarded(const engine::Component& owner, std::function<void()> granted);

// The end screens reload the race scene this long (game time) after their coins are credited.
inline constexpr float kReloadDelay = 1.f;
// Reloads the race scene with a 1 s loading bar and no start-up ad.
void ReloadRace();
// A clip once, not looped.
void PlaySound(const char* name);
// Where a button sits on the screen.
glm::vec3 ScreenPointOf(const engine::Ref<engine::Button>& button);

// Shows or hides `object` (or a component's object); nothing when it is empty.
inline void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}
template <class T>
void SetShown(const engine::Ref<T>& component, bool shown) {
  if (component) component->gameObject().SetActive(shown);
}

}  // namespace screens
