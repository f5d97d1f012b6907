/*
 * Checks how a text label takes its font and size from the stored language. UpdateTransform reads
 * the language index, picks one of the manager's fonts by the label's role flags, and for Chinese
 * shrinks the size to 0.8 of the authored one. The tests write the preference and call
 * UpdateTransform themselves, so no locale change is involved. Indices 5 and 6 lead to the Chinese
 * fonts, 0 and 2 to the normal ones.
 */
#include "foundation/localization/update_localize_font.h"

#include <gtest/gtest.h>

#include "foundation/localization/localize_manager.h"
#include "foundation/prefs/prefs.h"
#include "platform/engine/core/engine.h"

namespace {

class UpdateLocalizeFontTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  // Members are built in order of declaration, so the engine above already exists when this object
  // is created. The two must not be swapped.
  engine::Ref<LocalizeManager> manager = engine::GameObject::Create("LocalizeManager")->AddComponent<LocalizeManager>();

  struct Label {
    engine::Ref<engine::Text> text;
    engine::Ref<UpdateLocalizeFont> font;
  };
  Label Make(bool autoSize) {
    auto object = engine::GameObject::Create("Label");
    Label label{object->AddComponent<engine::Text>(), object->AddComponent<UpdateLocalizeFont>()};
    // These count as the authored sizes because they are set before the first UpdateTransform,
    // which caches them.
    label.text->autoSize = autoSize;
    label.text->fontSize = 50.f;
    label.text->fontSizeMin = 20.f;
    label.text->fontSizeMax = 40.f;
    return label;
  }
};

TEST_F(UpdateLocalizeFontTest, ChineseScriptTakesItsFontAndScaledAutoSizeBoundsAndSwitchesBack) {
  auto label = Make(true);
  Prefs::SAVE_LANGUAGE(5);
  label.font->UpdateTransform();
  EXPECT_EQ(label.text->font, manager->uiCN);
  // The bounds become 20 * 0.8 = 16 and 40 * 0.8 = 32. The plain size stays at 50, since with auto
  // size on only the bounds are scaled.
  EXPECT_FLOAT_EQ(label.text->fontSizeMin, 16.f);
  EXPECT_FLOAT_EQ(label.text->fontSizeMax, 32.f);
  EXPECT_FLOAT_EQ(label.text->fontSize, 50.f);

  // The authored sizes are cached once, so swapping twice does not shrink twice.
  Prefs::SAVE_LANGUAGE(6);
  label.font->UpdateTransform();
  // Scaling the current value instead of the cached one would give 16 * 0.8 = 12.8 here.
  EXPECT_FLOAT_EQ(label.text->fontSizeMin, 16.f);

  Prefs::SAVE_LANGUAGE(2);
  label.font->UpdateTransform();
  EXPECT_EQ(label.text->font, manager->uiNormal);
  EXPECT_FLOAT_EQ(label.text->fontSizeMin, 20.f);
  EXPECT_FLOAT_EQ(label.text->fontSizeMax, 40.f);
}

TEST_F(UpdateLocalizeFontTest, FixedSizeTextsScaleTheirSizeAndRolesPickTheFont) {
  struct Case {
    bool ui, _3D, outlined, ads;
    // Pointers to members let each row name a manager field, which is read from the live manager
    // only when compared.
    std::string LocalizeManager::*chinese;
    std::string LocalizeManager::*normal;
  };
  // The flags overlap on purpose to fix their precedence: ui beats _3D, which beats outlined,
  // which beats ads. The second row sets both _3D and outlined and must get the _3D font.
  const Case cases[] = {
      {true, true, true, true, &LocalizeManager::uiCN, &LocalizeManager::uiNormal},
      {false, true, true, false, &LocalizeManager::_3DCN, &LocalizeManager::_3DNormal},
      {false, false, true, true, &LocalizeManager::outlinedCN, &LocalizeManager::outlinedNormal},
      {false, false, false, true, &LocalizeManager::adsCN, &LocalizeManager::adsNormal},
  };
  for (const auto& c : cases) {
    auto label = Make(false);
    label.font->ui = c.ui;
    label.font->_3D = c._3D;
    label.font->outlined = c.outlined;
    label.font->ads = c.ads;
    Prefs::SAVE_LANGUAGE(6);
    label.font->UpdateTransform();
    EXPECT_EQ(label.text->font, (*manager).*c.chinese);
    // With auto size off it is the other way round: 50 * 0.8 = 40, and the bounds keep their
    // values.
    EXPECT_FLOAT_EQ(label.text->fontSize, 40.f);
    EXPECT_FLOAT_EQ(label.text->fontSizeMin, 20.f);
    Prefs::SAVE_LANGUAGE(0);
    label.font->UpdateTransform();
    EXPECT_EQ(label.text->font, (*manager).*c.normal);
    EXPECT_FLOAT_EQ(label.text->fontSize, 50.f);
  }

  // No role set: the font stays as authored.
  auto plain = Make(false);
  plain.text->font = "Authored";
  // The ui role is on by default, as the first test shows by getting uiCN without setting a flag,
  // so it has to be cleared here. The size is still scaled without a role.
  plain.font->ui = false;
  Prefs::SAVE_LANGUAGE(5);
  plain.font->UpdateTransform();
  EXPECT_EQ(plain.text->font, "Authored");
  EXPECT_FLOAT_EQ(plain.text->fontSize, 40.f);
  engine.RunFrames(2);  // the end-of-frame rebuild without a rectangle does nothing
}

}  // namespace
