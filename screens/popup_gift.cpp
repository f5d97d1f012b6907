/*
 * Advances the gift by one step each time the screen is enabled, animates the picture from the old
 * percentage to the new one and then offers the buttons that fit. OnEnable hides the buttons and
 * calls Init, which picks or keeps the gift, saves the new percentage and sets shownGift_; only
 * then does RunPercent start the fill. The skin's ID and the percentage live in the preferences,
 * so progress carries over between showings. Claiming, continuing and having no gift left all lead
 * to the win screen.
 */
#include "screens/popup_gift.h"

#include <vector>

#include "foundation/constants/string_const.h"
#include "foundation/prefs/prefs.h"
#include "gameplay/flow/game_manager.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"
#include "platform/engine/ui/ui_tweens.h"
#include "screens/screen_services.h"
#include "screens/skin_ui.h"
#include "screens/ui_manager.h"

using engine::Ref;
using screens::SetShown;

namespace {

void ToWinScreen() {
  auto ui = UIManager::Instance();
  ui->SetUIActive(UIType::GIFT, false);
  ui->SetUIActive(UIType::WIN, true);
}

}  // namespace

void PopupGift::Start() {
  BasePanel::Start();
  Hook(claimButton, &PopupGift::OnClaimButtonClick);
  Hook(continue1Button, &PopupGift::OnContinueButtonClick);
  Hook(continue2Button, &PopupGift::OnContinueButtonClick);
}

void PopupGift::OnEnable() {
  screens::PlaySound(StringConst::SOUND_GIFT);
  BasePanel::OnEnable();
  DeactiveAllButton();
  Init();
  if (shownGift_) RunPercent();
}

void PopupGift::DeactiveAllButton() {
  SetShown(claimButton, false);
  SetShown(continue1Button, false);
  SetShown(continue2Button, false);
}

// Collects the candidates first and then draws one of them. The empty list is handled before the
// draw, as there would be no valid index to pick.
int PopupGift::GetNonUnlockedSkinID() {
  std::vector<int> ids;
  for (const auto& skin : GameManager::Instance()->listSkinData)
    if (skin.UnlockSpecial && !Prefs::GET_UNLOCK_SKIN(skin.ID)) ids.push_back(skin.ID);
  if (ids.empty()) return -1;
  return ids[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(ids.size())))];
}

// A finished gift starts over here whether or not it was claimed, since the percentage stays at
// 100 until the next showing. A skin that was passed up is still not owned and can be drawn again.
void PopupGift::Init() {
  // Stays false on the early return below, which keeps OnEnable from running the fill for a screen
  // that has already been left.
  shownGift_ = false;
  const int id = Prefs::SAVE_GIFT_ID();
  // A gift without a skin record counts as owned, so a new one is drawn.
  if (Prefs::SAVE_GIFT_PERCENT() >= 100 || Prefs::GET_UNLOCK_SKIN(id) || !SkinUI::Record(id)) {
    Prefs::SAVE_GIFT_PERCENT(0);
    Prefs::SAVE_GIFT_ID(GetNonUnlockedSkinID());
  }
  const SkinData* skin = SkinUI::Record(Prefs::SAVE_GIFT_ID());
  if (!skin) {
    if (Prefs::SAVE_GIFT_ID() != -1) Prefs::SAVE_GIFT_ID(-1);
    engine::Debug::Log("Gift: no gift skin left");
    ToWinScreen();
    return;
  }
  if (bgImage) bgImage->SetSprite(skin->giftSprite);
  if (fillImage) fillImage->SetSprite(skin->giftSprite);
  // Must come before the new percentage is saved: the picture then starts at the old value, such
  // as 40 %, and RunPercent fills it to the saved 60 %.
  SetStartState();
  Prefs::SAVE_GIFT_PERCENT(Prefs::SAVE_GIFT_PERCENT() + kStep);
  engine::Debug::Log("Gift: skin " + std::to_string(skin->ID) + " at " + std::to_string(Prefs::SAVE_GIFT_PERCENT()) +
                     "%");
  shownGift_ = true;
}

void PopupGift::SetStartState() {
  const int percent = Prefs::SAVE_GIFT_PERCENT();
  if (fillImage) fillImage->SetFillAmount(static_cast<float>(percent) / 100.f);
  if (percentText) percentText->text = std::to_string(percent) + "%";
}

void PopupGift::SetProgress(float fill) {
  if (loadingProcess && loadingBar)
    loadingProcess->SetSizeWithCurrentAnchors(engine::Axis::Horizontal, loadingBar->size().x * fill);
}

// The percentage is read once and captured, so the closing text and the choice of buttons belong
// to this run. Starting from 0 in steps of 20, the claim button appears on the fifth win.
void PopupGift::RunPercent() {
  const int percent = Prefs::SAVE_GIFT_PERCENT();
  const float target = static_cast<float>(percent) / 100.f;
  // Ends a fill left from an earlier showing, so that two tweens never write the same picture and
  // text.
  fillTween_.Kill();
  Ref<PopupGift> self = Self<PopupGift>();
  auto finish = [self, percent, target] {
    if (!self) return;
    if (self->percentText) self->percentText->text = std::to_string(percent) + "%";
    self->SetProgress(target);
    if (percent == 100) {
      SetShown(self->claimButton, true);
      SetShown(self->continue1Button, true);
    } else {
      SetShown(self->continue2Button, true);
    }
  };
  // Without a picture there is no tween to complete, so the final state and its buttons are set at
  // once.
  if (!fillImage) {
    finish();
    return;
  }
  Ref<engine::Image> fill = fillImage;
  fillTween_ = engine::tween::Fill(*fillImage, target, kFillSeconds)
                   .SetEase(engine::Ease::Linear)
                   .OnUpdate([self, fill] {
                     if (!self || !fill) return;
                     const float amount = fill->fillAmount();
                     if (self->percentText)
                       self->percentText->text = std::to_string(static_cast<int>(amount * 100.f)) + "%";
                     // The bar follows the picture's current amount on each update, and the cast
                     // drops fractions (0.598 reads 59%). The finish step then writes the exact
                     // final values.
                     self->SetProgress(amount);
                   })
                   .OnComplete(finish);
}

void PopupGift::OnClaimButtonClick() {
  Ref<PopupGift> self = Self<PopupGift>();
  screens::ShowRewarded(*this, [self] {
    // A reward that comes after the screen moved on claims nothing.
    if (!self || !self->isActiveAndEnabled()) return;
    // The ID is read when the reward arrives; Init keeps it unchanged while the screen stays up.
    const int id = Prefs::SAVE_GIFT_ID();
    Prefs::UNLOCK_SKIN(id);
    engine::Debug::Log("Gift: skin " + std::to_string(id) + " claimed");
    ToWinScreen();
  });
}

void PopupGift::OnContinueButtonClick() { ToWinScreen(); }
