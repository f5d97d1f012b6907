/*
 * Decodes UTF-8 to code points and packs glyphs, rendered at their first request, into rows of one
 * square atlas. Load has to come before Get, because a glyph asked for with no face open is cached
 * as empty. Get answers from the cache or calls Render, which writes the pixels, moves the packing
 * cursor and sets the dirty flag. Reset empties cache and atlas together, so texture coordinates
 * from before it no longer hold.
 */
#include "platform/render/font_atlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace render {

namespace {

// Debian's places for the faces, in order of preference.
const char* const kLatinFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* const kCjkFiles[] = {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                                 "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                                 "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  // Opened at the end, so that tellg gives the file's size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size <= 0) return false;
  out.resize(static_cast<size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

}  // namespace

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    // The lead byte tells how many bytes follow; -1 marks a byte that cannot start a character.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte, and the loop adds six per following byte: E4 BD A0
    // gives 4, then 0x13D, then 0x4F60.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool good = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<size_t>(k) >= n || (s[i + static_cast<size_t>(k)] & 0xC0) != 0x80) {
        good = false;
        break;
      }
      cp = (cp << 6) | (s[i + static_cast<size_t>(k)] & 0x3F);
    }
    // A broken sequence uses up its lead byte alone, so the bytes after it are decoded afresh: E4
    // 41 gives U+FFFD and then "A".
    if (!good) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// An opened font file. stb_truetype keeps a pointer into data instead of copying it, so data must
// stay unchanged for as long as info is used.
struct FontAtlas::Face {
  std::string file;
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scale = 1.f;
  bool Open(const std::string& path) {
    if (!ReadFile(path, data)) return false;
    // A .ttc file holds several fonts; index 0 takes the first.
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) return false;
    scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(kBasePixels));
    file = path;
    return true;
  }
  // Glyph index 0 is the font's "missing glyph".
  bool Has(uint32_t codepoint) const { return stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint)) != 0; }
};

FontAtlas::FontAtlas() : pixels_(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0) {}
// Defined here because unique_ptr needs the complete Face to delete it.
FontAtlas::~FontAtlas() = default;

bool FontAtlas::Load(std::string& error) {
  for (const char* path : kLatinFiles) {
    auto face = std::make_unique<Face>();
    if (face->Open(path)) {
      latin_ = std::move(face);
      break;
    }
  }
  for (const char* path : kCjkFiles) {
    auto face = std::make_unique<Face>();
    if (face->Open(path)) {
      cjk_ = std::move(face);
      break;
    }
  }
  // Only the Latin face is required; without the CJK one, Render has a single face to try.
  if (!latin_) {
    error = "no Latin font found (install fonts-dejavu-core)";
    return false;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&latin_->info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * latin_->scale;
  // stb_truetype gives the descent as a negative number below the baseline.
  descent_ = static_cast<float>(-descent) * latin_->scale;
  return true;
}

bool FontAtlas::hasCjk() const { return cjk_ != nullptr; }

std::vector<std::string> FontAtlas::files() const {
  std::vector<std::string> out;
  if (latin_) out.push_back(latin_->file);
  if (cjk_) out.push_back(cjk_->file);
  return out;
}

void FontAtlas::Reset() {
  // References returned by Get end here.
  glyphs_.clear();
  std::fill(pixels_.begin(), pixels_.end(), 0);
  cursorX_ = cursorY_ = 1;
  rowHeight_ = 0;
  dirty_ = true;
}

const FontAtlas::Glyph& FontAtlas::Get(uint32_t codepoint, bool preferCjk) {
  // Bit 32 holds the preference, so "A" is 0x41 or 0x100000041. Without a CJK face both
  // preferences share one entry.
  const uint64_t key = (static_cast<uint64_t>(preferCjk && cjk_) << 32) | codepoint;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  return glyphs_.emplace(key, Render(codepoint, preferCjk && cjk_)).first->second;
}

FontAtlas::Glyph FontAtlas::Render(uint32_t codepoint, bool preferCjk) {
  Glyph g;
  Face* first = preferCjk ? cjk_.get() : latin_.get();
  Face* second = preferCjk ? latin_.get() : cjk_.get();
  Face* face = first && first->Has(codepoint) ? first : second && second->Has(codepoint) ? second : nullptr;
  if (!face) return g;
  const int cp = static_cast<int>(codepoint);
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&face->info, cp, &advance, &bearing);
  g.advance = static_cast<float>(advance) * face->scale;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  // The outline lies at value 128 and the field falls by 128/6 per pixel, so it reaches 0 exactly
  // at the padding's outer edge, 6 pixels out.
  unsigned char* sdf = stbtt_GetCodepointSDF(&face->info, face->scale, cp, kPadding, 128,
                                             128.f / static_cast<float>(kPadding), &w, &h, &xoff, &yoff);
  // A space has no outline and ends here, with its advance already set.
  if (!sdf) return g;
  // Starts a new row below the tallest glyph of the current one.
  if (cursorX_ + w + 1 > kAtlasSize) {
    cursorX_ = 1;
    cursorY_ += rowHeight_ + 1;
    rowHeight_ = 0;
  }
  if (cursorY_ + h + 1 > kAtlasSize) {  // full: drawn as nothing until the next reset
    stbtt_FreeSDF(sdf, nullptr);
    return g;
  }
  for (int y = 0; y < h; ++y)
    std::copy(sdf + y * w, sdf + (y + 1) * w,
              pixels_.begin() + static_cast<long>(cursorY_ + y) * kAtlasSize + cursorX_);
  stbtt_FreeSDF(sdf, nullptr);
  const float inv = 1.f / static_cast<float>(kAtlasSize);
  g.visible = true;
  g.uv0 = glm::vec2(static_cast<float>(cursorX_), static_cast<float>(cursorY_)) * inv;
  g.uv1 = glm::vec2(static_cast<float>(cursorX_ + w), static_cast<float>(cursorY_ + h)) * inv;
  // stb_truetype measures yoff downwards from the baseline, so -40 becomes 40 above it.
  g.offset = {static_cast<float>(xoff), static_cast<float>(-yoff)};
  g.size = {static_cast<float>(w), static_cast<float>(h)};
  // The one-pixel gap keeps neighbouring glyphs from bleeding into each other when the texture is
  // filtered.
  cursorX_ += w + 1;
  rowHeight_ = std::max(rowHeight_, h);
  dirty_ = true;
  return g;
}

}  // namespace render
