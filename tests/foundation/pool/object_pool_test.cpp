/*
 * Checks a pool that hands out copies of a template and parks them when they come back, and a
 * pooled kind that returns itself after a wait. The fixtures build a pool on a scene object and
 * give it a function that makes one copy; the tests take items, return them through the item or
 * the pool, and read the parked list. An item's own return goes to the pool recorded as its origin
 * when it was handed out. Destruction takes effect in a frame, so tests run one before they expect
 * a reference to be empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/pool/item_pool_manager.h"
#include "foundation/pool/poolable.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/tween/tween.h"
#include "tests/support/log_watch.h"

namespace {

// A pooled kind that counts how often the pool prepares it.
class TestItem : public ItemPool {
 public:
  // Runs on over the object's whole life and is not reset by parking, so an object handed out
  // twice reads 2.
  int prepared = 0;
  // When set, the item asks to return from inside its own deactivation, which happens while the
  // pool is already parking it.
  bool returnOnDisable = false;
  void PrepareToUse() override { ++prepared; }
  void OnDisable() override {
    if (returnOnDisable) ReturnToPool();
  }

  // Returns itself once a wait of game time is over (a label whose animation ended).
  engine::Routine IEReturnAfter(double seconds) {
    co_await engine::WaitForSeconds(seconds);
    ReturnToPool();
  }
};

// Not derived from ItemPool, so a pool has no way to park it.
class Other : public engine::Component {};

class ItemPoolTest : public ::testing::Test {
 protected:
  ItemPoolTest() {
    auto object = engine::GameObject::Create("CoinPool");
    // The pool stands away from the origin so that local and world positions differ and a mix-up
    // of the two shows.
    object->transform().SetPosition({10.f, 0.f, 0.f});
    pool_ = object->AddComponent<ItemPoolManager>();
    pool_->prefab = MakePoolPrefab([this](engine::Transform* parent) {
      // Counts copies made from the template; a Take that leaves the count unchanged reused a
      // parked object.
      ++builds_;
      auto made = engine::GameObject::Create("Coin", parent);
      made->AddComponent<TestItem>();
      return made;
    });
  }

  engine::Ref<TestItem> Take() { return pool_->GetPrefabInstance().As<TestItem>(); }
  const std::vector<engine::Ref<ItemPool>>& Parked() const { return pool_->reusableInstances(); }
  // Being parked means four things at once: the object still exists, is inactive, is a child of
  // the pool and carries the parked flag.
  bool IsParked(const engine::Ref<TestItem>& item) const {
    return item && !item->gameObject().activeSelf() && item->transform().parent() == &pool_->transform() &&
           item->parked();
  }

  // Declared before the pool reference, so it is built first and destroyed last; the constructor
  // body already creates objects in it.
  engine::Engine engine_;
  engine::Ref<ItemPoolManager> pool_;
  int builds_ = 0;
};

TEST_F(ItemPoolTest, EmptyPoolCopiesTheTemplateAndMarksItsOrigin) {
  auto item = Take();
  ASSERT_TRUE(item);
  EXPECT_EQ(builds_, 1);
  EXPECT_TRUE(item->gameObject().activeInHierarchy());
  // The cast gives the address of the interface part of the pool, which is the pointer the item
  // holds.
  EXPECT_EQ(item->Orgin(), static_cast<IObjectPool*>(pool_.Get()));
  EXPECT_EQ(item->prepared, 1);
  EXPECT_FALSE(item->parked());
}

// Parking makes the item a child of the pool at local zero, dropping the (3, 4, 5) it had. Taking
// it clears the parent and keeps local zero, so it reappears at the world origin and not at the
// pool's x of 10.
TEST_F(ItemPoolTest, ReturnThenTakeHandsOutTheSameObjectAtLocalZero) {
  auto item = Take();
  item->transform().SetPosition({3.f, 4.f, 5.f});
  item->ReturnToPool();

  EXPECT_TRUE(IsParked(item));
  EXPECT_EQ(item->transform().localPosition(), glm::vec3(0.f));
  ASSERT_EQ(Parked().size(), 1u);

  auto again = Take();
  EXPECT_TRUE(again.SameAs(item.Get()));
  EXPECT_EQ(builds_, 1);
  EXPECT_TRUE(again->gameObject().activeSelf());
  EXPECT_EQ(again->transform().parent(), nullptr);
  EXPECT_EQ(again->transform().localPosition(), glm::vec3(0.f));
  EXPECT_EQ(again->prepared, 2);
  EXPECT_TRUE(Parked().empty());
}

// With a and then b parked, b comes out first and a second. The build count stays at 2, so both
// were reused.
TEST_F(ItemPoolTest, ReusesLastInFirstOut) {
  auto a = Take();
  auto b = Take();
  a->ReturnToPool();
  b->ReturnToPool();
  EXPECT_TRUE(Take().SameAs(b.Get()));
  EXPECT_TRUE(Take().SameAs(a.Get()));
  EXPECT_EQ(builds_, 2);
}

// Three returns of one item, and one that asks again from its disable step, must leave two
// entries. A double entry would hand the same object to two users: the takes give other, then
// item, then a third copy, which brings the count to 3.
TEST_F(ItemPoolTest, SecondReturnOfAParkedObjectDoesNothing) {
  auto item = Take();
  auto other = Take();
  other->returnOnDisable = true;  // also asks to return from its own disable step
  item->ReturnToPool();
  item->ReturnToPool();
  pool_->ReturnToPool(engine::Ref<ItemPool>(item));
  other->ReturnToPool();
  EXPECT_EQ(Parked().size(), 2u);

  // Each is parked once, so each is handed out once before a new copy is made.
  EXPECT_TRUE(Take().SameAs(other.Get()));
  EXPECT_TRUE(Take().SameAs(item.Get()));
  EXPECT_FALSE(Take().SameAs(item.Get()));
  EXPECT_EQ(builds_, 3);
  EXPECT_TRUE(item->gameObject().activeSelf());
}

// The item is returned and taken again before any time passes, so both pending returns belong to
// its first use. Running 1 s goes past their 0.5 s; had either survived, it would park the object
// in the middle of its second use.
TEST_F(ItemPoolTest, ReturnStopsTweensAndRoutinesSoALateCompletionCannotReturnItAgain) {
  auto item = Take();
  // Two pending returns: a tween completion and a routine, both due after 0.5 s.
  engine::Ref<TestItem> self = item;
  engine::tween::LocalMoveX(item->transform(), 5.f, 0.5f).OnComplete([self] {
    // The reference is empty if the object was destroyed before the tween ended.
    if (self) self->ReturnToPool();
  });
  item->StartCoroutine(item->IEReturnAfter(0.5));

  item->ReturnToPool();  // an earlier return, e.g. the race ended
  auto again = Take();
  ASSERT_TRUE(again.SameAs(item.Get()));
  engine_.RunFor(1.0);

  EXPECT_TRUE(item->gameObject().activeSelf());
  EXPECT_FALSE(item->parked());
  EXPECT_TRUE(Parked().empty());
  EXPECT_EQ(item->transform().localPosition().x, 0.f);  // the old move no longer drives it
}

// The pool keeps at most 1000 parked objects. All 1001 are taken before the first return, so they
// are distinct; the first 1000 are parked and the last, at index 1000, is destroyed. The next Take
// therefore gives index 999, the last one parked.
TEST_F(ItemPoolTest, ReturnBeyondTheCapDestroysTheReturnedObject) {
  std::vector<engine::Ref<TestItem>> items;
  for (int i = 0; i < 1001; ++i) items.push_back(Take());
  for (int i = 0; i < 1000; ++i) items[static_cast<size_t>(i)]->ReturnToPool();
  ASSERT_EQ(Parked().size(), 1000u);

  items.back()->ReturnToPool();
  EXPECT_EQ(Parked().size(), 1000u);
  engine_.Frame();

  EXPECT_FALSE(items.back());
  EXPECT_TRUE(items[999]);
  EXPECT_TRUE(Take().SameAs(items[999].Get()));
}

// b lies on top when it is destroyed. Take pops its dead entry and builds a third copy instead of
// popping on, so a is still parked and comes out at the next Take.
TEST_F(ItemPoolTest, ParkedObjectDestroyedFromOutsideIsReplacedByAFreshCopy) {
  auto a = Take();
  auto b = Take();
  a->ReturnToPool();
  b->ReturnToPool();
  engine::Destroy(b->gameObject());
  engine_.Frame();

  auto fresh = Take();
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh.SameAs(a.Get()));
  EXPECT_FALSE(fresh.SameAs(b.Get()));
  EXPECT_EQ(builds_, 3);
  ASSERT_EQ(Parked().size(), 1u);  // no further instance was popped
  EXPECT_TRUE(Take().SameAs(a.Get()));
}

// Neither a reference to a destroyed item nor an empty one may add an entry, so b stays the single
// one.
TEST_F(ItemPoolTest, ReturningADestroyedInstanceParksNothing) {
  auto a = Take();
  auto b = Take();
  b->ReturnToPool();
  engine::Destroy(a->gameObject());
  engine_.Frame();

  pool_->ReturnToPool(engine::Ref<ItemPool>(a));
  pool_->ReturnToPool(engine::Ref<ItemPool>());
  ASSERT_EQ(Parked().size(), 1u);
  EXPECT_TRUE(b);
}

// Parked objects are copies of the old template, so a new one must clear them or Take would go on
// handing out the old kind. PrefabPool returns the template in force after the call.
TEST_F(ItemPoolTest, ANewTemplateClearsTheParkedObjects) {
  auto item = Take();
  item->ReturnToPool();
  const PoolPrefab original = pool_->prefab;

  // None, or the template in force, changes nothing.
  EXPECT_EQ(pool_->PrefabPool(nullptr), original);
  EXPECT_EQ(pool_->PrefabPool(original), original);
  EXPECT_EQ(Parked().size(), 1u);

  int otherBuilds = 0;
  auto other = MakePoolPrefab([&otherBuilds](engine::Transform* parent) {
    ++otherBuilds;
    auto made = engine::GameObject::Create("Label", parent);
    made->AddComponent<TestItem>();
    return made;
  });
  EXPECT_EQ(pool_->PrefabPool(other), other);
  EXPECT_TRUE(Parked().empty());
  engine_.Frame();
  EXPECT_FALSE(item);

  auto made = Take();
  EXPECT_EQ(made->gameObject().name(), "Label");
  EXPECT_EQ(otherBuilds, 1);
}

// This overload takes a plain component and looks at its kind at run time: an ItemPool is parked,
// anything else has its object destroyed.
TEST_F(ItemPoolTest, AnyObjectIsParkedWhenOfThePooledKindAndDestroyedOtherwise) {
  auto item = Take();
  pool_->ReturnToPool(engine::Ref<engine::Component>(item));
  EXPECT_TRUE(IsParked(item));

  auto stranger = engine::GameObject::Create("Stranger")->AddComponent<Other>();
  pool_->ReturnToPool(engine::Ref<engine::Component>(stranger));
  EXPECT_EQ(Parked().size(), 1u);
  engine_.Frame();
  EXPECT_FALSE(stranger);
}

// Unlike GetPrefabInstance, this leaves the item under the pool. Its world position stays at zero,
// so below a pool at x = 10 its local x is -10.
TEST_F(ItemPoolTest, GetInstanceParentsUnderThePoolKeepingTheWorldPosition) {
  auto item = pool_->GetInstance().As<TestItem>();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->transform().parent(), &pool_->transform());
  EXPECT_EQ(item->transform().position(), glm::vec3(0.f));
  EXPECT_EQ(item->transform().localPosition(), glm::vec3(-10.f, 0.f, 0.f));
}

// Two ways to get none: no template, and a template whose object lacks an ItemPool. In the second
// case the object has already been built, so it must be destroyed as well, or it would stay in the
// scene.
TEST_F(ItemPoolTest, WithoutAUsableTemplateAnEmptyPoolHandsOutNone) {
  pool_->prefab = nullptr;
  EXPECT_FALSE(pool_->GetPrefabInstance());

  pool_->prefab = MakePoolPrefab([](engine::Transform* parent) { return engine::GameObject::Create("Bare", parent); });
  EXPECT_FALSE(pool_->GetPrefabInstance());
  EXPECT_TRUE(ErrorLogged(engine_.log(), "has no ItemPool"));
  engine_.Frame();
  EXPECT_FALSE(engine::GameObject::Find("Bare"));
}

// The item was not handed out by a pool and so has no origin to go back to. Its request leaves it
// active and in place.
TEST_F(ItemPoolTest, AnObjectPlacedInTheSceneStaysWhenItAsksToReturn) {
  auto placed = engine::GameObject::Create("Placed")->AddComponent<TestItem>();
  placed->transform().SetPosition({1.f, 2.f, 3.f});
  placed->ReturnToPool();
  EXPECT_TRUE(placed->gameObject().activeSelf());
  EXPECT_EQ(placed->transform().position(), glm::vec3(1.f, 2.f, 3.f));
  EXPECT_TRUE(Parked().empty());
}

// Parking would make the holder a child of its own descendant and switch the pool off with it. The
// pool refuses with an error and leaves the holder active.
TEST_F(ItemPoolTest, APoolNeverParksTheObjectThatHoldsIt) {
  auto holder = engine::GameObject::Create("Holder")->AddComponent<TestItem>();
  pool_->transform().SetParent(&holder->transform());
  pool_->ReturnToPool(engine::Ref<ItemPool>(holder));
  EXPECT_TRUE(Parked().empty());
  EXPECT_TRUE(holder->gameObject().activeSelf());
  EXPECT_TRUE(ErrorLogged(engine_.log(), "holds the pool itself"));
}

// ---- AutoDestroy ----

class AutoDestroyTest : public ::testing::Test {
 protected:
  AutoDestroyTest() {
    pool_ = engine::GameObject::Create("EffectPool")->AddComponent<ItemPoolManager>();
    pool_->prefab = MakePoolPrefab([](engine::Transform* parent) {
      auto made = engine::GameObject::Create("Effect", parent);
      made->AddComponent<AutoDestroy>();
      return made;
    });
  }
  // A destroyed item counts as not parked, so a true result also proves that the object was kept.
  bool Parked(const engine::Ref<ItemPool>& item) const { return item && item->parked(); }

  engine::Engine engine_;
  engine::Ref<ItemPoolManager> pool_;
};

// The wait is 2 s: at 1.9 s the item is still out, at 2.05 s it is parked. The second round proves
// that the wait starts anew on reuse, and the single entry at the end that both rounds used one
// object.
TEST_F(AutoDestroyTest, ReturnsAfterTwoSecondsOfGameTimeEachTimeItIsHandedOut) {
  for (int round = 0; round < 2; ++round) {
    auto item = pool_->GetInstance();
    ASSERT_TRUE(item);
    engine_.RunFor(1.9);
    EXPECT_FALSE(Parked(item)) << "round " << round;
    engine_.RunFor(0.15);
    EXPECT_TRUE(Parked(item)) << "round " << round;
  }
  EXPECT_EQ(pool_->reusableInstances().size(), 1u);
}

// The wait counts scaled time, so 5 s at scale zero add nothing and the full 2 s are still due
// afterwards.
TEST_F(AutoDestroyTest, WaitsWhileTheTimeScaleIsZero) {
  auto item = pool_->GetInstance();
  engine_.SetTimeScale(0);
  engine_.RunFor(5.0);
  EXPECT_FALSE(Parked(item));
  engine_.SetTimeScale(1);
  engine_.RunFor(2.05);
  EXPECT_TRUE(Parked(item));
}

// Switched off after 1 s, the item is not returned even after 3 s more. Had the wait resumed
// instead of restarting, it would reach 2.9 s at the first check below and the item would be
// parked already.
TEST_F(AutoDestroyTest, DeactivationCancelsThePendingReturn) {
  auto item = pool_->GetInstance();
  engine_.RunFor(1.0);
  item->gameObject().SetActive(false);
  engine_.RunFor(3.0);
  EXPECT_FALSE(Parked(item));

  // Reactivated: a full wait starts again.
  item->gameObject().SetActive(true);
  engine_.RunFor(1.9);
  EXPECT_FALSE(Parked(item));
  engine_.RunFor(0.15);
  EXPECT_TRUE(Parked(item));
}

}  // namespace
