#pragma once
// The lucky wheel: a spin turns the wheel onto a segment drawn by weight and pays it:
// coins (flown to the counter when collected), a booster stock (at once) or a random
// locked skin. A spin is free while free spins are stored, else it costs a rewarded ad;
// using the last free spin starts the cooldown the race flow counts. A coin or booster
// prize can be tripled by an ad. A prize won is never lost: leaving the prize panel any
// way credits its coins, and an ad's triple is paid once, only for the prize it was
// asked for.
#include <array>
#include <string>
#include <vector>

#include "foundation/constants/shared_enums.h"
#include "platform/engine/localization/localization.h"
#include "platform/engine/routine/routine.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/selectable.h"
#include "screens/base_panel.h"

// One segment of the wheel.
struct valueGift {
  int Amount = 0;  // coins or boosters
  int id = 0;      // position + 1
  std::string spriteGift;
  TypeGift typeGift = TypeGift::COIN;
  BoosterType type = BoosterType::BOMB;  // of a booster prize
};

class SpinUI : public BasePanel {
 public:
  enum class LightMode { ONCE = 0, DOUBLE = 1, TRIPLE = 2 };

  // The chance of each segment, in wheel order, in percent.
  static constexpr std::array<int, 8> kWeights = {75, 2, 7, 2, 5, 2, 5, 2};
  static constexpr float kLampStep = 0.1f;
  static constexpr float kBlinkStep = 0.15f;
  static constexpr int kBlinks = 3;
  static constexpr int kExtraAngleMin = 5;  // the rest past the segment's edge, degrees
  static constexpr int kExtraAngleMax = 14;
  static constexpr float kSkinPrizeSize = 400.f;

  SpinUI() { uiType = UIType::SPIN; }

  // Scene data.
  std::vector<valueGift> InfoOfGift;  // in wheel order, matching kWeights
  engine::Ref<engine::Transform> spinningColumn;
  engine::Ref<engine::Button> btnVideo;  // spin
  engine::Ref<engine::Text> adsText;
  engine::Ref<engine::Text> freeSpinText;
  engine::Ref<engine::GameObject> adsIcon;
  engine::Ref<engine::Button> btnExit;
  engine::Ref<engine::GameObject> TimeDailyObject;  // the cooldown display, written by the race flow
  engine::Ref<engine::Text> timeDayli;              // "mm:ss" left
  engine::Ref<engine::GameObject> fXSpin;           // the prize panel
  engine::Ref<engine::Image> imgGift;
  engine::Ref<engine::Text> txtGift;
  engine::Ref<engine::Button> claimButton;
  engine::Ref<engine::Button> claimX2Button;
  std::vector<engine::Ref<engine::GameObject>> listLightObject;
  int timeRotate = 5;      // seconds of a turn, and its whole turns
  int timeTotalSpin = 20;  // cooldown after the last free spin, seconds

  // Set in code.
  float angleOfoneGift = 45.f;
  int itemNumber = 0;
  valueGift infoGift;
  int rewardAmount = 0;  // coins waiting on the prize panel
  int numberFreeSpin = 0;
  bool isSpinning = false;
  engine::RoutineHandle corBlinkLight;
  engine::LocalizedString stringFreeRef{"GameString", "Free"};
  engine::LocalizedString stringSpinRef{"GameString", "Spin"};
  std::string freeString = "Free";
  std::string spinString = "Spin";

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetValueGift();
  // Shows the stored free spins on the spin button; also called when the cooldown ends.
  void SetFreeSpinValue();
  engine::Routine LoadStrings(const engine::LocalizedString* ref);

  void BtnFree();
  void BtnSpin();
  void RandomRewards();
  void Spining();
  void HideFXSpin();
  void ClaimX2();
  void BtnExit();

  void DoLight();
  engine::Routine IEDOLight(LightMode mode);
  engine::Routine IEBlinkLight();

  // The angle the wheel is asked to turn to for the drawn segment and the extra degrees.
  float TargetAngle(int extraDegrees) const;
  bool prizeShown() const { return fXSpin && fXSpin->activeSelf(); }

 private:
  void StopWheel();
  void SetSpinButtonsInteractable(bool value);
  void CloseFXSpin();
  void AddBooster(BoosterType type, int amount);
  int stateSerial_ = 0;  // changes with every spin, stop, collect and showing
};
