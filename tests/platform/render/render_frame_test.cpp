// What a person sees, drawn offscreen with Mesa: the home screen's buttons and labels,
// and a race frame of level 1 (the human's ball where the camera projects it, the sky
// above the track). Skipped, with the reason, where no OpenGL context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/game/autopilot.h"
#include "app/window/game_looks.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/ui/camera.h"
#include "platform/render/view.h"
#include "tests/screens/race_scene_fixture.h"

namespace {

constexpr int kWidth = 270, kHeight = 480;  // a quarter of the phone's screen

float Distance(glm::vec4 a, glm::vec4 b) { return glm::length(glm::vec3(a) - glm::vec3(b)); }
bool Dark(glm::vec4 c) { return c.r + c.g + c.b < 0.9f; }

class Drawn : public screens_test::RaceScene {
 protected:
  void SetUp() override {
    Boot();
    engine::Screen::SetSize({kWidth, kHeight});
    engine().Frame();
    std::string error;
    view_ = render::OffscreenView::Create(game::GameSceneReader(), error);
    if (!view_) GTEST_SKIP() << "no OpenGL context offscreen: " << error;
  }
  const render::Pixels& Shoot() { return view_->Shoot(); }
  // The same frame without the overlay canvases.
  render::Pixels ShootWorldOnly() {
    view_->context().MakeCurrent();
    view_->context().BindTarget({kWidth, kHeight});
    view_->view().Draw({kWidth, kHeight}, [](render::DrawScene& scene) { scene.overlay.clear(); });
    return view_->context().Read();
  }
  // The share of the pixels wholly inside the rectangle that pass.
  template <class Test>
  static float Share(const render::Pixels& p, const engine::Rect& r, Test test) {
    int hit = 0, all = 0;
    for (int y = static_cast<int>(std::ceil(r.y)); y + 1 <= static_cast<int>(std::floor(r.y + r.height)); ++y)
      for (int x = static_cast<int>(std::ceil(r.x)); x + 1 <= static_cast<int>(std::floor(r.x + r.width)); ++x, ++all)
        hit += test(p.At(x, y)) ? 1 : 0;
    return all ? static_cast<float>(hit) / static_cast<float>(all) : 0.f;
  }
  static glm::vec4 Expected(const engine::Image& image) {
    return image.color * render::Looks::Load().Sprite(image.sprite).color;
  }
  std::unique_ptr<render::OffscreenView> view_;
};

TEST_F(Drawn, TheHomeScreensButtonsShowTheirColourAndTheirLabels) {
  const render::Pixels& p = Shoot();
  ASSERT_EQ(p.width, kWidth);
  ASSERT_EQ(p.height, kHeight);
  StartUI& home = *ui().startUI;
  for (const auto& button : {home.skinButton, home.shopButton, home.spinButton, home.settingButton}) {
    ASSERT_TRUE(button);
    auto image = button->GetComponent<engine::Image>();
    ASSERT_TRUE(image) << PathOf(*button);
    const engine::Rect r = button->GetComponent<engine::RectTransform>()->screenRect();
    // A strip along the top is clear of the label in the middle.
    const engine::Rect edge{r.x + r.width * 0.3f, r.y + r.height * 0.8f, r.width * 0.4f, r.height * 0.15f};
    const glm::vec4 want = Expected(*image);
    EXPECT_GT(Share(p, edge, [&](glm::vec4 c) { return Distance(c, want) < 0.06f; }), 0.9f) << PathOf(*button);
    EXPECT_GT(Share(p, r, [](glm::vec4 c) { return Dark(c); }), 0.01f) << PathOf(*button) << ": no label drawn";
  }

  // The start button is the clear screen-wide button: where nothing else is drawn the
  // race shows through it, and its label is light letters with dark edges.
  auto start = home.tapToStartButton;
  const engine::Rect whole = start->GetComponent<engine::RectTransform>()->screenRect();
  const render::Pixels world = ShootWorldOnly();
  int clear = 0, same = 0;
  const auto drawn = engine::DrawList();
  for (int y = 4; y < kHeight; y += 8)
    for (int x = 4; x < kWidth; x += 8) {
      bool covered = false;
      for (const auto& d : drawn)
        if (d.graphic.Get() != start->targetGraphic.Get() &&
            engine::Rect{d.screenRect.x - 2.f, d.screenRect.y - 2.f, d.screenRect.width + 4.f, d.screenRect.height + 4.f}
                .Contains({x + 0.5f, y + 0.5f}))
          covered = true;
      if (covered || !whole.Contains({x, y})) continue;
      ++clear;
      same += Distance(p.At(x, y), world.At(x, y)) < 0.02f ? 1 : 0;
    }
  ASSERT_GT(clear, 20);
  EXPECT_EQ(same, clear);
  engine::Ref<engine::Text> label;
  for (auto& t : start->gameObject().GetComponentsInChildren<engine::Text>()) label = t;
  ASSERT_TRUE(label);
  const engine::Rect text = label->GetComponent<engine::RectTransform>()->screenRect();
  EXPECT_GT(Share(p, text, [](glm::vec4 c) { return Dark(c); }), 0.01f);
  EXPECT_GT(Share(p, text, [](glm::vec4 c) { return c.r > 0.95f && c.g > 0.95f && c.b > 0.95f; }), 0.05f);
}

TEST_F(Drawn, ARaceFrameShowsTheHumansBallWhereTheCameraSeesItAndTheSkyAboveTheTrack) {
  Tap(ui().startUI->tapToStartButton);
  game::Autopilot pilot(game::HumanMode::Autopilot);
  Player& human = *gm().player;
  auto grown = [&] {
    pilot.Drive();
    // Clear of the block's back wall, which a camera behind him looks over.
    return gm().IsPlaying() && human.snowball->CurrentScale() > 0.8f && human.transform().position().z > -6.f;
  };
  ASSERT_TRUE(engine().RunUntil(grown, 40.0));
  engine().Frame();

  auto camera = engine::Camera::main();
  ASSERT_TRUE(camera);
  Snowball& ball = *human.snowball;
  const glm::vec3 centre = ball.sphere->position();
  const glm::vec3 high = human.transform().position() + glm::vec3(0.f, 25.f, 150.f);  // nothing is there: sky
  auto onScreen = [&](const glm::vec3& p) {
    const glm::vec3 s = camera->WorldToScreenPoint(p);
    return s.z > 0.f && s.x > 20.f && s.y > 20.f && s.x < kWidth - 20.f && s.y < kHeight - 20.f;
  };
  if (!onScreen(centre) || !onScreen(high)) {
    // Today's camera does not follow the human: put it behind him, as the race camera is.
    camera->transform().SetPosition(human.transform().position() + glm::vec3(0.f, 6.f, -9.f));
    camera->transform().LookAt(human.transform().position() + glm::vec3(0.f, 1.f, 6.f));
  }
  ASSERT_TRUE(onScreen(centre));
  ASSERT_TRUE(onScreen(high));
  const glm::vec3 seen = camera->WorldToScreenPoint(centre);
  const render::Pixels with = Shoot();
  const glm::ivec2 at(glm::round(glm::vec2(seen)));
  const glm::vec4 c = with.At(at.x, at.y);
  EXPECT_GT(std::min({c.r, c.g, c.b}), 0.9f) << "the ball is snow white, got " << c.r << " " << c.g << " " << c.b;

  // Without the ball the pixel shows what lies behind it.
  ball.gameObject().SetActive(false);
  const render::Pixels without = Shoot();
  ball.gameObject().SetActive(true);
  EXPECT_GT(Distance(without.At(at.x, at.y), c), 0.08f);

  // Without the HUD: the sky high above the track, the snow beside the human.
  const render::Pixels world = ShootWorldOnly();
  const glm::vec3 up = camera->WorldToScreenPoint(high);
  const glm::vec4 sky = world.At(static_cast<int>(up.x), static_cast<int>(up.y));
  EXPECT_LT(Distance(sky, glm::vec4(render::Looks::Load().sky, 1.f)), 0.03f);
  const glm::vec3 beside = camera->WorldToScreenPoint(human.transform().position() + glm::vec3(2.5f, 0.f, 0.f));
  const glm::vec4 track = world.At(static_cast<int>(beside.x), static_cast<int>(beside.y));
  EXPECT_GT(Distance(sky, track), 0.15f);
}

}  // namespace
