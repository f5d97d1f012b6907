#pragma once
// The renderer with its scene reader: each Draw reads the current engine's scene and
// draws it into the bound framebuffer. OffscreenView does the same without a display
// and gives the pixels.
#include <functional>
#include <memory>
#include <string>

#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_reader.h"

namespace render {

class View {
 public:
  // Needs a current GL context; `reader` carries the looks of the game's components.
  explicit View(SceneReader reader);
  bool ok() const { return renderer_.ok(); }
  const std::string& error() const { return renderer_.error(); }

  // Reads the scene, lets `decorate` add to it (the window's joystick), draws.
  void Draw(glm::ivec2 framebuffer, const std::function<void(DrawScene&)>& decorate = {});

  SceneReader& reader() { return reader_; }
  Renderer& renderer() { return renderer_; }
  const DrawScene& scene() const { return scene_; }
  Renderer::Settings settings;

 private:
  SceneReader reader_;
  Renderer renderer_;
  DrawScene scene_;
};

class OffscreenView {
 public:
  // Nothing, with the reason, where no GL context can be made or the renderer fails.
  static std::unique_ptr<OffscreenView> Create(SceneReader reader, std::string& error);
  ~OffscreenView();

  // Draws the current scene at the screen's size (Screen::size()), or scaled to `size`
  // pixels, and reads it back.
  const Pixels& Shoot();
  const Pixels& Shoot(glm::ivec2 size);
  bool Save(const std::string& path, std::string& error) const { return WritePng(path, pixels_, error); }
  const Pixels& pixels() const { return pixels_; }
  View& view() { return *view_; }
  OffscreenContext& context() { return *context_; }

 private:
  OffscreenView() = default;
  std::unique_ptr<OffscreenContext> context_;
  std::unique_ptr<View> view_;
  Pixels pixels_;
};

}  // namespace render
