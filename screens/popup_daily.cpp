#include "screens/popup_daily.h"

#include "foundation/prefs/prefs.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/clock/wall_clock.h"
#include "screens/ui_manager.h"

using namespace std::chrono;

local_seconds PopUpDaily::Now() {
  const auto& clock = engine::Engine::Current().clock();
  return local_seconds(seconds(clock.NowUnix() + clock.utcOffsetSeconds()));
}

bool PopUpDaily::CheckDaily() {
  currentTime = Now();
  const int lastNumberDaily = Prefs::SAVE_DAILY();
  int found = 1;
  if (!Prefs::SAVE_TIME_DAILY().empty()) {
    // Text that does not read as a date counts as no claim at all.
    if (auto last = Prefs::GetTimeDaily()) {
      const auto gap = floor<days>(currentTime) - floor<days>(*last);
      if (gap.count() <= 0) return false;
      if (gap.count() == 1) found = lastNumberDaily >= 7 ? 1 : lastNumberDaily + 1;
    }
  }
  claimToday = false;
  day = found;
  openPopUpTime = currentTime;
  return true;
}

// Replaces the panel base's first start: the calendar keeps its own size and close.
void PopUpDaily::Start() {
  if (backButton) {
    engine::Ref<PopUpDaily> self = Self<PopUpDaily>();
    backButton->onClick.AddListener([self] {
      if (self) self->OnBackButtonClick();
    });
  }
}

void PopUpDaily::OnBackButtonClick() {
  Click();
  UIManager::Instance()->SetUIActive(UIType::START, true);
}
