// Every text filled from the string table takes the fonts of the player's language.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/localization/localize_manager.h"
#include "foundation/localization/update_localize_font.h"
#include "platform/engine/localization/localization.h"
#include "tests/screens/race_scene_fixture.h"

namespace {

using screens_test::RaceScene;

class LocalizedFonts : public RaceScene {
 protected:
  std::vector<engine::Ref<engine::Text>> LocalizedTexts() {
    return {ui().startUI->levelText, ui().gameUI->levelText, ui().timerText, Loading::Instance()->loadingText};
  }
};

TEST_F(LocalizedFonts, EveryLocalizedTextTakesTheChineseScriptFontsAndTheirScaleAndGivesThemBack) {
  Boot([] { Prefs::SAVE_LANGUAGE(5); });
  Tap(ui().startUI->tapToStartButton);  // the HUD and the countdown come up
  engine().RunFrames(3);
  auto manager = LocalizeManager::Instance();
  for (const auto& text : LocalizedTexts()) {
    ASSERT_TRUE(text);
    auto font = text->GetComponent<UpdateLocalizeFont>();
    ASSERT_TRUE(font) << text->gameObject().name();
    ASSERT_GT(font->EnglishFontSize, 0.f) << text->gameObject().name() << " was never swapped";
    EXPECT_EQ(text->font, manager->uiCN) << text->gameObject().name();
    EXPECT_FLOAT_EQ(text->fontSize, font->EnglishFontSize * UpdateLocalizeFont::kChineseScale)
        << text->gameObject().name();
  }
  // The settings popup stores the language, then changes the locale: the fonts follow.
  Prefs::SAVE_LANGUAGE(2);
  manager->ChangeLocale(2);
  engine().RunFrames(5);
  for (const auto& text : LocalizedTexts()) {
    EXPECT_EQ(text->font, manager->uiNormal) << text->gameObject().name();
    EXPECT_FLOAT_EQ(text->fontSize, text->GetComponent<UpdateLocalizeFont>()->EnglishFontSize)
        << text->gameObject().name();
  }
}

}  // namespace
