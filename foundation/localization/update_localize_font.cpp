/*
 * Sets a text's font and size from the stored locale index, then rebuilds a layout at the end of
 * the frame. Start applies this once and subscribes to locale changes; OnDestroy ends the
 * subscription. The index must be stored before UpdateTransform runs, because the selected locale
 * itself is not consulted.
 */
#include "foundation/localization/update_localize_font.h"

#include "foundation/localization/localize_manager.h"
#include "foundation/prefs/prefs.h"
#include "platform/engine/localization/localization.h"
#include "platform/engine/ui/layout.h"

engine::Ref<engine::Text> UpdateLocalizeFont::text() {
  if (!_text) _text = GetComponent<engine::Text>();
  return _text;
}

void UpdateLocalizeFont::UpdateTransform() {
  auto label = text();
  if (!label) {
    engine::Debug::LogWarning("UpdateLocalizeFont on " + name() + " has no text to update");
    return;
  }
  // Zero means the authored sizes are not captured yet. Scaling starts from them; scaling the
  // current size would shrink 40 to 32, then to 25.6 on the next call.
  if (EnglishFontSize == 0.f) {
    EnglishFontSize = label->fontSize;
    minFontSize = label->fontSizeMin;
    maxFontSize = label->fontSizeMax;
  }
  auto manager = LocalizeManager::Instance();
  const bool chinese = LocalizeManager::UsesChineseFonts(Prefs::SAVE_LANGUAGE());
  // Stays null when no role flag is set, which leaves the font alone while the size is still
  // scaled.
  const std::string* font = nullptr;
  if (ui)
    font = chinese ? &manager->uiCN : &manager->uiNormal;
  else if (_3D)
    font = chinese ? &manager->_3DCN : &manager->_3DNormal;
  else if (outlined)
    font = chinese ? &manager->outlinedCN : &manager->outlinedNormal;
  else if (ads)
    font = chinese ? &manager->adsCN : &manager->adsNormal;
  if (font) label->font = *font;

  const float scale = chinese ? kChineseScale : 1.f;
  // Auto-sizing works between two bounds, so those are scaled: 20 to 50 becomes 16 to 40.
  if (label->autoSize) {
    label->fontSizeMin = minFontSize * scale;
    label->fontSizeMax = maxFontSize * scale;
  } else {
    label->fontSize = EnglishFontSize * scale;
  }

  if (gameObject().activeInHierarchy()) StartCoroutine(IERebuildAtEndOfFrame());
}

void UpdateLocalizeFont::Start() {
  ApplyIfManaged();
  const engine::Ref<UpdateLocalizeFont> self = Self<UpdateLocalizeFont>();
  localeListener_ = engine::LocalizationSettings::Get().AddLocaleChanged([self] {
    if (self) self->ApplyIfManaged();
  });
}

void UpdateLocalizeFont::OnDestroy() {
  // Zero means no listener was added; the engine or its settings module may already be gone at
  // shutdown.
  if (localeListener_ == 0 || !engine::Engine::HasCurrent()) return;
  if (auto* settings = engine::Engine::Current().FindModule<engine::LocalizationSettings>())
    settings->RemoveLocaleChanged(localeListener_);
}

// Without a localization manager there are no fonts to choose from; the text keeps its own.
void UpdateLocalizeFont::ApplyIfManaged() {
  if (LocalizeManager::HasInstance()) UpdateTransform();
}

engine::Routine UpdateLocalizeFont::IERebuildAtEndOfFrame() {
  co_await engine::WaitForEndOfFrame{};
  if (rectTransformUpdate) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rectTransformUpdate);
}
