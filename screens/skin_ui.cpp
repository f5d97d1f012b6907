/*
 * Fills the skins screen from the game manager's skin table and handles choosing, equipping and
 * unlocking. Start lays out the cells with SkinGrid's arithmetic; a tap comes back to
 * OnItemSkinClick, which moves the selection, equips the skin if it is owned, and swaps the
 * preview and price. The selected cell may be locked, so it is tracked apart from the equipped
 * one. Paying with coins and watching a video both end in UnlockSkin, which saves the ownership
 * and equips the skin.
 */
#include "screens/skin_ui.h"

#include <algorithm>

#include "foundation/constants/observer_key.h"
#include "foundation/constants/string_const.h"
#include "foundation/events/observer.h"
#include "foundation/prefs/prefs.h"
#include "platform/engine/log/debug_log.h"
#include "screens/load_strings.h"
#include "screens/screen_services.h"
#include "screens/ui_manager.h"

using engine::Debug;
using engine::Ref;

// ---- the grid's places ----

SkinGrid::SkinGrid(int skinCount, int rowCount) : count(std::max(0, skinCount)), rows(std::max(1, rowCount)) {
  // Rounds up: 13 skins at 6 per page give (13 + 5) / 6 = 3 pages. An empty table gives 0, raised
  // to 1.
  pages = std::max(1, (count + perPage() - 1) / perPage());
}

SkinGrid::Place SkinGrid::PlaceOf(int skin, int rows) {
  const int per = kColumns * std::max(1, rows);
  return {skin / per, (skin % per) / kColumns, skin % kColumns};
}

// Skins are numbered page by page, but the grid's children run along a whole row across all pages.
// With 3 columns, 2 rows and 2 pages, skin 7 is page 1, row 0, column 1, so it becomes child 0 + 3
// + 1 = 4.
int SkinGrid::ChildOf(int skin) const {
  const Place p = PlaceOf(skin, rows);
  return p.row * kColumns * pages + p.page * kColumns + p.column;
}

// The inverse of ChildOf: in the same example child 4 gives 6 + 0 + 1 = skin 7. With 8 skins,
// child 5 would be skin 8, so it returns -1 and the place gets a blank.
int SkinGrid::SkinAt(int child) const {
  if (child < 0 || child >= places()) return -1;
  const int perRow = kColumns * pages;
  const int row = child / perRow, page = (child % perRow) / kColumns, column = child % kColumns;
  const int skin = page * perPage() + row * kColumns + column;
  return skin < count ? skin : -1;
}

// ---- the skin table ----

const std::vector<SkinData>& SkinUI::Skins() {
  // An empty table that outlives the call, so a reference can be returned even when there is no
  // game manager.
  static const std::vector<SkinData> none;
  return GameManager::HasInstance() ? GameManager::Instance()->listSkinData : none;
}

const SkinData* SkinUI::Record(int id) {
  const auto& skins = Skins();
  auto it = std::find_if(skins.begin(), skins.end(), [id](const SkinData& s) { return s.ID == id; });
  return it == skins.end() ? nullptr : &*it;
}

// The skin ID doubles as the index into listSkinObject, and an empty slot counts as no preview.
bool SkinUI::HasPreview(int id) const {
  return id >= 0 && id < static_cast<int>(listSkinObject.size()) && listSkinObject[static_cast<size_t>(id)];
}

// The fallback to 0 is only returned, not saved, so the stored choice stays as it was.
int SkinUI::EquippedSkin() const {
  const int stored = Prefs::SAVE_SKIN();
  if (Record(stored) && HasPreview(stored)) return stored;
  Debug::LogWarning("Skins screen: the stored skin " + std::to_string(stored) + " has no " +
                    (Record(stored) ? "preview" : "record") + "; skin 0 is shown as the equipped one");
  return 0;
}

namespace {
bool Buyable(int id, bool special, bool daily) { return !Prefs::GET_UNLOCK_SKIN(id) && !special && !daily; }
}  // namespace

// The leading :: reaches the free function; inside the class the plain name would find only these
// member overloads.
bool SkinUI::Buyable(const SkinItem& item) { return ::Buyable(item.ID, item.SpecialUnlock, item.DailyUnlock); }
bool SkinUI::Buyable(const SkinData& skin) { return ::Buyable(skin.ID, skin.UnlockSpecial, skin.UnlockByDaily); }

Ref<SkinItem> SkinUI::ItemOf(int id) const {
  for (const auto& item : listSkinItems)
    if (item && item->ID == id) return item;
  return {};
}

// ---- building ----

void SkinUI::Start() {
  // The order matters: InitSkinUI computes the layout whose page count InitPage uses.
  BasePanel::Start();
  if (dynamicGridSize) dynamicGridSize->CalculateGridSize();
  InitSkinUI();
  InitPage();
  InitButton();
  Observer::Instance().AddObserver(ObserverKey::SlideToTab, Observer::CallBackObserver::Of(this, &SkinUI::OnSlideToTab));
  subscribed_ = true;
}

void SkinUI::OnDestroy() {
  if (!subscribed_) return;
  Observer::Instance().RemoveObserver(ObserverKey::SlideToTab,
                                      Observer::CallBackObserver::Of(this, &SkinUI::OnSlideToTab));
  subscribed_ = false;
}

void SkinUI::InitSkinUI() {
  const auto& skins = Skins();
  // Set before the template check, so the page dots still get a valid count when the grid stays
  // empty.
  layout = SkinGrid(static_cast<int>(skins.size()), grid ? grid->constraintCount : 1);
  if (!content || !skinItemPrefab || !blankPrefab) {
    Debug::LogError("Skins screen: no grid content, cell or blank template; the grid stays empty");
    return;
  }
  // Children in the grid's order, row by row over all pages.
  std::vector<Ref<SkinItem>> cells(skins.size());
  Ref<SkinUI> self = Self<SkinUI>();
  for (int child = 0; child < layout.places(); ++child) {
    const int skin = layout.SkinAt(child);
    if (skin < 0) {
      engine::Instantiate(blankPrefab, &content->transform());
      continue;
    }
    auto object = engine::Instantiate(skinItemPrefab, &content->transform());
    auto item = object ? object->GetComponent<SkinItem>() : Ref<SkinItem>();
    if (!item) {
      Debug::LogError("Skins screen: the cell template makes no skin cell");
      continue;
    }
    item->OnButtonClick = [self](SkinItem& clicked) {
      if (self) self->OnItemSkinClick(clicked);
    };
    // Cells are created in child order but stored by skin index, so the second loop can pair each
    // with its record and fill listSkinItems in table order.
    cells[static_cast<size_t>(skin)] = item;
  }
  const int equipped = EquippedSkin();
  for (size_t k = 0; k < cells.size(); ++k) {
    if (!cells[k]) continue;
    cells[k]->Init(skins[k]);
    listSkinItems.push_back(cells[k]);
    if (cells[k]->ID == equipped) {
      selectedSkinItem = currentEquipSkinItem = cells[k];
      cells[k]->SetActiveHighlight(true);
    }
  }
}

void SkinUI::InitPage() {
  if (pagePrefab && pageParent) {
    for (int page = 0; page < layout.pages; ++page) {
      auto dot = engine::Instantiate(pagePrefab, pageParent.Get());
      if (auto image = dot ? dot->GetComponent<engine::Image>() : Ref<engine::Image>()) listPage.push_back(image);
    }
  }
  if (tabScroll) tabScroll->pageCount = layout.pages;
  SetPage(0);
}

void SkinUI::SetPage(int page) {
  currentPage = page;
  for (size_t i = 0; i < listPage.size(); ++i)
    if (listPage[i]) listPage[i]->SetSprite(pageSprite[static_cast<int>(i) == currentPage ? 0 : 1]);
}

void SkinUI::OnSlideToTab(std::any data) {
  // The cast matches only an exact int; any other type gives null and leaves the current page
  // alone.
  if (const int* page = std::any_cast<int>(&data))
    SetPage(*page);
  else
    Debug::LogWarning("Skins screen: a page turn without a page number was ignored");
}

void SkinUI::InitButton() {
  Hook(openButton, &SkinUI::OnOpenButtonClick);
  Hook(openAdsButton, &SkinUI::OnOpenAdsButtonClick);
}

// ---- showing ----

void SkinUI::OnEnable() {
  const int equipped = EquippedSkin();
  SetSkin(equipped);
  for (const auto& item : listSkinItems)
    if (item) item->SetUnlock();
  // "Skin" may have changed since the last showing (a reward that equips a skin).
  if (auto cell = ItemOf(equipped)) currentEquipSkinItem = cell;
  if (currentEquipSkinItem) {
    // Unlit first, then lit, because both references may be the same cell.
    if (selectedSkinItem) selectedSkinItem->SetActiveHighlight(false);
    currentEquipSkinItem->SetActiveHighlight(true);
    selectedSkinItem = currentEquipSkinItem;
  }
  ShowBuyButtons(false);
  Prefs::HAVE_NEW_SKIN(0);
  BasePanel::OnEnable();
}

void SkinUI::ShowBuyButtons(bool shown) {
  screens::SetShown(openButton, shown);
  screens::SetShown(openAdsButton, shown);
}

// ---- choosing ----

void SkinUI::OnItemSkinClick(SkinItem& item) {
  // The new cell's frame is not lit here; SkinItem does that once this callback returns.
  if (selectedSkinItem) selectedSkinItem->SetActiveHighlight(false);
  selectedSkinItem = item.Self<SkinItem>();
  ShowBuyButtons(Buyable(item));
  // A locked skin is only previewed: the saved skin and the equipped cell stay unchanged.
  if (Prefs::GET_UNLOCK_SKIN(item.ID)) {
    Prefs::SAVE_SKIN(item.ID);
    currentEquipSkinItem = selectedSkinItem;
  }
  SetPrice(item.ID);
  SetSkin(item.ID);
}

void SkinUI::SetSkin(int id) {
  // The old preview goes off before the new one comes on, so choosing the same skin again leaves
  // it visible.
  if (HasPreview(selectedSkin)) listSkinObject[static_cast<size_t>(selectedSkin)]->SetActive(false);
  selectedSkin = id;
  if (HasPreview(id))
    listSkinObject[static_cast<size_t>(id)]->SetActive(true);
  else
    Debug::LogWarning("Skins screen: no preview of skin " + std::to_string(id));
  const SkinData* record = Record(id);
  if (record && gameObject().activeInHierarchy())
    StartCoroutine(screens::LoadStrings(record->name, playerNameText, true));
  SetPrice(id);
}

void SkinUI::SetPrice(int id) {
  const SkinData* record = Record(id);
  currentSelectedPrice = record ? record->coin : 0;
  if (priceText) priceText->text = std::to_string(currentSelectedPrice);
}

// ---- buying ----

void SkinUI::OnOpenButtonClick() {
  Click();
  // Only the selected cell's own skin, and only one the buttons are for.
  if (!selectedSkinItem || selectedSkinItem->ID != selectedSkin || !Buyable(*selectedSkinItem)) return;
  // SetSkin sets selectedSkin and the price together, so the ID match above ensures this is the
  // selected cell's price. A refused payment opens the shop and unlocks nothing.
  if (!Prefs::SpendMoney(currentSelectedPrice)) {
    UIManager::Instance()->SetUIActive(UIType::SHOP, true);
    return;
  }
  const std::string cell = selectedSkinItem->name();
  UnlockSkin(selectedSkin);
  screens::LogEvent(StringConst::BUY_SKIN_SKIN_ + cell);
}

void SkinUI::OnOpenAdsButtonClick() {
  Click();
  if (!selectedSkinItem || !Buyable(*selectedSkinItem)) return;
  // The skin is the one selected now, whatever is selected when the reward comes.
  const int id = selectedSkinItem->ID;
  const std::string cell = selectedSkinItem->name();
  Ref<SkinUI> self = Self<SkinUI>();
  screens::ShowRewarded(*this, [self, id, cell] {
    if (!self) return;
    self->UnlockSkin(id);
    screens::LogEvent(StringConst::REWARD_SKIN_SKIN_ + cell);
  });
}

void SkinUI::UnlockSkin(int id) {
  screens::PlaySound(StringConst::SOUND_UNLOCK_SKIN);
  if (levelUpEffect) levelUpEffect->Play();
  // Must precede SetUnlock and Buyable, which both read ownership back from Prefs.
  Prefs::UNLOCK_SKIN(id);
  Prefs::SAVE_SKIN(id);
  if (auto cell = ItemOf(id)) {
    cell->SetUnlock();
    currentEquipSkinItem = cell;
  }
  // After a video the selection may be another, still locked cell, so the buttons follow the
  // current selection rather than `id`.
  ShowBuyButtons(selectedSkinItem && Buyable(*selectedSkinItem));
  Debug::Log("Skins: skin " + std::to_string(id) + " unlocked and equipped");
}
