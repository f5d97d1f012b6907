// Per-engine state: a handle's slot is made in each engine from its initial value or its
// maker, reads and writes reach the current engine's slot only, and slots end with their
// engine.
#include "platform/engine/core/per_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/engine/core/object.h"

namespace {

const engine::PerEngine<int> counter{5};
const engine::PerEngine<std::map<std::string, int>> table;
int made = 0;
std::string Greeting() {
  ++made;
  return "hello";
}
const engine::PerEngine<std::string> greeting{&Greeting};
const engine::PerEngine<engine::Ref<engine::GameObject>> registered;

struct Noted {
  int* ends;
  ~Noted() { ++*ends; }
};

TEST(PerEngineTest, EachEngineStartsFromTheInitialValueAndKeepsItsOwnWrites) {
  {
    engine::Engine first;
    EXPECT_EQ(counter, 5);
    counter = 9;
    counter.get() += 1;
    table->emplace("a", 1);
    table["b"] = 2;
    EXPECT_EQ(counter, 10);
    EXPECT_EQ(table->size(), 2u);
  }
  engine::Engine second;
  EXPECT_EQ(counter, 5);
  EXPECT_TRUE(table->empty());
}

TEST(PerEngineTest, AMakerRunsOncePerEngineOnFirstUse) {
  const int before = made;
  {
    engine::Engine first;
    EXPECT_EQ(made, before);  // nothing made until asked
    EXPECT_EQ(greeting.get(), "hello");
    greeting = "changed";
    EXPECT_EQ(greeting.get(), "changed");
    EXPECT_EQ(made, before + 1);
  }
  engine::Engine second;
  EXPECT_EQ(greeting.get(), "hello");
  EXPECT_EQ(made, before + 2);
}

TEST(PerEngineTest, AHandleKeepsTheCallsOfARef) {
  engine::Engine engine;
  EXPECT_FALSE(registered);
  EXPECT_FALSE(registered.IsSet());
  auto object = engine::GameObject::Create("Manager");
  registered = object;
  EXPECT_TRUE(registered);
  EXPECT_TRUE(registered.SameAs(object.Get()));
  EXPECT_EQ(registered->name(), "Manager");
  engine::Destroy(object);
  engine.Frame();
  EXPECT_FALSE(registered);         // engine equality: destroyed
  EXPECT_TRUE(registered.IsSet());  // plain reference test: still assigned
  registered.Reset();
  EXPECT_FALSE(registered.IsSet());
}

TEST(PerEngineTest, SlotsEndWithTheirEngineAfterItsObjects) {
  static const engine::PerEngine<std::shared_ptr<Noted>> noted;
  int ends = 0;
  {
    engine::Engine engine;
    noted = std::make_shared<Noted>(&ends);
    EXPECT_EQ(ends, 0);
  }
  EXPECT_EQ(ends, 1);
}

}  // namespace
