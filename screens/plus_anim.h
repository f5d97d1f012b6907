#pragma once
// A pooled floating count label (+1, -1000) that rises over a screen element, then
// goes back to its pool. Set up in the order: SetCount, SetSprite, SetParent, PlayAnim.
#include <string>

#include "foundation/pool/poolable.h"
#include "platform/engine/routine/routine.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

class PlusAnim : public ItemPool {
 public:
  static constexpr float kRiseSeconds = 0.2f;
  static constexpr double kStaySeconds = 0.2;
  static constexpr float kAbove = 50.f;  // anchored height over the parent

  engine::Ref<engine::Image> image;  // optional icon beside the number
  engine::Ref<engine::Text> plusCountText;

  // "+n" above 0, else "n".
  void SetCount(int count);
  // Shows the icon only with a sprite (empty: none), then lines up number and icon at once.
  void SetSprite(const std::string& sprite);
  void SetParent(engine::Transform& parent);
  void PlayAnim(float height);

  engine::Ref<engine::RectTransform> rectTransform();

  // How many times a pool has handed the label out: a holder that kept the count it got
  // the label with can tell whether the label is still its own.
  int uses() const { return uses_; }
  void PrepareToUse() override { ++uses_; }

 private:
  engine::Routine IEReturnToPool();
  engine::Ref<engine::RectTransform> _rectTransform;
  int uses_ = 0;
};
