#pragma once
// The booster tutorial. The race pauses (time scale 0) when it opens; for now a panel
// whose close lets the race run on.
#include "platform/engine/core/engine.h"
#include "screens/base_panel.h"

class TutUI : public BasePanel {
 public:
  TutUI() { uiType = UIType::TUTORIAL; }

  void OnCloseButtonClick() override {
    BasePanel::OnCloseButtonClick();
    engine::Time::SetTimeScale(1.f);
  }
};
