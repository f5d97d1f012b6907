// Scenes: registered builders, the asynchronous load with held-back activation, objects
// that survive loads, and unknown names.
#include "platform/engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/routine/routine.h"
#include "tests/platform/engine/core/engine_test_support.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine_test::EngineTest;
using engine_test::Marker;
using engine_test::Recorder;
using engine_test::Steps;

// Its count goes up once at the start and once per frame, so a frame missed during a scene load
// would show as a lower total.
class Ticker : public engine::Component {
 public:
  int ticks = 0;
  engine::Routine Tick() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
};

// Registers two scenes whose builders log their own name in builds and attach recorders that write
// to the shared step list. Comparing the two lists shows both when a scene was built and how its
// objects were created and removed.
class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    engine.scenes().Register("Menu", [this] {
      builds.push_back("Menu");
      auto root = GameObject::Create("menuRoot");
      root->AddComponent<Recorder>(&steps, "menu");
      GameObject::Create("menuChild", &root->transform())->AddComponent<Recorder>(&steps, "menuChild");
    });
    engine.scenes().Register("Game", [this] {
      builds.push_back("Game");
      auto a = GameObject::Create("gameA");
      a->AddComponent<Recorder>(&steps, "a");
      // A known starting value, so a test can change it and tell a rebuilt scene from one that was
      // kept.
      a->AddComponent<Marker>()->value = 42;
      GameObject::Create("gameB")->AddComponent<Recorder>(&steps, "b");
    });
  }
  Steps builds;
};

TEST_F(SceneTest, FirstSceneIsBuiltAtOnce) {
  ASSERT_TRUE(engine.scenes().LoadFirst("Menu"));
  EXPECT_EQ(builds, (Steps{"Menu"}));
  EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");
  // The components are woken and enabled while the builder runs, one object after the other. No
  // Start appears because no frame has run yet.
  EXPECT_EQ(Take(steps), (Steps{"menu.Awake", "menu.OnEnable", "menuChild.Awake", "menuChild.OnEnable"}));
  EXPECT_TRUE(GameObject::Find("menuChild"));
  EXPECT_EQ(engine.scenes().loadCount(), 1);
}

TEST_F(SceneTest, UnknownSceneLogsAnErrorAndGivesNone) {
  EXPECT_EQ(engine.scenes().LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_TRUE(LoggedError("Nowhere"));
  EXPECT_FALSE(engine.scenes().LoadFirst("Elsewhere"));
  EXPECT_TRUE(LoggedError("Elsewhere"));
  engine.RunFrames(2);
  EXPECT_TRUE(builds.empty());
}

TEST_F(SceneTest, AsyncLoadWaitsForActivationThenReplacesTheScene) {
  engine.scenes().LoadFirst("Menu");
  auto menuRoot = GameObject::Find("menuRoot");
  // Lets the menu's start steps happen now, so that clearing the list leaves just what the load
  // itself causes.
  engine.Frame();
  Take(steps);

  auto op = engine.scenes().LoadSceneAsync("Game");
  ASSERT_NE(op, nullptr);
  // Holds the load at its last stage. Until this is set back to true the old scene stays whole and
  // the new builder is not called.
  op->allowSceneActivation = false;
  bool completedAfterActivation = false;
  op->AddCompleted([&](engine::AsyncOperation& done) {
    // Recorded inside the callback, because checking afterwards could not show that the swap was
    // already complete when listeners were told.
    completedAfterActivation = done.isDone() && GameObject::Find("gameA") && !menuRoot;
  });
  engine.RunFrames(10);
  EXPECT_FALSE(op->isDone());
  // A load held back stays at 0.9 however many frames pass; the last tenth stands for activation.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_TRUE(menuRoot);
  EXPECT_EQ(builds, (Steps{"Menu"}));
  EXPECT_TRUE(steps.empty());

  op->allowSceneActivation = true;
  engine.Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.f);
  EXPECT_TRUE(completedAfterActivation);
  EXPECT_FALSE(menuRoot);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
  // The old scene goes before the new one is built; every creation and enable step of the
  // new scene runs before any of its start steps.
  EXPECT_EQ(Take(steps), (Steps{"menu.OnDisable", "menuChild.OnDisable", "menu.OnDestroy", "menuChild.OnDestroy",
                                "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  engine.Frame();
  // The new objects were built late in the previous frame, so their start steps come one frame
  // after they were woken.
  EXPECT_EQ(Take(steps), (Steps{"a.Start", "b.Start"}));
  EXPECT_EQ(engine::FindObjectOfType<Marker>()->value, 42);
}

TEST_F(SceneTest, LoadTakesAtLeastOneFrame) {
  engine.scenes().LoadFirst("Menu");
  auto op = engine.scenes().LoadSceneAsync("Game");
  EXPECT_FALSE(op->isDone());
  EXPECT_LT(op->progress(), 0.9f);
  // A load requested between frames completes in the very next one.
  engine.Frame();
  EXPECT_TRUE(op->isDone());

  // Requested during a frame: not activated in that same frame.
  std::shared_ptr<engine::AsyncOperation> inside;
  auto trigger = GameObject::Create("trigger")->AddComponent<Recorder>(nullptr, "t");
  // Without the mark the trigger would be removed with the scene when the load it requests is
  // activated.
  engine::DontDestroyOnLoad(trigger->gameObject());
  // Starts the trigger before the callback is set, so the request is made in the next frame's
  // Update.
  engine.Frame();
  trigger->onUpdate = [&] {
    // The check keeps a later Update from requesting a second load and replacing the operation
    // under test.
    if (!inside) inside = engine.scenes().LoadSceneAsync("Menu");
  };
  engine.Frame();
  ASSERT_TRUE(inside);
  EXPECT_FALSE(inside->isDone());
  engine.Frame();
  EXPECT_TRUE(inside->isDone());
}

TEST_F(SceneTest, CompletionAddedAfterTheLoadRunsAtOnce) {
  engine.scenes().LoadFirst("Menu");
  auto op = engine.scenes().LoadSceneAsync("Game");
  engine.RunFrames(2);
  ASSERT_TRUE(op->isDone());
  int calls = 0;
  op->AddCompleted([&](engine::AsyncOperation&) { ++calls; });
  // The callback runs inside AddCompleted itself. Completion has already passed, so a listener
  // that was merely stored would never be called.
  EXPECT_EQ(calls, 1);
}

TEST_F(SceneTest, MarkedObjectsSurviveWithTheirRoutines) {
  engine.scenes().LoadFirst("Menu");
  auto keeper = GameObject::Create("keeper");
  auto child = GameObject::Create("keeperChild", &keeper->transform());
  auto ticker = child->AddComponent<Ticker>();
  // The mark is given to the child but applies to its root, so parent and child both move to the
  // surviving scene.
  engine::DontDestroyOnLoad(*child);  // marks the root
  ticker->StartCoroutine(ticker->Tick());
  auto plain = GameObject::Create("plain");

  engine.scenes().LoadSceneAsync("Game");
  engine.RunFrames(3);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
  EXPECT_TRUE(keeper);
  EXPECT_TRUE(child);
  EXPECT_FALSE(plain);
  // One tick at the start and one in each of 3 frames: the routine did not miss the frame in which
  // the scenes were swapped.
  EXPECT_EQ(ticker->ticks, 4);
  EXPECT_EQ(keeper->scene(), engine::Engine::kDontDestroyScene);
}

TEST_F(SceneTest, ReloadBuildsTheSceneAnew) {
  engine.scenes().LoadFirst("Game");
  auto before = engine::FindObjectOfType<Marker>();
  before->value = 7;
  engine.scenes().LoadSceneAsync("Game");
  engine.RunFrames(2);
  auto after = engine::FindObjectOfType<Marker>();
  // The reference to the old marker reads as empty although a new object of the same name and type
  // exists.
  EXPECT_FALSE(before);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->value, 42);
  EXPECT_EQ(builds, (Steps{"Game", "Game"}));
  // The first load and the asynchronous one both count.
  EXPECT_EQ(engine.scenes().loadCount(), 2);
}

TEST_F(SceneTest, ThrowingBuilderIsLoggedAndTheLoadEnds) {
  engine.scenes().Register("Broken", [] {
    GameObject::Create("half");
    throw std::runtime_error("builder broke");
  });
  engine.scenes().LoadFirst("Menu");
  auto op = engine.scenes().LoadSceneAsync("Broken");
  engine.RunFrames(2);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(LoggedError("builder broke"));
  // Nothing is rolled back: the object made before the throw stays in the scene, and the operation
  // still reports done so that waiters are not left hanging.
  EXPECT_TRUE(GameObject::Find("half"));
}

TEST_F(SceneTest, SceneLoadedListenersHearEachScene) {
  Steps loaded;
  engine.scenes().AddSceneLoaded([&](const std::string& name) { loaded.push_back(name); });
  engine.scenes().LoadFirst("Menu");
  engine.scenes().LoadSceneAsync("Game");
  engine.RunFrames(2);
  // Listeners hear the synchronous first load as well as the asynchronous one.
  EXPECT_EQ(loaded, (Steps{"Menu", "Game"}));
}

}  // namespace
