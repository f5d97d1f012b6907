#pragma once
// Drawing without a display: an OpenGL 3.3 core context on EGL's surfaceless platform
// (Mesa, no X server), a framebuffer of any size, its pixels and PNG files of them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace render {

// RGBA pixels, bottom row first, so (x, y) reads as screen pixels with y up.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  glm::vec4 At(int x, int y) const;  // 0..1; outside gives transparent black
};

// The bound framebuffer's pixels (made opaque, as a screen shows them).
Pixels ReadFramebuffer(glm::ivec2 size);

// Writes the pixels as a PNG (top row first, as files hold them); false with the reason.
bool WritePng(const std::string& path, const Pixels& pixels, std::string& error);

class OffscreenContext {
 public:
  // Nothing, with the reason, where no context can be made.
  static std::unique_ptr<OffscreenContext> Create(std::string& error);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  void MakeCurrent();
  // Binds a framebuffer of this size (made or resized as needed) for drawing.
  void BindTarget(glm::ivec2 size);
  Pixels Read() const;
  glm::ivec2 size() const { return size_; }
  std::string rendererName() const;

 private:
  OffscreenContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
  glm::ivec2 size_{0};
};

}  // namespace render
