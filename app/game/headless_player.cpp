#include "app/game/headless_player.h"

#include <initializer_list>
#include <vector>

#include "gameplay/flow/loading.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_input.h"
#include "platform/engine/ui/ui_tree.h"
#include "screens/ui_manager.h"

namespace game {

using engine::Ref;

bool HeadlessPlayer::Reachable(const engine::Button& button) {
  if (!button.IsInteractable()) return false;
  auto rect = button.GetComponent<engine::RectTransform>();
  if (!rect) return false;
  auto top = engine::UiInput::Current().Raycast(rect->screenCenter());
  for (engine::GameObject* o = top.Get(); o; o = engine::ui::ParentOf(*o))
    if (o == &button.gameObject()) return true;
  return false;
}

HeadlessPlayer::Choice HeadlessPlayer::Choose(UIManager& ui, bool raceStarted) {
  std::vector<Choice> wanted;
  // Popups first: a person closes what opened over the game.
  for (const auto& panel : {ui.popupNoInternet, ui.tutUI, ui.popupNew, ui.popupRate, ui.popupSetting, ui.skinUI,
                            ui.popupShop, Ref<BasePanel>(ui.spinUI)})
    if (panel) wanted.push_back({panel->closeButton, std::string("close on the ") + UITypeName(panel->uiType)});
  if (ui.popupDaily && !raceStarted) wanted.push_back({ui.popupDaily->backButton, "back on the daily reward"});
  if (ui.popupGift) {
    wanted.push_back({ui.popupGift->continue2Button, "continue on the gift"});
    wanted.push_back({ui.popupGift->continue1Button, "continue on the gift"});
  }
  if (ui.winUI) wanted.push_back({ui.winUI->continueButton, "continue on the win screen"});
  if (ui.loseUI) wanted.push_back({ui.loseUI->continueButton, "continue on the lose screen"});
  if (ui.startUI) wanted.push_back({ui.startUI->tapToStartButton, "Start"});
  for (auto& choice : wanted)
    if (choice.button && Reachable(*choice.button)) return choice;
  return {};
}

void HeadlessPlayer::Look() {
  auto& engine = engine::Engine::Current();
  const int loads = engine.scenes().loadCount();
  if (loads != scenesSeen_) {
    scenesSeen_ = loads;
    raceStarted_ = false;
    looking_.clear();
  }
  if (engine.scenes().activeSceneName() != "Game" || !UIManager::HasInstance()) return;
  auto& input = engine::UiInput::Current();
  if (input.pendingFrames() > 0) return;  // a tap is on its way
  if (Loading::HasInstance()) {
    auto loading = Loading::Instance();
    if (loading->loadingObject && loading->loadingObject->activeInHierarchy()) return;  // waiting for the reload
  }

  const Choice choice = Choose(*UIManager::Instance(), raceStarted_);
  if (!choice.button) {
    looking_.clear();
    return;
  }
  const std::string path = engine::ui::PathOf(choice.button->gameObject());
  const double now = engine.unscaledTime();
  if (path != looking_) {
    looking_ = path;
    lookingSince_ = now;
    return;
  }
  if (now - lookingSince_ < kReactionSeconds || now - lastTap_ < kRetrySeconds) return;
  lastTap_ = now;
  engine::Debug::Log("Player: taps " + choice.what);
  input.TapPath(path);
  auto ui = UIManager::Instance();
  if (ui->startUI && choice.button == ui->startUI->tapToStartButton) raceStarted_ = true;
  (void)mode_;
}

}  // namespace game
