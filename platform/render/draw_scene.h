#pragma once
// What one frame shows, gathered from the scene before anything is drawn: the eye, the
// lit solids of the world, camera-facing particles, ground shadows and the UI (overlay
// canvases in screen pixels, world-space canvases in world units). Plain records, so
// reading the scene needs no GL and tests can look at what was read.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace render {

// Unit shapes, centred on the origin within [-0.5, 0.5] on every axis: a sphere of
// radius 0.5, an upright cylinder and cone, a wedge rising towards +z, a flat disc
// facing +y, and a flat quad facing +y.
enum class Shape { Box, Sphere, Cylinder, Cone, Ramp, Disc, Quad };
constexpr int kShapeCount = 7;

struct Solid {
  Shape shape = Shape::Box;
  glm::mat4 model{1.f};  // unit shape to world
  glm::vec4 color{1.f};
};

struct Eye {
  glm::vec3 position{0.f, 8.f, -10.f};
  glm::mat3 axes{1.f};  // right, up, forward (+z of the camera's rotation)
  float fieldOfView = 60.f;
  float nearClip = 0.3f;
  float farClip = 1000.f;
  bool found = false;  // a main camera was there
};

struct Billboard {  // a particle: a round, soft quad facing the eye
  glm::vec3 position{0.f};
  float size = 0.2f;
  glm::vec4 color{1.f};
};

struct ShadowBlob {  // a soft dark disc on the ground
  glm::vec3 position{0.f};
  float radius = 0.5f;
};

enum class FillKind { None, Horizontal, Vertical, Radial };

// One UI graphic: an image (a rounded rectangle, plain or in stripes) or a text. Corners
// go lower-left, upper-left, upper-right, lower-right, as the rectangle's world corners.
struct UiItem {
  std::array<glm::vec3, 4> corners{};
  glm::vec2 size{0.f};  // the rectangle's own size in canvas units (before scaling)
  glm::vec4 color{1.f};
  float cornerRadius = 0.f;  // canvas units
  // Stripes: equal bands of these colours (tinted), across (horizontal bands) or along.
  std::vector<glm::vec4> stripes;
  bool verticalStripes = false;
  std::string picture;  // a picture file for the sprite, when content names one
  std::string symbol;   // drawn over the image, as large as fits
  FillKind fill = FillKind::None;
  float fillAmount = 1.f;
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Text in place of an image.
  bool isText = false;
  std::string text;
  float fontSize = 36.f;
  bool autoSize = false;
  float fontSizeMin = 18.f;
  float fontSizeMax = 72.f;
  bool cjkFont = false;  // the text's font is one of the Chinese-script faces
  // Overlay items only: drawing is clipped to this screen rectangle when set.
  bool clipped = false;
  glm::vec4 clip{0.f};  // x, y, width, height in screen pixels
  std::string path;     // the object's path, for tests and messages
};

struct DrawScene {
  glm::vec2 screen{1080.f, 1920.f};  // the screen the scene was read for
  Eye eye;
  std::vector<Solid> solids;
  std::vector<Billboard> particles;
  std::vector<ShadowBlob> shadows;
  std::vector<UiItem> worldUi;    // world-space canvases
  std::vector<UiItem> overlay;    // overlay canvases, back to front
  std::vector<UiItem> topmost;    // drawn over everything (the window's joystick)

  void Clear();
};

}  // namespace render
