#pragma once
// The new-booster popup, over the home screen at a scene start on levels 2, 4 and 6 until
// claimed: the booster's name, what it does and its picture. Only its claim button marks
// it seen ("Save.New.Item." + booster index).
#include <array>
#include <string>

#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/selectable.h"
#include "screens/base_panel.h"

class PopupNew : public BasePanel {
 public:
  PopupNew() { uiType = UIType::NEW; }

  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> content;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Button> claimButton;
  std::array<std::string, 3> listItemSprites{"booster_blizzard", "booster_super_ball", "booster_super_speed"};

  // "GameString" keys by booster index; an index outside 0 to 2 gives "".
  static const char* TitleKey(int id);
  static const char* DescriptionKey(int id);

  void Start() override;
  void OnEnable() override;

  void Init(int id);
  void SetSkin(int id);
  void OnClaimButtonClick();
};
