// The named joystick: clamped input, applied at the start of the next frame.
#include "platform/engine/input/joystick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/log/debug_log.h"

namespace {

using engine::Joystick;

class JoystickTest : public ::testing::Test {
 protected:
  engine::Engine engine;
};

struct ClampCase {
  float x, y;
  float wantX, wantY;
};

TEST_F(JoystickTest, InputIsClampedOntoTheUnitDisc) {
  const float d = std::sqrt(0.5f);
  const ClampCase cases[] = {
      {0.3f, -0.4f, 0.3f, -0.4f},  // inside: kept as is
      {0.0f, 1.0f, 0.0f, 1.0f},    // on the rim
      {2.0f, 0.0f, 1.0f, 0.0f},    // an axis past its end
      {0.0f, -5.0f, 0.0f, -1.0f},
      {1.0f, 1.0f, d, d},          // a corner: scaled back to length 1
      {-3.0f, 4.0f, -d, d},        // axes clamp first, then the length
      {0.9f, 0.6f, 0.9f / std::hypot(0.9f, 0.6f), 0.6f / std::hypot(0.9f, 0.6f)},
  };
  auto& stick = Joystick::Get("movement");
  for (const auto& c : cases) {
    stick.Set(c.x, c.y);
    engine.Frame();
    EXPECT_NEAR(stick.Horizontal(), c.wantX, 1e-5f) << c.x << ", " << c.y;
    EXPECT_NEAR(stick.Vertical(), c.wantY, 1e-5f) << c.x << ", " << c.y;
    EXPECT_LE(stick.magnitude(), 1.0f + 1e-6f);
    EXPECT_EQ(stick.Direction(), glm::vec2(stick.Horizontal(), stick.Vertical()));
  }
}

TEST_F(JoystickTest, InputThatIsNotANumberIsRefusedWithAWarning) {
  auto& stick = Joystick::Get("movement");
  stick.Set(0.5f, 0.0f);
  engine.Frame();
  stick.Set(std::numeric_limits<float>::quiet_NaN(), 0.2f);
  stick.Set(0.1f, std::numeric_limits<float>::infinity());
  engine.Frame();
  EXPECT_FLOAT_EQ(stick.Horizontal(), 0.5f);
  EXPECT_FLOAT_EQ(stick.Vertical(), 0.0f);
  EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, "Joystick 'movement'"));
}

// Reads the stick in every Update, as the racer's movement does.
class StickReader : public engine::Component {
 public:
  void Update() override {
    seen.push_back(Joystick::Get("movement").Direction());
    if (onUpdate) onUpdate();
  }
  std::vector<glm::vec2> seen;
  std::function<void()> onUpdate;
};

TEST_F(JoystickTest, ValuesApplyAtTheStartOfTheNextFrame) {
  auto go = engine::GameObject::Create("Player");
  auto reader = go->AddComponent<StickReader>();
  auto& stick = Joystick::Get("movement");

  stick.Set(0.0f, 1.0f);
  EXPECT_EQ(stick.Direction(), glm::vec2(0.0f));  // queued, not yet seen
  EXPECT_TRUE(stick.hasPending());
  engine.Frame();  // frame 1: start step, then the first Update reads the new value
  ASSERT_EQ(reader->seen.size(), 1u);
  EXPECT_EQ(reader->seen[0], glm::vec2(0, 1));

  // Set during an Update: the rest of that frame still reads the old value.
  reader->onUpdate = [&] {
    stick.Set(-1.0f, 0.0f);
    stick.Release();  // the last call before the frame wins
    stick.Set(0.5f, 0.0f);
    reader->onUpdate = nullptr;
  };
  engine.Frame();
  EXPECT_EQ(stick.Direction(), glm::vec2(0, 1));
  engine.Frame();
  EXPECT_EQ(reader->seen.back(), glm::vec2(0.5f, 0.0f));

  stick.Release();
  engine.Frame();
  EXPECT_EQ(reader->seen.back(), glm::vec2(0.0f));
  engine.Frame();
  EXPECT_EQ(reader->seen.back(), glm::vec2(0.0f));  // released stays released
}

TEST_F(JoystickTest, NamedSticksAreSeparateAndReadOnWorldAxes) {
  auto& movement = Joystick::Get("movement");
  auto& other = Joystick::Get("camera");
  EXPECT_EQ(&movement, &Joystick::Get("movement"));
  EXPECT_NE(&movement, &other);
  movement.Set(0.6f, -0.8f);
  engine.Frame();
  EXPECT_EQ(other.Direction(), glm::vec2(0.0f));
  EXPECT_EQ(movement.WorldDirection(), glm::vec3(0.6f, 0.0f, -0.8f));  // stick up is +z
}

}  // namespace
