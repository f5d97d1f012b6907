/*
 * Names the screen in front by looking at live scene state, in a fixed order. An active loading
 * overlay wins, then a missing UIManager also counts as loading; after that the shown panel whose
 * graphics come last in the draw list gives the name. The race panel's own name depends on the
 * GameManager and on the caller's `raced` flag.
 */
#include "app/window/screen_names.h"

#include <utility>

#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/loading.h"
#include "gameplay/racers/player.h"
#include "platform/engine/core/object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/ui/canvas.h"
#include "screens/ui_manager.h"

namespace game {

using engine::Ref;

namespace {

bool Shown(const engine::Ref<BasePanel>& panel) { return panel && panel->gameObject().activeInHierarchy(); }

// The human's model plays the kick.
bool Kicking(GameManager& gm) {
  if (!gm.player) return false;
  // The first active model that has an animator decides; skins that are hidden are passed over.
  for (const auto& model : gm.player->listSkinObject)
    if (model && model->activeInHierarchy())
      if (auto animator = model->GetComponent<engine::Animator>()) return animator->currentStateName() == "Kick";
  return false;
}

}  // namespace

std::string CurrentScreenName(bool raced) {
  if (auto loading = engine::FindObjectOfType<Loading>(); loading && loading->loadingObject &&
                                                          loading->loadingObject->activeInHierarchy())
    return "loading";
  if (!UIManager::HasInstance()) return "loading";
  UIManager& ui = *UIManager::Instance();
  std::string race = "race";
  if (GameManager::HasInstance()) {
    GameManager& gm = *GameManager::Instance();
    // Kick is tested before `raced`, since the kick comes after play has stopped and would
    // otherwise read as "finish".
    race = gm.IsPlaying() ? "race" : Kicking(gm) ? "kick" : raced ? "finish" : "countdown";
  }
  const std::pair<engine::Ref<BasePanel>, std::string> panels[] = {
      {ui.popupAds, "ad-break"}, {ui.tutUI, "tutorial"},     {ui.popupNew, "new-booster"},
      {ui.popupRate, "rate"},    {ui.popupSetting, "settings"}, {ui.popupShop, "shop"},
      {ui.popupNoInternet, "no-internet"}, {ui.popupDaily, "daily"}, {ui.spinUI, "lucky-wheel"},
      {ui.popupGift, "gift"},    {ui.winUI, "win"},          {ui.loseUI, "lose"},
      {ui.skinUI, "skins"},      {ui.startUI, "home"},       {Ref<BasePanel>(ui.gameUI), race}};
  // The panel drawn over the others names the screen.
  const std::string* top = nullptr;
  size_t topIndex = 0;
  const std::vector<engine::DrawItem> drawn = engine::DrawList();
  for (const auto& [panel, name] : panels) {
    if (!Shown(panel)) continue;
    const engine::Transform& root = panel->transform();
    // Walks from the end, where items are drawn last, so the first hit is the panel's topmost
    // graphic. If home ends at item 40 and daily at 75, daily names the screen.
    for (size_t i = drawn.size(); i-- > 0;) {
      if (!drawn[i].graphic || !drawn[i].graphic->transform().IsChildOf(root)) continue;
      if (!top || i > topIndex) {
        top = &name;
        topIndex = i;
      }
      break;
    }
  }
  // No listed panel is shown with a graphic of its own.
  return top ? *top : "scene";
}

}  // namespace game
