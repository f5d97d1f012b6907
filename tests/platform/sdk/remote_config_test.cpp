// The remote-configuration stand-in: typed reads of every kind of stored value, and the
// simulated service's fetch, throttle, activation and values file.
#include "platform/sdk/remote_config/remote_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/clock/wall_clock.h"
#include "platform/engine/core/engine.h"
#include "tests/support/log_watch.h"

namespace {

using sdk::ConfigValue;
using sdk::LastFetchStatus;
using sdk::RemoteConfig;
using sdk::TaskStatus;

// One stored value and what each typed read must give for it. An empty `stored` means the key has
// no value, which is not the same as a stored zero.
struct ValueCase {
  const char* name;
  std::optional<nlohmann::json> stored;
  int64_t asLong;
  bool asBool;
  std::string asText;
};

TEST(RemoteConfigValue, EachKindReadsAsEveryType) {
  // The long column shows the edges. 4294967301 is 2^32 + 5, so a cut to 32 bits would give 5.
  // 18446744073709551615 and 1e300 do not fit in int64_t and read as 0, yet both count as true
  // because they are not zero. 2.9 loses its fraction. Text has to be a number as a whole, so
  // "15s" gives 0 and not 15, and the text "15" is false as a boolean although the number 42 is
  // true.
  const std::vector<ValueCase> cases = {
      {"absent", std::nullopt, 0, false, ""},
      {"whole number", 42, 42, true, "42"},
      {"negative", -7, -7, true, "-7"},
      {"past 32 bits", 4294967301LL, 4294967301LL, true, "4294967301"},
      {"past 64 bits", 18446744073709551615ULL, 0, true, "18446744073709551615"},
      {"fraction", 2.9, 2, true, "2.9"},
      {"huge fraction", 1e300, 0, true, "1e+300"},
      {"zero", 0, 0, false, "0"},
      {"digits", "15", 15, false, "15"},
      {"not digits", "15s", 0, false, "15s"},
      {"true text", "Yes", 0, true, "Yes"},
      {"bool", true, 1, true, "true"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ConfigValue v = c.stored ? ConfigValue(*c.stored) : ConfigValue();
    EXPECT_EQ(v.LongValue(), c.asLong);
    EXPECT_EQ(v.BooleanValue(), c.asBool);
    EXPECT_EQ(v.StringValue(), c.asText);
  }
}

class RemoteConfigService : public ::testing::Test {
 protected:
  RemoteConfigService() {
    // The process id keeps test processes that run at the same time out of each other's directory,
    // which the destructor deletes whole.
    dir_ = std::filesystem::temp_directory_path() / ("frostroll-remote-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  ~RemoteConfigService() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    const auto path = (dir_ / name).string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed back.
    std::ofstream(path) << text;
    return path;
  }
  // A fetch, then activation, in the simulated service; the task's status.
  std::optional<TaskStatus> FetchAndActivate() {
    // Stays empty if the fetch never answers, which then matches no expected status.
    std::optional<TaskStatus> task;
    RemoteConfig::Get().FetchAsync(0, [&task](TaskStatus t) { task = t; });
    engine_.RunFor(RemoteConfig::kFetchSeconds + 0.1);
    // Completed says only that the task ended: a throttled fetch completes as well, with a Failure
    // status. Both are checked so that activation follows only a fetch that brought values.
    if (task == TaskStatus::Completed && RemoteConfig::Get().info().lastFetchStatus == LastFetchStatus::Success) {
      RemoteConfig::Get().ActivateAsync({});
      engine_.Frame();
    }
    return task;
  }

  engine::Engine engine_;
  std::filesystem::path dir_;
};

TEST_F(RemoteConfigService, AFetchEndsOnALaterFrameAndActivationMakesTheValuesReadable) {
  std::string why;
  ASSERT_TRUE(RemoteConfig::Get().SetValuesFile(Write("remote.json", R"({"Time_Show_Ads": 5})"), why)) << why;
  bool done = false;
  RemoteConfig::Get().FetchAsync(0, [&done](TaskStatus) { done = true; });
  // One frame is too short for the simulated fetch, so the status must still be Pending and the
  // callback not yet run.
  engine_.Frame();
  EXPECT_FALSE(done);
  EXPECT_EQ(RemoteConfig::Get().info().lastFetchStatus, LastFetchStatus::Pending);
  engine_.RunFor(RemoteConfig::kFetchSeconds + 0.1);
  ASSERT_TRUE(done);
  EXPECT_EQ(RemoteConfig::Get().info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_FALSE(RemoteConfig::Get().GetValue("Time_Show_Ads").present()) << "fetched, not yet active";
  RemoteConfig::Get().ActivateAsync({});
  engine_.Frame();
  EXPECT_EQ(RemoteConfig::Get().GetValue("Time_Show_Ads").LongValue(), 5);
}

TEST_F(RemoteConfigService, ASecondFetchWithinAMinuteIsThrottledAndKeepsTheValues) {
  EXPECT_EQ(FetchAndActivate(), TaskStatus::Completed);
  EXPECT_EQ(RemoteConfig::Get().GetValue("Time_Show_Ads").LongValue(), 30) << "the content's own file";
  const int64_t first = RemoteConfig::Get().info().fetchTime;
  EXPECT_EQ(FetchAndActivate(), TaskStatus::Completed);
  const auto& info = RemoteConfig::Get().info();
  EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(info.lastFetchFailureReason, sdk::FetchFailureReason::Throttled);
  // The wait is counted from the first, successful fetch and not from the refused one, which is
  // why `first` is saved before the second attempt.
  EXPECT_EQ(info.throttledEndTime, first + RemoteConfig::kThrottleSeconds);
  // Moves the clock by the whole throttle period. Time has also passed since `first`, so the next
  // fetch falls at or after the end of the throttle.
  engine_.clock().Advance(RemoteConfig::kThrottleSeconds);
  FetchAndActivate();
  EXPECT_EQ(RemoteConfig::Get().info().lastFetchStatus, LastFetchStatus::Success);
}

TEST_F(RemoteConfigService, AValuesFileThatCannotServeIsRefusedAndABrokenServerFaultsTheFetch) {
  std::string why;
  EXPECT_FALSE(RemoteConfig::Get().SetValuesFile((dir_ / "missing.json").string(), why));
  EXPECT_NE(why.find("missing"), std::string::npos) << why;
  EXPECT_FALSE(RemoteConfig::Get().SetValuesFile(Write("list.json", "[1, 2]"), why));
  EXPECT_NE(why.find("JSON object"), std::string::npos) << why;
  EXPECT_FALSE(RemoteConfig::Get().SetValuesFile(Write("bad.json", "{"), why));

  const std::string path = Write("later.json", "{}");
  ASSERT_TRUE(RemoteConfig::Get().SetValuesFile(path, why));
  // Overwrites a file that was valid when it was accepted. The fetch then faults, which shows that
  // the file is read again at fetch time. Unlike throttling, this ends the task as Faulted.
  std::ofstream(path) << "not json";
  EXPECT_EQ(FetchAndActivate(), TaskStatus::Faulted);
  EXPECT_EQ(RemoteConfig::Get().info().lastFetchFailureReason, sdk::FetchFailureReason::Error);
  EXPECT_TRUE(engine_.log().Contains(engine::LogLevel::Warning, "server's values could not be read"));
}

}  // namespace
