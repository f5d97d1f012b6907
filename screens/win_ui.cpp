#include "screens/win_ui.h"

#include <cmath>

#include "foundation/constants/string_const.h"
#include "foundation/prefs/prefs.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/tween/tween.h"
#include "screens/screen_services.h"
#include "screens/ui_manager.h"

using engine::Ref;
using screens::PlaySound;

void WinUI::OnEnable() {
  PlaySound(StringConst::SOUND_WIN);
  BasePanel::OnEnable();
  if (!paid_) SetButtonsInteractable(true);
}

void WinUI::Start() {
  BasePanel::Start();
  const int won = Prefs::SAVE_LEVEL();
  if (won >= 5 && won % 5 == 0) Prefs::SAVE_BONUS_MAP(true);
  if (!FromBonus) Prefs::SAVE_LEVEL(Prefs::SAVE_LEVEL() + 1);
  engine::Debug::Log(FromBonus ? "Win: bonus level done, level stays " + std::to_string(Prefs::SAVE_LEVEL())
                               : "Win: level " + std::to_string(won) + " won, next level " +
                                     std::to_string(Prefs::SAVE_LEVEL()));
  Ref<WinUI> self = Self<WinUI>();
  if (continueButton) continueButton->onClick.AddListener([self] {
    if (self) self->OnContinueButtonClick();
  });
  if (adsButton) adsButton->onClick.AddListener([self] {
    if (self) self->OnAdsButtonClick();
  });
  TurnArrow();
}

void WinUI::SetMultiple(int multiple) {
  multipleTime = multiple;
  SetCoin(multiple * baseReward);
}

void WinUI::SetCoin(int coin) {
  money = coin;
  if (coinAddText) coinAddText->text = "+" + std::to_string(money);
}

void WinUI::SetCoinAddByAds(int exp) {
  rewardAds = exp * money;
  if (coinAddByAdsText) coinAddByAdsText->text = std::to_string(rewardAds);
  if (getText) getText->text = "X" + std::to_string(exp);
}

int WinUI::BandMultiplier(float angle) {
  if (angle <= -angleX2 || angle > angleX2) return 2;
  if (angle <= -angleX3 || angle > angleX3) return 3;
  if (angle <= -angleX4 || angle > angleX4) return 4;
  return 5;
}

float WinUI::NeedleAngle() const {
  if (!kim) return 0.f;
  float a = std::fmod(kim->localEulerAngles().z, 360.f);
  if (a < 0.f) a += 360.f;
  if (a > 180.f) a -= 360.f;
  return a;
}

void WinUI::BandStep() { SetCoinAddByAds(BandMultiplier(NeedleAngle())); }

void WinUI::TurnArrow() {
  // The ad amount follows the needle from its very first position on.
  BandStep();
  if (!kim) return;
  dir = -dir;
  const float a = NeedleAngle();
  const float target = maxAngle * static_cast<float>(dir);
  const float duration = moveTime * std::abs(a - target) / (2.f * maxAngle);
  Ref<WinUI> self = Self<WinUI>();
  engine::tween::LocalRotate(*kim, {0.f, 0.f, target}, duration)
      .SetEase(engine::Ease::OutSine)
      .OnUpdate([self] {
        if (self) self->BandStep();
      })
      .OnComplete([self] {
        if (self) self->TurnArrow();
      });
}

void WinUI::SetButtonsInteractable(bool value) {
  if (continueButton) continueButton->interactable = value;
  if (adsButton) adsButton->interactable = value;
}

void WinUI::OnContinueButtonClick() {
  if (paid_) return;
  PlaySound(StringConst::SOUND_CLICK);
  if (kim) engine::tween::Kill(*kim);
  Pay(money, continueButton);
}

void WinUI::OnAdsButtonClick() {
  if (paid_) return;
  PlaySound(StringConst::SOUND_CLICK);
  if (kim) engine::tween::Kill(*kim);
  Ref<WinUI> self = Self<WinUI>();
  screens::ShowRewarded(*this, [self] {
    if (self) self->Pay(self->rewardAds, self->adsButton);
  });
  screens::LogEvent(StringConst::REWARD_MULTIPLY);
}

void WinUI::Pay(int coins, const Ref<engine::Button>& from) {
  if (paid_) return;  // a second tap, or a reward arriving after the screen paid
  paid_ = true;
  SetButtonsInteractable(false);
  Ref<WinUI> self = Self<WinUI>();
  UIManager::Instance()->DOFlyMoney(screens::ScreenPointOf(from), coins, false, [self] {
    if (!self) return;
    PlaySound(StringConst::SOUND_COLLECT_COIN);
    if (self->isActiveAndEnabled()) self->StartCoroutine(self->IELoadNextScene());
  });
}

engine::Routine WinUI::IELoadNextScene() {
  co_await engine::WaitForSeconds(screens::kReloadDelay);
  gameObject().SetActive(false);
  screens::ReloadRace();
}
