// The collision world follows the scene between queries without a full walk: whatever
// changed since the last query or step (a transform above a collider, a new parent, a
// body added or removed, the trigger flag, the layer, a shape set after the collider was
// added) is what the next query sees, within the same frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/layers.h"
#include "platform/engine/physics/physics.h"

using namespace engine;

namespace {

class PhysicsSync : public ::testing::Test {
 protected:
  Engine engine_;

  // A box collider on a child of a holder, 10 above the origin by default.
  struct Scene {
    Ref<GameObject> holder;
    Ref<GameObject> child;
    Ref<BoxCollider> box;
  };
  Scene Make() {
    Scene s;
    s.holder = GameObject::Create("Holder");
    s.holder->transform().SetPosition({0, 10, 0});
    s.child = GameObject::Create("Child", &s.holder->transform());
    s.box = s.child->AddComponent<BoxCollider>();
    return s;
  }
  // What a ray down the y axis from high above hits: the hit object's name, or "".
  static std::string Down(float x = 0.f, int mask = Physics::AllLayers,
                          QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
    RaycastHit hit;
    if (!Physics::Raycast({x, 100, 0}, {0, -1, 0}, hit, 1000, mask, q)) return "";
    return hit.gameObject->name();
  }
};

TEST_F(PhysicsSync, EachChangeReachesTheNextQueryOfTheSameFrame) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    std::function<std::string()> query;
    std::string before, after;
    bool queryBefore = true;
  };
  const Case cases[] = {
      {"the holder moves away", [](Scene& s) { s.holder->transform().SetPosition({50, 10, 0}); },
       [] { return Down(); }, "Child", ""},
      {"the shape grows after the collider was added", [](Scene& s) { s.box->size = {30, 1, 1}; },
       [] { return Down(12.f); }, "", "Child", false},
      {"a body is added on the holder", [](Scene& s) { s.holder->AddComponent<Rigidbody>(); },
       [] { return Down(); }, "Child", "Holder"},
      {"the child goes under a body", [](Scene& s) {
         auto body = GameObject::Create("Body");
         body->AddComponent<Rigidbody>();
         s.child->transform().SetParent(&body->transform(), true);
       },
       [] { return Down(); }, "Child", "Body"},
      {"the collider turns into a trigger", [](Scene& s) { s.box->isTrigger = true; },
       [] { return Down(0.f, Physics::AllLayers, QueryTriggerInteraction::Ignore); }, "Child", ""},
      {"the object changes layer", [](Scene& s) { s.child->SetLayer(Layers::SnowGround); },
       [] { return Down(0.f, 1 << Layers::Default); }, "Child", ""},
      {"the holder is turned off", [](Scene& s) { s.holder->SetActive(false); }, [] { return Down(); }, "Child",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s = Make();
    // A shape set before the first query is what the world first sees of the collider.
    if (c.queryBefore) {
      EXPECT_EQ(c.query(), c.before);
    }
    c.change(s);
    EXPECT_EQ(c.query(), c.after);
    engine_.Frame();
    EXPECT_EQ(c.query(), c.after);
    Destroy(s.holder);
    for (auto& root : std::vector<std::shared_ptr<GameObject>>(engine_.Roots())) Destroy(*root);
    engine_.Frame();
  }
}

TEST_F(PhysicsSync, ABodyDestroyedOnItsOwnLeavesItsCollidersStatic) {
  Scene s = Make();
  auto body = s.holder->AddComponent<Rigidbody>();
  EXPECT_EQ(Down(), "Holder");
  DestroyComponent(*body);
  engine_.Frame();
  EXPECT_EQ(Down(), "Child");
}

TEST_F(PhysicsSync, TriggerFlagsChangedBetweenStepsChangeTheContacts) {
  struct Counter : Component {
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
  };
  auto zone = GameObject::Create("Zone");
  auto box = zone->AddComponent<BoxCollider>();
  box->size = {4, 4, 4};
  auto seen = zone->AddComponent<Counter>();
  auto racer = GameObject::Create("Racer");
  racer->AddComponent<Rigidbody>();
  racer->AddComponent<SphereCollider>();
  engine_.RunFor(0.1);
  EXPECT_EQ(seen->enters, 0);  // neither is a trigger
  box->isTrigger = true;
  engine_.RunFor(0.1);
  EXPECT_EQ(seen->enters, 1);
}

}  // namespace
