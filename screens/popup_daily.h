#pragma once
// The daily reward calendar. For now the day check the screen switcher routes on, and a
// back button to the home screen; the calendar and its claims come later.
#include <chrono>

#include "platform/engine/ui/selectable.h"
#include "screens/base_panel.h"

class PopUpDaily : public BasePanel {
 public:
  PopUpDaily() { uiType = UIType::DAILY; }

  engine::Ref<engine::Button> backButton;

  int day = 1;  // the day due, 1 to 7
  bool claimToday = false;
  std::chrono::local_seconds openPopUpTime{};
  std::chrono::local_seconds currentTime{};

  // Whether a reward is due today: a day after the last claim continues the cycle, a
  // longer gap (or nothing stored) starts it again at day 1.
  bool CheckDaily();
  void OnBackButtonClick();

  void Start() override;

  // The wall clock's local date and time.
  static std::chrono::local_seconds Now();
};
