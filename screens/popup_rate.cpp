/*
 * Turns star clicks into a lit row and one matching button: OK for a low rating, Submit for five
 * stars. Both end in OnCloseButtonClick, but only Submit stores the rating and opens the store
 * page.
 */
#include "screens/popup_rate.h"

#include "foundation/constants/string_const.h"
#include "foundation/prefs/prefs.h"
#include "platform/engine/app/application.h"
#include "platform/engine/log/debug_log.h"
#include "services/ads/manager_ads.h"

using engine::Ref;

void PopupRate::Start() {
  BasePanel::Start();
  Ref<PopupRate> self = Self<PopupRate>();
  for (size_t i = 0; i < listLowerStarButton.size(); ++i) {
    if (!listLowerStarButton[i]) continue;
    // Copied into the handler by value, so each button keeps its own index after the loop has
    // moved on.
    const int count = static_cast<int>(i);
    listLowerStarButton[i]->onClick.AddListener([self, count] {
      if (self) self->SetLightStar(count);
    });
  }
  if (FiveStarButton) FiveStarButton->onClick.AddListener([self] {
    if (!self) return;
    Click();
    self->SetLightStar(kFiveStars);
  });
  Hook(SubmitButton, &PopupRate::Submit);
  Hook(OkButton, &PopupRate::OnCloseButtonClick);
}

// Here count is the highest lit index: 2 lights stars 0, 1 and 2 and shows OK, while 5 lights the
// whole row and shows Submit.
void PopupRate::SetLightStar(int count) {
  numberStar = count;
  for (size_t i = 0; i < listLightStar.size(); ++i)
    if (listLightStar[i]) listLightStar[i]->SetActive(count >= static_cast<int>(i));
  if (OkButton) OkButton->gameObject().SetActive(numberStar < kFiveStars);
  if (SubmitButton) SubmitButton->gameObject().SetActive(numberStar >= kFiveStars);
}

std::string PopupRate::StoreUrl() { return kStoreLink + engine::Application::Get().identifier; }

void PopupRate::Submit() {
  Prefs::SAVE_RATE_5_STAR(true);
  engine::Application::Get().OpenURL(StoreUrl());
  engine::Debug::Log("Rate: five stars; the store page is opened");
  OnCloseButtonClick();
}

void PopupRate::OnCloseButtonClick() {
  // Submit arrives here too, so both ways out clear the flag.
  ManagerAds::CanShowRate = false;
  BasePanel::OnCloseButtonClick();
}
