// The animator: transitions, triggers, clip events and their receivers, position tracks.
#include "platform/engine/animation/animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/log/debug_log.h"
#include "tests/support/log_watch.h"

namespace {

using engine::AnimationClip;
using engine::AnimationEventArgKind;
using engine::AnimationEventArgs;
using engine::Animator;
using engine::AnimatorConditionMode;
using engine::AnimatorController;
using engine::GameObject;
using engine::LogLevel;
using engine::Ref;

// Drives an animator frame by frame and checks state changes, parameters, clip events and position
// tracks. A test builds a controller from short clips, hands it to the animator through the
// fixture, sets parameters and runs frames of known length, so expected frame numbers follow by
// division. Within a frame the transition is decided first and clip time moves afterwards, which
// several expected numbers depend on. Events that fire reach a listener on the same object, which
// records them with the frame number. Controllers must be complete before they are handed over,
// because the animator receives them as const.
AnimationClip Clip(float length, bool loop = false, std::vector<AnimationEventArgs> events = {}) {
  AnimationClip clip;
  clip.name = "clip";
  clip.length = length;
  clip.loop = loop;
  clip.events = std::move(events);
  return clip;
}

// The argument kind keeps its default here. A test that wants an argument sets the kind and the
// matching field on the result.
AnimationEventArgs Event(std::string name, float time) {
  AnimationEventArgs e;
  e.name = std::move(name);
  e.time = time;
  return e;
}

// One received event. The arguments are held by value, so they can be checked long after the
// handler has returned.
struct Heard {
  std::string name;
  int64_t frame = 0;
  AnimationEventArgs args;
};

// Records every event it was registered for, with the frame it came in.
class Listener : public engine::AnimationEventReceiver {
 public:
  void Listen(const std::string& name) {
    // The handler captures this listener by pointer, so it must not be called once the component
    // is destroyed; a test below covers that case.
    RegisterAnimationEvent(name, [this](const AnimationEventArgs& a) {
      heard.push_back({a.name, engine::Time::frameCount(), a});
    });
  }
  // Frames come back in the order of arrival, and a frame appears twice if the event fired twice
  // in it. Comparing the whole vector therefore checks count and timing together.
  std::vector<int64_t> FramesOf(const std::string& name) const {
    std::vector<int64_t> out;
    for (const auto& h : heard)
      if (h.name == name) out.push_back(h.frame);
    return out;
  }
  // Shared by all names this listener hears, so the order between different events can be checked
  // too.
  std::vector<Heard> heard;
};

class AnimatorTest : public ::testing::Test {
 protected:
  // The hero gets its animator and listener but no controller, so nothing plays until a test calls
  // Use.
  AnimatorTest() {
    engine.SetFrameSeconds(0.1);  // event times below sit between frames, never on them
    hero = GameObject::Create("Hero");
    animator = hero->AddComponent<Animator>();
    listener = hero->AddComponent<Listener>();
  }

  // Takes the controller by value and moves it into shared const storage. A caller that moved its
  // own copy in must not read it afterwards.
  void Use(AnimatorController c) { animator->SetController(std::make_shared<const AnimatorController>(std::move(c))); }
  bool Warned(const std::string& text) { return engine.log().Contains(LogLevel::Warning, text); }

  // Declared before the references, so it is constructed first and destroyed last. The constructor
  // body and the destructors of the references can count on a living engine.
  engine::Engine engine;
  Ref<GameObject> hero;
  Ref<Animator> animator;
  Ref<Listener> listener;
};

// ---- transitions ----

struct ConditionCase {
  const char* label;
  engine::AnimatorParameterType type;
  AnimatorConditionMode mode;
  // Compared with the parameter by the numeric modes. The bool rows use If and IfNot, which need
  // no threshold, and pass 0.
  float threshold;
  float failing;  // a value that keeps the state
  float passing;  // a value that takes the transition
};

// The base fixture is a plain one, so the parameter interface is mixed in here instead of deriving
// from TestWithParam, which would bring in a second Test base.
class ConditionKindTest : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionKindTest, TransitionWaitsForItsCondition) {
  const ConditionCase& c = GetParam();
  AnimatorController controller;
  // The failing value becomes the parameter's default, so the controller starts with a condition
  // that does not hold. Values are stored as float in the table and converted to the declared
  // type: non-zero means true for a bool.
  switch (c.type) {
    case engine::AnimatorParameterType::Bool:
      controller.AddBool("p", c.failing != 0.0f);
      break;
    case engine::AnimatorParameterType::Int:
      controller.AddInt("p", static_cast<int>(c.failing));
      break;
    default:
      controller.AddFloat("p", c.failing);
      break;
  }
  controller.AddState("Idle", Clip(1, true)).AddState("Target", Clip(1, true));
  controller.AddTransition("Idle", "Target", {{"p", c.mode, c.threshold}});
  Use(std::move(controller));

  // Several frames, not one, to show that the state is kept for as long as the condition fails.
  engine.RunFrames(3);
  EXPECT_EQ(animator->currentStateName(), "Idle") << c.label;

  switch (c.type) {
    case engine::AnimatorParameterType::Bool:
      animator->SetBool("p", c.passing != 0.0f);
      break;
    case engine::AnimatorParameterType::Int:
      animator->SetInteger("p", static_cast<int>(c.passing));
      break;
    default:
      animator->SetFloat("p", c.passing);
      break;
  }
  // One frame is enough, since the condition is checked anew in each frame.
  engine.Frame();
  EXPECT_EQ(animator->currentStateName(), "Target") << c.label;
  // A wrong name or a setter of the wrong type would log a warning that mentions the parameter, so
  // this guards the test's own calls.
  EXPECT_FALSE(Warned("parameter")) << c.label;
}

// In the greater and less rows the failing value equals the threshold, which proves the comparison
// is strict: an int at 2 is not greater than 2, but 3 is. The float equality rows use 1.5 and 1.0,
// which binary floats hold exactly, so no rounding can blur them.
INSTANTIATE_TEST_SUITE_P(
    EachKind, ConditionKindTest,
    ::testing::Values(
        ConditionCase{"bool true", engine::AnimatorParameterType::Bool, AnimatorConditionMode::If, 0, 0, 1},
        ConditionCase{"bool false", engine::AnimatorParameterType::Bool, AnimatorConditionMode::IfNot, 0, 1, 0},
        ConditionCase{"int greater", engine::AnimatorParameterType::Int, AnimatorConditionMode::Greater, 2, 2, 3},
        ConditionCase{"int less", engine::AnimatorParameterType::Int, AnimatorConditionMode::Less, 0, 0, -1},
        ConditionCase{"int equals", engine::AnimatorParameterType::Int, AnimatorConditionMode::Equals, 3, 2, 3},
        ConditionCase{"int not equal", engine::AnimatorParameterType::Int, AnimatorConditionMode::NotEqual, 1, 1,
                      2},
        ConditionCase{"float greater", engine::AnimatorParameterType::Float, AnimatorConditionMode::Greater, 0.5f,
                      0.5f, 0.51f},
        ConditionCase{"float less", engine::AnimatorParameterType::Float, AnimatorConditionMode::Less, 0.5f, 0.5f,
                      0.49f},
        ConditionCase{"float equals", engine::AnimatorParameterType::Float, AnimatorConditionMode::Equals, 1.5f,
                      1.0f, 1.5f},
        ConditionCase{"float not equal", engine::AnimatorParameterType::Float, AnimatorConditionMode::NotEqual,
                      1.5f, 1.5f, 0.0f}));

TEST_F(AnimatorTest, AllConditionsOfATransitionMustHold) {
  AnimatorController c;
  c.AddBool("Walk").AddInt("WalkIndex", 0);
  c.AddState("Idle", Clip(1, true)).AddState("Run", Clip(1, true));
  // The index must be above 1. With Walk set and the index still at 0, only one of the two
  // conditions holds, and the state has to stay.
  c.AddTransition("Idle", "Run", {{"Walk", AnimatorConditionMode::If}, {"WalkIndex", AnimatorConditionMode::Greater, 1}});
  Use(std::move(c));

  animator->SetBool("Walk", true);
  engine.Frame();
  EXPECT_EQ(animator->currentStateName(), "Idle");
  animator->SetInteger("WalkIndex", 2);
  engine.Frame();
  EXPECT_EQ(animator->currentStateName(), "Run");
}

TEST_F(AnimatorTest, AnyStateTransitionLeavesEveryStateButDoesNotRestartItsTarget) {
  AnimatorController c;
  c.AddTrigger("Fall").AddBool("Walk");
  c.AddState("Idle", Clip(1, true)).AddState("Walk", Clip(1, true)).AddState("Fall", Clip(10, false));
  c.AddTransition("Idle", "Walk", {{"Walk", AnimatorConditionMode::If}});
  c.AddAnyStateTransition("Fall", {{"Fall", AnimatorConditionMode::If}});
  Use(std::move(c));

  animator->SetBool("Walk", true);  // Idle's own transition holds too: any state goes first
  animator->SetTrigger("Fall");
  engine.Frame();
  EXPECT_EQ(animator->currentStateName(), "Fall");

  // The first trigger was used up, so a new one is set. Starting from Walk this time shows that
  // the rule does not depend on which state is left.
  animator->Play("Walk");
  animator->SetTrigger("Fall");
  engine.Frame();
  EXPECT_EQ(animator->currentStateName(), "Fall");

  // The Fall clip lasts 10 s and does not loop, so a frame adds 0.01 to the normalized time. It is
  // far from its end, and a larger value can only mean that it went on without a restart.
  engine.RunFrames(5);
  const float before = animator->normalizedTime();
  animator->SetTrigger("Fall");  // already falling: the fall goes on, the trigger waits
  engine.Frame();
  EXPECT_GT(animator->normalizedTime(), before);
  // GetBool also reads triggers. It is still true because no transition was taken that could use
  // it up.
  EXPECT_TRUE(animator->GetBool("Fall"));
}

TEST_F(AnimatorTest, AnyStateTransitionMayRestartItsTargetWhenAllowed) {
  AnimatorController c;
  c.AddTrigger("Hit");
  c.AddState("Hit", Clip(10, false));
  // The last argument allows the transition into the state that is already playing.
  c.AddAnyStateTransition("Hit", {{"Hit", AnimatorConditionMode::If}}, true);
  Use(std::move(c));

  // Five frames bring the clip to 0.05. Without the restart the next frame would show 0.06, not
  // the 0.01 expected below.
  engine.RunFrames(5);
  animator->SetTrigger("Hit");
  engine.Frame();
  EXPECT_NEAR(animator->normalizedTime(), 0.01f, 1e-4f);  // restarted, then one frame
  EXPECT_FALSE(animator->GetBool("Hit"));
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
  AnimatorController c;
  c.AddTrigger("jump");
  c.AddState("A", Clip(1, true)).AddState("B", Clip(1, true)).AddState("C", Clip(1, true));
  c.AddTransition("A", "B", {{"jump", AnimatorConditionMode::If}});
  // Both transitions wait for the same trigger, so a trigger left set after the first one would
  // carry the state on to C in the next frame.
  c.AddTransition("B", "C", {{"jump", AnimatorConditionMode::If}});
  Use(std::move(c));

  animator->SetTrigger("jump");
  EXPECT_TRUE(animator->GetBool("jump"));
  engine.Frame();
  EXPECT_EQ(animator->currentStateName(), "B");
  EXPECT_FALSE(animator->GetBool("jump"));
  engine.RunFrames(3);
  EXPECT_EQ(animator->currentStateName(), "B");  // one trigger, one transition

  animator->SetTrigger("jump");
  engine.Frame();
  EXPECT_EQ(animator->currentStateName(), "C");
}

TEST_F(AnimatorTest, TriggerWaitsUntilUsedOrReset) {
  AnimatorController c;
  c.AddTrigger("jump").AddBool("ready");
  c.AddState("Wait", Clip(1, true)).AddState("Ready", Clip(1, true)).AddState("Jump", Clip(1, true));
  c.AddTransition("Wait", "Ready", {{"ready", AnimatorConditionMode::If}});
  c.AddTransition("Ready", "Jump", {{"jump", AnimatorConditionMode::If}});
  Use(std::move(c));

  // The trigger is set three frames before any state can use it.
  animator->SetTrigger("jump");  // no transition of Wait uses it: it stays set
  engine.RunFrames(3);
  animator->SetBool("ready", true);
  engine.Frame();
  EXPECT_EQ(animator->currentStateName(), "Ready");
  // A second frame is needed although the trigger was already set: the frame before took Wait to
  // Ready and stopped there, so a frame does not chain two transitions.
  engine.Frame();
  EXPECT_EQ(animator->currentStateName(), "Jump");

  animator->Play("Ready");
  animator->SetTrigger("jump");
  // Reset before any frame runs, so the transition never sees the trigger. Two frames leave room
  // for a late jump to show.
  animator->ResetTrigger("jump");
  engine.RunFrames(2);
  EXPECT_EQ(animator->currentStateName(), "Ready");
}

TEST_F(AnimatorTest, ExitTimeHoldsTheTransitionBack) {
  AnimatorController c;
  c.AddState("Shot", Clip(0.5f)).AddState("Idle", Clip(1, true));
  // The exit time is a share of the clip, not seconds: 1.0 on this 0.5 s clip means 0.5 s. The
  // condition list may be empty because an exit time is given.
  c.AddTransition("Shot", "Idle", {}, 1.0f);
  Use(std::move(c));

  // The fifth frame checks the transition at 0.4 s, a share of 0.8, and then moves the clip to 0.5
  // s. The sixth frame finds 1.0 and lets the transition go.
  engine.RunFrames(5);  // 0.5 s: the clip just reached its end
  EXPECT_EQ(animator->currentStateName(), "Shot");
  engine.Frame();
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndUnknownStateWarns) {
  AnimatorController c;
  c.AddState("Idle", Clip(1, true)).AddState("Win", Clip(2));
  Use(std::move(c));

  // The second argument is the starting point as a share of the clip, so 0.5 on this 2 s clip
  // begins at 1 s. Play takes effect at once, with no frame in between.
  animator->Play("Win", 0.5f);
  EXPECT_EQ(animator->currentStateName(), "Win");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);

  // An unknown name must leave the current state in place, not stop the animator.
  animator->Play("Dance");
  EXPECT_TRUE(Warned("state 'Dance' does not exist"));
  EXPECT_EQ(animator->currentStateName(), "Win");
}

// ---- parameters ----

TEST_F(AnimatorTest, UnknownOrMismatchedParameterWarnsAndChangesNothing) {
  AnimatorController c;
  c.AddBool("Walk", true).AddInt("WinIndex", 2).AddFloat("Blend", 0.5f).AddTrigger("Kick");
  c.AddState("Idle", Clip(1, true));
  Use(std::move(c));

  struct Call {
    const char* parameter;
    std::function<void()> act;
  };
  // The first five rows use names that were never declared; the last three use a declared name
  // with a setter of another type. The lambdas capture the fixture by reference and are called
  // within this test.
  const std::vector<Call> calls = {
      {"Walks", [&] { animator->SetBool("Walks", false); }},
      {"WinIdx", [&] { animator->SetInteger("WinIdx", 3); }},
      {"Blnd", [&] { animator->SetFloat("Blnd", 1.0f); }},
      {"Kik", [&] { animator->SetTrigger("Kik"); }},
      {"Kik", [&] { animator->ResetTrigger("Kik"); }},
      {"Walk", [&] { animator->SetInteger("Walk", 0); }},     // a bool, not an int
      {"WinIndex", [&] { animator->SetBool("WinIndex", false); }},
      {"Blend", [&] { animator->SetTrigger("Blend"); }},
  };
  for (const auto& call : calls) {
    // Cleared before each call, so the count of exactly one warning belongs to this row alone.
    engine.log().Clear();
    call.act();
    ASSERT_EQ(engine.log().Count(LogLevel::Warning), 1u) << call.parameter;
    const std::string& line = engine.log().entries().back().message;
    // The quotes are part of the search, so a message about 'Walks' cannot pass for one about
    // 'Walk'.
    EXPECT_NE(line.find(std::string("'") + call.parameter + "'"), std::string::npos) << line;
    EXPECT_NE(line.find("'Hero'"), std::string::npos) << line;
  }
  // These are the values declared at the top, so none of the rejected calls got through to a
  // parameter.
  EXPECT_TRUE(animator->GetBool("Walk"));
  EXPECT_EQ(animator->GetInteger("WinIndex"), 2);
  EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 0.5f);
  EXPECT_FALSE(animator->GetBool("Kick"));

  engine.log().Clear();
  // Reading an unknown parameter gives zero as well as a warning, so the caller still gets a
  // usable value.
  EXPECT_EQ(animator->GetInteger("Missing"), 0);
  EXPECT_TRUE(Warned("'Missing'"));
}

TEST_F(AnimatorTest, NewControllerStartsFromItsDefaults) {
  AnimatorController c;
  c.AddBool("Walk", true).AddInt("WalkIndex", -1);
  c.AddState("Idle", Clip(1, true)).AddState("Start", Clip(1, true));
  // Names the second state on purpose. Elsewhere the field is left alone and playback begins in
  // the state added first, which could not be told apart from a default here.
  c.defaultState = "Start";
  auto shared = std::make_shared<const AnimatorController>(c);
  // The same pointer is set twice in this test. The second call must reset parameters and state
  // even though the controller is identical, so it cannot be skipped as no change.
  animator->SetController(shared);
  animator->SetBool("Walk", false);
  animator->SetInteger("WalkIndex", 3);
  animator->Play("Idle");

  animator->SetController(shared);  // a skin change rebinds
  EXPECT_TRUE(animator->GetBool("Walk"));
  EXPECT_EQ(animator->GetInteger("WalkIndex"), -1);
  EXPECT_EQ(animator->currentStateName(), "Start");
}

TEST_F(AnimatorTest, InvalidControllerIsRefusedWithAnError) {
  AnimatorController c;
  c.AddState("Idle", Clip(1, true));
  // The exit time makes the transition complete apart from its target, so the missing state is the
  // one thing to complain about.
  c.AddTransition("Idle", "Nowhere", {}, 1.0f);
  Use(std::move(c));
  EXPECT_TRUE(ErrorLogged(engine.log(), "'Nowhere' does not exist"));
  // The check happens when the controller is set, before any frame, and the animator does not keep
  // the rejected one.
  EXPECT_EQ(animator->controller(), nullptr);
  engine.Frame();  // an animator without a controller stays still
  EXPECT_EQ(animator->currentStateName(), "");
}

// ---- events ----

class EventTimingTest : public AnimatorTest {
 protected:
  void SetUp() override {
    // Each event carries a different kind of argument, and the kind says which of the three fields
    // counts. The times 0.23, 0.52 and 0.78 avoid multiples of the 0.1 s frame, so rounding cannot
    // push an event into a neighbouring frame.
    AnimationEventArgs step = Event("OnIcePick", 0.23f);
    step.kind = AnimationEventArgKind::Int;
    step.intParameter = 2;
    AnimationEventArgs blend = Event("OnBlend", 0.52f);
    blend.kind = AnimationEventArgKind::Float;
    blend.floatParameter = 1.5f;
    AnimationEventArgs say = Event("OnSay", 0.78f);
    say.kind = AnimationEventArgKind::String;
    say.stringParameter = "hop";
    AnimatorController c;
    c.AddState("Clip", Clip(1.0f, false, {say, step, blend}));  // out of order on purpose
    Use(std::move(c));
    for (const char* name : {"OnIcePick", "OnBlend", "OnSay"}) listener->Listen(name);
  }
};

TEST_F(EventTimingTest, EventsFireOnceAtTheirTimesWithTheirArguments) {
  // This is 1.5 s for a 1 s clip that does not loop, so the run also shows that no event fires
  // again after the end.
  engine.RunFrames(15);
  ASSERT_EQ(listener->heard.size(), 3u);
  EXPECT_EQ(listener->heard[0].name, "OnIcePick");
  EXPECT_EQ(listener->heard[0].frame, 3);  // 0.23 s falls in the third 0.1 s frame
  EXPECT_EQ(listener->heard[0].args.kind, AnimationEventArgKind::Int);
  EXPECT_EQ(listener->heard[0].args.intParameter, 2);
  EXPECT_EQ(listener->heard[1].name, "OnBlend");
  // By the same count, 0.52 s lies between 0.5 and 0.6, the sixth frame, and 0.78 s between 0.7
  // and 0.8, the eighth.
  EXPECT_EQ(listener->heard[1].frame, 6);
  EXPECT_FLOAT_EQ(listener->heard[1].args.floatParameter, 1.5f);
  EXPECT_EQ(listener->heard[2].name, "OnSay");
  EXPECT_EQ(listener->heard[2].frame, 8);
  EXPECT_EQ(listener->heard[2].args.stringParameter, "hop");
}

TEST_F(EventTimingTest, HalfSpeedDelaysEveryEvent) {
  // Clip time now moves 0.05 s per frame: 0.23 / 0.05 is 4.6, so frame 5; 0.52 gives 10.4, so
  // frame 11; 0.78 gives 15.6, so frame 16.
  animator->speed = 0.5f;
  engine.RunFrames(20);
  ASSERT_EQ(listener->heard.size(), 3u);
  EXPECT_EQ(listener->FramesOf("OnIcePick"), (std::vector<int64_t>{5}));
  EXPECT_EQ(listener->FramesOf("OnBlend"), (std::vector<int64_t>{11}));
  EXPECT_EQ(listener->FramesOf("OnSay"), (std::vector<int64_t>{16}));
}

TEST_F(EventTimingTest, StoppedClockHoldsEventsBack) {
  // The clip stops at 0.2 s, just short of the first event at 0.23 s.
  engine.RunFrames(2);
  animator->speed = 0.0f;  // a frozen racer
  engine.RunFrames(10);
  EXPECT_TRUE(listener->heard.empty());
  animator->speed = 1.0f;
  engine.SetTimeScale(0.0);  // a paused game
  engine.RunFrames(10);
  EXPECT_TRUE(listener->heard.empty());
  engine.SetTimeScale(1.0);
  engine.Frame();
  // Frames are counted even while the clock stands still: 2 + 10 + 10 + 1 is 23. Clip time went
  // from 0.2 to 0.3 s in that last frame alone.
  EXPECT_EQ(listener->FramesOf("OnIcePick"), (std::vector<int64_t>{23}));
}

TEST_F(EventTimingTest, DisabledAnimatorOrInactiveObjectDoesNotAdvance) {
  animator->SetEnabled(false);
  engine.RunFrames(5);
  // The object is made inactive before the animator is enabled again, so there is no moment in
  // which both would allow it to run.
  hero->SetActive(false);
  animator->SetEnabled(true);
  engine.RunFrames(5);
  EXPECT_TRUE(listener->heard.empty());
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, LoopingClipFiresEachEventOncePerLoop) {
  AnimatorController c;
  // Listed out of time order, and one event sits at 0, which must fire on entering the clip as
  // well as on each wrap.
  c.AddState("Walk", Clip(0.42f, true, {Event("OnWalk", 0.15f), Event("OnStart", 0.0f)}));
  Use(std::move(c));
  listener->Listen("OnWalk");
  listener->Listen("OnStart");

  engine.RunFrames(10);  // loops start at 0, 0.42 and 0.84 s
  // The loop starts at 0, 0.42 and 0.84 s fall in frames 1, 5 and 9. OnWalk comes 0.15 s later
  // each time, at 0.15, 0.57 and 0.99 s, in frames 2, 6 and 10.
  EXPECT_EQ(listener->FramesOf("OnStart"), (std::vector<int64_t>{1, 5, 9}));
  EXPECT_EQ(listener->FramesOf("OnWalk"), (std::vector<int64_t>{2, 6, 10}));

  listener->heard.clear();
  // Time goes from 1.0 to 2.0 s in one step. OnWalk is due at 1.41 and 1.83 s, the next at 2.25 s,
  // so two calls are expected and none may be lost to the wrap.
  engine.SetFrameSeconds(1.0);  // one long frame spanning more than two loops
  engine.Frame();
  EXPECT_EQ(listener->FramesOf("OnWalk").size(), 2u);
}

TEST_F(AnimatorTest, HandlerOfADestroyedOrDisabledComponentIsNotCalled) {
  AnimatorController c;
  c.AddState("Walk", Clip(0.42f, true, {Event("OnWalk", 0.15f)}));  // at 0.15, 0.57, 0.99, 1.41 s
  Use(std::move(c));
  // A second receiver on the same object: both must hear the event, and each is then taken out in
  // a different way.
  auto other = hero->AddComponent<Listener>();
  listener->Listen("OnWalk");
  other->Listen("OnWalk");

  engine.RunFrames(2);
  EXPECT_EQ(listener->heard.size(), 1u);
  EXPECT_EQ(other->heard.size(), 1u);

  engine::DestroyComponent(*listener);
  other->SetEnabled(false);
  // These frames run from 0.2 to 1.2 s and pass the events at 0.57 and 0.99 s, which nobody may
  // hear.
  engine.RunFrames(10);
  EXPECT_FALSE(listener);  // gone with its handler
  EXPECT_EQ(other->heard.size(), 1u);
  EXPECT_EQ(engine.log().Count(LogLevel::Error), 0u);

  other->SetEnabled(true);
  // Time reaches 1.7 s and passes 1.41 s once. A count of 2 and not 4 shows that events missed
  // while disabled are not delivered later.
  engine.RunFrames(5);
  EXPECT_EQ(other->heard.size(), 2u);
}

TEST_F(AnimatorTest, HandlerThatChangesTheStateEndsTheOldClipsEvents) {
  AnimatorController c;
  c.AddState("Ride", Clip(1, false, {Event("OnTouchCart", 0.05f), Event("OnJumpToCart", 0.08f)}));
  c.AddState("Sit", Clip(1, true));
  Use(std::move(c));
  // The handler calls back into the animator while it is still giving out this clip's events, so
  // the rest of that frame's events must be dropped.
  listener->RegisterAnimationEvent("OnTouchCart", [this] { animator->Play("Sit"); });
  listener->Listen("OnJumpToCart");

  engine.Frame();  // both events fall in this frame; the first one leaves the clip
  EXPECT_EQ(animator->currentStateName(), "Sit");
  EXPECT_TRUE(listener->heard.empty());
}

TEST_F(AnimatorTest, EventWithoutReceiverWarnsOnceAndThrowingHandlerIsLogged) {
  AnimatorController c;
  c.AddState("Walk", Clip(0.45f, true, {Event("OnFoot", 0.15f), Event("OnBoom", 0.3f)}));
  Use(std::move(c));
  // The listener has a handler, but not for OnFoot, so having some receiver on the object is not
  // enough to silence the warning.
  listener->RegisterAnimationEvent("OnBoom", [] { throw std::runtime_error("boom"); });

  // In 2 s the 0.45 s clip passes OnFoot several times, at 0.15, 0.6, 1.05 s and so on, yet the
  // warning may appear once. The frames also keep running after the handler throws.
  engine.RunFrames(20);
  EXPECT_EQ(LogMentionCount(engine.log(), "'OnFoot' has no receiver"), 1);
  EXPECT_TRUE(ErrorLogged(engine.log(), "Animation event 'OnBoom' on 'Hero': boom"));
}

TEST_F(AnimatorTest, PositionTrackMovesTheChildOverTheClip) {
  auto gun = GameObject::Create("Gun", &hero->transform());
  auto mover = GameObject::Create("MoveParent", &gun->transform());
  // A position the track never produces, so the values read later must come from the animator.
  mover->transform().SetLocalPosition({9, 9, 9});
  AnimationClip clip = Clip(1.0f);
  // The path starts below the animator's own object and names each child in turn. Positions
  // between two keys are interpolated linearly.
  clip.tracks.push_back({"Gun/MoveParent", {{0.0f, {0, 0, 0}}, {0.4f, {0, 4, 0}}, {0.8f, {0, 4, 8}}}});
  // A track without a target must warn and leave the other track working.
  clip.tracks.push_back({"Gun/Missing", {{0.0f, {1, 1, 1}}}});
  AnimatorController c;
  c.AddState("Shot", clip);
  Use(std::move(c));

  engine.RunFrames(2);
  // At 0.2 s the clip is halfway from the first key to the one at 0.4 s, so y is half of 4.
  EXPECT_NEAR(mover->transform().localPosition().y, 2.0f, 1e-4f);
  engine.RunFrames(4);
  // At 0.6 s it is halfway between the second and third keys: y stays at 4 and z is half of 8.
  EXPECT_NEAR(mover->transform().localPosition().y, 4.0f, 1e-4f);
  EXPECT_NEAR(mover->transform().localPosition().z, 4.0f, 1e-4f);
  engine.RunFrames(10);  // held at the last key
  EXPECT_NEAR(mover->transform().localPosition().z, 8.0f, 1e-4f);
  EXPECT_TRUE(Warned("'Gun/Missing'"));
}

TEST_F(AnimatorTest, AnimatorAddedLaterJoinsTheFrame) {
  auto late = GameObject::Create("Cannon");
  // This is the second animator in the engine, next to the hero's, and it is added after the
  // fixture was set up.
  auto anim = late->AddComponent<Animator>();
  AnimatorController c;
  c.AddState("Idle", Clip(1, true));
  anim->SetController(std::make_shared<const AnimatorController>(c));
  engine.RunFrames(3);
  // Three frames of 0.1 s on a 1 s clip give 0.3, so the newcomer missed no frame.
  EXPECT_NEAR(anim->normalizedTime(), 0.3f, 1e-4f);

  engine::Destroy(late);
  engine.RunFrames(2);  // the module lets go of it
  // The one left is the hero's, which counts although it has no controller.
  EXPECT_EQ(engine.Module<engine::AnimatorModule>().count(), 1u);
}

}  // namespace
