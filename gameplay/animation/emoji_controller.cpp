/*
 * Shows one emoji bubble and hides it after a delay. PlayEmoji clears the old bubble, picks an
 * animator and starts a routine that waits and hides it again; corPlayEmoji tracks that routine
 * and decides whether a bubble counts as showing.
 */
#include "gameplay/animation/emoji_controller.h"

#include <string>

#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"

void EmojiController::PlayEmoji(Emoji emoji) {
  if (corPlayEmoji.IsRunning()) {
    if (emoji == currentEmoji) return;
    StopCoroutine(corPlayEmoji);
    corPlayEmoji = {};
  }
  // Must run before currentAnimator changes, or the old animator's object would stay active.
  OnDone();
  currentEmoji = emoji;
  currentAnimator = nullptr;
  auto found = emojiDictionary.find(emoji);
  if (found == emojiDictionary.end() || found->second.empty()) {
    engine::Debug::LogWarning("EmojiController on " + gameObject().name() + ": no bubble for emoji " +
                              std::to_string(static_cast<int>(emoji)));
    return;
  }
  const auto& list = found->second;
  // The upper bound is excluded: a list of three gives index 0, 1 or 2.
  currentAnimator = list[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(list.size())))];
  if (emojiObject) emojiObject->SetActive(true);
  if (currentAnimator) currentAnimator->gameObject().SetActive(true);
  if (isActiveAndEnabled()) corPlayEmoji = StartCoroutine(IEPlayEmoji());
}

engine::Routine EmojiController::IEPlayEmoji() {
  co_await engine::WaitForSeconds(emojiTime);
  OnDone();
  corPlayEmoji = {};
}

void EmojiController::StopCurrentEmoji() {
  // Without a running routine this does nothing.
  if (!corPlayEmoji.IsRunning()) return;
  StopCoroutine(corPlayEmoji);
  corPlayEmoji = {};
  OnDone();
}

void EmojiController::OnDone() {
  if (currentAnimator) currentAnimator->gameObject().SetActive(false);
  if (emojiObject) emojiObject->SetActive(false);
}
