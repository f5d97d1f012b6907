// Spline containers held by objects and the animator that drives its object along one.
#include "platform/engine/spline/spline_components.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/math/math_ext.h"
#include "tests/platform/engine/core/engine_test_support.h"

using engine::GameObject;
using engine::Ref;
using engine::SplineAnimate;
using engine::SplineContainerComponent;

namespace {

constexpr float kEps = 1e-4f;

// The engine comes from the base fixture and steps 60 frames to the second, so 30 frames are half
// of a one-second ride.
class SplineComponents : public engine_test::EngineTest {
 protected:
  // A straight 10-long spline along the holder's +z, the holder placed at (10, 0, 0).
  Ref<SplineContainerComponent> Straight() {
    auto o = GameObject::Create("Curve");
    o->transform().SetPosition({10, 0, 0});
    auto c = o->AddComponent<SplineContainerComponent>();
    c->Spline().Add(engine::BezierKnot({0, 0, 0}));
    c->Spline().Add(engine::BezierKnot({0, 0, 10}));
    return c;
  }
  // The ride covers 10 units in one second, about 0.17 a frame. The object's name matters too: the
  // missing-container test expects "Rider" in the warning.
  Ref<SplineAnimate> Rider(const Ref<SplineContainerComponent>& container, bool playOnAwake = false) {
    auto o = GameObject::Create("Rider");
    auto a = o->AddComponent<SplineAnimate>();
    a->Container = container;
    a->Duration = 1.f;
    // Set after AddComponent, so the component has to read the flag later than its own creation
    // for it to count.
    a->PlayOnAwake = playOnAwake;
    return a;
  }
};

TEST_F(SplineComponents, ContainersEvaluateThroughTheirObject) {
  auto c = Straight();
  EXPECT_LT(glm::length(c->EvaluatePosition(0.5f) - glm::vec3(10, 0, 5)), kEps);
  EXPECT_FLOAT_EQ(c->CalculateLength(), 10.f);
  // Turned a quarter about y and doubled: +z becomes +x, the length doubles.
  c->transform().SetRotation(engine::math::Euler(0, 90, 0));
  c->transform().SetLocalScale({2, 2, 2});
  // The local end (0, 0, 10) is scaled to (0, 0, 20), turned to (20, 0, 0), then moved by the
  // holder's (10, 0, 0).
  EXPECT_LT(glm::length(c->EvaluatePosition(1.f) - glm::vec3(30, 0, 0)), 1e-3f);
  // Directions keep unit length: the scale of 2 must not show here, and a turn about y leaves up
  // alone.
  EXPECT_LT(glm::length(c->EvaluateTangent(0.5f) - glm::vec3(1, 0, 0)), 1e-3f);
  EXPECT_LT(glm::length(c->EvaluateUpVector(0.5f) - glm::vec3(0, 1, 0)), 1e-3f);
  EXPECT_NEAR(c->CalculateLength(), 20.f, 1e-3f);
  glm::vec3 p, t, u;
  EXPECT_TRUE(c->Evaluate(0.f, p, t, u));
  EXPECT_LT(glm::length(p - glm::vec3(10, 0, 0)), kEps);
  // The local container is untouched by the object's pose.
  EXPECT_LT(glm::length(c->Container().EvaluatePosition(1.f) - glm::vec3(0, 0, 10)), kEps);
}

TEST_F(SplineComponents, SplineAnimateMovesItsObjectToTheEndAndStops) {
  auto rider = Rider(Straight());
  std::vector<glm::vec3> heard;
  rider->Updated.Add([&](const glm::vec3& p, const glm::quat&) {
    heard.push_back(p);
    // Listeners hear the pose once the object has it.
    EXPECT_EQ(rider->transform().position(), p);
  });
  rider->Play();
  EXPECT_TRUE(rider->IsPlaying());
  EXPECT_LT(glm::length(rider->transform().position() - glm::vec3(10, 0, 0)), kEps);  // at the start at once

  engine.RunFrames(30);  // half a second
  EXPECT_TRUE(rider->IsPlaying());
  // The allowance is a little over one frame of travel, 10 / 60 = 0.17, so a start counted one
  // frame off still passes.
  EXPECT_NEAR(rider->transform().position().z, 5.f, 0.2f);
  // Aligned to the spline: facing along +z.
  EXPECT_LT(glm::length(rider->transform().forward() - glm::vec3(0, 0, 1)), 1e-3f);

  // An ASSERT, because the end pose and the count below mean nothing while the ride still runs.
  ASSERT_TRUE(engine.RunUntil([&] { return !rider->IsPlaying(); }, 3.0));
  EXPECT_LT(glm::length(rider->transform().position() - glm::vec3(10, 0, 10)), kEps);
  ASSERT_FALSE(heard.empty());
  EXPECT_LT(glm::length(heard.back() - glm::vec3(10, 0, 10)), kEps);
  const size_t count = heard.size();
  EXPECT_NEAR(static_cast<float>(count), 60.f, 2.f);  // one notice per frame of the ride
  engine.RunFrames(20);
  EXPECT_EQ(heard.size(), count);  // stopped: no more notices, no more movement
  EXPECT_LT(glm::length(rider->transform().position() - glm::vec3(10, 0, 10)), kEps);
}

TEST_F(SplineComponents, PlayRestartsFromTheStart) {
  auto rider = Rider(Straight());
  rider->Play();
  // 80 frames outlast the 60 of the ride, so the second Play meets an ended rider and must clear
  // its elapsed time. Otherwise z would not be near 5 after the next 30 frames.
  engine.RunFrames(80);
  ASSERT_FALSE(rider->IsPlaying());
  rider->Play();
  EXPECT_TRUE(rider->IsPlaying());
  EXPECT_LT(glm::length(rider->transform().position() - glm::vec3(10, 0, 0)), kEps);
  engine.RunFrames(30);
  EXPECT_NEAR(rider->transform().position().z, 5.f, 0.2f);
  rider->Pause();
  const glm::vec3 at = rider->transform().position();
  engine.RunFrames(10);
  EXPECT_EQ(rider->transform().position(), at);
}

TEST_F(SplineComponents, PlayOnAwakeStartsWithTheFirstFrame) {
  auto container = Straight();
  auto eager = Rider(container, true);
  auto waiting = Rider(container, false);
  // Away from the curve's start at (10, 0, 0), so being placed on the curve by mistake would show.
  waiting->transform().SetPosition({-3, 0, 0});
  engine.RunFrames(2);
  EXPECT_TRUE(eager->IsPlaying());
  EXPECT_GT(eager->transform().position().z, 0.f);
  EXPECT_FALSE(waiting->IsPlaying());
  EXPECT_EQ(waiting->transform().position(), glm::vec3(-3, 0, 0));
}

TEST_F(SplineComponents, NoneAlignmentKeepsTheRotationAndEasingShapesTheRide) {
  auto rider = Rider(Straight());
  rider->Alignment = engine::SplineAlignment::None;
  rider->Easing = engine::SplineEasing::EaseOut;
  const glm::quat turned = engine::math::Euler(0, 45, 0);
  rider->transform().SetRotation(turned);
  rider->Play();
  engine.RunFrames(30);
  // At even speed the rider would be near z = 5 by now, so passing 6 has to come from the easing.
  EXPECT_GT(rider->transform().position().z, 6.f);  // ease-out is ahead of the clock
  // Compared part by part, which is stricter than comparing orientations: q and -q turn alike but
  // would differ here.
  EXPECT_LT(glm::length(glm::vec4(rider->transform().rotation().x, rider->transform().rotation().y,
                                  rider->transform().rotation().z, rider->transform().rotation().w) -
                        glm::vec4(turned.x, turned.y, turned.z, turned.w)),
            1e-4f);
}

TEST_F(SplineComponents, AMissingContainerWarnsAndNothingMoves) {
  // An empty Ref stands for no container; Play has to report it and leave the pose alone.
  auto rider = Rider(Ref<SplineContainerComponent>());
  rider->transform().SetPosition({1, 2, 3});
  rider->Play();
  EXPECT_TRUE(LoggedWarning("SplineAnimate on Rider has no spline container"));
  engine.RunFrames(5);
  EXPECT_EQ(rider->transform().position(), glm::vec3(1, 2, 3));
  // A container destroyed during the ride stops it.
  auto container = Straight();
  rider->Container = container;
  rider->Play();
  // Destroyed after Play, so the ride is already under way. The frames that follow let the
  // destruction take effect and the rider notice it.
  engine::Destroy(container->gameObject());
  engine.RunFrames(3);
  EXPECT_FALSE(rider->IsPlaying());
}

TEST_F(SplineComponents, AListenerMayDestroyTheRider) {
  auto rider = Rider(Straight());
  int heard = 0, second = 0;
  rider->Updated.Add([&](const glm::vec3&, const glm::quat&) {
    // Destroys the rider from inside its own notice, while its listeners are still being called.
    // The second listener was added later, so its count shows whether that round was finished.
    if (++heard == 3) engine::Destroy(rider->gameObject());
  });
  rider->Updated.Add([&](const glm::vec3&, const glm::quat&) { ++second; });
  rider->Play();
  // Seven frames remain after the third notice; a rider still updated after its destruction would
  // push the counts past 3.
  engine.RunFrames(10);
  EXPECT_EQ(heard, 3);
  EXPECT_EQ(second, 3);  // the frame it was destroyed still finished its notices
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 0u);
}

}  // namespace
