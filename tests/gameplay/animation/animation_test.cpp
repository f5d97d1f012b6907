// Animation parameters, the model's animation events and their ride hooks, and the
// emoji bubble's timing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gameplay/animation/animation_event.h"
#include "platform/engine/audio/audio_source.h"
#include "tests/gameplay/racers/racer_world.h"

namespace racertest {
namespace {

// Every test starts in an opened scene that is already playing and has run one frame. The helpers
// reach the human's event relay and emoji bubble and dereference them directly, so both must exist
// by then.
class AnimationTest : public RacerWorld {
 protected:
  void SetUp() override {
    Open(0);
    Play();
    Frames(1);
  }
  AnimationEvent& Relay() { return *HumanMove().animationEvent; }
  EmojiController& Bubble() { return *Human().emojiController(); }
  bool Shown() { return Bubble().emojiObject->activeSelf(); }
};

// Parameters and events are matched by name, so a rename on one side alone would break the link.
// The test compares the names in code with what the controller really holds.
TEST_F(AnimationTest, CharacterControllerHasEveryParameterTheRacersSet) {
  const Animator& a = AnimatorOf(Human());
  const std::vector<const char*> names = {
      AnimParam::Walk, AnimParam::WalkIndex, AnimParam::Fall, AnimParam::Lose, AnimParam::Win,
      AnimParam::WinIndex, AnimParam::Kick, AnimParam::RollTop, AnimParam::BalanceIdle, AnimParam::RollTopIndex,
      AnimParam::Ski, AnimParam::SlideBalance, AnimParam::Slide, AnimParam::ForceRun, AnimParam::Lift,
      AnimParam::Ride, AnimParam::JumpOut, AnimParam::JumpInCannon, AnimParam::Fly, AnimParam::FreeFall,
      AnimParam::ClimbRope, AnimParam::ClimbWall, AnimParam::ParaglidingUp, AnimParam::ParaglidingDown,
      AnimParam::ZiplineUp, AnimParam::ZiplineDown, AnimParam::SnowmobileUp, AnimParam::SnowmobileDown,
      AnimParam::TrampolineUp, AnimParam::TrampolineDown, AnimParam::LenXe, AnimParam::XuongXe, AnimParam::HookOn,
      AnimParam::HookOff};
  for (const char* n : names) EXPECT_TRUE(a.HasParameter(n)) << n;
  EXPECT_EQ(std::string(AnimParam::HookOn), "Hook On");
  // Every event the relay answers is raised by some clip.
  std::set<std::string> raised;
  // Gathers the events of every state's clip, so an event counts as raised whichever state carries
  // it.
  for (const auto& state : a.controller()->states)
    for (const auto& e : state.clip.events) raised.insert(e.name);
  for (const char* e : {"BeCanMove", "OnWalk", "OnIcePick", "OnKickBall", "OnTouchCart", "OnJumpToCart",
                        "OnDriveParaglide", "OnStopParaglide", "OnLiftDone", "OnLower", "OnTouchToLiftSnowball",
                        "OnSitInCar", "OnDownFromCar", "OnJumpUp", "OnJumpDown", "HookShot", "HookSwing"}) {
    // Both ends are checked: a clip must raise the event and the relay must answer to the same
    // name.
    EXPECT_TRUE(raised.count(e)) << e;
    EXPECT_TRUE(Relay().HandlesAnimationEvent(e)) << e;
  }
  // Covers the values from 0 up to Santa; a kind added after Santa needs this bound moved.
  for (int kind = 0; kind <= static_cast<int>(Emoji::Santa); ++kind)
    EXPECT_FALSE(Bubble().emojiDictionary[static_cast<Emoji>(kind)].empty()) << kind;
}

// A hook holds one callback: assigning a second replaces the first, and firing does not clear it.
// A caller therefore need not set it again for the next kick.
TEST_F(AnimationTest, RideHooksFireFromTheClipsAndStayUntilReplaced) {
  std::vector<std::string> calls;
  Relay().OnKickBallAction = [&] { calls.push_back("first"); };
  Relay().OnKickBallAction = [&] { calls.push_back("second"); };
  Human().playerAnimation()->Kick();
  Seconds(0.6);
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  EXPECT_TRUE(Relay().OnKickBallAction);  // kept after it fired
  // Together with the wait above, this puts 1.2 s between the two kicks.
  Seconds(0.6);
  Human().playerAnimation()->Kick();
  Seconds(0.6);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "second"}));
  EXPECT_EQ(AudioMixer::Get().PlaysOf("player_kick").size(), 2u);

  calls.clear();
  Relay().OnTouchCartAction = [&] { calls.push_back("touch"); };
  Relay().OnJumpToCartAction = [&] { calls.push_back("jump"); };
  Human().playerAnimation()->Ride();
  // The two waits split the ride clip: the touch event must come in the first half second and the
  // jump event in the next, which fixes their order as well as their timing.
  Seconds(0.5);
  EXPECT_EQ(calls, std::vector<std::string>{"touch"});
  Seconds(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"touch", "jump"}));
}

// No hook is set here, so the relay must cope with empty ones, both when called directly and while
// the driving animation is started and run.
TEST_F(AnimationTest, EventWithoutAHookDoesOnlyItsFixedPart) {
  Relay().OnSitInCar();
  Relay().HookSwing();
  Human().playerAnimation()->DriveCar(true);
  Seconds(1.0);
  EXPECT_TRUE(AnimatorOf(Human()).IsInState("CarDrive"));
}

TEST_F(AnimationTest, LiftEventsCarryTheBallToTheHeadAndBack) {
  bool lifted = false, lowered = false;
  Relay().OnLiftDoneAction = [&] { lifted = true; };
  Relay().OnLowerAction = [&] { lowered = true; };
  Human().playerAnimation()->Lift(true);
  Seconds(1.0);
  EXPECT_TRUE(lifted);
  // The ball changes parent with the lift: it hangs under the head's top end once lifted, and
  // under the human's own transform again after it is lowered.
  EXPECT_TRUE(Human().snowball->transform().parent() == Human().listHeadTopEnd[0].Get());
  Human().playerAnimation()->Lift(false);
  Seconds(1.2);
  EXPECT_TRUE(lowered);
  EXPECT_TRUE(Human().snowball->transform().parent() == &Human().transform());
}

TEST_F(AnimationTest, WalkingClipsStepWithFootstepsAndIcePicksPlayTheirEffect) {
  Human().snowball->SetCurrentScale(1.f);
  Stick(0.f, 1.f);
  Seconds(1.0);
  int steps = 0;
  // `rfind` with position 0 matches only at the start, so this counts clips whose names begin with
  // "walk " and leaves out the Player's other sounds.
  for (const auto& e : AudioMixer::Get().events())
    if (e.source == "Player" && e.clip.rfind("walk ", 0) == 0 && e.kind == AudioEventKind::Play) ++steps;
  EXPECT_GE(steps, 2);
  EXPECT_TRUE(AnimatorOf(Human()).IsInState("Walk2"));
  HumanMove().OnIcePick(1);
  EXPECT_TRUE(HumanMove().icePicklePS[1]->isPlaying());
  // An index without an effect must end in a log entry, not in a read past the list.
  HumanMove().OnIcePick(5);
  EXPECT_TRUE(Logged("no ice-pick effect 5"));
}

TEST_F(AnimationTest, WinPicksOneOfThreeAnimationsBeforeTheTrigger) {
  std::set<int> picked;
  // With even draws, the chance that 30 of them miss one of the three values is about 3 *
  // (2/3)^30, or 1 in 64,000. The index is read straight after Win(), before any frame runs.
  for (int i = 0; i < 30; ++i) {
    Human().playerAnimation()->Win();
    const int index = AnimatorOf(Human()).GetInteger("WinIndex");
    EXPECT_GE(index, 1);
    EXPECT_LE(index, 3);
    picked.insert(index);
  }
  EXPECT_EQ(picked.size(), 3u);
  // The first frame since the loop, so the animator enters the state for the last index drawn: 2
  // leads to "Win2".
  Frames(1);
  EXPECT_EQ(AnimatorOf(Human()).currentStateName(), "Win" + std::to_string(AnimatorOf(Human()).GetInteger("WinIndex")));
}

// The repeat at 1.0 s must not restart the clock: the bubble is still up at 1.95 s and gone by
// 2.05 s. A restart would keep it until 3.0 s.
TEST_F(AnimationTest, SameBubbleIsIgnoredWhileShownAndGoesTwoSecondsAfterItCame) {
  Bubble().PlayEmoji(Emoji::HitByPlayer);
  Seconds(1.0);
  Bubble().PlayEmoji(Emoji::HitByPlayer);
  Seconds(0.95);
  EXPECT_TRUE(Shown());
  Seconds(0.1);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Bubble().IsShowing());
}

TEST_F(AnimationTest, AnotherBubbleReplacesTheShownOneForAFullTwoSeconds) {
  Bubble().PlayEmoji(Emoji::HitByPlayer);
  // Kept now because `currentAnimator` points to the new bubble after the next PlayEmoji.
  auto first = Bubble().currentAnimator;
  Seconds(1.0);
  Bubble().PlayEmoji(Emoji::Lose);
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_TRUE(Bubble().currentAnimator->gameObject().activeSelf());
  // This is 2.95 s after the first bubble came, so its own two-second end must not hide the one
  // that replaced it.
  Seconds(1.95);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Bubble().currentEmoji, Emoji::Lose);
  Seconds(0.1);
  EXPECT_FALSE(Shown());
  Bubble().PlayEmoji(Emoji::Win);
  // Stopping hides the bubble at once, with no frame run in between.
  Bubble().StopCurrentEmoji();
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace racertest
