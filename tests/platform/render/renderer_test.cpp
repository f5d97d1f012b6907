// The renderer's UI drawing, offscreen on a small screen: rounded corners, fills, clip
// rectangles, stripes, pictures and text. Skipped where no OpenGL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "tests/support/log_watch.h"

namespace {

// Draws small UI scenes into a 64 by 64 offscreen target and checks the pixels read back. A test
// builds its items with Rect and passes them to Draw, which puts them in a scene's overlay,
// renders them over a black background and returns the picture. The checks then compare chosen
// pixels with expected colours through Distance, or count pixels of a kind. SetUp must have made
// the GL context and the renderer first, and the tests are skipped where no context can be made.
// Items and pixels share one coordinate system, with y growing upward.
constexpr int kSize = 64;
const glm::vec4 kRed{1.f, 0.f, 0.f, 1.f};

// Compares red, green and blue only. Alpha is dropped, so glm::vec4(0.f) stands for black whatever
// alpha the target holds.
float Distance(glm::vec4 a, glm::vec4 b) { return glm::length(glm::vec3(a) - glm::vec3(b)); }

render::UiItem Rect(float x, float y, float w, float h, glm::vec4 color) {
  render::UiItem item;
  // The corners go bottom left, top left, top right, bottom right. The size is stored as well, so
  // the two have to agree.
  item.corners = {glm::vec3(x, y, 0.f), glm::vec3(x, y + h, 0.f), glm::vec3(x + w, y + h, 0.f), glm::vec3(x + w, y, 0.f)};
  item.size = {w, h};
  item.color = color;
  return item;
}

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    context_ = render::OffscreenContext::Create(error);
    // A skip in SetUp keeps the test body from running, but TearDown is still called, with both
    // pointers null.
    if (!context_) GTEST_SKIP() << "no OpenGL context offscreen: " << error;
    renderer_ = std::make_unique<render::Renderer>();
    ASSERT_TRUE(renderer_->ok()) << renderer_->error();
    settings_.sky = glm::vec3(0.f);  // a black background
  }
  void TearDown() override {
    // GL calls act on the current context, so it is made current before the renderer is destroyed,
    // and the renderer goes while the context still exists.
    if (context_) context_->MakeCurrent();
    renderer_.reset();
  }
  render::Pixels Draw(std::vector<render::UiItem> items) {
    render::DrawScene scene;
    scene.screen = {kSize, kSize};
    scene.overlay = std::move(items);
    // The context has to be current and the target bound before the renderer draws, and the pixels
    // are read only after that.
    context_->MakeCurrent();
    context_->BindTarget({kSize, kSize});
    renderer_->Draw(scene, {kSize, kSize}, settings_);
    return context_->Read();
  }
  engine::Engine engine_;
  std::unique_ptr<render::OffscreenContext> context_;
  std::unique_ptr<render::Renderer> renderer_;
  render::Renderer::Settings settings_;
};

TEST_F(Drawing, RoundedCornersFillsAndClipsCutTheRectangle) {
  auto round = Rect(0, 0, 32, 32, kRed);
  // The arc's centre is at (12, 12). The middle of pixel (0, 0) lies about 16.3 away from it,
  // beyond the radius of 12, so that pixel stays black.
  round.cornerRadius = 12.f;
  auto bar = Rect(32, 0, 32, 32, kRed);
  bar.fill = render::FillKind::Horizontal;
  // A quarter of 32 pixels is 8, so the bar is filled from x = 32 to 40. The check at x = 34 is
  // inside, the one at x = 50 outside.
  bar.fillAmount = 0.25f;
  auto ring = Rect(0, 32, 32, 32, kRed);
  ring.fill = render::FillKind::Radial;
  ring.fillAmount = 0.5f;  // from the bottom, clockwise: the left half
  auto clipped = Rect(32, 32, 32, 32, kRed);
  clipped.clipped = true;
  // The clip is x, y, width and height. It keeps rows 32 to 42 of the item, so y = 36 is red and y
  // = 56 is cut away.
  clipped.clip = {32.f, 32.f, 32.f, 10.f};
  const render::Pixels p = Draw({round, bar, ring, clipped});
  EXPECT_LT(Distance(p.At(16, 16), kRed), 0.01f);
  EXPECT_LT(Distance(p.At(0, 0), glm::vec4(0.f)), 0.01f);  // cut off by the radius
  EXPECT_LT(Distance(p.At(34, 16), kRed), 0.01f);
  EXPECT_LT(Distance(p.At(50, 16), glm::vec4(0.f)), 0.01f);
  EXPECT_LT(Distance(p.At(6, 48), kRed), 0.01f);
  EXPECT_LT(Distance(p.At(26, 48), glm::vec4(0.f)), 0.01f);
  EXPECT_LT(Distance(p.At(48, 36), kRed), 0.01f);
  EXPECT_LT(Distance(p.At(48, 56), glm::vec4(0.f)), 0.01f);
}

TEST_F(Drawing, StripesRunFromTheTopAndTranslucentItemsBlend) {
  auto flag = Rect(0, 0, 32, 32, glm::vec4(1.f));
  // Two stripes share 32 rows, 16 each. The first is the top one, so red covers y = 16 to 32 and
  // blue y = 0 to 16.
  flag.stripes = {kRed, {0.f, 0.f, 1.f, 1.f}};
  // White at alpha 0.5 over black gives 0.5 * 1 + 0.5 * 0 = 0.5. The check's wider tolerance
  // leaves room for rounding to 8 bits.
  auto veil = Rect(32, 0, 32, 32, {1.f, 1.f, 1.f, 0.5f});
  const render::Pixels p = Draw({flag, veil});
  EXPECT_LT(Distance(p.At(16, 24), kRed), 0.01f);
  EXPECT_LT(Distance(p.At(16, 8), {0.f, 0.f, 1.f, 1.f}), 0.01f);
  EXPECT_NEAR(p.At(48, 16).r, 0.5f, 0.02f);
}

TEST_F(Drawing, TextIsLightLettersWithDarkEdges) {
  // This colour counts as neither light nor dark: its red is 0.4 and its channels add up to 1.9.
  // The pixels counted below therefore come from the text alone.
  auto back = Rect(0, 0, 64, 64, {0.4f, 0.6f, 0.9f, 1.f});
  auto text = Rect(0, 0, 64, 64, glm::vec4(1.f));
  text.isText = true;
  text.text = "GO";
  text.fontSize = 40.f;
  const render::Pixels p = Draw({back, text});
  int light = 0, dark = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const glm::vec4 c = p.At(x, y);
      light += c.r > 0.95f && c.b > 0.95f ? 1 : 0;
      dark += c.r + c.g + c.b < 0.6f ? 1 : 0;
    }
  EXPECT_GT(light, 60);
  EXPECT_GT(dark, 30);
}

TEST_F(Drawing, APictureFileIsDrawnTintedAndAMissingOneFallsBackToTheColour) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // directory.
  const auto dir = std::filesystem::temp_directory_path() / ("frostroll-pictures-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  render::Pixels green;
  green.width = green.height = 2;
  // Four pixels of four bytes each. The loop sets bytes 1 and 3 of every pixel, green and alpha,
  // which makes the picture opaque green.
  green.rgba.assign(16, 0);
  for (size_t i = 0; i < 16; i += 4) green.rgba[i + 1] = green.rgba[i + 3] = 255;
  std::string error;
  ASSERT_TRUE(render::WritePng((dir / "green.png").string(), green, error)) << error;
  // The old value is copied into a string because the pointer from getenv may not outlive the
  // setenv below.
  const std::string before = std::getenv("FROSTROLL_CONTENT") ? std::getenv("FROSTROLL_CONTENT") : "";
  setenv("FROSTROLL_CONTENT", dir.c_str(), 1);
  // White as the tint leaves the picture's own green unchanged.
  auto picture = Rect(0, 0, 32, 32, glm::vec4(1.f));
  picture.picture = "green.png";
  auto missing = Rect(32, 0, 32, 32, kRed);
  missing.picture = "nowhere.png";
  ExpectLogError("nowhere.png");
  const render::Pixels p = Draw({picture, missing});
  Draw({missing});  // reported once
  if (before.empty())
    unsetenv("FROSTROLL_CONTENT");
  else
    setenv("FROSTROLL_CONTENT", before.c_str(), 1);
  std::filesystem::remove_all(dir);
  EXPECT_LT(Distance(p.At(16, 16), {0.f, 1.f, 0.f, 1.f}), 0.01f);
  EXPECT_LT(Distance(p.At(48, 16), kRed), 0.01f);
  int errors = 0;
  // Two draws asked for the missing picture, yet one error is expected. An error about anything
  // else fails the name check as well as the count.
  for (const auto& e : engine_.log().entries())
    if (e.level == engine::LogLevel::Error) {
      ++errors;
      EXPECT_NE(e.message.find("nowhere.png"), std::string::npos) << e.message;
    }
  EXPECT_EQ(errors, 1);
}

}  // namespace
