#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr float kLineSpacing = 1.2f;

struct Line {
  std::vector<uint32_t> codes;
  float width = 0.f;  // base pixels
};

float Advance(FontAtlas& font, uint32_t c, bool cjk) { return font.Get(c, cjk).advance; }

bool Breakable(uint32_t c) { return c == ' '; }
// Chinese and Japanese text breaks between any two characters.
bool Ideograph(uint32_t c) { return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF); }

// Lines at the base size, broken to fit `maxWidth` base pixels.
std::vector<Line> Break(FontAtlas& font, const std::vector<uint32_t>& codes, bool cjk, float maxWidth) {
  std::vector<Line> lines(1);
  size_t lastBreak = 0;  // in the current line: the position after the last break chance
  for (uint32_t c : codes) {
    if (c == '\n') {
      lines.emplace_back();
      lastBreak = 0;
      continue;
    }
    Line& line = lines.back();
    const float a = Advance(font, c, cjk);
    // Past the width: break at the last space, or before an ideograph; a word longer
    // than the line runs over it.
    if (line.width + a > maxWidth && !line.codes.empty() && !Breakable(c) && (lastBreak > 0 || Ideograph(c))) {
      Line next;
      if (lastBreak > 0 && !Ideograph(c)) {  // carry the word over
        next.codes.assign(line.codes.begin() + static_cast<long>(lastBreak), line.codes.end());
        line.codes.resize(lastBreak);
      }
      while (!line.codes.empty() && Breakable(line.codes.back())) line.codes.pop_back();
      line.width = 0.f;
      for (uint32_t k : line.codes) line.width += Advance(font, k, cjk);
      for (uint32_t k : next.codes) next.width += Advance(font, k, cjk);
      lines.push_back(std::move(next));
      lastBreak = 0;
    }
    Line& current = lines.back();
    if (current.codes.empty() && Breakable(c)) continue;  // no space at a line's start
    current.codes.push_back(c);
    current.width += a;
    if (Breakable(c) || Ideograph(c)) lastBreak = current.codes.size();
  }
  return lines;
}

}  // namespace

TextLayout LayOutText(FontAtlas& font, const UiItem& item) {
  TextLayout out;
  const std::vector<uint32_t> codes = DecodeUtf8(item.text);
  const glm::vec2 box = glm::max(item.size, glm::vec2(1.f));
  const float base = static_cast<float>(FontAtlas::kBasePixels);

  auto fits = [&](float size, std::vector<Line>& lines) {
    const float scale = size / base;
    lines = Break(font, codes, item.cjkFont, box.x / scale);
    float widest = 0.f;
    for (const Line& l : lines) widest = std::max(widest, l.width * scale);
    return widest <= box.x + 0.5f && static_cast<float>(lines.size()) * size * kLineSpacing <= box.y + 0.5f;
  };
  std::vector<Line> lines;
  float size = std::max(1.f, item.fontSize);
  if (item.autoSize) {
    const float lo = std::max(1.f, std::min(item.fontSizeMin, item.fontSizeMax));
    size = std::max(lo, item.fontSizeMax);
    while (size > lo && !fits(size, lines)) size = std::max(lo, size - std::max(1.f, size * 0.08f));
    fits(size, lines);
  } else {
    fits(size, lines);
  }

  const float scale = size / base;
  const float lineHeight = size * kLineSpacing;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  // The first baseline: the block centred, each line's glyphs centred in its line box.
  const float glyphHeight = (font.ascent() + font.descent()) * scale;
  float baseline = box.y * 0.5f + blockHeight * 0.5f - (lineHeight - glyphHeight) * 0.5f - font.ascent() * scale;
  float widest = 0.f;
  for (const Line& line : lines) {
    const float width = line.width * scale;
    widest = std::max(widest, width);
    float pen = (box.x - width) * 0.5f;
    for (uint32_t c : line.codes) {
      const FontAtlas::Glyph& g = font.Get(c, item.cjkFont);
      if (g.visible) {
        GlyphQuad q;
        q.min = {pen + g.offset.x * scale, baseline + (g.offset.y - g.size.y) * scale};
        q.max = {pen + (g.offset.x + g.size.x) * scale, baseline + g.offset.y * scale};
        q.uv0 = g.uv0;
        q.uv1 = g.uv1;
        out.quads.push_back(q);
      }
      pen += g.advance * scale;
    }
    baseline -= lineHeight;
  }
  out.fontSize = size;
  out.lines = static_cast<int>(lines.size());
  out.extent = {widest, blockHeight};
  return out;
}

}  // namespace render
