#pragma once
// The race test context: one way for the tests and the benchmarks to set a race up, in
// the manner of a physics engine's test context. Start an engine, build a level or a
// single block, place racers, step, read the results:
//
//   race_test::RaceContext race;
//   race.Start({.seed = 7, .scriptedAds = true});
//   Prefs::SAVE_LEVEL(3);                      // what the phone has stored
//   race.AddSound();
//   race.LoadRaceScene();                      // the level's track, racers and screens
//   race.StartRace();                          // the countdown, then the race plays
//   race.StepSeconds(10);
//   EXPECT_GT(race.Human().snowball->CurrentScale(), 1.f);
//
// or, for one block:  race.PlaceBlock("block_032_ladder.json", {0, 0, 0});
//                     race.PlaceRacers({.bots = 2});
//
// The stored preferences outlive the engine as a phone's do: Start() again is the app
// started again over them. Nothing here is a global: every engine starts clean.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/map/block_reader.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/sdk/analytics/analytics_sdk.h"

class GameManager;
class ManagerAds;
class MapTransition;
class Player;
class UIManager;
namespace sdk {
class ScriptedAds;
}

namespace race_test {

struct StartSetup {
  uint64_t seed = 1;
  // The ad SDKs (mediation, mobile-ads, social) wait for the test's events
  // (ads().Loaded(...)); made at the start, they take their draws from the seeded source
  // before anything else does.
  bool scriptedAds = false;
  // A first launch shows the consent form; otherwise the player gave consent in an
  // earlier run and the ads are asked for as soon as their SDKs have started.
  bool firstLaunch = false;
};

struct RacerSetup {
  int bots = 4;
  glm::vec3 human{0.f};
  // Bot start points; missing ones are laid out in a row 4 m ahead of the human.
  std::vector<glm::vec3> botStarts;
};

class RaceContext {
 public:
  RaceContext();
  ~RaceContext();
  RaceContext(const RaceContext&) = delete;
  RaceContext& operator=(const RaceContext&) = delete;

  // ---- the engine ----
  // A fresh engine over the stored preferences (the previous engine ends first).
  engine::Engine& Start(const StartSetup& setup = {});
  void Stop();          // ends the engine; the stored preferences stay
  void FreshInstall();  // drops the stored preferences for the next Start()
  engine::Engine& engine() { return *engine_; }
  bool running() const { return engine_ != nullptr; }
  const std::shared_ptr<engine::MemoryPrefsStorage>& storage() const { return store_; }

  // ---- building ----
  // The services the start-up scene brings along, for a race scene opened on its own:
  // the sound manager with every clip, and the ads manager over the mediation SDK.
  void AddSound();
  engine::Ref<ManagerAds> AddAds();
  // The race scene of the stored level as the game builds it ("Game" loaded first). Its
  // start steps (track, bots, screens) run on the first Step(). `track` replaces the
  // level's string of block IDs ("0 8 0": the finish and end blocks are added).
  void LoadRaceScene(const std::string& track = "");
  // From the start-up scene through the loading screen (`loadSeconds` of bar) into the
  // race scene with its start steps run, as the phone gets there.
  bool BootToRaceScene(double loadSeconds = 0.1);
  // One block template copied from content/blocks/`file` (or a description), its kinds
  // registered as the map registers them, its object at `at`.
  engine::Ref<MapTransition> PlaceBlock(const std::string& file, glm::vec3 at = glm::vec3(0.f));
  engine::Ref<MapTransition> PlaceBlock(const BlockDesc& desc, glm::vec3 at = glm::vec3(0.f));

  // ---- racers ----
  // The game's human and bots as the race scene makes them, under a race manager made
  // here (or the scene's). The bots are made by the next Step() (the manager's start).
  engine::Ref<GameManager> PlaceRacers(const RacerSetup& setup = {});

  // ---- stepping ----
  void Step(int frames = 1);
  void StepSeconds(double seconds);  // game seconds at time scale 1 (60 frames a second)
  // Steps until `done` holds or `maxSeconds` of real time have passed; true when it held.
  bool StepUntil(const std::function<bool()>& done, double maxSeconds);
  // The countdown from the home screen's tap to the moment the race plays.
  bool StartRace(double maxSeconds = 5.0);
  // Steps while the race plays; true when it ended within `maxSeconds`.
  bool PlayToEnd(double maxSeconds = 300.0);

  // ---- reading ----
  GameManager& gm();
  UIManager& ui();
  Player& Human();
  Player& Racer(size_t i);  // by racer ID, the human first
  sdk::ScriptedAds& ads();  // switches the mediation SDK to scripted mode
  engine::DebugLog& log() { return engine_->log(); }
  bool Logged(engine::LogLevel level, const std::string& text) const;
  // Analytics events sent in this engine, with the game time they were sent at.
  const std::vector<sdk::AnalyticsEvent>& events() const;
  int Count(const std::string& event) const;

 private:
  std::shared_ptr<engine::MemoryPrefsStorage> store_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace race_test
