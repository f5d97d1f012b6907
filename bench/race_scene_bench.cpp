// Frames per second of the race scene, headless.
#include <benchmark/benchmark.h>

#include "tests/support/race_context.h"

// Takes a headless race scene ten steps past loading before timing starts, then counts each
// further step as one frame of the reported rate.
static void BM_RaceSceneFrame(benchmark::State& state) {
  race_test::RaceContext race;
  race.Start();
  race.LoadRaceScene();
  race.Step(10);
  for (auto _ : state) race.Step();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaceSceneFrame);
