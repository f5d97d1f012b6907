/*
 * Leads both buttons to Pay, one directly and one through a rewarded ad. Pay locks the screen with
 * paid_, starts the coin flight and, when the coins arrive, starts the reload routine.
 * ListenToButtons is meant to run once per screen, since each call adds the listeners again.
 */
#include "screens/end_screen.h"

#include "foundation/constants/string_const.h"
#include "screens/screen_services.h"
#include "screens/ui_manager.h"

using engine::Ref;
using screens::PlaySound;

void EndScreen::OnEnable() {
  BasePanel::OnEnable();
  // A screen that has already paid keeps its buttons locked when it is shown again.
  if (!paid_) SetButtonsInteractable(true);
}

void EndScreen::ListenToButtons() {
  Hook(continueButton, &EndScreen::OnContinueButtonClick);
  Hook(adsButton, &EndScreen::OnAdsButtonClick);
}

void EndScreen::SetButtonsInteractable(bool value) {
  if (continueButton) continueButton->interactable = value;
  if (adsButton) adsButton->interactable = value;
}

void EndScreen::OnContinueButtonClick() {
  if (paid_) return;
  PlaySound(StringConst::SOUND_CLICK);
  Pay(money, continueButton);
}

void EndScreen::OnAdsButtonClick() {
  if (paid_) return;
  PlaySound(StringConst::SOUND_CLICK);
  Ref<EndScreen> self = Self<EndScreen>();
  screens::ShowRewarded(*this, [self] {
    if (self) self->Pay(self->rewardAds, self->adsButton);
  });
  screens::LogEvent(StringConst::REWARD_MULTIPLY);
}

void EndScreen::Pay(int coins, const Ref<engine::Button>& from) {
  if (paid_) return;  // a second tap, or a reward arriving after the screen paid
  paid_ = true;
  SetButtonsInteractable(false);
  Ref<EndScreen> self = Self<EndScreen>();
  // OnCredited is called now and its result is captured, so it can still run after this screen is
  // destroyed; the steps after it need the live screen.
  UIManager::Instance()->DOFlyMoney(screens::ScreenPointOf(from), coins, false, [self, credited = OnCredited()] {
    if (credited) credited();
    if (!self) return;
    PlaySound(StringConst::SOUND_COLLECT_COIN);
    if (self->isActiveAndEnabled()) self->StartCoroutine(self->IELoadNextScene());
  });
}

engine::Routine EndScreen::IELoadNextScene() {
  co_await engine::WaitForSeconds(screens::kReloadDelay);
  gameObject().SetActive(false);
  screens::ReloadRace();
}
