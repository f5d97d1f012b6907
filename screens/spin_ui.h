#pragma once
// The lucky wheel. For now a panel that opens and closes, with the free-spin cooldown
// display the race flow writes; the wheel itself comes later.
#include "platform/engine/ui/graphic.h"
#include "screens/base_panel.h"

class SpinUI : public BasePanel {
 public:
  SpinUI() { uiType = UIType::SPIN; }

  engine::Ref<engine::GameObject> TimeDailyObject;  // the cooldown display
  engine::Ref<engine::Text> timeDayli;              // "mm:ss" left

  // Refreshes the spin button from the stored free spins.
  void SetFreeSpinValue() {}
};
