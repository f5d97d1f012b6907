#pragma once
// The bubble over a racer: one kind at a time, shown for emojiTime seconds of game time.
// A different kind replaces the shown one at once and restarts the time; the same kind
// is ignored while shown.
#include <map>
#include <vector>

#include "foundation/constants/shared_enums.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/core/object.h"
#include "platform/engine/routine/routine.h"

class EmojiController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> emojiObject;
  // Per kind, the animators that may show it, each on its own object.
  std::map<Emoji, std::vector<engine::Ref<engine::Animator>>> emojiDictionary;
  float emojiTime = 2.f;

  void PlayEmoji(Emoji emoji);
  void StopCurrentEmoji();
  // Hides the current animator's object and the bubble.
  void OnDone();

  bool IsShowing() const { return corPlayEmoji.IsRunning(); }
  Emoji currentEmoji = Emoji::HitByPlayer;
  engine::Ref<engine::Animator> currentAnimator;

 private:
  engine::Routine IEPlayEmoji();
  engine::RoutineHandle corPlayEmoji;
};
