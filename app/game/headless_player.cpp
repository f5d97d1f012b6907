/*
 * Works the menus and booster buttons through the UI input, one tap or drag at a time. Look brings
 * the Situation up to date, asks the errands and then Choose for something to press, and acts only
 * after the same thing has stayed in view for the reaction time. Choose lists its wishes in order
 * of priority and takes the first whose button can be reached. What was pressed goes back into the
 * Situation, which steers later choices until a scene load clears it.
 */
#include "app/game/headless_player.h"

#include <array>
#include <initializer_list>
#include <vector>

#include "foundation/prefs/prefs.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/loading.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_input.h"
#include "platform/engine/ui/ui_tree.h"
#include "platform/sdk/ads/ads_sdk.h"
#include "screens/game_ui.h"
#include "screens/ui_manager.h"

namespace game {

using engine::Ref;

// Climbs from the topmost object drawn at the button's centre. A hit on the button's own label or
// icon counts, while a popup over it makes the button unreachable.
bool HeadlessPlayer::Reachable(const engine::Button& button) {
  if (!button.IsInteractable()) return false;
  auto rect = button.GetComponent<engine::RectTransform>();
  if (!rect) return false;
  auto top = engine::UiInput::Current().Raycast(rect->screenCenter());
  for (engine::GameObject* o = top.Get(); o; o = engine::ui::ParentOf(*o))
    if (o == &button.gameObject()) return true;
  return false;
}

namespace {

// The HUD's booster buttons, in the order of the booster table.
std::array<Ref<engine::Button>, 3> BoosterButtons(const GameUI& hud) {
  // One index runs through this array, BoosterName, boosterUsed, kBoosterAfter and
  // GameUI::Boosters(), so a change of order has to be made in all of them.
  return {hud.iceButton, hud.superBallButton, hud.speedButton};
}

// The rate popup, the daily reward and the lucky wheel: five stars, the day's reward
// (tripled by an ad when watching ads), one spin with a free spin and its prize.
void WantRewards(UIManager& ui, const HeadlessPlayer::Situation& seen, std::vector<HeadlessPlayer::Choice>& wanted) {
  // After an ad that never came, the ad buttons are left out until the next scene load.
  const bool takeAd = seen.watchAds && !seen.adGivenUp;
  if (auto rate = ui.popupRate) {
    if (rate->numberStar < PopupRate::kFiveStars)
      wanted.push_back({rate->FiveStarButton, "five stars on the rate popup"});
    else
      wanted.push_back({rate->SubmitButton, "submit on the rate popup"});
  }
  if (auto daily = ui.popupDaily) {
    // Listed before the plain claim, which is then taken only when the ad button can't be reached.
    if (takeAd) wanted.push_back({daily->claimX2Button, "claim x3 (for an ad) on the daily reward"});
    wanted.push_back({daily->claimButton, "claim on the daily reward"});
  }
  if (auto spin = ui.spinUI) {
    if (takeAd) wanted.push_back({spin->claimX2Button, "claim x3 (for an ad) on the lucky wheel"});
    wanted.push_back({spin->claimButton, "claim on the lucky wheel"});
    if (!seen.wheelSpun && spin->numberFreeSpin > 0) wanted.push_back({spin->btnVideo, "spin on the lucky wheel"});
    // Comes last, so that a prize waiting to be claimed or a spin still wanted goes before
    // closing.
    wanted.push_back({spin->btnExit, "close on the lucky wheel"});
  }
}

}  // namespace

// The order of `wanted` is the priority. Entries may be null or belong to a closed panel, since
// the loop at the end passes over what can't be reached; a new entry only needs the right place in
// the list.
HeadlessPlayer::Choice HeadlessPlayer::Choose(UIManager& ui, const Situation& seen) {
  std::vector<Choice> wanted;
  // The booster popups are claimed, the tutorial's booster is tapped.
  if (ui.tutUI && ui.tutUI->highlighted() >= 0) {
    const size_t i = static_cast<size_t>(ui.tutUI->highlighted());
    wanted.push_back({ui.tutUI->buttonItem[i], std::string(BoosterName(i)) + " on the tutorial"});
  }
  if (ui.popupNew) wanted.push_back({ui.popupNew->claimButton, "claim on the new booster"});
  // Popups first: a person closes what opened over the game.
  for (const Ref<BasePanel>& panel :
       std::initializer_list<Ref<BasePanel>>{ui.popupNoInternet, ui.tutUI, ui.popupNew, ui.popupSetting, ui.skinUI,
                                             ui.popupShop})
    if (panel) wanted.push_back({panel->closeButton, std::string("close on the ") + UITypeName(panel->uiType)});
  WantRewards(ui, seen, wanted);
  if (ui.popupGift) {
    wanted.push_back({ui.popupGift->continue2Button, "continue on the gift"});
    wanted.push_back({ui.popupGift->continue1Button, "continue on the gift"});
  }
  const bool takeAd = seen.watchAds && !seen.adGivenUp;
  if (ui.winUI) {
    if (takeAd) wanted.push_back({ui.winUI->adsButton, "the ad button on the win screen"});
    wanted.push_back({ui.winUI->continueButton, "continue on the win screen"});
  }
  if (ui.loseUI) {
    if (takeAd) wanted.push_back({ui.loseUI->adsButton, "the ad button on the lose screen"});
    wanted.push_back({ui.loseUI->continueButton, "continue on the lose screen"});
  }
  if (ui.startUI) wanted.push_back({ui.startUI->tapToStartButton, "Start"});
  // `racing` is -1 outside a race, which keeps the boosters out of the list.
  if (ui.gameUI && seen.racing >= 0) {
    const auto buttons = BoosterButtons(*ui.gameUI);
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (seen.boosterUsed[i] || seen.racing < kBoosterAfter[i]) continue;
      const bool inStock = GameUI::Boosters()[i].stock() > 0;
      // An empty booster is offered only when he watches ads, because its button then asks for
      // one.
      if (!inStock && !seen.watchAds) continue;
      wanted.push_back({buttons[i], std::string(BoosterName(i)) + (inStock ? "" : " (for an ad)")});
    }
  }
  for (auto& choice : wanted)
    if (choice.button && Reachable(*choice.button)) return choice;
  return {};
}

const char* HeadlessPlayer::BoosterName(size_t index) {
  static const char* names[3] = {"Blizzard", "Super Ball", "Super Speed"};
  return index < 3 ? names[index] : "a booster";
}

void HeadlessPlayer::Look() {
  auto& engine = engine::Engine::Current();
  const int loads = engine.scenes().loadCount();
  // What was seen, tapped or waited for belongs to the old scene, so it is all dropped before
  // anything else is read.
  if (loads != scenesSeen_) {
    scenesSeen_ = loads;
    seen_ = Situation{};
    seen_.watchAds = watchAds_;
    playingSince_ = -1;
    adTappedAt_ = -1;
    looking_.clear();
    errands_.NewScene(Prefs::SAVE_LEVEL());
  }
  if (engine.scenes().activeSceneName() != "Game" || !UIManager::HasInstance()) return;
  const double now = engine.unscaledTime();
  if (auto* ads = sdk::AdsSdk::Find(); ads && ads->showingFullScreen()) {
    // Watching an ad; the wait for an ad that never came counts from its close.
    if (adTappedAt_ >= 0) adTappedAt_ = now;
    return;
  }
  // An ad button that has gone (its reward was paid) is no longer waited for.
  if (adTappedAt_ >= 0 && !(adTapped_ && adTapped_->gameObject().activeInHierarchy())) adTappedAt_ = -1;
  // If the ad button is still there after this wait, Choose turns to the plain buttons, such as
  // continue, and he doesn't hang on the screen.
  if (adTappedAt_ >= 0 && now - adTappedAt_ > kNoAdSeconds) seen_.adGivenUp = true;
  if (GameManager::HasInstance() && GameManager::Instance()->IsPlaying()) {
    // Race time runs on time(), the waits for ads and reactions on unscaledTime(); values from the
    // two clocks must not be mixed.
    if (playingSince_ < 0) playingSince_ = engine.time();
    seen_.racing = engine.time() - playingSince_;
  } else {
    seen_.racing = -1;
  }

  auto& input = engine::UiInput::Current();
  // Placed after the updates above, so that race time and the ad wait stay current while a tap is
  // under way.
  if (input.pendingFrames() > 0) return;  // a tap is on its way
  if (Loading::HasInstance()) {
    auto loading = Loading::Instance();
    if (loading->loadingObject && loading->loadingObject->activeInHierarchy()) return;  // waiting for the reload
  }

  auto ui = UIManager::Instance();
  // Errands come before Choose, but only until Start is tapped. When a popup covers their button
  // the step is empty, and Choose deals with the popup.
  const HeadlessErrands::Step errand = seen_.raceStarted ? HeadlessErrands::Step{} : errands_.Next(*ui);
  const Choice choice = errand ? Choice{errand.button, errand.what} : Choose(*ui, seen_);
  if (!choice.button && !errand.drag) {
    looking_.clear();
    return;
  }
  const std::string path = errand.drag ? "drag: " + errand.what : engine::ui::PathOf(choice.button->gameObject());
  // A new target restarts the reaction time, so nothing is pressed on first sight.
  if (path != looking_) {
    looking_ = path;
    lookingSince_ = now;
    return;
  }
  // Both waits must be over. A button that stays in view after a tap is pressed again, but not
  // before kRetrySeconds have passed.
  if (now - lookingSince_ < kReactionSeconds || now - lastTap_ < kRetrySeconds) return;
  lastTap_ = now;
  if (errand.drag) {
    engine::Debug::Log("Player: makes " + choice.what);
    input.Drag(errand.from, errand.to, kDragFrames);
    // A drag isn't reported to Taken: the next step follows from the page then showing, and if it
    // didn't turn, the same drag is offered again.
    return;
  }
  engine::Debug::Log("Player: taps " + choice.what);
  // The skins' cells share one name, so an errand's tap goes where its button is seen.
  auto rect = errand ? choice.button->GetComponent<engine::RectTransform>() : Ref<engine::RectTransform>();
  if (rect)
    input.TapAt(rect->screenCenter());
  else
    input.TapPath(path);
  if (errand) errands_.Taken(errand, *ui);
  if (ui->startUI && choice.button == ui->startUI->tapToStartButton) seen_.raceStarted = true;
  const bool adButton =
      (ui->winUI && choice.button == ui->winUI->adsButton) || (ui->loseUI && choice.button == ui->loseUI->adsButton) ||
      (ui->popupDaily && choice.button == ui->popupDaily->claimX2Button) ||
      (ui->spinUI && choice.button == ui->spinUI->claimX2Button);
  if (ui->spinUI && choice.button == ui->spinUI->btnVideo) seen_.wheelSpun = true;
  // Keeps the time of the first tap. If each retry restarted the wait, the ad might never be given
  // up.
  if (adButton && adTappedAt_ < 0) {
    adTappedAt_ = now;
    adTapped_ = choice.button;
  }
  if (ui->gameUI) {
    const auto buttons = BoosterButtons(*ui->gameUI);
    // Marked by the tap itself, so each booster is tried once per scene whatever comes of it.
    for (size_t i = 0; i < buttons.size(); ++i)
      if (choice.button == buttons[i]) seen_.boosterUsed[i] = true;
  }
  if (ui->tutUI)
    for (size_t i = 0; i < ui->tutUI->buttonItem.size(); ++i)
      if (choice.button == ui->tutUI->buttonItem[i]) seen_.boosterUsed[i] = true;  // used through the tutorial
  (void)mode_;
}

}  // namespace game
