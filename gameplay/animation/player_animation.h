/*
 * Gives the racer's code named calls in place of raw animator parameters. A call picks its name
 * from AnimParam and goes through SetBool, SetInteger or SetTrigger, which write to whatever
 * animator is bound at that moment. Values are not kept here, so nothing is replayed when another
 * animator is bound.
 */
#pragma once
// The racer's animator parameters, one operation per parameter. Each sets its parameter
// on the current skin model's animator and nothing else; without an animator nothing
// happens (reported once).
#include "platform/engine/animation/animator.h"
#include "platform/engine/core/object.h"

// Parameter names of the character controllers.
namespace AnimParam {
// These strings must match the controllers' parameters letter for letter; the compiler can't catch
// a wrong one.
inline constexpr const char* Walk = "Walk";
inline constexpr const char* WalkIndex = "WalkIndex";
inline constexpr const char* Fall = "Fall";
inline constexpr const char* Lose = "Lose";
inline constexpr const char* Win = "Win";
inline constexpr const char* WinIndex = "WinIndex";
inline constexpr const char* Kick = "Kick";
inline constexpr const char* RollTop = "RollTop";
inline constexpr const char* BalanceIdle = "BalanceIdle";
inline constexpr const char* RollTopIndex = "RollTopIndex";
inline constexpr const char* Ski = "Ski";
inline constexpr const char* SlideBalance = "SlideBalance";
inline constexpr const char* Slide = "Slide";
inline constexpr const char* ForceRun = "ForceRun";
inline constexpr const char* Lift = "Lift";
inline constexpr const char* Ride = "Ride";
inline constexpr const char* JumpOut = "JumpOut";
inline constexpr const char* JumpInCannon = "JumpInCannon";
inline constexpr const char* Fly = "Fly";
inline constexpr const char* FreeFall = "FreeFall";
inline constexpr const char* ClimbRope = "ClimbRope";
inline constexpr const char* ClimbWall = "ClimbWall";
inline constexpr const char* ParaglidingUp = "ParaglidingUp";
inline constexpr const char* ParaglidingDown = "ParaglidingDown";
inline constexpr const char* ZiplineUp = "ZiplineUp";
inline constexpr const char* ZiplineDown = "ZiplineDown";
inline constexpr const char* SnowmobileUp = "SnowmobileUp";
inline constexpr const char* SnowmobileDown = "SnowmobileDown";
inline constexpr const char* TrampolineUp = "TrampolineUp";
inline constexpr const char* TrampolineDown = "TrampolineDown";
inline constexpr const char* LenXe = "LenXe";
inline constexpr const char* XuongXe = "XuongXe";
// The two hook names contain a space, unlike their constants.
inline constexpr const char* HookOn = "Hook On";
inline constexpr const char* HookOff = "Hook Off";
}  // namespace AnimParam

// Two styles of call are mixed here. Those that set a bool hold a state, and the caller has to
// pass false to end it. Those that fire a trigger mark a moment, and repeating the call fires it
// again.
class PlayerAnimation : public engine::Component {
 public:
  // The current skin model's animator; rebound when the skin changes.
  engine::Ref<engine::Animator> animator;

  // The one parameter that can be read back through this class, with IsWalking.
  void Walk(bool walk) { SetBool(AnimParam::Walk, walk); }
  void ForceRun(bool run) { SetBool(AnimParam::ForceRun, run); }
  // Picks one of the three win animations, then fires it.
  void Win();
  void Kick() { SetTrigger(AnimParam::Kick); }
  void Slide(bool slide) { SetBool(AnimParam::Slide, slide); }
  void Lift(bool lift) { SetBool(AnimParam::Lift, lift); }
  void Ride() { SetTrigger(AnimParam::Ride); }
  void JumpInCannon() { SetTrigger(AnimParam::JumpInCannon); }
  void Fly(bool fly) { SetBool(AnimParam::Fly, fly); }
  void FreeFall(bool freefall) { SetBool(AnimParam::FreeFall, freefall); }
  void ClimbRope(bool climb) { SetBool(AnimParam::ClimbRope, climb); }
  void ClimbWall(bool climb) { SetBool(AnimParam::ClimbWall, climb); }
  // On and off are separate triggers, so call this just when the state changes: passing true twice
  // fires `Hook On` twice. The same holds for the other calls below that choose between two
  // triggers.
  void Hook(bool hook) { SetTrigger(hook ? AnimParam::HookOn : AnimParam::HookOff); }
  void Paragliding(bool paragliding) {
    SetTrigger(paragliding ? AnimParam::ParaglidingUp : AnimParam::ParaglidingDown);
  }
  void Zipline(bool zipline) { SetTrigger(zipline ? AnimParam::ZiplineUp : AnimParam::ZiplineDown); }
  // True fires LenXe and false fires XuongXe.
  void DriveCar(bool drive) { SetTrigger(drive ? AnimParam::LenXe : AnimParam::XuongXe); }
  void DriveSnowMobile(bool drive) { SetTrigger(drive ? AnimParam::SnowmobileUp : AnimParam::SnowmobileDown); }
  void JumpTrampoline(bool drive) { SetTrigger(drive ? AnimParam::TrampolineUp : AnimParam::TrampolineDown); }
  // Sets the number alone; Walk is what turns walking on or off.
  void SetWalkIndex(int id) { SetInteger(AnimParam::WalkIndex, id); }
  void Lose() { SetTrigger(AnimParam::Lose); }
  void Fall() { SetTrigger(AnimParam::Fall); }
  void SetRollTop(bool rollTop) { SetBool(AnimParam::RollTop, rollTop); }
  void BalanceIdle(bool balanceIdle) { SetBool(AnimParam::BalanceIdle, balanceIdle); }
  void Ski(bool ski) { SetBool(AnimParam::Ski, ski); }
  void SlideBalance(bool slideBalance) { SetBool(AnimParam::SlideBalance, slideBalance); }
  // Writes RollTopIndex despite its name, and leaves the RollTop bool to SetRollTop.
  void SetRunOnSnowGroundId(int id) { SetInteger(AnimParam::RollTopIndex, id); }
  void JumpOut() { SetTrigger(AnimParam::JumpOut); }
  bool IsWalking() const;

  // Raw parameter access for the racer, which sets some parameters itself.
  void SetBool(const char* parameter, bool value);
  // Like the other two setters, drops the value when no animator is bound; it is not applied
  // later.
  void SetInteger(const char* parameter, int value);
  void SetTrigger(const char* parameter);

 private:
  // Tells whether an animator is bound, and logs a warning the first time none is. The setters
  // call it before they touch the animator.
  bool Ready();
  // Not cleared when an animator is bound, so losing it again later is not reported a second time.
  bool warned_ = false;
};
