#pragma once
// What the headless player does on the home screen before tapping Start, through the
// skins and shop screens as a person would (taps, and a drag to turn the skins' pages):
// - after every fifth level, it opens the skins screen, buys with coins the first locked
//   skin it can pay for (never a special or daily one), which equips it, and closes;
// - with at least kShopAtCoins coins, it buys in the shop one of each booster whose stock
//   is 0, and closes.
// Each errand's next step is offered only while its button is drawn on top, so a popup
// over the screens is dealt with first.
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/ui/selectable.h"

class UIManager;
class SkinUI;

namespace game {

class HeadlessErrands {
 public:
  static constexpr int kShopAtCoins = 3000;
  static constexpr int kSkinsEveryLevels = 5;
  static constexpr float kPageDragPixels = 400.f;

  // A tap on a button, or a drag from one point to another.
  struct Step {
    engine::Ref<engine::Button> button;
    std::string what;
    bool drag = false;
    glm::vec2 from{0.f}, to{0.f};
    explicit operator bool() const { return button || drag; }
  };

  // A new race scene: the skins are due on the first home screen after a fifth level.
  void NewScene(int level);
  Step Next(UIManager& ui);
  // The step was taken.
  void Taken(const Step& step, UIManager& ui);

  // The first skin, in the table's order, that is locked, neither special nor daily,
  // and costs no more than the coins stored; -1 when there is none.
  static int FirstSkinToBuy();

 private:
  Step SkinsStep(UIManager& ui);
  Step ShopStep(UIManager& ui);
  bool ShopDue() const;

  int level_ = 0;
  int skinsVisitedAt_ = 0;  // the level whose skins visit is done
  bool skinsDue_ = false;
  int skinTarget_ = -2;  // -2 not chosen yet, -1 none
  bool shopDone_ = false;
  bool shopping_ = false;
};

}  // namespace game
