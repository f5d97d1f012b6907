/*
 * Fits a panel to its parent, animates its content and wires its close button. A subclass that
 * overrides Start or OnEnable has to call the base version, or it loses the close button or the
 * pop-in.
 */
#include "screens/base_panel.h"

#include "foundation/constants/string_const.h"
#include "foundation/panels/panel_manager.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/rect_transform.h"
#include "screens/ui_manager.h"

void BasePanel::Start() {
  if (auto rect = GetComponent<engine::RectTransform>()) {
    rect->SetOffsetMin({0.f, 0.f});
    rect->SetOffsetMax({0.f, 0.f});
  }
  Hook(closeButton, &BasePanel::OnCloseButtonClick);
}

void BasePanel::OnEnable() {
  if (!main) return;
  // Stops a pop-in still running from the previous show, so that two tweens do not set the scale
  // at once.
  engine::tween::Kill(*main);
  main->SetLocalScale(glm::vec3(kPopInScale));
  engine::tween::Scale(*main, 1.f, kPopInSeconds).SetEase(tweenType).SetUpdate(true);
}

void BasePanel::HidePanel() { PanelManager::Hide(*this, false); }

void BasePanel::OnCloseButtonClick() {
  Click();
  // The panel is found by uiType, so a subclass has to set its own value; the default is START.
  UIManager::Instance()->SetUIActive(uiType, false);
}

void BasePanel::Click() { ZorvSoundManager::Instance()->PlaySoundFx(StringConst::SOUND_CLICK, false); }
