#pragma once
// One cell of the skins screen's grid: the skin's picture (a silhouette while the skin is
// locked), the selection frame and the badges of the special and daily skins. Its ID is
// the skin ID; a tap plays the click, tells the screen and lights the frame.
#include <functional>

#include "gameplay/entity/entity.h"
#include "gameplay/flow/game_manager.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/selectable.h"

class SkinItem : public Entity {
 public:
  inline static const glm::vec4 kOwnedColor{1.f, 1.f, 1.f, 1.f};
  inline static const glm::vec4 kLockedColor{0.f, 0.f, 0.f, 1.f};

  engine::Ref<engine::Image> image;
  engine::Ref<engine::GameObject> highLight;
  engine::Ref<engine::GameObject> UnlockSpecialObject;
  engine::Ref<engine::GameObject> UnlockDailyObject;
  std::function<void(SkinItem&)> OnButtonClick;
  bool SpecialUnlock = false;
  bool DailyUnlock = false;

  // The button on the cell's own object, looked up on first use.
  engine::Ref<engine::Button> button();

  void Start() override;
  void OnThisButtonClick();
  void Init(const SkinData& data);
  void SetActiveHighlight(bool active);
  // Colours the picture by ownership.
  void SetUnlock();

 private:
  engine::Ref<engine::Button> _button;
};
