// Reading the scene for drawing, without GL: what of the world and of the UI turns into
// solids, particles and UI items, and what is left out.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/navigation/nav_components.h"
#include "platform/engine/particles/particle_system.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/ui.h"
#include "platform/render/scene_reader.h"

namespace {

using engine::GameObject;
using engine::Ref;

// Builds small worlds in code, has a SceneReader read them and checks the DrawScene it fills.
// Tests create objects on the fixture's engine, then Read runs one frame and lets the reader sort
// what it finds into solids, particles, overlay items and world-space UI items. Colours, radii and
// sizes come from the looks in TestLooks, unless a look added for a component draws the object
// itself. The fixture sets the screen size and the main camera that the expected numbers depend
// on, and fails a test that leaves an error in the log.
class Marker : public engine::Component {};  // a game component with a look of its own

// The numbers here come back in the checks, so both must change together: the ground colour on the
// box, the coin's colour and radius of 10, the two stripes of US, and the size and alpha of Snow.
render::Looks TestLooks() {
  return render::Looks::FromJson(nlohmann::json::parse(R"({
    "ground": [0.5, 0.6, 0.7, 1],
    "sprites": {"coin": {"color": [1, 0.8, 0.2, 1], "radius": 10}, "US": {"stripes": [[1, 0, 0], [1, 1, 1]]}},
    "particles": {"Snow": {"color": [1, 1, 1, 0.5], "size": 0.4}}})"),
                                 "test");
}

class Reading : public ::testing::Test {
 protected:
  // The engine member is constructed before this body runs, so objects can already be created
  // here. The camera's position and field of view are checked again in the first test.
  Reading() {
    engine::Screen::SetSize({1080.f, 1920.f});
    auto eye = GameObject::Create("Main Camera");
    eye->SetTag(engine::Camera::kMainTag);
    eye->transform().SetPosition({0.f, 8.f, -10.f});
    eye->AddComponent<engine::Camera>()->fieldOfView = 50.f;
  }
  // The body runs before the members are destroyed, so the log can still be read. It covers
  // everything logged since the engine was made, including while the fixture was set up.
  ~Reading() override {
    for (const auto& e : engine_.log().entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.message;
  }
  render::DrawScene Read(render::SceneReader& reader) {
    // The frame comes first, so the reader sees the world after the engine has updated it. Objects
    // and fields have to be set up before calling Read.
    engine_.Frame();
    render::DrawScene scene;
    reader.Read(scene);
    return scene;
  }
  // The render mode stays at its default, which puts the canvas's items in scene.overlay rather
  // than in worldUi.
  Ref<engine::Canvas> Overlay() {
    auto canvas = engine::CreateUiObject("Canvas");
    return canvas->AddComponent<engine::Canvas>();
  }
  // The object's name becomes the last part of the item's path, and the size of 200 by 100 is what
  // the overlay test expects back.
  Ref<engine::Image> Picture(const std::string& name, engine::Transform& parent, const std::string& sprite) {
    auto o = engine::CreateUiObject(name, &parent);
    o->GetComponent<engine::RectTransform>()->sizeDelta = {200.f, 100.f};
    auto image = o->AddComponent<engine::Image>();
    image->SetSprite(sprite);
    return image;
  }
  engine::Engine engine_;
};

TEST_F(Reading, TheWorldGivesTheEyeTheGroundBoxesTheLooksAndTheParticles) {
  auto ground = GameObject::Create("Ground");
  ground->AddComponent<engine::NavWalkable>();
  ground->AddComponent<engine::BoxCollider>()->size = {24.f, 1.f, 24.f};
  ground->AddComponent<engine::BoxCollider>()->isTrigger = true;  // a volume, not drawn
  // This collider has neither NavWalkable nor a component with a look, so it gives no solid.
  GameObject::Create("InvisibleWall")->AddComponent<engine::BoxCollider>();
  // Walkable with a box, like the ground, but it also has a Marker. The look for Marker handles
  // the object, so its box must not appear as a third solid.
  auto marked = GameObject::Create("Marked");
  marked->AddComponent<Marker>();
  marked->AddComponent<engine::NavWalkable>();
  marked->AddComponent<engine::BoxCollider>();
  auto hidden = GameObject::Create("Hidden");
  hidden->AddComponent<Marker>();
  // An inactive object is passed over, which is why the look runs once although two objects have a
  // Marker.
  hidden->SetActive(false);
  auto snow = GameObject::Create("Snow")->AddComponent<engine::ParticleSystem>();
  // Without this the system could start emitting by itself during the frame, and the count of
  // exactly three particles would not hold.
  snow->playOnAwake = false;
  snow->Emit(3);

  render::SceneReader reader(TestLooks());
  int looked = 0;
  reader.AddLook<Marker>([&](Marker& m, render::LookContext& c) {
    ++looked;
    c.AddSolid(render::Shape::Sphere, m.transform().localToWorldMatrix(), glm::vec4(1.f, 0.f, 0.f, 1.f));
    // Returning true tells the reader that the look has drawn the object, so its box is not added
    // on top.
    return true;
  });
  const render::DrawScene scene = Read(reader);

  ASSERT_TRUE(scene.eye.found);
  EXPECT_EQ(scene.eye.position, glm::vec3(0.f, 8.f, -10.f));
  EXPECT_EQ(scene.eye.fieldOfView, 50.f);
  EXPECT_EQ(looked, 1);
  ASSERT_EQ(scene.solids.size(), 2u);
  EXPECT_EQ(scene.solids[0].shape, render::Shape::Box);
  EXPECT_EQ(scene.solids[0].color, glm::vec4(0.5f, 0.6f, 0.7f, 1.f));
  // The model matrix holds the collider's size: the unit box's edge point at 0.5 times 24 lands at
  // 12.
  EXPECT_EQ(glm::vec3(scene.solids[0].model * glm::vec4(0.5f, 0.f, 0.5f, 1.f)), glm::vec3(12.f, 0.f, 12.f));
  EXPECT_EQ(scene.solids[1].shape, render::Shape::Sphere);  // the look's, without the box below it
  ASSERT_EQ(scene.particles.size(), 3u);
  EXPECT_FLOAT_EQ(scene.particles[0].size, 0.4f);
  // The look's alpha of 0.5 is an upper bound here, which leaves room for a particle whose own
  // alpha is lower.
  EXPECT_LE(scene.particles[0].color.a, 0.5f);
}

TEST_F(Reading, WithoutAMainCameraTheWorldIsNotDrawn) {
  // The fixture's camera still exists, but without the main tag the reader finds no eye.
  engine::Camera::main()->gameObject().SetTag("Untagged");
  render::SceneReader reader(TestLooks());
  EXPECT_FALSE(Read(reader).eye.found);
}

TEST_F(Reading, OverlayImagesCarryTheirSpriteColourFillAndMaskAndUnknownSpritesAreLeftOut) {
  auto canvas = Overlay();
  auto coin = Picture("Coin", canvas->transform(), "coin");
  // The image's colour multiplies the sprite's: (1, 0.8, 0.2, 1) times (1, 1, 1, 0.5) gives (1,
  // 0.8, 0.2, 0.5).
  coin->color = {1.f, 1.f, 1.f, 0.5f};
  auto flag = Picture("Flag", canvas->transform(), "US");
  auto bar = Picture("Bar", canvas->transform(), "");
  bar->type = engine::ImageType::Filled;
  bar->fillMethod = engine::FillMethod::Horizontal;
  bar->SetFillAmount(0.25f);
  auto window = engine::CreateUiObject("Window", &canvas->transform());
  // A 100 by 100 window in the middle of a 1080 by 1920 screen starts at 540 - 50 = 490 and 960 -
  // 50 = 910. Those are the first two numbers of the clip that the item inside must carry.
  window->GetComponent<engine::RectTransform>()->sizeDelta = {100.f, 100.f};
  window->AddComponent<engine::RectMask>();
  auto inside = Picture("Inside", window->transform(), "coin");
  Picture("Missing", canvas->transform(), "no_such_sprite");
  auto label = engine::CreateUiObject("Label", &canvas->transform())->AddComponent<engine::Text>();
  label->text = "GO!";
  label->fontSize = 80.f;
  // The reader turns this face name into the item's cjkFont flag.
  label->font = "Frost UI CJK";  // a Chinese locale's face
  auto off = Picture("Off", canvas->transform(), "coin");
  off->gameObject().SetActive(false);
  auto sparks = engine::CreateUiObject("Sparks", &canvas->transform())->AddComponent<engine::ParticleSystem>();
  sparks->playOnAwake = false;
  // Each of the two particles becomes an overlay item of its own, so the path Canvas/Sparks is
  // expected twice.
  sparks->Emit(2);

  render::SceneReader reader(TestLooks());
  const render::DrawScene scene = Read(reader);
  std::vector<std::string> paths;
  for (const auto& item : scene.overlay) paths.push_back(item.path);
  // The items follow the order in which the objects were added, children in their parent's place.
  // Window has only a mask and gives no item, and neither the unknown sprite nor the inactive
  // image appears.
  EXPECT_EQ(paths, (std::vector<std::string>{"Canvas/Coin", "Canvas/Flag", "Canvas/Bar", "Canvas/Window/Inside",
                                             "Canvas/Label", "Canvas/Sparks", "Canvas/Sparks"}));
  EXPECT_EQ(scene.particles.size(), 0u);  // the sparks are on the canvas, in pixels
  // A radius of half the width makes the particle's rectangle round.
  EXPECT_EQ(scene.overlay[5].cornerRadius, scene.overlay[5].size.x * 0.5f);
  const auto& c = scene.overlay[0];
  EXPECT_EQ(c.color, glm::vec4(1.f, 0.8f, 0.2f, 0.5f));
  EXPECT_EQ(c.cornerRadius, 10.f);
  EXPECT_EQ(c.size, glm::vec2(200.f, 100.f));
  EXPECT_FLOAT_EQ(c.corners[2].x - c.corners[0].x, 200.f);  // screen pixels at 1080 x 1920
  EXPECT_FALSE(c.clipped);
  EXPECT_EQ(scene.overlay[1].stripes.size(), 2u);
  EXPECT_EQ(scene.overlay[2].fill, render::FillKind::Horizontal);
  EXPECT_FLOAT_EQ(scene.overlay[2].fillAmount, 0.25f);
  EXPECT_EQ(scene.overlay[2].cornerRadius, 0.f);  // a plain rectangle
  ASSERT_TRUE(scene.overlay[3].clipped);
  EXPECT_EQ(scene.overlay[3].clip, glm::vec4(490.f, 910.f, 100.f, 100.f));
  EXPECT_TRUE(scene.overlay[4].isText);
  EXPECT_EQ(scene.overlay[4].text, "GO!");
  EXPECT_EQ(scene.overlay[4].fontSize, 80.f);
  EXPECT_TRUE(scene.overlay[4].cjkFont);
}

TEST_F(Reading, WorldSpaceCanvasesAreReadInWorldUnits) {
  {
    // The braces end the build scope before Read runs a frame, so by then the canvas and its text
    // have all their fields.
    engine::Engine::BuildScope build;  // as a scene builds it: fields first
    auto racer = GameObject::Create("Racer");
    racer->transform().SetPosition({3.f, 0.f, 5.f});
    auto canvasObject = engine::CreateUiObject("NameCanvas", &racer->transform());
    // The racer stands at (3, 0, 5), so 2.4 units above it puts the middle of the text at (3, 2.4,
    // 5).
    canvasObject->GetComponent<engine::RectTransform>()->anchoredPosition = {0.f, 2.4f};
    canvasObject->transform().SetLocalScale(glm::vec3(0.01f));
    canvasObject->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    auto name = engine::CreateUiObject("Name", &canvasObject->transform())->AddComponent<engine::Text>();
    name->text = "Player";
  }

  render::SceneReader reader(TestLooks());
  const render::DrawScene scene = Read(reader);
  EXPECT_TRUE(scene.overlay.empty());
  ASSERT_EQ(scene.worldUi.size(), 1u);
  const auto& item = scene.worldUi[0];
  EXPECT_EQ(item.text, "Player");
  // Corners 0 and 2 are opposite each other, so their average is the middle of the rectangle.
  const glm::vec3 middle = (item.corners[0] + item.corners[2]) * 0.5f;
  EXPECT_NEAR(glm::distance(middle, glm::vec3(3.f, 2.4f, 5.f)), 0.f, 1e-4f);
  EXPECT_NEAR(item.corners[2].x - item.corners[0].x, 1.f, 1e-4f);  // 100 units at 0.01
}

}  // namespace
