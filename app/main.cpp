/*
 * Picks a command from the first argument and passes the rest to its parser and runner. Help exits
 * with 0 and wrong arguments with 2; otherwise the runner's result becomes the exit code. The
 * window and screenshot code exists only in builds with FROSTROLL_WITH_WINDOW; others print which
 * packages are needed and exit with 2.
 */
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/game/play.h"

#ifdef FROSTROLL_WITH_WINDOW
#include "app/window/screenshot_recorder.h"
#include "app/window/window_command.h"
#endif

namespace {
const char* kUsage =
    "Usage: frostroll play [options]   play the game headless (frostroll play --help)\n"
    "       frostroll window [options] play the game in a window (frostroll window --help)\n"
    "       frostroll --help           show this text\n";

// The exit code when the arguments asked for help or were wrong, else nothing.
template <class Parsed>
std::optional<int> Refused(const Parsed& parsed, const std::string& usage) {
  // Help is tested first because a parse that stopped at --help carries no options and would
  // otherwise be reported as an error.
  if (parsed.help) {
    std::cout << usage;
    return 0;
  }
  if (!parsed.options) {
    std::cerr << "frostroll: " << parsed.error << "\n";
    return 2;
  }
  return std::nullopt;
}

int Play(const std::vector<std::string>& args) {
  auto parsed = game::ParsePlayArguments(args);
  if (auto code = Refused(parsed, game::PlayUsage())) return *code;
  // Without a screenshot folder the game needs no renderer, so this path works in every build.
  if (parsed.options->screenshotsDir.empty()) return game::RunPlay(*parsed.options, std::cout);
#ifdef FROSTROLL_WITH_WINDOW
  game::ScreenshotRecorder recorder(parsed.options->screenshotsDir, parsed.options->screenshotEvery);
  std::string error;
  if (!recorder.Open(error)) {
    std::cerr << "frostroll: no screenshots: " << error << "\n";
    return 1;
  }
  // The recorder is passed by address and lives on this stack frame until the run ends.
  return game::RunPlay(*parsed.options, std::cout, std::cerr, &recorder);
#else
  std::cerr << "frostroll: this build has no renderer (install libsdl2-dev, libepoxy-dev and libstb-dev)\n";
  return 2;
#endif
}

int Window(const std::vector<std::string>& args) {
#ifdef FROSTROLL_WITH_WINDOW
  auto parsed = game::ParseWindowArguments(args);
  if (auto code = Refused(parsed, game::WindowUsage())) return *code;
  return game::RunWindow(*parsed.options, std::cout);
#else
  (void)args;
  std::cerr << "frostroll: this build has no window (install libsdl2-dev, libepoxy-dev and libstb-dev)\n";
  return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << kUsage;
    // A bare call shows the same text but counts as a usage error.
    return args.empty() ? 2 : 0;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "play") return Play(rest);
  if (args[0] == "window") return Window(rest);
  std::cerr << "frostroll: unknown command '" << args[0] << "'\n";
  return 2;
}
