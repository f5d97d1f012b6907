#pragma once
// On a text element: swaps between the normal fonts and the Chinese-script fonts, and
// scales the text size, for the stored locale index. Screens call UpdateTransform after
// filling the text; the component also applies itself when it starts and after every
// change of the locale (when a LocalizeManager holds the fonts).
#include "platform/engine/core/object.h"
#include "platform/engine/routine/routine.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

class UpdateLocalizeFont : public engine::Component {
 public:
  // Rebuilt after a swap, so the layout follows the new text size.
  engine::Ref<engine::RectTransform> rectTransformUpdate;
  // Which font role the element uses; the first set one wins, in this order.
  bool ui = true;
  bool _3D = false;
  bool outlined = false;
  bool ads = false;
  // The authored sizes, copied from the text on the first swap.
  float EnglishFontSize = 0.f;
  float minFontSize = 0.f;
  float maxFontSize = 0.f;

  static constexpr float kChineseScale = 0.8f;

  engine::Ref<engine::Text> text();
  void UpdateTransform();

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine IERebuildAtEndOfFrame();
  void ApplyIfManaged();
  engine::Ref<engine::Text> _text;
  int localeListener_ = 0;
};
