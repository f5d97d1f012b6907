#include "app/game/scenes.h"

#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/camera/lock_camera_y.h"
#include "gameplay/creatures/animal_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/loading.h"
#include "gameplay/map/map.h"
#include "gameplay/racers/player.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "screens/ui_manager.h"
#include "services/ads/manager_ads.h"
#include "services/analytics/firebase_log.h"

using engine::GameObject;
using engine::Ref;

namespace game {
namespace {

Ref<GameObject> Make(const std::string& name, engine::Transform* parent = nullptr) {
  return GameObject::Create(name, parent);
}

void BuildStartup() {
  auto sound = Make("ZorvSoundManager");
  sound->AddComponent<ZorvSoundManager>();

  auto ads = Make("ManagerAds");
  ads->AddComponent<ManagerAds>();

  auto loadingRoot = Make("Loading");
  auto loading = loadingRoot->AddComponent<Loading>();
  auto overlay = Make("LoadingCanvas", &loadingRoot->transform());
  overlay->AddComponent<engine::RectTransform>();
  auto label = Make("LoadingText", &overlay->transform());
  auto text = label->AddComponent<engine::Text>();
  auto barBack = Make("Bar", &overlay->transform());
  auto barBackRect = barBack->AddComponent<engine::RectTransform>();
  barBackRect->sizeDelta = {Loading::kBarWidth, Loading::kBarHeight};
  auto bar = Make("ProcessBar", &barBack->transform());
  auto barRect = bar->AddComponent<engine::RectTransform>();
  barRect->sizeDelta = {0.f, Loading::kBarHeight};
  auto ball = Make("SnowballLoading", &overlay->transform());
  loading->loadingObject = overlay;
  loading->loadingText = text;
  loading->processBar = barRect;
  loading->Bar = barBackRect;
  loading->snowballLoading = ball->transform().Self<engine::Transform>();
  overlay->SetActive(false);
}

std::vector<std::string> LevelStrings() {
  std::vector<std::string> out;
  auto levels = engine::LoadContentJson("levels/levels.json");
  if (levels && levels->is_object() && (*levels)["levels"].is_array())
    for (const auto& l : (*levels)["levels"])
      if (l.is_string()) out.push_back(l.get<std::string>());
  if (out.empty()) engine::Debug::LogError("content/levels/levels.json holds no level strings");
  return out;
}

engine::Prefab BotTemplate() {
  return [](engine::Transform* parent) {
    auto bot = GameObject::Create("Bot", parent);
    bot->SetLayer(engine::Layers::Player);
    bot->AddComponent<BotPlayer>();
    return bot;
  };
}

void BuildGame() {
  auto analytics = Make("FirebaseLog");
  analytics->AddComponent<FirebaseLog>();

  auto managerObject = Make("GameManager");
  auto gm = managerObject->AddComponent<GameManager>();
  gm->mapDataString = LevelStrings();
  gm->listGameColor = {{0.20f, 0.55f, 1.00f, 1}, {1.00f, 0.30f, 0.30f, 1}, {0.30f, 0.85f, 0.35f, 1},
                       {1.00f, 0.80f, 0.20f, 1}, {0.75f, 0.40f, 1.00f, 1}};

  auto mapObject = Make("Map");
  gm->map = mapObject->AddComponent<Map>();
  auto animals = Make("AnimalManager");
  gm->animalManager = animals->AddComponent<AnimalManager>();

  auto human = Make("Player");
  human->SetLayer(engine::Layers::Player);
  gm->player = human->AddComponent<Player>();
  for (int i = 0; i < 4; ++i) {
    auto point = Make("BotPos" + std::to_string(i));
    point->transform().SetPosition({-3.f + 2.f * static_cast<float>(i), 0.f, -2.f});
    gm->botPos.push_back(point->transform().Self<engine::Transform>());
  }
  gm->botPrefab = BotTemplate();

  auto cam = Make("GameCam");
  gm->gameCam = cam->AddComponent<engine::VirtualCamera>();
  gm->gameCam->Follow = human->transform().Self<engine::Transform>();
  gm->extension = cam->AddComponent<LockCameraY>();
  auto finish = Make("FinishCam");
  auto endCam = finish->AddComponent<engine::VirtualCamera>();
  endCam->priority = 20;
  endCam->SetEnabled(false);

  auto canvas = Make("Canvas");
  auto uiObject = Make("UIManager", &canvas->transform());
  auto ui = uiObject->AddComponent<UIManager>();
  auto panel = [&](const std::string& name, UIType type, auto tag) {
    using Panel = typename decltype(tag)::type;
    auto o = Make(name, &canvas->transform());
    auto p = o->template AddComponent<Panel>();
    p->type = type;
    o->SetActive(false);
    ui->panels[type] = p;
    return p;
  };
  ui->startUI = panel("Home", UIType::START, std::type_identity<StartUI>{});
  ui->gameUI = panel("GameUI", UIType::GAME, std::type_identity<GameUI>{});
  ui->winUI = panel("WinUI", UIType::WIN, std::type_identity<WinUI>{});
  ui->loseUI = panel("LoseUI", UIType::LOSE, std::type_identity<LoseUI>{});
  ui->popupGift = panel("PopupGift", UIType::GIFT, std::type_identity<PopupGift>{});
  ui->spinUI = panel("SpinUI", UIType::SPIN, std::type_identity<SpinUI>{});
  for (UIType t : {UIType::SKIN, UIType::RATE, UIType::SETTING, UIType::SHOP, UIType::NO_INTERNET, UIType::ADS,
                   UIType::DAILY, UIType::NEW, UIType::TUTORIAL})
    panel(UITypeName(t), t, std::type_identity<BasePanel>{});
  auto timer = Make("TimerText", &ui->gameUI->transform());
  ui->timerText = timer->AddComponent<engine::Text>();
  timer->SetActive(false);
}

}  // namespace

void RegisterScenes() {
  auto& scenes = engine::Engine::Current().scenes();
  scenes.Register("Startup", BuildStartup);
  scenes.Register("Game", BuildGame);
}

}  // namespace game
