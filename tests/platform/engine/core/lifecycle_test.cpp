// Component lifecycle: creation, enable and disable, start, deferred destruction,
// build scopes and the errors a step may throw.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/platform/engine/core/engine_test_support.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine_test::EngineTest;
using engine_test::Recorder;
using engine_test::Steps;

using LifecycleTest = EngineTest;

// These tests drive an engine frame by frame and compare the step names that Recorder components
// append to the shared steps list with an exact, ordered list. Take hands over the steps gathered
// so far and leaves the list empty, so each comparison covers only what happened since the
// previous one; a bare Take throws away setup steps. Where the list cannot show something, such as
// when a start ran or what a field held during creation, small components defined between the
// tests note it in their own fields for the test to read afterwards.
TEST_F(LifecycleTest, AddComponentOnActiveObjectCreatesAndEnablesAtOnce) {
  auto go = GameObject::Create();
  go->AddComponent<Recorder>(&steps, "r");
  EXPECT_EQ(Take(steps), (Steps{"r.Awake", "r.OnEnable"}));
  engine.Frame();
  EXPECT_EQ(Take(steps), (Steps{"r.Start"}));
  engine.RunFrames(3);
  EXPECT_TRUE(steps.empty());  // start runs once
}

TEST_F(LifecycleTest, InactiveObjectWaitsForItsFirstActivation) {
  auto parent = GameObject::Create("parent");
  parent->SetActive(false);
  auto child = GameObject::Create("child", &parent->transform());
  auto r = child->AddComponent<Recorder>(&steps, "r");
  engine.RunFrames(2);
  EXPECT_TRUE(steps.empty());
  // The handle from AddComponent is usable although the component's creation step has not run yet.
  EXPECT_EQ(r->updates, 0);

  // Switching the child off before the parent comes on separates the two conditions: neither the
  // parent's flag nor the child's alone may trigger creation, only both together.
  child->SetActive(false);
  parent->SetActive(true);  // the child itself is still off
  EXPECT_TRUE(steps.empty());
  child->SetActive(true);
  EXPECT_EQ(Take(steps), (Steps{"r.Awake", "r.OnEnable"}));
  engine.Frame();
  EXPECT_EQ(Take(steps), (Steps{"r.Start"}));
}

TEST_F(LifecycleTest, EveryActivityChangeRunsOneEnableOrDisable) {
  auto parent = GameObject::Create("parent");
  auto go = GameObject::Create("go", &parent->transform());
  auto r = go->AddComponent<Recorder>(&steps, "r");
  engine.Frame();
  Take(steps);

  // Each row acts on the state the rows before it left behind, so the rows cannot be reordered or
  // removed singly. An empty list means the call must cause no step.
  struct Change {
    std::function<void()> act;
    Steps expected;
  };
  // A step is due only when the combined state, component enabled and object active in the
  // hierarchy, really flips. For example, the fourth row switches the object off, the sixth
  // disables the component without a step, the seventh reactivates the object still without one,
  // and the eighth brings the single OnEnable.
  const Change changes[] = {
      {[&] { r->SetEnabled(false); }, {"r.OnDisable"}},
      {[&] { r->SetEnabled(false); }, {}},
      {[&] { r->SetEnabled(true); }, {"r.OnEnable"}},
      {[&] { go->SetActive(false); }, {"r.OnDisable"}},
      {[&] { go->SetActive(false); }, {}},
      {[&] { r->SetEnabled(false); }, {}},  // inactive object: no step
      {[&] { go->SetActive(true); }, {}},   // component still disabled
      {[&] { r->SetEnabled(true); }, {"r.OnEnable"}},
      {[&] { parent->SetActive(false); }, {"r.OnDisable"}},
      {[&] { parent->SetActive(true); }, {"r.OnEnable"}},
  };
  int i = 0;
  for (const auto& c : changes) {
    // Labels a failure with the row's index, counted from 0, since all rows share the same check.
    SCOPED_TRACE(i++);
    c.act();
    EXPECT_EQ(Take(steps), c.expected);
  }
  engine.Frame();
  EXPECT_TRUE(steps.empty());  // started already: no second start
}

// The object's own active flag is not touched here; only its place in the tree changes, and that
// alone must disable and re-enable the component.
TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
  auto off = GameObject::Create("off");
  off->SetActive(false);
  auto go = GameObject::Create("go");
  go->AddComponent<Recorder>(&steps, "r");
  Take(steps);
  go->transform().SetParent(&off->transform());
  EXPECT_EQ(Take(steps), (Steps{"r.OnDisable"}));
  go->transform().SetParent(nullptr);
  EXPECT_EQ(Take(steps), (Steps{"r.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesAndStart) {
  auto go = GameObject::Create();
  auto r = go->AddComponent<Recorder>(&steps, "r");
  // Disabling comes before the first frame, so the start is still pending and must stay pending
  // through both frames.
  r->SetEnabled(false);
  engine.RunFrames(2);
  EXPECT_EQ(r->updates, 0);
  EXPECT_FALSE(r->started());
  r->SetEnabled(true);
  EXPECT_FALSE(r->started());  // never inside the enabling call
  engine.Frame();
  EXPECT_TRUE(r->started());
  // One frame gives both the start and the first update, so the count is 1 and not 0.
  EXPECT_EQ(r->updates, 1);
}

// Turns another object on in its Update; records whether the other's start ran at once.
class Activator : public engine::Component {
 public:
  Ref<GameObject> target;
  Ref<Recorder> watched;
  // Begins as the wrong answer, so the test also fails if Update never gets as far as the
  // activation.
  bool startedInsideCall = true;
  // A negative value means not sampled yet. LateUpdate writes only while it is negative, so the
  // count from the activation frame is kept and later frames do not overwrite it.
  int updatesInSameFrame = -1;
  void Update() override {
    // Once the target is on, this returns early, so startedInsideCall keeps the value read right
    // after the one activation.
    if (!target || target->activeSelf()) return;
    target->SetActive(true);
    startedInsideCall = watched->started();
  }
  void LateUpdate() override {
    if (updatesInSameFrame < 0 && target && target->activeSelf()) updatesInSameFrame = watched->updates;
  }
};

// Frame one must give the watched component its creation and enable steps but neither start nor
// update; frame two gives both, which is why its update count ends at 1.
TEST_F(LifecycleTest, StartWaitsForTheNextFrameAfterEnabling) {
  auto later = GameObject::Create("later");
  later->SetActive(false);
  auto watched = later->AddComponent<Recorder>(&steps, "w");
  auto activator = GameObject::Create("activator")->AddComponent<Activator>();
  activator->target = later;
  activator->watched = watched;

  engine.Frame();  // the activator starts, and its first update turns the other on
  EXPECT_EQ(Take(steps), (Steps{"w.Awake", "w.OnEnable"}));
  EXPECT_FALSE(activator->startedInsideCall);
  EXPECT_EQ(activator->updatesInSameFrame, 0);
  engine.Frame();
  EXPECT_EQ(Take(steps), (Steps{"w.Start"}));
  EXPECT_EQ(watched->updates, 1);
}

TEST_F(LifecycleTest, BuildScopeHoldsCreationUntilItCloses) {
  Ref<Recorder> a, b;
  {
    engine::Engine::BuildScope outer;
    auto go = GameObject::Create("go");
    a = go->AddComponent<Recorder>(&steps, "a");
    {
      engine::Engine::BuildScope inner;
      // Closing the inner scope must not release b while the outer one is open, because a, on the
      // parent object, is still being held too.
      b = GameObject::Create("child", &go->transform())->AddComponent<Recorder>(&steps, "b");
    }
    EXPECT_TRUE(steps.empty());  // only the outermost scope releases them
  }
  // On release each component gets its creation and enable steps as a pair before the next
  // component's turn; the creation steps are not all run first.
  EXPECT_EQ(Take(steps), (Steps{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

// Reads a field in its creation step, as scene data would have set it.
class Configured : public engine::Component {
 public:
  int speed = 0;
  // The value -1 tells a creation step that never ran apart from one that ran too early and saw
  // the default speed of 0.
  int seenInAwake = -1;
  void Awake() override { seenInAwake = speed; }
};

TEST_F(LifecycleTest, InstantiateRunsBuilderBeforeCreationSteps) {
  engine::Prefab prefab = [](engine::Transform* parent) {
    auto go = GameObject::Create("copy", parent);
    // The field is set after AddComponent returns. On an active object the creation step would
    // normally have run by then and seen 0, so the 7 checked below proves that Instantiate holds
    // the steps back until the builder is done.
    go->AddComponent<Configured>()->speed = 7;
    return go;
  };
  auto holder = GameObject::Create("holder");
  auto first = engine::Instantiate(prefab, &holder->transform());
  // glm's quaternion constructor takes w first, so this is the identity rotation.
  auto second = engine::Instantiate(prefab, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(first->GetComponent<Configured>()->seenInAwake, 7);
  EXPECT_EQ(first->transform().parent(), &holder->transform());
  EXPECT_FALSE(first->GetComponent<Configured>() == second->GetComponent<Configured>());
  EXPECT_EQ(second->transform().position(), glm::vec3(1, 2, 3));

  // An empty prefab has no builder to call; the result is an empty handle and a logged error, not
  // an exception.
  EXPECT_FALSE(engine::Instantiate(engine::Prefab{}));
  EXPECT_TRUE(LoggedError("instantiate is null"));
}

TEST_F(LifecycleTest, DestroyWaitsForFrameEndThenDisablesDestroysAndFrees) {
  auto go = GameObject::Create("go");
  // The extra true makes this recorder list its per-frame steps as well; c and w leave them out,
  // which keeps the expected list short.
  auto r = go->AddComponent<Recorder>(&steps, "p", true);
  auto child = GameObject::Create("child", &go->transform());
  auto c = child->AddComponent<Recorder>(&steps, "c");
  auto watcher = GameObject::Create("watcher")->AddComponent<Recorder>(&steps, "w");
  engine.Frame();
  Take(steps);

  // Destruction is requested from inside the object's own update, so the object must outlive the
  // call and still get its LateUpdate.
  r->onUpdate = [&] { engine::Destroy(go); };
  engine.Frame();
  // The frame finishes for the doomed object; then disable steps, then destruction steps.
  EXPECT_EQ(Take(steps), (Steps{"p.FixedUpdate", "p.Update", "p.LateUpdate", "p.OnDisable", "c.OnDisable",
                                "p.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(go);
  EXPECT_FALSE(child);
  EXPECT_FALSE(c);
  EXPECT_TRUE(watcher);
  engine.Frame();
  EXPECT_TRUE(steps.empty());
}

TEST_F(LifecycleTest, DestroyTwiceDestroysOnce) {
  auto go = GameObject::Create("go");
  go->AddComponent<Recorder>(&steps, "r");
  Take(steps);
  engine::Destroy(go);
  // The reference overload can still be used because the object lives until the frame ends. After
  // that, dereferencing the handle would throw, so the later call passes the handle itself.
  engine::Destroy(*go);
  engine.Frame();  // its last frame still starts it
  EXPECT_EQ(Take(steps), (Steps{"r.Start", "r.OnDisable", "r.OnDestroy"}));
  engine::Destroy(go);  // already gone: nothing
  engine.Frame();
  EXPECT_TRUE(steps.empty());
}

// Destruction steps pair with creation steps: a component whose Awake never ran gets neither
// OnDisable nor OnDestroy, though its object is still freed.
TEST_F(LifecycleTest, NeverActivatedObjectGetsNoDestructionStep) {
  auto go = GameObject::Create("go");
  go->SetActive(false);
  go->AddComponent<Recorder>(&steps, "r");
  engine::Destroy(go);
  engine.Frame();
  EXPECT_TRUE(steps.empty());
  EXPECT_FALSE(go);
}

TEST_F(LifecycleTest, DestroyAfterDelayUsesScaledTime) {
  auto go = GameObject::Create("go");
  engine::Destroy(go, 0.5f);
  // The counts rely on a frame of about 1/60 s: 29 frames make 0.483 s and 31 make 0.517 s. Frame
  // 30 falls right on the delay, where rounding could decide, so it is not checked.
  engine.RunFrames(29);
  EXPECT_TRUE(go);
  engine.RunFrames(2);
  EXPECT_FALSE(go);
}

TEST_F(LifecycleTest, DestroyedComponentAloneRunsItsSteps) {
  auto go = GameObject::Create("go");
  auto r = go->AddComponent<Recorder>(&steps, "r");
  auto keep = go->AddComponent<Recorder>(&steps, "k");
  engine.Frame();
  Take(steps);
  engine::DestroyComponent(*r);
  engine.Frame();
  EXPECT_EQ(Take(steps), (Steps{"r.OnDisable", "r.OnDestroy"}));
  EXPECT_FALSE(r);
  EXPECT_TRUE(keep);
  // One update from each of the two frames: removing a sibling component costs this one nothing.
  EXPECT_EQ(keep->updates, 2);
}

// Throws from the steps it is told to.
class Faulty : public engine::Component {
 public:
  int updates = 0;
  void Awake() override { throw std::runtime_error("awake broke"); }
  void Update() override {
    // Counts before throwing, so the total shows how often the step was called even though it
    // never completes.
    ++updates;
    throw std::runtime_error("update broke");
  }
};

TEST_F(LifecycleTest, ThrowingStepIsLoggedAndOthersCarryOn) {
  auto go = GameObject::Create("faulty");
  auto faulty = go->AddComponent<Faulty>();
  auto r = GameObject::Create("fine")->AddComponent<Recorder>(&steps, "r");
  // The creation error is logged during AddComponent and does not reach the caller, which still
  // gets a handle to a component that goes on to be updated.
  EXPECT_TRUE(LoggedError("awake broke"));
  engine.RunFrames(2);
  EXPECT_EQ(faulty->updates, 2);
  EXPECT_EQ(r->updates, 2);
  EXPECT_TRUE(LoggedError("update broke"));
}

// Uses a destroyed handle in its update.
class Dangling : public engine::Component {
 public:
  Ref<engine_test::Marker> other;
  bool reached = false;
  void Update() override {
    // When the handle is dead this line throws, so reached stays false; that is how the test sees
    // that the rest of the step was skipped.
    other->value = 1;
    reached = true;
  }
};

TEST_F(LifecycleTest, UseOfDestroyedHandleIsLoggedNotFatal) {
  auto target = GameObject::Create("target");
  auto d = GameObject::Create("user")->AddComponent<Dangling>();
  d->other = target->AddComponent<engine_test::Marker>();
  engine::Destroy(target);
  engine.Frame();
  EXPECT_TRUE(d->reached);  // still there during its last frame
  // Cleared so that the next frame's result cannot be mistaken for this one's.
  d->reached = false;
  engine.Frame();
  EXPECT_FALSE(d->reached);
  EXPECT_TRUE(LoggedError("destroyed object"));
}

}  // namespace
