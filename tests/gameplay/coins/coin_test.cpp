// Coins in the race scene: who collects them with what, what a collection plays, credits
// and notifies, what a bot's body and ball do to placed and pooled coins, and the racer
// who cannot move.
#include "gameplay/coins/coin.h"

#include <gtest/gtest.h>

#include "tests/gameplay/coins/coin_scene.h"

namespace {

using coins_test::CoinScene;
using engine::Ref;

TEST_F(CoinScene, TheHumansBodyCollectsAPlacedCoinAndTheFiveCoinsArriveWithTheFlight) {
  // The saved money starts at 40 rather than 0, so a collection that overwrote the balance instead
  // of adding to it would show: 40 + 5 has to give 45 in the prefs and on the counter.
  Boot([] { Prefs::SAVE_MONEY(40); });
  auto placed = PlacedCoins();
  ASSERT_FALSE(placed.empty());
  Coin& coin = *placed.front();
  // Kept from before the contact, because a coin without a pool has to stay under its own parent
  // when it is hidden, while a ring coin is parked.
  engine::Transform* parent = coin.transform().parent();
  ASSERT_TRUE(Move(Human()).CanMove);

  Touch(coin, BodyPoint(Human()));
  EXPECT_EQ(CollectSounds(), 1u);
  EXPECT_FALSE(coin.gameObject().activeSelf());  // hidden where it lay: it has no pool
  EXPECT_FALSE(coin.parked());
  EXPECT_EQ(coin.transform().parent(), parent);
  EXPECT_TRUE(coin.player == gm().player);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 40);  // still flying to the counter
  // The two waits bracket the arrival: 0.3 s after the touch the credit is still outstanding, and
  // 1.5 s later it is in. The exact moment is left open.
  engine().RunFor(0.3);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 40);
  engine().RunFor(1.5);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 45);
  EXPECT_EQ(ui().moneyText->text, "45");
  EXPECT_EQ(notices(), 0);  // not the bonus level
}

TEST_F(CoinScene, TheHumansBallCollectsARingCoinWhichGoesBackToThePool) {
  Boot([] { Prefs::SAVE_MONEY(0); });
  auto ring = LandedRing({0.f, 0.f, 8.f}, 5);
  ASSERT_EQ(ring.size(), 5u);
  Coin& coin = *ring[2];

  // BallPoint switches the body collider off and lets the ball grow before the coin is moved, so
  // the collection can only have come through the ball.
  Touch(coin, BallPoint(Human()));
  EXPECT_EQ(CollectSounds(), 1u);
  EXPECT_TRUE(Parked(coin));
  EXPECT_TRUE(coin.ball == Human().snowball);
  // RingCoins lists active coins only, so the parked one drops out and 5 - 1 = 4 remain. Its
  // neighbours in the ring must not go with it.
  EXPECT_EQ(RingCoins().size(), 4u);
  engine().RunFor(2.0);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 5);
}

TEST_F(CoinScene, EachCollectionCreditsItsOwnFiveCoins) {
  Boot([] { Prefs::SAVE_MONEY(0); });
  auto placed = PlacedCoins();
  ASSERT_GE(placed.size(), 3u);
  // A Touch takes only three frames, so all three collections are made while the first coins are
  // still flying. The balance is therefore still 0 after the loop, and 15 at the end shows that no
  // flight replaced another.
  for (int i = 0; i < 3; ++i) Touch(*placed[static_cast<size_t>(i)], BodyPoint(Human()));
  EXPECT_EQ(CollectSounds(), 3u);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 0);
  engine().RunFor(2.0);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 15);
}

TEST_F(CoinScene, ABotsBodyPassesThroughPlacedAndRingCoins) {
  Boot([] { Prefs::SAVE_MONEY(0); });
  Player& bot = Racer(1);
  ASSERT_TRUE(bot.isBot);
  ASSERT_TRUE(Move(bot).CanMove);
  auto ring = LandedRing({0.f, 0.f, 8.f}, 5);
  ASSERT_FALSE(ring.empty());
  // One coin without a pool and one with, since a bot's ball treats the two kinds differently and
  // the body must leave both alone.
  Ref<Coin> coins[] = {PlacedCoins().front(), ring.front()};
  for (auto& coin : coins) {
    Touch(*coin, BodyPoint(bot));
    EXPECT_TRUE(coin->gameObject().activeSelf());
    EXPECT_FALSE(coin->parked());
    EXPECT_TRUE(coin->player == Ref<Player>(bot.Self<Player>()));  // seen, and let be
  }
  // This is longer than the 1.8 s within which a real collection is credited in the first test, so
  // a late credit would be caught as well.
  engine().RunFor(2.0);
  EXPECT_EQ(CollectSounds(), 0u);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 0);
}

TEST_F(CoinScene, ABotsBallTakesARingCoinSilentlyAndLeavesAPlacedOne) {
  Boot([] { Prefs::SAVE_MONEY(0); });
  Player& bot = Racer(2);
  auto ring = LandedRing({0.f, 0.f, 8.f}, 5);
  ASSERT_FALSE(ring.empty());
  Coin& ringCoin = *ring.front();
  Coin& placed = *PlacedCoins().front();
  // One point serves both coins: the ring coin is parked by the first contact and is out of the
  // way when the placed one arrives.
  const glm::vec3 ball = BallPoint(bot);

  Touch(ringCoin, ball);
  EXPECT_TRUE(Parked(ringCoin));
  Touch(placed, ball);
  EXPECT_TRUE(placed.gameObject().activeSelf());
  // The remembered ball proves that the contact was heard, so the placed coin stayed by decision
  // and not because it missed the ball.
  EXPECT_TRUE(placed.ball == bot.snowball);
  engine().RunFor(2.0);
  EXPECT_EQ(CollectSounds(), 0u);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 0);
}

// There is no row for a bot's body: it collects nothing even when the bot can move, so the second
// half of the test, which expects a parked coin, could not hold for it.
struct StillCase {
  const char* name;
  int racer;  // 0 the human, 1 a bot
  bool withBall;
};

void PrintTo(const StillCase& c, std::ostream* os) { *os << c.name; }

class StillRacer : public CoinScene, public ::testing::WithParamInterface<StillCase> {};

TEST_P(StillRacer, IsIgnoredByTheCoins) {
  const StillCase& c = GetParam();
  Boot([] { Prefs::SAVE_MONEY(0); });
  Player& racer = Racer(c.racer);
  auto ring = LandedRing({0.f, 0.f, 8.f}, 5);
  ASSERT_FALSE(ring.empty());
  Coin& coin = *ring.front();
  // The point is worked out while the racer can still move, because BallPoint runs the engine for
  // 0.2 s. CanMove then changes directly before the touch.
  const glm::vec3 at = c.withBall ? BallPoint(racer) : BodyPoint(racer);
  Move(racer).CanMove = false;
  Touch(coin, at);
  EXPECT_TRUE(coin.gameObject().activeSelf());
  EXPECT_FALSE(coin.parked());
  // The contact is not heard again while he stays inside; once he can move, a new one counts.
  Move(racer).CanMove = true;
  // Twenty units aside takes the coin clear of the racer, and the frames inside Touch let the
  // physics see them part. Without that the next Touch would continue the old contact instead of
  // starting a new one.
  Touch(coin, at + glm::vec3(20.f, 0.f, 0.f));
  Touch(coin, at);
  EXPECT_TRUE(Parked(coin));
  engine().RunFor(2.0);
  // Both racers end with the coin parked, but only the human's collection is heard and paid; the
  // bot's ball takes it silently.
  EXPECT_EQ(CollectSounds(), c.racer == 0 ? 1u : 0u);
  EXPECT_EQ(Prefs::SAVE_MONEY(), c.racer == 0 ? 5 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, StillRacer,
                         ::testing::Values(StillCase{"HumansBody", 0, false}, StillCase{"HumansBall", 0, true},
                                           StillCase{"BotsBall", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoinScene, OnTheBonusLevelEveryCollectedCoinIsNoticedOnce) {
  Boot([] {
    Prefs::SAVE_MONEY(0);
    Prefs::SAVE_BONUS_MAP(true);
  });
  ASSERT_TRUE(gm().isBonusMap);
  auto placed = PlacedCoins();
  ASSERT_GE(placed.size(), 3u);
  Touch(*placed[0], BodyPoint(Human()));
  EXPECT_EQ(notices(), 1);
  Touch(*placed[1], BallPoint(Human()));
  EXPECT_EQ(notices(), 2);

  // Body and ball inside one coin in the same step: one collection.
  Move(Human()).SetActiveCharacterController(true);
  // A point that both the body and the grown ball reach. The two overlap checks prove this first,
  // since a coin touched by just one of them would also give a single collection and the test
  // would show nothing.
  const glm::vec3 both = Human().transform().position() + glm::vec3(0.f, 0.5f, 0.35f);
  ASSERT_FALSE(engine::Physics::OverlapSphere(both, 0.05f, engine::LayerMask::GetMask({"Player"})).empty());
  ASSERT_FALSE(engine::Physics::OverlapSphere(both, 0.05f, engine::LayerMask::GetMask({"Snowball"})).empty());
  Touch(*placed[2], both);
  EXPECT_EQ(notices(), 3);
  EXPECT_EQ(CollectSounds(), 3u);
  // A hidden coin is out of play.
  Touch(*placed[0], BodyPoint(Human()));
  EXPECT_EQ(notices(), 3);
  engine().RunFor(2.0);
  // Three collections of 5 make 15: neither the double contact nor the hidden coin added a credit.
  EXPECT_EQ(Prefs::SAVE_MONEY(), 15);
}

TEST_F(CoinScene, EveryPlacedCoinIsACoinWithATriggerBoxOnALayerNoRacerPartUses) {
  Boot();
  auto placed = PlacedCoins();
  ASSERT_FALSE(placed.empty());
  for (auto& coin : placed) {
    SCOPED_TRACE(coin->name());
    auto box = coin->meshCollider();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_TRUE(box->enabled());
    // Contacts are sorted by layer, so a coin on one of these three could be taken for a ball or a
    // racer by whatever it touches.
    const int layer = coin->gameObject().layer();
    EXPECT_NE(layer, engine::Layers::Snowball);
    EXPECT_NE(layer, engine::Layers::Player);
    EXPECT_NE(layer, engine::Layers::Enemy);
  }
  EXPECT_EQ(engine().log().Count(engine::LogLevel::Error), 0u);
}

}  // namespace
