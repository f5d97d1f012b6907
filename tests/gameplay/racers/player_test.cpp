// Racers: walk bands, bots' growth by level, dressing (skin, colour, name, flag), fall,
// freeze, lose, postures and carrying the ball.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/prefs/prefs.h"
#include "gameplay/racers/skin_mesh_renderer.h"
#include "gameplay/racers/skin_rules.h"
#include "tests/gameplay/racers/racer_world.h"

namespace racertest {
namespace {

// Checks racers through what a player would see of them: animator values, body materials, name
// text, flag image and model position. SetUp opens a world whose racers are dressed but not yet
// set up for the race, which is enough for skins, colours, names and flags. Tests about growth,
// control or postures call Play() first. Many checks follow a call with no frame between, which
// pins down effects that must happen inside the call.
class RacerTest : public RacerWorld {
 protected:
  void SetUp() override { Open(1); }
  int WalkIndex(Player& p) { return AnimatorOf(p).GetInteger("WalkIndex"); }
};

TEST_F(RacerTest, WalkBandFollowsBallSizeAndIsSentOnlyOnAChange) {
  Play();
  struct Step {
    float size;
    MoveType posture;
    int walkIndex;
  };
  // Each size sits at a band's edge or inside it, and the lower edge belongs to the band above:
  // 0.39 gives 0, 0.4 gives 1, 0.8 gives 2 and 1.6 gives 3. Any posture but Normal gives -1. The
  // same racer walks through the steps in order, so returning to Normal at an unchanged size 1
  // must send 2 again.
  const Step steps[] = {{0.39f, MoveType::Normal, 0}, {0.4f, MoveType::Normal, 1},  {0.79f, MoveType::Normal, 1},
                        {0.8f, MoveType::Normal, 2},  {1.59f, MoveType::Normal, 2}, {1.6f, MoveType::Normal, 3},
                        {3.5f, MoveType::Normal, 3},  {1.f, MoveType::Normal, 2},   {1.f, MoveType::RollTop, -1},
                        {1.f, MoveType::Slide, -1},   {1.f, MoveType::Normal, 2},   {0.1f, MoveType::Normal, 0}};
  Player& human = Human();
  for (const auto& s : steps) {
    if (human.GetMoveType() != s.posture) human.SetMoveType(s.posture);
    human.snowball->SetCurrentScale(s.size);
    // Called directly, without stepping a frame, so walking cannot alter the size set above.
    human.UpdatePlayer();
    EXPECT_EQ(WalkIndex(human), s.walkIndex) << s.size << " posture " << static_cast<int>(s.posture);
  }
  // Within one band the index is not sent again.
  human.snowball->SetCurrentScale(1.f);
  human.UpdatePlayer();
  // No band uses 7, so a second send of index 2 would show as an overwrite.
  AnimatorOf(human).SetInteger("WalkIndex", 7);
  human.UpdatePlayer();
  EXPECT_EQ(WalkIndex(human), 7);
  EXPECT_TRUE(human.normalBall());
  EXPECT_FALSE(human.smallBall() || human.bigBall());
}

TEST_F(RacerTest, BotsGrowSlowerOnTheFirstThreeLevels) {
  // The rate rises by 0.08 a level, from 0.56 at level 1 to 0.8 at level 4, and stays there, as
  // level 9 shows.
  const std::pair<int, float> rates[] = {{1, 0.56f}, {2, 0.64f}, {3, 0.72f}, {4, 0.8f}, {9, 0.8f}};
  for (auto [level, rate] : rates) {
    Open(1, level);
    Play();
    EXPECT_NEAR(Bot(1).snowBallRate, rate, 1e-6f) << level;
    EXPECT_EQ(Human().snowBallRate, 1.f);
  }
  // A stored level below 1 is reported and read as level 1.
  for (int level : {0, -3, -2147483647 - 1}) {
    // The last value of the list is the lowest int; it is written as a subtraction because
    // 2147483648 does not fit an int literal.
    Open(1, level);
    Play();
    EXPECT_NEAR(Bot(1).snowBallRate, 0.56f, 1e-6f) << level;
    EXPECT_TRUE(Logged("stored level " + std::to_string(level) + " is not a level; it reads as 1")) << level;
  }
  // Called directly, the rate function does not correct its argument: -3 gives the full 0.8, where
  // a stored level of -3 gives 0.56. The stored level is therefore corrected before it gets here.
  EXPECT_NEAR(BotPlayer::GrowthRate(-3), 0.8f, 1e-6f);
}

TEST_F(RacerTest, ColourGoesOnTheMaterialTheSkinUses) {
  const glm::vec4 colour = gm->listGameColor.at(2);
  for (int skin = 0; skin < static_cast<int>(gm->listSkinData.size()); ++skin) {
    Player& human = Human();
    human.ChangeSkin(skin);
    ASSERT_EQ(human.skinId, skin);
    ASSERT_TRUE(human.meshRenderer) << skin;
    // A copy taken after the skin change and before the colouring, to compare the untouched
    // materials with.
    const auto before = human.meshRenderer->materials;
    human.SetUpColor(2);
    // Written out again instead of taken from SkinColorSlot, so a change to that function shows up
    // here. A slot of -1 means that no material takes the racer colour.
    const int slot = skin == 15 || skin == 16 || skin == 17 || skin == 18                            ? -1
                     : skin == 1 || skin == 2 || skin == 3 || skin == 6 || skin == 7 || skin == 11 || skin == 12 ? 1
                                                                                                       : 0;
    EXPECT_EQ(SkinColorSlot(skin), slot);
    // With slot -1 no index matches, so the whole body must keep its colours; the name is coloured
    // all the same.
    for (size_t m = 0; m < before.size(); ++m) {
      const glm::vec4 expected = static_cast<int>(m) == slot ? colour : before[m].color;
      EXPECT_EQ(human.meshRenderer->materials[m].color, expected) << "skin " << skin << " material " << m;
    }
    EXPECT_EQ(human.playerNameText->color, colour) << skin;
  }
}

TEST_F(RacerTest, OutOfRangeSkinColourAndMaterialAreReportedNotRead) {
  Player& human = Human();
  human.ChangeSkin(3);
  human.ChangeSkin(99);
  EXPECT_EQ(human.skinId, 3);
  human.ChangeSkin(-1);
  EXPECT_EQ(human.skinId, 3);
  EXPECT_TRUE(Logged("has no model for skin 99"));
  // Skin 3 takes the colour on material 1, which is out of range once a single material is left.
  human.meshRenderer->materials.resize(1);  // a one-material body on a skin coloured on the second
  human.SetUpColor(1);
  EXPECT_TRUE(Logged("colours material 1 but its body has 1"));
  // The name still gets the colour when the body cannot. An unknown colour, as tried next, leaves
  // the name as it was.
  EXPECT_EQ(human.playerNameText->color, gm->listGameColor.at(1));
  human.SetUpColor(42);
  EXPECT_TRUE(Logged("no racer colour 42"));
  EXPECT_EQ(human.playerNameText->color, gm->listGameColor.at(1));
}

TEST_F(RacerTest, BotsWearTheTemplateSkinUnlessTheHumanChangedHis) {
  Open(4, 1, 0);
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(Bot(id).skinId, 0);
  // Six seeds with four bots give 24 draws. More than three different skins among them shows that
  // the bots do not all share one.
  std::set<int> drawn;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    Open(4, 1, 5, seed);
    EXPECT_EQ(Human().skinId, 5);
    for (int id = 1; id <= 4; ++id) {
      EXPECT_GE(Bot(id).skinId, 0);
      EXPECT_LE(Bot(id).skinId, 10);
      drawn.insert(Bot(id).skinId);
    }
  }
  EXPECT_GT(drawn.size(), 3u);
}

TEST_F(RacerTest, SkinChosenOnTheSkinsScreenRedressesTheHumanAtOnce) {
  // The save alone has to redress him: no method of the racer is called and no frame runs.
  Prefs::SAVE_SKIN(7);
  EXPECT_EQ(Human().skinId, 7);
  EXPECT_TRUE(Human().listSkinObject[7]->activeSelf());
  EXPECT_FALSE(Human().listSkinObject[0]->activeSelf());
  // The animator has to change with the model, or animation calls would go on driving the hidden
  // body.
  EXPECT_TRUE(Human().playerAnimation()->animator ==
              Human().listSkinObject[7]->GetComponent<Animator>());
  // Skin 7 takes the colour on material 1, so the new body must have been given the human's colour
  // 0 again.
  EXPECT_EQ(Human().meshRenderer->materials[1].color, gm->listGameColor.at(0));
  EXPECT_EQ(Bot(1).skinId, 0);  // bots do not listen
}

TEST_F(RacerTest, HumanFlagIsTheOneNamedByTheStoredCountryCode) {
  struct Case {
    std::string code;
    int stored;
  };
  Open(0);
  const auto& flags = gm->listFlag;
  const int un = static_cast<int>(std::find(flags.begin(), flags.end(), "UN") - flags.begin());
  // The lookup is case-sensitive: "UN" is found, while "un", an unknown code and an empty one all
  // give -1.
  const Case cases[] = {{"UN", un}, {"BV", static_cast<int>(std::find(flags.begin(), flags.end(), "BV") - flags.begin())},
                        {"un", -1}, {"XX", -1}, {"", -1}};
  for (const auto& c : cases) {
    Prefs::SAVE_PLAYER_COUNTRY_STRING(c.code);
    Prefs::SAVE_PLAYER_NAME("Snowy");
    Human().SetPlayName(0);
    // SetPlayName looks the stored code up in listFlag and stores the position it finds, which is
    // read back here.
    EXPECT_EQ(Prefs::SAVE_PLAYER_COUNTRY(), c.stored) << c.code;
    EXPECT_EQ(Human().playerNameText->text, "Snowy");
    // An index of -1 switches the image off, so the flag of an earlier case does not stay on show.
    EXPECT_EQ(Human().countryImage->enabled(), c.stored >= 0) << c.code;
    if (c.stored >= 0) {
      EXPECT_EQ(Human().countryImage->sprite, c.code);
    }
  }
  EXPECT_TRUE(Logged("no flag -1 among"));
}

TEST_F(RacerTest, BotsDrawANameAndAFlagAndShowNoneFromAnEmptyList) {
  Bot(1).SetPlayName(1);
  EXPECT_FALSE(Bot(1).playerNameText->text.empty());
  EXPECT_TRUE(Bot(1).countryImage->enabled());
  // With nothing to draw from, the bot ends up at index 0, which is reported as missing and hides
  // the image.
  gm->listFlag.clear();
  Bot(1).SetPlayName(1);
  EXPECT_FALSE(Bot(1).countryImage->enabled());
  EXPECT_TRUE(Logged("no flag 0 among 0 flags"));
}

TEST_F(RacerTest, FreezeGivesBackOnlyWhatItTookWhileTheRaceGoesOn) {
  struct Case {
    const char* what;
    bool movingWhenFrozen;  // false: a ride or a jump-off had taken control already
    bool finishedMeanwhile;
    bool movesAfter;
  };
  // Freeze has to remember whether it was the one that took control. Thawing gives control back in
  // the first case alone: in the second it was gone beforehand, and in the third the race is over.
  const Case cases[] = {{"wandering bot", true, false, true},
                        {"bot carried by a ride", false, false, false},
                        {"race finished during the freeze", true, true, false}};
  for (const auto& c : cases) {
    Open(1);
    Play();
    Frames(2);
    BotMovement& m = BotMove(1);
    if (!c.movingWhenFrozen) m.CanMove = false;
    Bot(1).Freeze(true);
    EXPECT_TRUE(Bot(1).freezeObject->activeSelf()) << c.what;
    EXPECT_FALSE(m.CanMove) << c.what;
    if (c.finishedMeanwhile) {
      gm->SetLosePlayerExcept(0);
      gm->SetIsPlaying(false);
    }
    Seconds(1.0);
    Bot(1).Freeze(false);
    EXPECT_FALSE(Bot(1).freezeObject->activeSelf()) << c.what;
    EXPECT_EQ(m.CanMove, c.movesAfter) << c.what;
    if (c.movesAfter) {
      // A bot whose agent stayed stopped would stand still although CanMove is true.
      EXPECT_FALSE(m.agent()->isStopped) << c.what;
    }
  }
}

TEST_F(RacerTest, FallStopsTheHumanUntilTheFallClipEnds) {
  Play();
  Frames(2);
  Human().Fall();
  EXPECT_FALSE(HumanMove().CanMove);
  Frames(2);
  EXPECT_TRUE(AnimatorOf(Human()).IsInState("Fall"));
  // Together with the two frames above this is about 0.83 seconds after the fall, and the next
  // step makes it about 1.13. The clip has to end between the two.
  Seconds(0.8);
  EXPECT_FALSE(HumanMove().CanMove);
  Seconds(0.3);
  EXPECT_TRUE(HumanMove().CanMove);
}

TEST_F(RacerTest, LoserStopsShowsTheBubbleAndTurnsAround) {
  Play();
  Frames(2);
  Bot(1).Lose();
  // Control, collider and bubble change inside Lose() itself; the clip and the turn below need
  // time.
  EXPECT_FALSE(BotMove(1).CanMove);
  EXPECT_FALSE(Bot(1).snowball->sphereCollider->enabled());
  EXPECT_TRUE(Bot(1).emojiController()->IsShowing());
  EXPECT_EQ(Bot(1).emojiController()->currentEmoji, Emoji::Lose);
  Seconds(0.6);
  EXPECT_TRUE(AnimatorOf(Bot(1)).IsInState("Lose") || AnimatorOf(Bot(1)).IsInState("LoseLoop"));
  // The model turns to face back down the track, towards negative z; the check reads playerObject,
  // not the racer's own transform.
  EXPECT_NEAR(Bot(1).playerObject->forward().z, -1.f, 1e-3f);
}

TEST_F(RacerTest, PosturesMoveTheModelAndSetTheirAnimatorFlags) {
  Play();
  Player& human = Human();
  // Sized first, so that the spot on top of the ball belongs to a ball of size 1 when the model is
  // put there.
  human.snowball->ForceScaleTo(1.f, 0.f);
  Frames(1);
  human.SetMoveType(MoveType::RollTop);
  EXPECT_NEAR(glm::length(human.playerObject->position() - human.snowball->playerRollTopTransform->position()), 0.f,
              1e-4f);
  EXPECT_TRUE(AnimatorOf(human).GetBool("RollTop"));
  EXPECT_EQ(AnimatorOf(human).GetInteger("RollTopIndex"), 1);
  human.SetMoveType(MoveType::Slide);
  // Sliding puts the model back exactly on its racer's origin, undoing the lift onto the ball.
  EXPECT_EQ(human.playerObject->localPosition(), glm::vec3(0.f));
  EXPECT_TRUE(AnimatorOf(human).GetBool("Ski"));
  EXPECT_FALSE(AnimatorOf(human).GetBool("RollTop"));
  EXPECT_TRUE(HumanMove().Skiing);
  // This holds the posture before the present one, and SetLastMoveType below goes back to it.
  EXPECT_EQ(HumanMove().LastMoveType, MoveType::RollTop);
  human.SetLastMoveType();
  EXPECT_EQ(human.GetMoveType(), MoveType::RollTop);
  EXPECT_FALSE(HumanMove().Skiing);
}

TEST_F(RacerTest, BallIsCarriedOnTheHeadAndPutBackInFront) {
  Player& human = Human();
  // Every skin has a head of its own in listHeadTopEnd, so a skin other than 0 shows that the
  // entry is chosen by skinId.
  human.ChangeSkin(2);
  human.LiftSnowball();
  EXPECT_TRUE(human.snowball->transform().parent() == human.listHeadTopEnd[2].Get());
  human.LowerSnowball();
  EXPECT_TRUE(human.snowball->transform().parent() == &human.transform());
  // Lowering has to restore the offset as well as the parent, or the ball would not be back in
  // front of him.
  EXPECT_EQ(human.snowball->transform().localPosition(), human.snowball->defaultPos);
}

}  // namespace
}  // namespace racertest
