// The frame: phase order, clocks, fixed steps, time scale, main-thread callbacks, modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/routine/routine.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/tween/tween.h"
#include "tests/platform/engine/core/engine_test_support.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Routine;
using engine_test::EngineTest;
using engine_test::Recorder;
using engine_test::Steps;

// Notes each module hook.
class RecordingModule : public engine::EngineModule {
 public:
  // Null means silent, so a test can install the module early and connect the list only for the
  // frames it records.
  Steps* steps = nullptr;
  void OnFrameStart() override { Note("module.FrameStart"); }
  void OnFixedStep() override { Note("module.FixedStep"); }
  void OnTweens() override { Note("module.Tweens"); }
  void OnAnimators() override { Note("module.Animators"); }
  void OnEndOfFrame() override { Note("module.EndOfFrame"); }

 private:
  void Note(const char* s) {
    if (steps) steps->push_back(s);
  }
};

// Notes each write of the preferences.
class RecordingStorage : public engine::MemoryPrefsStorage {
 public:
  Steps* steps = nullptr;
  // Notes the write, then hands the data to the memory storage so that saving still works as
  // usual.
  bool Save(const engine::PrefsData& data) override {
    if (steps) steps->push_back("prefs.Save");
    return MemoryPrefsStorage::Save(data);
  }
};

class RoutineHost : public engine::Component {
 public:
  // The pointer is copied into the coroutine, so the list it points to must live until the routine
  // has resumed.
  static Routine NextFrameNote(Steps* steps) {
    co_await engine::NextFrame{};
    steps->push_back("routine");
  }
  static Routine EndOfFrameNote(Steps* steps) {
    co_await engine::WaitForEndOfFrame{};
    steps->push_back("endOfFrame");
  }
};

TEST(FrameOrderTest, PhasesRunInTheDocumentedOrder) {
  // Comes before the engine so that it is destroyed after it: recorders hold a pointer to this
  // list and still write steps during teardown.
  Steps steps;
  auto storage = std::make_shared<RecordingStorage>();
  engine::EngineOptions options;
  options.prefsStorage = storage;
  Engine engine(options);
  engine.Module<RecordingModule>();

  auto keep = GameObject::Create("keep");
  keep->AddComponent<Recorder>(&steps, "a", true);
  auto host = keep->AddComponent<RoutineHost>();
  // Keeps recorder "a" and the routine host out of the scene change at the end of the recorded
  // frame, so only "old" is removed with the old scene.
  engine::DontDestroyOnLoad(*keep);
  auto oldScene = GameObject::Create("old");
  oldScene->AddComponent<Recorder>(&steps, "old");
  auto doomed = GameObject::Create("doomed");
  doomed->AddComponent<Recorder>(&steps, "d");
  engine.scenes().Register("Next", [&] { GameObject::Create("new")->AddComponent<Recorder>(&steps, "new"); });
  engine.Frame();  // first frame: starts, no fixed step yet

  // Set up the recorded frame.
  auto late = GameObject::Create("late");
  // Added after the first frame, so its Start is still due and falls in the recorded frame, while
  // "a" has already started. Its Awake and OnEnable are written right here and dropped by the
  // clear below.
  late->AddComponent<Recorder>(&steps, "b", true);
  engine::DontDestroyOnLoad(*late);
  engine.Module<RecordingModule>().steps = &steps;
  storage->steps = &steps;
  engine.Post([&] { steps.push_back("posted"); });
  host->StartCoroutine(RoutineHost::NextFrameNote(&steps));
  host->StartCoroutine(RoutineHost::EndOfFrameNote(&steps));  // ends at the end of the next frame
  steps.clear();
  // Lasts 5 s, far longer than one frame, so it is sure to be running in the recorded frame.
  engine::tween::To(
      nullptr, [] { return 0.f; }, [](float) {}, 1.f, 5.f)
      .OnUpdate([&] { steps.push_back("tween"); });
  // Leaves a changed preference for the frame to write at its end.
  engine::PlayerPrefs::SetInt("k", 1);
  // This and the scene load are only requests here; both are carried out in the last phase of the
  // frame, the destroy before the scene change.
  engine::Destroy(doomed);
  engine.scenes().LoadSceneAsync("Next");

  engine.Frame();
  // One fixed step is due: two frames make 2/60 = 0.033 s, past the first step at 0.02 s but short
  // of the second at 0.04 s. The new scene's object gets only Awake and OnEnable, as its Start
  // waits for the next frame.
  const Steps expected = {
      "module.FrameStart", "posted", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "module.FixedStep",
      "a.Update", "b.Update", "routine", "tween", "module.Tweens", "module.Animators", "a.LateUpdate",
      "b.LateUpdate", "endOfFrame", "module.EndOfFrame", "prefs.Save", "d.OnDisable", "d.OnDestroy", "old.OnDisable",
      "old.OnDestroy", "new.Awake", "new.OnEnable",
  };
  EXPECT_EQ(steps, expected);
  // Stop listening before the engine goes.
  storage->steps = nullptr;
  engine.Module<RecordingModule>().steps = nullptr;
  steps.clear();
}

TEST(FrameOrderTest, EndOfFrameWaitRunsAfterLateUpdateBeforeModuleHook) {
  Steps steps;
  Engine engine;
  auto go = GameObject::Create("go");
  go->AddComponent<Recorder>(&steps, "a", true);
  auto host = go->AddComponent<RoutineHost>();
  engine.Frame();
  engine.Module<RecordingModule>().steps = &steps;
  steps.clear();
  // Started inside the frame (from an update), so it ends at that frame's end.
  bool started = false;
  go->GetComponent<Recorder>()->onUpdate = [&] {
    // Update calls this every frame, and a second routine would add another "endOfFrame".
    if (started) return;
    started = true;
    host->StartCoroutine(RoutineHost::EndOfFrameNote(&steps));
  };
  engine.Frame();
  // Gives the position of a step's first entry, or steps.size() when the step was never written,
  // which lies beyond each one that was.
  auto at = [&](const std::string& s) { return std::find(steps.begin(), steps.end(), s) - steps.begin(); };
  EXPECT_LT(at("a.LateUpdate"), at("endOfFrame"));
  EXPECT_LT(at("endOfFrame"), at("module.EndOfFrame"));
  EXPECT_LT(at("endOfFrame"), static_cast<long>(steps.size()));
  engine.Module<RecordingModule>().steps = nullptr;
}

using FrameTest = EngineTest;

TEST_F(FrameTest, HeadlessFrameAdvancesSixtiethOfASecond) {
  engine.RunFrames(60);
  EXPECT_EQ(engine.frameCount(), 60);
  EXPECT_NEAR(engine.unscaledTime(), 1.0, 1e-9);
  EXPECT_NEAR(engine.time(), 1.0, 1e-9);
  EXPECT_NEAR(engine::Time::deltaTime(), 1.0 / 60, 1e-7);
  EXPECT_NEAR(engine::Time::unscaledDeltaTime(), 1.0 / 60, 1e-7);
}

TEST_F(FrameTest, ScaledTimeIsRealTimesScale) {
  struct Case {
    double scale;
    double expected;  // scaled seconds after 1 s of real time
  };
  // A negative scale counts as 0, so scaled time stands still and does not run backwards.
  const Case cases[] = {{1.0, 1.0}, {0.5, 0.5}, {2.0, 2.0}, {0.0, 0.0}, {-1.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    // The cases share one engine whose clocks carry on from case to case, so differences are
    // compared.
    const double before = engine.time();
    const double realBefore = engine.unscaledTime();
    engine.SetTimeScale(c.scale);
    engine.RunFrames(60);
    EXPECT_NEAR(engine.time() - before, c.expected, 1e-9);
    EXPECT_NEAR(engine.unscaledTime() - realBefore, 1.0, 1e-9);
  }
}

// Counts its fixed steps and notes what the clocks read inside one.
class FixedCounter : public engine::Component {
 public:
  int fixedSteps = 0;
  int updates = 0;
  // They start at -1, a value no clock delivers here, so a reading of 0 proves that the hook
  // really ran and saw 0.
  double lastFixedDelta = -1, lastFixedTime = -1, lastUpdateDelta = -1;
  void FixedUpdate() override {
    ++fixedSteps;
    // Inside a fixed step, deltaTime and time read the fixed clock: 0.02 s here, not the frame's
    // 1/60 s.
    lastFixedDelta = engine::Time::deltaTime();
    lastFixedTime = engine::Time::time();
  }
  void Update() override {
    ++updates;
    lastUpdateDelta = engine::Time::deltaTime();
  }
};

TEST_F(FrameTest, FixedStepsRunEveryFiftiethOfScaledTime) {
  auto counter = GameObject::Create()->AddComponent<FixedCounter>();
  engine.RunFrames(60);
  // 1 s / 0.02 s = 50. The last step falls due right at the sixtieth frame, so rounding in the
  // summed frame times must not lose it.
  EXPECT_EQ(counter->fixedSteps, 50);
  EXPECT_NEAR(counter->lastFixedDelta, 0.02, 1e-7);
  EXPECT_NEAR(counter->lastFixedTime, 1.0, 1e-6);  // the fixed clock, not the frame clock

  engine.SetTimeScale(2);
  engine.RunFrames(60);
  // One real second at scale 2 is 2 s of game time, or 100 more steps: 50 + 100 = 150.
  EXPECT_EQ(counter->fixedSteps, 150);
}

TEST_F(FrameTest, TimeScaleZeroStopsFixedStepsButNotUpdates) {
  auto counter = GameObject::Create()->AddComponent<FixedCounter>();
  engine.RunFrames(6);
  const int fixedBefore = counter->fixedSteps;
  engine::Time::SetTimeScale(0);
  engine.RunFrames(30);
  EXPECT_EQ(counter->fixedSteps, fixedBefore);
  // 6 frames before the stop plus 30 after it: updates go on with a scaled delta of 0 while the
  // unscaled delta keeps its normal size.
  EXPECT_EQ(counter->updates, 36);
  EXPECT_EQ(counter->lastUpdateDelta, 0.0);
  EXPECT_NEAR(engine::Time::unscaledDeltaTime(), 1.0 / 60, 1e-7);
}

TEST_F(FrameTest, AtMostTenFixedStepsInOneFrame) {
  auto counter = GameObject::Create()->AddComponent<FixedCounter>();
  engine.Frame();  // start
  const int before = counter->fixedSteps;
  engine.SetFrameSeconds(1.0);  // fifty steps due
  engine.Frame();
  EXPECT_EQ(counter->fixedSteps - before, 10);
  engine.SetFrameSeconds(1.0 / 60);
  engine.RunFrames(3);  // the backlog is dropped, not caught up
  // Three frames are 0.05 s, two steps and a half, so three more are allowed for time carried
  // over. A kept backlog would run up to ten in each of these frames.
  EXPECT_LE(counter->fixedSteps - before, 13);
}

TEST_F(FrameTest, TimeScaleSurvivesSceneLoads) {
  engine.scenes().Register("A", [] { GameObject::Create("a"); });
  engine.SetTimeScale(0.25);
  auto op = engine.scenes().LoadSceneAsync("A");
  engine.RunFrames(3);
  // Asserted first, because the scale proves nothing about scene loads unless the load has
  // finished.
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(engine.timeScale(), 0.25);
}

TEST_F(FrameTest, PostedCallbacksRunOnTheNextFrameFromAnyThread) {
  int ran = 0;
  // The plain counter needs no lock: Post only queues the callback, and both run inside Frame on
  // this thread. The join makes sure the worker's post has arrived before that.
  std::thread worker([&] { engine.Post([&] { ++ran; }); });
  worker.join();
  engine.Post([&] { ++ran; });
  EXPECT_EQ(ran, 0);
  engine.Frame();
  EXPECT_EQ(ran, 2);
  engine.Frame();
  EXPECT_EQ(ran, 2);
}

TEST_F(FrameTest, ThrowingPostedCallbackIsLogged) {
  bool second = false;
  // Each callback is guarded on its own, so the exception ends neither the frame nor the callbacks
  // queued after it.
  engine.Post([] { throw std::runtime_error("posted broke"); });
  engine.Post([&] { second = true; });
  engine.Frame();
  EXPECT_TRUE(second);
  EXPECT_TRUE(LoggedError("posted broke"));
}

TEST_F(FrameTest, ModuleIsMadeOnceOnFirstUse) {
  // FindModule only looks and gives null before first use; Module creates on demand and then
  // returns the same object.
  EXPECT_EQ(engine.FindModule<RecordingModule>(), nullptr);
  auto& first = engine.Module<RecordingModule>();
  EXPECT_EQ(&engine.Module<RecordingModule>(), &first);
  EXPECT_EQ(engine.FindModule<RecordingModule>(), &first);
}

TEST_F(FrameTest, RunHelpersStopOnTimeOrCondition) {
  engine.RunFor(0.5);
  EXPECT_EQ(engine.frameCount(), 30);
  int frames = 0;
  EXPECT_TRUE(engine.RunUntil([&] { return ++frames > 5; }, 10));
  EXPECT_FALSE(engine.RunUntil([] { return false; }, 0.1));
  // The condition turns true on its sixth check, about five frames in. The tolerance of one frame
  // leaves open whether a check comes before or after its frame.
  EXPECT_NEAR(engine.unscaledTime(), 0.5 + 5.0 / 60 + 0.1, 1.0 / 60 + 1e-9);
}

// Writes the steps of the application events.
class AppListener : public engine::Component {
 public:
  // Must be set before the first application event, as the hooks write through it without a null
  // check.
  Steps* steps = nullptr;
  void OnApplicationQuit() override { steps->push_back("quit"); }
  void OnApplicationFocus(bool f) override { steps->push_back(f ? "focus" : "blur"); }
  void OnApplicationPause(bool p) override { steps->push_back(p ? "pause" : "resume"); }
};

TEST_F(FrameTest, ApplicationEventsReachComponentsAndQuitEndsTheRun) {
  auto l = GameObject::Create()->AddComponent<AppListener>();
  l->steps = &steps;
  engine.SetFocus(false);
  engine.SetPause(true);
  engine.SetPause(false);
  engine.SetFocus(true);
  engine.Quit();
  // Quitting twice tells the components once. No frame runs before the steps are compared, so all
  // these events are delivered during the calls themselves.
  engine.Quit();
  EXPECT_EQ(steps, (Steps{"blur", "pause", "resume", "focus", "quit"}));
  EXPECT_TRUE(engine.quitting());
  const auto frames = engine.frameCount();
  // After Quit the run helpers return without advancing, so the frame count stays put.
  engine.RunFrames(5);
  EXPECT_EQ(engine.frameCount(), frames);
}

}  // namespace
