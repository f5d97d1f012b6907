/*
 * Checks a static pool that keeps one list of parked components per type name. createPooling opens
 * the list on the first request for a kind and later hands out a parked object, made active again;
 * DestroyPooling deactivates and lists an object if its kind has a list, and otherwise destroys
 * it. A kind must therefore be requested once before its objects are kept.
 */
#include <gtest/gtest.h>

#include "foundation/pool/pooling_object.h"
#include "platform/engine/core/engine.h"

namespace {

class Spark : public engine::Component {};
class Smoke : public engine::Component {};

class PoolingObjectTest : public ::testing::Test {
 protected:
  static engine::Ref<Spark> MakeSpark() { return engine::GameObject::Create("Spark")->AddComponent<Spark>(); }

  engine::Engine engine_;
};

TEST_F(PoolingObjectTest, FirstRequestOpensTheListAndParkedObjectsComeBackActive) {
  auto spark = MakeSpark();
  EXPECT_FALSE(PoolingObject::createPooling(spark));  // opens the list for Spark
  ASSERT_EQ(PoolingObject::dic_PoolingObject->count("Spark"), 1u);

  PoolingObject::DestroyPooling(spark);
  PoolingObject::DestroyPooling(spark);  // already parked: listed once
  EXPECT_FALSE(spark->gameObject().activeSelf());
  EXPECT_EQ(PoolingObject::dic_PoolingObject["Spark"].size(), 1u);

  // The argument just selects the type, so an empty reference will do. With the one parked object
  // gone, the request after it gives none.
  auto back = PoolingObject::createPooling(engine::Ref<Spark>());
  EXPECT_TRUE(back.SameAs(spark.Get()));
  EXPECT_TRUE(spark->gameObject().activeSelf());
  EXPECT_FALSE(PoolingObject::createPooling(engine::Ref<Spark>()));
}

// No request for Smoke comes first, so there is no list to park it in.
TEST_F(PoolingObjectTest, KindsWithoutAListAreDestroyed) {
  auto smoke = engine::GameObject::Create("Smoke")->AddComponent<Smoke>();
  PoolingObject::DestroyPooling(smoke);
  engine_.Frame();
  EXPECT_FALSE(smoke);
}

// Both were listed, but a died while parked, so the request must give b and not a dead reference.
TEST_F(PoolingObjectTest, ParkedObjectDestroyedFromOutsideIsSkipped) {
  auto a = MakeSpark();
  auto b = MakeSpark();
  PoolingObject::createPooling(a);
  PoolingObject::DestroyPooling(a);
  PoolingObject::DestroyPooling(b);
  engine::Destroy(a->gameObject());
  engine_.Frame();
  EXPECT_TRUE(PoolingObject::createPooling(engine::Ref<Spark>()).SameAs(b.Get()));
}

}  // namespace
