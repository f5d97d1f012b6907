#include <iostream>
#include <string>
#include <vector>

#include "app/game/play.h"

namespace {
const char* kUsage =
    "Usage: frostroll play [options]   play the game headless (frostroll play --help)\n"
    "       frostroll --help           show this text\n";
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << kUsage;
    return args.empty() ? 2 : 0;
  }
  if (args[0] != "play") {
    std::cerr << "frostroll: unknown command '" << args[0] << "'\n";
    return 2;
  }
  auto parsed = game::ParsePlayArguments({args.begin() + 1, args.end()});
  if (parsed.help) {
    std::cout << game::PlayUsage();
    return 0;
  }
  if (!parsed.options) {
    std::cerr << "frostroll: " << parsed.error << "\n";
    return 2;
  }
  return game::RunPlay(*parsed.options, std::cout);
}
