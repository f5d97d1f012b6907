#include "screens/race_screens.h"

#include <algorithm>

#include "foundation/localization/update_localize_font.h"
#include "foundation/prefs/prefs.h"
#include "foundation/pool/item_pool_manager.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/ui/ui.h"
#include "screens/rotate_area.h"
#include "screens/tut_ui.h"

namespace screens {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

namespace {

// ---- building blocks ----

const glm::vec4 kWhite{1.f};
const glm::vec4 kDim{0.f, 0.f, 0.f, 0.6f};
const glm::vec2 kCentre{0.5f, 0.5f};
const glm::vec2 kTop{0.5f, 1.f};
const glm::vec2 kBottom{0.5f, 0.f};
const glm::vec2 kTopLeft{0.f, 1.f};
const glm::vec2 kTopRight{1.f, 1.f};
const glm::vec2 kBottomRight{1.f, 0.f};

Ref<GameObject> Node(const std::string& name, Transform& parent, glm::vec2 anchor, glm::vec2 position,
                     glm::vec2 size) {
  auto object = engine::CreateUiObject(name, &parent);
  auto rect = object->GetComponent<engine::RectTransform>();
  rect->anchorMin = rect->anchorMax = anchor;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return object;
}

Ref<GameObject> Stretch(const std::string& name, Transform& parent) {
  auto object = engine::CreateUiObject(name, &parent);
  auto rect = object->GetComponent<engine::RectTransform>();
  rect->anchorMin = glm::vec2(0.f);
  rect->anchorMax = glm::vec2(1.f);
  rect->sizeDelta = glm::vec2(0.f);
  return object;
}

Ref<engine::Image> Picture(GameObject& object, const std::string& sprite, bool takesTaps, glm::vec4 color = kWhite) {
  auto image = object.AddComponent<engine::Image>();
  image->SetSprite(sprite);
  image->color = color;
  image->raycastTarget = takesTaps;
  return image;
}

Ref<engine::Image> Picture(const std::string& name, Transform& parent, const std::string& sprite, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size) {
  auto object = Node(name, parent, anchor, position, size);
  return Picture(*object, sprite, false);
}

Ref<engine::Text> Label(const std::string& name, Transform& parent, const std::string& text, glm::vec2 anchor,
                        glm::vec2 position, glm::vec2 size, float fontSize = 48.f) {
  auto object = Node(name, parent, anchor, position, size);
  auto label = object->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->raycastTarget = false;
  return label;
}

Ref<engine::Button> MakeButton(const std::string& name, Transform& parent, const std::string& sprite, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size, const std::string& caption = "") {
  auto object = Node(name, parent, anchor, position, size);
  auto button = object->AddComponent<engine::Button>();
  button->targetGraphic = Picture(*object, sprite, true);
  if (!caption.empty()) Label("Text", object->transform(), caption, kCentre, {0.f, 0.f}, size * 0.9f);
  return button;
}

// A switched-off panel over the whole canvas, with its content in "Main". A backdrop
// dims what is below and takes the taps meant for it.
template <class P>
Ref<P> MakePanel(const std::string& name, Transform& canvas, UIType kind, bool backdrop) {
  auto object = Stretch(name, canvas);
  if (backdrop) Picture(*object, "dim", true, kDim);
  auto content = Stretch("Main", object->transform());
  auto panel = object->template AddComponent<P>();
  panel->uiType = kind;
  panel->main = content->transform().template Self<Transform>();
  object->SetActive(false);
  return panel;
}

Transform& MainOf(const BasePanel& panel) { return *panel.main; }

// A titled popup with a close button; the screens still to come are these for now.
template <class P = BasePanel>
Ref<P> MakePopup(const std::string& name, Transform& canvas, UIType kind, const std::string& title,
                 bool closeButton = true) {
  auto panel = MakePanel<P>(name, canvas, kind, true);
  Transform& main = MainOf(*panel);
  Picture("Frame", main, "panel_frame", kCentre, {0.f, 0.f}, {960.f, 1200.f});
  Label("Title", main, title, kCentre, {0.f, 500.f}, {800.f, 120.f}, 64.f);
  if (closeButton) panel->closeButton = MakeButton("CloseButton", main, "button_close", kCentre, {420.f, 540.f}, {110.f, 110.f});
  return panel;
}

// ---- screens ----

Ref<StartUI> BuildHome(Transform& canvas, const std::vector<std::string>& flags) {
  auto home = MakePanel<StartUI>("Home", canvas, UIType::START, false);
  // A tap anywhere the other controls leave free starts the race; the screen thereby
  // also covers whatever lies below it, from the moment it shows.
  auto start = Stretch("TapToStart", home->transform());
  start->transform().SetAsFirstSibling();
  home->tapToStartButton = start->AddComponent<engine::Button>();
  home->tapToStartButton->targetGraphic = Picture(*start, "", true, glm::vec4(0.f));
  Label("Text", start->transform(), "TAP TO START", kBottom, {0.f, 420.f}, {800.f, 120.f}, 72.f);
  Transform& main = MainOf(*home);
  Picture("LevelBanner", main, "level_banner", kTop, {0.f, -140.f}, {420.f, 120.f});
  Label("LevelCaption", main, "LEVEL", kTop, {-80.f, -140.f}, {200.f, 80.f});
  home->levelText = Label("LevelText", main, "1", kTop, {110.f, -140.f}, {160.f, 100.f}, 64.f);

  // The name and the flag.
  auto field = Node("NameField", main, kTop, {-110.f, -260.f}, {520.f, 110.f});
  Picture(*field, "name_field", true);
  home->inputPlayerName = field->AddComponent<engine::InputField>();
  home->inputPlayerName->textComponent = Label("Text", field->transform(), "", kCentre, {0.f, 0.f}, {480.f, 90.f});
  home->inputPlayerName->characterLimit = static_cast<int>(Prefs::kPlayerNameLimit);
  Ref<StartUI> self = home;
  home->inputPlayerName->onEndEdit.AddListener([self](const std::string&) {
    if (self) self->SetPlayerNameToPlayerPref();
  });

  home->dropdownBG = Stretch("DropdownBG", main);
  Picture(*home->dropdownBG, "dim", true, kDim);
  home->dropdownBG->SetActive(false);
  auto flagObject = Node("FlagDropdown", main, kTop, {280.f, -260.f}, {200.f, 110.f});
  Picture(*flagObject, "dropdown_field", true);
  home->dropdown = flagObject->AddComponent<CustomDropDown>();
  home->dropdown->itemHeight = 48.f;
  home->dropdown->captionImage = Picture("Flag", flagObject->transform(), "", kCentre, {-30.f, 0.f}, {120.f, 80.f});
  home->dropdown->captionText = Label("Code", flagObject->transform(), "", kCentre, {60.f, 0.f}, {70.f, 60.f}, 32.f);
  std::vector<engine::DropdownOption> options;
  for (const auto& code : flags) options.push_back({code, code});
  home->dropdown->AddOptions(options);

  // Navigation down the sides.
  home->skinButton = MakeButton("SkinButton", main, "button_skins", {0.f, 0.5f}, {120.f, 300.f}, {170.f, 170.f});
  home->skinNoti = Picture("Badge", home->skinButton->transform(), "badge", kTopRight, {-10.f, -10.f}, {48.f, 48.f})
                       ->gameObject().Self();
  home->shopButton = MakeButton("ShopButton", main, "button_shop", {0.f, 0.5f}, {120.f, 100.f}, {170.f, 170.f});
  home->spinButton = MakeButton("SpinButton", main, "button_spin", {1.f, 0.5f}, {-120.f, 300.f}, {170.f, 170.f});
  home->spinNoti = Picture("Badge", home->spinButton->transform(), "badge", kTopRight, {-10.f, -10.f}, {48.f, 48.f})
                       ->gameObject().Self();
  home->settingButton = MakeButton("SettingButton", main, "button_settings", kTopRight, {-90.f, -140.f}, {120.f, 120.f});
  home->addSizeButton = MakeButton("AddSizeButton", main, "button_add_size", {1.f, 0.5f}, {-140.f, 60.f}, {220.f, 220.f});
  Picture("AdIcon", home->addSizeButton->transform(), "ad_icon", kTopRight, {-20.f, -20.f}, {72.f, 72.f});

  return home;
}

Ref<GameUI> BuildHud(Transform& canvas, Ref<engine::Text>& timerText, Ref<engine::GameObject>& teabreak,
                     Ref<engine::Text>& teabreakText, Ref<engine::Image>& teabreakFill) {
  auto hud = MakePanel<GameUI>("GameUI", canvas, UIType::GAME, false);
  Transform& main = MainOf(*hud);
  hud->homeButton = MakeButton("HomeButton", main, "button_home", kTopLeft, {90.f, -140.f}, {120.f, 120.f});
  Picture("LevelBanner", main, "level_banner", kTop, {0.f, -140.f}, {420.f, 120.f});
  hud->levelText = Label("LevelText", main, "1", kTop, {0.f, -140.f}, {380.f, 100.f}, 64.f);

  auto group = Node("BoostButtons", main, kBottomRight, {-130.f, 520.f}, {200.f, 640.f});
  hud->boostButtons = group;
  struct Row {
    const char* name;
    const char* sprite;
    float y;
    Ref<engine::Button>* button;
    Ref<engine::Text>* count;
    Ref<engine::GameObject>* ads;
    Ref<engine::GameObject>* lock;
  };
  const Row rows[] = {
      {"Blizzard", "booster_blizzard", 210.f, &hud->iceButton, &hud->iceCountText, &hud->iceAdsIcon, &hud->iceLockObject},
      {"SuperBall", "booster_super_ball", 0.f, &hud->superBallButton, &hud->superBallCountText, &hud->superBallAdsIcon,
       &hud->superBallLockObject},
      {"SuperSpeed", "booster_super_speed", -210.f, &hud->speedButton, &hud->speedCountText, &hud->speedAdsIcon,
       &hud->speedLockObject},
  };
  for (const auto& row : rows) {
    auto slot = Node(row.name, group->transform(), kCentre, {0.f, row.y}, {170.f, 170.f});
    *row.lock = Picture("Lock", slot->transform(), "lock", kCentre, {0.f, 0.f}, {110.f, 130.f})->gameObject().Self();
    *row.button = MakeButton("Button", slot->transform(), row.sprite, kCentre, {0.f, 0.f}, {160.f, 160.f});
    Transform& button = (*row.button)->transform();
    *row.count = Label("Count", button, "1", kBottomRight, {-20.f, 24.f}, {60.f, 50.f}, 40.f);
    *row.ads = Picture("AdIcon", button, "ad_icon", kBottomRight, {-26.f, 30.f}, {60.f, 60.f})->gameObject().Self();
  }
  hud->speedCountDownImage = Picture("SpeedCountDown", hud->speedButton->transform(), "speed_ring", kCentre, {0.f, 0.f},
                                     {170.f, 170.f});
  hud->speedCountDownImage->type = engine::ImageType::Filled;
  hud->speedCountDownImage->SetFillAmount(0.f);
  group->SetActive(false);

  timerText = Label("TimerText", main, "", kCentre, {0.f, 300.f}, {600.f, 240.f}, 160.f);
  timerText->gameObject().SetActive(false);

  teabreak = Node("Teabreak", main, kTop, {0.f, -300.f}, {150.f, 150.f});
  teabreakFill = Picture(*teabreak, "timer_ring", false);
  teabreakFill->type = engine::ImageType::Filled;
  teabreakText = Label("Time", teabreak->transform(), "0:05", kCentre, {0.f, 0.f}, {130.f, 70.f}, 40.f);
  teabreak->SetActive(false);
  return hud;
}

Ref<WinUI> BuildWin(Transform& canvas) {
  auto win = MakePanel<WinUI>("WinUI", canvas, UIType::WIN, true);
  Transform& main = MainOf(*win);
  Label("Title", main, "LEVEL COMPLETE", kCentre, {0.f, 620.f}, {900.f, 140.f}, 80.f);
  Picture("Scale", main, "multiplier_scale", kCentre, {0.f, 220.f}, {900.f, 320.f});
  auto needle = Node("Needle", main, kCentre, {0.f, 80.f}, {44.f, 300.f});
  needle->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.f};
  Picture(*needle, "needle", false);
  win->kim = needle->transform().Self<Transform>();
  win->adsButton = MakeButton("AdsButton", main, "button_yellow", kCentre, {0.f, -180.f}, {420.f, 150.f});
  Picture("AdIcon", win->adsButton->transform(), "ad_icon", {0.f, 0.5f}, {60.f, 0.f}, {72.f, 72.f});
  win->getText = Label("Multiplier", win->adsButton->transform(), "X5", kCentre, {-40.f, 0.f}, {120.f, 80.f});
  win->coinAddByAdsText = Label("Coins", win->adsButton->transform(), "0", kCentre, {100.f, 0.f}, {180.f, 80.f});
  win->coinAddText = Label("CoinAdd", main, "+100", kCentre, {0.f, -360.f}, {300.f, 80.f});
  win->continueButton = MakeButton("ContinueButton", main, "button_green", kCentre, {0.f, -520.f}, {420.f, 150.f},
                                   "CONTINUE");
  return win;
}

Ref<LoseUI> BuildLose(Transform& canvas, const std::vector<SkinData>& skins) {
  auto lose = MakePanel<LoseUI>("LoseUI", canvas, UIType::LOSE, true);
  Transform& main = MainOf(*lose);
  Label("Title", main, "YOU LOSE", kCentre, {0.f, 620.f}, {900.f, 140.f}, 80.f);
  auto previews = Node("SkinPreviews", main, kCentre, {0.f, 200.f}, {420.f, 520.f});
  Picture(*previews, "skin_preview_frame", false);
  for (const auto& skin : skins) {
    auto preview = Picture("Skin" + std::to_string(skin.ID), previews->transform(), skin.sprite, kCentre, {0.f, 0.f},
                           {200.f, 300.f});
    preview->gameObject().SetActive(false);
    lose->listSkinObject.push_back(preview->gameObject().Self());
  }
  lose->adsButton = MakeButton("AdsButton", main, "button_yellow", kCentre, {0.f, -180.f}, {420.f, 150.f});
  Picture("AdIcon", lose->adsButton->transform(), "ad_icon", {0.f, 0.5f}, {60.f, 0.f}, {72.f, 72.f});
  lose->coinAddByAdsText = Label("Coins", lose->adsButton->transform(), "100", kCentre, {60.f, 0.f}, {240.f, 80.f});
  lose->coinAddText = Label("CoinAdd", main, "+50", kCentre, {0.f, -360.f}, {300.f, 80.f});
  lose->continueButton = MakeButton("ContinueButton", main, "button_green", kCentre, {0.f, -520.f}, {420.f, 150.f},
                                    "CONTINUE");
  return lose;
}

Ref<PopupGift> BuildGift(Transform& canvas) {
  auto gift = MakePanel<PopupGift>("PopupGift", canvas, UIType::GIFT, true);
  Transform& main = MainOf(*gift);
  Label("Title", main, "NEW SKIN", kCentre, {0.f, 620.f}, {900.f, 140.f}, 80.f);
  gift->bgImage = Picture("Background", main, "", kCentre, {0.f, 200.f}, {500.f, 500.f});
  gift->bgImage->color = {0.25f, 0.25f, 0.25f, 1.f};
  gift->fillImage = Picture("Fill", main, "", kCentre, {0.f, 200.f}, {500.f, 500.f});
  gift->fillImage->type = engine::ImageType::Filled;
  gift->fillImage->fillMethod = engine::FillMethod::Vertical;
  gift->percentText = Label("Percent", main, "0%", kCentre, {0.f, -110.f}, {300.f, 90.f}, 64.f);
  auto bar = Node("LoadingBar", main, kCentre, {0.f, -200.f}, {700.f, 56.f});
  Picture(*bar, "gift_bar_back", false);
  gift->loadingBar = bar->GetComponent<engine::RectTransform>();
  auto fill = Node("LoadingProcess", bar->transform(), {0.f, 0.5f}, {0.f, 0.f}, {0.f, 56.f});
  fill->GetComponent<engine::RectTransform>()->pivot = {0.f, 0.5f};
  Picture(*fill, "gift_bar_fill", false);
  gift->loadingProcess = fill->GetComponent<engine::RectTransform>();
  gift->claimButton = MakeButton("ClaimButton", main, "button_yellow", kCentre, {0.f, -380.f}, {420.f, 150.f}, "CLAIM");
  Picture("AdIcon", gift->claimButton->transform(), "ad_icon", {0.f, 0.5f}, {60.f, 0.f}, {72.f, 72.f});
  gift->continue1Button = MakeButton("Continue1Button", main, "button_green", kCentre, {0.f, -560.f}, {420.f, 150.f},
                                     "NO THANKS");
  gift->continue2Button = MakeButton("Continue2Button", main, "button_green", kCentre, {0.f, -470.f}, {420.f, 150.f},
                                     "CONTINUE");
  return gift;
}

Ref<ItemPoolManager> BuildLabelPool(Transform& canvas) {
  auto object = Stretch("PlusAnimPool", canvas);
  auto pool = object->AddComponent<ItemPoolManager>();
  pool->prefab = MakePoolPrefab([](Transform* parent) {
    auto label = engine::CreateUiObject("PlusAnim", parent);
    label->GetComponent<engine::RectTransform>()->sizeDelta = {200.f, 70.f};
    auto row = label->AddComponent<engine::HorizontalLayoutGroup>();
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    row->spacing = 8.f;
    auto fitter = label->AddComponent<engine::ContentSizeFitter>();
    fitter->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto component = label->AddComponent<PlusAnim>();
    auto number = engine::CreateUiObject("Count", &label->transform());
    component->plusCountText = number->AddComponent<engine::Text>();
    component->plusCountText->fontSize = 44.f;
    component->plusCountText->raycastTarget = false;
    auto icon = engine::CreateUiObject("Icon", &label->transform());
    component->image = Picture(*icon, "", false);
    icon->SetActive(false);
    return label;
  });
  return pool;
}

Ref<FlyMoney> BuildCoinFlight(Transform& canvas) {
  auto object = Stretch("FlyMoney", canvas);
  auto fly = object->AddComponent<FlyMoney>();
  fly->moneyPrefab = [](Transform* parent) {
    auto coin = engine::CreateUiObject("Coin", parent);
    coin->GetComponent<engine::RectTransform>()->sizeDelta = {96.f, 96.f};
    Picture(*coin, "coin", false);
    coin->SetActive(false);
    return coin;
  };
  auto item = Node("FlyItem", object->transform(), kCentre, {0.f, 0.f}, {160.f, 160.f});
  fly->item = item->transform().Self<Transform>();
  fly->itemImage = Picture(*item, "", false);
  item->SetActive(false);
  auto fx = Node("CoinFx", object->transform(), kCentre, {0.f, 0.f}, {10.f, 10.f});
  fly->effect = fx->AddComponent<engine::ParticleSystem>();
  fly->effect->playOnAwake = false;
  fly->effect->looping = false;
  fly->effect->duration = 0.5f;
  fly->effect->rateOverTime = 0.f;
  fly->effect->bursts = {{0.f, 12}};
  fly->effect->startLifetime = 0.5f;
  fly->effect->useUnscaledTime = true;
  return fly;
}

// ---- skins, shop, new booster, tutorial ----

// The skins grid: cells of kSkinCell, three to a page of kSkinPage units, as many rows as
// fit the grid's height.
const glm::vec2 kSkinCell{310.f, 340.f};
constexpr float kSkinPage = 1030.f;
constexpr float kSkinGridHeight = 760.f;
const glm::vec2 kSkinSpacing{kSkinPage / 3.f - 310.f, 30.f};
// The view shows exactly one page: three cells and the two gaps between them.
constexpr float kSkinView = 3.f * 310.f + 2.f * (kSkinPage / 3.f - 310.f);

engine::Prefab SkinCellTemplate() {
  return [](Transform* parent) {
    auto cell = engine::CreateUiObject("SkinItem", parent);
    cell->GetComponent<engine::RectTransform>()->sizeDelta = kSkinCell;
    auto button = cell->AddComponent<engine::Button>();
    button->targetGraphic = Picture(*cell, "skin_cell", true);
    auto item = cell->AddComponent<SkinItem>();
    auto highLight = Stretch("HighLight", cell->transform());
    Picture(*highLight, "skin_cell_highlight", false);
    highLight->SetActive(false);
    item->highLight = highLight;
    item->image = Picture("Image", cell->transform(), "", kCentre, {0.f, 0.f}, {200.f, 300.f});
    item->UnlockSpecialObject =
        Picture("Special", cell->transform(), "badge_special", kTopRight, {-36.f, -36.f}, {64.f, 64.f})->gameObject().Self();
    item->UnlockDailyObject =
        Picture("Daily", cell->transform(), "badge_daily", kTopRight, {-36.f, -36.f}, {64.f, 64.f})->gameObject().Self();
    item->UnlockSpecialObject->SetActive(false);
    item->UnlockDailyObject->SetActive(false);
    return cell;
  };
}

// One preview per skin ID, the skin's picture with its model: none for a skin without a model.
void BuildSkinPreviews(SkinUI& skins, Transform& player, const std::vector<SkinData>& table,
                       const std::vector<SkinModel>& models) {
  int last = -1;
  for (const auto& skin : table) last = std::max(last, skin.ID);
  skins.listSkinObject.assign(static_cast<size_t>(last + 1), {});
  for (const auto& skin : table) {
    auto look = std::find_if(models.begin(), models.end(), [&](const SkinModel& m) { return m.skin == skin.ID; });
    if (look == models.end()) continue;
    auto preview = Picture("Skin" + std::to_string(skin.ID), player, skin.sprite, kCentre, {0.f, 0.f}, {360.f, 480.f});
    auto body = engine::GameObject::Create("Body", &preview->transform())->AddComponent<SkinMeshRenderer>();
    body->mesh = look->mesh;
    body->materials = look->materials;
    preview->gameObject().SetActive(false);
    skins.listSkinObject[static_cast<size_t>(skin.ID)] = preview->gameObject().Self();
  }
}

Ref<SkinUI> BuildSkins(Transform& canvas, const std::vector<SkinData>& table, const std::vector<SkinModel>& models) {
  auto skins = MakePanel<SkinUI>("SkinUI", canvas, UIType::SKIN, true);
  Transform& main = MainOf(*skins);
  Label("Title", main, "SKINS", kTop, {0.f, -120.f}, {800.f, 120.f}, 72.f);
  skins->closeButton = MakeButton("CloseButton", main, "button_close", kTopRight, {-90.f, -120.f}, {110.f, 110.f});

  // The preview, turned by a drag over it.
  auto area = Node("PreviewArea", main, kTop, {0.f, -480.f}, {600.f, 600.f});
  Picture(*area, "skin_preview_frame", true);
  auto player = Node("Player", area->transform(), kCentre, {0.f, 0.f}, {400.f, 520.f});
  auto rotate = area->AddComponent<RotateArea>();
  rotate->player = player->transform().Self<Transform>();
  BuildSkinPreviews(*skins, player->transform(), table, models);
  auto fx = Node("LevelUpFx", area->transform(), kCentre, {0.f, 0.f}, {10.f, 10.f});
  skins->levelUpEffect = fx->AddComponent<engine::ParticleSystem>();
  skins->levelUpEffect->playOnAwake = false;
  skins->levelUpEffect->looping = false;
  skins->levelUpEffect->duration = 1.f;
  skins->levelUpEffect->rateOverTime = 0.f;
  skins->levelUpEffect->bursts = {{0.f, 30}};
  skins->levelUpEffect->startLifetime = 1.f;
  skins->playerNameText = Label("PlayerName", main, "", kTop, {0.f, -840.f}, {700.f, 90.f}, 56.f);
  skins->playerNameText->gameObject().AddComponent<UpdateLocalizeFont>();

  skins->openButton = MakeButton("OpenButton", main, "button_green", kTop, {-210.f, -970.f}, {380.f, 130.f});
  Picture("Coin", skins->openButton->transform(), "coin", {0.f, 0.5f}, {60.f, 0.f}, {72.f, 72.f});
  skins->priceText = Label("Price", skins->openButton->transform(), "0", kCentre, {40.f, 0.f}, {240.f, 90.f});
  skins->openAdsButton = MakeButton("OpenAdsButton", main, "button_yellow", kTop, {210.f, -970.f}, {380.f, 130.f},
                                    "UNLOCK");
  Picture("AdIcon", skins->openAdsButton->transform(), "ad_icon", {0.f, 0.5f}, {60.f, 0.f}, {72.f, 72.f});
  skins->openButton->gameObject().SetActive(false);
  skins->openAdsButton->gameObject().SetActive(false);

  // The paged grid, below the buy buttons (nothing overlaps, so every tap reaches its target).
  auto view = Node("SkinScroll", main, kBottom, {0.f, 470.f}, {kSkinView, kSkinGridHeight});
  Picture(*view, "", true, glm::vec4(0.f));
  view->AddComponent<engine::RectMask>();
  auto scroll = view->AddComponent<TabScroll>();
  scroll->horizontal = true;
  scroll->vertical = false;
  scroll->inertia = false;
  scroll->TabSize = kSkinPage;
  auto content = Node("Content", view->transform(), kTopLeft, {0.f, 0.f}, {kSkinView, kSkinGridHeight});
  auto contentRect = content->GetComponent<engine::RectTransform>();
  contentRect->pivot = kTopLeft;
  auto grid = content->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = kSkinCell;
  grid->spacing = kSkinSpacing;
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedRowCount;
  auto fitter = content->AddComponent<engine::ContentSizeFitter>();
  fitter->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  skins->dynamicGridSize = content->AddComponent<DynamicGridSize>();
  scroll->content = contentRect;
  skins->tabScroll = scroll;
  skins->grid = grid;
  skins->content = contentRect;
  skins->skinItemPrefab = SkinCellTemplate();
  skins->blankPrefab = [](Transform* parent) {
    auto blank = engine::CreateUiObject("Blank", parent);
    blank->GetComponent<engine::RectTransform>()->sizeDelta = kSkinCell;
    Picture(*blank, "skin_cell_blank", false);
    return blank;
  };

  auto pages = Node("Pages", main, kBottom, {0.f, 50.f}, {800.f, 50.f});
  auto row = pages->AddComponent<engine::HorizontalLayoutGroup>();
  row->childAlignment = engine::TextAnchor::MiddleCenter;
  row->spacing = 24.f;
  skins->pageParent = pages->transform().Self<Transform>();
  skins->pagePrefab = [](Transform* parent) {
    auto dot = engine::CreateUiObject("Page", parent);
    dot->GetComponent<engine::RectTransform>()->sizeDelta = {40.f, 40.f};
    Picture(*dot, "page_dot", false);
    return dot;
  };
  return skins;
}

Ref<PopupShop> BuildShop(Transform& canvas) {
  auto shop = MakePopup<PopupShop>("PopupShop", canvas, UIType::SHOP, "SHOP");
  Transform& main = MainOf(*shop);
  shop->boosterTab = MakeButton("BoosterTab", main, shop->notSelectedSprite, kCentre, {0.f, 360.f}, {420.f, 120.f},
                                "BOOSTERS");
  auto list = Node("BoosterScroll", main, kCentre, {0.f, -130.f}, {880.f, 760.f});
  shop->boosterScroll = list;
  struct Row {
    const char* name;
    const char* caption;
    const char* sprite;
    float y;
    Ref<engine::Button>* money;
    Ref<engine::Button>* ads;
  };
  const Row rows[] = {
      {"Blizzard", "Blizzard", "booster_blizzard", 240.f, &shop->buyBombMoneyButton, &shop->buyBombAdsButton},
      {"SuperBall", "Super Ball", "booster_super_ball", 0.f, &shop->buySuperBallMoneyButton,
       &shop->buySuperBallAdsButton},
      {"SuperSpeed", "Super Speed", "booster_super_speed", -240.f, &shop->buySuperSpeedMoneyButton,
       &shop->buySuperSpeedAdsButton},
  };
  for (const auto& r : rows) {
    auto entry = Node(r.name, list->transform(), kCentre, {0.f, r.y}, {880.f, 220.f});
    Picture(*entry, "shop_entry", false);
    Picture("Icon", entry->transform(), r.sprite, kCentre, {-340.f, 0.f}, {160.f, 160.f});
    Label("Name", entry->transform(), r.caption, kCentre, {-120.f, 0.f}, {280.f, 80.f}, 44.f);
    *r.money = MakeButton("MoneyButton", entry->transform(), "button_green", kCentre, {150.f, 0.f}, {240.f, 130.f});
    Picture("Coin", (*r.money)->transform(), "coin", {0.f, 0.5f}, {44.f, 0.f}, {60.f, 60.f});
    shop->boosterMoneyPriceTexts.push_back(
        Label("Price", (*r.money)->transform(), "1000", kCentre, {30.f, 0.f}, {150.f, 80.f}, 44.f));
    *r.ads = MakeButton("AdsButton", entry->transform(), "button_yellow", kCentre, {345.f, 0.f}, {150.f, 130.f});
    Picture("AdIcon", (*r.ads)->transform(), "ad_icon", kCentre, {0.f, 0.f}, {72.f, 72.f});
  }
  list->SetActive(false);
  return shop;
}

Ref<PopupNew> BuildPopupNew(Transform& canvas) {
  auto popup = MakePopup<PopupNew>("PopupNew", canvas, UIType::NEW, "NEW BOOSTER", false);
  Transform& main = MainOf(*popup);
  popup->titleText = Label("BoosterName", main, "", kCentre, {0.f, 360.f}, {800.f, 100.f}, 60.f);
  popup->image = Picture("Booster", main, popup->listItemSprites[0], kCentre, {0.f, 90.f}, {320.f, 320.f});
  popup->content = Label("Description", main, "", kCentre, {0.f, -190.f}, {820.f, 160.f});
  popup->claimButton = MakeButton("ClaimButton", main, "button_green", kCentre, {0.f, -440.f}, {420.f, 150.f}, "CLAIM");
  return popup;
}

Ref<TutUI> BuildTutorial(Transform& canvas, const GameUI& hud) {
  auto tut = MakePanel<TutUI>("TutUI", canvas, UIType::TUTORIAL, true);
  Transform& main = MainOf(*tut);
  auto box = Node("TutBox", main, kCentre, {0.f, 260.f}, {920.f, 300.f});
  Picture(*box, "tut_box", false);
  tut->tutTf = box->transform().Self<Transform>();
  tut->contentText = Label("Text", box->transform(), "", kCentre, {0.f, 0.f}, {860.f, 240.f}, 52.f);
  // The buttons lie outside the popping content, so they stay where they are put.
  const char* names[3] = {"Blizzard", "SuperBall", "SuperSpeed"};
  const char* sprites[3] = {"booster_blizzard", "booster_super_ball", "booster_super_speed"};
  Ref<engine::Text>* counts[3] = {&tut->iceCountText, &tut->superBallCountText, &tut->speedCountText};
  const Ref<engine::Button> places[3] = {hud.iceButton, hud.superBallButton, hud.speedButton};
  for (size_t i = 0; i < 3; ++i) {
    auto button = MakeButton(names[i], tut->transform(), sprites[i], kCentre, {0.f, 0.f}, {160.f, 160.f});
    *counts[i] = Label("Count", button->transform(), "1", kBottomRight, {-20.f, 24.f}, {60.f, 50.f}, 40.f);
    button->gameObject().SetActive(false);
    tut->buttonItem[i] = button;
    if (places[i]) tut->buttonPos[i] = places[i]->transform().Self<Transform>();
  }
  return tut;
}

}  // namespace

Ref<UIManager> BuildRaceScreens(const std::vector<std::string>& flags, const std::vector<SkinData>& skins,
                                const std::vector<SkinModel>& models) {
  auto canvasObject = engine::CreateUiObject(kCanvasName);
  canvasObject->SetLayer(engine::Layers::UI);
  canvasObject->AddComponent<engine::Canvas>();
  Transform& canvas = canvasObject->transform();

  auto managerObject = engine::CreateUiObject("UIManager", &canvas);
  auto ui = managerObject->AddComponent<UIManager>();

  auto daily = MakePopup<PopUpDaily>("PopupDaily", canvas, UIType::DAILY, "DAILY REWARD", false);
  daily->backButton = MakeButton("BackButton", MainOf(*daily), "button_close", kCentre, {420.f, 540.f}, {110.f, 110.f});
  ui->popupDaily = daily;
  ui->startUI = BuildHome(canvas, flags);
  ui->skinUI = BuildSkins(canvas, skins, models);
  ui->popupShop = BuildShop(canvas);
  auto spin = MakePopup<SpinUI>("SpinUI", canvas, UIType::SPIN, "LUCKY WHEEL");
  auto cooldown = Node("TimeDaily", MainOf(*spin), kCentre, {0.f, -400.f}, {300.f, 90.f});
  spin->TimeDailyObject = cooldown;
  spin->timeDayli = Label("Time", cooldown->transform(), "00:00", kCentre, {0.f, 0.f}, {280.f, 80.f});
  cooldown->SetActive(false);
  ui->spinUI = spin;
  ui->gameUI = BuildHud(canvas, ui->timerText, ui->teabreakObject, ui->timeTeabreakText, ui->timeTeabreakFill);
  ui->popupGift = BuildGift(canvas);
  ui->winUI = BuildWin(canvas);
  ui->loseUI = BuildLose(canvas, skins);

  auto counter = Node("Money", canvas, kTopRight, {-260.f, -260.f}, {360.f, 110.f});
  ui->moneyButton = counter->AddComponent<engine::Button>();
  ui->moneyButton->targetGraphic = Picture(*counter, "coin_bar", true);
  ui->moneyTf = Picture("MoneyIcon", counter->transform(), "coin", {0.f, 0.5f}, {60.f, 0.f}, {96.f, 96.f})
                    ->transform()
                    .Self<Transform>();
  ui->moneyText = Label("MoneyText", counter->transform(), "0", kCentre, {40.f, 0.f}, {240.f, 90.f});

  ui->popupNew = BuildPopupNew(canvas);
  ui->popupRate = MakePopup("PopupRate", canvas, UIType::RATE, "RATE US");
  ui->popupSetting = MakePopup("PopupSetting", canvas, UIType::SETTING, "SETTINGS");
  ui->tutUI = BuildTutorial(canvas, *ui->gameUI);
  ui->popupAds = MakePopup("PopupAds", canvas, UIType::ADS, "AD BREAK", false);
  ui->popupNoInternet = MakePopup("PopupNoInternet", canvas, UIType::NO_INTERNET, "NO INTERNET");
  ui->flyMoney = BuildCoinFlight(canvas);
  ui->plusAnimPool = BuildLabelPool(canvas);
  return ui;
}

}  // namespace screens
