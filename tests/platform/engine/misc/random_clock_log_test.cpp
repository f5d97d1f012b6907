// The seeded random source, the wall clock, the debug log and the application record.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "platform/engine/app/application.h"
#include "platform/engine/clock/wall_clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"
#include "tests/support/log_watch.h"

namespace {

using engine::Random;

TEST(RandomTest, SameSeedGivesTheSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    EXPECT_EQ(a.Range(-1.f, 1.f), b.Range(-1.f, 1.f));
    differs |= x != c.Range(0, 1000);
    // Keeps c at two draws a round, like a and b, so that it differs from them by its seed alone.
    c.value();
  }
  EXPECT_TRUE(differs);

  a.InitState(7);
  b.InitState(7);
  EXPECT_EQ(a.NextU64(), b.NextU64());
}

TEST(RandomTest, EngineSeedMakesRunsRepeatable) {
  std::vector<int> first, second;
  // Each engine is destroyed at the end of its round, so the second run matches only if building
  // an engine seeds the shared source again.
  for (auto* out : {&first, &second}) {
    engine::EngineOptions options;
    options.seed = 99;
    engine::Engine e(options);
    for (int i = 0; i < 20; ++i) out->push_back(Random::Shared().Range(0, 6));
  }
  EXPECT_EQ(first, second);
}

TEST(RandomTest, IntegerRangeExcludesTheUpperBound) {
  struct Case {
    int min, max;
  };
  const Case cases[] = {{0, 2}, {-3, 3}, {5, 6}, {-10, -7}, {1000, 1010}};
  Random r(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int x = r.Range(c.min, c.max);
      ASSERT_GE(x, c.min);
      ASSERT_LT(x, c.max);
      seen.insert(x);
    }
    // No case has more than ten values, so 2000 draws from an even source miss one with negligible
    // chance, and the fixed seed makes the outcome repeatable.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min));  // every value turns up
  }
}

// When max is not above min there is nothing to draw from, and min comes back even if the ends are
// reversed.
TEST(RandomTest, EmptyIntegerRangeGivesTheLowerBound) {
  Random r(3);
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  EXPECT_EQ(r.Range(-1, -4), -1);
  for (int i = 0; i < 100; ++i) {
    // The width here is 4294967295, which does not fit in an int, so a plain int subtraction would
    // overflow.
    const int x = r.Range(INT_MIN, INT_MAX);
    EXPECT_LT(x, INT_MAX);
  }
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
  Random r(5);
  // These start at the opposite ends so that the draws pull them apart. The chance that 20000 even
  // draws all miss the lowest or highest thousandth is around 2 in a billion.
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = r.value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    const float x = r.Range(0.1f, 0.3f);
    ASSERT_GE(x, 0.1f);
    ASSERT_LE(x, 0.3f);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

TEST(WallClockTest, StartsAtTheSetMomentAndAdvancesWithRealTime) {
  engine::EngineOptions options;
  options.startUnixSeconds = 1798761600;  // 2027-01-01 00:00 UTC
  engine::Engine e(options);
  EXPECT_EQ(e.clock().NowUnix(), 1798761600);
  EXPECT_EQ(e.clock().FormatNow(), "2027-01-01 00:00");
  e.SetTimeScale(0);  // real time, not game time
  // 120 frames of 1/60 s make the two seconds expected below, although game time is stopped.
  e.RunFrames(120);
  EXPECT_EQ(e.clock().NowUnix(), 1798761602);

  // One day less one minute after the start, so that advancing by 60 seconds crosses midnight and
  // changes the date.
  e.clock().Set(1798761600 + 86400 - 60);
  EXPECT_EQ(e.clock().FormatNow(), "2027-01-01 23:59");
  e.clock().Advance(60);
  EXPECT_EQ(e.clock().FormatNow(), "2027-01-02 00:00");
  e.clock().SetUtcOffset(7 * 3600);
  EXPECT_EQ(e.clock().FormatNow(), "2027-01-02 07:00");
  // An hour before the epoch is a negative number of seconds, which must borrow from the day,
  // month and year.
  EXPECT_EQ(engine::WallClock::Format(0, -3600), "1969-12-31 23:00");
}

TEST(DebugLogTest, CapturesLevelTextAndTime) {
  engine::Engine e;
  std::vector<std::string> echoed;
  e.log().SetSink([&](const engine::LogEntry& entry) { echoed.push_back(entry.message); });
  engine::Debug::Log("hello");
  // 30 frames put the later entries half a second after the first, which is logged at time 0.
  e.RunFrames(30);
  engine::Debug::LogWarning("careful");
  engine::Debug::LogError("broken thing");

  const auto& entries = e.log().entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].level, engine::LogLevel::Info);
  EXPECT_EQ(entries[1].level, engine::LogLevel::Warning);
  EXPECT_EQ(entries[2].message, "broken thing");
  EXPECT_DOUBLE_EQ(entries[0].time, 0.0);
  EXPECT_NEAR(entries[2].time, 0.5, 1e-9);
  EXPECT_TRUE(ErrorLogged(e.log(), "broken"));
  // Level and text must match on the same entry: the word was logged, but only as an error.
  EXPECT_FALSE(e.log().Contains(engine::LogLevel::Info, "broken"));
  EXPECT_EQ(e.log().Count(engine::LogLevel::Warning), 1u);
  EXPECT_EQ(echoed, (std::vector<std::string>{"hello", "careful", "broken thing"}));
  e.log().Clear();
  EXPECT_TRUE(e.log().entries().empty());
}

TEST(DebugLogTest, WithoutAnEngineTheLineGoesToStandardError) {
  ExpectLogError("nobody listens");
  // No engine is alive here, so there is no entry list to inspect. The capture has to begin before
  // the line is written.
  testing::internal::CaptureStderr();
  engine::Debug::LogError("nobody listens");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("nobody listens"), std::string::npos);
}

TEST(ApplicationTest, OpenedUrlsAreRecordedNotOpened) {
  engine::Engine e;
  engine::Application::Get().OpenURL("market://details?id=" + e.app().identifier);
  ASSERT_EQ(e.app().openedUrls.size(), 1u);
  // This also pins the default application identifier, so changing that default breaks the test.
  EXPECT_EQ(e.app().openedUrls[0], "market://details?id=com.frostroll.game");
}

}  // namespace
