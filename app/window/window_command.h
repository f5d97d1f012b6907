#pragma once
// `frostroll window`: the game in an SDL2 window, drawn every frame and paced by vsync
// on real time. A person plays with the mouse (a press-and-drag on the lower two thirds
// is a floating joystick, drawn where the press began; a click taps through the UI) or
// the keyboard (WASD or the arrow keys steer), or watches the built-in player.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace game {

struct WindowOptions {
  std::optional<uint64_t> seed;
  std::string prefsPath;  // empty: the default place
  bool autopilot = false;  // the built-in player plays; the person watches
  std::string ads;         // network profile of the ads stand-in
  glm::ivec2 size{540, 960};
  std::string screenshotPath;  // F12 writes the frame here
};

struct WindowParseResult {
  std::optional<WindowOptions> options;
  bool help = false;
  std::string error;
};

WindowParseResult ParseWindowArguments(const std::vector<std::string>& args);
std::string WindowUsage();
int RunWindow(const WindowOptions& options, std::ostream& out);

}  // namespace game
