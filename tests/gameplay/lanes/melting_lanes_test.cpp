// Ladders and bridges built by melting the ball: the rates per physics step for the
// human and a bot, the conditions that refuse a step, kept progress, the last stair,
// the deck, the bubbles, the hazard and its emoji.
#include <gtest/gtest.h>

#include "gameplay/lanes/ladder_bridge.h"
#include "gameplay/lanes/shrink_snow_bridge.h"
#include "tests/gameplay/lanes/stand_in_racers.h"

using namespace engine;
using namespace lanes_test;

namespace {

TEST(MeltingRates, PerStepForTheHumanAndABot) {
  constexpr float step = 0.02f;
  struct Case {
    const char* what;
    float got, want;
  };
  const Case cases[] = {
      // The ladder melts at the human's speed for everyone, and builds at the racer's own.
      {"ladder melt", LadderBridgeTrigger::MeltPerStep(BridgeType::LADDER), 6.f},
      {"ladder build, human", LadderBridge::GrowthPerStep(false, step), 0.03f},
      {"ladder build, bot", LadderBridge::GrowthPerStep(true, step), 0.025f},
      {"bridge melt, human, none", ShrinkSnowballBridgeTrigger::MeltPerStep(false, BridgeType::NONE), 2.925f},
      {"bridge melt, human, water", ShrinkSnowballBridgeTrigger::MeltPerStep(false, BridgeType::WATER), 2.925f},
      {"bridge melt, human, poison", ShrinkSnowballBridgeTrigger::MeltPerStep(false, BridgeType::POISON), 2.925f},
      {"bridge melt, human, lava", ShrinkSnowballBridgeTrigger::MeltPerStep(false, BridgeType::LAVA), 3.51f},
      {"bridge melt, bot, water", ShrinkSnowballBridgeTrigger::MeltPerStep(true, BridgeType::WATER), 2.4375f},
      {"bridge melt, bot, lava", ShrinkSnowballBridgeTrigger::MeltPerStep(true, BridgeType::LAVA), 2.925f},
      {"bridge build, human, z 20", ShrinkSnowBridge::GrowthPerStep(false, step, 20.f), 0.015f},
      {"bridge build, bot, z 20", ShrinkSnowBridge::GrowthPerStep(true, step, 20.f), 0.0125f},
      {"bridge build, human, z 40", ShrinkSnowBridge::GrowthPerStep(false, step, 40.f), 0.0075f},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-6f) << c.what;
}

// Lanes are wired by hand here instead of being read from block files, and the trigger callbacks
// are called directly. That makes the number of melting steps exact, so each test can work out the
// progress and the ball's size in advance.
class MeltingLane : public LaneFixture {
 protected:
  // A ladder of n stairs for lane `id`, started.
  Ref<LadderBridge> Ladder(int id, int n) {
    auto lane = GameObject::Create("Ladder");
    auto body = lane->AddComponent<LadderBridge>();
    for (int i = 0; i < n; ++i) {
      auto stair = GameObject::Create("Stair", &lane->transform());
      stair->transform().SetLocalPosition({0.f, 0.5f * static_cast<float>(i), 0.f});
      // Stairs start hidden, so the stairs Shown counts later are the ones the ladder has turned
      // on.
      stair->SetActive(false);
      body->listStair.push_back(stair);
    }
    body->arrow = GameObject::Create("Arrow", &lane->transform());
    auto to = GameObject::Create("Trigger", &lane->transform());
    to->AddComponent<BoxCollider>()->isTrigger = true;
    auto t = to->AddComponent<LadderBridgeTrigger>();
    auto mid = GameObject::Create("Top", &lane->transform());
    mid->transform().SetPosition({0.f, 3.f, 1.f});
    auto end = GameObject::Create("End", &lane->transform());
    // From the origin to the top is sqrt(9 + 1) = 3.16 m and from the top to the end sqrt(9 + 9) =
    // 4.24 m. A path of 7.40 m at 6 m/s takes 1.23 s, which fits the 1.3 s the jump test allows.
    end->transform().SetPosition({0.f, 0.f, 4.f});
    t->playerTarget2 = mid->transform().Self<Transform>();
    t->playerTarget = end->transform().Self<Transform>();
    body->trigger = t;
    // The lane gets its ID after its parts are wired and before the first frame. The ID decides
    // the arrow: lane 0 shows it, lanes 2 and 3 hide it.
    body->SetUpBridge(id, MoveType::Normal, MoveType::Normal);
    engine_.Frame();
    return body;
  }
  Ref<LadderBridgeTrigger> T(const Ref<LadderBridge>& l) { return l->trigger.As<LadderBridgeTrigger>(); }
  int Shown(const Ref<LadderBridge>& l) {
    int n = 0;
    for (auto& s : l->listStair) n += s->activeSelf() ? 1 : 0;
    return n;
  }

  // With initType false the bridge is set up but never told its kind, and the type argument then
  // has no effect.
  Ref<ShrinkSnowBridge> Bridge(int id, BridgeType type, bool initType = true) {
    auto lane = GameObject::Create("Bridge");
    // The z scale of 20 gives this lane the 0.015 build step of the rates test for a human and
    // 0.0125 for a bot.
    lane->transform().SetLocalScale({1.f, 1.f, 20.f});
    auto body = lane->AddComponent<ShrinkSnowBridge>();
    auto deckHolder = GameObject::Create("MainBridge", &lane->transform());
    // The deck's holder starts with no length; its z scale is the visible progress and ends at 1.
    deckHolder->transform().SetLocalScale({1.f, 1.f, 0.f});
    body->mainBridge = deckHolder->transform().Self<Transform>();
    auto deck = GameObject::Create("Deck", &deckHolder->transform());
    body->meshRenderer = deck->AddComponent<MeshPart>();
    auto ref = GameObject::Create("TriggerPosRef", &deckHolder->transform());
    body->triggerPosRef = ref->transform().Self<Transform>();
    body->arrow = GameObject::Create("Arrow", &lane->transform());
    body->waterObject = GameObject::Create("Water", &lane->transform());
    body->lavaObject = GameObject::Create("Lava", &lane->transform());
    body->poisonObject = GameObject::Create("Poison", &lane->transform());
    // Hazards are hidden up front, so one found active later was turned on by the bridge.
    for (auto* o : {&body->waterObject, &body->lavaObject, &body->poisonObject}) (*o)->SetActive(false);
    auto bubbles = GameObject::Create("Bubbles", &lane->transform());
    body->bubbleTransform = bubbles->transform().Self<Transform>();
    body->bubbleEffect = bubbles->AddComponent<ParticleSystem>();
    body->bubbleEffect->playOnAwake = false;
    // The bubbles are stopped by hand as well as kept from starting on their own, so isPlaying
    // tells what the bridge did with them.
    body->bubbleEffect->Stop(true);
    body->bridgeTriggerMove = GameObject::Create("Floor", &lane->transform())->AddComponent<MoveBridgeTrigger>();
    // The trigger and the end point have no parent, so the lane's scale of 20 does not stretch or
    // move them.
    auto to = GameObject::Create("Trigger");
    to->AddComponent<BoxCollider>()->isTrigger = true;
    auto t = to->AddComponent<ShrinkSnowballBridgeTrigger>();
    auto end = GameObject::Create("End");
    end->transform().SetPosition({0.f, 0.f, 0.f});
    t->playerTarget = end->transform().Self<Transform>();
    body->trigger = t;
    body->SetUpBridge(id, MoveType::RollTop, MoveType::Slide);
    if (initType) body->InitType(type);
    engine_.Frame();
    return body;
  }
  Ref<ShrinkSnowballBridgeTrigger> T(const Ref<ShrinkSnowBridge>& b) {
    return b->trigger.As<ShrinkSnowballBridgeTrigger>();
  }

  // One physics step with the ball in the volume.
  template <class Trig>
  void Stay(const Ref<Trig>& t, StandInRacer& r, int steps = 1) {
    // A finished ride destroys the trigger, which turns the reference false, so the loop checks it
    // before each call.
    for (int i = 0; i < steps && t; ++i) t->OnTriggerStay(*r.ball->collider);
  }
};

TEST_F(MeltingLane, LadderBuildsStairByStairAndJumpsWhenTheLastShows) {
  auto ladder = Ladder(0, 5);
  EXPECT_TRUE(ladder->arrow->activeSelf());
  auto human = MakeRacer(0, false);
  // Each step takes 0.05 * 6 = 0.3 off the squared size. The 27 steps needed take 8.1 of the 9,
  // leaving a ball of about 0.95, still above the 0.2 at which building stops.
  human->ball->size = 3.f;
  auto t = T(ladder);
  t->OnTriggerEnter(*human->ball->collider);
  Stay(t, *human);  // off the floor: the human neither melts nor builds
  EXPECT_FLOAT_EQ(human->ball->size, 3.f);
  EXPECT_EQ(Shown(ladder), 0);
  human->moveOnBridge = true;
  Stay(t, *human);
  EXPECT_NEAR(human->ball->size * human->ball->size, 9.f - 0.05f * 6.f, 1e-4f);
  EXPECT_NEAR(ladder->value, 0.03f, 1e-6f);
  EXPECT_EQ(Shown(ladder), 1);
  // v passes 4/5 on step 27 (0.81): the last stair shows and the jump starts below 1.
  Stay(t, *human, 25);
  // That makes 26 steps and a value of 0.78, just under the 0.8 where the fifth stair appears.
  EXPECT_FALSE(t->IsFull);
  Stay(t, *human);
  EXPECT_TRUE(t->IsFull);
  EXPECT_EQ(Shown(ladder), 5);
  EXPECT_LT(ladder->value, 1.f);
  // The ID counts from zero, so 4 is the last of the five stairs, reached although the value is
  // only 0.81.
  EXPECT_EQ(ladder->currentActiveID, 4);
  EXPECT_TRUE(human->jump);
  const float size = human->ball->size;
  Stay(t, *human, 5);  // full: no more melting
  EXPECT_FLOAT_EQ(human->ball->size, size);
  // The jump runs over the top to the end: 3.16 + 5 = 8.16 m at 6 m/s.
  engine_.RunFor(1.3);
  // Landing destroys the trigger, so this ladder cannot be entered again, and hands the movement
  // back to him.
  EXPECT_FALSE(t);
  EXPECT_NEAR(human->transform().position().z, 4.f, 1e-3f);
  EXPECT_TRUE(human->canMove);
}

// The bot never gets moveOnBridge, which the human needs on the same ladder. Progress is kept on
// the lane and not in the visit, so neither running out of snow nor leaving the volume resets it.
TEST_F(MeltingLane, ABotBuildsOffTheFloorAtItsOwnRateAndKeepsProgress) {
  auto ladder = Ladder(2, 10);
  EXPECT_FALSE(ladder->arrow->activeSelf());
  auto bot = MakeRacer(2, true);
  bot->ball->size = 2.f;
  auto t = T(ladder);
  t->OnTriggerEnter(*bot->ball->collider);
  Stay(t, *bot, 3);
  EXPECT_NEAR(ladder->value, 0.075f, 1e-6f);
  // The ball runs out: at the appear size nothing more happens.
  bot->ball->size = 0.2f;
  Stay(t, *bot, 3);
  EXPECT_NEAR(ladder->value, 0.075f, 1e-6f);
  t->OnTriggerExit(*bot->ball->collider);
  // Back with new snow: on from where it was.
  bot->ball->size = 2.f;
  t->OnTriggerEnter(*bot->ball->collider);
  Stay(t, *bot);
  // One more step of 0.025 on top of the kept 0.075.
  EXPECT_NEAR(ladder->value, 0.1f, 1e-6f);
}

TEST_F(MeltingLane, BridgeDeckShowsOnTheFirstStepAndCompletesWithTheBubblesGone) {
  auto bridge = Bridge(0, BridgeType::LAVA);
  EXPECT_TRUE(bridge->lavaObject->activeSelf());
  EXPECT_FALSE(bridge->waterObject->activeSelf());
  EXPECT_TRUE(bridge->bubbleEffect->isPlaying());
  EXPECT_EQ(bridge->bridgeTriggerMove->ID, 0);
  EXPECT_EQ(bridge->bridgeTriggerMove->moveType, MoveType::RollTop);
  EXPECT_EQ(bridge->bridgeTriggerMove->slideType, MoveType::Slide);
  EXPECT_FALSE(bridge->meshRenderer->gameObject().activeSelf());
  auto human = MakeRacer(0, false);
  // Lava takes 0.05 * 3.51 = 0.1755 off the squared size per step. The 67 steps take about 11.76
  // of the 12.25, which leaves a ball of about 0.70, so the bridge is finished before the snow
  // runs out.
  human->ball->size = 3.5f;
  human->moveOnBridge = true;
  auto t = T(bridge);
  t->OnTriggerEnter(*human->ball->collider);
  Stay(t, *human);
  EXPECT_TRUE(bridge->meshRenderer->gameObject().activeSelf());
  EXPECT_NEAR(human->ball->size * human->ball->size, 12.25f - 0.05f * 3.51f, 1e-4f);
  ASSERT_EQ(human->emojis.size(), 1u);
  EXPECT_EQ(human->emojis[0], Emoji::Fire);
  Stay(t, *human, 10);
  EXPECT_EQ(human->emojis.size(), 1u);  // once a visit
  // Here it is his body and not the ball that enters and leaves. The ball has stayed inside, yet
  // this counts as a new visit for the emoji.
  t->OnTriggerEnter(*human->body);
  t->OnTriggerExit(*human->body);
  Stay(t, *human);
  EXPECT_EQ(human->emojis.size(), 2u);  // a new visit shows it again
  // 12 steps done; 1 / 0.015 = 66.7, so the 67th completes it.
  Stay(t, *human, 54);
  // After 66 steps the value is 0.99.
  EXPECT_FALSE(t->IsFull);
  Stay(t, *human);
  EXPECT_TRUE(t->IsFull);
  // The last step would give 67 * 0.015 = 1.005; the value is held at exactly 1.
  EXPECT_FLOAT_EQ(bridge->currentValue, 1.f);
  EXPECT_FALSE(bridge->bubbleEffect->isPlaying());
  // The value is final within the step, while the deck's and the bubbles' scales follow over the
  // next frames.
  engine_.RunFrames(6);
  EXPECT_NEAR(bridge->mainBridge->localScale().z, 1.f, 1e-5f);
  EXPECT_NEAR(bridge->bubbleTransform->localScale().x, 0.f, 1e-5f);
}

TEST_F(MeltingLane, BridgeRefusesStepsOffTheFloorOrWithTooSmallABall) {
  auto bridge = Bridge(1, BridgeType::WATER);
  auto bot = MakeRacer(1, true);
  auto t = T(bridge);
  t->OnTriggerEnter(*bot->ball->collider);
  bot->ball->size = 2.f;
  // This is where a bridge differs from a ladder, on which a bot builds without standing on the
  // floor.
  Stay(t, *bot, 3);  // bots, too, must stand on the floor
  EXPECT_FLOAT_EQ(bridge->currentValue, 0.f);
  bot->moveOnBridge = true;
  bot->ball->size = 0.2f;
  Stay(t, *bot, 3);
  EXPECT_FLOAT_EQ(bridge->currentValue, 0.f);
  bot->ball->size = 2.f;
  Stay(t, *bot, 2);
  // Only the two accepted steps count: 2 * 0.0125. The six refused ones left nothing behind.
  EXPECT_NEAR(bridge->currentValue, 0.025f, 1e-6f);
  ASSERT_EQ(bot->emojis.size(), 1u);
  EXPECT_EQ(bot->emojis[0], Emoji::Water);
}

// Each row runs one whole visit on a new bridge with a new racer. The kind has to reach both the
// lane, which shows the hazard and the bubbles, and the trigger, which picks the melting rate and
// the emoji.
TEST_F(MeltingLane, HazardByTypeAndNoneWithoutInitType) {
  struct Case {
    BridgeType type;
    bool water, lava, poison, bubbles, emoji;
  };
  const Case cases[] = {
      {BridgeType::NONE, false, false, false, false, false},
      {BridgeType::WATER, true, false, false, true, true},
      {BridgeType::LAVA, false, true, false, true, true},
      {BridgeType::POISON, false, false, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    auto bridge = Bridge(0, c.type);
    EXPECT_EQ(bridge->waterObject->activeSelf(), c.water);
    EXPECT_EQ(bridge->lavaObject->activeSelf(), c.lava);
    EXPECT_EQ(bridge->poisonObject->activeSelf(), c.poison);
    EXPECT_EQ(bridge->bubbleEffect->isPlaying(), c.bubbles);
    EXPECT_EQ(T(bridge)->bridgeType, c.type);
    auto human = MakeRacer(0, false);
    human->moveOnBridge = true;
    T(bridge)->OnTriggerEnter(*human->ball->collider);
    Stay(T(bridge), *human);
    EXPECT_EQ(human->emojis.empty(), !c.emoji);
  }
  // A chained block gets no kind: it keeps its template's trigger type and hides its hazards.
  auto chained = Bridge(3, BridgeType::LAVA, false);
  // LAVA was passed in but never handed on, so NONE is the trigger's own starting value.
  EXPECT_EQ(T(chained)->bridgeType, BridgeType::NONE);
  EXPECT_FALSE(chained->lavaObject->activeSelf());
  EXPECT_FALSE(chained->arrow->activeSelf());
}

}  // namespace
