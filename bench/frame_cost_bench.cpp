// What a frame costs as `frostroll play` runs it: the game started from the start-up
// scene, the built-in player tapping the screens and the autopilot steering the human.
// Each benchmark times only the engine's frames (wall time; "cpu us" is the thread's own
// processor time) and counts their heap allocations.
//   BM_RaceFrame     frames of a race in progress (20 s from 3 s after the start)
//   BM_MenuFrame     frames of the home screen, nobody tapping
//   BM_BuildLevel    building a level's track in a loaded race scene
//   BM_PlayLevels    a whole `frostroll play --levels 3`: game seconds per wall second
// "quiet" frames are those in which nothing was logged, played, felt or set off.
// FROSTROLL_ALLOC_TRACE=1 prints the call stack of every allocation in a measured frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "app/game/autopilot.h"
#include "app/game/headless_player.h"
#include "app/game/play.h"
#include "app/game/scenes.h"
#include "bench/heap_count.h"
#include "foundation/prefs/prefs.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/map/map.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/haptics/haptics.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/particles/particle_system.h"
#include "platform/engine/scene/scene_manager.h"
#include "tests/support/race_context.h"

namespace {

using Clock = std::chrono::steady_clock;

// The frames measured: their wall times and allocation counts.
// Processor time of this thread: unlike the wall clock, it leaves out the time the thread
// waited for a core on a busy machine.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct FrameStats {
  std::vector<double> seconds;
  double cpuSeconds = 0.0;
  std::vector<uint64_t> allocations;
  // Frames in which nothing was logged, heard, felt or set off (no event's own work).
  size_t quietFrames = 0;
  uint64_t quietAllocations = 0;

  void Report(benchmark::State& state) {
    if (seconds.empty()) return;
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    const size_t p99 = std::min(sorted.size() - 1, sorted.size() * 99 / 100);
    uint64_t total = 0;
    size_t clean = 0;
    for (uint64_t a : allocations) {
      total += a;
      clean += a == 0 ? 1 : 0;
    }
    state.counters["cpu us"] = cpuSeconds / static_cast<double>(seconds.size()) * 1e6;
    state.counters["p99 us"] = sorted[p99] * 1e6;
    state.counters["max us"] = sorted.back() * 1e6;
    std::vector<uint64_t> byCount = allocations;
    std::sort(byCount.begin(), byCount.end());
    state.counters["allocs/frame"] = static_cast<double>(total) / static_cast<double>(allocations.size());
    state.counters["median allocs"] = static_cast<double>(byCount[byCount.size() / 2]);
    state.counters["alloc-free %"] = 100.0 * static_cast<double>(clean) / static_cast<double>(allocations.size());
    state.counters["quiet %"] = 100.0 * static_cast<double>(quietFrames) / static_cast<double>(allocations.size());
    state.counters["quiet allocs"] = static_cast<double>(quietAllocations);
  }
};

// A game started from the start-up scene, driven as `frostroll play` drives it.
struct Session {
  explicit Session(uint64_t seed, int level) : engine(race.Start({.seed = seed})) {
    Prefs::SAVE_LEVEL(level);
    game::RegisterScenes();
    engine.scenes().LoadFirst("Startup");
  }

  // One frame with the player looking (when asked) and the autopilot steering; gives
  // the frame's wall time.
  double Step(bool look, FrameStats* stats = nullptr) {
    if (look) person.Look();
    pilot.Drive();
    const auto events = EventCounts();
    const uint64_t allocationsBefore = bench::HeapAllocations();
    const double cpuFrom = ThreadSeconds();
    const auto from = Clock::now();
    bench::TraceAllocations(stats != nullptr);
    engine.Frame();
    bench::TraceAllocations(false);
    const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
    const double cpu = ThreadSeconds() - cpuFrom;
    const uint64_t allocations = bench::HeapAllocations() - allocationsBefore;
    if (stats) {
      stats->seconds.push_back(seconds);
      stats->cpuSeconds += cpu;
      stats->allocations.push_back(allocations);
      const bool quiet = EventCounts() == events;
      if (quiet) {
        ++stats->quietFrames;
        stats->quietAllocations += allocations;
      }
      if (allocations > 0 && bench::AllocationTraceWanted())
        std::fprintf(stderr, "== the frame above was %s\n", quiet ? "quiet" : "busy");
    }
    return seconds;
  }

  // How much the game has logged, played, felt and set off so far.
  std::array<size_t, 4> EventCounts() const {
    return {engine.log().entries().size(), engine::AudioMixer::Get().events().size(),
            engine::Haptics::Get().played().size(), engine::ParticleLog::Get().events().size()};
  }

  bool StepUntil(const std::function<bool()>& done, double maxGameSeconds) {
    const double end = engine.time() + maxGameSeconds;
    while (!done()) {
      if (engine.time() > end) return false;
      Step(true);
    }
    return true;
  }

  static bool Racing() { return GameManager::HasInstance() && GameManager::Instance()->IsPlaying(); }

  race_test::RaceContext race;
  engine::Engine& engine;
  game::HeadlessPlayer person{game::HumanMode::Autopilot};
  game::Autopilot pilot{game::HumanMode::Autopilot};
};

void MeasureFrames(benchmark::State& state, Session& session, bool look) {
  FrameStats stats;
  for (auto _ : state) state.SetIterationTime(session.Step(look, &stats));
  stats.Report(state);
}

void BM_RaceFrame(benchmark::State& state) {
  Session session(1, static_cast<int>(state.range(0)));
  if (!session.StepUntil(Session::Racing, 60.0)) {
    state.SkipWithError("the race did not start");
    return;
  }
  // Pools and buffers reach the race's sizes in its first seconds.
  for (int i = 0; i < 180; ++i) session.Step(true);
  MeasureFrames(state, session, true);
  if (!Session::Racing()) state.SkipWithError("the race ended while it was measured");
}
// 20 game seconds of racing: the whole race is about 26 s on level 1.
BENCHMARK(BM_RaceFrame)->Arg(1)->Arg(3)->Iterations(1200)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MenuFrame(benchmark::State& state) {
  Session session(1, 1);
  if (!session.StepUntil([&] { return session.engine.scenes().loadCount() > 0 && GameManager::HasInstance(); },
                         30.0)) {
    state.SkipWithError("the race scene did not load");
    return;
  }
  // The player closes the daily reward, then nobody taps: the home screen stays up.
  const double closeBy = session.engine.time() + 1.0;
  session.StepUntil([&] { return session.engine.time() >= closeBy; }, 2.0);
  for (int i = 0; i < 60; ++i) session.Step(false);
  MeasureFrames(state, session, false);
}
BENCHMARK(BM_MenuFrame)->Iterations(1200)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BuildLevel(benchmark::State& state) {
  race_test::RaceContext race;
  auto& engine = race.Start();
  race.LoadRaceScene();
  race.Step();  // the start step builds level 1
  auto map = race.gm().map;
  const int level = static_cast<int>(state.range(0));
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = bench::HeapAllocations();
    const auto from = Clock::now();
    map->GenerateMap(level);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - from).count());
    allocations += bench::HeapAllocations() - before;
    engine.Frame();  // the old track is freed at the end of the frame
  }
  state.counters["blocks"] = static_cast<double>(map->blocks().size());
  state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuildLevel)->Arg(1)->Arg(10)->Arg(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// The largest time stamp in the account: where the run's game clock stopped.
double LastStamp(const std::string& account) {
  std::istringstream in(account);
  double last = 0.0;
  for (std::string line; std::getline(in, line);) {
    double t = 0.0;
    if (std::sscanf(line.c_str(), " %lf ", &t) == 1) last = std::max(last, t);
  }
  return last;
}

void BM_PlayLevels(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("frostroll-bench-" + std::to_string(::getpid()));
  double gameSeconds = 0.0, wallSeconds = 0.0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    game::PlayOptions o;
    o.levels = static_cast<int>(state.range(0));
    o.seed = 1;
    o.prefsPath = (dir / "prefs.json").string();
    o.startTime = 1798761600;
    std::ostringstream out;
    const auto from = Clock::now();
    game::RunPlay(o, out);
    const double wall = std::chrono::duration<double>(Clock::now() - from).count();
    state.SetIterationTime(wall);
    wallSeconds += wall;
    gameSeconds += LastStamp(out.str());
  }
  std::filesystem::remove_all(dir);
  state.counters["game s/wall s"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
  state.counters["game s"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayLevels)->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
