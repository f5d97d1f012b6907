// Whole races headless: game seconds simulated per wall second for one level with the
// default five racers, and the cost of a frame as the bot count grows on a long track.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/game/scenes.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/map/block_builder.h"
#include "gameplay/map/map.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/scene/scene_manager.h"

namespace {

// The race scene built and its start step run with `bots` bots on `track`.
void StartRace(engine::Engine& engine, int bots, const std::string& track) {
  game::RegisterScenes();
  engine.scenes().LoadFirst("Game");
  auto gm = GameManager::Instance();
  if (!track.empty()) {
    gm->mapDataString = {track};
    gm->mutableMapData().clear();
  }
  if (bots >= 0) {
    // The map hands the start block's points to the race, so the extra points go on the
    // start block: its own four, then a grid of rows behind them.
    gm->map->listMapObject = LoadBlockTemplates();
    for (auto& t : gm->map->listMapObject) {
      if (t.ID != 0) continue;
      t.prefab = [own = t.prefab, bots](engine::Transform* parent) {
        auto made = own(parent);
        auto block = made ? made->GetComponent<MapTransition>() : engine::Ref<MapTransition>();
        for (int i = block ? static_cast<int>(block->botStartPoints.size()) : bots; i < bots; ++i) {
          auto point = engine::GameObject::Create("BotStart", &made->transform());
          const int extra = i - 4;
          point->transform().SetLocalPosition(
              {-9.f + 2.f * static_cast<float>(extra % 10), 0.f, -4.f - 0.8f * static_cast<float>(extra / 10)});
          block->botStartPoints.push_back(point->transform().Self<engine::Transform>());
        }
        return made;
      };
    }
    gm->numberBot = bots;
  }
  engine.Frame();  // the start step builds the track and the bots
  gm->CountDownStart();
  engine.RunUntil([&] { return gm->IsPlaying(); }, 10.0);
}

void BM_WholeLevel(benchmark::State& state) {
  double gameSeconds = 0.0, wallSeconds = 0.0;
  for (auto _ : state) {
    engine::Engine engine;
    StartRace(engine, -1, "");
    auto gm = GameManager::Instance();
    const double from = engine.time();
    const auto wallFrom = std::chrono::steady_clock::now();
    engine.RunUntil([&] { return !gm->IsPlaying(); }, 300.0);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallFrom).count();
    gameSeconds += engine.time() - from;
  }
  state.counters["game s/wall s"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
  state.counters["race s"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeLevel)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FrameByBotCount(benchmark::State& state) {
  engine::Engine engine;
  StartRace(engine, static_cast<int>(state.range(0)), "0 8 0 20 0 9 0 22 0 10 0 99 100");
  for (auto _ : state) engine.Frame();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["racers"] = static_cast<double>(GameManager::Instance()->listPlayer().size());
}
BENCHMARK(BM_FrameByBotCount)->Arg(4)->Arg(39)->Arg(159)->Unit(benchmark::kMicrosecond);

}  // namespace
