/*
 * Introduces a booster on the level that brings it in. OnEnable finds the booster and shows its
 * text, and after a short wait IESetButtonItem lays its button over the matching place. A tap goes
 * on to the race HUD's own handler, then the panel closes and time runs at normal speed.
 * highlighted_ holds the one button allowed to act, or -1 for none.
 */
#include "screens/tut_ui.h"

#include "foundation/constants/booster_index.h"
#include "foundation/prefs/prefs.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/rect_transform.h"
#include "screens/game_ui.h"
#include "screens/load_strings.h"
#include "screens/ui_manager.h"

using engine::Ref;

namespace {
// The order is the booster index, shared with buttonItem, buttonPos and the switch in
// OnTutorialTap; reorder them together. The sentences are also the keys passed to LoadStrings.
constexpr const char* kTexts[kBoosterIndexCount] = {"Tap Blizzard to freeze all opponents",
                                                    "Tap Super Ball to get your Snow Ball to Max Size !",
                                                    "Tap Super Speed to run twice as fast!"};
}  // namespace

const char* TutUI::TextKey(int id) { return id >= 0 && id < kBoosterIndexCount ? kTexts[id] : ""; }

void TutUI::Start() {
  BasePanel::Start();
  Ref<TutUI> self = Self<TutUI>();
  for (int i = 0; i < kBoosterIndexCount; ++i)
    if (buttonItem[static_cast<size_t>(i)]) buttonItem[static_cast<size_t>(i)]->onClick.AddListener([self, i] {
      if (self) self->OnTutorialTap(i);
    });
}

void TutUI::OnEnable() {
  BasePanel::OnEnable();
  // No button acts until the booster's own is laid over the HUD's.
  highlighted_ = -1;
  for (const auto& button : buttonItem)
    if (button) button->gameObject().SetActive(false);
  const int id = BoosterIntroducedOn(Prefs::SAVE_LEVEL());
  // A negative id means this level introduces no booster, so the buttons stay hidden.
  if (id >= 0) InitTut(id);
  if (tutTf) {
    engine::tween::Kill(*tutTf);
    tutTf->SetLocalScale(glm::vec3(kPopInScale));
    engine::tween::Scale(*tutTf, 1.f, kPopInSeconds).SetEase(tweenType).SetUpdate(true);
  }
  SetCountText();
}

void TutUI::OnDisable() {
  // Restores normal speed however the panel is closed, unless the engine is already gone.
  if (engine::Engine::HasCurrent()) engine::Time::SetTimeScale(1.f);
}

void TutUI::InitTut(int id) {
  // Recorded when the tutorial is shown, not when the button is tapped.
  Prefs::SAVE_TUT_ITEM_(id);
  StartCoroutine(screens::LoadStrings(TextKey(id), contentText));
  StartCoroutine(IESetButtonItem(id));
}

engine::Routine TutUI::IESetButtonItem(int id) {
  // Waits in real time, so a stopped game clock cannot hold the button back.
  co_await engine::WaitForSecondsRealtime(kPlaceAfterSeconds);
  for (size_t i = 0; i < buttonItem.size(); ++i) {
    const auto& button = buttonItem[i];
    if (!button) continue;
    const bool shown = static_cast<int>(i) == id;
    button->gameObject().SetActive(shown);
    const auto& place = buttonPos[i];
    auto rect = button->GetComponent<engine::RectTransform>();
    if (!place || !rect) continue;
    // Copies position and size from the place; one without a RectTransform gives its position
    // alone.
    if (auto target = place->gameObject().GetComponent<engine::RectTransform>()) {
      rect->SetPosition(target->position());
      rect->sizeDelta = target->size();
    } else {
      rect->SetPosition(place->position());
    }
  }
  // Set last, so taps count only once the button is in place.
  if (id >= 0 && id < static_cast<int>(buttonItem.size()) && buttonItem[static_cast<size_t>(id)]) highlighted_ = id;
}

void TutUI::SetCountText() {
  const Ref<engine::Text> texts[kBoosterIndexCount] = {iceCountText, superBallCountText, speedCountText};
  for (int i = 0; i < kBoosterIndexCount; ++i) {
    if (!texts[i]) continue;
    const int stock = GameUI::Boosters()[static_cast<size_t>(i)].stock();
    texts[i]->text = std::to_string(stock);
    texts[i]->gameObject().SetActive(stock > 0);
  }
}

void TutUI::OnTutorialTap(int id) {
  if (id != highlighted_) return;  // only the booster's own button acts
  // Cleared before the booster is used, so a second tap cannot use another.
  highlighted_ = -1;
  auto ui = UIManager::Instance();
  if (auto hud = ui->gameUI) {
    switch (id) {
      case 0: hud->OnIceButtonClick(); break;
      case 1: hud->OnSuperBallButtonClick(); break;
      case 2: hud->OnSpeedButtonClick(); break;
      default: break;
    }
  } else {
    // Without a HUD no booster is used, but the panel still closes and time resumes, so the player
    // is not stuck.
    engine::Debug::LogWarning("Tutorial: no race HUD to use the booster on");
  }
  ui->SetUIActive(uiType, false);
  engine::Time::SetTimeScale(1.f);
}
