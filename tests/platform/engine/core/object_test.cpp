// Scene objects, handles and component lookups.
#include "platform/engine/core/object.h"

#include <gtest/gtest.h>

#include "tests/platform/engine/core/engine_test_support.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine_test::EngineTest;
using engine_test::Marker;

// Checks how objects, their handles and the component lookups behave in the engine that the
// fixture provides. Destruction takes effect at the end of a frame, so tests call Destroy, run one
// frame and only then expect dead handles. The small component types vary the inheritance, giving
// lookups by base class, failed casts and handle comparisons something to work on. The lookup
// tests share one tree whose marker values act as identities: the number that comes back tells
// which node was found.
class Other : public engine::Component {};
// Lets a lookup or cast by Marker meet an object whose real type is a subclass.
class Derived : public Marker {};
// A component whose engine base is not its first base.
struct Mixin {
  virtual ~Mixin() = default;
  int mixed = 0;
};
// With Mixin first, the Component part normally sits at a different address from the whole object,
// so comparing raw addresses without converting them would call two handles to one object
// different.
class Mixed : public Mixin, public engine::Component {};

using ObjectTest = EngineTest;

TEST_F(ObjectTest, NewObjectHasDefaultsAndTransformFirst) {
  auto go = GameObject::Create("Thing");
  EXPECT_EQ(go->name(), "Thing");
  EXPECT_EQ(go->tag(), "Untagged");
  EXPECT_EQ(go->layer(), 0);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_TRUE(go->activeInHierarchy());
  auto components = go->GetComponents<engine::Component>();
  // Asserts rather than expects, because the next line indexes the list and would read past its
  // end if it were empty.
  ASSERT_EQ(components.size(), 1u);
  EXPECT_TRUE(components[0].SameAs(&go->transform()));

  go->SetTag("Player");
  go->SetLayer(8);
  EXPECT_TRUE(go->CompareTag("Player"));
  EXPECT_FALSE(go->CompareTag("Enemy"));
  EXPECT_EQ(go->layer(), 8);
}

TEST_F(ObjectTest, ActiveInHierarchyFollowsEveryAncestor) {
  auto root = GameObject::Create("root");
  auto mid = GameObject::Create("mid", &root->transform());
  auto leaf = GameObject::Create("leaf", &mid->transform());

  root->SetActive(false);
  // An object's own flag does not change when an ancestor is switched off; only the combined state
  // does.
  EXPECT_TRUE(leaf->activeSelf());
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_FALSE(mid->activeInHierarchy());

  root->SetActive(true);
  mid->SetActive(false);
  EXPECT_TRUE(root->activeInHierarchy());
  EXPECT_FALSE(leaf->activeInHierarchy());
  mid->SetActive(true);
  EXPECT_TRUE(leaf->activeInHierarchy());
}

TEST_F(ObjectTest, UnassignedHandleIsNoneAndThrowsOnUse) {
  Ref<Marker> ref;
  EXPECT_FALSE(ref);
  EXPECT_FALSE(ref.IsSet());
  EXPECT_TRUE(ref == nullptr);
  // The cast only discards the value; the exception comes from following the empty handle.
  EXPECT_THROW((void)ref->value, engine::NullReference);
}

// Two questions are kept apart: the truth test asks whether the object is alive, while IsSet asks
// whether the handle was ever assigned. Destruction changes the first answer only.
TEST_F(ObjectTest, DestroyedObjectEqualsNoneButStaysSet) {
  auto go = GameObject::Create("doomed");
  auto marker = go->AddComponent<Marker>();
  auto copy = go;
  engine::Destroy(go);
  // Destruction waits for the end of the frame.
  EXPECT_TRUE(go);
  EXPECT_TRUE(marker);
  engine.Frame();

  EXPECT_FALSE(go);
  EXPECT_TRUE(go == nullptr);
  EXPECT_TRUE(go.IsSet());
  EXPECT_FALSE(marker);
  EXPECT_TRUE(marker.IsSet());
  EXPECT_TRUE(go == copy);  // two dead handles are equal
  // A dead handle also equals one that was never assigned, so equality cannot tell the two apart;
  // IsSet can.
  EXPECT_TRUE(marker == Ref<Marker>());
  EXPECT_THROW((void)marker->value, engine::NullReference);
  EXPECT_THROW(go->SetActive(false), engine::NullReference);
}

TEST_F(ObjectTest, LockedComponentKeepsItsObjectInMemory) {
  auto go = GameObject::Create("kept");
  auto marker = go->AddComponent<Marker>();
  // The lock is taken on the component, yet the owning object must stay readable through it as
  // well, so holding a component has to keep its object's memory alive too.
  std::shared_ptr<Marker> locked = marker.Lock();
  ASSERT_TRUE(locked);
  engine::Destroy(go);
  engine.Frame();
  // Handles go dead on destruction even while a lock holds the memory, so being alive does not
  // depend on who still owns the object.
  EXPECT_FALSE(marker);
  // The memory is still there: reading through the lock is safe.
  EXPECT_EQ(locked->gameObject().name(), "kept");
  EXPECT_TRUE(locked->IsDestroyed());
}

TEST_F(ObjectTest, HandlesCastUpAndDown) {
  auto go = GameObject::Create();
  Ref<Derived> derived = go->AddComponent<Derived>();
  Ref<engine::Component> base = derived;
  EXPECT_TRUE(base == derived);
  EXPECT_TRUE(base.As<Marker>());
  // A cast to a type the component does not have gives an empty handle and does not throw.
  EXPECT_FALSE(base.As<Other>());
  EXPECT_TRUE(go->GetComponent<Marker>() == derived);
}

TEST_F(ObjectTest, HandlesToOneObjectAreEqualWhateverTheirType) {
  auto go = GameObject::Create();
  Ref<Mixed> mixed = go->AddComponent<Mixed>();
  // This conversion may shift the stored address, which the comparisons below must allow for, in
  // both operand orders.
  Ref<engine::Component> base = mixed;
  EXPECT_TRUE(base == mixed);
  EXPECT_TRUE(mixed == base);
  // The transform is the first component of every object, so asking for the base type finds it.
  EXPECT_TRUE(go->GetComponent<engine::Component>() == go->GetComponent<engine::Transform>());
  EXPECT_FALSE(base == go->GetComponent<engine::Transform>());
}

TEST_F(ObjectTest, GetComponentFindsByTypeOnTheObject) {
  auto go = GameObject::Create();
  EXPECT_FALSE(go->GetComponent<Marker>());
  auto first = go->AddComponent<Marker>();
  auto second = go->AddComponent<Marker>();
  first->value = 1;
  second->value = 2;
  // With several matches the one added first wins. Once it is destroyed below, the second takes
  // its place and the answer becomes 2.
  EXPECT_EQ(go->GetComponent<Marker>()->value, 1);
  EXPECT_EQ(go->GetComponents<Marker>().size(), 2u);
  EXPECT_FALSE(go->GetComponent<Other>());

  engine::DestroyComponent(*first);
  engine.Frame();
  EXPECT_FALSE(first);
  EXPECT_EQ(go->GetComponent<Marker>()->value, 2);
  EXPECT_TRUE(go);  // the object stays
}

TEST_F(ObjectTest, TransformCannotBeDestroyedAlone) {
  auto go = GameObject::Create("solid");
  // The call is refused with a logged error, and the object is not taken down in its place.
  engine::DestroyComponent(go->transform());
  engine.Frame();
  EXPECT_TRUE(go);
  EXPECT_TRUE(LoggedError("transform cannot be destroyed"));
}

// A three-level tree with markers on some nodes, used by the lookups below.
class LookupTest : public EngineTest {
 protected:
  // Creation order fixes sibling order, so a comes before b under root, and the search tests
  // depend on that. The values echo the node names: a1 holds 11, b holds 2 and b1 holds 21, while
  // root and a carry no marker.
  void SetUp() override {
    root = GameObject::Create("root");
    a = GameObject::Create("a", &root->transform());
    a1 = GameObject::Create("a1", &a->transform());
    b = GameObject::Create("b", &root->transform());
    b1 = GameObject::Create("b1", &b->transform());
    a1->AddComponent<Marker>()->value = 11;
    b->AddComponent<Marker>()->value = 2;
    b1->AddComponent<Marker>()->value = 21;
  }
  Ref<GameObject> root, a, a1, b, b1;
};

TEST_F(LookupTest, InChildrenSearchesDepthFirstInChildOrder) {
  // The walk goes root, a, a1 before it reaches b, so 11 wins although b is nearer to the root.
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->value, 11);
  EXPECT_EQ(b->GetComponentInChildren<Marker>()->value, 2);  // the object itself first
  std::vector<int> all;
  for (auto& m : root->GetComponentsInChildren<Marker>()) all.push_back(m->value);
  EXPECT_EQ(all, (std::vector<int>{11, 2, 21}));
}

TEST_F(LookupTest, InChildrenSkipsInactiveUnlessAsked) {
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->value, 2);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true)->value, 11);
  // Switching off a hides a1 beneath it, leaving 2 of the 3 markers; passing true brings the third
  // back.
  EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 3u);
  EXPECT_FALSE(a->GetComponentInChildren<Marker>());  // inactive self
}

TEST_F(LookupTest, InParentSearchesSelfThenAncestors) {
  EXPECT_EQ(b1->GetComponentInParent<Marker>()->value, 21);
  auto plain = GameObject::Create("plain", &b1->transform());
  // The nearest ancestor wins: b1 with 21 is met before b with 2.
  EXPECT_EQ(plain->GetComponentInParent<Marker>()->value, 21);
  // The marker on a1 lies below a, and this search only goes upwards through a and root, which
  // have none.
  EXPECT_FALSE(a->GetComponentInParent<Marker>());
  // Called on a component, the search begins at that component's own object, so the marker finds
  // itself.
  auto fromComponent = a1->GetComponent<Marker>()->GetComponentInParent<Marker>();
  EXPECT_EQ(fromComponent->value, 11);
}

TEST_F(LookupTest, FindObjectOfTypeSearchesAllLoadedScenesInOrder) {
  auto later = GameObject::Create("later");
  later->AddComponent<Other>();
  // The object must still be found after being marked to outlive scene loads.
  engine::DontDestroyOnLoad(*later);
  EXPECT_EQ(engine::FindObjectOfType<Marker>()->value, 11);
  EXPECT_TRUE(engine::FindObjectOfType<Other>());
  EXPECT_EQ(engine::FindObjectsOfType<Marker>().size(), 3u);

  // All three markers sit under root, so a single switch hides them from the default search.
  root->SetActive(false);
  EXPECT_FALSE(engine::FindObjectOfType<Marker>());
  EXPECT_EQ(engine::FindObjectOfType<Marker>(true)->value, 11);
}

TEST_F(LookupTest, FindByNameSeesOnlyActiveObjects) {
  EXPECT_TRUE(GameObject::Find("b1") == b1);
  b->SetActive(false);
  // The name b1 is hidden although its own flag is still on, because its parent is off.
  EXPECT_FALSE(GameObject::Find("b1"));
  EXPECT_FALSE(GameObject::Find("b"));
  EXPECT_FALSE(GameObject::Find("nobody"));
}

TEST_F(LookupTest, DestroyedObjectsDropOutOfLookups) {
  engine::Destroy(a);
  engine.Frame();
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->value, 2);
  // Even with inactive objects included, only the markers on b and b1 remain, so destroyed objects
  // are gone and not just hidden.
  EXPECT_EQ(engine::FindObjectsOfType<Marker>(true).size(), 2u);
  EXPECT_FALSE(a1);  // children go with their object
  EXPECT_EQ(root->transform().childCount(), 1);
}

}  // namespace
