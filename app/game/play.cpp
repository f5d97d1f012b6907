/*
 * Runs a whole headless session: it checks the output files, starts the engine, steps it frame by
 * frame while a simulated player taps and steers, and closes with a summary and an exit code. Race
 * results are not read from the game directly. They come from analytics events caught by a sink,
 * while bonus levels, which send none, are noticed by looking at their win screen after each
 * frame. Both ways update the same counters and the same note of the last finish, and the main
 * loop uses these to decide when to stop.
 */
#include "app/game/play.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <fstream>
#include <iomanip>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/game/autopilot.h"
#include "app/game/headless_player.h"
#include "app/game/scenes.h"
#include "foundation/prefs/prefs.h"
#include "gameplay/flow/game_manager.h"
#include "platform/engine/app/application.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/localization/system_language.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/sdk/ads/ads_sdk.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "screens/ui_manager.h"

namespace game {

namespace {

// Right-aligns to eight characters with two decimals, so 12.5 becomes "12.50" after three spaces
// and the account's columns line up.
std::string Stamp(double seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%8.2f", seconds);
  return buffer;
}

// The ordered JSON type keeps insertion order, so each line reads t, name, params. Time is rounded
// to milliseconds: 12.34567 is written as 12.346.
nlohmann::ordered_json EventJson(const sdk::AnalyticsEvent& e) {
  nlohmann::ordered_json j;
  j["t"] = std::round(e.time * 1000.0) / 1000.0;
  j["name"] = e.name;
  // Starting from an explicit object makes an event without parameters print {} and not null.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& [key, value] : e.params)
    std::visit([&](const auto& v) { params[key] = v; }, value);
  j["params"] = params;
  return j;
}

// Searching backwards from position 0 can only match at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The bonus level's win screen is up.
bool BonusLevelEnded() {
  // The instance checks come first, so neither singleton is asked for before it exists. The answer
  // stays true for as long as the screen is up, so the caller has to count it once only.
  if (!GameManager::HasInstance() || !GameManager::Instance()->isBonusMap || !UIManager::HasInstance()) return false;
  auto win = UIManager::Instance()->winUI;
  return win && win->FromBonus && win->gameObject().activeInHierarchy();
}

// The account tells what the viewer sees of the full-screen ads.
void FollowAds(sdk::AdsSdk& ads, std::ostream& out, engine::Engine& engine) {
  // The stream's address serves as the owner key under which all these handlers are registered.
  const void* owner = &out;
  for (const sdk::AdFormat format : {sdk::AdFormat::Interstitial, sdk::AdFormat::Rewarded}) {
    const std::string kind = sdk::AdFormatName(format);
    auto& events = ads.events(format);
    // The handlers run long after this loop has ended, so they copy say and kind; only the stream
    // and the engine are held by reference, and both must outlive the ads' events.
    auto say = [&out, &engine](const std::string& line) { out << Stamp(engine.time()) << "  Ad: " << line << "\n"; };
    events.displayed.Add([say, kind](const std::string&, const sdk::AdInfo& ad) {
      say(kind + " on screen (" + ad.networkName + ")");
    }, owner);
    events.hidden.Add([say, kind](const std::string&, const sdk::AdInfo&) { say(kind + " closed"); }, owner);
    events.displayFailed.Add([say, kind](const std::string&, const sdk::AdError& e, const sdk::AdInfo&) {
      say(kind + " failed to show (" + e.message + ")");
    }, owner);
    events.rewardReceived.Add([say](const std::string&, const sdk::AdReward&, const sdk::AdInfo&) {
      say("reward earned");
    }, owner);
  }
}

}  // namespace

void PrintLog(engine::Engine& engine, std::ostream& out) {
  // The sink keeps references to the engine and the stream, so both must stay alive while log
  // entries can arrive.
  engine.log().SetSink([&out, &engine](const engine::LogEntry& e) {
    const char* kind = e.level == engine::LogLevel::Warning ? "warning: "
                       : e.level == engine::LogLevel::Error ? "error: "
                                                             : "";
    out << Stamp(engine.time()) << "  " << kind << e.message << "\n";
  });
}

int RunPlay(const PlayOptions& options, std::ostream& out) { return RunPlay(options, out, std::cerr); }

int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& err, FrameWatcher* watcher) {
  // An optional holding 0 still counts as given, so seed 0 is honoured and only a missing seed
  // draws a random one.
  const uint64_t seed = options.seed ? *options.seed : std::random_device{}();
  const std::string prefsPath = options.prefsPath.empty() ? DefaultPrefsPath() : options.prefsPath;

  // Only a regular file of our own is ever replaced; a place that cannot take one ends the
  // run before anything is written.
  if (const std::string why = engine::JsonFilePrefsStorage::CheckWritable(prefsPath); !why.empty()) {
    err << "frostroll: cannot keep preferences at " << prefsPath << ": " << why << "\n";
    return 2;
  }

  std::ofstream eventsFile;
  std::ostream* events = nullptr;
  bool eventsFailed = false;
  if (options.eventsPath == "-") {
    events = &out;
  } else if (!options.eventsPath.empty()) {
    // Opening truncates the file, which is why the preferences check comes before it: a run
    // refused there leaves an earlier events file as it was.
    eventsFile.open(options.eventsPath, std::ios::out | std::ios::trunc);
    if (!eventsFile) {
      err << "frostroll: cannot write events to " << options.eventsPath << ": " << std::strerror(errno) << "\n";
      return 2;
    }
    events = &eventsFile;
  }
  // A write that fails (a full disk) is told once; the run goes on and ends with code 1.
  auto eventsBroken = [&] {
    // Returns at once when the failure was already told, when no events are wanted, or when the
    // stream is still good.
    if (eventsFailed || !events || *events) return;
    eventsFailed = true;
    err << "frostroll: events could not be written to "
        << (options.eventsPath == "-" ? std::string("standard output") : options.eventsPath) << "\n";
  };

  engine::EngineOptions eo;
  eo.seed = seed;
  auto prefsFile = std::make_shared<engine::JsonFilePrefsStorage>(prefsPath);
  eo.prefsStorage = prefsFile;
  eo.startUnixSeconds = options.startTime ? *options.startTime : static_cast<int64_t>(std::time(nullptr));
  engine::Engine engine(eo);
  engine.app().systemLanguage = engine::SystemLanguageFromEnvironment();

  if (!options.quiet) out << "Frostroll: seed " << seed << ", preferences " << prefsPath << "\n";
  // What reading the file set aside or dropped, in one line, also when quiet.
  if (!prefsFile->loadNotice().empty()) out << prefsFile->loadNotice() << "\n";
  if (!options.quiet) {
    PrintLog(engine, out);
  }

  int won = 0, lost = 0, bonus = 0;
  // Holds the scene load count at which a bonus level was last counted; -1 matches no load, so the
  // first one counts.
  int bonusCountedAt = -1;
  double lastFinish = -1;
  int loadsAtFinish = 0;
  sdk::AnalyticsSdk::Get().SetSink([&](const sdk::AnalyticsEvent& e) {
    if (events && !eventsFailed) {
      *events << EventJson(e).dump() << "\n";
      eventsBroken();
    }
    if (StartsWith(e.name, "GAME_WIN_LEVEL_")) ++won;
    if (StartsWith(e.name, "GAME_LOSE_LEVEL_")) ++lost;
    // A finish also notes the load count, so the main loop can tell when a later scene has
    // replaced the end screen.
    if (StartsWith(e.name, "GAME_WIN_LEVEL_") || StartsWith(e.name, "GAME_LOSE_LEVEL_")) {
      lastFinish = engine.time();
      loadsAtFinish = engine.scenes().loadCount();
    }
  });

  auto& ads = sdk::AdsSdk::Get();
  if (!options.ads.empty() && !ads.SetProfile(options.ads)) return 1;
  if (!options.quiet) FollowAds(ads, out, engine);

  RegisterScenes();
  if (!engine.scenes().LoadFirst("Startup")) return 1;

  HeadlessPlayer person(options.human, options.watchAds);
  Autopilot pilot(options.human);
  // Three levels without an explicit limit give 720 game seconds, and so 2940 real seconds.
  const double maxGame = options.maxSeconds ? *options.maxSeconds : 240.0 * options.levels;
  const double maxReal = maxGame * 4 + 60;  // pauses stop game time; this bounds the run anyway
  // After the last race: its end screen pays out and reloads the race scene; an ad shown
  // over the end screen can hold the player's tap for a while, so allow for it.
  constexpr double kAfterLastRace = 60.0;
  while (engine.time() < maxGame && engine.unscaledTime() < maxReal && !engine.quitting()) {
    // With three levels asked for and the third finished at 200 s after 4 loads, the run stops at
    // the fifth load, or at 260 s if none comes.
    if (won + lost + bonus >= options.levels &&
        (engine.scenes().loadCount() > loadsAtFinish || engine.time() - lastFinish >= kAfterLastRace))
      break;
    // Taps and steering are given before the frame, so that same frame acts on them; the watcher
    // then sees its result.
    person.Look();
    pilot.Drive();
    engine.Frame();
    if (watcher) watcher->AfterFrame();
    // The win screen stays up for many frames, but the load count does not change meanwhile, so
    // each bonus level adds one.
    if (BonusLevelEnded() && engine.scenes().loadCount() != bonusCountedAt) {
      // The bonus level logs no level events; its win screen ends it.
      bonusCountedAt = engine.scenes().loadCount();
      ++bonus;
      lastFinish = engine.time();
      loadsAtFinish = bonusCountedAt;
    }
  }
  // Quitting comes before the flush and the preferences check, so anything it logs or stores is
  // still covered by the exit code.
  engine.Quit();
  if (events && !eventsFailed) {
    // Buffered lines may reach the disk only here, so a full disk can first show at this point.
    events->flush();
    eventsBroken();
  }
  if (eventsFile.is_open()) {
    eventsFile.close();
    // Closing can fail as well, and the flag keeps the same trouble from being told twice.
    if (eventsFile.fail() && !eventsFailed) {
      eventsFailed = true;
      err << "frostroll: events could not be written to " << options.eventsPath << "\n";
    }
  }
  const bool stored = !engine.prefs().dirty();
  if (!stored) err << "frostroll: the progress could not be stored in " << prefsPath << "\n";

  const int played = won + lost + bonus;
  if (bonus > 0) out << "Bonus levels played: " << bonus << "\n";
  // Bonus levels count as won: 2 won, 1 lost and 1 bonus print as 4 played, 3 won.
  out << "Summary: levels played " << played << ", won " << won + bonus << ", lost " << lost << ", coins "
      << Prefs::SAVE_MONEY() << ", stored level " << Prefs::SAVE_LEVEL() << (stored ? "" : ", progress not stored")
      << "\n";
  return stored && !eventsFailed ? 0 : 1;
}

}  // namespace game
