// Collider components in scenes: contacts reach both objects and the body's object,
// queries name the body, and the controller walks the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/core/layers.h"
#include "platform/engine/math/math_ext.h"
#include "platform/engine/physics/physics.h"

using namespace engine;

namespace {

// Records each trigger callback as text, such as "enter Lane", in the order it arrives, so a test
// can check which object was told and how often.
struct Contacts : Component {
  std::vector<std::string> seen;
  void OnTriggerEnter(Collider& o) override { seen.push_back("enter " + o.name()); }
  void OnTriggerStay(Collider& o) override { seen.push_back("stay " + o.name()); }
  void OnTriggerExit(Collider& o) override { seen.push_back("exit " + o.name()); }
  int Count(const std::string& what) const {
    int n = 0;
    for (auto& s : seen) n += s == what;
    return n;
  }
};

class PhysicsComponents : public ::testing::Test {
 protected:
  Engine engine_;

  // size is the full width, so this trigger reaches 1 from its centre on each axis. Contacts sits
  // on the same object and hears the volume's side of a contact.
  Ref<GameObject> Volume(const std::string& name, glm::vec3 at) {
    auto o = GameObject::Create(name);
    o->transform().SetPosition(at);
    auto box = o->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    o->AddComponent<Contacts>();
    return o;
  }
  // A body with its ball collider on a child, as the racers' balls are built.
  Ref<GameObject> Body(const std::string& name, glm::vec3 at) {
    auto o = GameObject::Create(name);
    o->transform().SetPosition(at);
    o->AddComponent<Rigidbody>();
    o->AddComponent<Contacts>();
    // The child has its own name and its own Contacts, so a test can tell the collider's object
    // from the body's object.
    auto child = GameObject::Create(name + "Ball", &o->transform());
    child->AddComponent<SphereCollider>();
    child->AddComponent<Contacts>();
    return o;
  }
  void Step() { engine_.RunFor(0.02); }
};

TEST_F(PhysicsComponents, EnterStayExitReachColliderAndBodyObjects) {
  auto lane = Volume("Lane", {0, 0, 0});
  auto ball = Body("Racer", {10, 0, 0});
  Step();
  EXPECT_TRUE(lane->GetComponent<Contacts>()->seen.empty());

  ball->transform().SetPosition({0.5f, 0, 0});  // teleported inside
  // Five times as long as Step(), which leaves time for a stay after the enter. The number of
  // stays depends on the steps run, so only a lower bound is checked.
  engine_.RunFor(0.1);
  auto laneSeen = lane->GetComponent<Contacts>();
  EXPECT_EQ(laneSeen->Count("enter RacerBall"), 1);
  EXPECT_GE(laneSeen->Count("stay RacerBall"), 1);
  EXPECT_EQ(ball->GetComponent<Contacts>()->Count("enter Lane"), 1);  // the body's object
  EXPECT_EQ(ball->transform().GetChild(0).GetComponent<Contacts>()->Count("enter Lane"), 1);

  ball->transform().SetPosition({10, 0, 0});
  engine_.RunFor(0.1);
  EXPECT_EQ(laneSeen->Count("exit RacerBall"), 1);
}

TEST_F(PhysicsComponents, DisabledColliderLeavesWithoutExitAndNothingRunsAtTimeScaleZero) {
  auto lane = Volume("Lane", {0, 0, 0});
  auto ball = Body("Racer", {0, 0, 0});
  engine_.RunFor(0.1);
  auto seen = lane->GetComponent<Contacts>();
  ASSERT_EQ(seen->Count("enter RacerBall"), 1);

  // Only the child is turned off; the body stays active. The contact ends without an exit, so
  // listeners cannot count on enters and exits pairing up.
  ball->transform().GetChild(0).gameObject().SetActive(false);
  engine_.RunFor(0.1);
  EXPECT_EQ(seen->Count("exit RacerBall"), 0);

  const size_t before = seen->seen.size();
  engine_.SetTimeScale(0);
  ball->transform().GetChild(0).gameObject().SetActive(true);
  engine_.RunFor(0.5);
  EXPECT_EQ(seen->seen.size(), before);
  engine_.SetTimeScale(1);
  // The contact was forgotten when the collider left, so its return is a new enter, the second in
  // all.
  engine_.RunFor(0.05);
  EXPECT_EQ(seen->Count("enter RacerBall"), 2);
}

TEST_F(PhysicsComponents, RaycastNamesTheBodyAndHonoursMaskAndTriggers) {
  auto ground = GameObject::Create("Ground");
  ground->SetLayer(Layers::SnowGround);
  auto box = ground->AddComponent<BoxCollider>();
  box->size = {20, 1, 20};
  ground->transform().SetPosition({0, -0.5f, 0});
  auto ball = Body("Racer", {0, 3, 0});
  Volume("Lane", {0, 6, 0});

  RaycastHit hit;
  // Going down from y 10 the ray meets the Lane trigger (top at 7), then the ball around 3, then
  // the ground (-0.5 + 0.5 = 0). Each cast below leaves out one more of them.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->name(), "Lane");
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_TRUE(hit.gameObject == ball);  // the body, not the child carrying the collider
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, 1 << Layers::SnowGround));
  EXPECT_NEAR(hit.point.y, 0.f, 1e-4f);
  EXPECT_TRUE(hit.gameObject->name() == "Ground");
}

TEST_F(PhysicsComponents, ControllerWalksUpARampAndStopsAtAWall) {
  auto floor = GameObject::Create("Floor");
  floor->AddComponent<BoxCollider>()->size = {10, 1, 40};
  floor->transform().SetPosition({0, -0.5f, 0});
  auto ramp = GameObject::Create("Ramp");
  ramp->AddComponent<BoxCollider>()->size = {10, 0.5f, 10};
  // Half the length is 5, so at 20 degrees the ends lie about 1.7 below and above the centre: the
  // low end is sunk in the floor and the top edge is near y 2.8.
  ramp->transform().SetPosition({0, 0.9f, 8});
  ramp->transform().SetRotation(math::Euler(-20.f, 0.f, 0.f));
  auto wall = GameObject::Create("Wall");
  wall->AddComponent<BoxCollider>()->size = {10, 10, 1};
  wall->transform().SetPosition({0, 5, 20});

  auto racer = GameObject::Create("Racer");
  auto cc = racer->AddComponent<CharacterController>();
  engine_.Frame();
  float highest = 0;
  for (int i = 0; i < 600; ++i) {
    // 600 moves of 0.1 ask for 60 units, far past the wall. The downward part keeps the racer on
    // the ground, also after the ramp ends.
    cc->Move(glm::vec3(0, -0.2f, 0.1f));
    // Kept as a maximum because the racer is down on the floor again when it reaches the wall.
    highest = std::max(highest, racer->transform().position().y);
    engine_.Frame();
  }
  EXPECT_GT(highest, 2.0f);                                   // walked up the ramp to its top
  // The wall's near face is at 20 - 0.5 = 19.5; the other half unit is the controller's own reach.
  EXPECT_NEAR(racer->transform().position().z, 19.f, 0.05f);  // then held by the wall
  EXPECT_TRUE(cc->isGrounded());

  cc->SetEnabled(false);
  const glm::vec3 at = racer->transform().position();
  cc->Move({0, 0, 5});
  EXPECT_EQ(racer->transform().position(), at);
  racer->transform().SetPosition({0, 0, 0});  // writing the transform always wins
  EXPECT_EQ(racer->transform().position(), glm::vec3(0, 0, 0));
}

}  // namespace
