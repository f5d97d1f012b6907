// Text without GL: UTF-8 decoding, the glyph atlas over Debian's fonts, and laying a
// text out in its rectangle. Also the unit shapes the solids are drawn with.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/font_atlas.h"
#include "platform/render/shape_meshes.h"
#include "platform/render/text_layout.h"

namespace {

// Checks the parts of text drawing that need no GL, and the triangle lists of the solids. Strings
// are decoded to code points, and the Text fixture loads a font atlas with which LayOutText turns
// an item made by Box into glyph quads, a line count, a font size and an extent. The layout checks
// use those figures and the outline from Bounds, not exact glyph positions. Tests on the fixture
// are skipped where the fonts can't be loaded, while the decoding and shape tests need no font.
TEST(Utf8, DecodesCodePointsAndReplacesBrokenBytes) {
  struct Case {
    std::string text;
    std::vector<uint32_t> codes;
  };
  // Each broken byte gives its own U+FFFD: E5 promises three bytes, so when the text ends after
  // two, both are replaced. The literal "a\xFF" is split from "b" because b is a hex digit and
  // would be read as part of the escape.
  const Case cases[] = {
      {"GO!", {'G', 'O', '!'}},
      {"\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}},
      {"\xE5\xBC\x80\xE5\xA7\x8B", {0x5F00, 0x59CB}},
      {"\xF0\x9F\x8E\x89", {0x1F389}},
      {"a\xFF" "b", {'a', 0xFFFD, 'b'}},
      {"\xE5\xBC", {0xFFFD, 0xFFFD}},  // cut short
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(render::DecodeUtf8(c.text), c.codes) << c.text;
}

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!font_.Load(error)) GTEST_SKIP() << error;
  }
  render::UiItem Box(const std::string& text, glm::vec2 size, float fontSize) {
    render::UiItem item;
    item.isText = true;
    item.text = text;
    item.size = size;
    item.fontSize = fontSize;
    return item;
  }
  // Returns the smallest x and y, then the largest x and y. With no quads the starting values come
  // back, with the minimum above the maximum.
  static glm::vec4 Bounds(const render::TextLayout& layout) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& q : layout.quads) {
      lo = glm::min(lo, q.min);
      hi = glm::max(hi, q.max);
    }
    return {lo, hi};
  }
  render::FontAtlas font_;
};

TEST_F(Text, ALineIsCentredInItsRectangle) {
  const auto layout = render::LayOutText(font_, Box("TAP TO START", {800.f, 120.f}, 72.f));
  EXPECT_EQ(layout.lines, 1);
  // TAP, TO and START have 3 + 2 + 5 = 10 letters.
  EXPECT_EQ(layout.quads.size(), 10u);  // the spaces draw nothing
  const glm::vec4 b = Bounds(layout);
  // The tolerances are loose because the outline follows the glyph quads, which need not sit
  // evenly within the line.
  EXPECT_NEAR((b.x + b.z) * 0.5f, 400.f, 8.f);
  EXPECT_NEAR((b.y + b.w) * 0.5f, 60.f, 12.f);
  EXPECT_GT(b.x, 0.f);
  EXPECT_LT(b.z, 800.f);
}

TEST_F(Text, LongTextBreaksBetweenWordsAndAutoSizeShrinksToFit) {
  const auto wrapped = render::LayOutText(font_, Box("DAILY REWARD FOR YOU", {300.f, 400.f}, 48.f));
  EXPECT_GE(wrapped.lines, 2);
  EXPECT_LE(Bounds(wrapped).z - Bounds(wrapped).x, 300.f + 1.f);

  // A word is never split: an auto-sized one gets smaller instead.
  auto item = Box("SKINS", {100.f, 100.f}, 60.f);
  item.autoSize = true;
  item.fontSizeMin = 8.f;
  // The word is too wide for 100 pixels at 60, so the layout has to pick a smaller size from the
  // range of 8 to 60.
  item.fontSizeMax = 60.f;
  const auto fitted = render::LayOutText(font_, item);
  EXPECT_EQ(fitted.lines, 1);
  EXPECT_LT(fitted.fontSize, 60.f);
  EXPECT_LE(fitted.extent.x, 100.f + 0.5f);
  // A plain one runs over its rectangle on one line.
  const auto over = render::LayOutText(font_, Box("SKINS", {60.f, 100.f}, 48.f));
  EXPECT_EQ(over.lines, 1);
  EXPECT_GT(over.extent.x, 60.f);
}

TEST_F(Text, ChineseTextIsDrawnFromTheCjkFaceAndBreaksBetweenCharacters) {
  // The atlas can load without a Chinese face, so this is checked apart from SetUp.
  if (!font_.hasCjk()) GTEST_SKIP() << "no font with Chinese characters installed (fonts-wqy-zenhei)";
  // Six characters of three bytes each, without spaces. They are about as wide as the font size,
  // so two take 96 of the 100 pixels and the text needs three lines.
  auto item = Box("\xE7\x82\xB9\xE5\x87\xBB\xE5\xBC\x80\xE5\xA7\x8B\xE6\xB8\xB8\xE6\x88\x8F", {100.f, 400.f}, 48.f);
  item.cjkFont = true;
  const auto layout = render::LayOutText(font_, item);
  EXPECT_EQ(layout.quads.size(), 6u);
  EXPECT_GE(layout.lines, 3);
  for (uint32_t c : render::DecodeUtf8(item.text)) EXPECT_TRUE(font_.Get(c, true).visible);
  // The Latin face has no Chinese: the glyph comes from the other face all the same.
  EXPECT_TRUE(font_.Get(0x5F00, false).visible);
  EXPECT_FALSE(font_.Get(0x10FFFD, false).visible);
}

TEST(Shapes, EveryShapeFitsTheUnitCubeWithUnitNormalsFacingOut) {
  // The cast below relies on the shapes' values running from 0 to kShapeCount - 1 without gaps.
  for (int s = 0; s < render::kShapeCount; ++s) {
    const auto shape = static_cast<render::Shape>(s);
    const auto mesh = render::BuildShape(shape, 16);
    ASSERT_FALSE(mesh.empty()) << s;
    EXPECT_EQ(mesh.size() % 3, 0u) << s;
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : mesh) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f) << s;
    }
    EXPECT_GE(lo.x, -0.5f - 1e-5f) << s;
    EXPECT_LE(hi.x, 0.5f + 1e-5f) << s;
    EXPECT_NEAR(hi.x - lo.x, 1.f, 0.02f) << s;
    EXPECT_NEAR(hi.z - lo.z, 1.f, 0.02f) << s;
    // Quad and Disc are flat: they have no height to measure and no inside for a normal to point
    // away from.
    if (shape == render::Shape::Quad || shape == render::Shape::Disc) continue;
    EXPECT_NEAR(hi.y - lo.y, 1.f, 0.02f) << s;
    // Closed solids: each triangle's normal points away from the centre.
    for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
      const glm::vec3 centre = (mesh[i].position + mesh[i + 1].position + mesh[i + 2].position) / 3.f;
      // The order of a triangle's corners decides which way this cross product points, so a
      // triangle wound the wrong way gives a negative dot product. One with no area gives zero and
      // passes.
      const glm::vec3 face = glm::cross(mesh[i + 1].position - mesh[i].position, mesh[i + 2].position - mesh[i].position);
      EXPECT_GT(glm::dot(face, centre), -1e-6f) << "shape " << s << " triangle " << i / 3;
    }
  }
}

}  // namespace
