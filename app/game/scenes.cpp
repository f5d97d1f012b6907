/*
 * Builds the game's two scenes object by object and registers each builder with the scene manager
 * under the name it is loaded by. The startup builder makes the long-lived managers, then a hidden
 * loading overlay that it wires into the loading component. The race builder makes the GameManager
 * first and fills in its references as each object appears, so later steps can use what earlier
 * ones stored: the racers come before the camera that follows the human and before the screens
 * that read the flag and skin lists. Level strings are read from JSON here too, with bad entries
 * kept as empty levels.
 */
#include "app/game/scenes.h"

#include <algorithm>

#include "app/game/racer_scene.h"
#include "foundation/localization/localize_manager.h"
#include "foundation/localization/update_localize_font.h"
#include "foundation/settings/settings.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/camera/lock_camera_y.h"
#include "gameplay/coins/coin_template.h"
#include "gameplay/creatures/animal_manager.h"
#include "gameplay/creatures/creature_templates.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/loading.h"
#include "gameplay/map/map.h"
#include "gameplay/map/map_data.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/particles/particle_system.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/ui.h"
#include "screens/race_screens.h"
#include "services/ads/manager_ads.h"
#include "services/analytics/firebase_log.h"
#include "services/attribution/adjust_manager.h"
#include "services/notifications/notifications_manager.h"
#include "services/remote/config_firebase_remote.h"

using engine::GameObject;
using engine::Ref;

namespace game {
namespace {

// Overlay canvases above the race scene's screens: the loading screen, then the ad blocker.
constexpr int kLoadingOrder = 100;
// Higher than kLoadingOrder, so the blocker still takes taps while the loading screen is up.
constexpr int kAdBlockerOrder = 200;
constexpr const char* kNativeAdsSettings = "settings/native_ads.json";

Ref<GameObject> Make(const std::string& name, engine::Transform* parent = nullptr) {
  return GameObject::Create(name, parent);
}

// An overlay canvas of its own, above the race scene's screens, whose full-screen image
// takes every tap while the object is shown.
Ref<GameObject> TapCover(const std::string& name, engine::Transform* parent, int sortingOrder, glm::vec4 color) {
  // The object needs a canvas of its own for sortingOrder to lift it above the rest. The colour
  // only sets the look: the ad blocker passes alpha 0 and is meant to catch taps all the same,
  // through its image.
  auto cover = engine::CreateUiObject(name, parent);
  cover->SetLayer(engine::Layers::UI);
  cover->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  cover->AddComponent<engine::Image>()->color = color;
  return cover;
}

// Bridge must be a component with a nativeKeys member that takes a string. Each bridge gets a
// child object of its own, so its lifetime follows the parent's.
template <class Bridge>
Ref<Bridge> MakeBridge(const char* name, GameObject& parent, const std::string& keys) {
  auto bridge = Make(name, &parent.transform())->AddComponent<Bridge>();
  bridge->nativeKeys = keys;
  return bridge;
}

// The native-ad bridges under the ads manager (so they outlive scene loads, as it does),
// the remote configuration and the notifications.
void BuildStartupServices(GameObject& adsObject, ManagerAds& ads) {
  // One keys string serves all three bridges; without a "keys" entry in the settings they get the
  // empty fallback.
  const std::string keys = foundation::Settings::Load(kNativeAdsSettings).GetString("keys", "");
  ads.nativeBanner = MakeBridge<NativeBanner>("NativeBanner", adsObject, keys);
  ads.nativeCollap = MakeBridge<NativeCollap>("NativeCollap", adsObject, keys);
  ads.nativeInter = MakeBridge<NativeInterstitial>("NativeInterstitial", adsObject, keys);

  Make("ConfigFireBaseRemote")->AddComponent<ConfigFireBaseRemote>();

  auto notifications = Make("NotificationsManager");
  auto manager = notifications->AddComponent<NotificationsManager>();
  auto& parent = notifications->transform();
  // Both platform children are made on every platform; nothing is chosen here.
  manager->androidNotifications = Make("AndroidNotifications", &parent)->AddComponent<AndroidNotifications>();
  manager->iOSNotifications = Make("iOSNotifications", &parent)->AddComponent<iOSNotifications>();
}

// The managers come first and the loading overlay last. References are assigned directly on the
// components, so a new child needs both its creation and its assignment here.
void BuildStartup() {
  engine::Instantiate(ZorvSoundManager::Template());
  Make("LocalizeManager")->AddComponent<LocalizeManager>();

  auto adsObject = Make("ManagerAds");
  auto ads = adsObject->AddComponent<ManagerAds>();
  // The interstitial's input blocker.
  auto blocker = TapCover("canvasChe", &adsObject->transform(), kAdBlockerOrder, {0.f, 0.f, 0.f, 0.f});
  // Hidden until an interstitial needs it; left active, this full-screen image would swallow every
  // tap in the game.
  blocker->SetActive(false);
  ads->canvasChe = blocker;
  BuildStartupServices(*adsObject, *ads);

  // The attribution SDK starts with the app and keeps reporting for the whole run.
  auto attribution = Make("AdjustManager");
  attribution->AddComponent<AdjustManager>();
  // The one object this builder marks as persistent itself; nothing here does so for the other
  // managers.
  engine::DontDestroyOnLoad(*attribution);

  auto loadingRoot = Make("Loading");
  auto loading = loadingRoot->AddComponent<Loading>();
  auto overlay = TapCover("LoadingCanvas", &loadingRoot->transform(), kLoadingOrder, {0.55f, 0.78f, 0.95f, 1.f});
  auto label = engine::CreateUiObject("LoadingText", &overlay->transform());
  auto labelRect = label->GetComponent<engine::RectTransform>();
  // Text and bar are placed by offsets from their anchors: the label at -520 and the bar at -640,
  // so the bar sits 120 units below the text.
  labelRect->anchoredPosition = {0.f, -520.f};
  labelRect->sizeDelta = {600.f, 90.f};
  auto text = label->AddComponent<engine::Text>();
  text->text = "Loading";
  // Taps fall through the label to the overlay's own image.
  text->raycastTarget = false;
  label->AddComponent<UpdateLocalizeFont>()->rectTransformUpdate = labelRect;
  auto barBack = engine::CreateUiObject("Bar", &overlay->transform());
  auto barBackRect = barBack->GetComponent<engine::RectTransform>();
  barBackRect->anchoredPosition = {0.f, -640.f};
  barBackRect->sizeDelta = {Loading::kBarWidth, Loading::kBarHeight};
  barBack->AddComponent<engine::Image>()->SetSprite("gift_bar_back");
  auto bar = engine::CreateUiObject("ProcessBar", &barBack->transform());
  auto barRect = bar->GetComponent<engine::RectTransform>();
  // Both anchors and the pivot sit at the middle of the bar's left edge. The fill therefore grows
  // only to the right as its width rises from 0, and covers the background exactly at
  // Loading::kBarWidth. A centred pivot would make it spread both ways.
  barRect->anchorMin = barRect->anchorMax = {0.f, 0.5f};
  barRect->pivot = {0.f, 0.5f};
  barRect->sizeDelta = {0.f, Loading::kBarHeight};
  bar->AddComponent<engine::Image>()->SetSprite("gift_bar_fill");
  auto ball = engine::CreateUiObject("SnowballLoading", &overlay->transform());
  ball->GetComponent<engine::RectTransform>()->sizeDelta = {160.f, 160.f};
  ball->AddComponent<engine::Image>()->raycastTarget = false;
  loading->loadingObject = overlay;
  loading->loadingText = text;
  loading->processBar = barRect;
  loading->Bar = barBackRect;
  loading->snowballLoading = ball->transform().Self<engine::Transform>();
  // Hidden only after all references are set. The Loading component sits on the parent, which
  // stays active, so it can bring the overlay back.
  overlay->SetActive(false);
}


// Everything hangs off the GameManager made at the start. The order matters where a step reads an
// earlier result: BuildRacers returns the human the camera follows, and the screens at the end
// read lists from the manager.
void BuildGame() {
  auto analytics = Make("FirebaseLog");
  analytics->AddComponent<FirebaseLog>();

  auto managerObject = Make("GameManager");
  auto gm = managerObject->AddComponent<GameManager>();
  gm->mapDataString = LevelStrings();

  auto mapObject = Make("Map");
  gm->map = mapObject->AddComponent<Map>();
  auto animals = Make("AnimalManager");
  gm->animalManager = animals->AddComponent<AnimalManager>();
  // The pools are built under the AnimalManager's own transform, so they go when it goes.
  creatures::BuildCreaturePools(*gm->animalManager, creatures::LoadCreatureContent(), &animals->transform());
  gm->coinPool = coins::BuildCoinPool();  // the coins that burst out of tame animals

  // The human, the bot template, skins, racer colours and flags.
  auto racers = std::make_shared<const RacerContent>(LoadRacerContent());
  // The content is loaded once and shared, because the race screens below need its models as well.
  auto human = BuildRacers(*gm, racers);
  for (int i = 0; i < 4; ++i) {
    auto point = Make("BotPos" + std::to_string(i));
    // Four start points two units apart, at x = -3, -1, 1 and 3, all two units behind the origin.
    point->transform().SetPosition({-3.f + 2.f * static_cast<float>(i), 0.f, -2.f});
    gm->botPos.push_back(point->transform().Self<engine::Transform>());
  }

  auto cam = Make("GameCam");
  gm->gameCam = cam->AddComponent<engine::VirtualCamera>();
  gm->gameCam->Follow = human->transform().Self<engine::Transform>();
  // It looks past him down the track, so the way ahead and the sky are in view.
  auto aim = Make("CamAim", &human->transform());
  // A child of the human, so the point stays 10 units ahead and 2 above in his own frame and
  // swings round as he turns.
  aim->transform().SetLocalPosition({0.f, 2.f, 10.f});
  gm->gameCam->LookAt = aim->transform().Self<engine::Transform>();
  gm->extension = cam->AddComponent<LockCameraY>();
  auto finish = Make("FinishCam");
  auto endCam = finish->AddComponent<engine::VirtualCamera>();
  endCam->priority = 20;
  // Disabled at the start, so it cannot take the view from GameCam; the priority counts once it is
  // enabled.
  endCam->SetEnabled(false);

  auto eye = Make("Main Camera");
  // The tag marks this as the main camera; the virtual cameras above only describe views.
  eye->SetTag(engine::Camera::kMainTag);
  eye->transform().SetPosition({0.f, 8.f, -10.f});
  eye->transform().LookAt({0.f, 0.f, 6.f});
  eye->AddComponent<engine::Camera>();

  // The Blizzard's snowfall before the eye, as long as the bots stay frozen.
  auto snow = Make("SnowFx", &eye->transform());
  snow->transform().SetLocalPosition({0.f, 4.f, 8.f});
  auto snowFx = snow->AddComponent<engine::ParticleSystem>();
  // Snow falls only when played, and then for one run of 5 seconds: 60 a second gives about 300
  // flakes, with at most about 120 alive at once as each lives 2 seconds.
  snowFx->playOnAwake = false;
  snowFx->looping = false;
  snowFx->duration = 5.f;
  snowFx->rateOverTime = 60.f;
  snowFx->startLifetime = 2.f;
  snowFx->startSpeed = 2.f;
  gm->snowFx = snowFx;

  // Speed lines before the eye while the human glides or drives a ride.
  auto trail = Make("SpeedTrail", &eye->transform());
  trail->transform().SetLocalPosition({0.f, 0.f, 3.f});
  auto lines = trail->AddComponent<engine::ParticleSystem>();
  lines->looping = true;
  lines->rateOverTime = 40.f;
  lines->startLifetime = 0.4f;
  lines->startSpeed = 12.f;
  // These lines loop, so they are switched by showing and hiding the object rather than by playing
  // the system. At 40 a second and 0.4 seconds each, about 16 are alive, each flying 4.8 units.
  trail->SetActive(false);
  gm->SpeedTrailGO = trail;

  // Comes after BuildRacers, which hands the manager the skin table and flags passed on here.
  screens::BuildRaceScreens(gm->listFlag, gm->listSkinData, racers->models);
}

}  // namespace

std::vector<std::string> LevelStrings() {
  // Used in messages only; the loader takes the path relative to the content folder.
  const std::string file = "content/levels/levels.json";
  std::vector<std::string> out;
  auto levels = engine::LoadContentJson("levels/levels.json");
  const nlohmann::json* list = nullptr;
  // The pointer refers into `levels`, which has to stay alive as long as `list` is used.
  if (levels && levels->is_object() && levels->contains("levels")) list = &(*levels)["levels"];
  if (levels && (!list || !list->is_array())) {
    engine::Debug::LogError(file + ": field \"levels\" should be a list of level strings");
    list = nullptr;
  }
  if (list) {
    // A list that is too long is reported but still used up to the limit.
    if (list->size() > kMaxLevelStrings)
      engine::Debug::LogError(file + ": field \"levels\" holds " + std::to_string(list->size()) +
                              " level strings; the first " + std::to_string(kMaxLevelStrings) + " are read");
    for (size_t i = 0; i < list->size() && i < kMaxLevelStrings; ++i) {
      const auto& l = (*list)[i];
      // A level keeps its place in the list: a bad entry is a level without blocks.
      if (!l.is_string()) {
        engine::Debug::LogError(file + ": field levels[" + std::to_string(i) +
                                "] should be a string of block IDs; the level builds the plain track");
        out.emplace_back();
        continue;
      }
      std::string ids = l.get<std::string>();
      // Counts separators, not IDs: "4 9 2" has two spaces and so 3 entries. A doubled space adds
      // one, and an empty string counts as 1.
      const size_t entries = static_cast<size_t>(std::count(ids.begin(), ids.end(), ' ')) + 1;
      if (entries > kMaxBlocksPerLevel) {
        engine::Debug::LogError(file + ": field levels[" + std::to_string(i) + "] has " + std::to_string(entries) +
                                " block IDs, more than the " + std::to_string(kMaxBlocksPerLevel) +
                                " a level may hold; refused, the level builds the plain track");
        // Emptied rather than skipped, so the levels after it keep their numbers.
        ids.clear();
      }
      out.push_back(std::move(ids));
    }
  }
  // Reached when the file did not load, the field was wrong or the list was empty. A list of
  // nothing but bad entries still yields empty levels and does not count.
  if (out.empty()) engine::Debug::LogError(file + " holds no level strings");
  return out;
}

// Needs a current Engine, and has to run before the first scene is loaded by name. These names are
// the keys for later loads, so a rename must reach every caller.
void RegisterScenes() {
  auto& scenes = engine::Engine::Current().scenes();
  scenes.Register("Startup", BuildStartup);
  scenes.Register("Game", BuildGame);
}

}  // namespace game
