#pragma once
// Draws a DrawScene with OpenGL 3.3 core into the bound framebuffer: the sky, the lit
// solids (one instanced draw per shape) with a directional light, soft ambient and
// distance fog, ground shadows, particles as camera-facing quads, world-space UI and
// then the overlay UI in screen pixels (rounded rectangles, stripes, pictures, fills,
// masks, and text with an outline). Needs a current GL context for its whole life.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/draw_scene.h"
#include "platform/render/font_atlas.h"

namespace render {

class Renderer {
 public:
  struct Settings {
    glm::vec3 sky{0.62f, 0.80f, 0.95f};
    glm::vec2 fog{40.f, 160.f};
    glm::vec3 lightDirection{-0.3f, -0.75f, 0.6f};  // where the light goes: down, away from the eye
  };

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // False when the shaders or the font could not be set up; error() tells why.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  void Draw(const DrawScene& scene, glm::ivec2 framebuffer, const Settings& settings);

  struct Stats {
    int solids = 0;
    int flatQuads = 0;
    int drawCalls = 0;
  };
  const Stats& stats() const { return stats_; }
  FontAtlas& font() { return font_; }

 private:
  struct Gl;
  struct FlatVertex;
  struct Batch;
  void AddItem(const UiItem& item, bool overlay);
  void AddImage(const UiItem& item, unsigned texture);
  void AddText(const UiItem& item, bool overlay);
  void AddQuad(const std::array<glm::vec3, 4>& corners, glm::vec4 color, glm::vec4 params, glm::vec4 fill,
               glm::vec2 uv0 = {0.f, 0.f}, glm::vec2 uv1 = {1.f, 1.f});
  void StartBatch(bool overlay, bool clipped, glm::vec4 clip, unsigned texture);
  unsigned Picture(const std::string& file);
  void DrawFlat(const glm::mat4& world, const glm::mat4& screen, glm::ivec2 framebuffer, glm::vec2 screenSize);

  std::unique_ptr<Gl> gl_;
  std::string error_;
  FontAtlas font_;
  std::vector<FlatVertex> flat_;
  std::vector<Batch> batches_;
  std::map<std::string, unsigned> pictures_;
  Stats stats_;
};

}  // namespace render
