/*
 * Introduces a booster by its name, description and picture. The booster is worked out from the
 * saved level both on enabling and on claiming, so the popup keeps no index of its own, and a
 * negative index means there is nothing to show or mark.
 */
#include "screens/popup_new.h"

#include "foundation/constants/booster_index.h"
#include "foundation/prefs/prefs.h"
#include "platform/engine/log/debug_log.h"
#include "screens/load_strings.h"

namespace {
// Titles, descriptions and listItemSprites share one order, so a booster index must mean the same
// entry in all three: 1 is Super Ball throughout.
constexpr const char* kTitles[kBoosterIndexCount] = {"Blizzard", "Super Ball", "Super Speed"};
constexpr const char* kDescriptions[kBoosterIndexCount] = {"Temporarily freeze other players",
                                                           "Get your Snow Ball to Max Size !", "Run twice as fast!"};
bool IsBooster(int id) { return id >= 0 && id < kBoosterIndexCount; }
}  // namespace

const char* PopupNew::TitleKey(int id) { return IsBooster(id) ? kTitles[id] : ""; }
const char* PopupNew::DescriptionKey(int id) { return IsBooster(id) ? kDescriptions[id] : ""; }

void PopupNew::Start() {
  BasePanel::Start();
  Hook(claimButton, &PopupNew::OnClaimButtonClick);
}

void PopupNew::OnEnable() {
  BasePanel::OnEnable();
  const int id = BoosterIntroducedOn(Prefs::SAVE_LEVEL());
  if (id >= 0) Init(id);
}

void PopupNew::Init(int id) {
  SetSkin(id);
  if (image && IsBooster(id)) image->SetSprite(listItemSprites[static_cast<size_t>(id)]);
}

void PopupNew::SetSkin(int id) {
  const std::string title = TitleKey(id), description = DescriptionKey(id);
  engine::Debug::Log(title);
  engine::Debug::Log(description);
  // Title and description load in separate routines, so neither waits for the other.
  StartCoroutine(screens::LoadStrings(title, titleText));
  StartCoroutine(screens::LoadStrings(description, content));
}

void PopupNew::OnClaimButtonClick() {
  // Closing comes first and marks nothing by itself; the booster is saved as seen only below.
  BasePanel::OnCloseButtonClick();
  const int id = BoosterIntroducedOn(Prefs::SAVE_LEVEL());
  if (id >= 0) Prefs::SAVE_NEW_ITEM_(id);
}
