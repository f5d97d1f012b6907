/*
 * Runs the game in an SDL window with an OpenGL 3.3 core context. The parser handles the window's
 * own options and leaves the shared ones to the parser of `play`. The runner then sets up in a
 * strict order: preferences check, SDL, window, context, engine, view, scenes. Each loop turn
 * reads events, steers the joystick from the autopilot, mouse or keys, steps the engine by the
 * real time elapsed, draws and swaps.
 */
#include "app/window/window_command.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <ostream>
#include <random>
#include <set>

#include "app/game/autopilot.h"
#include "app/game/headless_player.h"
#include "app/game/play.h"
#include "app/game/scenes.h"
#include "app/window/game_looks.h"
#include "gameplay/movement/player_movement.h"
#include "platform/engine/app/application.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/joystick.h"
#include "platform/engine/localization/system_language.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/screen.h"
#include "platform/engine/ui/ui_input.h"
#include "platform/render/view.h"
#include "platform/sdk/ads/ads_sdk.h"

namespace game {

namespace {

// The extra %c catches trailing text: "540x960" converts two fields and passes, while "540x960px"
// converts three and is refused. `out` is written only on success.
bool ParseSize(const std::string& text, glm::ivec2& out) {
  int w = 0, h = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2) return false;
  if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
  out = {w, h};
  return true;
}

// The floating joystick of the mouse: a press on the lower two thirds becomes the stick
// once it moves past the drag threshold; the stick points from the press to the pointer.
struct MouseStick {
  // On a screen 960 pixels high the stick is fully deflected after a drag of 76.8 pixels.
  static constexpr float kRadiusShare = 0.08f;  // of the screen height: full deflection
  bool down = false;
  // Set at the press if it landed in the steering area; `active` follows once the drag is long
  // enough, and until then the press may still be a tap.
  bool mayStick = false;
  bool active = false;
  glm::vec2 origin{0.f}, at{0.f};

  float radius() const { return engine::Screen::height() * kRadiusShare; }
  glm::vec2 direction() const {
    // Length is capped at 1: a drag of half the radius gives half deflection, and anything past
    // the radius keeps its direction only.
    const glm::vec2 d = (at - origin) / radius();
    const float length = glm::length(d);
    return length > 1.f ? d / length : d;
  }
};

// A square whose corner radius is half its side, which the UI drawing rounds into a disc.
render::UiItem Circle(glm::vec2 centre, float radius, glm::vec4 color) {
  render::UiItem item;
  item.corners = {glm::vec3(centre + glm::vec2(-radius, -radius), 0.f), glm::vec3(centre + glm::vec2(-radius, radius), 0.f),
                  glm::vec3(centre + glm::vec2(radius, radius), 0.f), glm::vec3(centre + glm::vec2(radius, -radius), 0.f)};
  item.size = glm::vec2(radius * 2.f);
  item.cornerRadius = radius;
  item.color = color;
  return item;
}

// Frees the context before its window, and SDL last. Declared in RunWindow before the engine and
// the view, it is destroyed after them on every return path.
struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~SdlWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

}  // namespace

std::string WindowUsage() {
  return R"(Usage: frostroll window [options]

Opens the game in a window and plays it on real time. With the mouse, press and drag on
the lower two thirds of the window to steer (a floating joystick), click to tap; WASD or
the arrow keys steer too. Escape or closing the window quits and saves.

Options:
  --seed S            seed of the random source (default: a random seed, printed)
  --prefs FILE        preferences file (default as for frostroll play)
  --human MODE        player: you play (default); autopilot: the built-in player
                      plays and you watch
  --ads PROFILE       how the simulated ad network answers: fill, none or flaky
  --size WxH          the window's size in pixels (default 540x960); it can be resized
  --screenshot FILE   F12 writes the current frame to FILE as a PNG
  --help              show this text
)";
}

// Reads left to right and stops at the first error or at help, whichever comes first. `options` is
// set only when everything passed, so callers can test it alone once help is ruled out.
WindowParseResult ParseWindowArguments(const std::vector<std::string>& args) {
  WindowParseResult result;
  WindowOptions o;
  // The options shared with `play` are read by its parser.
  static const std::set<std::string> kShared = {"--seed", "--prefs", "--ads"};
  std::vector<std::string> shared;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      result.help = true;
      return result;
    }
    const bool takesValue = kShared.count(a) || a == "--human" || a == "--size" || a == "--screenshot";
    if (!takesValue) {
      result.error = "unknown option '" + a + "' (see frostroll window --help)";
      return result;
    }
    if (i + 1 >= args.size()) {
      result.error = "option " + a + " needs a value";
      return result;
    }
    // The next argument is taken as the value whatever it looks like, even if it begins with
    // dashes.
    const std::string& v = args[++i];
    if (kShared.count(a)) {
      // Kept as option and value pairs in their order, for the other parser to check below.
      shared.push_back(a);
      shared.push_back(v);
    } else if (a == "--human") {
      if (v != "player" && v != "autopilot") {
        result.error = "--human is player or autopilot, got '" + v + "'";
        return result;
      }
      o.autopilot = v == "autopilot";
    } else if (a == "--size") {
      if (!ParseSize(v, o.size)) {
        result.error = "--size needs WIDTHxHEIGHT, each from 64 to 8192 pixels, got '" + v + "'";
        return result;
      }
    } else if (v.empty()) {
      // Only --screenshot is left at this point in the chain.
      result.error = "--screenshot needs a file name";
      return result;
    } else {
      o.screenshotPath = v;
    }
  }
  // Called even when no shared option was given, so the defaults also come from there.
  const ParseResult play = ParsePlayArguments(shared);
  if (!play.options) {
    result.error = play.error;
    return result;
  }
  o.seed = play.options->seed;
  o.prefsPath = play.options->prefsPath;
  o.ads = play.options->ads;
  result.options = o;
  return result;
}

// Returns 0 after a normal quit, 1 when something fails to start and 2 when the preferences file
// cannot be used.
int RunWindow(const WindowOptions& options, std::ostream& out) {
  out.setf(std::ios::unitbuf);  // the account shows as the game goes
  const std::string prefsPath = options.prefsPath.empty() ? DefaultPrefsPath() : options.prefsPath;
  // As for play: only a regular file of our own is ever replaced.
  if (const std::string why = engine::JsonFilePrefsStorage::CheckWritable(prefsPath); !why.empty()) {
    out << "frostroll: cannot keep preferences at " << prefsPath << ": " << why << "\n";
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    out << "frostroll: no window: " << SDL_GetError() << "\n";
    return 1;
  }
  SdlWindow sdl;
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  sdl.window = SDL_CreateWindow("Frostroll", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.size.x, options.size.y,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!sdl.window) {
    out << "frostroll: no window: " << SDL_GetError() << "\n";
    return 1;
  }
  sdl.context = SDL_GL_CreateContext(sdl.window);
  if (!sdl.context) {
    out << "frostroll: no OpenGL 3.3 context: " << SDL_GetError() << "\n";
    return 1;
  }
  // Asks for vsync. The driver may not grant it, which the end of the loop checks for.
  SDL_GL_SetSwapInterval(1);

  // Printed below, so a random run can be repeated with --seed.
  const uint64_t seed = options.seed ? *options.seed : std::random_device{}();
  engine::EngineOptions eo;
  eo.seed = seed;
  auto prefsFile = std::make_shared<engine::JsonFilePrefsStorage>(prefsPath);
  eo.prefsStorage = prefsFile;
  eo.startUnixSeconds = static_cast<int64_t>(std::time(nullptr));
  engine::Engine engine(eo);
  engine.app().systemLanguage = engine::SystemLanguageFromEnvironment();
  out << "Frostroll: seed " << seed << ", preferences " << prefsPath << "\n";
  if (!prefsFile->loadNotice().empty()) out << prefsFile->loadNotice() << "\n";
  PrintLog(engine, out);
  if (!options.ads.empty() && !sdk::AdsSdk::Get().SetProfile(options.ads)) return 1;

  // Built only now because it needs the current OpenGL context made above.
  auto view = std::make_unique<render::View>(GameSceneReader());
  if (!view->ok()) {
    out << "frostroll: cannot draw: " << view->error() << "\n";
    return 1;
  }
  int drawW = 0, drawH = 0;
  // On high-density displays the drawable is larger than the window, so the game's screen size is
  // taken from the drawable.
  SDL_GL_GetDrawableSize(sdl.window, &drawW, &drawH);
  engine::Screen::SetSize({static_cast<float>(drawW), static_cast<float>(drawH)});

  RegisterScenes();
  if (!engine.scenes().LoadFirst("Startup")) return 1;

  // Idle when a person plays, as the input then comes from the real mouse and keys.
  const HumanMode mode = options.autopilot ? HumanMode::Autopilot : HumanMode::Idle;
  HeadlessPlayer person(mode);
  Autopilot pilot(mode);
  // The same named joystick that PlayerMovement defines, so setting it here steers the human.
  engine::Joystick& stick = engine::Joystick::Get(PlayerMovement::kJoystick);
  engine::UiInput& input = engine::UiInput::Current();
  MouseStick mouse;
  bool keysSteered = false;
  bool quit = false;
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());

  // Turns window coordinates, with y down, into drawable pixels with y up. With a 540x960 window
  // and a 1080x1920 drawable, a click at (270, 240) becomes (540, 1440).
  auto toScreen = [&](int x, int y) {
    int winW = 1, winH = 1;
    SDL_GetWindowSize(sdl.window, &winW, &winH);
    const glm::vec2 scale(static_cast<float>(drawW) / static_cast<float>(std::max(1, winW)),
                          static_cast<float>(drawH) / static_cast<float>(std::max(1, winH)));
    return glm::vec2(static_cast<float>(x) * scale.x, static_cast<float>(drawH) - static_cast<float>(y) * scale.y);
  };

  while (!quit && !engine.quitting()) {
    bool shoot = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_KEYDOWN:
          if (e.key.keysym.sym == SDLK_ESCAPE) quit = true;
          if (e.key.keysym.sym == SDLK_F12 && !options.screenshotPath.empty()) shoot = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            SDL_GL_GetDrawableSize(sdl.window, &drawW, &drawH);
            // At least 1 by 1, so a window shrunk to nothing causes no division by a zero size.
            engine::Screen::SetSize({static_cast<float>(std::max(1, drawW)), static_cast<float>(std::max(1, drawH))});
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT && !options.autopilot) {
            const glm::vec2 p = toScreen(e.button.x, e.button.y);
            // With y up, a value below two thirds of the height is the lower part: under 640 on a
            // 960 screen. The press also goes to the UI, so buttons there still work.
            mouse = MouseStick{true, p.y < engine::Screen::height() * 2.f / 3.f, false, p, p};
            input.PointerDown(p);
          }
          break;
        case SDL_MOUSEMOTION:
          if (mouse.down) {
            mouse.at = toScreen(e.motion.x, e.motion.y);
            input.PointerMove(mouse.at);
            // Stays active until release, even if the pointer comes back to where it started.
            if (mouse.mayStick && glm::length(mouse.at - mouse.origin) > input.dragThreshold) mouse.active = true;
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && mouse.down) {
            input.PointerUp(toScreen(e.button.x, e.button.y));
            // Released only if the mouse had taken the stick; a plain tap leaves it alone.
            if (mouse.active) stick.Release();
            mouse = MouseStick{};
          }
          break;
        default: break;
      }
    }

    // One source steers per frame: the autopilot first, then an active mouse stick, then the keys.
    if (options.autopilot) {
      person.Look();
      pilot.Drive();
    } else if (mouse.active) {
      stick.Set(mouse.direction());
    } else {
      const Uint8* keys = SDL_GetKeyboardState(nullptr);
      // Opposite keys cancel out: D and A together give 0.
      const float x = static_cast<float>((keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT]) -
                                         (keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT]));
      const float y = static_cast<float>((keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) -
                                         (keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]));
      if (x != 0.f || y != 0.f) {
        // Normalised so diagonals are no faster: W with D gives about (0.71, 0.71). The test above
        // keeps a zero vector out.
        stick.Set(glm::normalize(glm::vec2(x, y)));
        keysSteered = true;
      } else if (keysSteered) {
        // Done once, when the last key goes up; the flag stops it from repeating on idle frames.
        stick.Release();
        keysSteered = false;
      }
    }

    const Uint64 now = SDL_GetPerformanceCounter();
    const double elapsed = static_cast<double>(now - last) / frequency;
    last = now;
    // After a stall, such as a dragged window, the game moves on by 0.1 seconds at most; the lower
    // bound keeps the step above zero.
    engine.SetFrameSeconds(std::clamp(elapsed, 0.001, 0.1));
    engine.Frame();

    // Makes the window's own framebuffer the target, whatever was bound during the frame.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    view->Draw({drawW, drawH}, [&](render::DrawScene& scene) {
      if (!mouse.active) return;
      // Drawn above the scene only while the mouse steers: a faint base at the press, and a
      // smaller knob offset by the capped direction so it never leaves the base's edge by more
      // than its own radius.
      scene.topmost.push_back(Circle(mouse.origin, mouse.radius(), {1.f, 1.f, 1.f, 0.3f}));
      scene.topmost.push_back(Circle(mouse.origin + mouse.direction() * mouse.radius(), mouse.radius() * 0.45f,
                                     {1.f, 1.f, 1.f, 0.75f}));
    });
    if (shoot) {
      // Read before the swap, after which the back buffer's content is undefined.
      const render::Pixels pixels = render::ReadFramebuffer({drawW, drawH});
      std::string error;
      if (render::WritePng(options.screenshotPath, pixels, error))
        out << "Screenshot: " << options.screenshotPath << "\n";
      else
        out << "frostroll: " << error << "\n";
    }
    SDL_GL_SwapWindow(sdl.window);
    // Without vsync (a virtual display) keep to about 60 frames a second.
    if (SDL_GL_GetSwapInterval() == 0) {
      // Measured from before the engine step, so simulation and drawing both count. With 6 ms
      // spent, about 10 ms of the 16.7 are slept.
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
      if (spent < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
    }
  }
  // Runs for either way out of the loop, while the window and context still exist.
  engine.Quit();
  view.reset();  // its GL objects go while the context is current
  return 0;
}

}  // namespace game
