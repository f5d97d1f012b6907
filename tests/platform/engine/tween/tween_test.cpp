// Tweens: end states, progress and eases, delay, loops, unscaled time, callbacks, kills.
#include "platform/engine/tween/tween.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "tests/platform/engine/core/engine_test_support.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::Transform;
using engine::TweenRef;
using engine_test::EngineTest;
namespace tween = engine::tween;

constexpr float kTol = 1e-3f;

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTol);
  EXPECT_NEAR(actual.y, expected.y, kTol);
  EXPECT_NEAR(actual.z, expected.z, kTol);
}

// Yaw 0 faces +z and yaw 90 faces +x. Comparing directions instead of angles avoids wrapping
// trouble, since -90 and 270 give the same vector.
glm::vec3 YawForward(float degrees) {
  return {std::sin(glm::radians(degrees)), 0.f, std::cos(glm::radians(degrees))};
}

// An object at local (1,2,3) under a parent at (10,0,0) turned 90 degrees, so world
// and local values differ.
class TweenTest : public EngineTest {
 protected:
  void SetUp() override {
    parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    go = GameObject::Create("moved", &parent->transform());
    // In world space this is (13, 2, -1): the parent's quarter turn takes local (1, 2, 3) to (3,
    // 2, -1), and its position adds 10 to x. The single-axis world moves below keep the other two
    // of these numbers.
    T().SetLocalPosition({1, 2, 3});
  }
  Transform& T() { return go->transform(); }
  // Runs frames for this many seconds of headless time.
  void Run(double seconds) { engine.RunFrames(static_cast<int>(std::lround(seconds * 60))); }

  engine::Ref<GameObject> parent, go;
  float value = 0;
  // Uses the address of value as the tween's target, so killing the tweens of the transform leaves
  // this one running. The getter supplies the start value, which is why tests reset value before
  // building another.
  TweenRef ValueTween(float end, float duration) {
    return tween::To(
        &value, [this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
};

TEST_F(TweenTest, EachBuilderReachesItsEndState) {
  struct Case {
    const char* name;
    std::function<TweenRef(Transform&)> make;
    std::function<void(Transform&)> check;
  };
  const std::vector<glm::vec3> path = {{12, 0, 0}, {12, 4, 0}};
  // World builders are checked against world values and local ones against local values.
  // LocalRotate is the exception: its 45 degrees are seen in world space on top of the parent's
  // 90, hence 135.
  const Case cases[] = {
      {"Move", [](Transform& t) { return tween::Move(t, {5, 5, 5}, 1); },
       [](Transform& t) { ExpectVec(t.position(), {5, 5, 5}); }},
      {"LocalMove", [](Transform& t) { return tween::LocalMove(t, {5, 5, 5}, 1); },
       [](Transform& t) { ExpectVec(t.localPosition(), {5, 5, 5}); }},
      {"MoveX", [](Transform& t) { return tween::MoveX(t, 4, 1); },
       [](Transform& t) { ExpectVec(t.position(), {4, 2, -1}); }},
      {"MoveZ", [](Transform& t) { return tween::MoveZ(t, 6, 1); },
       [](Transform& t) { ExpectVec(t.position(), {13, 2, 6}); }},
      {"LocalMoveY", [](Transform& t) { return tween::LocalMoveY(t, 7, 1); },
       [](Transform& t) { ExpectVec(t.localPosition(), {1, 7, 3}); }},
      {"LocalMoveZ", [](Transform& t) { return tween::LocalMoveZ(t, -1, 1); },
       [](Transform& t) { ExpectVec(t.localPosition(), {1, 2, -1}); }},
      {"Scale", [](Transform& t) { return tween::Scale(t, glm::vec3(2, 3, 4), 1); },
       [](Transform& t) { ExpectVec(t.localScale(), {2, 3, 4}); }},
      {"ScaleUniform", [](Transform& t) { return tween::Scale(t, 2.f, 1); },
       [](Transform& t) { ExpectVec(t.localScale(), {2, 2, 2}); }},
      {"ScaleX", [](Transform& t) { return tween::ScaleX(t, 5, 1); },
       [](Transform& t) { ExpectVec(t.localScale(), {5, 1, 1}); }},
      {"ScaleY", [](Transform& t) { return tween::ScaleY(t, 0, 1); },
       [](Transform& t) { ExpectVec(t.localScale(), {1, 0, 1}); }},
      {"Rotate", [](Transform& t) { return tween::Rotate(t, {0, 45, 0}, 1); },
       [](Transform& t) { ExpectVec(t.forward(), YawForward(45)); }},
      {"LocalRotate", [](Transform& t) { return tween::LocalRotate(t, {0, 45, 0}, 1); },
       [](Transform& t) { ExpectVec(t.forward(), YawForward(135)); }},
      {"Path", [&](Transform& t) { return tween::Path(t, path, 1); },
       [](Transform& t) { ExpectVec(t.position(), {12, 4, 0}); }},
      {"LocalPath", [&](Transform& t) { return tween::LocalPath(t, path, 1); },
       [](Transform& t) { ExpectVec(t.localPosition(), {12, 4, 0}); }},
      {"CatmullRomPath", [&](Transform& t) { return tween::Path(t, path, 1, engine::PathType::CatmullRom); },
       [](Transform& t) { ExpectVec(t.position(), {12, 4, 0}); }},
      {"LocalCatmullRomPath",
       [&](Transform& t) { return tween::LocalPath(t, path, 1, engine::PathType::CatmullRom); },
       [](Transform& t) { ExpectVec(t.localPosition(), {12, 4, 0}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Position, rotation and scale are all put back, because the checks also cover the parts a
    // builder must not touch: ScaleX expects (5, 1, 1), which a scale left by an earlier case
    // would break.
    T().SetLocalPosition({1, 2, 3});
    T().SetLocalRotation(glm::quat(1, 0, 0, 0));
    T().SetLocalScale(glm::vec3(1));
    int completed = 0;
    // The returned handle is dropped at once, so the manager alone has to keep the tween going.
    c.make(T()).OnComplete([&] { ++completed; });
    Run(1.0);
    EXPECT_EQ(completed, 1);
    c.check(T());
    // Running on past the end shows that completion is reported once and that the ended tween has
    // left the manager.
    Run(0.5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(engine.tweens().count(), 0u);
  }
}

TEST_F(TweenTest, CompletesOnTheFrameItsDurationIsReached) {
  bool done = false;
  ValueTween(10, 1).OnComplete([&] { done = true; });
  // At 60 frames a second the 60th frame completes a one-second tween. Rounding in the summed
  // frame times must neither bring that forward nor put it off by a frame.
  engine.RunFrames(59);
  EXPECT_FALSE(done);
  engine.Frame();
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(value, 10);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  struct Case {
    std::optional<Ease> ease;
    float atHalf;
  };
  // Half the time of a run from 0 to 10: OutQuad gives 1 - 0.5 * 0.5 = 0.75, so 7.5, and InQuad
  // gives 0.25, so 2.5. An empty ease leaves the default in place.
  const Case cases[] = {{std::nullopt, 7.5f}, {Ease::OutQuad, 7.5f}, {Ease::Linear, 5.f}, {Ease::InQuad, 2.5f}};
  for (const auto& c : cases) {
    value = 0;
    auto t = ValueTween(10, 1);
    if (c.ease) t.SetEase(*c.ease);
    Run(0.5);
    EXPECT_NEAR(value, c.atHalf, 1e-3);
    // Stopped halfway, or it would go on writing to value during the next case.
    t.Kill();
  }
}

TEST_F(TweenTest, StraightPathRunsByLength) {
  T().SetParent(nullptr);
  T().SetPosition({0, 0, 0});
  // The path starts at the object's own position, so its length is 10 + 10 = 20. A quarter of the
  // time covers 5 units, half reaches the corner, and three quarters are 5 units into the second
  // leg.
  tween::Path(T(), {{10, 0, 0}, {10, 0, 10}}, 1).SetEase(Ease::Linear);
  Run(0.25);
  ExpectVec(T().position(), {5, 0, 0});
  Run(0.25);
  ExpectVec(T().position(), {10, 0, 0});
  Run(0.25);
  ExpectVec(T().position(), {10, 0, 5});
}

TEST_F(TweenTest, CurvedPathPassesThroughEveryWaypoint) {
  T().SetParent(nullptr);
  T().SetPosition({0, 0, 0});
  tween::Path(T(), {{10, 0, 0}, {10, 0, 10}}, 2, engine::PathType::CatmullRom).SetEase(Ease::Linear);
  float nearest = 1e9f;
  float offLine = 0;  // how far it leaves the straight path somewhere
  // 120 frames are the full two seconds. With roughly 20 units to cover, a frame moves about 0.17,
  // so some frame should land well within 0.2 of the waypoint.
  for (int i = 0; i < 120; ++i) {
    engine.Frame();
    const glm::vec3 p = T().position();
    nearest = std::min(nearest, glm::length(p - glm::vec3(10, 0, 0)));
    // The straight legs lie on z = 0 and x = 10, so the smaller of the two distances is 0 anywhere
    // on them. A value above 0 means the curve has left both.
    offLine = std::max(offLine, std::min(std::abs(p.z), std::abs(p.x - 10)));
  }
  EXPECT_LT(nearest, 0.2f);
  EXPECT_GT(offLine, 0.1f);
  ExpectVec(T().position(), {10, 0, 10});
}

TEST_F(TweenTest, RotateTakesTheShortWayUnlessAskedForTheFullTurn) {
  T().SetParent(nullptr);
  struct Case {
    engine::RotateMode mode;
    glm::vec3 end;
    float yawAtHalf, yawAtEnd;
  };
  // Fast to 270 goes the short way, through -45 to -90. FastBeyond360 keeps the angle as given:
  // 270 passes 135, and 360 is at 180 halfway although it ends facing as it began.
  const Case cases[] = {
      {engine::RotateMode::Fast, {0, 270, 0}, -45, -90},
      {engine::RotateMode::Fast, {0, 90, 0}, 45, 90},
      {engine::RotateMode::FastBeyond360, {0, 360, 0}, 180, 0},
      {engine::RotateMode::FastBeyond360, {0, 270, 0}, 135, 270},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end.y);
    // Each turn is measured from no rotation; without this a case would start where the last one
    // ended.
    T().SetRotation(glm::quat(1, 0, 0, 0));
    tween::Rotate(T(), c.end, 1, c.mode).SetEase(Ease::Linear);
    Run(0.5);
    ExpectVec(T().forward(), YawForward(c.yawAtHalf));
    Run(0.5);
    ExpectVec(T().forward(), YawForward(c.yawAtEnd));
  }
}

TEST_F(TweenTest, DelayHoldsTheTweenAndStartValueIsReadAfterIt) {
  T().SetParent(nullptr);
  T().SetPosition({0, 0, 0});
  tween::MoveX(T(), 10, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
  Run(0.25);
  EXPECT_FLOAT_EQ(T().position().x, 0);
  T().SetPosition({4, 0, 0});  // moved during the delay: the tween starts from here
  Run(0.5);
  // 0.75 s in, the tween is halfway through its half second: 4 + (10 - 4) / 2 = 7. A start value
  // read when the tween was built would give 5.
  EXPECT_NEAR(T().position().x, 7, 1e-3);
  Run(0.25);
  EXPECT_NEAR(T().position().x, 10, 1e-3);
}

TEST_F(TweenTest, LoopsRepeatThenComplete) {
  int completed = 0;
  ValueTween(10, 0.5f).SetLoops(3).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  // Three runs of 0.5 s last 1.5 s, so at 1.25 s the third is half done. No completion may be
  // reported at the ends of the first two.
  Run(1.25);
  EXPECT_EQ(completed, 0);
  EXPECT_NEAR(value, 5, 1e-3);  // halfway through the third run, restarted from 0
  Run(0.25);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(value, 10);

  value = 0;
  completed = 0;
  // Each yoyo leg counts as one loop: forward to 10 in the first half second, back to 0 in the
  // second. The default ease does not matter here, as the checks fall on the ends of the legs.
  ValueTween(10, 0.5f).SetLoops(2, engine::LoopType::Yoyo).OnComplete([&] { ++completed; });
  Run(0.5);
  EXPECT_NEAR(value, 10, 1e-3);
  Run(0.5);
  EXPECT_EQ(completed, 1);
  EXPECT_NEAR(value, 0, 1e-3);  // back where it began

  auto forever = ValueTween(1, 0.1f).SetLoops(-1).OnComplete([&] { ++completed; });
  // Fifty runs of 0.1 s. The counter still holds the 1 from the yoyo tween, so it must not move.
  Run(5);
  EXPECT_TRUE(forever.IsActive());
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, UnscaledTweenRunsAtTimeScaleZero) {
  // Scaled time now stands still while frames go on, so a tween can advance only if it asked for
  // unscaled time: SetUpdate(true) for the move, the last argument for the delayed call.
  engine.SetTimeScale(0);
  T().SetParent(nullptr);
  T().SetPosition({0, 0, 0});
  bool unscaledDone = false, scaledDone = false, callDone = false;
  tween::MoveX(T(), 3, 1).SetUpdate(true).OnComplete([&] { unscaledDone = true; });
  ValueTween(5, 1).OnComplete([&] { scaledDone = true; });
  tween::DelayedCall(0.5f, [&] { callDone = true; }, true);
  Run(1);
  EXPECT_TRUE(unscaledDone);
  EXPECT_TRUE(callDone);
  EXPECT_FLOAT_EQ(T().position().x, 3);
  EXPECT_FALSE(scaledDone);
  EXPECT_EQ(value, 0);
}

TEST_F(TweenTest, UpdateCallbackRunsEveryUpdateBeforeCompletion) {
  std::vector<std::string> calls;
  ValueTween(1, 0.5f).OnUpdate([&] { calls.push_back("update"); }).OnComplete([&] { calls.push_back("done"); });
  Run(1);
  // Half a second is 30 frames, each with one update, plus one completion. The finishing frame
  // therefore still sends its update at index 29 before "done" at index 30, and the other half
  // second adds nothing.
  ASSERT_EQ(calls.size(), 31u);
  EXPECT_EQ(calls[29], "update");
  EXPECT_EQ(calls.back(), "done");
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstUpdate) {
  bool done = false;
  tween::Move(T(), {7, 7, 7}, 0).OnComplete([&] { done = true; });
  // Even with no duration the builder itself completes nothing, which leaves the caller time to
  // attach callbacks; the next frame does the work.
  EXPECT_FALSE(done);
  engine.Frame();
  EXPECT_TRUE(done);
  ExpectVec(T().position(), {7, 7, 7});
}

TEST_F(TweenTest, KillByTargetStopsWithoutCompleting) {
  T().SetParent(nullptr);
  T().SetPosition({0, 0, 0});
  int completed = 0;
  tween::MoveX(T(), 10, 1).OnComplete([&] { ++completed; });
  tween::Scale(T(), 3.f, 1).OnComplete([&] { ++completed; });
  ValueTween(1, 1).OnComplete([&] { ++completed; });
  Run(0.5);
  const float x = T().position().x;
  // Kill reports how many tweens it ended: the move and the scale, which share the transform as
  // target. A second call finds nothing and returns 0.
  EXPECT_EQ(tween::Kill(T()), 2);
  EXPECT_FALSE(engine.tweens().IsTweening(&T()));
  Run(1);
  EXPECT_EQ(completed, 1);  // only the other target's
  EXPECT_FLOAT_EQ(T().position().x, x);
  EXPECT_EQ(tween::Kill(T()), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
  int completed = 0;
  tween::LocalMove(T(), {0, 0, 9}, 1).OnComplete([&] { ++completed; });
  Run(0.25);
  // The end value is applied and the callback run inside this call; no frame passes before the
  // checks.
  EXPECT_EQ(tween::Kill(T(), true), 1);
  EXPECT_EQ(completed, 1);
  ExpectVec(T().localPosition(), {0, 0, 9});

  auto t = ValueTween(4, 1).SetDelay(1);  // still in its delay
  // Completing skips what is left of the delay as well as the run.
  t.Complete();
  EXPECT_FALSE(t.IsActive());
  EXPECT_FLOAT_EQ(value, 4);
  t.Kill();  // harmless once ended
}

TEST_F(TweenTest, TweenOfDestroyedObjectEndsSilently) {
  bool done = false;
  tween::Move(T(), {9, 9, 9}, 1).OnComplete([&] { done = true; });
  Run(0.5);
  engine::Destroy(parent);  // takes the moved child with it
  // Runs past the tween's planned end, so a completion that still came would be caught.
  Run(1);
  EXPECT_FALSE(done);
  EXPECT_EQ(engine.tweens().count(), 0u);
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
  int later = 0;
  float a = 0;
  auto other = ValueTween(1, 5);
  // Fires inside the manager's own update at 0.1 s and ends every tween, including ones that
  // update may not have reached yet. The delayed call is started after KillAll, so it survives and
  // runs about 0.1 s later.
  ValueTween(1, 0.1f).OnComplete([&] {
    other.Kill();
    engine.tweens().KillAll();
    tween::DelayedCall(0.1f, [&] { ++later; });
  });
  // Tweens after the killer in the update, held by nothing but the manager.
  tween::To(
      &a, [&] { return a; }, [&](float v) { a = v; }, 1, 5);
  tween::MoveX(T(), 100, 5);
  Run(0.5);
  EXPECT_FALSE(other.IsActive());
  EXPECT_EQ(later, 1);
  // Shows the tween had really been advancing before it was killed, so that standing still
  // afterwards means something.
  EXPECT_GT(a, 0.f);
  const float stopped = a;
  Run(0.5);
  EXPECT_EQ(a, stopped);
  EXPECT_EQ(engine.tweens().count(), 0u);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndOthersRun) {
  bool second = false;
  ValueTween(1, 0.1f).OnComplete([] { throw std::runtime_error("tween broke"); });
  // Due at the same 0.1 s as the throwing callback, so the exception must not cut short the work
  // of the others.
  tween::DelayedCall(0.1f, [&] { second = true; });
  Run(0.5);
  EXPECT_TRUE(second);
  EXPECT_TRUE(LoggedError("tween broke"));
}

TEST_F(TweenTest, EndedTweensAreReusedOnlyOnceNobodyHoldsThem) {
  // A handle kept past the end still names its own tween, not a new one made after.
  TweenRef kept = ValueTween(1, 0.05f);
  Run(0.2);
  EXPECT_FALSE(kept.IsActive());
  int made = 0, completed = 0;
  // Each round's tweens last three frames and the 12 frames after them let all end, so later
  // rounds can be built from the earlier ones' leavings while kept still holds its own.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 20; ++i) {
      ++made;
      // Big captures too: they are kept by the tween however large.
      const std::array<double, 16> payload{};
      tween::To(
          &value, [this] { return value; }, [this](float v) { value = v; }, 2.f, 0.05f)
          .OnComplete([&completed, payload] { completed += payload[0] == 0.0 ? 1 : 0; });
    }
    kept.Kill();  // does nothing to the others
    Run(0.2);
  }
  EXPECT_EQ(completed, made);
  EXPECT_EQ(engine.tweens().count(), 0u);
  EXPECT_FALSE(kept.IsActive());

  // Once its last handle is gone the tween is made again, fresh, for a later builder.
  const engine::Tween* old = kept.get();
  kept = TweenRef();
  Run(0.05);
  bool reused = false;
  // No frame runs in this loop, so each new tween stays active and cannot be handed out twice. The
  // ones waiting for reuse are used up until the old one appears, with 400 tries as the limit.
  for (int i = 0; i < 400 && !reused; ++i) {
    TweenRef t = ValueTween(3, 0.05f);
    reused = t.get() == old;
    if (reused) {
      // A reused tween must show nothing of its former life: active again, no time elapsed and no
      // completion callback left to fire.
      EXPECT_TRUE(t.IsActive());
      EXPECT_EQ(t.Elapsed(), 0.f);
      EXPECT_FALSE(t.get()->onComplete);
    }
  }
  EXPECT_TRUE(reused);
}

TEST(PathPointTest, HandlesDegeneratePaths) {
  using engine::PathType;
  // No points give the origin, and a single point is the answer for any progress.
  EXPECT_EQ(tween::PathPoint({}, PathType::Linear, 0.5f), glm::vec3(0));
  EXPECT_EQ(tween::PathPoint({{1, 2, 3}}, PathType::CatmullRom, 0.5f), glm::vec3(1, 2, 3));
  // Coincident points make a path of length zero, where finding a place by distance could divide
  // by zero.
  const std::vector<glm::vec3> same = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  for (float p : {0.f, 0.5f, 1.f}) {
    EXPECT_EQ(tween::PathPoint(same, PathType::Linear, p), glm::vec3(1, 1, 1));
    EXPECT_EQ(tween::PathPoint(same, PathType::CatmullRom, p), glm::vec3(1, 1, 1));
  }
  const std::vector<glm::vec3> line = {{0, 0, 0}, {4, 0, 0}};
  // Progress outside 0 to 1 is held at the ends, not carried on past the line.
  EXPECT_EQ(tween::PathPoint(line, PathType::Linear, -1.f), glm::vec3(0, 0, 0));
  EXPECT_EQ(tween::PathPoint(line, PathType::Linear, 2.f), glm::vec3(4, 0, 0));
}

}  // namespace
