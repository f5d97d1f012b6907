#pragma once
// `frostroll play`: the game started as the engine would, played headless.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

enum class HumanMode { Autopilot, Idle };

struct PlayOptions {
  int levels = 3;
  std::optional<uint64_t> seed;
  std::string prefsPath;  // empty: the default place
  HumanMode human = HumanMode::Autopilot;
  std::string eventsPath;  // empty: none; "-": standard output
  std::optional<double> maxSeconds;
  bool quiet = false;
  std::optional<int64_t> startTime;  // wall clock at start, unix seconds
  std::string ads;         // network profile of the ads stand-in; empty: the settings' own
  bool watchAds = false;   // take the rewarded offers
  std::string screenshotsDir;     // empty: none
  double screenshotEvery = 2.0;   // game seconds between screenshots
};

// Sees the run after every frame (the screenshot writer of builds with a renderer).
class FrameWatcher {
 public:
  virtual ~FrameWatcher() = default;
  virtual void AfterFrame() = 0;
};

struct ParseResult {
  std::optional<PlayOptions> options;
  bool help = false;
  std::string error;  // one line when the arguments are wrong
};

// Arguments after "play".
ParseResult ParsePlayArguments(const std::vector<std::string>& args);
std::string PlayUsage();
std::string DefaultPrefsPath();

// Prints the engine's debug log to `out`, each line stamped with the game time.
void PrintLog(engine::Engine& engine, std::ostream& out);

// Plays; returns the process exit code: 2 when the preferences or events file cannot be
// used at all (told on `err` before anything is written), 1 when the progress or the
// events could not be written during the run. A watcher sees every frame.
int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& err, FrameWatcher* watcher = nullptr);
int RunPlay(const PlayOptions& options, std::ostream& out);  // errors to standard error

}  // namespace game
