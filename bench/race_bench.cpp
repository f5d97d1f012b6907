// Whole races headless: game seconds simulated per wall second for one level with the
// default five racers, and the cost of a frame as the bot count grows on a long track.
#include <benchmark/benchmark.h>

#include <chrono>

#include "gameplay/flow/game_manager.h"
#include "tests/support/race_context.h"

namespace {

// The race scene built and its start step run with `bots` bots on `track` (the level's own
// when empty), counted down to the race.
void StartRace(race_test::RaceContext& race, int bots, const std::string& track) {
  race.Start();
  race.LoadRaceScene(track);
  auto& gm = race.gm();
  if (bots >= 0) {
    // More start points in rows behind the scene's own.
    const size_t own = gm.botPos.size();
    for (size_t i = own; own > 0 && i < static_cast<size_t>(bots); ++i) {
      auto point = engine::GameObject::Create("BotStart");
      const auto& from = gm.botPos[i % own];
      point->transform().SetPosition(from->position() +
                                     glm::vec3(0.f, 0.f, -0.8f * static_cast<float>(i / own)));
      gm.botPos.push_back(point->transform().Self<engine::Transform>());
    }
    gm.numberBot = bots;
  }
  race.Step();  // the start step builds the track and the bots
  race.StartRace(10.0);
}

void BM_WholeLevel(benchmark::State& state) {
  double gameSeconds = 0.0, wallSeconds = 0.0;
  for (auto _ : state) {
    race_test::RaceContext race;
    StartRace(race, -1, "");
    const double from = race.engine().time();
    const auto wallFrom = std::chrono::steady_clock::now();
    race.PlayToEnd(300.0);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallFrom).count();
    gameSeconds += race.engine().time() - from;
  }
  state.counters["game s/wall s"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
  state.counters["race s"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeLevel)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FrameByBotCount(benchmark::State& state) {
  race_test::RaceContext race;
  StartRace(race, static_cast<int>(state.range(0)), "0 8 0 20 0 9 0 22 0 10 0 99 100");
  for (auto _ : state) race.Step();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameByBotCount)->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
