// The bonus arena's coins are within the human's reach: walking a plain serpentine
// through the rows from the start, he collects the 100 coins of the bonus goal well
// inside the level's 30 s of game time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/input/joystick.h"
#include "tests/gameplay/coins/coin_scene.h"

namespace {

using coins_test::CoinScene;

constexpr double kBonusSeconds = 30.0;

// Row by row, each row end to end (a step past the last coin), from the front row on.
std::vector<glm::vec3> Serpentine(const std::vector<engine::Ref<Coin>>& coins) {
  std::vector<float> rows;
  float left = 1e9f, right = -1e9f;
  for (const auto& c : coins) {
    const glm::vec3 p = c->transform().position();
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bool known = false;
    for (float z : rows) known |= std::abs(z - p.z) < 0.1f;
    if (!known) rows.push_back(p.z);
  }
  std::sort(rows.begin(), rows.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
  std::vector<glm::vec3> path;
  bool toRight = true;
  for (float z : rows) {
    path.push_back({toRight ? left - 0.8f : right + 0.8f, 0.f, z});
    path.push_back({toRight ? right + 0.8f : left - 0.8f, 0.f, z});
    toRight = !toRight;
  }
  return path;
}

TEST_F(CoinScene, ASerpentineThroughTheBonusArenaReachesTheGoalInTime) {
  Boot([] { Prefs::SAVE_BONUS_MAP(true); });
  ASSERT_TRUE(gm().isBonusMap);
  auto coins = PlacedCoins();
  ASSERT_GE(coins.size(), static_cast<size_t>(GameManager::countCoinBonus));
  const auto path = Serpentine(coins);

  Tap(ui().startUI->tapToStartButton);
  ASSERT_TRUE(engine().RunUntil([&] { return gm().IsPlaying(); }, 10.0));
  auto& stick = engine::Joystick::Get("movement");
  const double start = engine().time();
  size_t next = 0;
  double reached = -1.0;
  while (reached < 0 && engine().time() - start < kBonusSeconds && next < path.size()) {
    const glm::vec3 at = Human().transform().position();
    glm::vec2 to(path[next].x - at.x, path[next].z - at.z);
    if (glm::length(to) < 0.4f) {
      ++next;
      continue;
    }
    to = glm::normalize(to);
    stick.Set(to.x, to.y);
    engine().Frame();
    if (reached < 0 && notices() >= GameManager::countCoinBonus) reached = engine().time() - start;
  }
  stick.Release();
  ASSERT_GE(reached, 0.0) << notices() << " coins in " << kBonusSeconds << " s";
  EXPECT_LT(reached, kBonusSeconds - 5.0);  // with room to spare for a less tidy walk
}

}  // namespace
