/*
 * Settles a won level and runs the needle that sets the ad amount. SetMultiple puts the reward
 * into money and has to come before Start, which stores that amount as owed and begins the swing.
 * TurnArrow then restarts itself at each end, with BandStep turning the angle into an offer on
 * each update, until a button kills the tween.
 */
#include "screens/win_ui.h"

#include <cmath>

#include "foundation/constants/string_const.h"
#include "foundation/prefs/prefs.h"
#include "foundation/prefs/saturating.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/tween/tween.h"
#include "screens/screen_services.h"

using engine::Ref;
using screens::PlaySound;

void WinUI::OnEnable() {
  PlaySound(StringConst::SOUND_WIN);
  EndScreen::OnEnable();
}

void WinUI::Start() {
  BasePanel::Start();
  const int won = Prefs::SAVE_LEVEL();
  // Winning level 5, 10, 15 and so on sets the flag; the test uses the level just won, read before
  // AdvanceLevel moves it.
  if (won >= 5 && won % 5 == 0) Prefs::SAVE_BONUS_MAP(true);
  if (!FromBonus) Prefs::AdvanceLevel();
  // Written in the same frame as the level, so a game ended before the coins arrive pays
  // them at its next start.
  Prefs::SAVE_OWED_REWARD(money);
  engine::Debug::Log(FromBonus ? "Win: bonus level done, level stays " + std::to_string(Prefs::SAVE_LEVEL())
                               : "Win: level " + std::to_string(won) + " won, next level " +
                                     std::to_string(Prefs::SAVE_LEVEL()));
  ListenToButtons();
  TurnArrow();
}

std::function<void()> WinUI::OnCredited() {
  return [] { Prefs::SAVE_OWED_REWARD(0); };
}

void WinUI::SetMultiple(int multiple) {
  multipleTime = multiple;
  SetCoin(saturating::Mul(multiple, baseReward));
}

void WinUI::SetCoin(int coin) {
  money = coin;
  if (coinAddText) coinAddText->text = "+" + std::to_string(money);
}

void WinUI::SetCoinAddByAds(int exp) {
  rewardAds = saturating::Mul(exp, money);
  if (coinAddByAdsText) coinAddByAdsText->text = std::to_string(rewardAds);
  if (getText) getText->text = "X" + std::to_string(exp);
}

int WinUI::BandMultiplier(float angle) {
  // The bands are half-open: 19.2 still gives 3 while -19.2 gives 2, and 0 gives 5.
  if (angle <= -angleX2 || angle > angleX2) return 2;
  if (angle <= -angleX3 || angle > angleX3) return 3;
  if (angle <= -angleX4 || angle > angleX4) return 4;
  return 5;
}

float WinUI::NeedleAngle() const {
  if (!kim) return 0.f;
  float a = std::fmod(kim->localEulerAngles().z, 360.f);
  // fmod keeps the sign of its input; the two shifts bring 350 to -10 and -190 to 170.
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
  // A full swing of 52 degrees takes moveTime and a shorter one its share: from 0 to -26 takes
  // 0.75 s, then -26 to 26 takes 1.5 s.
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

void WinUI::OnContinueButtonClick() {
  if (paid()) return;
  if (kim) engine::tween::Kill(*kim);
  EndScreen::OnContinueButtonClick();
}

void WinUI::OnAdsButtonClick() {
  if (paid()) return;
  // Stops the BandStep updates before the base class acts, so rewardAds stays at the amount last
  // shown.
  if (kim) engine::tween::Kill(*kim);
  EndScreen::OnAdsButtonClick();
}
