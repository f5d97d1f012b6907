#include "screens/lose_ui.h"

#include "foundation/constants/string_const.h"
#include "foundation/prefs/prefs.h"
#include "platform/engine/log/debug_log.h"
#include "screens/screen_services.h"
#include "screens/ui_manager.h"

using engine::Ref;
using screens::PlaySound;

void LoseUI::OnEnable() {
  PlaySound(StringConst::SOUND_LOSE);
  for (auto& preview : listSkinObject)
    if (preview) preview->SetActive(false);
  const int skin = Prefs::SAVE_SKIN();
  if (skin >= 0 && skin < static_cast<int>(listSkinObject.size()) && listSkinObject[static_cast<size_t>(skin)])
    listSkinObject[static_cast<size_t>(skin)]->SetActive(true);
  else if (!listSkinObject.empty())
    engine::Debug::LogWarning("Lose screen: no preview of skin " + std::to_string(skin));
  BasePanel::OnEnable();
  if (!paid_) SetButtonsInteractable(true);
}

void LoseUI::Start() {
  BasePanel::Start();
  Ref<LoseUI> self = Self<LoseUI>();
  if (continueButton) continueButton->onClick.AddListener([self] {
    if (self) self->OnContinueButtonClick();
  });
  if (adsButton) adsButton->onClick.AddListener([self] {
    if (self) self->OnAdsButtonClick();
  });
  SetCoinAdd(kReward);
  SetCoinAddByAds(kAdMultiplier);
}

void LoseUI::SetCoinAdd(int coin) {
  money = coin;
  if (coinAddText) coinAddText->text = "+" + std::to_string(coin);
}

void LoseUI::SetCoinAddByAds(int exp) {
  rewardAds = exp * money;
  if (coinAddByAdsText) coinAddByAdsText->text = std::to_string(rewardAds);
}

void LoseUI::SetButtonsInteractable(bool value) {
  if (continueButton) continueButton->interactable = value;
  if (adsButton) adsButton->interactable = value;
}

void LoseUI::OnContinueButtonClick() {
  if (paid_) return;
  PlaySound(StringConst::SOUND_CLICK);
  Pay(money, continueButton);
}

void LoseUI::OnAdsButtonClick() {
  if (paid_) return;
  PlaySound(StringConst::SOUND_CLICK);
  Ref<LoseUI> self = Self<LoseUI>();
  screens::ShowRewarded(*this, [self] {
    if (self) self->Pay(self->rewardAds, self->adsButton);
  });
  screens::LogEvent(StringConst::REWARD_MULTIPLY);
}

void LoseUI::Pay(int coins, const Ref<engine::Button>& from) {
  if (paid_) return;
  paid_ = true;
  SetButtonsInteractable(false);
  Ref<LoseUI> self = Self<LoseUI>();
  UIManager::Instance()->DOFlyMoney(screens::ScreenPointOf(from), coins, false, [self] {
    if (!self) return;
    PlaySound(StringConst::SOUND_COLLECT_COIN);
    if (self->isActiveAndEnabled()) self->StartCoroutine(self->IELoadNextScene());
  });
}

engine::Routine LoseUI::IELoadNextScene() {
  co_await engine::WaitForSeconds(screens::kReloadDelay);
  gameObject().SetActive(false);
  screens::ReloadRace();
}
