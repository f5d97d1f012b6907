#pragma once
// Two notice panels with the panel base's behaviour only: the ad break's overlay, shown
// for a moment before its interstitial, and the no-internet notice (its close is logged).
#include "screens/base_panel.h"

class PopupAds : public BasePanel {
 public:
  PopupAds() { uiType = UIType::ADS; }
};

class PopupNoInternet : public BasePanel {
 public:
  PopupNoInternet() { uiType = UIType::NO_INTERNET; }
};
