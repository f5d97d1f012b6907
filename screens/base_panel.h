#pragma once
// The base of every screen and popup: it stretches the panel over its parent, pops its
// content in each time it is shown (in real time, so also while the game is paused) and
// wires an optional close button.
#include "foundation/constants/shared_enums.h"
#include "platform/engine/core/object.h"
#include "platform/engine/tween/ease.h"
#include "platform/engine/ui/selectable.h"

class BasePanel : public engine::Component {
 public:
  static constexpr float kPopInScale = 0.4f;
  static constexpr float kPopInSeconds = 0.4f;

  engine::Ref<engine::Transform> main;  // the content that pops in; may be empty
  engine::Ease tweenType = engine::Ease::OutBack;
  UIType uiType = UIType::START;
  engine::Ref<engine::Button> closeButton;  // may be empty

  void Start() override;
  void OnEnable() override;

  // Hides this panel's class through the panel registry.
  virtual void HidePanel();
  virtual void OnCloseButtonClick();

 protected:
  // Plays the click sound.
  static void Click();

  // Wires `button` (if any) to a handler of this panel; a tap after the panel is gone
  // does nothing.
  template <class P>
  void Hook(const engine::Ref<engine::Button>& button, void (P::*handler)()) {
    if (!button) return;
    engine::Ref<P> self = Self<P>();
    button->onClick.AddListener([self, handler] {
      if (self) ((*self).*handler)();
    });
  }
};
