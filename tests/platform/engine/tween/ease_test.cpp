// Easing curves: fixed ends, known values, and the in/out/in-out relations of each family.
#include "platform/engine/tween/ease.h"

#include <gtest/gtest.h>

namespace {

using engine::Ease;
using engine::EaseValue;

// Ties the three variants of one curve together so that their relations can be checked without
// knowing its formula. Linear has no variants and is left out.
struct Family {
  const char* name;
  Ease in, out, inOut;
};
const Family kFamilies[] = {
    {"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine},
    {"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
    {"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
    {"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
    {"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
    {"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
    {"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
    {"Elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
    {"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack},
    {"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, so Linear must stay first and InOutBounce last, with no gaps
  // between; a curve added outside that range would not be tested.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    const Ease ease = static_cast<Ease>(e);
    EXPECT_EQ(EaseValue(ease, 0.f), 0.f);
    EXPECT_EQ(EaseValue(ease, 1.f), 1.f);
    EXPECT_EQ(EaseValue(ease, -0.5f), 0.f);  // clamped outside the range
    EXPECT_EQ(EaseValue(ease, 1.5f), 1.f);
    // The tolerance is set by the steep curves: a circular ease-out at 1e-6 is already sqrt(2e-6),
    // about 1.4e-3.
    EXPECT_NEAR(EaseValue(ease, 1e-6f), 0.f, 2e-3f);  // no jump at either end
    EXPECT_NEAR(EaseValue(ease, 1 - 1e-6f), 1.f, 2e-3f);
  }
}

TEST(EaseTest, KnownValues) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // Worked by hand, for example OutQuad at 0.25: 1 - 0.75 * 0.75 = 0.4375.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},     {Ease::InQuad, 0.5f, 0.25f},  {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 0.25f, 0.4375f}, {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InSine, 0.5f, 0.29289f}, {Ease::OutSine, 0.5f, 0.70711f}, {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f);
  }
}

TEST(EaseTest, OutMirrorsInAndInOutIsPointSymmetric) {
  for (const auto& f : kFamilies) {
    SCOPED_TRACE(f.name);
    for (float t = 0.05f; t < 1.f; t += 0.05f) {
      EXPECT_NEAR(EaseValue(f.in, t), 1 - EaseValue(f.out, 1 - t), 1e-4f) << t;
      // Symmetry about the point (0.5, 0.5): what the curve lacks at t it has gained at 1 - t.
      EXPECT_NEAR(EaseValue(f.inOut, t) + EaseValue(f.inOut, 1 - t), 1.f, 1e-4f) << t;
    }
    EXPECT_NEAR(EaseValue(f.inOut, 0.5f), 0.5f, 1e-4f);
    // In-out curves are usually built from two halves; this looks for a jump where they meet.
    EXPECT_NEAR(EaseValue(f.inOut, 0.5f - 1e-6f), EaseValue(f.inOut, 0.5f + 1e-6f), 5e-3f);
  }
}

}  // namespace
