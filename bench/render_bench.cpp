// Offscreen drawing with Mesa's software renderer: one race frame of level 1 at the
// phone's half and full size, and how a frame splits between simulating and drawing.
// The goal is 60 frames a second at 540 x 960 on one core, so Mesa gets one thread
// (LP_NUM_THREADS=1) unless the environment says otherwise.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/game/autopilot.h"
#include "app/game/scenes.h"
#include "app/window/game_looks.h"
#include "foundation/prefs/prefs.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/racers/player.h"
#include "platform/engine/clock/wall_clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/screen.h"
#include "platform/render/view.h"
#include "services/ads/manager_ads.h"

namespace {

const int kMesaThreads = [] {
  setenv("LP_NUM_THREADS", "1", 0);
  return std::atoi(std::getenv("LP_NUM_THREADS"));
}();

// Level 1 racing for a few seconds, the camera behind the human as the race camera is.
struct Race {
  engine::Engine engine;
  std::unique_ptr<render::OffscreenView> view;
  game::Autopilot pilot{game::HumanMode::Autopilot};

  explicit Race(glm::ivec2 screen) {
    engine::Screen::SetSize(glm::vec2(screen));
    // No daily reward due and no wheel: the race shows its HUD only.
    Prefs::SAVE_TIME_DAILY(engine.clock().FormatNow());
    ManagerAds::CanShowSpin = false;
    game::RegisterScenes();
    engine.scenes().LoadFirst("Game");
    engine.Frame();
    auto gm = GameManager::Instance();
    gm->CountDownStart();
    engine.RunUntil([&] { return gm->IsPlaying(); }, 10.0);
    for (int i = 0; i < 180; ++i) Step();
    std::string error;
    view = render::OffscreenView::Create(game::GameSceneReader(), error);
  }
  void Step() {
    pilot.Drive();
    engine.Frame();
    if (auto camera = engine::Camera::main()) {
      const glm::vec3 human = GameManager::Instance()->player->transform().position();
      camera->transform().SetPosition(human + glm::vec3(0.f, 6.f, -9.f));
      camera->transform().LookAt(human);
    }
  }
  void Draw(glm::ivec2 size) {
    view->context().MakeCurrent();
    view->context().BindTarget(size);
    view->view().Draw(size);
    glFinish();
  }
};

void BM_RaceFrameOffscreen(benchmark::State& state) {
  const glm::ivec2 size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Race race(size);
  if (!race.view) {
    state.SkipWithError("no OpenGL context offscreen");
    return;
  }
  for (auto _ : state) race.Draw(size);
  state.counters["solids"] = race.view->view().renderer().stats().solids;
  state.counters["draw calls"] = race.view->view().renderer().stats().drawCalls;
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaceFrameOffscreen)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->UseRealTime();

// One whole frame as the window runs it: the engine's frame, then reading and drawing.
void BM_FrameSimulateThenDraw(benchmark::State& state) {
  const glm::ivec2 size(540, 960);
  Race race(size);
  if (!race.view) {
    state.SkipWithError("no OpenGL context offscreen");
    return;
  }
  using Clock = std::chrono::steady_clock;
  double simulate = 0, draw = 0;
  for (auto _ : state) {
    const auto a = Clock::now();
    race.Step();
    const auto b = Clock::now();
    race.Draw(size);
    const auto c = Clock::now();
    simulate += std::chrono::duration<double>(b - a).count();
    draw += std::chrono::duration<double>(c - b).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["simulate ms"] = simulate / n * 1000.0;
  state.counters["draw ms"] = draw / n * 1000.0;
  state.counters["draw share"] = simulate + draw > 0 ? draw / (simulate + draw) : 0.0;
  state.counters["Mesa threads"] = kMesaThreads;
}
BENCHMARK(BM_FrameSimulateThenDraw)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

}  // namespace
