// Animals: what each contact does to a ferocious and to a tame animal, the bite that keeps
// to its own racer, the burst that happens once, and the walk over the block.
#include "gameplay/creatures/animal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/constants/string_const.h"
#include "platform/engine/haptics/haptics.h"
#include "platform/engine/math/math_ext.h"
#include "tests/gameplay/creatures/creature_world.h"
#include "tests/support/log_watch.h"

namespace {

using namespace creaturetest;

enum class Outcome { Bite, Burst, Nothing };

class Contacts;

// Each contact carries two expectations, because the same place is tried once with a ferocious and
// once with a tame animal.
struct ContactCase {
  const char* name;
  std::function<glm::vec3(Contacts&)> where;  // the animal's place for the contact
  int racer;                                  // whose ball and fall are watched, -1: none
  Outcome ferocious;
  Outcome tame;
};

void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class Contacts : public CreatureWorld, public ::testing::WithParamInterface<ContactCase> {
 public:
  Player& Racer(int id) { return *gm->listPlayer().at(static_cast<size_t>(id)); }
  glm::vec3 Body(int id) { return BodyOf(Racer(id)); }
  glm::vec3 Ball(int id) { return BallOf(Racer(id)); }
  // The ball hangs half a unit above the ground; taking that off again puts the animal on the
  // ground below it, at y = 0.
  glm::vec3 Loose() { return LooseBall({6.f, 0.5f, 6.f})->transform().position() - glm::vec3(0.f, 0.5f, 0.f); }
  glm::vec3 Stuck() {
    Human().entityMovement()->CanMove = false;  // falling, frozen or riding
    return Ball(0);
  }

  // Runs one row of the table for one temper. The animal waits at z = 15 while the contact point
  // is prepared, and all that a bite or burst leaves behind is then compared with the expected
  // outcome.
  void Check(bool ferocious, Outcome expected) {
    OpenCreatures(1);
    const ContactCase& c = GetParam();
    auto animal = Spawn(manager->pigPool, {0.f, 0.f, 15.f}, ferocious);
    const glm::vec3 at = c.where(*this);
    // Read after the contact point is known, since finding it may have grown the ball, and before
    // the contact, so that any change comes from the animal.
    const float size = c.racer >= 0 ? Racer(c.racer).snowball->CurrentScale() : 0.f;
    // Drops vibrations from the preparation, so that what is played from here on belongs to the
    // contact.
    Haptics::Get().Clear();
    MoveTo(*animal, at);
    // A bite lands only after the turn to the racer, so the check has to wait out the turn and a
    // little more.
    Seconds(Animal::kTurnTime + 0.1);

    EXPECT_EQ(animal->bites(), expected == Outcome::Bite ? 1 : 0);
    EXPECT_EQ(animal->parked(), expected == Outcome::Burst);
    EXPECT_EQ(CoinsOut(), expected == Outcome::Burst ? 5 : 0);
    const bool listed = std::find(manager->listSpawnedAnimal.begin(), manager->listSpawnedAnimal.end(), animal) !=
                        manager->listSpawnedAnimal.end();
    EXPECT_EQ(listed, expected != Outcome::Burst);
    // The fall event counts the human's falls only: a bitten bot loses its ball and its movement
    // without adding to it.
    const bool humanBitten = expected == Outcome::Bite && c.racer == 0;
    EXPECT_EQ(Count(StringConst::GAME_INTERACT_FALLPET), humanBitten ? 1 : 0);
    if (c.racer >= 0) {
      Player& racer = Racer(c.racer);
      // A bite takes the ball down to nothing. In the other outcomes its size must be exactly as
      // before, so even a burst costs the racer nothing.
      EXPECT_EQ(racer.snowball->CurrentScale(), expected == Outcome::Bite ? 0.f : size);
      if (expected == Outcome::Bite) {
        EXPECT_FALSE(racer.entityMovement()->CanMove);
        EXPECT_EQ(racer.emojiController()->currentEmoji, Emoji::HitByAnimal);
        // The two sides are equal when vibration was played for the human and none for a bot.
        EXPECT_EQ(Haptics::Get().played().empty(), c.racer != 0);
      }
    }
    EXPECT_EQ(engine->log().Count(LogLevel::Error), 0u);
  }
};

TEST_P(Contacts, FerociousAnimal) { Check(true, GetParam().ferocious); }
TEST_P(Contacts, TameAnimal) { Check(false, GetParam().tame); }

// The rows differ where a mix-up is easiest: a ferocious animal bites the human through body or
// ball, but a bot only through the ball, and a tame one bursts on a ball and ignores bodies.
INSTANTIATE_TEST_SUITE_P(
    Matrix, Contacts,
    ::testing::Values(
        ContactCase{"HumansBody", [](Contacts& t) { return t.Body(0); }, 0, Outcome::Bite, Outcome::Nothing},
        ContactCase{"HumansBall", [](Contacts& t) { return t.Ball(0); }, 0, Outcome::Bite, Outcome::Burst},
        ContactCase{"BotsBody", [](Contacts& t) { return t.Body(1); }, 1, Outcome::Nothing, Outcome::Nothing},
        ContactCase{"BotsBall", [](Contacts& t) { return t.Ball(1); }, 1, Outcome::Bite, Outcome::Burst},
        ContactCase{"OwnerlessBall", [](Contacts& t) { return t.Loose(); }, -1, Outcome::Nothing, Outcome::Nothing},
        ContactCase{"RacerWhoCannotMove", [](Contacts& t) { return t.Stuck(); }, 0, Outcome::Nothing,
                    Outcome::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

class Animals : public CreatureWorld {};

TEST_F(Animals, TheBiteTurnsToTheRacerAndThenStandsForGood) {
  OpenCreatures(1);
  auto still = Spawn(manager->pantherPool, {0.f, 0.f, 15.f}, true);
  auto walker = Spawn(manager->turtlePool, {3.f, 0.f, 3.f}, true, true);
  manager->StartMove();
  Frames(2);
  EXPECT_TRUE(walker->walking());
  // The 0.3 offset leaves a direction to turn in; set exactly on the racer's axis, the animal
  // would have no heading towards him.
  MoveTo(*still, BodyOf(Human()) + glm::vec3(0.f, 0.f, 0.3f), 1);
  Seconds(0.2);
  // It faces him about the vertical axis.
  const glm::vec3 to = Human().transform().position() - still->transform().position();
  // The height is dropped from both vectors, so only the heading is compared, to within one
  // degree.
  const glm::vec3 f = still->transform().forward();
  EXPECT_NEAR(engine::math::Angle({f.x, 0.f, f.z}, {to.x, 0.f, to.z}), 0.f, 1.f);
  EXPECT_EQ(still->animator()->currentStateName(), "Bite");

  // A walking one stops walking for good once it has bitten.
  MoveTo(*walker, BodyOf(Bot(1)), 1);
  // The walker has by now touched only the bot's body, which does not provoke a bite, so the
  // single bite counted below comes from the ball.
  const glm::vec3 ball = BallOf(Bot(1));
  MoveTo(*walker, ball, 1);
  Seconds(0.5);
  EXPECT_EQ(walker->bites(), 1);
  EXPECT_FALSE(walker->walking());
  EXPECT_TRUE(walker->agent()->isStopped);
  const glm::vec3 stood = walker->transform().position();
  Seconds(3.0);
  EXPECT_LT(glm::length(walker->transform().position() - stood), 1e-3f);
  EXPECT_EQ(still->bites(), 1);
}

TEST_F(Animals, EachContactBitesItsOwnRacerEvenDuringTheTurn) {
  OpenCreatures(1);
  auto animal = Spawn(manager->pantherPool, {0.f, 0.f, 15.f}, true);
  // The bot's ball is prepared first because growing it takes longer than the 0.1 s turn; done
  // between the two moves, the first bite would be over before the second contact.
  const glm::vec3 botBall = BallOf(Bot(1));
  MoveTo(*animal, BodyOf(Human()), 1);  // the turn to the human begins
  MoveTo(*animal, botBall, 2);          // the bot's ball touches within the 0.1 s
  Seconds(0.3);
  // Two contacts give two bites, each for the racer who made it. Had the second contact replaced
  // the first one's racer, the human would be spared or the bot bitten twice.
  EXPECT_EQ(animal->bites(), 2);
  EXPECT_EQ(Count(StringConst::GAME_INTERACT_FALLPET), 1);  // the human was bitten, once
  EXPECT_FALSE(Human().entityMovement()->CanMove);
  EXPECT_EQ(Human().emojiController()->currentEmoji, Emoji::HitByAnimal);
  EXPECT_EQ(Bot(1).snowball->CurrentScale(), 0.f);
  EXPECT_FALSE(Bot(1).entityMovement()->CanMove);
}

TEST_F(Animals, ARacerWhoStopsDuringTheTurnIsSpared) {
  OpenCreatures(0);
  auto animal = Spawn(manager->pantherPool, {0.f, 0.f, 15.f}, true);
  const glm::vec3 ball = BallOf(Human());
  MoveTo(*animal, ball, 1);
  // The contact was accepted while he could still move, so his state has to be looked at again
  // when the turn ends.
  Human().entityMovement()->CanMove = false;  // boarded a ride meanwhile
  Seconds(0.3);
  EXPECT_EQ(animal->bites(), 1);  // the animal bites all the same
  // BallOf grew the ball to 1, so a scale of 1 means it was not touched.
  EXPECT_FLOAT_EQ(Human().snowball->CurrentScale(), 1.f);
  EXPECT_EQ(Count(StringConst::GAME_INTERACT_FALLPET), 0);
}

TEST_F(Animals, TwoBallsInOneStepBurstATameAnimalOnce) {
  OpenCreatures(1);
  // The bot beside the human, both balls grown, one box over both.
  Bot(1).transform().SetPosition({1.2f, 0.f, 0.f});
  // Called for what it does to the bot's ball; the point it returns is not needed, because the
  // animal goes to the human's.
  BallOf(Bot(1));
  const glm::vec3 a = BallOf(Human());
  auto animal = Spawn(manager->pigPool, {0.f, 0.f, 15.f}, false);
  auto box = animal->GetComponent<BoxCollider>();
  // From the animal's place the box reaches 0.9 to the left and 2.1 to the right (0.6 ± 1.5), so
  // it covers the human's ball and also the bot's, 1.2 to the side.
  box->size = {3.f, 1.f, 1.f};
  box->center = {0.6f, 0.5f, 0.f};
  MoveTo(*animal, a, 2);
  Seconds(0.1);  // the coins are still in the air: none picked up yet
  EXPECT_TRUE(animal->parked());
  EXPECT_EQ(CoinsOut(), 5);
  // The burst is also counted in the log, which shows that the second contact of the step did not
  // start another.
  EXPECT_EQ(LogMentionCount(engine->log(), "bursts under"), 1);
  EXPECT_TRUE(manager->listSpawnedAnimal.empty());
}

TEST_F(Animals, WalkFromPointToPointOnTheirBlock) {
  OpenCreatures(0);
  auto animal = Spawn(manager->pigPool, {2.f, 0.f, 2.f}, false, true);
  const glm::vec3 start = animal->transform().position();
  Seconds(2.0);
  EXPECT_LT(glm::length(animal->transform().position() - start), 1e-3f);  // still before the countdown's end
  manager->StartMove();
  // The largest distance over ten seconds is kept, because a walk between random points may well
  // end near its start.
  float farthest = 0.f;
  for (int i = 0; i < 20; ++i) {
    Seconds(0.5);
    const glm::vec3 at = animal->transform().position();
    farthest = std::max(farthest, glm::length(at - start));
    // Within the block's window of targets.
    EXPECT_LE(std::abs(at.x), Animal::kWanderHalf + 0.5f);
    EXPECT_LE(std::abs(at.z), Animal::kWanderHalf + 0.5f);
  }
  EXPECT_GT(farthest, 2.f);
}

TEST_F(Animals, ABlockWithoutWalkableGroundStillLetsTheFrameFinish) {
  OpenCreatures(0);
  auto island = GameObject::Create("Island");
  island->transform().SetPosition({500.f, 0.f, 500.f});
  auto animal = Spawn(manager->pigPool, {500.f, 0.f, 500.f}, false, true);
  // With true the animal keeps its world position under the new parent, so it stays at 500 and is
  // not shifted to 1000. The island has no ground to walk on.
  animal->transform().SetParent(&island->transform(), true);
  manager->StartMove();
  Seconds(3.0);  // each frame draws a bounded number of targets, then it idles
  // It still counts as walking although it has nowhere to go: failing to find a target neither
  // ends the walk nor logs an error.
  EXPECT_TRUE(animal->walking());
  EXPECT_LT(glm::length(animal->transform().position() - glm::vec3(500.f, 0.f, 500.f)), 1e-3f);
  EXPECT_EQ(engine->log().Count(LogLevel::Error), 0u);
}

TEST_F(Animals, TheYellowBirdSpinsItsFanThreeTurnsASecond) {
  OpenCreatures(0);
  auto bird = Spawn(manager->yellowBirdPool, {4.f, 0.f, 4.f}, true).As<YellowBird>();
  ASSERT_TRUE(bird);
  ASSERT_TRUE(bird->fanWing);
  Frames(1);
  const float before = bird->currentRotation;
  Frames(5);  // 5/60 s: a quarter turn
  // Three turns a second are 1080 degrees, and 5/60 of that is 90. DeltaAngle is needed because
  // the angle wraps: from 300 to 30 is also a quarter turn, while plain subtraction gives -270.
  EXPECT_NEAR(engine::math::DeltaAngle(before, bird->currentRotation), 90.f, 0.5f);
  const glm::vec3 e = bird->fanWing->localEulerAngles();
  EXPECT_NEAR(e.x, YellowBird::kFanTilt, 1e-2f);
  // The angle is kept in the range from 0 up to but not including 360 and does not grow with the
  // length of the race.
  EXPECT_GE(bird->currentRotation, 0.f);
  EXPECT_LT(bird->currentRotation, 360.f);
}

TEST_F(Animals, ZonesShowWhatTheAnimalDoes) {
  OpenCreatures(0);
  auto wild = Spawn(manager->pantherPool, {4.f, 0.f, 4.f}, true);
  auto tame = Spawn(manager->pigPool, {-4.f, 0.f, 4.f}, false);
  // Both zones are checked on each animal, so one that showed the two together, or none, would
  // fail.
  EXPECT_TRUE(wild->redZone->activeSelf());
  EXPECT_FALSE(wild->blueZone->activeSelf());
  EXPECT_TRUE(tame->blueZone->activeSelf());
  EXPECT_FALSE(tame->redZone->activeSelf());
}

}  // namespace
