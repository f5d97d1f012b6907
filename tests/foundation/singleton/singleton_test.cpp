// Singleton bases: find-or-create, first one wins, duplicates remove their own object,
// persistent managers across scene loads, the quit step, and the plain singleton.
#include "foundation/singleton/singleton.h"

#include <gtest/gtest.h>

#include "platform/engine/scene/scene_manager.h"
#include "tests/platform/engine/core/engine_test_support.h"

// Game managers have no namespace; this one stands for them in the name test.
class SingletonProbeManager : public ZorvSingleton<SingletonProbeManager> {};

namespace {

using engine::GameObject;
using engine::Ref;
using engine_test::EngineTest;

// A persistent manager that counts its own creation code.
class Persistent : public ZorvSingleton<Persistent> {
 public:
  static inline int created = 0;
  static inline int starts = 0;
  int id = 0;
  void Awake() override {
    dontDestroyOnLoad = true;
    ZorvSingleton<Persistent>::Awake();
    ++created;
  }
  void Start() override { ++starts; }
};

// A scene-bound manager.
class SceneBound : public ZorvSingleton<SceneBound> {
 public:
  int id = 0;
};

// Another component sharing the duplicate's object.
class Passenger : public engine::Component {
 public:
  static inline int destroyed = 0;
  void OnDestroy() override { ++destroyed; }
};

class SingletonTest : public EngineTest {
 protected:
  void SetUp() override {
    Persistent::created = 0;
    Persistent::starts = 0;
    Passenger::destroyed = 0;
    engine.scenes().Register("Boot", [] {
      auto first = GameObject::Create("first");
      first->AddComponent<Persistent>()->id = 1;
      auto second = GameObject::Create("second");
      second->AddComponent<Persistent>()->id = 2;
      second->AddComponent<Passenger>();
      GameObject::Create("sceneManager")->AddComponent<SceneBound>()->id = 1;
    });
    engine.scenes().Register("Game", [] {
      auto copy = GameObject::Create("copy");
      copy->AddComponent<Persistent>()->id = 3;
      GameObject::Create("sceneManager")->AddComponent<SceneBound>()->id = 2;
    });
    engine.scenes().Register("Empty", [] {});
  }
  // Loads a scene and lets its frame end.
  void Load(const std::string& name) {
    engine.scenes().LoadSceneAsync(name);
    engine.Frame();
  }
};

TEST_F(SingletonTest, InstanceCreatesExactlyOneObjectNamedAfterTheType) {
  auto made = SingletonProbeManager::Instance();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->gameObject().name(), "SingletonProbeManager");
  EXPECT_TRUE(SingletonProbeManager::Instance() == made);
  EXPECT_EQ(engine::FindObjectsOfType<SingletonProbeManager>().size(), 1u);
  engine.RunFrames(2);
  EXPECT_TRUE(SingletonProbeManager::Instance() == made);
  EXPECT_EQ(engine::FindObjectsOfType<SingletonProbeManager>().size(), 1u);
}

TEST_F(SingletonTest, InstanceFindsAnActiveOneInTheScene) {
  auto off = GameObject::Create("off");
  off->SetActive(false);
  off->AddComponent<SceneBound>();
  auto on = GameObject::Create("on");
  auto placed = on->AddComponent<SceneBound>();
  EXPECT_TRUE(SceneBound::Instance() == placed);
}

TEST_F(SingletonTest, FirstPersistentManagerWinsAndSurvivesSceneLoads) {
  engine.scenes().LoadFirst("Boot");
  EXPECT_EQ(Persistent::created, 2);  // creation code runs on the duplicate too
  auto winner = Persistent::Instance();
  EXPECT_EQ(winner->id, 1);
  engine.Frame();
  EXPECT_FALSE(GameObject::Find("second"));
  EXPECT_EQ(Passenger::destroyed, 1);  // every component of its object goes
  EXPECT_TRUE(Persistent::Instance() == winner);

  Load("Game");
  EXPECT_TRUE(winner);
  EXPECT_TRUE(Persistent::Instance() == winner);
  EXPECT_EQ(Persistent::created, 3);
  EXPECT_FALSE(GameObject::Find("copy"));  // the copy in the new scene removed itself
  EXPECT_EQ(engine::FindObjectsOfType<Persistent>().size(), 1u);
  EXPECT_EQ(winner->gameObject().scene(), engine::Engine::kDontDestroyScene);
  engine.RunFrames(2);
  EXPECT_EQ(Persistent::starts, 1);  // no duplicate ever reached its start step
}

TEST_F(SingletonTest, DestroyingADuplicateLeavesTheRegistration) {
  auto winner = GameObject::Create("winner")->AddComponent<SceneBound>();
  auto duplicate = GameObject::Create("duplicate")->AddComponent<SceneBound>();
  engine.Frame();
  EXPECT_FALSE(duplicate);
  EXPECT_TRUE(SceneBound::Instance() == winner);
  EXPECT_TRUE(SceneBound::HasInstance());
}

TEST_F(SingletonTest, SceneBoundManagerIsReplacedOnEachLoad) {
  engine.scenes().LoadFirst("Boot");
  auto first = SceneBound::Instance();
  EXPECT_EQ(first->id, 1);
  Load("Game");
  EXPECT_FALSE(first);
  auto second = SceneBound::Instance();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->id, 2);
  Load("Game");
  EXPECT_FALSE(second);
  EXPECT_EQ(SceneBound::Instance()->id, 2);
  EXPECT_FALSE(SceneBound::Instance() == second);
}

TEST_F(SingletonTest, DestroyedManagerIsFoundOrMadeAgain) {
  auto first = SceneBound::Instance();
  engine::Destroy(first->gameObject());
  engine.Frame();
  EXPECT_FALSE(SceneBound::HasInstance());
  auto placed = GameObject::Create("placed");
  placed->SetActive(false);
  auto waiting = placed->AddComponent<SceneBound>();
  auto made = SceneBound::Instance();  // nothing active: a new object
  EXPECT_FALSE(made == waiting);
  EXPECT_EQ(made->gameObject().name(), foundation::TypeName<SceneBound>());
}

TEST_F(SingletonTest, QuitStepRemovesTheManagerAndALaterInstanceMakesAnother) {
  auto first = Persistent::Instance();
  engine.Quit();
  engine.Frame();
  EXPECT_FALSE(first);
  auto again = Persistent::Instance();
  ASSERT_TRUE(again);
  EXPECT_FALSE(again == first);
}

TEST_F(SingletonTest, InstanceDuringASceneBuildStillPersists) {
  engine.scenes().Register("Asks", [] { Persistent::Instance(); });
  engine.scenes().LoadFirst("Asks");
  auto made = Persistent::Instance();
  EXPECT_EQ(Persistent::created, 1);
  Load("Empty");
  EXPECT_TRUE(made);
  EXPECT_TRUE(Persistent::Instance() == made);
}

// A plain object made on first use, counting its constructions.
class PlainService : public Singleton<PlainService> {
 public:
  static inline int constructed = 0;
  PlainService() { ++constructed; }
  int calls = 0;
};

TEST(PlainSingletonTest, MadeOnceOnFirstAccessInEachEngine) {
  const int before = PlainService::constructed;
  {
    engine::Engine engine;
    EXPECT_EQ(PlainService::constructed, before);
    PlainService& a = PlainService::Instance();
    PlainService& b = PlainService::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(PlainService::constructed, before + 1);
    ++a.calls;
  }
  engine::Engine next;  // a second run in the same process sees nothing of the first
  EXPECT_EQ(PlainService::Instance().calls, 0);
  EXPECT_EQ(PlainService::constructed, before + 2);
}

// The three bases without game subclasses.
class Looked : public engine::Component {};

TEST_F(SingletonTest, SceneLookupFindsButNeverCreates) {
  EXPECT_FALSE(SceneLookupSingleton<Looked>::Instance());
  EXPECT_TRUE(LoggedError("Looked == null"));
  EXPECT_TRUE(engine::FindObjectsOfType<Looked>(true).empty());

  auto placed = GameObject::Create("placed")->AddComponent<Looked>();
  EXPECT_TRUE(SceneLookupSingleton<Looked>::Instance() == placed);
  engine::Destroy(placed->gameObject());
  engine.Frame();
  auto next = GameObject::Create("next")->AddComponent<Looked>();
  EXPECT_TRUE(SceneLookupSingleton<Looked>::Instance() == next);  // a destroyed one is looked up again
}

class Mono : public SingletonMono<Mono> {
 public:
  int id = 0;
};
class MonoKept : public SingletonMonoDontDestroy<MonoKept> {};

TEST_F(SingletonTest, SingletonMonoKeepsTheFirstWhenADuplicateDestroysItself) {
  EXPECT_FALSE(Mono::instance());
  auto first = GameObject::Create("first")->AddComponent<Mono>();
  auto second = GameObject::Create("second")->AddComponent<Mono>();
  EXPECT_TRUE(Mono::instance() == first);
  engine.Frame();
  EXPECT_FALSE(second);
  EXPECT_TRUE(Mono::instance() == first);  // the duplicate's destruction leaves it registered
  auto third = GameObject::Create("third")->AddComponent<Mono>();
  engine.Frame();
  EXPECT_FALSE(third);  // so a later one is still a duplicate
  engine::Destroy(first->gameObject());
  engine.Frame();
  EXPECT_FALSE(Mono::instance().IsSet());  // the first one's own destruction clears it
}

TEST_F(SingletonTest, SingletonMonoDontDestroySurvivesLoads) {
  engine.scenes().LoadFirst("Empty");
  auto first = GameObject::Create("first")->AddComponent<MonoKept>();
  auto second = GameObject::Create("second")->AddComponent<MonoKept>();
  Load("Game");
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_TRUE(MonoKept::instance() == first);
}

}  // namespace
