// Type look-ups without a per-class registration: by base class, by a role that is not
// an engine class (placed at a different offset in each class), the per-step update lists
// found from each class's overrides, and the kept activeInHierarchy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/engine/core/engine_test_support.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine_test::EngineTest;
using engine_test::Steps;

// A role some components take on, never a component itself.
struct Speaker {
  virtual ~Speaker() = default;
  virtual std::string Say() const = 0;
};

class Base : public Component {
 public:
  int value = 0;
};
class Derived : public Base {};
// The role first, so its part sits at the start of the object...
class SpeakingFirst : public Speaker, public Base {
 public:
  std::string Say() const override { return "first " + std::to_string(value); }
};
// ... and here after the engine part, so the two classes place it differently.
class SpeakingLast : public Component, public Speaker {
 public:
  double padding[3] = {};
  std::string Say() const override { return "last"; }
};

using LookupByTypeTest = EngineTest;

TEST_F(LookupByTypeTest, BasesAndRolesAreFoundInAttachOrderWhateverTheClass) {
  auto go = GameObject::Create();
  auto first = go->AddComponent<SpeakingFirst>();
  go->AddComponent<engine_test::Marker>();
  auto derived = go->AddComponent<Derived>();
  auto last = go->AddComponent<SpeakingLast>();
  first->value = 7;
  derived->value = 9;

  EXPECT_TRUE(go->GetComponent<Base>().SameAs(first.Get()));  // SpeakingFirst is a Base too
  std::vector<int> values;
  for (auto& b : go->GetComponents<Base>()) values.push_back(b->value);
  EXPECT_EQ(values, (std::vector<int>{7, 9}));
  EXPECT_TRUE(go->GetComponent<Derived>().SameAs(derived.Get()));
  EXPECT_FALSE(go->GetComponent<engine::Transform>().SameAs(nullptr));

  // The role's part is found at the right place in each class, asked in either order.
  std::vector<std::string> said;
  go->ForEachComponent<Speaker>([&](Speaker& s) { said.push_back(s.Say()); });
  EXPECT_EQ(said, (std::vector<std::string>{"first 7", "last"}));
  EXPECT_EQ(go->FindComponent<Speaker>()->Say(), "first 7");
  EXPECT_EQ(last->Self<Component>().As<SpeakingLast>()->Say(), "last");

  // Another object with the classes in the other order gives the same answers.
  auto other = GameObject::Create();
  other->AddComponent<SpeakingLast>();
  other->AddComponent<SpeakingFirst>()->value = 1;
  EXPECT_EQ(other->FindComponent<Speaker>()->Say(), "last");
  EXPECT_EQ(other->GetComponent<Base>()->value, 1);
  EXPECT_FALSE(other->GetComponent<Derived>());
}

TEST_F(LookupByTypeTest, DestroyedComponentsAndObjectsAreSkipped) {
  auto go = GameObject::Create();
  auto a = go->AddComponent<Derived>();
  auto b = go->AddComponent<Derived>();
  b->value = 2;
  engine::DestroyComponent(*a);
  engine.Frame();
  EXPECT_EQ(go->GetComponent<Base>()->value, 2);
  EXPECT_EQ(go->GetComponents<Base>().size(), 1u);
  engine::Destroy(go);
  engine.Frame();
  EXPECT_FALSE(b);
}

// Steps written into one list, so the order across classes shows.
class Stepper : public Component {
 public:
  explicit Stepper(Steps* steps, std::string name) : steps_(steps), name_(std::move(name)) {}
  void Update() override { steps_->push_back(name_ + ".Update"); }

 protected:
  Steps* steps_;
  std::string name_;
};
// Gets Update from its base and adds the other two steps.
class FullStepper : public Stepper {
 public:
  using Stepper::Stepper;
  void FixedUpdate() override { steps_->push_back(name_ + ".FixedUpdate"); }
  void LateUpdate() override { steps_->push_back(name_ + ".LateUpdate"); }
};
// Overrides nothing per frame.
class Quiet : public Component {};

TEST_F(LookupByTypeTest, EachStepCallsTheComponentsThatHaveItInCreationOrder) {
  auto go = GameObject::Create();
  go->AddComponent<FullStepper>(&steps, "a");
  go->AddComponent<Quiet>();
  go->AddComponent<Stepper>(&steps, "b");
  auto c = go->AddComponent<FullStepper>(&steps, "c");
  engine.Frame();  // start steps; 1/60 s is not yet a fixed step of 1/50 s
  steps.clear();
  engine.Frame();  // the first fixed step
  EXPECT_EQ(steps, (Steps{"a.FixedUpdate", "c.FixedUpdate", "a.Update", "b.Update", "c.Update", "a.LateUpdate",
                          "c.LateUpdate"}));
  c->SetEnabled(false);
  steps.clear();
  engine.Frame();  // and the second
  EXPECT_EQ(steps, (Steps{"a.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate"}));
}

TEST_F(LookupByTypeTest, ActiveInHierarchyFollowsActivationAndReparenting) {
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b", &a->transform());
  auto c = GameObject::Create("c", &b->transform());
  auto off = GameObject::Create("off");
  off->SetActive(false);
  auto born = GameObject::Create("born", &off->transform());
  EXPECT_FALSE(born->activeInHierarchy());

  struct Step {
    const char* what;
    std::function<void()> change;
    bool a, b, c;
  };
  const Step steps[] = {
      {"a off", [&] { a->SetActive(false); }, false, false, false},
      {"c off while a is off", [&] { c->SetActive(false); }, false, false, false},
      {"a on: c stays off", [&] { a->SetActive(true); }, true, true, false},
      {"c on", [&] { c->SetActive(true); }, true, true, true},
      {"b under the inactive object", [&] { b->transform().SetParent(&off->transform()); }, true, false, false},
      {"the inactive object on", [&] { off->SetActive(true); }, true, true, true},
      {"b back to the root", [&] { b->transform().SetParent(static_cast<engine::Transform*>(nullptr)); }, true,
       true, true},
  };
  for (const auto& s : steps) {
    s.change();
    EXPECT_EQ(a->activeInHierarchy(), s.a) << s.what;
    EXPECT_EQ(b->activeInHierarchy(), s.b) << s.what;
    EXPECT_EQ(c->activeInHierarchy(), s.c) << s.what;
  }
  EXPECT_TRUE(born->activeInHierarchy());
}

}  // namespace
