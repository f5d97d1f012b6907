#pragma once
// The booster shop: one Blizzard, Super Ball or Super Speed for BoosterPrice coins or a
// rewarded ad. The coins are taken at once (the counter shows the drop); each booster
// bought shows a rising +1 label on the button pressed. Closing takes back the labels
// still rising, and only those.
#include <array>
#include <string>
#include <vector>

#include "foundation/constants/shared_enums.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/selectable.h"
#include "screens/base_panel.h"
#include "screens/plus_anim.h"

class PopupShop : public BasePanel {
 public:
  static constexpr float kLabelHeight = 50.f;

  PopupShop() { uiType = UIType::SHOP; }

  // Scene data.
  engine::Ref<engine::Button> boosterTab;  // its image shows one of the two sprites below
  std::string selectedSprite = "shop_tab_selected";
  std::string notSelectedSprite = "shop_tab";
  engine::Ref<engine::GameObject> boosterScroll;  // the list of boosters
  std::vector<engine::Ref<engine::Text>> boosterMoneyPriceTexts;
  engine::Ref<engine::Button> buyBombMoneyButton, buyBombAdsButton;  // Blizzard
  engine::Ref<engine::Button> buySuperBallMoneyButton, buySuperBallAdsButton;
  engine::Ref<engine::Button> buySuperSpeedMoneyButton, buySuperSpeedAdsButton;
  std::array<std::string, 3> spriteBooster{"icon_blizzard", "icon_super_ball", "icon_super_speed"};

  // The labels the shop has used, with the pool's hand-out count each was taken with.
  struct UsedLabel {
    engine::Ref<PlusAnim> label;
    int use = 0;
  };
  std::vector<UsedLabel> listPlusAnim;

  void Start() override;
  void OnEnable() override;
  void OnCloseButtonClick() override;

  void OnBoosterTabClick();
  void BuyBooterByMoney(BoosterType type);
  void BuyBoosterByAds(BoosterType type);
  void BuyBooster(BoosterType type, bool byAds);

  // The buttons of a booster (Blizzard, Super Ball, Super Speed): by coins, by ad.
  std::array<engine::Ref<engine::Button>, 2> ButtonsOf(int index) const;

 private:
  void ShowList(bool shown);
};
