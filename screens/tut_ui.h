#pragma once
// The booster tutorial, 1 s into the race on levels 2, 4 and 6 while unseen, with the
// game paused (time scale 0). It marks the booster seen as soon as it opens, and shows
// only that booster's button, laid over the HUD's own. Tapping it uses the booster as the
// HUD's button would (or offers it for an ad when the stock is empty), closes the
// tutorial and gives the time back. However the tutorial ends (its tap, a reload, the
// scene going), the time scale is 1 again.
#include <array>

#include "platform/engine/routine/routine.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/selectable.h"
#include "screens/base_panel.h"

class TutUI : public BasePanel {
 public:
  static constexpr float kPlaceAfterSeconds = 0.1f;  // real time: the game is paused

  TutUI() { uiType = UIType::TUTORIAL; }

  engine::Ref<engine::Transform> tutTf;  // the message box, scaled in on every showing
  std::array<engine::Ref<engine::Button>, 3> buttonItem;  // by booster index
  std::array<engine::Ref<engine::Transform>, 3> buttonPos;  // the HUD's booster buttons
  engine::Ref<engine::Text> contentText;
  engine::Ref<engine::Text> iceCountText, superBallCountText, speedCountText;

  // "GameString" key of the message by booster index; an index outside 0 to 2 gives "".
  static const char* TextKey(int id);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void InitTut(int id);
  void SetCountText();
  void OnTutorialTap(int id);
  // The booster whose button is shown, or -1 (before it is placed, or on another level).
  int highlighted() const { return highlighted_; }

 private:
  engine::Routine IESetButtonItem(int id);
  int highlighted_ = -1;
};
