// Step routines: synchronous start, the waits, order, stopping, nesting and errors.
#include "platform/engine/routine/routine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "tests/platform/engine/core/engine_test_support.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Routine;
using engine::RoutineHandle;
using engine_test::EngineTest;
using engine_test::Steps;

// Counts the frames a routine is resumed in, by the engine's frame counter.
class Host : public engine::Component {
 public:
  Steps steps;
  // Stays -1 until a wait ends, so a test can tell "not yet resumed" from any real frame number.
  int64_t resumedAt = -1;

  // The strings are taken by value because the coroutine keeps its parameters across the wait. A
  // reference to a caller's temporary would dangle by the time the second push runs.
  Routine Note(std::string before, std::string after) {
    steps.push_back(before);
    co_await engine::NextFrame{};
    steps.push_back(after);
  }
  Routine Seconds(double s) {
    co_await engine::WaitForSeconds(s);
    resumedAt = engine::Engine::Current().frameCount();
  }
  Routine Realtime(double s) {
    co_await engine::WaitForSecondsRealtime(s);
    resumedAt = engine::Engine::Current().frameCount();
  }
  // Takes a pointer so that a test can change the flag after the routine has started. The flag
  // must outlive the wait, since the condition reads it again later.
  Routine Until(const bool* flag) {
    co_await engine::WaitUntil([flag] { return *flag; });
    resumedAt = engine::Engine::Current().frameCount();
  }
  Routine While(const bool* flag) {
    co_await engine::WaitWhile([flag] { return *flag; });
    resumedAt = engine::Engine::Current().frameCount();
  }
  Routine Frames(std::string name, int frames) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
    steps.push_back(name);
  }
  // Ticks once before its first wait, so starting it adds 1 at once and n further frames bring the
  // count to n + 1. The totals in the tests below rest on this.
  Routine Forever(int* ticks) {
    for (;;) {
      ++*ticks;
      co_await engine::NextFrame{};
    }
  }
  // Spans two frames: it begins in the frame it is called in and ends in the second one after
  // that.
  Routine Child(std::string name) {
    steps.push_back(name + ".begin");
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    steps.push_back(name + ".end");
  }
  Routine Parent() {
    steps.push_back("parent.begin");
    co_await Child("a");
    steps.push_back("parent.between");
    co_await Child("b");
    steps.push_back("parent.end");
  }
  // With 0 the loop is skipped and the throw comes during the start itself. It is still a
  // coroutine, because the body contains a co_await.
  Routine Throws(int afterFrames) {
    for (int i = 0; i < afterFrames; ++i) co_await engine::NextFrame{};
    throw std::runtime_error("routine broke");
  }
  Routine ThrowingWait() {
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void, which is no condition.
    co_await engine::WaitUntil([]() -> bool { throw std::runtime_error("predicate broke"); });
    steps.push_back("after wait");  // never reached
  }
  Routine CallsThrowing() {
    co_await Throws(1);
    steps.push_back("after child");  // never reached
  }
  Routine HoldsToken(std::shared_ptr<int> token) {
    auto keep = token;  // released when the routine's frame goes
    for (;;) co_await engine::NextFrame{};
  }
  Routine StopsItself() {
    steps.push_back("before stop");
    // Stopping from inside does not cut the current step short. Control returns here and runs on
    // to the next co_await, which is never resumed.
    StopAllCoroutines();
    co_await engine::NextFrame{};
    steps.push_back("after stop");
  }
  Routine DeactivatesOwnObject() {
    gameObject().SetActive(false);
    steps.push_back("still running");
    co_await engine::NextFrame{};
    steps.push_back("resumed");
  }
  // Update and LateUpdate are logged so that the step list shows where in the frame a routine was
  // resumed.
  void Update() override { steps.push_back("Update"); }
  void LateUpdate() override { steps.push_back("LateUpdate"); }
};

// Starts a routine from its own disable and destruction steps.
class LateStarter : public engine::Component {
 public:
  int* ticks = nullptr;
  // Reads the counter through the component on each pass, so resuming it after the component's
  // memory is gone would touch freed memory.
  engine::Routine Tick() {
    for (;;) {
      ++*ticks;
      co_await engine::NextFrame{};
    }
  }
  void OnDisable() override { StartCoroutine(Tick()); }
  void OnDestroy() override { StartCoroutine(Tick()); }
};

// Gives each test a started host with an empty step list. TakeSteps hands over the steps so far
// and empties the list, so successive calls show successive stretches of time.
class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    go = GameObject::Create("host");
    host = go->AddComponent<Host>();
    engine.Frame();  // start, so updates appear in the step list
    host->steps.clear();
  }
  Steps TakeSteps() { return Take(host->steps); }
  Ref<GameObject> go;
  Ref<Host> host;
};

TEST_F(RoutineTest, RunsSynchronouslyToItsFirstWaitThenInTheRoutinePhase) {
  host->StartCoroutine(host->Note("before", "after"));
  EXPECT_EQ(TakeSteps(), (Steps{"before"}));
  engine.Frame();
  // The resumed half lands between Update and LateUpdate, and the routine is dropped from the
  // count in the frame it ends.
  EXPECT_EQ(TakeSteps(), (Steps{"Update", "after", "LateUpdate"}));
  EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, ScaledWaitEndsOnTheFirstFrameAtOrPastItsDeadline) {
  struct Case {
    double seconds;
    double scale;
    int64_t frames;  // after the frame it began in
  };
  // The frame step is 1/60 s, multiplied by the scale. So 0.5 s needs 30 frames, 0.51 s needs 30.6
  // and is rounded up to 31, and 0.5 s at half speed needs 60. A wait of 0 still costs one frame.
  const Case cases[] = {
      {0.5, 1.0, 30}, {0.51, 1.0, 31}, {1.0 / 60, 1.0, 1}, {0.0, 1.0, 1}, {0.5, 0.5, 60}, {0.5, 2.0, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at scale " << c.scale);
    engine.SetTimeScale(c.scale);
    host->resumedAt = -1;
    const int64_t begin = engine.frameCount();
    host->StartCoroutine(host->Seconds(c.seconds));
    // Stops one frame short to prove that the wait does not end early; the single frame after it
    // proves that it does not end late.
    engine.RunFrames(static_cast<int>(c.frames) - 1);
    EXPECT_EQ(host->resumedAt, -1);
    engine.Frame();
    EXPECT_EQ(host->resumedAt, begin + c.frames);
  }
}

TEST_F(RoutineTest, ScaledWaitNeverEndsAtTimeScaleZeroButRealtimeDoes) {
  engine.SetTimeScale(0);
  auto other = GameObject::Create("other")->AddComponent<Host>();
  const int64_t begin = engine.frameCount();
  host->StartCoroutine(host->Seconds(0.1));
  other->StartCoroutine(other->Realtime(0.5));
  engine.RunFrames(120);
  EXPECT_EQ(host->resumedAt, -1);
  // Real time goes on at 1/60 s a frame while the scale is 0, so 0.5 s ends after 30 frames.
  EXPECT_EQ(other->resumedAt, begin + 30);
  engine.SetTimeScale(1);
  engine.RunFrames(6);
  // The 120 frozen frames added nothing to the scaled clock but did advance the frame counter. The
  // 0.1 s wait then takes 6 frames at scale 1, hence 120 + 6.
  EXPECT_EQ(host->resumedAt, begin + 126);
}

TEST_F(RoutineTest, PredicateWaitsAreCheckedFromTheNextFrame) {
  bool flag = true;
  const int64_t begin = engine.frameCount();
  host->StartCoroutine(host->Until(&flag));  // already true: still waits a frame
  engine.Frame();
  EXPECT_EQ(host->resumedAt, begin + 1);

  auto other = GameObject::Create("other")->AddComponent<Host>();
  other->StartCoroutine(other->While(&flag));
  engine.RunFrames(5);
  EXPECT_EQ(other->resumedAt, -1);
  flag = false;
  engine.Frame();
  // The second wait began at begin + 1, five frames passed with the flag still true, and the next
  // frame sees it false: 1 + 5 + 1 = 7.
  EXPECT_EQ(other->resumedAt, begin + 7);
}

// Order follows the moment of starting, not the owner: "third" belongs to another component yet
// still resumes between two routines of the host.
TEST_F(RoutineTest, RoutinesDueInOneFrameResumeInStartOrder) {
  host->StartCoroutine(host->Frames("first", 3));
  host->StartCoroutine(host->Frames("second", 3));
  auto other = GameObject::Create("other")->AddComponent<Host>();
  other->StartCoroutine(host->Frames("third", 3));  // owned by other, writes to host
  host->StartCoroutine(host->Frames("fourth", 3));
  engine.RunFrames(3);
  Steps order;
  for (auto& s : TakeSteps())
    if (s != "Update" && s != "LateUpdate") order.push_back(s);
  EXPECT_EQ(order, (Steps{"first", "second", "third", "fourth"}));
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
  int a = 0, b = 0, c = 0;
  RoutineHandle ha = host->StartCoroutine(host->Forever(&a));
  host->StartCoroutine(host->Forever(&b));
  auto other = GameObject::Create("other")->AddComponent<Host>();
  other->StartCoroutine(other->Forever(&c));
  EXPECT_TRUE(ha.IsRunning());
  engine.RunFrames(2);
  host->StopCoroutine(ha);
  EXPECT_FALSE(ha.IsRunning());
  engine.RunFrames(2);
  // One tick at the start and one in each of two frames, then none after the stop. The second
  // counter has run for four frames by now, giving 5.
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 5);
  host->StopAllCoroutines();
  engine.RunFrames(2);
  EXPECT_EQ(b, 5);
  // One tick at the start plus six frames. StopAllCoroutines on the host leaves this one alone.
  EXPECT_EQ(c, 7);  // another component's routine runs on
  host->StopCoroutine(ha);  // stopping twice is harmless
  host->StopCoroutine(RoutineHandle());
}

// A handle has to name one particular run, not the storage that run used, or a stale handle could
// stop a stranger.
TEST_F(RoutineTest, HandlesOfEndedRoutinesNeverReachTheRoutinesStartedAfter) {
  RoutineHandle ended = host->StartCoroutine(host->Frames("first", 1));
  engine.RunFrames(2);
  EXPECT_FALSE(ended.IsRunning());
  // Frames and records of ended routines are used again by the ones started now.
  int ticks = 0;
  std::vector<RoutineHandle> running;
  for (int i = 0; i < 5; ++i) running.push_back(host->StartCoroutine(host->Forever(&ticks)));
  host->StartCoroutine(host->Frames("second", 2));
  host->StopCoroutine(ended);
  EXPECT_FALSE(ended.IsRunning());
  engine.RunFrames(3);
  // Five ticks at the start plus 5 in each of 3 frames. Had the stale handle stopped one of the
  // five, the total would be 17.
  EXPECT_EQ(ticks, 20);
  for (auto& h : running) EXPECT_TRUE(h.IsRunning());
  EXPECT_EQ(std::count(host->steps.begin(), host->steps.end(), "second"), 1);
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutinesButDisablingDoesNot) {
  int ticks = 0;
  host->StartCoroutine(host->Forever(&ticks));
  host->SetEnabled(false);
  engine.RunFrames(2);
  // A disabled component's routines keep running: one tick at the start and two more frames. The
  // next step deactivates the object instead, and that ends them for good.
  EXPECT_EQ(ticks, 3);

  host->SetEnabled(true);
  go->SetActive(false);
  engine.RunFrames(2);
  EXPECT_EQ(ticks, 3);
  go->SetActive(true);
  engine.RunFrames(2);
  EXPECT_EQ(ticks, 3);  // not resumed by reactivation

  int childTicks = 0;
  auto child = GameObject::Create("child", &go->transform())->AddComponent<Host>();
  child->StartCoroutine(child->Forever(&childTicks));
  // Destruction takes effect at the end of the frame, so the child's routine gets one more tick: 1
  // at the start and 1 in that frame.
  engine::Destroy(go);
  engine.RunFrames(2);
  EXPECT_EQ(childTicks, 2);  // its last frame, then gone with its parent
  EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, StoppedRoutineReleasesItsLocals) {
  auto token = std::make_shared<int>(0);
  auto handle = host->StartCoroutine(host->HoldsToken(token));
  engine.Frame();
  EXPECT_EQ(token.use_count(), 3);  // ours, the parameter and the local
  host->StopCoroutine(handle);
  // The count falls within StopCoroutine itself, with no frame run in between, so locals are
  // destroyed at the stop and not at some later sweep.
  EXPECT_EQ(token.use_count(), 1);

  host->StartCoroutine(host->HoldsToken(token));
  engine::Destroy(go);
  engine.Frame();
  EXPECT_EQ(token.use_count(), 1);
}

TEST_F(RoutineTest, RoutinesStartedWhileBeingDestroyedDoNotOutliveTheComponent) {
  int ticks = 0;
  auto late = go->AddComponent<LateStarter>();
  late->ticks = &ticks;
  engine::DestroyComponent(*late);
  engine.Frame();
  // Sampled instead of compared with a fixed number: whether the late starts tick at all is left
  // open, but from here on the count must not move.
  const int atDestruction = ticks;
  engine::Destroy(go);  // the component's memory goes with its object
  engine.RunFrames(3);
  EXPECT_EQ(ticks, atDestruction);
  EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, InactiveObjectCannotStartRoutines) {
  go->SetActive(false);
  int ticks = 0;
  auto handle = host->StartCoroutine(host->Forever(&ticks));
  // The refused start gives an empty handle and does not run the body even up to its first wait,
  // so the counter stays 0.
  EXPECT_FALSE(handle);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(LoggedWarning("inactive"));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  host->StartCoroutine(host->Parent());
  EXPECT_EQ(TakeSteps(), (Steps{"parent.begin", "a.begin"}));
  engine.RunFrames(2);
  Steps order;
  for (auto& s : TakeSteps())
    if (s != "Update" && s != "LateUpdate") order.push_back(s);
  // The first child ends, the parent goes on and the second child begins within one frame;
  // awaiting a child adds no frame of its own.
  EXPECT_EQ(order, (Steps{"a.end", "parent.between", "b.begin"}));
  engine.RunFrames(2);
  EXPECT_EQ(TakeSteps(), (Steps{"Update", "LateUpdate", "Update", "b.end", "parent.end", "LateUpdate"}));
  EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, StoppingParentStopsItsNestedChild) {
  auto handle = host->StartCoroutine(host->Parent());
  // One frame leaves the first child between its two waits. Unstopped, the chain would need three
  // more frames, so running four would expose any survivor.
  engine.Frame();
  host->StopCoroutine(handle);
  TakeSteps();
  engine.RunFrames(4);
  for (auto& s : TakeSteps()) EXPECT_TRUE(s == "Update" || s == "LateUpdate") << s;
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutineAndIsLogged) {
  int ticks = 0;
  host->StartCoroutine(host->Forever(&ticks));
  host->StartCoroutine(host->Throws(2));
  host->StartCoroutine(host->Throws(0));  // throws before its first wait
  host->StartCoroutine(host->CallsThrowing());
  engine.RunFrames(4);
  // The endless routine is undisturbed by three failures beside it: one tick at the start and four
  // frames.
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(engine.routines().count(), 1u);
  // One error for each failing routine. The exception from the nested child passes through its
  // parent's co_await and is logged once, not once per level.
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 3u);
  EXPECT_TRUE(LoggedError("routine broke"));
  for (auto& s : TakeSteps()) EXPECT_NE(s, "after child");
}

TEST_F(RoutineTest, ThrowingWaitConditionEndsItsRoutineOnce) {
  host->StartCoroutine(host->ThrowingWait());
  engine.RunFrames(5);
  EXPECT_EQ(engine.routines().count(), 0u);
  // Five frames but one error: the routine is removed at the first throw, so its condition is not
  // evaluated again.
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(LoggedError("predicate broke"));
  for (auto& s : TakeSteps()) EXPECT_NE(s, "after wait");
}

TEST_F(RoutineTest, RoutineMayStopOrDeactivateItself) {
  host->StartCoroutine(host->StopsItself());
  engine.RunFrames(2);
  auto steps = TakeSteps();
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "before stop"), 1);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "after stop"), 0);

  // This part has to come last, since it leaves the object inactive and an inactive object cannot
  // start routines.
  host->StartCoroutine(host->DeactivatesOwnObject());
  engine.RunFrames(2);
  // An exact match: the step in progress finishes, then neither "resumed" nor any Update appears,
  // because the object is inactive from that point on.
  EXPECT_EQ(TakeSteps(), (Steps{"still running"}));
  EXPECT_EQ(engine.routines().count(), 0u);
}

}  // namespace
