// GameManager: the boosters, the ad break, the bonus level's clock, the tutorial's
// opening, the free-spin cooldown and the draws of the lucky wheel.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "foundation/constants/string_const.h"
#include "foundation/prefs/prefs.h"
#include "foundation/prefs/saturating.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/animation/player_animation.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/movement/entity_movement.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/particles/particle_system.h"
#include "platform/engine/random/random.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/ui_tweens.h"
#include "screens/ui_manager.h"
#include "services/ads/manager_ads.h"

using engine::Debug;
using engine::Ref;

namespace {

constexpr float kSuperBallSize = 3.f;
constexpr float kSuperBallGrowSeconds = 0.5f;
constexpr float kSuperSpeedSeconds = 10.f;
constexpr float kBlizzardSeconds = 5.f;
constexpr float kTeabreakWidgetFrom = 5.f;  // seconds left when the widget shows
constexpr float kTeabreakPauseSeconds = 1.f;
constexpr int kBonusSeconds = 30;
constexpr int kBonusCoinReward = 5;
constexpr int kBonusFullReward = 500;
constexpr float kRateAfterBonusSeconds = 0.5f;
constexpr float kTutorialDelaySeconds = 1.f;

// The ad-break pause: time stands still and the ad-break screen is up. It lives in the
// count's frame, so a pause cut short (the count stopped, its owner destroyed) still
// gives the time back and closes the screen.
class AdBreakPause {
 public:
  AdBreakPause() : ui_(UIManager::Instance()) {
    ui_->SetUIActive(UIType::ADS, true);
    engine::Time::SetTimeScale(0.f);
  }
  AdBreakPause(const AdBreakPause&) = delete;
  AdBreakPause& operator=(const AdBreakPause&) = delete;
  ~AdBreakPause() {
    if (ended_) return;
    try {
      if (!engine::Engine::HasCurrent()) return;
      engine::Time::SetTimeScale(1.f);
      // A stop runs inside the routine list, which a screen switch may change: close at
      // the next frame start instead.
      Ref<UIManager> ui = ui_;
      engine::Engine::Current().Post([ui] {
        if (ui) ui->SetUIActive(UIType::ADS, false);
      });
    } catch (...) {
      // Nothing may leave a destructor.
    }
  }

  void End() {
    ended_ = true;
    engine::Time::SetTimeScale(1.f);
    if (ui_) ui_->SetUIActive(UIType::ADS, false);
  }

 private:
  Ref<UIManager> ui_;
  bool ended_ = false;
};

// "mm:ss" of the seconds left; whole hours are not shown.
std::string MinutesSeconds(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", (seconds / 60) % 60, seconds % 60);
  return text;
}

void SetTimeDailyShown(bool shown) {
  auto ui = UIManager::Instance();
  if (ui->spinUI && ui->spinUI->TimeDailyObject) ui->spinUI->TimeDailyObject->SetActive(shown);
}

}  // namespace

// ---- boosters ----

void GameManager::UseBooster(BoosterType boosterType) {
  Debug::Log("Booster " + std::to_string(static_cast<int>(boosterType)) + " used");
  auto sound = ZorvSoundManager::Instance();
  switch (boosterType) {
    case BoosterType::BOMB:
      sound->PlaySoundFx(StringConst::SOUND_SKILL_SLOW, false);
      for (auto& racer : _listPlayer) {
        if (!racer || racer->ID == 0) continue;
        racer->Fall();
        if (racer->snowball) racer->snowball->Hit(true);
      }
      return;

    case BoosterType::SNOWUP: {
      sound->PlaySoftHaptic(HapticTypes::SoftImpact);
      if (!player || !player->snowball) {
        Debug::LogWarning("Super Ball: the human has no ball");
        return;
      }
      auto ball = player->snowball;
      const float before = ball->CurrentScale();
      ball->ForceScaleTo(kSuperBallSize, kSuperBallGrowSeconds);
      // On a lane, a ball too small to show had the racer walk without it: take the lane's posture back.
      auto movement = player->entityMovement();
      if (movement && movement->MoveOnBridge() && before < ball->ScaleToApear) player->SetLastMoveType();
      return;
    }

    case BoosterType::SPEEDUP: {
      sound->PlaySoundFx(StringConst::SOUND_SKILL_SPEED, false);
      sound->PlaySoftHaptic(HapticTypes::SoftImpact);
      if (!player) {
        Debug::LogWarning("Super Speed: the race has no human");
        return;
      }
      Ref<Player> human = player;
      if (auto movement = human->entityMovement()) movement->SetBoostSpeed(true);
      if (human->snowball) human->snowball->PlaySpeedUpParticle(true);
      auto end = [human] {
        if (!human) return;
        if (auto movement = human->entityMovement()) movement->SetBoostSpeed(false);
        if (human->snowball) human->snowball->PlaySpeedUpParticle(false);
      };
      // The HUD ring empties over the boost; using it again starts the ring and the time over.
      auto ui = UIManager::Instance();
      Ref<engine::Image> ring = ui->gameUI ? ui->gameUI->speedCountDownImage : Ref<engine::Image>();
      if (ring) {
        ring->SetFillAmount(1.f);
        engine::tween::Kill(ring.Get());
        engine::tween::Fill(*ring, 0.f, kSuperSpeedSeconds).OnComplete(end);
      } else {
        Debug::LogWarning("Super Speed: the HUD has no speed ring; the boost ends without it");
        engine::tween::Kill(this);
        engine::tween::DelayedCall(kSuperSpeedSeconds, end).SetTarget(this);
      }
      return;
    }

    case BoosterType::ICE:
      sound->PlaySoundFx(StringConst::SOUND_SKILL_BLIZZARD, false);
      sound->PlaySoftHaptic(HapticTypes::SoftImpact);
      if (snowFx) snowFx->Play();
      StartCoroutine(IEFreeze());
      return;
  }
  Debug::LogWarning("Booster " + std::to_string(static_cast<int>(boosterType)) + " is not one to use");
}

engine::Routine GameManager::IEFreeze() {
  auto setFrozen = [this](bool frozen) {
    for (auto& racer : _listPlayer) {
      if (!racer || racer->ID == 0) continue;
      racer->Freeze(frozen);
      auto animation = racer->playerAnimation();
      if (animation && animation->animator) animation->animator->speed = frozen ? 0.f : 1.f;
    }
  };
  setFrozen(true);
  co_await engine::WaitForSeconds(kBlizzardSeconds);
  setFrozen(false);
}

// ---- ad break ----

void GameManager::ShowTeabreak() {
  StopCoroutine(corShowTeabreak);
  corShowTeabreak = StartCoroutine(IEShowTeabreak());
}

engine::Routine GameManager::IEShowTeabreak() {
  if (!ManagerAds::ins) {
    Debug::Log("Ad break: no ads manager, so no ad break");
    co_return;
  }
  float t = ManagerAds::ins->timeShowTeabreak;
  if (!(t > 0.f)) {
    // Never restart at once: an unready interstitial would have the count call itself without end.
    Debug::LogWarning("Ad break: a length of " + std::to_string(t) + " s is not positive; 1 s is waited");
    co_await engine::WaitForSeconds(1.f);
  }
  auto ui = UIManager::Instance();
  while (t > 0.f) {
    co_await engine::WaitForSeconds(1.f);
    t -= 1.f;
    if (t <= kTeabreakWidgetFrom) {
      if (t + 1.f > kTeabreakWidgetFrom) Debug::Log("Ad break: in " + std::to_string(static_cast<int>(t)) + " s");
      ui->SetActiveTeabreak(true);
      ui->SetTeabreakTime(std::max(t, 0.f));
    }
  }
  ui->SetActiveTeabreak(false);

  if (!ManagerAds::ins || !ManagerAds::ins->IsInterstitialReady()) {
    Debug::Log("Ad break: no interstitial ready; counting again");
    ShowTeabreak();  // a fresh count of the full length
    co_return;
  }
  {
    AdBreakPause pause;
    co_await engine::WaitForSecondsRealtime(kTeabreakPauseSeconds);
    pause.End();
  }
  // The next count starts when this interstitial closes.
  if (!ManagerAds::ins) co_return;
  const uint64_t count = corShowTeabreak.id();
  ManagerAds::ins->ShowInterstitial();
  // Nothing came on screen (the interstitial's cooldown still runs): no close will come
  // to start the next count, so it starts now, as after a close. (One that failed inside
  // the show has closed and started it already.)
  const bool countedAgain = corShowTeabreak.id() != count;
  if (ManagerAds::ins && !ManagerAds::ins->interstitialOnScreen() && !countedAgain) {
    Debug::Log("Ad break: no interstitial shown; counting again");
    ShowTeabreak();
  }
}

// ---- bonus level ----

engine::Routine GameManager::IECountdownBonus() {
  auto ui = UIManager::Instance();
  ui->SetActiveTimerText(true);
  if (ui->gameUI && ui->gameUI->boostButtons) ui->gameUI->boostButtons->SetActive(false);
  int t = kBonusSeconds;
  while (true) {
    ui->SetTimerText(std::to_string(t));
    if (t <= 0) break;
    co_await engine::WaitForSeconds(1.f);
    --t;
  }
  if (!EndBonusLevel()) co_return;
  ui->SetActiveTimerText(false);
  SetIsPlaying(false);
  if (player) {
    if (auto animation = player->playerAnimation()) animation->Walk(false);
  }
  if (ui->winUI) ui->winUI->SetCoin(countCoinCollectedBonusMap * kBonusCoinReward);
  StartCoroutine(IEShowPopupAfterBonus());
}

void GameManager::OnCoinBonusMap(std::any) {
  if (bonusEnded_) return;  // the level has paid out: later coins open nothing more
  ++countCoinCollectedBonusMap;
  if (countCoinCollectedBonusMap < countCoinBonus) return;
  EndBonusLevel();
  StopAllCoroutines();  // the clock, the ad-break count, the free-spin count
  SetIsPlaying(false);
  if (player) {
    if (auto animation = player->playerAnimation()) animation->Walk(false);
  }
  auto ui = UIManager::Instance();
  ui->SetActiveTimerText(false);
  if (ui->winUI) ui->winUI->SetCoin(kBonusFullReward);
  StartCoroutine(IEShowPopupAfterBonus());
}

bool GameManager::EndBonusLevel() {
  if (bonusEnded_) return false;
  bonusEnded_ = true;
  Debug::Log("Bonus level: ended with " + std::to_string(countCoinCollectedBonusMap) + " coins");
  return true;
}

engine::Routine GameManager::IEShowPopupAfterBonus() {
  auto ui = UIManager::Instance();
  if (ui->winUI) ui->winUI->FromBonus = true;
  ui->SetUIActive(UIType::WIN, true);
  co_await engine::WaitForSeconds(kRateAfterBonusSeconds);
  if (!Prefs::SAVE_RATE_5_STAR() && ManagerAds::CanShowRate) UIManager::Instance()->SetUIActive(UIType::RATE, true);
}

// ---- booster tutorial ----

engine::Routine GameManager::IEShowTut() {
  co_await engine::WaitForSeconds(kTutorialDelaySeconds);
  auto ui = UIManager::Instance();
  ui->SetUIActive(UIType::TUTORIAL, true);
  // The tutorial gives the time back when it ends; without one nothing would.
  if (ui->IsActive(UIType::TUTORIAL)) engine::Time::SetTimeScale(0.f);
}

// ---- free-spin cooldown ----

void GameManager::TimeSpin() {
  if (Prefs::SAVE_FREE_SPIN() > 0) Prefs::SAVE_TIME_SPIN(0);
  // A running count reads the stored seconds every step, so it carries on with them.
  if (corCountTimeSpin.IsRunning()) return;
  corCountTimeSpin = StartCoroutine(IeCountTimeSpin());
}

engine::Routine GameManager::IeCountTimeSpin() {
  co_await engine::NextFrame{};
  const int stored = Prefs::SAVE_TIME_SPIN();
  if (stored <= 0) {
    if (stored < 0) {
      Debug::LogWarning("Free spin: a cooldown of " + std::to_string(stored) + " s is read as none");
      Prefs::SAVE_TIME_SPIN(0);
      // A cooldown run out below zero still gives its spin back, at once.
      if (Prefs::SAVE_FREE_SPIN() <= 0) {
        Prefs::SAVE_FREE_SPIN(1);
        if (auto ui = UIManager::Instance(); ui->spinUI) ui->spinUI->SetFreeSpinValue();
      }
    }
    SetTimeDailyShown(false);
    co_return;
  }
  SetTimeDailyShown(true);
  while (true) {
    int left = Prefs::SAVE_TIME_SPIN();
    if (left <= 0) {  // cleared from outside
      SetTimeDailyShown(false);
      co_return;
    }
    --left;
    Prefs::SAVE_TIME_SPIN(left);
    auto ui = UIManager::Instance();
    if (ui->spinUI && ui->spinUI->timeDayli) ui->spinUI->timeDayli->text = MinutesSeconds(left);
    if (left == 0) {
      Prefs::SAVE_FREE_SPIN(saturating::Add(Prefs::SAVE_FREE_SPIN(), 1));
      if (ui->spinUI) ui->spinUI->SetFreeSpinValue();
      SetTimeDailyShown(false);
      co_return;
    }
    co_await engine::WaitForSeconds(1.f);
  }
}

void GameManager::StopTimeSpin() {
  if (corCountTimeSpin) StopCoroutine(corCountTimeSpin);
  corCountTimeSpin = {};
  Prefs::SAVE_TIME_SPIN(0);
  SetTimeDailyShown(false);
}

// ---- draws ----

int GameManager::CustomRandom(const std::vector<int>& allRate) {
  int64_t sum = 0;
  for (int rate : allRate) sum += std::max(rate, 0);
  if (sum <= 0) return -1;
  if (sum > INT_MAX) {
    Debug::LogWarning("Weighted draw: the weights total more than " + std::to_string(INT_MAX) + "; nothing drawn");
    return -1;
  }
  return CustomRandom(allRate, engine::Random::Shared().Range(0, static_cast<int>(sum)));
}

int GameManager::CustomRandom(const std::vector<int>& allRate, int draw) {
  int64_t a = draw;
  for (size_t j = 0; j < allRate.size(); ++j) {
    const int rate = allRate[j];
    if (rate < 0) {
      Debug::LogWarning("Weighted draw: weight " + std::to_string(rate) + " at " + std::to_string(j) +
                        " is counted as 0");
      continue;
    }
    if (a < rate) return static_cast<int>(j);
    a -= rate;
  }
  return -1;
}

int GameManager::ClaimSkin(int number) {
  if (number < 1) {
    Debug::LogWarning("Skins: cannot claim " + std::to_string(number) + " skins");
    return -1;
  }
  // The record at position 0 is never a candidate.
  std::vector<int> candidates;
  for (size_t i = 1; i < listSkinData.size(); ++i)
    if (!Prefs::GET_UNLOCK_SKIN(listSkinData[i].ID)) candidates.push_back(listSkinData[i].ID);

  if (candidates.empty()) {
    Prefs::HAVE_NEW_SKIN(0);
    return -1;
  }
  if (candidates.size() == 1) {
    Prefs::UNLOCK_SKIN(candidates.front());
    Prefs::HAVE_NEW_SKIN(1);
    return candidates.front();
  }
  for (int n = 0; n < number && !candidates.empty(); ++n) {
    const int r = engine::Random::Shared().Range(0, static_cast<int>(candidates.size()));
    const int claimed = candidates[static_cast<size_t>(r)];
    Prefs::UNLOCK_SKIN(claimed);
    candidates.erase(candidates.begin() + r);
    if (number == 1) {
      Prefs::HAVE_NEW_SKIN(1);
      return claimed;
    }
  }
  Prefs::HAVE_NEW_SKIN(1);
  return -1;
}
