/*
 * Checks what images and texts store, measure and hand to the draw list. Values go in through
 * setters or plain fields, frames are run where a tween or drawing is involved, and the result is
 * read back from the component, the draw list or the recorded warnings. Sprite sizes come from a
 * shared registry, which also decides whether an image is drawn empty.
 */
#include "platform/engine/ui/graphic.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/platform/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

class GraphicTest : public UiFixture {};

TEST_F(GraphicTest, FillAmountIsClampedToZeroToOne) {
  // Infinity is not treated as a very large number: both infinities and NaN become 0, while the
  // finite 1.5 is cut to 1.
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const struct {
    float given, kept;
  } cases[] = {{-0.5f, 0.f}, {0.f, 0.f}, {0.25f, 0.25f}, {1.f, 1.f},  {1.5f, 1.f},
               {std::numeric_limits<float>::quiet_NaN(), 0.f},     {kInf, 0.f}, {-kInf, 0.f}};
  auto image = Element("Fill", root(), {0, 0}, {10, 10})->GetComponent<Image>();
  for (const auto& c : cases) {
    image->SetFillAmount(c.given);
    EXPECT_EQ(image->fillAmount(), c.kept) << "given " << c.given;
  }
}

TEST_F(GraphicTest, FillTweenStaysInRange) {
  auto image = Element("Fill", root(), {0, 0}, {10, 10})->GetComponent<Image>();
  image->SetFillAmount(0.5f);
  // The target lies outside the range on purpose. Going linearly from 0.5 to 3, the raw value
  // passes 1 after a fifth of the way, so later steps test the clamp and the final value must be
  // exactly 1.
  tween::Fill(*image, 3.f, 0.1f).SetEase(Ease::Linear);
  engine.RunFrames(10);
  EXPECT_EQ(image->fillAmount(), 1.f);
}

TEST_F(GraphicTest, TextIsShownVerbatim) {
  // Holds a printf placeholder, a brace placeholder and a markup tag, so any formatting or tag
  // parsing on the way would change the text or its width.
  const std::string raw = "%s{0}<b>";
  auto label = Element("Label", root(), {0, 0}, {400, 80}, false)->AddComponent<Text>();
  label->text = raw;
  label->fontSize = 40;

  // Mirrored by an input field and shown as a dropdown caption, unchanged.
  auto field = Element("Field", root(), {0, 300}, {400, 80})->AddComponent<InputField>();
  field->textComponent = Element("FieldText", &field->transform(), {0, 0}, {400, 80}, false)->AddComponent<Text>();
  field->SetText(raw);
  auto dropdown = Element("Choice", root(), {0, -300}, {400, 80})->AddComponent<Dropdown>();
  dropdown->captionText = Element("Caption", &dropdown->transform(), {0, 0}, {400, 80}, false)->AddComponent<Text>();
  dropdown->AddOptions({{"a", ""}, {raw, ""}});
  // The raw string is option 1; the selection has to leave option 0 before the caption can show
  // it.
  dropdown->SetValue(1);
  engine.Frame();

  EXPECT_EQ(label->text, raw);
  EXPECT_EQ(field->textComponent->text, raw);
  EXPECT_EQ(dropdown->captionText->text, raw);
  // All eight characters take room: nothing is read as a tag or a placeholder.
  EXPECT_FLOAT_EQ(label->preferredSize().x, 8 * 0.5f * 40);
  size_t shown = 0;
  for (const auto& item : DrawList())
    if (auto t = item.graphic.As<Text>(); t && t->text == raw) ++shown;
  // One each for the label, the field's text and the dropdown's caption.
  EXPECT_EQ(shown, 3u);
}

TEST_F(GraphicTest, UnknownSpriteIsReportedOnceAndDrawnEmpty) {
  auto a = Element("A", root(), {0, 0}, {10, 10})->GetComponent<Image>();
  auto b = Element("B", root(), {0, 50}, {10, 10})->GetComponent<Image>();
  // One image gets the name through the field and the other through the setter, so both ways are
  // covered. Two users, three frames and a native-size request must still add up to a single
  // warning.
  a->sprite = "no_such_sprite";
  b->SetSprite("no_such_sprite");
  auto known = Element("C", root(), {0, 100}, {10, 10})->GetComponent<Image>();
  known->sprite = "coin";
  engine.RunFrames(3);
  a->SetNativeSize();

  EXPECT_EQ(Warnings("Sprite 'no_such_sprite' is not in ui/sprites.json; drawn as empty"), 1u);
  EXPECT_EQ(Warnings("Sprite 'coin'"), 0u);
  // With no known sprite there is no native size to take, so the element keeps the size it was
  // made with.
  EXPECT_EQ(a->GetComponent<RectTransform>()->sizeDelta, glm::vec2(10, 10));
  EXPECT_TRUE(a->drawnEmpty());
  EXPECT_FALSE(known->drawnEmpty());
  for (const auto& item : DrawList())
    EXPECT_EQ(item.empty, item.path == "Canvas/A" || item.path == "Canvas/B") << item.path;
}

TEST_F(GraphicTest, SetNativeSizeTakesTheSpritesSize) {
  auto image = Element("Coin", root(), {0, 0}, {10, 10})->GetComponent<Image>();
  auto rect = image->GetComponent<RectTransform>();
  // Stretched anchors would add the parent's size to sizeDelta. SetNativeSize therefore has to
  // bring the anchors together, after which sizeDelta alone gives the 96 x 96 size.
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  image->SetSprite("coin");
  image->SetNativeSize();
  EXPECT_EQ(rect->anchorMax, rect->anchorMin);
  EXPECT_EQ(rect->size(), glm::vec2(96, 96));

  SpriteRegistry::Current().Register("made_in_code", {12, 34});
  image->SetSprite("made_in_code");
  image->SetNativeSize();
  EXPECT_EQ(rect->size(), glm::vec2(12, 34));
}

TEST_F(GraphicTest, MaterialKeepsFloatProperties) {
  auto image = Element("Shiny", root(), {0, 0}, {10, 10})->GetComponent<Image>();
  image->material = std::make_shared<Material>("Shine");
  image->material->SetFloat("_ShineLocation", 0.4f);
  EXPECT_TRUE(image->material->HasFloat("_ShineLocation"));
  EXPECT_FLOAT_EQ(image->material->GetFloat("_ShineLocation"), 0.4f);
  // Reading a property that was never set yields 0 rather than failing.
  EXPECT_EQ(image->material->GetFloat("_Other"), 0.f);
}

}  // namespace
}  // namespace engine::testing
