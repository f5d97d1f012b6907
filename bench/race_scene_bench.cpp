// Frames per second of the race scene, headless.
#include <benchmark/benchmark.h>

#include "app/game/scenes.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/scene/scene_manager.h"

static void BM_RaceSceneFrame(benchmark::State& state) {
  engine::Engine engine;
  game::RegisterScenes();
  engine.scenes().LoadFirst("Game");
  engine.RunFrames(10);
  for (auto _ : state) engine.Frame();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaceSceneFrame);
