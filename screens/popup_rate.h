#pragma once
// The rate popup, offered after a bonus level: the player picks a star rating, and five
// stars lead to the app's store page. However it is closed, it is not offered again in
// this app run; a rating stores "Rate" so it is never offered again.
#include <string>
#include <vector>

#include "platform/engine/ui/selectable.h"
#include "screens/base_panel.h"

class PopupRate : public BasePanel {
 public:
  static constexpr const char* kStoreLink = "market://details?id=";
  static constexpr int kFiveStars = 5;

  PopupRate() { uiType = UIType::RATE; }

  std::vector<engine::Ref<engine::Button>> listLowerStarButton;  // button i lights stars 0 to i
  engine::Ref<engine::Button> FiveStarButton;
  std::vector<engine::Ref<engine::GameObject>> listLightStar;
  engine::Ref<engine::Button> OkButton;      // shown below five stars
  engine::Ref<engine::Button> SubmitButton;  // shown at five
  int numberStar = 0;

  void Start() override;
  void SetLightStar(int count);
  void Submit();
  void OnCloseButtonClick() override;

  // The store page of this app.
  static std::string StoreUrl();
};
