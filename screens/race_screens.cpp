/*
 * Builds the race game's canvas in code: the UIManager, its switched-off panels and popups, the
 * coin counter, the coin flight and the pool of rising labels. Small helpers place nodes,
 * pictures, labels and buttons; MakePanel and the popup helpers turn these into a common shell,
 * and a Build function for each screen fills that shell and stores Refs to the parts in the
 * screen's component. BuildRaceScreens runs them in drawing order, a later child lying over an
 * earlier one, and needs the HUD before the tutorial. Apart from the name field's onEndEdit, no
 * handler is attached here.
 */
#include "screens/race_screens.h"

#include <algorithm>
#include <cmath>

#include "foundation/localization/update_localize_font.h"
#include "foundation/prefs/prefs.h"
#include "foundation/pool/item_pool_manager.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/localization/localization.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/ui/ui.h"
#include "screens/localized_text.h"
#include "screens/rotate_area.h"
#include "screens/tut_ui.h"

namespace screens {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

namespace {

// ---- building blocks ----

const glm::vec4 kWhite{1.f};
// Black at 60 percent opacity, shared by the panel backdrops, the dimmers behind dropdowns and the
// blur of a claimed day.
const glm::vec4 kDim{0.f, 0.f, 0.f, 0.6f};
// Anchors are fractions of the parent, x from the left and y from the bottom. With kTop a position
// of {0, -140} therefore means 140 units below the middle of the parent's top edge, whatever the
// parent's size.
const glm::vec2 kCentre{0.5f, 0.5f};
const glm::vec2 kTop{0.5f, 1.f};
const glm::vec2 kBottom{0.5f, 0.f};
const glm::vec2 kTopLeft{0.f, 1.f};
const glm::vec2 kTopRight{1.f, 1.f};
const glm::vec2 kBottomRight{1.f, 0.f};

// Both anchors fall on one point, so sizeDelta is the real size and position is the offset from
// that point. Callers that need another pivot set it afterwards, and the position then refers to
// the new pivot.
Ref<GameObject> Node(const std::string& name, Transform& parent, glm::vec2 anchor, glm::vec2 position,
                     glm::vec2 size) {
  auto object = engine::CreateUiObject(name, &parent);
  auto rect = object->GetComponent<engine::RectTransform>();
  rect->anchorMin = rect->anchorMax = anchor;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return object;
}

// With the anchors on opposite corners and a sizeDelta of zero the object has exactly its parent's
// size and follows it when the parent is resized.
Ref<GameObject> Stretch(const std::string& name, Transform& parent) {
  auto object = engine::CreateUiObject(name, &parent);
  auto rect = object->GetComponent<engine::RectTransform>();
  rect->anchorMin = glm::vec2(0.f);
  rect->anchorMax = glm::vec2(1.f);
  rect->sizeDelta = glm::vec2(0.f);
  return object;
}

// takesTaps decides whether the picture stops a tap or lets it through to what lies below. A fully
// transparent colour with takesTaps on gives an invisible tap area, as used by the home screen and
// the skins grid.
Ref<engine::Image> Picture(GameObject& object, const std::string& sprite, bool takesTaps, glm::vec4 color = kWhite) {
  auto image = object.AddComponent<engine::Image>();
  image->SetSprite(sprite);
  image->color = color;
  image->raycastTarget = takesTaps;
  return image;
}

// Makes a separate child for decoration. It never takes taps, so an icon or badge laid on a button
// leaves the whole button working.
Ref<engine::Image> Picture(const std::string& name, Transform& parent, const std::string& sprite, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size) {
  auto object = Node(name, parent, anchor, position, size);
  return Picture(*object, sprite, false);
}

// Labels let taps through, because many of them lie on top of a button or field that has to
// receive the tap.
Ref<engine::Text> Label(const std::string& name, Transform& parent, const std::string& text, glm::vec2 anchor,
                        glm::vec2 position, glm::vec2 size, float fontSize = 48.f) {
  auto object = Node(name, parent, anchor, position, size);
  auto label = object->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->raycastTarget = false;
  return label;
}

// A text filled from the string table: it takes the fonts of the player's language.
Ref<engine::Text> Localized(Ref<engine::Text> text) {
  // The component is given the text's own rect. BuildSpin attaches the same component by hand
  // because there it passes the button's rect instead.
  auto font = text->gameObject().AddComponent<UpdateLocalizeFont>();
  font->rectTransformUpdate = text->GetComponent<engine::RectTransform>();
  return text;
}

// The button's own picture is both its target graphic and its tap area. A caption becomes a child
// named "Text" at 90 percent of the button's size; with an empty caption no child is made, which
// WordsButton relies on to add its own.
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
  // The backdrop sits on the panel object and not in "Main", so moving or scaling the content
  // leaves the dimming and the tap blocking as they are.
  if (backdrop) Picture(*object, "dim", true, kDim);
  auto content = Stretch("Main", object->transform());
  auto panel = object->template AddComponent<P>();
  panel->uiType = kind;
  panel->main = content->transform().template Self<Transform>();
  // Switched off as the last step here; the callers go on adding children while the panel is
  // inactive, so a half-built screen does not show.
  object->SetActive(false);
  return panel;
}

// Works for panels made by MakePanel, which sets main; the pointer is followed without a test.
Transform& MainOf(const BasePanel& panel) { return *panel.main; }

// A titled popup with a close button; the screens still to come are these for now.
template <class P = BasePanel>
Ref<P> MakePopup(const std::string& name, Transform& canvas, UIType kind, const std::string& title,
                 bool closeButton = true) {
  // Popups always get the backdrop. With closeButton false the panel's closeButton field stays
  // unset, which suits screens that have an exit field of their own or must not be dismissed.
  auto panel = MakePanel<P>(name, canvas, kind, true);
  Transform& main = MainOf(*panel);
  // The frame comes first so that the title and the close button draw over it. It reaches from
  // -480 to 480 and from -600 to 600; the close button at {420, 540} covers 365 to 475 by 485 to
  // 595 and so stays just inside the upper right corner.
  Picture("Frame", main, "panel_frame", kCentre, {0.f, 0.f}, {960.f, 1200.f});
  Label("Title", main, title, kCentre, {0.f, 500.f}, {800.f, 120.f}, 64.f);
  if (closeButton) panel->closeButton = MakeButton("CloseButton", main, "button_close", kCentre, {420.f, 540.f}, {110.f, 110.f});
  return panel;
}

// ---- screens ----

Ref<StartUI> BuildHome(Transform& canvas, const std::vector<std::string>& flags) {
  // No backdrop here: the tap area made next covers the canvas and takes the free taps in its
  // place.
  auto home = MakePanel<StartUI>("Home", canvas, UIType::START, false);
  // A tap anywhere the other controls leave free starts the race; the screen thereby
  // also covers whatever lies below it, from the moment it shows.
  auto start = Stretch("TapToStart", home->transform());
  // Stretch appended the tap area after "Main", where it would lie over the controls and swallow
  // their taps. As the first sibling it gets just the taps that nothing in "Main" takes; banners
  // and labels there let theirs through.
  start->transform().SetAsFirstSibling();
  home->tapToStartButton = start->AddComponent<engine::Button>();
  // Zero alpha keeps the area invisible, yet the picture must exist, since it is what a tap hits.
  home->tapToStartButton->targetGraphic = Picture(*start, "", true, glm::vec4(0.f));
  Label("Text", start->transform(), "TAP TO START", kBottom, {0.f, 420.f}, {800.f, 120.f}, 72.f);
  Transform& main = MainOf(*home);
  Picture("LevelBanner", main, "level_banner", kTop, {0.f, -140.f}, {420.f, 120.f});
  Label("LevelCaption", main, "LEVEL", kTop, {-80.f, -140.f}, {200.f, 80.f});
  home->levelText = Localized(Label("LevelText", main, "1", kTop, {110.f, -140.f}, {160.f, 100.f}, 64.f));

  // The name and the flag.
  auto field = Node("NameField", main, kTop, {-110.f, -260.f}, {520.f, 110.f});
  // The field's picture takes taps so that touching it starts editing and not the race. It spans
  // -370 to 150 around the middle and the flag dropdown 180 to 380, so the two do not compete for
  // a tap.
  Picture(*field, "name_field", true);
  home->inputPlayerName = field->AddComponent<engine::InputField>();
  home->inputPlayerName->textComponent = Label("Text", field->transform(), "", kCentre, {0.f, 0.f}, {480.f, 90.f});
  // The limit comes from Prefs, so the field and the stored name share one constant.
  home->inputPlayerName->characterLimit = static_cast<int>(Prefs::kPlayerNameLimit);
  // The listener outlives this function, so it captures a Ref by value. It tests the Ref before
  // use and does nothing when it is empty; the text handed to it is ignored.
  Ref<StartUI> self = home;
  home->inputPlayerName->onEndEdit.AddListener([self](const std::string&) {
    if (self) self->SetPlayerNameToPlayerPref();
  });

  // Made after the name field and before the flag dropdown: once switched on it dims and blocks
  // the field, while the dropdown stays on top and can still be used.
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
  // The code fills both values of an option, as this dropdown has a caption picture as well as a
  // caption text. The language list in BuildSetting leaves the second value empty and sets no
  // caption picture.
  for (const auto& code : flags) options.push_back({code, code});
  home->dropdown->AddOptions(options);

  // Navigation down the sides.
  home->skinButton = MakeButton("SkinButton", main, "button_skins", {0.f, 0.5f}, {120.f, 300.f}, {170.f, 170.f});
  // The screen keeps the badge's object and not its image, so showing or hiding it is a matter of
  // SetActive. As a child of the button it moves along with it.
  home->skinNoti = Picture("Badge", home->skinButton->transform(), "badge", kTopRight, {-10.f, -10.f}, {48.f, 48.f})
                       ->gameObject().Self();
  // The side buttons hang on the left or right edge at half height, so they keep their distance on
  // any canvas width: centred 120 units in and 170 wide, this one leaves 35 units to the edge.
  home->shopButton = MakeButton("ShopButton", main, "button_shop", {0.f, 0.5f}, {120.f, 100.f}, {170.f, 170.f});
  home->spinButton = MakeButton("SpinButton", main, "button_spin", {1.f, 0.5f}, {-120.f, 300.f}, {170.f, 170.f});
  home->spinNoti = Picture("Badge", home->spinButton->transform(), "badge", kTopRight, {-10.f, -10.f}, {48.f, 48.f})
                       ->gameObject().Self();
  home->settingButton = MakeButton("SettingButton", main, "button_settings", kTopRight, {-90.f, -140.f}, {120.f, 120.f});
  home->addSizeButton = MakeButton("AddSizeButton", main, "button_add_size", {1.f, 0.5f}, {-140.f, 60.f}, {220.f, 220.f});
  Picture("AdIcon", home->addSizeButton->transform(), "ad_icon", kTopRight, {-20.f, -20.f}, {72.f, 72.f});

  return home;
}

// The four reference parameters are filled for the caller, because BuildRaceScreens passes fields
// of UIManager there and not of GameUI. The boost buttons, the timer text and the tea break ring
// start switched off.
Ref<GameUI> BuildHud(Transform& canvas, Ref<engine::Text>& timerText, Ref<engine::GameObject>& teabreak,
                     Ref<engine::Text>& teabreakText, Ref<engine::Image>& teabreakFill) {
  auto hud = MakePanel<GameUI>("GameUI", canvas, UIType::GAME, false);
  Transform& main = MainOf(*hud);
  hud->homeButton = MakeButton("HomeButton", main, "button_home", kTopLeft, {90.f, -140.f}, {120.f, 120.f});
  Picture("LevelBanner", main, "level_banner", kTop, {0.f, -140.f}, {420.f, 120.f});
  hud->levelText = Localized(Label("LevelText", main, "1", kTop, {0.f, -140.f}, {380.f, 100.f}, 64.f));

  auto group = Node("BoostButtons", main, kBottomRight, {-130.f, 520.f}, {200.f, 640.f});
  hud->boostButtons = group;
  // The pointers aim at the fields of hud, whose Refs are still empty when the table is made; the
  // loop writes the new parts through them. A new booster needs its row and its fields in GameUI.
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
    // Slots are 170 high and 210 apart, which leaves gaps of 40. Lock and button are siblings in
    // the slot, so hiding the button does not hide the lock; with both on, the button draws over
    // the lock.
    auto slot = Node(row.name, group->transform(), kCentre, {0.f, row.y}, {170.f, 170.f});
    *row.lock = Picture("Lock", slot->transform(), "lock", kCentre, {0.f, 0.f}, {110.f, 130.f})->gameObject().Self();
    *row.button = MakeButton("Button", slot->transform(), row.sprite, kCentre, {0.f, 0.f}, {160.f, 160.f});
    // Count and ad icon are children of the button and share its lower right corner, so with both
    // switched on they overlap.
    Transform& button = (*row.button)->transform();
    *row.count = Label("Count", button, "1", kBottomRight, {-20.f, 24.f}, {60.f, 50.f}, 40.f);
    *row.ads = Picture("AdIcon", button, "ad_icon", kBottomRight, {-26.f, 30.f}, {60.f, 60.f})->gameObject().Self();
  }
  // Has to follow the loop, since hud->speedButton is set there. The ring lies over the button but
  // lets taps through.
  hud->speedCountDownImage = Picture("SpeedCountDown", hud->speedButton->transform(), "speed_ring", kCentre, {0.f, 0.f},
                                     {170.f, 170.f});
  hud->speedCountDownImage->type = engine::ImageType::Filled;
  // A filled image with amount 0 draws nothing, so no ring shows until the amount is raised.
  hud->speedCountDownImage->SetFillAmount(0.f);
  group->SetActive(false);

  timerText = Localized(Label("TimerText", main, "", kCentre, {0.f, 300.f}, {600.f, 240.f}, 160.f));  // the ready word
  timerText->gameObject().SetActive(false);

  // The ring's object also carries the time label as a child, so this one object switches both.
  // Neither takes taps, and the race controls below stay usable.
  teabreak = Node("Teabreak", main, kTop, {0.f, -300.f}, {150.f, 150.f});
  teabreakFill = Picture(*teabreak, "timer_ring", false);
  teabreakFill->type = engine::ImageType::Filled;
  teabreakText = Label("Time", teabreak->transform(), "0:05", kCentre, {0.f, 0.f}, {130.f, 70.f}, 40.f);
  teabreak->SetActive(false);
  return hud;
}

// Fills the win panel: the multiplier scale with its needle, then the ad button and the plain
// continue button below them. The needle is made after the scale so that it draws over it.
Ref<WinUI> BuildWin(Transform& canvas) {
  auto win = MakePanel<WinUI>("WinUI", canvas, UIType::WIN, true);
  Transform& main = MainOf(*win);
  Label("Title", main, "LEVEL COMPLETE", kCentre, {0.f, 620.f}, {900.f, 140.f}, 80.f);
  Picture("Scale", main, "multiplier_scale", kCentre, {0.f, 220.f}, {900.f, 320.f});
  auto needle = Node("Needle", main, kCentre, {0.f, 80.f}, {44.f, 300.f});
  // With the pivot at the middle of the lower edge the needle turns about its foot and not its
  // centre. Position 80 now means the foot, so the needle reaches from 80 to 380, inside the
  // scale's 60 to 380.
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

// listSkinObject gets a preview for each row of the table, in table order, whether or not the skin
// has a model. An index here is thus a row number, unlike in SkinUI, where BuildSkinPreviews
// indexes by skin ID.
Ref<LoseUI> BuildLose(Transform& canvas, const std::vector<SkinData>& skins) {
  auto lose = MakePanel<LoseUI>("LoseUI", canvas, UIType::LOSE, true);
  Transform& main = MainOf(*lose);
  Label("Title", main, "YOU LOSE", kCentre, {0.f, 620.f}, {900.f, 140.f}, 80.f);
  auto previews = Node("SkinPreviews", main, kCentre, {0.f, 200.f}, {420.f, 520.f});
  Picture(*previews, "skin_preview_frame", false);
  for (const auto& skin : skins) {
    auto preview = Picture("Skin" + std::to_string(skin.ID), previews->transform(), skin.sprite, kCentre, {0.f, 0.f},
                           {200.f, 300.f});
    // The previews share one spot, so they start off; two switched on together would cover each
    // other.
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
  // The colour tints the sprite, so this copy appears at a quarter of its brightness behind the
  // full-colour one.
  gift->bgImage->color = {0.25f, 0.25f, 0.25f, 1.f};
  // Same place and size as the background and made after it. Being filled vertically, it uncovers
  // the bright picture over the dark one as its fill amount grows, provided both are given the
  // same sprite.
  gift->fillImage = Picture("Fill", main, "", kCentre, {0.f, 200.f}, {500.f, 500.f});
  gift->fillImage->type = engine::ImageType::Filled;
  gift->fillImage->fillMethod = engine::FillMethod::Vertical;
  gift->percentText = Label("Percent", main, "0%", kCentre, {0.f, -110.f}, {300.f, 90.f}, 64.f);
  auto bar = Node("LoadingBar", main, kCentre, {0.f, -200.f}, {700.f, 56.f});
  Picture(*bar, "gift_bar_back", false);
  gift->loadingBar = bar->GetComponent<engine::RectTransform>();
  // Starts with width 0 inside the bar. Anchor and pivot lie on the left edge, so widening it
  // grows the fill to the right only: a width of 350 would cover the left half of the 700 wide
  // bar.
  auto fill = Node("LoadingProcess", bar->transform(), {0.f, 0.5f}, {0.f, 0.f}, {0.f, 56.f});
  fill->GetComponent<engine::RectTransform>()->pivot = {0.f, 0.5f};
  Picture(*fill, "gift_bar_fill", false);
  gift->loadingProcess = fill->GetComponent<engine::RectTransform>();
  gift->claimButton = MakeButton("ClaimButton", main, "button_yellow", kCentre, {0.f, -380.f}, {420.f, 150.f}, "CLAIM");
  Picture("AdIcon", gift->claimButton->transform(), "ad_icon", {0.f, 0.5f}, {60.f, 0.f}, {72.f, 72.f});
  gift->continue1Button = MakeButton("Continue1Button", main, "button_green", kCentre, {0.f, -560.f}, {420.f, 150.f},
                                     "NO THANKS");
  // Lies at -545 to -395, between the other two buttons and overlapping both, so it has to be
  // shown in place of the claim and "NO THANKS" pair and not with it.
  gift->continue2Button = MakeButton("Continue2Button", main, "button_green", kCentre, {0.f, -470.f}, {420.f, 150.f},
                                     "CONTINUE");
  return gift;
}

// ---- daily reward, lucky wheel, rate, settings, ad break, no internet ----

// Puts a "GameString" entry on a label: the text follows the selected locale.
Ref<engine::Text> Localize(const Ref<engine::Text>& text, const std::string& entry) {
  // Unlike Localized, which handles just the font, this ties the words to the string table. The
  // entry is a key, so changing its spelling in a Build function needs the same change in the
  // table.
  text->gameObject().AddComponent<LocalizedText>()->SetEntry(entry);
  return text;
}

Ref<engine::Text> Words(const std::string& name, Transform& parent, const std::string& entry, glm::vec2 anchor,
                        glm::vec2 position, glm::vec2 size, float fontSize = 48.f) {
  // The entry serves twice, as the label's first text and as the key LocalizedText looks up.
  return Localize(Label(name, parent, entry, anchor, position, size, fontSize), entry);
}

// A button whose caption is a "GameString" entry.
Ref<engine::Button> WordsButton(const std::string& name, Transform& parent, const std::string& sprite,
                                glm::vec2 position, glm::vec2 size, const std::string& entry) {
  // MakeButton is called without a caption, so the translated label becomes the single child named
  // "Text".
  auto button = MakeButton(name, parent, sprite, kCentre, position, size);
  Words("Text", button->transform(), entry, kCentre, {0.f, 0.f}, size * 0.9f);
  return button;
}

// A popup whose title follows the selected locale.
template <class P>
Ref<P> MakeWordsPopup(const std::string& name, Transform& canvas, UIType kind, const std::string& title,
                      bool closeButton = true) {
  // The title string is the visible text and the table key at once. The label is found by the name
  // "Title" that MakePopup gives it; if that name changed, the lookup would find nothing and the
  // title would stay untranslated.
  auto panel = MakePopup<P>(name, canvas, kind, title, closeButton);
  if (auto label = MainOf(*panel).Find("Title")) Localize(label->gameObject().template GetComponent<engine::Text>(), title);
  return panel;
}

// One day of the calendar: the cell, its light and shine, the reward picture and
// amount, and the blur with the tick of a claimed day.
Ref<ItemDaily> BuildDailyCell(Transform& parent, int day, glm::vec2 position, glm::vec2 size, const std::string& icon,
                              const std::string& amount) {
  // Children draw in the order they are made: light, day, icon and amount, with the blur last so
  // that it covers the rest. Anything a caller adds later lands above the blur until the blur is
  // moved up again, as BuildDaily does.
  auto cell = Node("Day" + std::to_string(day), parent, kCentre, position, size);
  auto item = cell->AddComponent<ItemDaily>();
  // Adding 40 to both sides lets the light stand out 20 units around the cell: a 210 by 280 cell
  // gets a 250 by 320 light.
  item->lightBox = Picture("LightBox", cell->transform(), "daily_light", kCentre, {0.f, 0.f}, size + 40.f)
                       ->gameObject()
                       .Self();
  item->lightBox->SetActive(false);
  item->thisImage = Picture(*cell, "daily_cell", false);
  // A new material for each cell, so a change to one day's shine leaves the other days alone.
  item->shine = std::make_shared<engine::Material>("DailyShine");
  Words("Day", cell->transform(), "Day " + std::to_string(day), kTop, {0.f, -36.f}, {size.x - 20.f, 60.f}, 36.f);
  item->image = Picture("Icon", cell->transform(), icon, kCentre, {0.f, 0.f}, {120.f, 120.f});
  Label("Amount", cell->transform(), amount, kBottom, {0.f, 40.f}, {size.x - 20.f, 60.f}, 40.f);
  auto blur = Stretch("Blur", cell->transform());
  Picture(*blur, "dim", false, kDim);
  item->blur = blur;
  // A child of the blur, so switching the blur on or off takes the tick with it.
  item->tick = Picture("Tick", blur->transform(), "daily_tick", kCentre, {0.f, 0.f}, {110.f, 110.f})->gameObject().Self();
  blur->SetActive(false);
  return item;
}

// Builds the calendar with day 1 at index 0 and day 7 at index 6. MakeWordsPopup is told to leave
// out its close button, because PopUpDaily keeps its own in backButton, put at the same place.
Ref<PopUpDaily> BuildDaily(Transform& canvas) {
  auto daily = MakeWordsPopup<PopUpDaily>("PopupDaily", canvas, UIType::DAILY, "Daily Reward", false);
  Transform& main = MainOf(*daily);
  daily->backButton = MakeButton("BackButton", main, "button_close", kCentre, {420.f, 540.f}, {110.f, 110.f});
  struct Cell {
    glm::vec2 position;
    const char* icon;
    const char* amount;
  };
  // Columns are 230 apart and cells 210 wide, which leaves gaps of 20 and fills -450 to 450 of the
  // 960 wide frame. The 440 wide seventh cell, centred at 230, covers 10 to 450, exactly the last
  // two columns of the lower row.
  const glm::vec2 small{210.f, 280.f};
  // These amounts are captions and grant nothing themselves. Only the coin figure of day 7 is read
  // from PopUpDaily::RewardOf, so a changed reward for another day needs its caption changed by
  // hand.
  const Cell cells[6] = {{{-345.f, 250.f}, "daily_coins", "100"},   {{-115.f, 250.f}, "daily_coins", "200"},
                         {{115.f, 250.f}, "daily_spins", "x3"},     {{345.f, 250.f}, "daily_coins", "500"},
                         {{-345.f, -80.f}, "daily_boosters", "x1"}, {{-115.f, -80.f}, "daily_coins", "1000"}};
  for (int i = 0; i < 6; ++i) {
    daily->items.push_back(BuildDailyCell(main, i + 1, cells[i].position, small, cells[i].icon, cells[i].amount));
  }
  // Day 7: two of each booster, and the daily skin with coins (more coins once it is owned).
  auto seventh = BuildDailyCell(main, PopUpDaily::kDays, {230.f, -80.f}, {440.f, 280.f}, "daily_boosters", "x2");
  Transform& cell = seventh->transform();
  // Icon and amount move 140 to the left to make room for the skin and the coins. The amount is
  // looked up by the name BuildDailyCell gives it, so both places must use the same one.
  seventh->image->GetComponent<engine::RectTransform>()->anchoredPosition = {-140.f, 0.f};
  cell.Find("Amount")->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition = {-140.f, 40.f};
  auto skin = Node("Skin", cell, kCentre, {60.f, 10.f}, {150.f, 180.f});
  daily->skinObject = skin;
  daily->skinRewardDay7Image = Picture("Image", skin->transform(), "", kCentre, {0.f, 20.f}, {120.f, 140.f});
  daily->skinRewardDay7Text = Localize(Label("Name", skin->transform(), "", kBottom, {0.f, -10.f}, {180.f, 40.f}, 28.f), "");
  // The figure is taken from the reward rule itself, so the label follows when the day 7 coins
  // change.
  daily->day7CoinText = Label("Coins", cell, std::to_string(PopUpDaily::RewardOf(PopUpDaily::kDays, false, false).coins),
                              kCentre, {165.f, 0.f}, {110.f, 60.f}, 36.f);
  // The cell's tick and blur cover the whole cell, so they go on top.
  cell.Find("Blur")->SetAsLastSibling();
  daily->items.push_back(seventh);
  // Runs once the seventh cell is in the list, so that listItemPos has the same length and order
  // as items.
  for (const auto& item : daily->items) daily->listItemPos.push_back(item->GetComponent<engine::RectTransform>());

  daily->claimButton = WordsButton("ClaimButton", main, "button_green", {-200.f, -420.f}, {380.f, 150.f}, "Claim");
  daily->claimX2Button = WordsButton("ClaimX2Button", main, "button_yellow", {200.f, -420.f}, {380.f, 150.f}, "Claim x3");
  Picture("AdIcon", daily->claimX2Button->transform(), "ad_icon", {0.f, 0.5f}, {50.f, 0.f}, {72.f, 72.f});
  return daily;
}

// The wheel's segments in wheel order, with the weights of SpinUI::kWeights.
std::vector<valueGift> WheelSegments() {
  // Coin entries differ in amount alone, and the amount is also the text that BuildSpin writes on
  // the segment.
  auto coins = [](int amount) { return valueGift{amount, 0, "prize_coins", TypeGift::COIN, BoosterType::BOMB}; };
  // The enum names do not match the pictures: in the list below SNOWUP goes with the super ball,
  // ICE with the blizzard and SPEEDUP with super speed.
  auto booster = [](int amount, const char* sprite, BoosterType type) {
    return valueGift{amount, 0, sprite, TypeGift::BOOSTER, type};
  };
  // An entry's position fixes both its angle on the wheel and its weight. Inserting, removing or
  // moving one therefore means the same change in SpinUI::kWeights, or prizes would come up with
  // another prize's odds.
  return {coins(100),
          valueGift{1, 0, "prize_skin", TypeGift::SKIN, BoosterType::BOMB},
          coins(250),
          booster(2, "prize_super_ball", BoosterType::SNOWUP),
          booster(1, "prize_blizzard", BoosterType::ICE),
          coins(1000),
          booster(1, "prize_super_speed", BoosterType::SPEEDUP),
          coins(500)};
}

Ref<SpinUI> BuildSpin(Transform& canvas) {
  auto spin = MakeWordsPopup<SpinUI>("SpinUI", canvas, UIType::SPIN, "Lucky Wheel", false);
  Transform& main = MainOf(*spin);
  // Filled before anything is drawn, because the number of segments, their icons and their amounts
  // are read back from this list.
  spin->InfoOfGift = WheelSegments();
  spin->btnExit = MakeButton("ExitButton", main, "button_close", kCentre, {420.f, 540.f}, {110.f, 110.f});

  // The wheel: segment i sits under the pointer when the wheel rests 5 to 14 degrees past
  // 45 x (i + 1), so its middle is drawn at minus 45 x (i + 1) + 9.5 degrees.
  const glm::vec2 centre{0.f, 60.f};
  // The rest is measured from this radius: the wheel is twice as wide, the icons sit at 62 percent
  // of it, the pointer 10 and the lamps 30 units beyond it. The wheel picture has to fit when it
  // changes.
  const float radius = 380.f;
  auto wheel = Node("Wheel", main, kCentre, centre, glm::vec2(2.f * radius));
  Picture(*wheel, "wheel", false);
  spin->spinningColumn = wheel->transform().Self<Transform>();
  const int count = static_cast<int>(spin->InfoOfGift.size());
  for (int i = 0; i < count; ++i) {
    const auto& gift = spin->InfoOfGift[static_cast<size_t>(i)];
    // The 9.5 is the middle of the 5 to 14 degree resting range. With 8 segments, number 0 is
    // drawn at -54.5 degrees, so turning the wheel by 54.5 brings it to the top; number 7 comes to
    // -369.5, the same as -9.5.
    const float degrees = -(360.f / static_cast<float>(count) * static_cast<float>(i + 1) + 9.5f);
    const float a = glm::radians(degrees);
    // This is the upward direction turned by the angle, counterclockwise for positive values. For
    // segment 0 it gives about {192, 137}, up and to the right of the wheel's centre.
    const glm::vec2 at = glm::vec2(-std::sin(a), std::cos(a)) * (radius * 0.62f);
    auto segment = Node("Segment" + std::to_string(i), wheel->transform(), kCentre, at, {160.f, 200.f});
    // The segment is turned by the same angle, so its top points to the rim and it stands upright
    // when it arrives under the pointer.
    segment->transform().SetLocalEulerAngles({0.f, 0.f, degrees});
    Picture("Icon", segment->transform(), gift.spriteGift, kCentre, {0.f, 20.f}, {110.f, 110.f});
    // A skin is a single prize, so its segment carries no number.
    if (gift.typeGift != TypeGift::SKIN)
      Label("Amount", segment->transform(), std::to_string(gift.Amount), kBottom, {0.f, 20.f}, {150.f, 50.f}, 36.f);
  }
  // Belongs to "Main" and not to the wheel, so it stays still while the wheel turns, and it is
  // made later, so it draws over the rim.
  Picture("Pointer", main, "wheel_pointer", kCentre, centre + glm::vec2(0.f, radius + 10.f), {90.f, 120.f});
  const int lamps = 12;
  for (int i = 0; i < lamps; ++i) {
    const float a = glm::radians(360.f / lamps * static_cast<float>(i));
    // Twelve lamps stand 30 degrees apart, counterclockwise from the top, and the list keeps that
    // order, so stepping through it runs round the ring. Lamp 1 lies at about {-205, 355} from the
    // centre. They are not children of the wheel and do not turn with it.
    auto lamp = Picture("Lamp" + std::to_string(i), main, "wheel_lamp", kCentre,
                        centre + glm::vec2(-std::sin(a), std::cos(a)) * (radius + 30.f), {50.f, 50.f});
    lamp->gameObject().SetActive(false);
    spin->listLightObject.push_back(lamp->gameObject().Self());
  }

  // The spin button: "Free (n)" while free spins are stored, else "Spin" for an ad.
  spin->btnVideo = MakeButton("SpinButton", main, "button_green", kCentre, {0.f, -440.f}, {420.f, 150.f});
  Transform& button = spin->btnVideo->transform();
  spin->adsText = Label("Text", button, "Free", kCentre, {-30.f, 0.f}, {240.f, 100.f}, 56.f);
  // Localized would pass the text's own rect; here the component gets the rect of the whole
  // button.
  spin->adsText->gameObject().AddComponent<UpdateLocalizeFont>()->rectTransformUpdate =
      spin->btnVideo->GetComponent<engine::RectTransform>();
  spin->freeSpinText = Label("FreeCount", button, "(1)", kCentre, {130.f, 0.f}, {100.f, 80.f}, 44.f);
  spin->adsIcon = Picture("AdIcon", button, "ad_icon", {0.f, 0.5f}, {50.f, 0.f}, {72.f, 72.f})->gameObject().Self();
  spin->adsIcon->SetActive(false);
  // The object wraps the time label, so the waiting time is shown and hidden as one piece.
  auto cooldown = Node("TimeDaily", main, kCentre, {0.f, -560.f}, {300.f, 90.f});
  spin->TimeDailyObject = cooldown;
  spin->timeDayli = Label("Time", cooldown->transform(), "00:00", kCentre, {0.f, 0.f}, {280.f, 80.f});
  cooldown->SetActive(false);

  // The prize panel covers the wheel until the prize is collected.
  auto prize = Stretch("FXSpin", main);
  // Made last in "Main", so this dimmer also lies over the spin and exit buttons and takes their
  // taps while the prize panel is on.
  Picture(*prize, "dim", true, kDim);
  spin->fXSpin = prize;
  Picture("Frame", prize->transform(), "wheel_prize_panel", kCentre, {0.f, 0.f}, {720.f, 720.f});
  spin->imgGift = Picture("Gift", prize->transform(), "", kCentre, {0.f, 100.f}, {240.f, 240.f});
  spin->txtGift = Label("Amount", prize->transform(), "0", kCentre, {0.f, -80.f}, {400.f, 90.f}, 64.f);
  spin->claimButton = WordsButton("ClaimButton", prize->transform(), "button_green", {-170.f, -250.f}, {320.f, 140.f},
                                  "Claim");
  spin->claimX2Button = WordsButton("ClaimX2Button", prize->transform(), "button_yellow", {170.f, -250.f},
                                    {320.f, 140.f}, "Claim x3");
  Picture("AdIcon", spin->claimX2Button->transform(), "ad_icon", {0.f, 0.5f}, {40.f, 0.f}, {64.f, 64.f});
  prize->SetActive(false);
  return spin;
}

// The five stars go to two places: listLightStar holds the lit pictures of all five from left to
// right, while the buttons are split between the lower four and FiveStarButton, so that the last
// star can be handled differently.
Ref<PopupRate> BuildRate(Transform& canvas) {
  auto rate = MakeWordsPopup<PopupRate>("PopupRate", canvas, UIType::RATE, "Rate Us");
  Transform& main = MainOf(*rate);
  Words("Question", main, "Do you like the game?", kCentre, {0.f, 300.f}, {800.f, 100.f}, 52.f);
  for (int i = 0; i < PopupRate::kFiveStars; ++i) {
    // The stars stand at -320, -160, 0, 160 and 320; being 140 wide, they leave 20 between them.
    auto star = MakeButton("Star" + std::to_string(i + 1), main, "star_empty", kCentre,
                           {-320.f + 160.f * static_cast<float>(i), 80.f}, {140.f, 135.f});
    // The lit star lies on the empty one and lets taps through, so a star can still be pressed
    // after it has been lit.
    auto lit = Picture("Lit", star->transform(), "star_lit", kCentre, {0.f, 0.f}, {120.f, 115.f});
    lit->gameObject().SetActive(false);
    rate->listLightStar.push_back(lit->gameObject().Self());
    if (i + 1 < PopupRate::kFiveStars)
      rate->listLowerStarButton.push_back(star);
    else
      rate->FiveStarButton = star;
  }
  rate->OkButton = WordsButton("OkButton", main, "button_green", {0.f, -300.f}, {420.f, 150.f}, "OK");
  // Takes exactly the place of the OK button, so just one of the two may be on at a time. Submit
  // starts hidden.
  rate->SubmitButton = WordsButton("SubmitButton", main, "button_yellow", {0.f, -300.f}, {420.f, 150.f}, "Submit");
  rate->SubmitButton->gameObject().SetActive(false);
  return rate;
}

Ref<PopupSetting> BuildSetting(Transform& canvas) {
  auto setting = MakeWordsPopup<PopupSetting>("PopupSetting", canvas, UIType::SETTING, "Settings");
  Transform& main = MainOf(*setting);
  // As in BuildHud, the pointers let the loop fill the fields of the screen. A row ties a string
  // table entry to its button, its first sprite and its height.
  struct Row {
    const char* entry;
    const char* name;
    const char* sprite;
    float y;
    Ref<engine::Button>* button;
    Ref<engine::Image>* image;
  };
  const Row rows[] = {
      {"Music", "MusicButton", "music_on", 300.f, &setting->musicButton, &setting->musicImage},
      {"Sound", "SoundButton", "sound_on", 150.f, &setting->soundButton, &setting->soundImage},
      {"Haptics", "HapticButton", "haptic_on", 0.f, &setting->hapticButton, &setting->hapticImage},
  };
  for (const auto& row : rows) {
    // The caption is named after the button with "Label" added, which keeps the two siblings apart
    // when searched by name.
    Words(std::string(row.name) + "Label", main, row.entry, kCentre, {-180.f, row.y}, {400.f, 90.f});
    *row.button = MakeButton(row.name, main, row.sprite, kCentre, {250.f, row.y}, {180.f, 90.f});
    *row.image = (*row.button)->GetComponent<engine::Image>();
  }

  // Made after the three switches and before the language dropdown: when on, it blocks the
  // switches and leaves the dropdown on top.
  setting->dropdownBG = Stretch("DropdownBG", main);
  Picture(*setting->dropdownBG, "dim", true, kDim);
  setting->dropdownBG->SetActive(false);
  Words("LanguageLabel", main, "Language", kCentre, {-180.f, -170.f}, {400.f, 90.f});
  auto field = Node("LanguageDropdown", main, kCentre, {200.f, -170.f}, {360.f, 100.f});
  Picture(*field, "dropdown_field", true);
  setting->selectLanguageDropDown = field->AddComponent<CustomDropDown>();
  setting->selectLanguageDropDown->itemHeight = 64.f;
  setting->selectLanguageDropDown->captionText = Label("Caption", field->transform(), "", kCentre, {0.f, 0.f},
                                                       {340.f, 80.f}, 36.f);
  auto& localization = engine::LocalizationSettings::Get();
  // Called before locales() is read, so the options come from the loaded content. Options are
  // added in the order of locales(), which makes option i stand for locale i.
  localization.LoadContent();
  std::vector<engine::DropdownOption> options;
  for (const auto& locale : localization.locales()) options.push_back({locale.name, ""});
  setting->selectLanguageDropDown->AddOptions(options);

  Words("VersionLabel", main, "Version", kCentre, {-180.f, -400.f}, {400.f, 80.f}, 40.f);
  setting->versionText = Label("VersionText", main, "", kCentre, {200.f, -400.f}, {360.f, 80.f}, 40.f);
  return setting;
}

// Built without a close button, and nothing else in it takes a press, so the player has no control
// here to dismiss it.
Ref<PopupAds> BuildAdBreak(Transform& canvas) {
  auto ads = MakeWordsPopup<PopupAds>("PopupAds", canvas, UIType::ADS, "Ad Break", false);
  Words("Text", MainOf(*ads), "An ad starts in a moment", kCentre, {0.f, 0.f}, {800.f, 200.f}, 52.f);
  return ads;
}

Ref<PopupNoInternet> BuildNoInternet(Transform& canvas) {
  // closeButton keeps its default of true, so this notice, unlike the ad break, can be closed by
  // the player.
  auto notice = MakeWordsPopup<PopupNoInternet>("PopupNoInternet", canvas, UIType::NO_INTERNET, "No Internet");
  Words("Text", MainOf(*notice), "Please check your connection and try again.", kCentre, {0.f, 0.f}, {800.f, 300.f},
        52.f);
  return notice;
}

// The pool's object spans the canvas but has no picture, so it blocks no taps. The prefab is a
// function that makes one label under the parent it is given, and it captures nothing from this
// call.
Ref<ItemPoolManager> BuildLabelPool(Transform& canvas) {
  auto object = Stretch("PlusAnimPool", canvas);
  auto pool = object->AddComponent<ItemPoolManager>();
  pool->prefab = MakePoolPrefab([](Transform* parent) {
    auto label = engine::CreateUiObject("PlusAnim", parent);
    label->GetComponent<engine::RectTransform>()->sizeDelta = {200.f, 70.f};
    // The row centres its children and the fitter sets the label's width to what they need, so a
    // longer number stays centred. The height remains 70, as only the horizontal fit is set.
    auto row = label->AddComponent<engine::HorizontalLayoutGroup>();
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    row->spacing = 8.f;
    auto fitter = label->AddComponent<engine::ContentSizeFitter>();
    fitter->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto component = label->AddComponent<PlusAnim>();
    // Made before the icon, which puts the number to the left of it in the row.
    auto number = engine::CreateUiObject("Count", &label->transform());
    component->plusCountText = number->AddComponent<engine::Text>();
    component->plusCountText->fontSize = 44.f;
    component->plusCountText->raycastTarget = false;
    auto icon = engine::CreateUiObject("Icon", &label->transform());
    component->image = Picture(*icon, "", false);
    // A switched-off child takes no room in the layout, so a label without an icon shows its
    // number alone in the middle.
    icon->SetActive(false);
    return label;
  });
  return pool;
}

// Prepares what a coin flight needs: a function that makes coins, one larger item for other
// rewards and a burst effect. The pictures take no taps, so the layer can lie over the screens
// without blocking them.
Ref<FlyMoney> BuildCoinFlight(Transform& canvas) {
  auto object = Stretch("FlyMoney", canvas);
  auto fly = object->AddComponent<FlyMoney>();
  fly->moneyPrefab = [](Transform* parent) {
    auto coin = engine::CreateUiObject("Coin", parent);
    coin->GetComponent<engine::RectTransform>()->sizeDelta = {96.f, 96.f};
    Picture(*coin, "coin", false);
    // Coins are handed over switched off, so whoever makes one has to switch it on once it is in
    // place.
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
  // With no steady rate and one burst at time 0, a play emits 12 particles at once and then stops,
  // as looping is off too.
  fly->effect->rateOverTime = 0.f;
  fly->effect->bursts = {{0.f, 12}};
  fly->effect->startLifetime = 0.5f;
  // Keeps the effect running when the game's time scale is zero or slowed.
  fly->effect->useUnscaledTime = true;
  return fly;
}

// ---- skins, shop, new booster, tutorial ----

// The skins grid: cells of kSkinCell, three to a page of kSkinPage units, as many rows as
// fit the grid's height.
const glm::vec2 kSkinCell{310.f, 340.f};
// The distance from the start of one page to the start of the next, gap included. It is also the
// scroll's TabSize.
constexpr float kSkinPage = 1030.f;
// Two rows of 340 with a gap of 30 take 710 and fit; a third would need 1080.
constexpr float kSkinGridHeight = 760.f;
// A third of the page less the cell width gives 33.33, so three cells and three gaps make exactly
// 1030 and a page step ends on the first cell of the next page. The view below is one gap
// narrower, 996.67.
const glm::vec2 kSkinSpacing{kSkinPage / 3.f - 310.f, 30.f};
// The view shows exactly one page: three cells and the two gaps between them.
constexpr float kSkinView = 3.f * 310.f + 2.f * (kSkinPage / 3.f - 310.f);

// Returns a function that builds a fresh cell under the given parent on each call. The cell's own
// picture takes the taps for the button; highlight, skin picture and badges let them through.
engine::Prefab SkinCellTemplate() {
  return [](Transform* parent) {
    auto cell = engine::CreateUiObject("SkinItem", parent);
    cell->GetComponent<engine::RectTransform>()->sizeDelta = kSkinCell;
    auto button = cell->AddComponent<engine::Button>();
    button->targetGraphic = Picture(*cell, "skin_cell", true);
    auto item = cell->AddComponent<SkinItem>();
    // Made before the skin's picture, so the highlight shows behind it.
    auto highLight = Stretch("HighLight", cell->transform());
    Picture(*highLight, "skin_cell_highlight", false);
    highLight->SetActive(false);
    item->highLight = highLight;
    item->image = Picture("Image", cell->transform(), "", kCentre, {0.f, 0.f}, {200.f, 300.f});
    item->UnlockSpecialObject =
        Picture("Special", cell->transform(), "badge_special", kTopRight, {-36.f, -36.f}, {64.f, 64.f})->gameObject().Self();
    item->UnlockDailyObject =
        Picture("Daily", cell->transform(), "badge_daily", kTopRight, {-36.f, -36.f}, {64.f, 64.f})->gameObject().Self();
    // Both badges lie in the same corner and start off; switching on both would stack them.
    item->UnlockSpecialObject->SetActive(false);
    item->UnlockDailyObject->SetActive(false);
    return cell;
  };
}

// One preview per skin ID, the skin's picture with its model: none for a skin without a model.
void BuildSkinPreviews(SkinUI& skins, Transform& player, const std::vector<SkinData>& table,
                       const std::vector<SkinModel>& models) {
  // Starting at -1 makes an empty table give an empty list. The list is sized by the highest ID
  // and not by the row count: IDs 0 and 2 give three slots, with slot 1 left empty. IDs serve as
  // indexes and must not be negative.
  int last = -1;
  for (const auto& skin : table) last = std::max(last, skin.ID);
  skins.listSkinObject.assign(static_cast<size_t>(last + 1), {});
  for (const auto& skin : table) {
    auto look = std::find_if(models.begin(), models.end(), [&](const SkinModel& m) { return m.skin == skin.ID; });
    // The slot of such a skin stays an empty Ref, so readers of listSkinObject have to test it
    // before use.
    if (look == models.end()) continue;
    auto preview = Picture("Skin" + std::to_string(skin.ID), player, skin.sprite, kCentre, {0.f, 0.f}, {360.f, 480.f});
    auto body = engine::GameObject::Create("Body", &preview->transform())->AddComponent<SkinMeshRenderer>();
    body->mesh = look->mesh;
    body->materials = look->materials;
    preview->gameObject().SetActive(false);
    // Stored under the skin's ID, independent of the order of the table. If an ID occurred twice,
    // the later row would take the slot.
    skins.listSkinObject[static_cast<size_t>(skin.ID)] = preview->gameObject().Self();
  }
}

// Made from MakePanel and not MakePopup, as this screen has no frame and pins its title and close
// button to the top edge. The upper part hangs from the top and the grid and page dots from the
// bottom.
Ref<SkinUI> BuildSkins(Transform& canvas, const std::vector<SkinData>& table, const std::vector<SkinModel>& models) {
  auto skins = MakePanel<SkinUI>("SkinUI", canvas, UIType::SKIN, true);
  Transform& main = MainOf(*skins);
  Label("Title", main, "SKINS", kTop, {0.f, -120.f}, {800.f, 120.f}, 72.f);
  skins->closeButton = MakeButton("CloseButton", main, "button_close", kTopRight, {-90.f, -120.f}, {110.f, 110.f});

  // The preview, turned by a drag over it.
  auto area = Node("PreviewArea", main, kTop, {0.f, -480.f}, {600.f, 600.f});
  // Takes taps so that a drag beginning on the frame reaches the RotateArea on the same object.
  Picture(*area, "skin_preview_frame", true);
  auto player = Node("Player", area->transform(), kCentre, {0.f, 0.f}, {400.f, 520.f});
  auto rotate = area->AddComponent<RotateArea>();
  // The previews are children of this one transform, so turning it turns whichever is shown, and
  // the angle carries over when the skin changes.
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
  // Invisible, but it catches drags that begin in the gaps between cells. The view's top is 850
  // above the bottom edge and the buy buttons end 1035 below the top edge, so the two stay apart
  // on a canvas at least 1885 units high.
  Picture(*view, "", true, glm::vec4(0.f));
  // Cuts off the cells outside the view; without it the neighbouring pages would show beside the
  // current one.
  view->AddComponent<engine::RectMask>();
  auto scroll = view->AddComponent<TabScroll>();
  scroll->horizontal = true;
  scroll->vertical = false;
  scroll->inertia = false;
  // The page step and not the view's width: stepping by 996.67 would drift one gap further off
  // with each page.
  scroll->TabSize = kSkinPage;
  auto content = Node("Content", view->transform(), kTopLeft, {0.f, 0.f}, {kSkinView, kSkinGridHeight});
  auto contentRect = content->GetComponent<engine::RectTransform>();
  // With anchor and pivot at the top left, the content keeps its left edge and grows to the right
  // as the fitter widens it for more cells.
  contentRect->pivot = kTopLeft;
  auto grid = content->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = kSkinCell;
  grid->spacing = kSkinSpacing;
  // Rows are held fixed and columns are added, which makes the list grow sideways. The row count
  // is not set at this point.
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedRowCount;
  auto fitter = content->AddComponent<engine::ContentSizeFitter>();
  fitter->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  skins->dynamicGridSize = content->AddComponent<DynamicGridSize>();
  scroll->content = contentRect;
  skins->tabScroll = scroll;
  skins->grid = grid;
  skins->content = contentRect;
  skins->skinItemPrefab = SkinCellTemplate();
  // A blank has a cell's size and a picture, but no button and no SkinItem, so it cannot be
  // chosen. Its picture lets taps and drags through to the view.
  skins->blankPrefab = [](Transform* parent) {
    auto blank = engine::CreateUiObject("Blank", parent);
    blank->GetComponent<engine::RectTransform>()->sizeDelta = kSkinCell;
    Picture(*blank, "skin_cell_blank", false);
    return blank;
  };

  // The dots occupy 25 to 75 above the bottom edge, below the grid, which begins at 90. The row
  // centres them: three dots of 40 with gaps of 24 take 168 units.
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

// The shop opens from this state: the tab shows the unselected sprite and the list is off, so the
// two agree before the first tab press.
Ref<PopupShop> BuildShop(Transform& canvas) {
  auto shop = MakePopup<PopupShop>("PopupShop", canvas, UIType::SHOP, "SHOP");
  Transform& main = MainOf(*shop);
  shop->boosterTab = MakeButton("BoosterTab", main, shop->notSelectedSprite, kCentre, {0.f, 360.f}, {420.f, 120.f},
                                "BOOSTERS");
  // A plain node with three rows at fixed heights; nothing here scrolls. It ends at 250, below the
  // tab, whose lower edge is at 300.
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
  // Within the 880 wide entry the parts meet without overlapping: icon -420 to -260, name -260 to
  // 20, coin button 30 to 270, ad button 270 to 420. Widening one means moving its neighbours.
  for (const auto& r : rows) {
    auto entry = Node(r.name, list->transform(), kCentre, {0.f, r.y}, {880.f, 220.f});
    Picture(*entry, "shop_entry", false);
    Picture("Icon", entry->transform(), r.sprite, kCentre, {-340.f, 0.f}, {160.f, 160.f});
    Label("Name", entry->transform(), r.caption, kCentre, {-120.f, 0.f}, {280.f, 80.f}, 44.f);
    *r.money = MakeButton("MoneyButton", entry->transform(), "button_green", kCentre, {150.f, 0.f}, {240.f, 130.f});
    Picture("Coin", (*r.money)->transform(), "coin", {0.f, 0.5f}, {44.f, 0.f}, {60.f, 60.f});
    // Price labels are added in row order, Blizzard, Super Ball, Super Speed, the order in which
    // the header lists the boosters for ButtonsOf.
    shop->boosterMoneyPriceTexts.push_back(
        Label("Price", (*r.money)->transform(), "1000", kCentre, {30.f, 0.f}, {150.f, 80.f}, 44.f));
    *r.ads = MakeButton("AdsButton", entry->transform(), "button_yellow", kCentre, {345.f, 0.f}, {150.f, 130.f});
    Picture("AdIcon", (*r.ads)->transform(), "ad_icon", kCentre, {0.f, 0.f}, {72.f, 72.f});
  }
  list->SetActive(false);
  return shop;
}

// Has no close button, so claiming is the one control offered for leaving it.
Ref<PopupNew> BuildPopupNew(Transform& canvas) {
  auto popup = MakePopup<PopupNew>("PopupNew", canvas, UIType::NEW, "NEW BOOSTER", false);
  Transform& main = MainOf(*popup);
  // This holds the booster's name. The "NEW BOOSTER" heading is the separate label "Title" made by
  // MakePopup.
  popup->titleText = Label("BoosterName", main, "", kCentre, {0.f, 360.f}, {800.f, 100.f}, 60.f);
  popup->image = Picture("Booster", main, popup->listItemSprites[0], kCentre, {0.f, 90.f}, {320.f, 320.f});
  popup->content = Label("Description", main, "", kCentre, {0.f, -190.f}, {820.f, 160.f});
  popup->claimButton = MakeButton("ClaimButton", main, "button_green", kCentre, {0.f, -440.f}, {420.f, 150.f}, "CLAIM");
  return popup;
}

// Reads the HUD's buttons, so BuildHud must have run. The tutorial's backdrop takes the taps meant
// for the HUD, which is why the panel carries its own copies of the buttons with the same sprites
// and size.
Ref<TutUI> BuildTutorial(Transform& canvas, const GameUI& hud) {
  auto tut = MakePanel<TutUI>("TutUI", canvas, UIType::TUTORIAL, true);
  Transform& main = MainOf(*tut);
  auto box = Node("TutBox", main, kCentre, {0.f, 260.f}, {920.f, 300.f});
  Picture(*box, "tut_box", false);
  tut->tutTf = box->transform().Self<Transform>();
  tut->contentText = Label("Text", box->transform(), "", kCentre, {0.f, 0.f}, {860.f, 240.f}, 52.f);
  // The buttons lie outside the popping content, so they stay where they are put.
  const char* names[3] = {"Blizzard", "SuperBall", "SuperSpeed"};
  // These arrays, buttonItem and buttonPos go by one index: 0 Blizzard, 1 Super Ball, 2 Super
  // Speed. A change of order has to be made in each of them.
  const char* sprites[3] = {"booster_blizzard", "booster_super_ball", "booster_super_speed"};
  Ref<engine::Text>* counts[3] = {&tut->iceCountText, &tut->superBallCountText, &tut->speedCountText};
  const Ref<engine::Button> places[3] = {hud.iceButton, hud.superBallButton, hud.speedButton};
  for (size_t i = 0; i < 3; ++i) {
    // The parent is the panel and not main, and the buttons come after "Main", so they also draw
    // over the text box.
    auto button = MakeButton(names[i], tut->transform(), sprites[i], kCentre, {0.f, 0.f}, {160.f, 160.f});
    *counts[i] = Label("Count", button->transform(), "1", kBottomRight, {-20.f, 24.f}, {60.f, 50.f}, 40.f);
    button->gameObject().SetActive(false);
    tut->buttonItem[i] = button;
    // Keeps the transform of the HUD's button and not a copied position, so the place can be read
    // when it is needed. A missing HUD button leaves the entry empty.
    if (places[i]) tut->buttonPos[i] = places[i]->transform().Self<Transform>();
  }
  return tut;
}

}  // namespace

// The order of the calls is the drawing order on the canvas, since each Build function appends its
// panel as the last child. Moving a call changes what covers what, even where no data depends on
// it.
Ref<UIManager> BuildRaceScreens(const std::vector<std::string>& flags, const std::vector<SkinData>& skins,
                                const std::vector<SkinModel>& models) {
  auto canvasObject = engine::CreateUiObject(kCanvasName);
  canvasObject->SetLayer(engine::Layers::UI);
  canvasObject->AddComponent<engine::Canvas>();
  Transform& canvas = canvasObject->transform();

  auto managerObject = engine::CreateUiObject("UIManager", &canvas);
  auto ui = managerObject->AddComponent<UIManager>();

  ui->popupDaily = BuildDaily(canvas);
  ui->startUI = BuildHome(canvas, flags);
  ui->skinUI = BuildSkins(canvas, skins, models);
  ui->popupShop = BuildShop(canvas);
  ui->spinUI = BuildSpin(canvas);
  // Passes four of the manager's own fields to be filled along with the HUD, and has to come
  // before BuildTutorial, which dereferences ui->gameUI.
  ui->gameUI = BuildHud(canvas, ui->timerText, ui->teabreakObject, ui->timeTeabreakText, ui->timeTeabreakFill);
  ui->popupGift = BuildGift(canvas);
  ui->winUI = BuildWin(canvas);
  ui->loseUI = BuildLose(canvas, skins);

  // Placed after the lose screen and before PopupNew: the coin counter stays visible and tappable
  // over the home, shop, wheel and result screens, while the popups made below cover it.
  auto counter = Node("Money", canvas, kTopRight, {-260.f, -260.f}, {360.f, 110.f});
  ui->moneyButton = counter->AddComponent<engine::Button>();
  ui->moneyButton->targetGraphic = Picture(*counter, "coin_bar", true);
  // Keeps the transform of the coin icon and not that of the whole counter bar.
  ui->moneyTf = Picture("MoneyIcon", counter->transform(), "coin", {0.f, 0.5f}, {60.f, 0.f}, {96.f, 96.f})
                    ->transform()
                    .Self<Transform>();
  ui->moneyText = Label("MoneyText", counter->transform(), "0", kCentre, {40.f, 0.f}, {240.f, 90.f});

  ui->popupNew = BuildPopupNew(canvas);
  ui->popupRate = BuildRate(canvas);
  ui->popupSetting = BuildSetting(canvas);
  ui->tutUI = BuildTutorial(canvas, *ui->gameUI);
  ui->popupAds = BuildAdBreak(canvas);
  ui->popupNoInternet = BuildNoInternet(canvas);
  // The coins and then the rising labels come last, so they show over every panel, and as their
  // pictures and texts take no taps, the panels below still work.
  ui->flyMoney = BuildCoinFlight(canvas);
  ui->plusAnimPool = BuildLabelPool(canvas);
  return ui;
}

}  // namespace screens
