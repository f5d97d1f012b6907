/*
 * Prepares the skin preview and the amounts, and leaves the paying to EndScreen. OnEnable picks
 * the preview from the saved skin, while Start wires the buttons and fills in the rewards.
 */
#include "screens/lose_ui.h"

#include "foundation/constants/string_const.h"
#include "foundation/prefs/prefs.h"
#include "foundation/prefs/saturating.h"
#include "platform/engine/log/debug_log.h"
#include "screens/screen_services.h"

using screens::PlaySound;

void LoseUI::OnEnable() {
  PlaySound(StringConst::SOUND_LOSE);
  for (auto& preview : listSkinObject)
    if (preview) preview->SetActive(false);
  const int skin = Prefs::SAVE_SKIN();
  // The sign is tested before the cast, because a negative ID would become a huge index. An ID
  // outside the list, or an empty entry, shows no preview.
  if (skin >= 0 && skin < static_cast<int>(listSkinObject.size()) && listSkinObject[static_cast<size_t>(skin)])
    listSkinObject[static_cast<size_t>(skin)]->SetActive(true);
  else if (!listSkinObject.empty())
    engine::Debug::LogWarning("Lose screen: no preview of skin " + std::to_string(skin));
  EndScreen::OnEnable();
}

void LoseUI::Start() {
  BasePanel::Start();
  ListenToButtons();
  SetCoinAdd(kReward);
  // Has to follow SetCoinAdd, as it multiplies the money set there: 2 * 50 = 100.
  SetCoinAddByAds(kAdMultiplier);
}

void LoseUI::SetCoinAdd(int coin) {
  money = coin;
  if (coinAddText) coinAddText->text = "+" + std::to_string(coin);
}

void LoseUI::SetCoinAddByAds(int exp) {
  rewardAds = saturating::Mul(exp, money);
  if (coinAddByAdsText) coinAddByAdsText->text = std::to_string(rewardAds);
}
