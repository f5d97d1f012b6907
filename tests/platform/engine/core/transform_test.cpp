// Transform hierarchy: local and world pose, directions, parenting and child order.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/math/math_ext.h"
#include "tests/platform/engine/core/engine_test_support.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine_test::EngineTest;

// Sets poses through one transform call, reads them back through others, and compares them with
// values worked out by hand or rebuilt with glm. The simple tests use a lone root object; the
// hierarchy tests add a child under a moved, turned and scaled parent, so that a wrong order of
// scale, rotation and translation shows in the numbers. Forward is +z, right is +x and up is +y,
// and a positive yaw turns forward towards +x. Computed floats are compared per axis within this
// tolerance, while links and child order must match exactly.
constexpr float kTol = 1e-4f;

// The three checks do not stop the test, so one failure still reports every axis that is off.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTol);
  EXPECT_NEAR(actual.y, expected.y, kTol);
  EXPECT_NEAR(actual.z, expected.z, kTol);
}

// Takes degrees, while glm wants radians. For example, Yaw(90) carries +z to +x and +x to -z, the
// turn most of the numbers below rest on.
glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

using TransformTest = EngineTest;

TEST_F(TransformTest, DirectionsFollowTheRotation) {
  struct Case {
    glm::vec3 euler;
    glm::vec3 forward, right, up;
  };
  // Angles are degrees about x, y and z. For a yaw of 30, forward is (sin 30, 0, cos 30), which is
  // (0.5, 0, 0.866).
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 30, 0}, {0.5f, 0, 0.8660254f}, {0.8660254f, 0, -0.5f}, {0, 1, 0}},
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // pitched down
      {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},  // rolled left
  };
  auto go = GameObject::Create();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    // This replaces the rotation and does not add to it, so the rows stay independent although
    // they share one object.
    go->transform().SetEulerAngles(c.euler);
    ExpectVec(go->transform().forward(), c.forward);
    ExpectVec(go->transform().right(), c.right);
    ExpectVec(go->transform().up(), c.up);
  }
}

TEST_F(TransformTest, EulerAnglesComposeZThenXThenY) {
  auto go = GameObject::Create();
  go->transform().SetEulerAngles({20, 30, 40});
  // A quaternion product applies its rightmost factor first, so this turns 40 about z, then 20
  // about x, then 30 about y.
  const glm::quat expected = glm::angleAxis(glm::radians(30.f), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(20.f), glm::vec3(1, 0, 0)) *
                             glm::angleAxis(glm::radians(40.f), glm::vec3(0, 0, 1));
  // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1
  // and only its size matters.
  EXPECT_NEAR(std::abs(glm::dot(go->transform().rotation(), expected)), 1.f, kTol);
  ExpectVec(go->transform().eulerAngles(), {20, 30, 40});
}

// A parent at (1,2,3), turned 90 degrees about y and scaled by 2, with one child.
class HierarchyTest : public EngineTest {
 protected:
  // The parent has no parent of its own, so its local scale is also its world scale. The child
  // begins with no offset, rotation or scaling, and each test sets only what it needs.
  void SetUp() override {
    parent = GameObject::Create("parent");
    parent->transform().SetPosition({1, 2, 3});
    parent->transform().SetRotation(Yaw(90));
    parent->transform().SetLocalScale(glm::vec3(2));
    child = GameObject::Create("child", &parent->transform());
  }
  Transform& P() { return parent->transform(); }
  Transform& C() { return child->transform(); }
  engine::Ref<GameObject> parent, child;
};

TEST_F(HierarchyTest, WorldPoseComposesParentAndLocal) {
  C().SetLocalPosition({1, 0, 0});
  C().SetLocalRotation(Yaw(30));
  C().SetLocalScale({1, 3, 0.5f});
  ExpectVec(C().position(), {1, 2, 1});  // (1,0,0) scaled to 2, turned to -z
  // Yaws about the same axis add up: the parent's 90 and the local 30 give 120.
  ExpectVec(C().eulerAngles(), {0, 120, 0});
  // The parent's scale of 2 multiplies each axis of (1, 3, 0.5). Forward, checked next, must stay
  // a unit vector despite this uneven scale.
  ExpectVec(C().lossyScale(), {2, 6, 1});
  ExpectVec(C().forward(), glm::vec3(std::sin(glm::radians(120.f)), 0, std::cos(glm::radians(120.f))));
}

TEST_F(HierarchyTest, SettingWorldPoseSolvesTheLocalOne) {
  C().SetPosition({1, 2, 7});
  // The target lies (0, 0, 4) from the parent. Undoing the parent's turn makes that (-4, 0, 0),
  // and dividing by its scale of 2 gives -2.
  ExpectVec(C().localPosition(), {-2, 0, 0});
  ExpectVec(C().position(), {1, 2, 7});
  C().SetRotation(Yaw(45));
  // The local yaw is 45 - 90 = -45, reported as 315 because angles are read back without a
  // negative sign.
  ExpectVec(C().localEulerAngles(), {0, 315, 0});
  ExpectVec(C().eulerAngles(), {0, 45, 0});
}

TEST_F(HierarchyTest, TransformPointRoundTrips) {
  const glm::vec3 local(0.5f, -1, 2);
  C().SetLocalPosition({0, 1, 0});
  const glm::vec3 world = C().TransformPoint(local);
  // The child has only an offset here, so its point equals the parent's point at offset plus
  // local.
  ExpectVec(world, P().TransformPoint(glm::vec3(0, 1, 0) + local));
  // The sum (0.5, 0, 2) is scaled to (1, 0, 4), turned to (4, 0, -1) and moved by (1, 2, 3),
  // giving (5, 2, 2).
  ExpectVec(world, {1 + 4, 2 + 2 - 2, 3 - 1});
  ExpectVec(C().InverseTransformPoint(world), local);
  // Directions are turned but neither scaled nor moved, so the length stays 1 under a parent
  // scaled by 2.
  ExpectVec(C().TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectVec(C().InverseTransformDirection({1, 0, 0}), {0, 0, 1});
}

TEST_F(HierarchyTest, SetParentKeepsWorldPoseByDefault) {
  auto other = GameObject::Create("other");
  other->transform().SetPosition({10, 0, 0});
  C().SetLocalPosition({1, 0, 0});
  const glm::vec3 world = C().position();
  const glm::vec3 worldScale = C().lossyScale();

  // The world pose stays, so the local one must be solved again: the child at (1, 2, 1) becomes
  // (-9, 2, 1) relative to the new parent.
  C().SetParent(&other->transform());
  EXPECT_EQ(C().parent(), &other->transform());
  ExpectVec(C().position(), world);
  ExpectVec(C().lossyScale(), worldScale);
  ExpectVec(C().eulerAngles(), {0, 90, 0});

  C().SetParent(nullptr);
  EXPECT_EQ(C().parent(), nullptr);
  ExpectVec(C().position(), world);
}

TEST_F(HierarchyTest, SetParentWithoutKeepingWorldKeepsLocalPose) {
  auto other = GameObject::Create("other");
  other->transform().SetPosition({10, 0, 0});
  C().SetLocalPosition({1, 0, 0});
  // Passing false keeps the local numbers and lets the child jump: 10 + 1 puts it at x = 11, and
  // the old parent's turn and scale no longer apply.
  C().SetParent(&other->transform(), false);
  ExpectVec(C().localPosition(), {1, 0, 0});
  ExpectVec(C().position(), {11, 0, 0});
  ExpectVec(C().localScale(), {1, 1, 1});
}

TEST_F(HierarchyTest, ParentUnderOwnDescendantIsRefused) {
  // Accepting this would close a loop in the tree, and walks up to the root would never end. Both
  // links must be left as they were.
  P().SetParent(&C());
  EXPECT_EQ(P().parent(), nullptr);
  EXPECT_EQ(C().parent(), &P());
  EXPECT_TRUE(LoggedError("descendant"));
}

TEST_F(HierarchyTest, ChildrenKeepTheirOrder) {
  auto second = GameObject::Create("second", &P());
  auto third = GameObject::Create("third", &P());
  // Reads the children afresh at each call, so every check sees the current order.
  auto names = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < P().childCount(); ++i) out.push_back(P().GetChild(i).gameObject().name());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"child", "second", "third"}));
  third->transform().SetAsFirstSibling();
  EXPECT_EQ(names(), (std::vector<std::string>{"third", "child", "second"}));
  // The index is the final place in the list: with third taken out, child and second remain, and
  // inserting at 1 puts it between them.
  third->transform().SetSiblingIndex(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"child", "third", "second"}));
  EXPECT_EQ(third->transform().GetSiblingIndex(), 1);
  child->transform().SetAsLastSibling();
  EXPECT_EQ(names(), (std::vector<std::string>{"third", "second", "child"}));
  // Three children make 0 to 2 the valid indices, so 3 is the first one past the end.
  EXPECT_THROW(P().GetChild(3), engine::NullReference);

  // A child moved to another parent joins at its end.
  auto other = GameObject::Create("other");
  GameObject::Create("first", &other->transform());
  second->transform().SetParent(&other->transform());
  EXPECT_EQ(other->transform().GetChild(1).gameObject().name(), "second");
  EXPECT_EQ(names(), (std::vector<std::string>{"third", "child"}));
}

TEST_F(HierarchyTest, FindWalksAPathOfNames) {
  GameObject::Create("leaf", &C());
  EXPECT_TRUE(P().Find("child/leaf"));
  EXPECT_EQ(P().Find("child/leaf")->gameObject().name(), "leaf");
  EXPECT_FALSE(P().Find("child/none"));
  // The name leaf exists two levels down, but a path without a slash looks no deeper than P's own
  // children.
  EXPECT_FALSE(P().Find("leaf"));  // only direct children at each step
  EXPECT_TRUE(C().IsChildOf(P()));
  EXPECT_FALSE(P().IsChildOf(C()));
  EXPECT_EQ(&P().Find("child/leaf")->root(), &P());
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
  struct Case {
    glm::vec3 from, target;
  };
  // The rows cover a diagonal, straight behind, a raised starting point and a downward slope. None
  // looks straight up or down, where a rule based on the y axis leaves the heading open.
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 1}},
      {{0, 0, 0}, {0, 0, -5}},
      {{2, 1, 2}, {2, 5, 3}},
      {{0, 0, 0}, {-3, -4, 0}},
  };
  auto go = GameObject::Create();
  for (const auto& c : cases) {
    go->transform().SetPosition(c.from);
    go->transform().LookAt(c.target);
    ExpectVec(go->transform().forward(), glm::normalize(c.target - c.from));
    EXPECT_NEAR(go->transform().right().y, 0.f, kTol);  // no roll
    // A level right axis alone would also fit an upside-down object; requiring up to point upwards
    // rules that out.
    EXPECT_GT(go->transform().up().y, 0.f);
  }
}

TEST_F(TransformTest, SetForwardTurnsToADirectionWithoutRoll) {
  auto go = GameObject::Create();
  // The directions have different lengths, so callers need not normalize them first.
  for (const glm::vec3& d : {glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(1, 1, 1), glm::vec3(0, -2, 1)}) {
    go->transform().SetForward(d);
    ExpectVec(go->transform().forward(), glm::normalize(d));
    EXPECT_NEAR(go->transform().right().y, 0.f, kTol);
  }
  // Returning to +z must give zero angles, which shows that nothing builds up from the earlier
  // turns.
  go->transform().SetForward({0, 0, 1});
  ExpectVec(go->transform().eulerAngles(), {0, 0, 0});
}

TEST_F(TransformTest, LookAtItsOwnPositionKeepsTheRotation) {
  auto go = GameObject::Create();
  go->transform().SetRotation(Yaw(30));
  // The direction to the target is a zero vector, which cannot be normalized, so the call must
  // leave the rotation alone.
  go->transform().LookAt(go->transform().position());
  ExpectVec(go->transform().eulerAngles(), {0, 30, 0});
}

TEST_F(TransformTest, RotateTurnsInLocalSpace) {
  auto go = GameObject::Create();
  go->transform().SetRotation(Yaw(90));
  // After the yaw, forward is +x. Turning about the world x axis would leave it there, so ending
  // up at -y proves that the object's own axis was used.
  go->transform().Rotate({90, 0, 0});  // pitch about its own right axis (-z)
  ExpectVec(go->transform().forward(), {0, -1, 0});
  go->transform().Translate({0, 0, 2});
  ExpectVec(go->transform().position(), {0, 0, 2});
}

}  // namespace
