#pragma once
// The skins screen: every skin in a paged grid (three columns a page, as many rows as fit
// the grid's height), a dot per page, and the 3D preview of the selected skin with its
// name and price. Selecting an owned skin equips it; a locked one that is neither special
// nor daily can be bought with coins (too few open the shop) or unlocked by a rewarded ad.
#include <any>
#include <array>
#include <string>
#include <vector>

#include "gameplay/flow/game_manager.h"
#include "platform/engine/particles/particle_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/selectable.h"
#include "screens/base_panel.h"
#include "screens/dynamic_grid_size.h"
#include "screens/skin_item.h"
#include "screens/tab_scroll.h"

// Where skins go in a grid of `rows` rows and pages of three columns. The grid lays its
// children out row by row over all pages, so the child at row x 3P + page x 3 + column
// is that place; skin k takes page k / 3r, row (k mod 3r) / 3, column k mod 3, and the
// places after the last skin (on the last page) hold blanks. At least one row and one page.
struct SkinGrid {
  static constexpr int kColumns = 3;

  SkinGrid(int skinCount, int rowCount);
  int count = 0;
  int rows = 1;
  int pages = 1;

  struct Place {
    int page, row, column;
  };
  int perPage() const { return kColumns * rows; }
  int places() const { return perPage() * pages; }
  static Place PlaceOf(int skin, int rows);
  int ChildOf(int skin) const;
  // The skin at a child index, or -1 for a blank.
  int SkinAt(int child) const;
};

class SkinUI : public BasePanel {
 public:
  SkinUI() { uiType = UIType::SKIN; }

  // Scene data.
  engine::Prefab skinItemPrefab;
  engine::Prefab blankPrefab;
  engine::Ref<engine::RectTransform> content;  // parent of the cells; carries the grid
  engine::Ref<engine::Button> openButton;      // buy with coins
  engine::Ref<engine::Button> openAdsButton;   // unlock by a rewarded ad
  engine::Ref<engine::Text> priceText;
  std::vector<engine::Ref<engine::GameObject>> listSkinObject;  // previews by skin ID
  engine::Ref<engine::Text> playerNameText;
  engine::Ref<engine::ParticleSystem> levelUpEffect;
  engine::Ref<engine::GridLayoutGroup> grid;
  engine::Ref<DynamicGridSize> dynamicGridSize;
  engine::Ref<TabScroll> tabScroll;  // the grid's scroll view
  engine::Prefab pagePrefab;         // a page dot (an Image)
  engine::Ref<engine::Transform> pageParent;
  std::array<std::string, 2> pageSprite{"page_dot_current", "page_dot"};

  // Run time.
  std::vector<engine::Ref<engine::Image>> listPage;
  std::vector<engine::Ref<SkinItem>> listSkinItems;  // by skin position
  int selectedSkin = 0;
  engine::Ref<SkinItem> selectedSkinItem;
  engine::Ref<SkinItem> currentEquipSkinItem;
  int currentSelectedPrice = 0;
  int currentPage = 0;
  // The grid as built (rows and pages).
  SkinGrid layout{0, 1};

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  void InitSkinUI();
  void InitPage();
  void SetPage(int page);
  void OnSlideToTab(std::any data);
  void InitButton();

  void OnItemSkinClick(SkinItem& item);
  void SetSkin(int id);
  void SetPrice(int id);
  void OnOpenButtonClick();
  void OnOpenAdsButtonClick();
  void UnlockSkin(int id);

  // The skin table of the race.
  static const std::vector<SkinData>& Skins();
  static const SkinData* Record(int id);
  // The stored "Skin", or skin 0 (with a warning) when it has no record or no preview.
  int EquippedSkin() const;
  // Locked, and neither special nor daily: the buy buttons are for it.
  static bool Buyable(const SkinItem& item);
  static bool Buyable(const SkinData& skin);
  engine::Ref<SkinItem> ItemOf(int id) const;

 private:
  bool HasPreview(int id) const;
  void ShowBuyButtons(bool shown);
  bool subscribed_ = false;
};
