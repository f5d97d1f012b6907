#pragma once
// The screen switcher of the race scene: shows and hides every panel by its kind, owns
// the coin counter (with a count label when coins are spent), the race timer text and
// the ad-break countdown widget, and starts the coin flight, crediting the coins only
// when the flight ends.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/constants/shared_enums.h"
#include "foundation/pool/item_pool_manager.h"
#include "foundation/singleton/singleton.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/selectable.h"
#include "screens/base_panel.h"
#include "screens/fly_money.h"
#include "screens/game_ui.h"
#include "screens/lose_ui.h"
#include "screens/plus_anim.h"
#include "screens/popup_ads.h"
#include "screens/popup_daily.h"
#include "screens/popup_gift.h"
#include "screens/popup_rate.h"
#include "screens/popup_setting.h"
#include "screens/popup_new.h"
#include "screens/popup_shop.h"
#include "screens/skin_ui.h"
#include "screens/spin_ui.h"
#include "screens/start_ui.h"
#include "screens/tut_ui.h"
#include "screens/win_ui.h"

class UIManager : public ZorvSingleton<UIManager> {
 public:
  static constexpr float kCounterLabelHeight = 30.f;
  static constexpr float kTeabreakSeconds = 5.f;  // the ring's full span

  engine::Ref<StartUI> startUI;
  engine::Ref<GameUI> gameUI;
  engine::Ref<SkinUI> skinUI;
  engine::Ref<WinUI> winUI;
  engine::Ref<LoseUI> loseUI;
  engine::Ref<SpinUI> spinUI;
  engine::Ref<PopUpDaily> popupDaily;
  engine::Ref<PopupRate> popupRate;
  engine::Ref<PopupSetting> popupSetting;
  engine::Ref<PopupShop> popupShop;
  engine::Ref<PopupNoInternet> popupNoInternet;
  engine::Ref<PopupAds> popupAds;
  engine::Ref<PopupNew> popupNew;
  engine::Ref<TutUI> tutUI;
  engine::Ref<PopupGift> popupGift;
  engine::Ref<FlyMoney> flyMoney;
  engine::Ref<engine::Text> moneyText;  // always the decimal coin count
  engine::Ref<engine::Transform> moneyTf;  // the counter's coin icon: where coins fly
  engine::Ref<engine::Text> timerText;
  engine::Ref<ItemPoolManager> plusAnimPool;
  engine::Ref<engine::Button> moneyButton;  // opens the shop
  engine::Ref<engine::Text> timeTeabreakText;
  engine::Ref<engine::Image> timeTeabreakFill;
  engine::Ref<engine::GameObject> teabreakObject;

  void Start() override;
  void OnDestroy() override;

  void SetUIActive(UIType type, bool active);
  // The panel of a kind (none for kinds without one).
  engine::Ref<BasePanel> Panel(UIType type) const;
  bool IsActive(UIType type) const;

  void SetMoneyText();
  void OnMoneyChange(std::any data);
  engine::Ref<PlusAnim> GetPlusAnim();
  // Flies coins from `startPos` (a world point when in3DSpace, else a screen point) to
  // the counter; credits them when the flight ends, then runs the callback.
  void DOFlyMoney(glm::vec3 startPos, int moneyCount, bool in3DSpace, std::function<void()> callback = {});
  void DOFlyItem(const std::string& item, glm::vec3 startPos, glm::vec3 endPos, std::function<void()> callback = {});

  void SetTimerText(const std::string& text);
  void SetActiveTimerText(bool active);
  void SetActiveTeabreak(bool active);
  void SetTeabreakTime(float seconds);

  // Every SetUIActive call, oldest first.
  struct Switch {
    UIType type;
    bool active;
  };
  std::vector<Switch> history;

 private:
  void Show(const engine::Ref<BasePanel>& panel, UIType type, bool active);
  void SetMoneyButton(bool interactable);
};

// "home", "win", ... for the account and messages.
const char* UITypeName(UIType type);
