// The ball: size by distance and melting, its look, and the duel of two balls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/lanes/racer_link.h"
#include "gameplay/snowball/decor_object.h"
#include "platform/engine/haptics/haptics.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "services/analytics/firebase_log.h"
#include "tests/gameplay/racers/racer_world.h"

namespace racertest {
namespace {

// Drives the ball through its size calls and checks how size, look, sound and effects follow.
// SetUp plays two frames, so the ground probe has an answer before a test grows a ball. Where a
// test needs exact sizes or offsets it takes away the human's control first, because the racer's
// per-frame update would otherwise touch the ball's look. The duel tests further down use a
// fixture of their own.
class SnowballTest : public RacerWorld {
 protected:
  void SetUp() override {
    Open(1);
    Play();
    Frames(2);  // probes have run once
  }
  Snowball& Ball(int id) { return *gm->listPlayer().at(static_cast<size_t>(id))->snowball; }
  // Lifts a racer off the ground, so his ball's probe finds nothing below.
  void Airborne(Player& p) {
    // Control goes first, so he does not move on his own. The probe is run by hand because no
    // frame passes before the size changes, and the ball would still go by its old answer.
    p.entityMovement()->CanMove = false;
    p.transform().SetPosition({0.f, 10.f, 0.f});
    p.snowball->CheckGround();
  }
};

TEST_F(SnowballTest, SizeFollowsDistanceMeltsBySquareAndStaysInBounds) {
  struct Case {
    const char* what;
    float start;
    float distance;
    bool airborne;
    float expected;
    bool shrinkSound;
  };
  // Growth adds 0.05 per unit: 10 units give 0.5. Melting works on the square: 1 - 0.05 * 15 =
  // 0.25, whose root is 0.5. From 0.3, two units would leave 0.09 - 0.1, below zero, so the size
  // becomes 0. At 3.4 the sum would be 3.9 and is cut to 3.5.
  const Case cases[] = {
      {"grows linearly on the ground", 0.f, 10.f, false, 0.5f, false},
      {"standing still changes nothing", 1.f, 0.f, false, 1.f, false},
      {"no growth in the air", 1.f, 10.f, true, 1.f, false},
      {"melting takes k*|d| off the square", 1.f, -15.f, false, 0.5f, true},
      {"melting works in the air", 1.f, -15.f, true, 0.5f, true},
      {"melted past zero is zero, silently", 0.3f, -2.f, false, 0.f, false},
      {"growth stops at the cap", 3.4f, 10.f, false, 3.5f, false},
  };
  for (const auto& c : cases) {
    // A new world for each case, so a shrink sound still playing from the case before cannot
    // count.
    Open(0);
    Play();
    Frames(2);
    Snowball& ball = Ball(0);
    if (c.airborne) Airborne(Human());
    ASSERT_EQ(ball.OnTheGround(), !c.airborne) << c.what;
    ball.SetCurrentScale(c.start);
    ball.InscreaseScaleByDistance(c.distance);
    EXPECT_NEAR(ball.CurrentScale(), c.expected, 1e-5f) << c.what;
    EXPECT_EQ(ball.snowDecreaseAudioSource->isPlaying(), c.shrinkSound) << c.what;
  }
}

TEST_F(SnowballTest, ForcedSizeIsCappedAndShowsTheBallWithoutTheAppearAnimation) {
  Human().entityMovement()->CanMove = false;  // no per-frame look updates
  Snowball& ball = Ball(0);
  ball.ForceScaleTo(5.f, 0.3f);
  // The size is capped and set at once, while the visible scale takes 0.3 seconds to get there and
  // is checked later.
  EXPECT_FLOAT_EQ(ball.CurrentScale(), 3.5f);
  EXPECT_TRUE(ball.isAppeared);
  EXPECT_FALSE(ball.isApearing);
  Seconds(0.5);
  EXPECT_NEAR(ball.transform().localScale().x, 3.5f, 1e-4f);
}

TEST_F(SnowballTest, ShrinkingIsFeltByTheHumanOnly) {
  Ball(0).SetCurrentScale(1.f);
  Ball(1).SetCurrentScale(1.f);
  // The bot melts first, while the list is still empty, so the single entry found later must come
  // from the human. Both balls end at the root of 0.75, about 0.87, and so do not vanish.
  Ball(1).InscreaseScaleByDistance(-5.f);
  EXPECT_TRUE(Haptics::Get().played().empty());
  Ball(0).InscreaseScaleByDistance(-5.f);
  ASSERT_EQ(Haptics::Get().played().size(), 1u);
  EXPECT_EQ(Haptics::Get().played()[0].preset, HapticTypes::SoftImpact);
}

TEST_F(SnowballTest, BallAppearsAboveTheThresholdAndHidesBelowIt) {
  Human().entityMovement()->CanMove = false;  // only this test changes the size
  Snowball& ball = Ball(0);
  // One unit adds 0.05, which lands on the threshold of 0.2. Appearing needs more than that, so
  // the next unit, up to 0.25, brings the ball out.
  ball.SetCurrentScale(0.15f);
  ball.InscreaseScaleByDistance(1.f);  // exactly 0.2: still hidden
  EXPECT_FLOAT_EQ(ball.CurrentScale(), 0.2f);
  EXPECT_FALSE(ball.isAppeared);
  ball.InscreaseScaleByDistance(1.f);
  EXPECT_TRUE(ball.isAppeared);
  EXPECT_TRUE(ball.isApearing);
  Seconds(0.25);
  EXPECT_FALSE(ball.isApearing);
  // The size is already 0.25, but the appear animation ends at a scale of 0.2, and with his
  // control taken away nothing updates the look after it.
  EXPECT_NEAR(ball.transform().localScale().x, 0.2f, 1e-4f);
  EXPECT_NEAR(ball.transform().localPosition().z, 0.35f, 1e-4f);
  // Landing exactly on 0.2 keeps it shown; going below hides it.
  ball.SetCurrentScale(0.25f);
  // The melt rule solved for distance: (0.0625 - 0.04) / 0.05 = 0.45 units take 0.25 down to 0.2.
  ball.InscreaseScaleByDistance(-((0.25f * 0.25f - 0.04f) / 0.05f));
  EXPECT_NEAR(ball.CurrentScale(), 0.2f, 1e-5f);
  EXPECT_TRUE(ball.isAppeared);
  // The root of 0.04 - 0.005 is about 0.187, below the threshold. At exactly 0.2 the ball keeps
  // the state it had, so it does not flicker there.
  ball.InscreaseScaleByDistance(-0.1f);
  EXPECT_FALSE(ball.isAppeared);
  Seconds(0.3);
  EXPECT_NEAR(ball.transform().localScale().x, 0.f, 1e-4f);
}

TEST_F(SnowballTest, OffsetLadderMeetsAtItsBandEnds) {
  const Snowball& ball = Ball(0);
  // Pairs of ball size and the Z offset expected for it.
  const std::pair<float, float> points[] = {{0.5f, 0.35f}, {0.7f, 0.4f},  {0.9f, 0.2f},  {1.0f, 0.26f},
                                            {1.2f, 0.32f}, {1.4f, 0.36f}, {1.5f, 0.38f}, {2.0f, 0.35f},
                                            {2.5f, 0.15f}, {3.5f, 0.05f}};
  for (auto [size, z] : points) {
    auto offset = ball.LadderOffset(size);
    ASSERT_TRUE(offset.has_value()) << size;
    EXPECT_NEAR(*offset, z, 1e-5f) << size;
  }
  // Just under 0.8 the offset is 0.45, yet at 0.9 it is 0.2. The band between gives no value, as
  // that drop is handled by the one-time transition.
  EXPECT_NEAR(*ball.LadderOffset(0.7999f), 0.45f, 1e-3f);
  EXPECT_FALSE(ball.LadderOffset(0.3f).has_value());   // just above the appear size: Z stays
  EXPECT_FALSE(ball.LadderOffset(0.85f).has_value());  // the one-time transition band
}

TEST_F(SnowballTest, DropToTheSmallOffsetIsEasedOnlyTheFirstTime) {
  Human().entityMovement()->CanMove = false;
  Snowball& ball = Ball(0);
  ball.ForceScaleTo(0.75f, 0.f);
  Frames(1);
  ball.InscreaseScaleByDistance(1.f);  // 0.8: into the transition band
  // isTransed stays set as the mark that the drop has happened; isTransing holds just while it
  // runs.
  EXPECT_TRUE(ball.isTransed);
  EXPECT_TRUE(ball.isTransing);
  Frames(6);  // 0.1 s into the 0.2 s drop
  const float halfway = ball.transform().localPosition().z;
  // Still above the final 0.15 after half the time, so the drop is eased and not a jump.
  EXPECT_GT(halfway, 0.16f);
  Seconds(0.2);
  EXPECT_FALSE(ball.isTransing);
  EXPECT_NEAR(ball.transform().localPosition().z, 0.15f, 1e-4f);
  // Back below the band and into it again: one physics step, no second transition.
  ball.ForceScaleTo(0.75f, 0.f);
  ball.InscreaseScaleByDistance(0.f);
  Frames(3);
  ball.InscreaseScaleByDistance(1.f);
  EXPECT_FALSE(ball.isTransing);
  // Two frames are about 0.03 seconds, far less than the 0.2 of the eased drop, so arriving by now
  // shows that the offset was set directly.
  Frames(2);
  EXPECT_NEAR(ball.transform().localPosition().z, 0.15f, 1e-4f);
}

TEST_F(SnowballTest, SmashedBallPlaysItsSoundAndBurstAndGoesToZero) {
  Snowball& ball = Ball(1);
  ball.ForceScaleTo(2.f, 0.f);
  ball.Hit(false);
  // Exactly zero, because the duel leaves out a ball of size 0; a small rest would still count.
  EXPECT_EQ(ball.CurrentScale(), 0.f);
  EXPECT_TRUE(ball.snowHitAudioSource->isPlaying());
  EXPECT_EQ(ball.snowHitAudioSource->spatialBlend, 0.f);
  EXPECT_TRUE(ball.hitEffect->isPlaying());
}

TEST_F(SnowballTest, TheKickedCopyIsAWholeBallWhoseLandingIsHeardAndSeen) {
  Snowball& ball = Ball(0);
  ball.ForceScaleTo(1.3f, 0.f);
  auto end = GameObject::Create("EndBridge");
  auto copied = RacerLink::Get().CopyBall(ball, end->transform());
  ASSERT_TRUE(copied);
  auto copy = copied.As<Snowball>();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->transform().parent() == &end->transform());
  // The local position is the same under a new parent, so in the world the copy sits where the end
  // object puts it.
  EXPECT_EQ(copy->transform().localPosition(), ball.transform().localPosition());
  EXPECT_FLOAT_EQ(copy->CurrentScale(), 1.3f);
  EXPECT_EQ(copy->ID, ball.ID);
  // The end of its flight, Hit(false): the flat smash sound, the burst, nothing left.
  RacerLink::Get().HitFlat(*copy);
  EXPECT_EQ(copy->CurrentScale(), 0.f);
  // The copy needs a sound source and a burst of its own to be heard and seen, so both are checked
  // before they are used.
  ASSERT_TRUE(copy->snowHitAudioSource);
  EXPECT_TRUE(copy->snowHitAudioSource->isPlaying());
  EXPECT_EQ(copy->snowHitAudioSource->spatialBlend, 0.f);
  ASSERT_TRUE(copy->hitEffect);
  EXPECT_TRUE(copy->hitEffect->isPlaying());
}

TEST_F(SnowballTest, RollingSpinsTheSphereHalfATurnASecond) {
  // A racer who cannot move keeps the spin his ball had: the update rolls it as it was.
  Human().entityMovement()->CanMove = false;
  Snowball& ball = Ball(0);
  ball.Roll(true);
  // Reset after Roll(true), so the second that follows is measured from zero.
  ball.rotationX = 0.f;
  Seconds(1.0);
  // Half a turn a second is 3 degrees a frame, so the tolerance is smaller than one missed or
  // extra frame.
  EXPECT_NEAR(ball.rotationX, 180.f, 0.5f);
  EXPECT_TRUE(ball.moveEffect->isPlaying());
  ball.Roll(false);
  EXPECT_FALSE(ball.moveEffect->isPlaying());
  EXPECT_FALSE(ball.IsRolling);
}

TEST_F(SnowballTest, StickyDecorationJoinsTheFirstBallOnly) {
  auto decor = GameObject::Create("Decor");
  decor->transform().SetPosition({0.f, 0.5f, 3.f});
  // A trigger reports the touch without holding the racer back.
  decor->AddComponent<BoxCollider>()->isTrigger = true;
  decor->AddComponent<DecorObject>()->IsSticky = true;
  Ball(0).ForceScaleTo(1.f, 0.f);
  Stick(0.f, 1.f);
  // At 6 units a second he has time to reach the decoration 3 units ahead.
  Seconds(1.0);
  // It hangs on the sphere, the part that spins, and so turns with the ball.
  ASSERT_TRUE(decor->transform().parent() == Ball(0).sphere.Get());
  // Cleared on joining, which keeps a second ball from taking it over.
  EXPECT_FALSE(decor->GetComponent<DecorObject>()->IsSticky);
}

// ---- the duel ----

class DuelTest : public RacerWorld {
 protected:
  // FirebaseLog has to be in the scene before a duel for its events to reach the list that
  // Events() reads. The tests call this again for each case, so events and haptics start empty.
  void SetUp() override {
    Open(1);
    Play();
    auto analytics = GameObject::Create("FirebaseLog");
    analytics->AddComponent<FirebaseLog>();
    Frames(2);
  }
  Snowball& Ball(int id) { return *gm->listPlayer().at(static_cast<size_t>(id))->snowball; }
  // Keeps the names in the order they were sent. Comparing with a list of one name therefore also
  // proves that nothing else was logged.
  std::vector<std::string> Events() {
    std::vector<std::string> names;
    for (const auto& e : sdk::AnalyticsSdk::Get().events()) names.push_back(e.name);
    return names;
  }
};

TEST_F(DuelTest, StrictlyLargerBallWinsAndATieLosesForTheBallHandlingTheContact) {
  enum Who { Human0, Bot1, Nobody };
  struct Case {
    const char* what;
    float human, bot;
    bool humanHandles;
    Who loser;
  };
  // Who handles the contact matters just for a tie: the handler wins only with a strictly larger
  // ball, so at equal sizes it loses.
  const Case cases[] = {
      {"larger human, human handles", 2.f, 1.f, true, Bot1},
      {"larger human, bot handles", 2.f, 1.f, false, Bot1},
      {"larger bot, human handles", 1.f, 2.f, true, Human0},
      {"larger bot, bot handles", 1.f, 2.f, false, Human0},
      {"tie, human handles first", 1.f, 1.f, true, Human0},
      {"tie, bot handles first", 1.f, 1.f, false, Bot1},
      {"a ball of size 0 takes no part", 0.f, 1.f, true, Nobody},
      {"a bot ball of size 0 takes no part", 1.f, 0.f, false, Nobody},
  };
  for (const auto& c : cases) {
    SetUp();
    Ball(0).SetCurrentScale(c.human);
    Ball(1).SetCurrentScale(c.bot);
    Snowball& mine = c.humanHandles ? Ball(0) : Ball(1);
    Snowball& other = c.humanHandles ? Ball(1) : Ball(0);
    // Returns the loser, or nothing when no duel takes place.
    auto loser = SnowballDuel(mine, other);
    // Both balls hear the contact; the second is ignored once the loser is at 0.
    EXPECT_FALSE(SnowballDuel(other, mine)) << c.what;
    if (c.loser == Nobody) {
      // With a ball of size 0 there is no duel, and both sizes must stay as they were set.
      EXPECT_FALSE(loser) << c.what;
      EXPECT_EQ(Ball(0).CurrentScale(), c.human) << c.what;
      EXPECT_EQ(Ball(1).CurrentScale(), c.bot) << c.what;
      continue;
    }
    const int lost = c.loser == Human0 ? 0 : 1;
    const int won = 1 - lost;
    ASSERT_TRUE(loser) << c.what;
    EXPECT_TRUE(loser.SameAs(&Ball(lost))) << c.what;
    EXPECT_EQ(Ball(lost).CurrentScale(), 0.f) << c.what;
    EXPECT_EQ(Ball(won).CurrentScale(), won == 0 ? c.human : c.bot) << c.what;
    // The loser falls, which takes away his control.
    EXPECT_FALSE(gm->listPlayer()[static_cast<size_t>(lost)]->entityMovement()->CanMove) << c.what;
    EXPECT_EQ(gm->listPlayer()[static_cast<size_t>(lost)]->emojiController()->currentEmoji, Emoji::HitByPlayer);
    EXPECT_EQ(gm->listPlayer()[static_cast<size_t>(won)]->emojiController()->currentEmoji, Emoji::HitPlayer);
    // The event is named from the human's side: HITNPC when the bot lost, FALLNPC when he did. One
    // name in the list also shows that the second call logged nothing.
    EXPECT_EQ(Events(), std::vector<std::string>{lost == 1 ? "GAME_INTERACT_HITNPC" : "GAME_INTERACT_FALLNPC"})
        << c.what;
    // One haptic per duel, whether the human wins or loses.
    EXPECT_EQ(Haptics::Get().played().size(), 1u) << c.what;
  }
}

TEST_F(DuelTest, RacersWhoCannotMoveOrAreOnALaneTakeNoPart) {
  struct Case {
    const char* what;
    bool botCanMove, humanOnLane;
  };
  // Either condition on one of the two racers is enough: in the first case the bot cannot move, in
  // the second both can but the human is on a lane.
  const Case cases[] = {{"a racer who cannot move", false, false}, {"a racer on a lane", true, true}};
  for (const auto& c : cases) {
    SetUp();
    Ball(0).SetCurrentScale(1.f);
    // The bot's ball is larger, so a duel that did take place would bring the human's ball to 0.
    Ball(1).SetCurrentScale(2.f);
    Bot(1).entityMovement()->CanMove = c.botCanMove;
    Human().entityMovement()->SetMoveOnBridge(c.humanOnLane);
    EXPECT_FALSE(SnowballDuel(Ball(0), Ball(1))) << c.what;
    EXPECT_FALSE(SnowballDuel(Ball(1), Ball(0))) << c.what;
    EXPECT_EQ(Ball(0).CurrentScale(), 1.f) << c.what;
  }
}

TEST_F(DuelTest, TouchingBallsDuelThroughTheirTriggers) {
  BotMove(1).CanMove = true;
  Ball(0).ForceScaleTo(2.f, 0.f);
  Ball(1).ForceScaleTo(1.f, 0.f);
  // Put the bot's ball right against the human's.
  Bot(1).transform().SetPosition(Human().transform().position() + glm::vec3(0.5f, 0.f, 0.f));
  Bot(1).StopMove();
  // Given back after StopMove, because a racer who cannot move takes no part in a duel.
  Bot(1).entityMovement()->CanMove = true;
  // SnowballDuel is not called here: the overlap has to be noticed while frames run, and the
  // balls' triggers start the duel.
  Frames(3);
  EXPECT_EQ(Ball(1).CurrentScale(), 0.f);
  EXPECT_FLOAT_EQ(Ball(0).CurrentScale(), 2.f);
  // Both balls touch, yet the contact counts once.
  EXPECT_EQ(Events(), std::vector<std::string>{"GAME_INTERACT_HITNPC"});
}

}  // namespace
}  // namespace racertest
