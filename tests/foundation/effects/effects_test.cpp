/*
 * Runs small visual and helper components through real engine frames and reads what they leave
 * behind, such as a material property, a label's text or a blend shape weight. The fixture's
 * engine has to exist before the first object is created, and time passes only when a test asks
 * for frames, so the expected values can be given in frames at 60 per second. Setting the time
 * scale to 0 separates components that follow real time from those that follow game time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/effects/fps.h"
#include "foundation/effects/self_destruct.h"
#include "foundation/effects/test_key.h"
#include "foundation/effects/ui_shine_fx.h"
#include "foundation/effects/utils.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/ui.h"

namespace {

class EffectsTest : public ::testing::Test {
 protected:
  engine::Engine engine;
};

// Marks the material before each frame, so a frame that writes nothing shows as -1.
struct ShineProbe {
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>("Shine");
  float Step(engine::Engine& engine) {
    // A sweep writes values from 0 to below 1, so -1 cannot be mistaken for one of them.
    material->SetFloat(UIShineFx::kShineProperty, -1.f);
    engine.Frame();
    return material->GetFloat(UIShineFx::kShineProperty);
  }
};

TEST_F(EffectsTest, ShineSweepsInRealTimeRestsAndSweepsAgainWhilePaused) {
  ShineProbe probe;
  auto object = engine::GameObject::Create("Cell");
  object->AddComponent<engine::Image>()->material = probe.material;
  auto shine = object->AddComponent<UIShineFx>();
  engine.SetTimeScale(0);  // the sweep ignores pauses

  std::vector<float> written;
  // Four seconds are 240 frames: about 60 for the sweep, 120 for the rest, and some 60 more in
  // which the second sweep must show up.
  for (int i = 0; i < 60 * 4; ++i) written.push_back(probe.Step(engine));
  // Rising over one second, then 0 at the wrap.
  size_t wrap = 0;
  while (wrap < written.size() && written[wrap] != 0.f) ++wrap;
  // Stops the test if no wrap was found, since the lines below index the vector around it.
  ASSERT_LT(wrap, written.size());
  EXPECT_NEAR(static_cast<double>(wrap), 60.0, 2.0);
  for (size_t i = 1; i < wrap; ++i) EXPECT_GT(written[i], written[i - 1]);
  EXPECT_LT(written[wrap - 1], 1.f);
  // Then no writes for two seconds, then rising again.
  size_t idle = wrap + 1;
  while (idle < written.size() && written[idle] == -1.f) ++idle;
  // Counts only the frames without a write: with the wrap at 60 and the next write at 181, that is
  // 181 - 60 - 1 = 120.
  EXPECT_NEAR(static_cast<double>(idle - wrap - 1), 120.0, 2.0);
  ASSERT_LT(idle, written.size());
  EXPECT_GT(written[idle], 0.f);
  EXPECT_LT(written[idle], 0.1f);

  // Disabled mid-rest: the wait is dropped and the sweep goes on from where it stood.
  while (probe.Step(engine) != 0.f) {
  }
  // The loop above ended on the frame that wrote 0, so the two-second rest has only just begun.
  // The flag must be true again right after disabling, and the first frame after enabling must
  // write a value above 0 instead of leaving the marker.
  shine->SetEnabled(false);
  EXPECT_TRUE(shine->canShine);
  engine.RunFrames(10);
  shine->SetEnabled(true);
  EXPECT_GT(probe.Step(engine), 0.f);
}

TEST_F(EffectsTest, SelfDestructAfterItsDelayButNeverAtZero) {
  auto doomed = engine::GameObject::Create("Doomed");
  doomed->AddComponent<SelfDestruct>();
  auto kept = engine::GameObject::Create("Kept");
  // A delay of 0 means the object is kept, not that it is destroyed at once.
  kept->AddComponent<SelfDestruct>()->selfdestruct_in = 0.f;
  // 3.9 and then 4.1 seconds in total bracket the default delay from both sides. The reference
  // itself turns false once its object is destroyed.
  engine.RunFor(3.9);
  EXPECT_TRUE(doomed);
  engine.RunFor(0.2);
  EXPECT_FALSE(doomed);
  engine.RunFor(10);
  EXPECT_TRUE(kept);
}

TEST_F(EffectsTest, FramesPerSecondShowsTheMeanRateAndZeroWhilePaused) {
  auto object = engine::GameObject::Create("Fps");
  auto text = object->AddComponent<engine::Text>();
  object->AddComponent<FramesPerSecond>();
  engine.RunFor(0.6);
  EXPECT_EQ(text->text, "FPS 60.00");
  engine.SetTimeScale(0);
  engine.RunFrames(3);
  // While paused the text has to drop to 0.00; keeping the last 60.00 would fail.
  EXPECT_EQ(text->text, "FPS 0.00");
  engine.SetTimeScale(1);
  engine.RunFor(0.6);
  EXPECT_EQ(text->text, "FPS 60.00");

  // Without a Text beside it the component logs once at Info level and switches itself off on its
  // first frame.
  auto bare = engine::GameObject::Create("Bare")->AddComponent<FramesPerSecond>();
  engine.Frame();
  EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Info, "FramesPerSecond needs a GUIText component!"));
  EXPECT_FALSE(bare->enabled());
}

TEST_F(EffectsTest, FpsDrawsASmoothedRateInTheOverlay) {
  auto fps = engine::GameObject::Create("Fps")->AddComponent<Fps>();
  // The smoothed rate needs time to approach the real one; five seconds bring it within 1 of 60.
  engine.RunFor(5);
  EXPECT_EQ(ImmediateGui::Get().depth, 2);
  EXPECT_NEAR(fps->smoothedFps, 60.f, 1.f);
  ASSERT_EQ(ImmediateGui::Get().labels().size(), 1u);
  const auto& label = ImmediateGui::Get().labels()[0];
  EXPECT_EQ(label.text, fps->label());
  // Searching backwards from position 0 is a test for a prefix. The leading 5 shows that the
  // smoothed rate is still just under 60.
  EXPECT_EQ(label.text.rfind("FPS: 5", 0), 0u);
  EXPECT_EQ(label.rect, glm::vec4(5, 40, 200, 100));
  EXPECT_EQ(label.fontSize, 30);
  EXPECT_EQ(ShortestFloat(60.f), "60");
  EXPECT_EQ(TwoDecimals(59.996f), "60.00");
}

TEST_F(EffectsTest, TestKeyStepsABlendShapeThroughItsValues) {
  auto object = engine::GameObject::Create("Face");
  auto key = object->AddComponent<TestKey>();
  key->mouth = object->AddComponent<engine::SkinnedMeshRenderer>();
  key->listValue = {10.f, 20.f, 30.f};
  // A click moves to the next entry first and then applies it. Starting at index 0, the first
  // click gives 20, the second 30, and the third wraps round to 10.
  const float expected[] = {20.f, 30.f, 10.f};
  for (float weight : expected) {
    key->OnClick(2);
    EXPECT_FLOAT_EQ(key->mouth->GetBlendShapeWeight(2), weight);
  }
  EXPECT_FLOAT_EQ(key->mouth->GetBlendShapeWeight(1), 0.f);

  key->OnClick(8);
  EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, "no blend shape key 8"));

  // After three clicks the index is back at 0 and the weight is 10. An empty list must leave both
  // alone; wrapping by its size would divide by zero.
  key->listValue.clear();
  key->OnClick(2);  // nothing to step through
  EXPECT_EQ(key->id[2], 0);
  EXPECT_FLOAT_EQ(key->mouth->GetBlendShapeWeight(2), 10.f);
}

TEST_F(EffectsTest, PointerCheckAsksTheInterfaceForAHitAtThePointer) {
  auto canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto panel = engine::CreateUiObject("Panel", &canvas->transform());
  auto rect = panel->GetComponent<engine::RectTransform>();
  rect->sizeDelta = {400.f, 400.f};
  auto image = panel->AddComponent<engine::Image>();
  engine.Frame();
  const glm::vec2 over = rect->screenCenter();
  auto& input = engine::UiInput::Current();

  EXPECT_FALSE(Utils::IsPointerOverUIObject());  // no pointer yet
  input.PointerDown(over);
  engine.Frame();
  EXPECT_TRUE(Utils::IsPointerOverUIObject());
  // The panel is 400 wide, so its edge lies 200 from the centre and a shift of 300 lands outside.
  input.PointerMove(over + glm::vec2(300.f, 0.f));
  engine.Frame();
  EXPECT_FALSE(Utils::IsPointerOverUIObject());  // beside the panel
  input.PointerMove(over);
  engine.Frame();
  // No frame runs before the next check, so the flag has to be read at the time of the call.
  image->raycastTarget = false;
  EXPECT_FALSE(Utils::IsPointerOverUIObject());  // shown, but takes no hits
}

}  // namespace
