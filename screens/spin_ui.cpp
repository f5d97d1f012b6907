/*
 * Carries the lucky wheel from the tap on the spin button to the collected prize. BtnFree either
 * spends a stored free spin through BtnSpin or asks for an ad, and both ways draw the segment in
 * RandomRewards before Spining turns the wheel, so the animation plays out a result already fixed.
 * StopWheel then hands over boosters and skins at once but leaves coins in rewardAmount until
 * HideFXSpin or OnDisable takes them. Ads answer later, so their callbacks compare a saved
 * stateSerial_ with the current one and drop a reward whose moment has passed.
 */
#include "screens/spin_ui.h"

#include <algorithm>

#include "foundation/constants/booster_index.h"
#include "foundation/constants/string_const.h"
#include "foundation/localization/update_localize_font.h"
#include "foundation/prefs/prefs.h"
#include "foundation/prefs/saturating.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/flow/game_manager.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/rect_transform.h"
#include "screens/game_ui.h"
#include "screens/screen_services.h"
#include "screens/ui_manager.h"

using engine::Debug;
using engine::Ref;
using screens::PlaySound;
using screens::SetShown;

// ---- showing ----

void SpinUI::Start() {
  BasePanel::Start();
  if (InfoOfGift.size() != kWeights.size())
    Debug::LogWarning("Lucky wheel: " + std::to_string(InfoOfGift.size()) + " segments for " +
                      std::to_string(kWeights.size()) + " weights");
  Hook(claimButton, &SpinUI::HideFXSpin);
  Hook(claimX2Button, &SpinUI::ClaimX2);
  Hook(btnVideo, &SpinUI::BtnFree);
  Hook(btnExit, &SpinUI::BtnExit);
}

void SpinUI::OnEnable() {
  BasePanel::OnEnable();
  // A new showing counts as a new state, so an ad asked for in an earlier one cannot pay into this
  // one.
  ++stateSerial_;
  // The division is in whole degrees: 8 segments give 45, 7 give 51. The test for an empty wheel
  // avoids dividing by zero.
  angleOfoneGift = InfoOfGift.empty() ? 0.f : static_cast<float>(360 / static_cast<int>(InfoOfGift.size()));
  SetValueGift();
  StartCoroutine(LoadStrings(&stringFreeRef));
  StartCoroutine(LoadStrings(&stringSpinRef));
}

void SpinUI::OnDisable() {
  ++stateSerial_;
  // Hidden with coins still on the prize panel (the scene going away): they are paid.
  if (rewardAmount > 0) {
    // BtnExit empties rewardAmount through HideFXSpin before it closes the screen, so a normal
    // exit finds 0 here and the coins are not credited twice.
    const int coins = std::exchange(rewardAmount, 0);
    Prefs::AddMoney(coins);
    Debug::Log("Lucky wheel: closed with " + std::to_string(coins) + " coins on the prize panel; credited");
  }
}

void SpinUI::SetValueGift() {
  // The count is read from the store at every showing, so a stored free spin is never
  // taken for the ad's.
  SetFreeSpinValue();
  for (size_t i = 0; i < InfoOfGift.size(); ++i) InfoOfGift[i].id = static_cast<int>(i) + 1;
}

// Redraws the button from the stored count. With no free spin left, TimeDailyObject is left as it
// is, because the cooldown display belongs to the race flow.
void SpinUI::SetFreeSpinValue() {
  numberFreeSpin = Prefs::SAVE_FREE_SPIN();
  if (numberFreeSpin > 0) {
    if (adsText) adsText->text = freeString;
    if (freeSpinText) freeSpinText->text = "(" + std::to_string(numberFreeSpin) + ")";
    SetShown(freeSpinText, true);
    SetShown(adsIcon, false);
    SetShown(TimeDailyObject, false);
  } else {
    if (adsText) adsText->text = spinString;
    SetShown(freeSpinText, false);
    SetShown(adsIcon, true);
  }
  if (adsText)
    if (auto font = adsText->GetComponent<UpdateLocalizeFont>()) font->UpdateTransform();
}

// OnEnable has already drawn the button with the text held so far, so a translation that arrives
// later has to redraw it. A failed lookup keeps the earlier text. The entry name picks the string
// to replace, so it must match the names given to stringFreeRef and stringSpinRef.
engine::Routine SpinUI::LoadStrings(const engine::LocalizedString* ref) {
  auto op = ref->GetLocalizedStringAsync();
  auto answered = [op] { return op->isDone(); };
  co_await engine::WaitUntil(answered);
  if (!op->succeeded()) co_return;
  if (ref->entry() == "Free")
    freeString = op->result();
  else if (ref->entry() == "Spin")
    spinString = op->result();
  SetFreeSpinValue();
}

// ---- spinning ----

void SpinUI::BtnFree() {
  if (isSpinning || prizeShown()) return;
  SetFreeSpinValue();
  if (numberFreeSpin > 0) {
    // The spin is stored as spent before BtnSpin reads the count again: from 1 it finds 0 and
    // starts the cooldown, from 3 it finds 2 and starts none.
    Prefs::SAVE_FREE_SPIN(numberFreeSpin - 1);
    SetFreeSpinValue();
    BtnSpin();
    return;
  }
  // The ad buys a spin of the wheel as it stands now; a reward that comes after the
  // wheel has moved on (or closed) buys nothing.
  const int serial = stateSerial_;
  Ref<SpinUI> self = Self<SpinUI>();
  screens::ShowRewarded(*this, [self, serial] {
    if (!self) return;
    PlaySound(StringConst::SOUND_CLICK);
    if (self->stateSerial_ != serial || self->isSpinning || self->prizeShown()) {
      Debug::Log("Lucky wheel: an ad reward for a spin no longer on screen buys nothing");
      return;
    }
    // An ad spin goes round BtnSpin, so it neither uses a stored free spin nor restarts the
    // cooldown.
    self->RandomRewards();
    self->Spining();
    screens::SendEvent(StringConst::SPIN_REWARD);
  });
}

void SpinUI::BtnSpin() {
  screens::SendEvent(StringConst::SPIN_FREE);
  PlaySound(StringConst::SOUND_CLICK);
  if (Prefs::SAVE_FREE_SPIN() == 0) {
    if (timeTotalSpin <= 0) {
      // No cooldown to count: the spin comes back at once.
      Prefs::SAVE_FREE_SPIN(1);
      SetFreeSpinValue();
    } else {
      Prefs::SAVE_TIME_SPIN(timeTotalSpin);
      if (GameManager::HasInstance()) GameManager::Instance()->TimeSpin();
    }
  }
  RandomRewards();
  Spining();
}

void SpinUI::RandomRewards() {
  const std::vector<int> weights(kWeights.begin(), kWeights.end());
  itemNumber = GameManager::CustomRandom(weights);
  const int segments = static_cast<int>(InfoOfGift.size());
  // A draw with no segment in the scene, such as 7 when six are set up, becomes 0, so itemNumber
  // can index any wheel that is not empty.
  if (itemNumber < 0 || itemNumber >= segments) {
    Debug::LogWarning("Lucky wheel: draw " + std::to_string(itemNumber) + " is not a segment; the first is taken");
    itemNumber = 0;
  }
}

// The whole turns are negative and the segment's offset is added back. With 5 turns, 45 degrees a
// segment, itemNumber 2 (id 3) and 10 extra degrees: -1800 + 135 + 10 = -1655.
float SpinUI::TargetAngle(int extraDegrees) const {
  const int id = itemNumber >= 0 && itemNumber < static_cast<int>(InfoOfGift.size())
                     ? InfoOfGift[static_cast<size_t>(itemNumber)].id
                     : itemNumber + 1;
  return -360.f * static_cast<float>(timeRotate) + angleOfoneGift * static_cast<float>(id) +
         static_cast<float>(extraDegrees);
}

void SpinUI::Spining() {
  if (InfoOfGift.empty()) {
    Debug::LogWarning("Lucky wheel: no segments; nothing to spin");
    return;
  }
  ++stateSerial_;
  // Must be set before DoLight, whose lamp loop runs while isSpinning holds and would otherwise go
  // straight to the closing blink.
  isSpinning = true;
  SetSpinButtonsInteractable(false);
  DoLight();
  ZorvSoundManager::Instance()->PlaySoundFx(StringConst::SOUND_SPIN, true);
  const int extra = engine::Random::Shared().Range(kExtraAngleMin, kExtraAngleMax + 1);
  Ref<SpinUI> self = Self<SpinUI>();
  // With no column to turn, the drawn prize is still paid, without the animation.
  if (!spinningColumn) {
    StopWheel();
    return;
  }
  engine::tween::LocalRotate(*spinningColumn, {0.f, 0.f, TargetAngle(extra)}, static_cast<float>(timeRotate),
                             engine::RotateMode::FastBeyond360)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([self] {
        if (self) self->StopWheel();
      });
}

void SpinUI::SetSpinButtonsInteractable(bool value) {
  if (btnVideo) btnVideo->interactable = value;
  if (btnExit) btnExit->interactable = value;
}

void SpinUI::AddBooster(BoosterType type, int amount) {
  if (const auto index = ToBoosterIndex(type)) GameUI::Boosters()[static_cast<size_t>(*index)].AddStock(amount);
}

// Ends the spin and opens the prize panel. The spin button stays hidden until CloseFXSpin brings
// it back, and the gift text is shown again here because an earlier skin prize may have hidden it.
void SpinUI::StopWheel() {
  ++stateSerial_;
  auto sound = ZorvSoundManager::Instance();
  sound->StopLoopSoundFx();
  sound->PlaySoundFx(StringConst::SOUND_BOX_REWARD, false);
  if (btnVideo) btnVideo->interactable = true;
  SetShown(btnVideo, false);
  isSpinning = false;
  if (btnExit) btnExit->interactable = true;
  SetShown(fXSpin, true);
  SetShown(txtGift, true);

  // Spining turns away an empty wheel, so segment 0 exists for this fallback.
  if (itemNumber < 0 || itemNumber >= static_cast<int>(InfoOfGift.size())) itemNumber = 0;
  infoGift = InfoOfGift[static_cast<size_t>(itemNumber)];
  switch (infoGift.typeGift) {
    case TypeGift::BOOSTER:
    case TypeGift::COIN:
      if (imgGift) {
        imgGift->SetSprite(infoGift.spriteGift);
        imgGift->SetNativeSize();
      }
      if (txtGift) txtGift->text = std::to_string(infoGift.Amount);
      // Boosters are in stock from here on, so closing the panel owes nothing for them. Coins wait
      // in rewardAmount.
      if (infoGift.typeGift == TypeGift::BOOSTER)
        AddBooster(infoGift.type, infoGift.Amount);
      else
        rewardAmount = saturating::Add(rewardAmount, infoGift.Amount);
      SetShown(claimX2Button, true);
      break;
    case TypeGift::SKIN: {
      SetShown(txtGift, false);
      const int skin = GameManager::HasInstance() ? GameManager::Instance()->ClaimSkin(1) : -1;
      // A negative number, also used when there is no game manager, means no skin was granted. The
      // panel opened above is closed again.
      if (skin < 0) {
        Debug::Log("Lucky wheel: no skin left to win; the spin pays nothing");
        HideFXSpin();
        return;
      }
      const auto& skins = GameManager::Instance()->listSkinData;
      if (imgGift) {
        if (static_cast<size_t>(skin) < skins.size()) imgGift->SetSprite(skins[static_cast<size_t>(skin)].giftSprite);
        if (auto rect = imgGift->GetComponent<engine::RectTransform>())
          rect->sizeDelta = {kSkinPrizeSize, kSkinPrizeSize};
      }
      SetShown(claimX2Button, false);
      break;
    }
  }
  Debug::Log("Lucky wheel: stopped on segment " + std::to_string(itemNumber) + ", " +
             (infoGift.typeGift == TypeGift::SKIN ? std::string("a skin")
                                                  : std::to_string(infoGift.Amount) +
                                                        (infoGift.typeGift == TypeGift::COIN ? " coins" : " boosters")));
}

// ---- collecting ----

void SpinUI::CloseFXSpin() {
  // Moving the serial on makes a triple still pending for this prize stale.
  ++stateSerial_;
  SetShown(fXSpin, false);
  SetShown(btnVideo, true);
}

void SpinUI::HideFXSpin() {
  if (rewardAmount > 0) {
    // Taken off the panel now, so nothing else can pay these coins again.
    const int coins = std::exchange(rewardAmount, 0);
    PlaySound(StringConst::SOUND_COLLECT_COIN);
    auto from = fXSpin ? fXSpin->GetComponent<engine::RectTransform>() : Ref<engine::RectTransform>();
    UIManager::Instance()->DOFlyMoney(from ? from->position() : glm::vec3(0.f), coins, false);
  }
  CloseFXSpin();
}

// Coins are tripled in place and paid by HideFXSpin: 20 waiting become 60. Boosters were already
// stocked when the wheel stopped, so twice the amount is added: 3, then 6 more, make 9. If the
// prize is collected or the screen closes before the ad answers, the serial differs and the reward
// is dropped.
void SpinUI::ClaimX2() {
  if (!prizeShown()) return;
  const int serial = stateSerial_;
  Ref<SpinUI> self = Self<SpinUI>();
  screens::ShowRewarded(*this, [self, serial] {
    if (!self) return;
    if (self->stateSerial_ != serial || !self->prizeShown()) {
      Debug::Log("Lucky wheel: an ad reward for a prize already collected pays nothing");
      return;
    }
    const valueGift& prize = self->infoGift;
    if (prize.typeGift == TypeGift::COIN) {
      self->rewardAmount = saturating::Mul(self->rewardAmount, 3);
      self->HideFXSpin();
      return;
    }
    if (prize.typeGift == TypeGift::BOOSTER) self->AddBooster(prize.type, saturating::Mul(prize.Amount, 2));
    self->CloseFXSpin();
  });
}

void SpinUI::BtnExit() {
  // Leaving is refused during a spin, so the drawn prize reaches the panel first.
  if (isSpinning) return;
  PlaySound(StringConst::SOUND_CLICK);
  if (prizeShown()) HideFXSpin();  // leaving collects what the panel holds
  UIManager::Instance()->SetUIActive(UIType::SPIN, false);
}

// ---- lamps ----

void SpinUI::DoLight() {
  const int mode = engine::Random::Shared().Range(0, 3);
  StartCoroutine(IEDOLight(static_cast<LightMode>(mode)));
}

// Runs evenly spaced lamps round the wheel until the spin stops. With 12 lamps, DOUBLE starts at 0
// and 6 and TRIPLE at 0, 4 and 8; the modulo takes lamp 11 back to 0.
engine::Routine SpinUI::IEDOLight(LightMode mode) {
  // A blink left over from the last spin would switch lamps under the running ones.
  if (corBlinkLight) StopCoroutine(corBlinkLight);
  corBlinkLight = {};
  const int lamps = static_cast<int>(listLightObject.size());
  auto light = [this](int index, bool on) {
    if (index >= 0 && index < static_cast<int>(listLightObject.size())) SetShown(listLightObject[static_cast<size_t>(index)], on);
  };
  if (lamps > 0) {
    std::vector<int> lit;
    switch (mode) {
      case LightMode::ONCE: lit = {0}; break;
      case LightMode::DOUBLE: lit = {0, lamps / 2}; break;
      case LightMode::TRIPLE: lit = {0, lamps / 3, 2 * lamps / 3}; break;
    }
    std::vector<int> previous;
    while (isSpinning) {
      // The old lamps go off before the new ones go on, so a lamp in both sets ends up lit.
      for (int index : previous) light(index, false);
      for (int index : lit) light(index, true);
      previous = lit;
      for (int& index : lit) index = (index + 1) % lamps;
      co_await engine::WaitForSeconds(kLampStep);
    }
  }
  corBlinkLight = StartCoroutine(IEBlinkLight());
}

// Three blinks of 0.3 seconds take 0.9 seconds and leave the lamps dark, including those the run
// left lit.
engine::Routine SpinUI::IEBlinkLight() {
  for (int i = 0; i < kBlinks; ++i) {
    for (auto& lamp : listLightObject) SetShown(lamp, true);
    co_await engine::WaitForSeconds(kBlinkStep);
    for (auto& lamp : listLightObject) SetShown(lamp, false);
    co_await engine::WaitForSeconds(kBlinkStep);
  }
}
