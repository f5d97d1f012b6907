/*
 * Fills one skin cell from its record and passes taps to the screen through OnButtonClick.
 * Ownership is read from Prefs at each SetUnlock, so the picture changes only when that is called
 * again.
 */
#include "screens/skin_item.h"

#include "foundation/constants/string_const.h"
#include "foundation/prefs/prefs.h"
#include "screens/screen_services.h"

using engine::Ref;

Ref<engine::Button> SkinItem::button() {
  if (!_button) _button = GetComponent<engine::Button>();
  return _button;
}

void SkinItem::Start() {
  auto b = button();
  if (!b) return;
  Ref<SkinItem> self = Self<SkinItem>();
  b->onClick.AddListener([self] {
    if (self) self->OnThisButtonClick();
  });
}

// The callback runs before the frame is lit because the screen unlights the previously selected
// cell, which is this one on a repeated tap.
void SkinItem::OnThisButtonClick() {
  screens::PlaySound(StringConst::SOUND_CLICK);
  if (OnButtonClick) OnButtonClick(*this);
  SetActiveHighlight(true);
}

void SkinItem::Init(const SkinData& data) {
  ID = data.ID;
  if (image) image->SetSprite(data.sprite);
  SpecialUnlock = data.UnlockSpecial;
  if (UnlockSpecialObject) UnlockSpecialObject->SetActive(SpecialUnlock);
  DailyUnlock = data.UnlockByDaily;
  if (UnlockDailyObject) UnlockDailyObject->SetActive(DailyUnlock);
  SetUnlock();
}

void SkinItem::SetActiveHighlight(bool active) {
  if (highLight) highLight->SetActive(active);
}

void SkinItem::SetUnlock() {
  if (image) image->color = Prefs::GET_UNLOCK_SKIN(ID) ? kOwnedColor : kLockedColor;
}
