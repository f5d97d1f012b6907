// The coin flight: how many icons fly, the arrival 0.7 s of real time after the call
// (also while the game is paused), the reuse of icons, the wavy path, the item flight.
#include "screens/fly_money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/ui.h"

namespace {

using engine::Ref;

TEST(FlyMoneyIcons, OnePerFiveCoinsWithAtLeastOneAndAtMostTen) {
  // The count is coins / 5 in whole numbers, held between 1 and 10: 49 gives 9, 50 gives 10, 5000
  // would give 1000 and is cut to 10, and 0 is raised to 1.
  const std::pair<int, int> cases[] = {{0, 1},  {1, 1},  {4, 1},  {5, 1},   {9, 1},
                                       {10, 2}, {20, 4}, {49, 9}, {50, 10}, {5000, 10}};
  for (auto [coins, icons] : cases) EXPECT_EQ(FlyMoney::IconCount(coins), icons) << coins;
}

// The parameter is the engine's time scale. Only the TEST_P test may call GetParam(); the TEST_F
// tests on this fixture run without a parameter, and googletest aborts on such a call.
class CoinFlight : public ::testing::TestWithParam<double> {
 protected:
  CoinFlight() {
    auto canvas = engine::CreateUiObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto object = engine::CreateUiObject("FlyMoney", &canvas->transform());
    fly_ = object->AddComponent<FlyMoney>();
    fly_->moneyPrefab = [](engine::Transform* parent) {
      auto coin = engine::CreateUiObject("Coin", parent);
      coin->AddComponent<engine::Image>()->SetSprite("coin");
      // Made inactive, so ActiveIcons() counts only the icons that a flight has switched on.
      coin->SetActive(false);
      return coin;
    };
  }
  // The list also keeps landed icons for reuse, so its size is not the number in flight.
  int ActiveIcons() const {
    int n = 0;
    for (auto& icon : fly_->moneyList) n += icon->gameObject().activeSelf() ? 1 : 0;
    return n;
  }
  engine::Engine engine_;
  Ref<FlyMoney> fly_;
};

TEST_P(CoinFlight, ArrivesSevenTenthsOfASecondOfRealTimeAfterTheCall) {
  engine_.SetTimeScale(GetParam());
  int arrived = 0;
  double at = -1;
  // Measured in unscaled time, because with a time scale of 0 the scaled clock stands still and
  // could not show the 0.7 s.
  const double from = engine_.unscaledTime();
  fly_->DoFlyMoney({540.f, 300.f, 0.f}, {900.f, 1800.f, 0.f}, 100, [&] {
    ++arrived;
    at = engine_.unscaledTime() - from;
  });
  EXPECT_EQ(ActiveIcons(), 10);
  engine_.RunFor(1.2);
  EXPECT_EQ(arrived, 1);
  EXPECT_NEAR(at, 0.7, 0.01);
  EXPECT_EQ(ActiveIcons(), 0);  // every icon landed and was parked
  // The icons ended where the coins go.
  for (auto& icon : fly_->moneyList) EXPECT_NEAR(glm::distance(icon->position(), glm::vec3(900.f, 1800.f, 0.f)), 0.f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, CoinFlight, ::testing::Values(1.0, 0.0));

TEST_F(CoinFlight, OverlappingFlightsUseTheirOwnIconsAndLaterFlightsReuseThem) {
  int arrived = 0;
  fly_->DoFlyMoney({100.f, 100.f, 0.f}, {900.f, 1800.f, 0.f}, 20, [&] { ++arrived; });
  engine_.RunFor(0.1);
  fly_->DoFlyMoney({500.f, 100.f, 0.f}, {900.f, 1800.f, 0.f}, 15, [&] { ++arrived; });
  // The first flight is still in the air and holds 20 / 5 = 4 icons, so the second has to add 15 /
  // 5 = 3 of its own.
  EXPECT_EQ(ActiveIcons(), 7);
  EXPECT_EQ(fly_->moneyList.size(), 7u);
  engine_.RunFor(1.2);
  EXPECT_EQ(arrived, 2);
  fly_->DoFlyMoney({100.f, 100.f, 0.f}, {900.f, 1800.f, 0.f}, 30, {});
  // 30 / 5 = 6 icons, all taken from the seven parked ones, so the list does not grow.
  EXPECT_EQ(ActiveIcons(), 6);
  EXPECT_EQ(fly_->moneyList.size(), 7u);
}

TEST_F(CoinFlight, AFlightWhileSwitchedOffStillCreditsAtOnce) {
  fly_->gameObject().SetActive(false);
  int arrived = 0;
  fly_->DoFlyMoney({0.f, 0.f, 0.f}, {1.f, 1.f, 0.f}, 5, [&] { ++arrived; });
  // No frame has run since the call, so the callback must have come from inside it. Otherwise the
  // coins would never be credited while the object is off.
  EXPECT_EQ(arrived, 1);
}

TEST_F(CoinFlight, TheItemRisesThenFliesToItsEndInOneSecond) {
  auto item = engine::CreateUiObject("Item", &fly_->transform());
  fly_->item = item->transform().Self<engine::Transform>();
  fly_->itemImage = item->AddComponent<engine::Image>();
  item->SetActive(false);
  engine_.SetTimeScale(0);
  int arrived = 0;
  fly_->DoFlyItem("booster_blizzard", {200.f, 200.f, 0.f}, {800.f, 1500.f, 0.f}, [&] { ++arrived; });
  EXPECT_TRUE(item->activeSelf());
  EXPECT_EQ(fly_->itemImage->sprite, "booster_blizzard");
  // Straight up by 100 first, then on to the end.
  float topY = 0.f;
  // The time limit ends the loop if the item never lands. The engine is new, so its unscaled time
  // at the end is the length of the flight.
  while (item->activeSelf() && engine_.unscaledTime() < 2.0) {
    engine_.Frame();
    const glm::vec3 at = item->transform().position();
    // During the rise x keeps its starting value exactly, so the last y taken here is the top of
    // the rise: 200 + 100 = 300.
    if (at.x == 200.f) topY = at.y;
  }
  EXPECT_NEAR(topY, 300.f, 0.5f);
  EXPECT_NEAR(engine_.unscaledTime(), 1.0, 0.02);
  EXPECT_EQ(arrived, 1);
  EXPECT_FALSE(item->activeSelf());
}

// ---- the wavy path ----

bool Finite(const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

TEST(WavyPath, BulgesSitOnThePerpendicularAtTheirHeightAndAlternateSides) {
  const glm::vec3 start{100.f, 200.f, 0.f}, end{700.f, 1400.f, 0.f};
  for (bool up : {true, false}) {
    auto path = FlyMoney::GetPathFrom2Vector(start, end, up, 2, 80.f);
    // Two bulges make five points: both ends, the bulges at 1 and 3, and the crossing of the
    // straight line at 2.
    ASSERT_EQ(path.size(), 5u);
    EXPECT_EQ(path.front(), start);
    EXPECT_EQ(path.back(), end);
    const glm::vec2 along = glm::normalize(glm::vec2(end - start));
    for (int i : {1, 3}) {
      // The point on the straight line at i quarters of the way: (250, 500) for i = 1. With `up`
      // set, the bulge lies 80 from it at a right angle, at about (321.6, 464.2).
      const glm::vec3 line = start + (end - start) * (static_cast<float>(i) / 4.f);
      const glm::vec2 off = glm::vec2(path[static_cast<size_t>(i)] - line);
      EXPECT_NEAR(glm::length(off), 80.f, 1e-3f);
      EXPECT_NEAR(glm::dot(off, along), 0.f, 1e-3f);
      // The first bulge goes to the larger-x side when `up` is set; the next to the other.
      const bool larger = off.x > 0.f;
      EXPECT_EQ(larger, i == 1 ? up : !up);
    }
    EXPECT_EQ(path[2], start + (end - start) * 0.5f);
  }
}

TEST(WavyPath, StaysFiniteWhenStartAndEndAreLevelOrTheSame) {
  const glm::vec3 start{100.f, 500.f, 0.f};
  // A level pair has no height difference, and an identical pair has no direction at all, so
  // normalising its zero vector would give NaN. Even then the single bulge must lie 120 from the
  // midpoint, and `up` must still choose between two different points.
  for (const glm::vec3& end : {glm::vec3{900.f, 500.f, 0.f}, start}) {
    auto up = FlyMoney::GetPathFrom2Vector(start, end, true, 1, 120.f);
    auto down = FlyMoney::GetPathFrom2Vector(start, end, false, 1, 120.f);
    ASSERT_EQ(up.size(), 3u);
    for (const auto& p : up) EXPECT_TRUE(Finite(p));
    for (const auto& p : down) EXPECT_TRUE(Finite(p));
    const glm::vec3 mid = (start + end) * 0.5f;
    EXPECT_NEAR(glm::distance(up[1], mid), 120.f, 1e-3f);
    EXPECT_NE(up[1], down[1]);
  }
}

TEST_F(CoinFlight, ALevelFlightLandsWithFinitePositions) {
  fly_->DoFlyMoney({100.f, 800.f, 0.f}, {900.f, 800.f, 0.f}, 50, {});
  for (int f = 0; f < 70; ++f) {
    engine_.Frame();
    // Checked after every frame and not just at the end, so a bad position in the middle of the
    // flight is caught too.
    for (auto& icon : fly_->moneyList) ASSERT_TRUE(Finite(icon->position()));
  }
}

}  // namespace
