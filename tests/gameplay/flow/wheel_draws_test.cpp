// The lucky wheel's draws on the race flow: the weighted draw and the claim of random
// locked skins.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "foundation/prefs/prefs.h"
#include "gameplay/flow/game_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"

namespace {

// Checks two random choices of the race flow: an index drawn by weight, and the unlocking of
// locked skins. The weight tests call the static CustomRandom, either with a given draw, which
// makes the result exact, or without one, which takes it from the engine's seeded source. The skin
// tests rebuild the engine and the flow through Reset and compare the preferences before and after
// ClaimSkin. These weights add up to 100, so each one reads as a percentage and the valid draws
// run from 0 to 99.
const std::vector<int> kWheel = {75, 2, 7, 2, 5, 2, 5, 2};

TEST(CustomRandom, EachDrawFallsInTheSliceOfItsWeight) {
  engine::Engine engine;
  struct Case {
    int draw;
    int index;
  };
  // The running sums are 75, 77, 84, 86, 91, 93, 98 and 100, and the first sum above the draw
  // gives the index. Draw 74 is below 75 and gives 0, while draw 75 needs the sum 77 and gives 1.
  const Case cases[] = {{0, 0},  {74, 0}, {75, 1}, {76, 1}, {77, 2}, {83, 2}, {84, 3}, {85, 3},
                        {86, 4}, {90, 4}, {91, 5}, {92, 5}, {93, 6}, {97, 6}, {98, 7}, {99, 7}};
  for (const auto& c : cases) EXPECT_EQ(GameManager::CustomRandom(kWheel, c.draw), c.index) << "draw " << c.draw;
  // A draw equal to the total lies past the last slice and gives no index.
  EXPECT_EQ(GameManager::CustomRandom(kWheel, 100), -1);
}

TEST(CustomRandom, NothingCanBeDrawnFromNoWeights) {
  engine::Engine engine;
  for (const auto& weights : {std::vector<int>{}, std::vector<int>{0, 0, 0}}) {
    EXPECT_EQ(GameManager::CustomRandom(weights), -1);
    EXPECT_EQ(GameManager::CustomRandom(weights, 0), -1);
  }
}

TEST(CustomRandom, TheSeededSourceDrawsEachIndexWithItsShare) {
  engine::EngineOptions o;
  // A fixed seed makes the counts the same on every run, so the tolerance below cannot fail by
  // chance.
  o.seed = 7;
  engine::Engine engine(o);
  constexpr int kDraws = 20000;
  std::array<int, 8> counts{};
  for (int i = 0; i < kDraws; ++i) {
    const int index = GameManager::CustomRandom(kWheel);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 8);
    ++counts[static_cast<size_t>(index)];
  }
  // The tolerance of 0.015 is 300 draws of 20000: index 0 expects 15000, and a weight of 2 expects
  // 400.
  for (size_t j = 0; j < kWheel.size(); ++j)
    EXPECT_NEAR(counts[j] / static_cast<double>(kDraws), kWheel[j] / 100.0, 0.015) << "index " << j;
  // A single weight is always drawn.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(GameManager::CustomRandom({0, 0, 3, 0}), 2);
}

TEST(CustomRandom, ANegativeWeightIsReportedAndCountsAsNought) {
  engine::Engine engine;
  // With -4 taken as nought the total is 5, and all of it belongs to index 1.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(GameManager::CustomRandom({-4, 5}), 1);
  EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, "weight -4"));
  EXPECT_EQ(GameManager::CustomRandom({-4, 0}), -1);
}

class ClaimSkin : public ::testing::Test {
 protected:
  ClaimSkin() { Reset(1); }
  // A race flow with skins 0 to 5, of which only `locked` are not owned.
  void Reset(uint64_t seed, std::vector<int> locked = {}) {
    // The old engine is destroyed before the new one is built, so two never stand at the same
    // time.
    engine_.reset();
    engine::EngineOptions o;
    o.seed = seed;
    engine_ = std::make_unique<engine::Engine>(o);
    gm_ = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    for (int id = 0; id < 6; ++id) gm_->listSkinData.push_back(SkinData{.ID = id});
    // Starts at 1 because skin 0 counts as owned without an unlock; Locked looks at 0 too and the
    // tests never expect it there.
    for (int id = 1; id < 6; ++id)
      if (std::find(locked.begin(), locked.end(), id) == locked.end()) Prefs::UNLOCK_SKIN(id);
  }
  std::set<int> Locked() {
    std::set<int> out;
    for (int id = 0; id < 6; ++id)
      if (!Prefs::GET_UNLOCK_SKIN(id)) out.insert(id);
    return out;
  }

  // Declared before gm_, so the reference is dropped before the engine it points into.
  std::unique_ptr<engine::Engine> engine_;
  engine::Ref<GameManager> gm_;
};

TEST_F(ClaimSkin, WithEverySkinOwnedNothingIsClaimedAndTheBadgeIsCleared) {
  Prefs::HAVE_NEW_SKIN(1);
  EXPECT_EQ(gm_->ClaimSkin(1), -1);
  EXPECT_EQ(Prefs::HAVE_NEW_SKIN(), 0);
}

TEST_F(ClaimSkin, TheOneLockedSkinIsClaimedWhateverTheNumber) {
  for (int number : {1, 4}) {
    Reset(1, {3});
    // With a single locked skin its ID comes back even for a number of 4, since just one can be
    // claimed.
    EXPECT_EQ(gm_->ClaimSkin(number), 3) << number;
    EXPECT_TRUE(Locked().empty()) << number;
    EXPECT_EQ(Prefs::HAVE_NEW_SKIN(), 1) << number;
  }
}

TEST_F(ClaimSkin, OneOfSeveralLockedSkinsIsDrawnAndOnlyItIsUnlocked) {
  std::set<int> drawn;
  // Each seed gives a fresh flow with the same three locked skins, so the spread of results comes
  // from the draw alone.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Reset(seed, {2, 4, 5});
    const int id = gm_->ClaimSkin(1);
    ASSERT_TRUE(id == 2 || id == 4 || id == 5) << id;
    drawn.insert(id);
    std::set<int> rest = {2, 4, 5};
    rest.erase(id);
    EXPECT_EQ(Locked(), rest);
    EXPECT_EQ(Prefs::HAVE_NEW_SKIN(), 1);
  }
  EXPECT_EQ(drawn, (std::set<int>{2, 4, 5}));  // each can come up
}

TEST_F(ClaimSkin, SeveralAtOnceUnlockThatManyAndGiveNoSingleSkin) {
  struct Case {
    int number;
    size_t leftLocked;
  };
  for (const Case c : {Case{2, 1}, Case{3, 0}, Case{7, 0}}) {  // 7: more than are locked
    Reset(3, {1, 2, 5});
    // Here -1 does not mean that nothing was claimed: with several skins there is no single ID to
    // return, and the badge is still set.
    EXPECT_EQ(gm_->ClaimSkin(c.number), -1) << c.number;
    EXPECT_EQ(Locked().size(), c.leftLocked) << c.number;
    EXPECT_EQ(Prefs::HAVE_NEW_SKIN(), 1) << c.number;
  }
}

TEST_F(ClaimSkin, ANumberBelowOneIsReportedAndChangesNothing) {
  Reset(1, {1, 2});
  EXPECT_EQ(gm_->ClaimSkin(0), -1);
  EXPECT_TRUE(engine_->log().Contains(engine::LogLevel::Warning, "cannot claim 0 skins"));
  EXPECT_EQ(Locked(), (std::set<int>{1, 2}));
  EXPECT_EQ(Prefs::HAVE_NEW_SKIN(), 0);
}

}  // namespace
