/*
 * Holds one table subscription in ref_, and only while the component is enabled. OnEnable opens
 * it, OnDisable drops it, and SetEntry replaces it when the key changes.
 */
#include "screens/localized_text.h"

#include "foundation/localization/update_localize_font.h"

void LocalizedText::SetEntry(const std::string& entry) {
  // Without a ref_ the same key is applied again, which puts the key back on the text and retries
  // the subscription.
  if (entry == entry_ && ref_) return;
  entry_ = entry;
  if (auto text = GetComponent<engine::Text>()) text->text = entry;
  Stop();
  if (isActiveAndEnabled()) Listen();
}

void LocalizedText::Show(const engine::Ref<engine::Text>& text, const std::string& entry) {
  if (!text) return;
  if (auto localized = text->GetComponent<LocalizedText>())
    localized->SetEntry(entry);
  else
    text->text = entry;
}

void LocalizedText::OnEnable() { Listen(); }

void LocalizedText::OnDisable() { Stop(); }

void LocalizedText::Listen() {
  // A live ref_ stops a second subscription, so SetEntry and OnEnable can both end up here.
  if (entry_.empty() || ref_) return;
  ref_ = std::make_unique<engine::LocalizedString>(kTable, entry_);
  engine::Ref<LocalizedText> self = Self<LocalizedText>();
  handler_ = ref_->AddChangeHandler([self](const std::string& value) {
    if (!self) return;
    if (auto text = self->GetComponent<engine::Text>()) text->text = value;
    if (auto font = self->GetComponent<UpdateLocalizeFont>()) font->UpdateTransform();
  });
}

void LocalizedText::Stop() {
  if (!ref_) return;
  ref_->RemoveChangeHandler(handler_);
  ref_.reset();
  handler_ = 0;
}
