// The coin ring out of a point: the drawn start angle, the whole-degree step, where the
// coins land, the arc they fly, and that a flying coin cannot be collected.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/engine/random/random.h"
#include "tests/gameplay/coins/coin_scene.h"
#include "tests/support/log_watch.h"

namespace {

using coins_test::CoinScene;

constexpr float kDeg = std::numbers::pi_v<float> / 180.f;

struct RingCase {
  int count;
  int step;  // degrees
};

// CoinScene is already a fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class Ring : public CoinScene, public ::testing::WithParamInterface<RingCase> {};

TEST_P(Ring, CoinsLandOneFromThePointAtWholeDegreeStepsFromTheDrawnStart) {
  const RingCase& c = GetParam();
  Boot();
  const glm::vec3 point{2.f, 0.f, 8.f};
  // This is a copy, so drawing from it leaves the shared generator where it was. It must be taken
  // before the spawn, or it would give a later number than the one the ring uses.
  engine::Random next = engine::Random::Shared();  // the same draw the ring makes
  const float start = next.Range(0.f, 360.f);

  gm().SpawnCoinFrom(point, c.count);
  auto ring = RingCoins();
  ASSERT_EQ(ring.size(), static_cast<size_t>(c.count));
  const glm::vec3 base = point + glm::vec3(0.f, 0.22f, 0.f);
  for (auto& coin : ring) {
    // The collider is off from the moment of spawning and back on after landing, which is what
    // keeps a coin in the air from being collected.
    EXPECT_FALSE(coin->meshCollider()->enabled());
    EXPECT_LT(glm::length(coin->transform().position() - base), 1e-4f);
  }

  // Heights are sampled once a frame and can miss the exact top of the arc, so the peak is checked
  // against a band from 1.3 to 1.5 over the base.
  std::vector<float> peak(ring.size(), -1e9f);
  for (int frame = 0; frame < 36; ++frame) {
    engine().Frame();
    for (size_t i = 0; i < ring.size(); ++i) peak[i] = std::max(peak[i], ring[i]->transform().position().y);
  }
  for (size_t i = 0; i < ring.size(); ++i) {
    SCOPED_TRACE("coin " + std::to_string(i));
    // Angles run from +z towards +x, hence sine for x and cosine for z. With a start of 10 degrees
    // and a step of 51, coin 2 lands at 112 degrees.
    const float angle = (start + static_cast<float>(static_cast<int>(i) * c.step)) * kDeg;
    const glm::vec3 end = base + glm::vec3(std::sin(angle), 0.f, std::cos(angle));
    const glm::vec3 at = ring[i]->transform().position();
    EXPECT_NEAR(at.x, end.x, 1e-4f);
    EXPECT_NEAR(at.y, end.y, 1e-4f);
    EXPECT_NEAR(at.z, end.z, 1e-4f);
    EXPECT_NEAR(glm::length(glm::vec2(at.x - point.x, at.z - point.z)), 1.f, 1e-4f);
    // Up to 1.5 over the middle of the way, and down again.
    EXPECT_GT(peak[i], base.y + 1.3f);
    EXPECT_LE(peak[i], base.y + 1.5f + 1e-4f);
    EXPECT_TRUE(ring[i]->meshCollider()->enabled());
  }
}

// The step is 360 / count in whole degrees: 5 gives 72 and 7 gives 51, not 51.43. Seven coins then
// span 306 degrees and leave a last gap of 54.
INSTANTIATE_TEST_SUITE_P(Counts, Ring, ::testing::Values(RingCase{5, 72}, RingCase{7, 51}, RingCase{1, 360}),
                         [](const auto& info) { return std::to_string(info.param.count) + "Coins"; });

// The start angle is drawn even when the count is zero or negative. The copy makes one draw for
// each call, and equal next values show that the shared generator moved on just as far.
TEST_F(CoinScene, ARingOfNoCoinsDrawsItsStartAndMakesNothing) {
  Boot();
  engine::Random next = engine::Random::Shared();
  next.Range(0.f, 360.f);
  gm().SpawnCoinFrom({0.f, 0.f, 8.f}, 0);
  gm().SpawnCoinFrom({0.f, 0.f, 8.f}, -3);
  next.Range(0.f, 360.f);
  EXPECT_EQ(engine::Random::Shared().NextU64(), next.NextU64());
  EXPECT_EQ(Pool().transform().childCount(), 0);
  EXPECT_TRUE(Pool().reusableInstances().empty());
}

TEST_F(CoinScene, ACoinIsCollectedOnlyOnceItHasLanded) {
  Boot([] { Prefs::SAVE_MONEY(0); });
  // The coins set off inside the human; he then waits where the first one lands.
  const glm::vec3 point = Human().transform().position();
  engine::Random next = engine::Random::Shared();
  // The first coin adds no step to the start angle, so this angle alone gives its landing place.
  const float start = next.Range(0.f, 360.f) * kDeg;
  gm().SpawnCoinFrom(point, 5);
  engine().RunFrames(3);
  EXPECT_EQ(CollectSounds(), 0u);
  Human().transform().SetPosition(point + glm::vec3(std::sin(start), 0.f, std::cos(start)));
  // The human already stands at the landing place but the coin is still flying; the 0.2 s wait
  // below takes it past its landing.
  engine().RunFor(0.4);
  EXPECT_EQ(CollectSounds(), 0u);
  EXPECT_EQ(RingCoins().size(), 5u);
  engine().RunFor(0.2);
  EXPECT_EQ(CollectSounds(), 1u);
  EXPECT_EQ(RingCoins().size(), 4u);
  engine().RunFor(2.0);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 5);
}

TEST_F(CoinScene, CollectedRingCoinsAreHandedOutAgain) {
  Boot();
  auto first = LandedRing({0.f, 0.f, 8.f}, 5);
  ASSERT_EQ(first.size(), 5u);
  for (auto& coin : first) Touch(*coin, BodyPoint(Human()));
  // Each collected coin goes back to the pool. The second ring must empty that list and leave the
  // pool with 5 children, where making new coins would give 10.
  EXPECT_EQ(Pool().reusableInstances().size(), 5u);
  auto second = LandedRing({0.f, 0.f, 8.f}, 5);
  ASSERT_EQ(second.size(), 5u);
  EXPECT_TRUE(Pool().reusableInstances().empty());
  for (auto& coin : second) EXPECT_TRUE(coin->meshCollider()->enabled());
  EXPECT_EQ(Pool().transform().childCount(), 5);
}

// Two set-ups are tried in turn: no pool assigned, then a bare pool that has no coin to give. Each
// must log its own error and return.
TEST(CoinRingSetUp, ARaceWithoutACoinPoolSaysSoAndCarriesOn) {
  engine::Engine engine;
  auto gm = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
  gm->SpawnCoinFrom({0.f, 0.f, 0.f}, 5);
  EXPECT_TRUE(ErrorLogged(engine.log(), "no coin pool"));
  auto pool = engine::GameObject::Create("Pool")->AddComponent<ItemPoolManager>();
  gm->coinPool = pool;
  gm->SpawnCoinFrom({0.f, 0.f, 0.f}, 5);
  EXPECT_TRUE(ErrorLogged(engine.log(), "hands out no coin"));
}

}  // namespace
