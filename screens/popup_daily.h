#pragma once
// The daily reward calendar: seven days of rewards, one per calendar day. Claiming on
// consecutive days walks the cycle, a missed day starts it again at day 1, and day 7
// is followed by day 1. A rewarded ad triples the day's reward. Each reward is paid
// once: a second claim, or an ad reward that comes after the day was claimed or for a
// day no longer on screen, pays nothing.
#include <chrono>
#include <vector>

#include "platform/engine/routine/routine.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/selectable.h"
#include "screens/base_panel.h"

class UIShineFx;

// One day's cell of the calendar.
class ItemDaily : public engine::Component {
 public:
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Image> thisImage;
  std::shared_ptr<engine::Material> shine;  // the due cell's look
  engine::Ref<engine::GameObject> blur;     // shown with the tick on claimed days
  engine::Ref<engine::GameObject> tick;
  engine::Ref<engine::GameObject> lightBox;  // behind the due cell
  engine::Ref<UIShineFx> uiShineFx;

  void ShineItem();
  void StopShineItem();
  void SetClaimed(bool claimed);
  bool shining() const;
};

class PopUpDaily : public BasePanel {
 public:
  static constexpr int kDays = 7;
  static constexpr int kDay7Skin = 12;
  static constexpr float kCloseDelay = 1.f;  // game seconds after a claim

  // What a day pays, plain; the ad claim pays three times every amount.
  struct Reward {
    int coins = 0;
    int freeSpins = 0;
    int boostersEach = 0;  // of Blizzard, Super Speed and Super Ball
    bool skin = false;     // skin 12
  };
  static Reward RewardOf(int day, bool skinOwned, bool x3);

  PopUpDaily() { uiType = UIType::DAILY; }

  engine::Ref<engine::Button> backButton;
  engine::Ref<engine::Button> claimButton;
  engine::Ref<engine::Button> claimX2Button;
  std::vector<engine::Ref<ItemDaily>> items;                // days 1 to 7
  std::vector<engine::Ref<engine::RectTransform>> listItemPos;  // where each day's coins start
  engine::Ref<engine::Image> skinRewardDay7Image;
  engine::Ref<engine::Text> skinRewardDay7Text;
  engine::Ref<engine::GameObject> skinObject;  // the skin part of the day-7 cell
  engine::Ref<engine::Text> day7CoinText;

  int day = 1;  // the day due or shown, 1 to 7
  std::chrono::local_seconds openPopUpTime{};
  std::chrono::local_seconds currentTime{};
  std::string lastTimeString;
  int lastNumberDaily = 0;
  bool claimToday = false;
  int coinClaim = 10;

  // Whether a reward is due today. Called on the hidden popup at scene start.
  bool CheckDaily();
  // A reward was found due and is not claimed yet.
  bool due() const { return due_; }

  void Start() override;
  void OnEnable() override;

  void Init();
  void ClaimReward(bool x3);
  void ClaimCoinEffect();
  void OnClaimButtonClick();
  void OnClaimX2ButtonClick();
  // Closes the calendar to the home screen; an unclaimed reward stays due. After a claim
  // it closes at once the way the claim would have a moment later.
  void OnBackButtonClick();

  // The wall clock's local date and time.
  static std::chrono::local_seconds Now();

 private:
  engine::Routine IEClosePopUp();
  void ClosePopUp();
  void SetClaimButtonsShown(bool shown);
  void ShowClaimedUpTo(int lastClaimed);
  int dueSerial_ = 0;  // changes whenever a day becomes due or is claimed
  bool due_ = false;
};
