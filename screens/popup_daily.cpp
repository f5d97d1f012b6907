/*
 * Decides whether a daily reward is due, shows the calendar in that state, pays the reward and
 * moves on to the next screen. CheckDaily compares the saved claim date with the clock and sets
 * the day and the due flag; Init, run at every enable, draws the cells and buttons from them. The
 * plain claim and the rewarded ad both end in ClaimReward, which clears the due flag, pays, saves
 * the day and its date, and starts the delayed close. CheckDaily has to run before the popup is
 * shown, or no claim button appears.
 */
#include "screens/popup_daily.h"

#include <algorithm>

#include "foundation/constants/string_const.h"
#include "foundation/effects/ui_shine_fx.h"
#include "foundation/prefs/prefs.h"
#include "foundation/prefs/saturating.h"
#include "gameplay/flow/game_manager.h"
#include "platform/engine/clock/wall_clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "screens/game_ui.h"
#include "screens/localized_text.h"
#include "screens/screen_services.h"
#include "screens/ui_manager.h"

using namespace std::chrono;
using engine::Debug;
using engine::Ref;
using screens::SetShown;

namespace {

void AddBoosters(int each) {
  for (const GameUI::Booster& booster : GameUI::Boosters()) booster.AddStock(each);
}

}  // namespace

// ---- a day's cell ----

void ItemDaily::ShineItem() {
  // The shine effect is added the first time a cell shines and afterwards only switched on and
  // off, so a cell never collects several of them.
  SetShown(lightBox, true);
  if (!thisImage) return;
  thisImage->material = shine;
  if (uiShineFx)
    uiShineFx->SetEnabled(true);
  else
    uiShineFx = thisImage->gameObject().AddComponent<UIShineFx>();
}

void ItemDaily::StopShineItem() {
  SetShown(lightBox, false);
  if (thisImage) thisImage->material = nullptr;
  if (uiShineFx) uiShineFx->SetEnabled(false);
}

void ItemDaily::SetClaimed(bool claimed) {
  SetShown(blur, claimed);
  SetShown(tick, claimed);
}

bool ItemDaily::shining() const { return lightBox && lightBox->activeSelf(); }

// ---- the reward table ----

PopUpDaily::Reward PopUpDaily::RewardOf(int day, bool skinOwned, bool x3) {
  // Unknown days keep the empty reward. The tripling comes last and leaves the skin flag alone:
  // day 7 with the skin already owned pays 5000 coins and 2 of each booster, and with x3 15000
  // coins and 6 of each.
  Reward r;
  switch (day) {
    case 1: r.coins = 100; break;
    case 2: r.coins = 200; break;
    case 3: r.freeSpins = 3; break;
    case 4: r.coins = 500; break;
    case 5: r.boostersEach = 1; break;
    case 6: r.coins = 1000; break;
    case 7:
      r.boostersEach = 2;
      r.skin = !skinOwned;
      r.coins = skinOwned ? 5000 : 2000;
      break;
    default: break;
  }
  if (x3) {
    r.coins *= 3;
    r.freeSpins *= 3;
    r.boostersEach *= 3;
  }
  return r;
}

// ---- the day check ----

local_seconds PopUpDaily::Now() {
  const auto& clock = engine::Engine::Current().clock();
  return local_seconds(seconds(clock.NowUnix() + clock.utcOffsetSeconds()));
}

// Returns false without touching the day or the due flag when the last claim was today or lies in
// the future, as after the clock was set back. A gap of exactly one day goes on to the next day; a
// longer gap, or no readable date, leaves found at 1.
bool PopUpDaily::CheckDaily() {
  lastTimeString = Prefs::SAVE_TIME_DAILY();
  lastNumberDaily = Prefs::SAVE_DAILY();
  currentTime = Now();
  int found = 1;
  // Text that does not read as a date (reported by the reader) counts as no claim at all.
  if (auto last = lastTimeString.empty() ? std::nullopt : Prefs::GetTimeDaily()) {
    // Both times are cut down to whole dates first, so calendar days count and not hours: a claim
    // at 23:50 and a check at 00:10 are one day apart.
    const auto gap = (floor<days>(currentTime) - floor<days>(*last)).count();
    if (gap <= 0) return false;
    if (gap == 1) {
      if (lastNumberDaily < 1 || lastNumberDaily > kDays) {
        Debug::LogWarning("Daily: the stored day " + std::to_string(lastNumberDaily) + " is not 1 to 7; read as " +
                          std::to_string(std::clamp(lastNumberDaily, 1, kDays)));
        // A stored 0 becomes 1 and leads to day 2; a stored 9 becomes 7 and leads to day 1.
        lastNumberDaily = std::clamp(lastNumberDaily, 1, kDays);
      }
      found = lastNumberDaily >= kDays ? 1 : lastNumberDaily + 1;
    }
  }
  claimToday = false;
  day = found;
  openPopUpTime = currentTime;
  due_ = true;
  // A new number for each day found due makes an ad reward still pending from an earlier day fail
  // its comparison.
  ++dueSerial_;
  return true;
}

// ---- showing ----

// Replaces the panel base's first start: the calendar keeps its own size and has no
// close button of the base's.
void PopUpDaily::Start() {
  // An owned skin is not paid again, so the day-7 cell drops it and shows the larger coin amount
  // that RewardOf gives instead.
  if (Prefs::GET_UNLOCK_SKIN(kDay7Skin)) {
    SetShown(skinObject, false);
    if (day7CoinText) day7CoinText->text = std::to_string(RewardOf(kDays, true, false).coins);
  }
  Hook(backButton, &PopUpDaily::OnBackButtonClick);
  Hook(claimButton, &PopUpDaily::OnClaimButtonClick);
  Hook(claimX2Button, &PopUpDaily::OnClaimX2ButtonClick);
}

void PopUpDaily::OnEnable() {
  BasePanel::OnEnable();
  Init();
}

void PopUpDaily::SetClaimButtonsShown(bool shown) {
  SetShown(claimButton, shown);
  SetShown(claimX2Button, shown);
}

// Takes a day from 1 up but compares it with indices from 0: 3 ticks items 0 to 2, which are days
// 1 to 3, and 0 ticks none.
void PopUpDaily::ShowClaimedUpTo(int lastClaimed) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i]) items[i]->SetClaimed(static_cast<int>(i) < lastClaimed);
}

void PopUpDaily::Init() {
  for (auto& item : items)
    if (item) item->StopShineItem();
  // After a claim the saved day is ticked as well and nothing shines. Otherwise the ticks stop one
  // short of the day, and that day's cell shines only while its reward is due.
  if (claimToday) {
    SetClaimButtonsShown(false);
    day = std::clamp(Prefs::SAVE_DAILY(), 1, kDays);
    ShowClaimedUpTo(day);
  } else {
    SetClaimButtonsShown(due_);
    ShowClaimedUpTo(day - 1);
    if (due_ && day >= 1 && day <= static_cast<int>(items.size()) && items[static_cast<size_t>(day - 1)])
      items[static_cast<size_t>(day - 1)]->ShineItem();
  }
  if (!GameManager::HasInstance()) return;
  for (const auto& skin : GameManager::Instance()->listSkinData) {
    if (!skin.UnlockByDaily) continue;
    if (skinRewardDay7Image) skinRewardDay7Image->SetSprite(skin.sprite);
    LocalizedText::Show(skinRewardDay7Text, skin.name);
  }
}

// ---- claiming ----

void PopUpDaily::OnClaimButtonClick() { ClaimReward(false); }

void PopUpDaily::OnClaimX2ButtonClick() {
  if (!due_) return;
  // The reward belongs to the day on screen now; one that comes later pays nothing.
  const int serial = dueSerial_;
  Ref<PopUpDaily> self = Self<PopUpDaily>();
  screens::ShowRewarded(*this, [self, serial] {
    if (!self) return;
    if (!self->due_ || self->dueSerial_ != serial) {
      Debug::Log("Daily: an ad reward for a day already claimed pays nothing");
      return;
    }
    self->ClaimReward(true);
    screens::SendEvent(StringConst::Suffixed(StringConst::REWARD_DAILY_, self->day));
  });
}

void PopUpDaily::ClaimReward(bool x3) {
  if (!due_) {
    Debug::Log("Daily: nothing is due; the claim pays nothing");
    return;
  }
  // Cleared before anything is paid, so a repeated call stops at the check above. The new serial
  // also voids an ad request made before this claim.
  due_ = false;
  ++dueSerial_;
  screens::PlaySound(StringConst::SOUND_COLLECT_COIN);
  // Ownership is read before the skin is unlocked below, so a first day 7 pays the skin with 2000
  // coins and not the 5000 meant for owners.
  const Reward reward = RewardOf(day, Prefs::GET_UNLOCK_SKIN(kDay7Skin), x3);
  if (reward.freeSpins > 0) {
    // A negative stored count is taken as 0, so -2 and a reward of 3 spins make 3.
    Prefs::SAVE_FREE_SPIN(saturating::Add(std::max(Prefs::SAVE_FREE_SPIN(), 0), reward.freeSpins));
    if (GameManager::HasInstance()) GameManager::Instance()->StopTimeSpin();
  }
  if (reward.boostersEach > 0) AddBoosters(reward.boostersEach);
  if (reward.skin) Prefs::UNLOCK_SKIN(kDay7Skin);
  if (reward.coins > 0) {
    coinClaim = reward.coins;
    ClaimCoinEffect();
  }
  Debug::Log("Daily: day " + std::to_string(day) + " claimed" + (x3 ? " three times over" : ""));
  screens::SendEvent(StringConst::Suffixed(StringConst::CLAIM_DAILY_DAY_, day));
  Prefs::SAVE_DAILY(day);
  // Saves the time the reward was found due, not the moment of the click. Found at 23:59 and
  // claimed at 00:01, it counts for the earlier date, and the new date can bring the next day's
  // reward.
  Prefs::SetTimeDaily(openPopUpTime);

  claimToday = true;
  SetClaimButtonsShown(false);
  ShowClaimedUpTo(day);
  if (day >= 1 && day <= static_cast<int>(items.size()) && items[static_cast<size_t>(day - 1)])
    items[static_cast<size_t>(day - 1)]->StopShineItem();
  // The close routine needs an active popup; the payment above does not wait for it.
  if (isActiveAndEnabled()) StartCoroutine(IEClosePopUp());
}

void PopUpDaily::ClaimCoinEffect() {
  glm::vec3 from(0.f);
  // Coins fly from the day's own position, or from the origin when the list has none for that day.
  const size_t index = static_cast<size_t>(std::max(day - 1, 0));
  if (index < listItemPos.size() && listItemPos[index]) from = listItemPos[index]->position();
  UIManager::Instance()->DOFlyMoney(from, coinClaim, false);
}

engine::Routine PopUpDaily::IEClosePopUp() {
  co_await engine::WaitForSeconds(kCloseDelay);
  ClosePopUp();
}

void PopUpDaily::ClosePopUp() {
  if (!gameObject().activeInHierarchy()) return;
  auto ui = UIManager::Instance();
  // Free spins lead to the spin screen, except the first time, when the home screen comes up
  // regardless. The flag is therefore read here before it is cleared below.
  if (Prefs::SAVE_FREE_SPIN() > 0 && !Prefs::ISFIRSTTIME())
    ui->SetUIActive(UIType::SPIN, true);
  else
    ui->SetUIActive(UIType::START, true);
  Prefs::ISFIRSTTIME(false);
  ui->SetUIActive(UIType::DAILY, false);
}

void PopUpDaily::OnBackButtonClick() {
  Click();
  if (claimToday) {
    // Stops the pending delayed close, since this click does the same work now and the screens
    // should not be switched a second time.
    StopAllCoroutines();
    ClosePopUp();
    return;
  }
  // Closed, so it cannot come up over the race; the reward stays due for the next scene.
  auto ui = UIManager::Instance();
  ui->SetUIActive(UIType::DAILY, false);
  ui->SetUIActive(UIType::START, true);
}
