#pragma once
// The screen switcher and the screens the race talks to. (Thin for now: panels are
// objects shown and hidden by kind; the screens' own behaviour comes later.)
#include <map>
#include <string>
#include <vector>

#include "foundation/constants/shared_enums.h"
#include "foundation/singleton/singleton.h"
#include "platform/engine/ui/graphic.h"

class BasePanel : public engine::Component {
 public:
  UIType type = UIType::START;
};

class GameUI : public BasePanel {
 public:
  void SetActiveBooster(bool active) { boostersShown = active; }
  bool boostersShown = false;
};

class WinUI : public BasePanel {
 public:
  void SetMultiple(int multiple) { multipleTime = multiple; }
  int multipleTime = 1;
  bool FromBonus = false;
};

class LoseUI : public BasePanel {};
class PopupGift : public BasePanel {};
class SpinUI : public BasePanel {};

class StartUI : public BasePanel {
 public:
  // The start button.
  void OnClickStart();
};

class UIManager : public ZorvSingleton<UIManager> {
 public:
  engine::Ref<GameUI> gameUI;
  engine::Ref<WinUI> winUI;
  engine::Ref<LoseUI> loseUI;
  engine::Ref<PopupGift> popupGift;
  engine::Ref<SpinUI> spinUI;
  engine::Ref<StartUI> startUI;
  engine::Ref<engine::Text> timerText;
  std::map<UIType, engine::Ref<BasePanel>> panels;

  void Start() override;
  void SetUIActive(UIType type, bool active);
  bool IsActive(UIType type) const;
  void SetActiveTimerText(bool active);
  void SetTimerText(const std::string& text);

  struct Switch {
    UIType type;
    bool active;
  };
  std::vector<Switch> history;
};

const char* UITypeName(UIType type);
