#pragma once
// Glyphs for the UI from Debian's font packages, through stb_truetype: a Latin face
// (DejaVu) and a face with Chinese characters (WenQuanYi Zen Hei or Noto CJK), each
// glyph rendered once as a signed distance field into one atlas, so any size can be
// drawn from it with a crisp edge and an outline. A glyph missing from the preferred
// face is taken from the other; one missing from both is drawn as nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace render {

// UTF-8 to code points; a stray byte gives U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

class FontAtlas {
 public:
  static constexpr int kAtlasSize = 2048;
  static constexpr int kBasePixels = 48;  // glyphs are rendered at this height
  static constexpr int kPadding = 6;      // distance-field margin around each glyph

  struct Glyph {
    bool visible = false;  // has pixels (a space has none, but an advance)
    glm::vec2 uv0{0.f}, uv1{0.f};
    glm::vec2 offset{0.f};  // top-left corner from the pen on the baseline, y up, base pixels
    glm::vec2 size{0.f};    // base pixels
    float advance = 0.f;    // base pixels
  };

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Finds and reads the faces; false (with the reason) when no Latin face is found.
  bool Load(std::string& error);
  bool hasCjk() const;
  // The font files in use, Latin first.
  std::vector<std::string> files() const;

  const Glyph& Get(uint32_t codepoint, bool preferCjk);
  float ascent() const { return ascent_; }    // base pixels above the baseline
  float descent() const { return descent_; }  // base pixels below (positive)

  // The atlas's single-channel pixels; `dirty` tells that glyphs were added since the
  // last MarkClean. Nearly full atlases are emptied with Reset before a frame is laid out.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  bool dirty() const { return dirty_; }
  void MarkClean() { dirty_ = false; }
  bool NearlyFull() const { return cursorY_ > kAtlasSize * 7 / 8; }
  void Reset();
  size_t glyphCount() const { return glyphs_.size(); }

 private:
  struct Face;
  Glyph Render(uint32_t codepoint, bool preferCjk);

  std::unique_ptr<Face> latin_, cjk_;
  float ascent_ = 38.f, descent_ = 10.f;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  std::vector<uint8_t> pixels_;
  bool dirty_ = true;
  int cursorX_ = 1, cursorY_ = 1, rowHeight_ = 0;
};

}  // namespace render
