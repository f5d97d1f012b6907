/*
 * Makes an OpenGL context that needs no window, gives it a framebuffer to draw into, and brings
 * the result back as pixels or a PNG file. Create gets the process's EGL display and returns with
 * its new context current; after that the order is BindTarget, draw, Read. The GL calls act on the
 * current context, so MakeCurrent must come first whenever another one has been current in
 * between. Rows stay bottom first in memory, and only WritePng turns them over.
 */
#include "platform/render/offscreen.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>

namespace render {

glm::vec4 Pixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return glm::vec4(0.f);
  // In a picture 4 wide, (1, 2) is pixel 2 * 4 + 1 = 9, so its bytes start at 36.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return glm::vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.f;
}

bool WritePng(const std::string& path, const Pixels& pixels, std::string& error) {
  // Also keeps the row arithmetic below inside the buffer, since a height of 0 would make the last
  // row -1.
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.rgba.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4) {
    error = "no pixels to write";
    return false;
  }
  const int stride = pixels.width * 4;
  // The last row in memory is the top of the picture.
  const uint8_t* top = pixels.rgba.data() + static_cast<size_t>(pixels.height - 1) * static_cast<size_t>(stride);
  // The negative stride steps back from that last row, flipping without a copy: 4 by 3 pixels are
  // read at offsets 32, 16 and 0.
  if (!stbi_write_png(path.c_str(), pixels.width, pixels.height, 4, top, -stride)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

namespace {

// The surfaceless display, initialised once and kept for the process: terminating it
// unloads Mesa's driver, whose own allocations would then read as leaks.
EGLDisplay Display(std::string& error) {
  static EGLDisplay display = EGL_NO_DISPLAY;
  static std::string failure;
  static bool tried = false;
  // A failed attempt is not repeated either; later calls return the same reason.
  if (!tried) {
    tried = true;
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLint major = 0, minor = 0;
    if (!getDisplay) {
      failure = "EGL cannot choose a platform (no eglGetPlatformDisplayEXT)";
    } else if (EGLDisplay d = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
               d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
      failure = "EGL's surfaceless platform is not available (Mesa's libegl-mesa0 and libgl1-mesa-dri)";
    } else {
      display = d;
    }
  }
  error = failure;
  return display;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& error) {
  if (!epoxy_has_egl()) {
    error = "no EGL library";
    return nullptr;
  }
  EGLDisplay display = Display(error);
  if (display == EGL_NO_DISPLAY) return nullptr;
  // EGL starts out bound to OpenGL ES, so without this the context would not be a desktop one.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = "EGL cannot bind desktop OpenGL";
    return nullptr;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    // Nothing owns the context yet, so it is released here.
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    error = "no OpenGL 3.3 core context on EGL";
    return nullptr;
  }
  std::unique_ptr<OffscreenContext> out(new OffscreenContext());
  out->display_ = display;
  out->context_ = context;
  return out;
}

OffscreenContext::~OffscreenContext() {
  // The names below belong to this context, and glDelete calls act on whichever is current.
  MakeCurrent();
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
}

void OffscreenContext::MakeCurrent() { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_); }

void OffscreenContext::BindTarget(glm::ivec2 size) {
  // size_ starts at 0 by 0, so raising the request to at least 1 by 1 makes the first call
  // allocate storage.
  size = glm::max(size, glm::ivec2(1));
  if (!framebuffer_) {
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  if (size != size_) {
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    size_ = size;
  }
}

Pixels OffscreenContext::Read() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return ReadFramebuffer(size_);
}

Pixels ReadFramebuffer(glm::ivec2 size) {
  Pixels p;
  p.width = std::max(0, size.x);
  p.height = std::max(0, size.y);
  p.rgba.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  // Every fourth byte is alpha, which blending may have left below 255; the PNG would then be
  // see-through there.
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

std::string OffscreenContext::rendererName() const {
  // glGetString gives null on failure, which std::string cannot take.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

}  // namespace render
