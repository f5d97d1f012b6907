#pragma once
// Lays a UI text out in its rectangle: lines broken at newlines and, where a line is
// wider than the rectangle, between words; every line centred, the block centred
// vertically; 1.2 times the font size per line. An auto-sized text takes the largest
// size between its bounds that fits.
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/draw_scene.h"
#include "platform/render/font_atlas.h"

namespace render {

struct GlyphQuad {
  glm::vec2 min{0.f}, max{0.f};  // in the rectangle, from its lower-left corner, y up
  glm::vec2 uv0{0.f}, uv1{0.f};
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  float fontSize = 0.f;
  int lines = 0;
  glm::vec2 extent{0.f};  // width of the widest line, height of the block
};

TextLayout LayOutText(FontAtlas& font, const UiItem& item);

}  // namespace render
