/*
 * Fills a text once from an asynchronous lookup; `entry` is taken by value so that the routine
 * owns it across the wait.
 */
#include "screens/load_strings.h"

#include "foundation/localization/update_localize_font.h"
#include "platform/engine/localization/localization.h"

namespace screens {

engine::Routine LoadStrings(std::string entry, engine::Ref<engine::Text> target, bool fitFont) {
  engine::LocalizedString text(kStringTable, entry);
  auto op = text.GetLocalizedStringAsync();
  auto answered = [op] { return op->isDone(); };
  co_await engine::WaitUntil(answered);
  // The text may have been destroyed while the lookup ran.
  if (!op->succeeded() || !target) co_return;
  target->text = op->result();
  if (!fitFont) co_return;
  if (auto font = target->GetComponent<UpdateLocalizeFont>()) font->UpdateTransform();
}

}  // namespace screens
