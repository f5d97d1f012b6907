/*
 * Drives the real game code from tests through one engine at a time. Start() creates the engine
 * over a preference store that the context owns separately, the building calls fill it with a
 * scene or single objects, the stepping calls run its frames, and the readers look up the game's
 * singletons afresh on each call. Nearly everything here dereferences the engine or a singleton,
 * so Start() comes first, and gm() or Human() need a race manager in place.
 */
#include "tests/support/race_context.h"

#include <stdexcept>

#include "app/game/racer_scene.h"
#include "app/game/scenes.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/coins/coin_kinds.h"
#include "gameplay/creatures/creature_kinds.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/loading.h"
#include "gameplay/lanes/lane_kinds.h"
#include "gameplay/map/block_builder.h"
#include "gameplay/map/map_transition.h"
#include "gameplay/racers/player.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/sdk/ads/ads_sdk.h"
#include "platform/sdk/consent/consent_sdk.h"
#include "platform/sdk/mobile_ads/mobile_ads_sdk.h"
#include "platform/sdk/social/social_sdk.h"
#include "screens/ui_manager.h"
#include "services/ads/manager_ads.h"

namespace race_test {

RaceContext::RaceContext() : store_(std::make_shared<engine::MemoryPrefsStorage>()) {}

RaceContext::~RaceContext() { Stop(); }

engine::Engine& RaceContext::Start(const StartSetup& setup) {
  // The old engine has to be gone before the new one is built. The assignment below would not
  // ensure that by itself, because make_unique finishes constructing before the old pointer is
  // released.
  Stop();
  engine::EngineOptions options;
  options.prefsStorage = store_;
  options.seed = setup.seed;
  engine_ = std::make_unique<engine::Engine>(options);
  if (setup.scriptedAds) {
    sdk::AdsSdk::Get().Script();
    sdk::MobileAdsSdk::Get().Script();
    sdk::SocialSdk::Get().Script();
  }
  if (!setup.firstLaunch) sdk::ConsentSdk::Get().SetStoredConsent(sdk::ConsentSdk::kGrantedString);
  return *engine_;
}

void RaceContext::Stop() { engine_.reset(); }

// Swaps in a new store instead of emptying the old one, so a copy of the pointer taken from
// storage() keeps its contents.
void RaceContext::FreshInstall() { store_ = std::make_shared<engine::MemoryPrefsStorage>(); }

// ---- building ----

void RaceContext::AddSound() { engine::Instantiate(ZorvSoundManager::Template()); }

engine::Ref<ManagerAds> RaceContext::AddAds() {
  auto object = engine::GameObject::Create("ManagerAds");
  auto blocker = engine::GameObject::Create("canvasChe", &object->transform());
  blocker->SetActive(false);
  auto ads = object->AddComponent<ManagerAds>();
  ads->canvasChe = blocker;
  return ads;
}

void RaceContext::LoadRaceScene(const std::string& track) {
  game::RegisterScenes();
  // There is no return value to carry a failure, so it throws; BootToRaceScene returns false
  // instead.
  if (!engine_->scenes().LoadFirst("Game")) throw std::runtime_error("the race scene did not load");
  if (track.empty()) return;
  auto manager = GameManager::Instance();
  // Has to be done before the first Step(), when the start steps build the track. With an empty
  // `track` the level's own strings stay as they are.
  manager->mapDataString = {track};
  manager->mutableMapData().clear();
}

bool RaceContext::BootToRaceScene(double loadSeconds) {
  game::RegisterScenes();
  if (!engine_->scenes().LoadFirst("Startup")) return false;
  Loading::Instance()->startLoadTime = static_cast<float>(loadSeconds);
  Step();
  // In scripted mode the SDK waits for the test's events, so its start-up event is sent here. The
  // mode is asked for first because ads() itself switches scripting on.
  if (sdk::AdsSdk::Get().scripted()) ads().Initialized();
  // The limit grows with the loading time: the default 0.1 s bar gets 5.1 s to reach the race
  // scene.
  if (!StepUntil([this] { return engine_->scenes().activeSceneName() == "Game"; }, loadSeconds + 5.0)) return false;
  Step();  // the scene's start steps
  Step();  // and those of the panels shown by them
  return true;
}

// A file that cannot be read gives an empty Ref, so check the result before using it.
engine::Ref<MapTransition> RaceContext::PlaceBlock(const std::string& file, glm::vec3 at) {
  auto desc = ReadBlockFile(engine::ContentPath("blocks/" + file), "blocks/" + file);
  if (!desc) return {};
  return PlaceBlock(*desc, at);
}

engine::Ref<MapTransition> RaceContext::PlaceBlock(const BlockDesc& desc, glm::vec3 at) {
  RegisterLaneKinds();
  RegisterCoinKinds();
  RegisterCreatureKinds();
  auto block = engine::Instantiate(MakeTemplate(desc).prefab);
  block->transform().SetPosition(at);
  return block->GetComponent<MapTransition>();
}

// ---- racers ----

engine::Ref<GameManager> RaceContext::PlaceRacers(const RacerSetup& setup) {
  engine::Ref<GameManager> manager = GameManager::HasInstance()
                                         ? GameManager::Instance()
                                         : engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
  manager->numberBot = setup.bots;
  auto human = game::BuildRacers(*manager);
  human->transform().SetPosition(setup.human);
  for (int i = 0; i < setup.bots; ++i) {
    // Places go by bot index: with the human at the origin, four bots without start points stand
    // at x = -6, -2, 2 and 6, all at z = 4. A single given start moves bot 0 only; bot 1 still
    // stands at x = -2.
    const auto at = static_cast<size_t>(i) < setup.botStarts.size()
                        ? setup.botStarts[static_cast<size_t>(i)]
                        : setup.human + glm::vec3(-6.f + 4.f * static_cast<float>(i), 0.f, 4.f);
    auto point = engine::GameObject::Create("BotPos" + std::to_string(i));
    point->transform().SetPosition(at);
    manager->botPos.push_back(point->transform().Self<engine::Transform>());
  }
  return manager;
}

// ---- stepping ----

void RaceContext::Step(int frames) { engine_->RunFrames(frames); }

// Adding 0.5 rounds to the nearest frame, as the cast alone would drop a frame whenever the
// product falls just under a whole number. 0.1 s gives 6 frames.
void RaceContext::StepSeconds(double seconds) { engine_->RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

bool RaceContext::StepUntil(const std::function<bool()>& done, double maxSeconds) {
  return engine_->RunUntil(done, maxSeconds);
}

bool RaceContext::StartRace(double maxSeconds) {
  gm().CountDownStart();
  return StepUntil([this] { return gm().IsPlaying(); }, maxSeconds);
}

bool RaceContext::PlayToEnd(double maxSeconds) {
  // A manager that has gone away also counts as the end, and is tested first because gm()
  // dereferences it. If no race is playing, the condition holds from the outset.
  return StepUntil([this] { return !GameManager::HasInstance() || !gm().IsPlaying(); }, maxSeconds);
}

// ---- reading ----

GameManager& RaceContext::gm() { return *GameManager::Instance(); }

UIManager& RaceContext::ui() { return *UIManager::Instance(); }

Player& RaceContext::Human() { return *gm().player; }

// at() throws for an ID outside the list. Bots join it only with the Step() after PlaceRacers.
Player& RaceContext::Racer(size_t i) { return *gm().listPlayer().at(i); }

sdk::ScriptedAds& RaceContext::ads() { return sdk::AdsSdk::Get().Script(); }

bool RaceContext::Logged(engine::LogLevel level, const std::string& text) const {
  return engine_->log().Contains(level, text);
}

const std::vector<sdk::AnalyticsEvent>& RaceContext::events() const { return sdk::AnalyticsSdk::Get().events(); }

int RaceContext::Count(const std::string& event) const {
  int n = 0;
  // Names must match exactly; part of a name does not count.
  for (const auto& e : events()) n += e.name == event ? 1 : 0;
  return n;
}

}  // namespace race_test
