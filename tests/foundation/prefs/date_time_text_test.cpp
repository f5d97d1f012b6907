/*
 * Checks the text form of a local time, a fixed-width date and a time to the minute, in both
 * directions, and the stored daily time that relies on it. Formatting drops the seconds, so a
 * round trip gives the time floored to the minute. Parsing returns no value for text in another
 * shape or with an impossible date or time.
 */
#include "foundation/prefs/date_time_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "foundation/prefs/prefs.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/prefs/player_prefs.h"

namespace {

using namespace std::chrono;

local_seconds At(int y, unsigned mo, unsigned d, int h, int mi, int s = 0) {
  return local_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

TEST(DateTimeText, FormatsWithFixedDigitsAndSeparators) {
  struct Case {
    local_seconds time;
    const char* text;
  };
  const Case cases[] = {
      {At(2024, 3, 5, 7, 9), "2024-03-05 07:09"},
      {At(2027, 12, 31, 23, 59, 59), "2027-12-31 23:59"},  // seconds dropped, not rounded
      {At(2024, 2, 29, 0, 0), "2024-02-29 00:00"},
      {At(999, 1, 1, 12, 0), "0999-01-01 12:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDateTime(c.time), c.text);
    auto back = ParseDateTime(c.text);
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(*back, floor<minutes>(c.time)) << c.text;
  }
}

// The cases cover missing and extra parts, wrong separators, unpadded numbers, a leading blank,
// fields out of range, and digits or signs that a lenient number parser might accept. 2023 is no
// leap year, so its 29 February fails although the shape is right.
TEST(DateTimeText, RejectsAnythingButTheExactFormat) {
  const char* bad[] = {
      "",
      "2024-03-05",
      "2024-03-05 07:09:00",
      "2024/03/05 07:09",
      "2024-03-05T07:09",
      "2024-3-5 7:09",
      " 2024-03-05 07:09",
      "2024-03-05 07.09",
      "2023-02-29 10:00",
      "2024-13-01 10:00",
      "2024-00-10 10:00",
      "2024-04-31 10:00",
      "2024-04-00 10:00",
      "2024-04-10 24:00",
      "2024-04-10 10:60",
      "0000-04-10 10:00",
      "２０２４-03-05 07:09",
      "abcd-ef-gh ij:kl",
      "-024-03-05 07:09",
  };
  for (const char* text : bad) EXPECT_FALSE(ParseDateTime(text).has_value()) << '"' << text << '"';
}

class TimeDailyTest : public ::testing::Test {
 protected:
  size_t Warnings() { return engine_.log().Count(engine::LogLevel::Warning); }
  engine::Engine engine_;
};

// An unset time reads as no value without a warning, since that is the normal first state. The 30
// seconds are lost on storing, so 18:04:30 reads back as 18:04.
TEST_F(TimeDailyTest, StoresTheFormattedTextAndReadsItBack) {
  EXPECT_FALSE(Prefs::GetTimeDaily().has_value());
  Prefs::SetTimeDaily(At(2025, 1, 9, 18, 4, 30));
  EXPECT_EQ(engine::PlayerPrefs::GetString("Time.Daily", "?"), "2025-01-09 18:04");
  auto read = Prefs::GetTimeDaily();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, At(2025, 1, 9, 18, 4));
  EXPECT_EQ(Warnings(), 0u);
}

// Bad text gives the same result as no text, but logs one warning that quotes it. Reading does not
// clear or repair the stored value.
TEST_F(TimeDailyTest, MalformedTextWarnsAndCountsAsUnset) {
  engine::PlayerPrefs::SetString("Time.Daily", "09/01/2025 18.04");
  EXPECT_FALSE(Prefs::GetTimeDaily().has_value());
  EXPECT_EQ(Warnings(), 1u);
  EXPECT_TRUE(engine_.log().Contains(engine::LogLevel::Warning, "09/01/2025 18.04"));
  EXPECT_EQ(Prefs::SAVE_TIME_DAILY(), "09/01/2025 18.04");  // left as it was
}

}  // namespace
