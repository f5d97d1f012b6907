// The native shared-preferences reader over the Java utility's stand-in: reads, the
// looked-up handles kept for the run, every failure ending in the default, and values
// kept out of the log.
#include "services/utils/player_prefs_native.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/sdk/java_bridge/java_bridge.h"
#include "platform/sdk/shared_prefs/shared_prefs_android.h"
#include "tests/support/log_watch.h"

namespace {

using kw::utils::PlayerPrefsNative;

constexpr const char* kConsentKey = "IABTCF_AddtlConsent";
// One test below also searches the log for "1.35.41", a piece of this value. Change the two
// together, or that check passes without proving anything.
constexpr const char* kConsent = "2~1.35.41.101~dv.9.21.81";

class PlayerPrefsNativeTest : public ::testing::Test {
 protected:
  sdk::SharedPrefsAndroid& store() { return sdk::SharedPrefsAndroid::Get(); }
  sdk::JavaBridge& java() { return sdk::JavaBridge::Get(); }
  // Searches entries of every level, so a value written in a warning or an error is found as well
  // as one in an info line.
  bool LogHas(const std::string& text) { return LogMentions(engine_.log(), text); }
  // gtest builds a new fixture object for each test, so each test reads the log of its own engine.
  engine::Engine engine_;
};

TEST_F(PlayerPrefsNativeTest, AStoredTextComesBackAndIsNeverLogged) {
  store().PutString(kConsentKey, kConsent);
  EXPECT_EQ(PlayerPrefsNative::GetString(kConsentKey, ""), kConsent);
  EXPECT_TRUE(engine_.log().Contains(engine::LogLevel::Info, "SharePref IABTCF_AddtlConsent : "));
  EXPECT_FALSE(LogHas(kConsent));
  // A shortened or split value would get past the whole-string check above; this piece of it would
  // not.
  EXPECT_FALSE(LogHas("1.35.41"));
}

TEST_F(PlayerPrefsNativeTest, AKeyThatHoldsNothingGivesTheDefault) {
  EXPECT_EQ(PlayerPrefsNative::GetString("none", "fallback"), "fallback");
  EXPECT_EQ(PlayerPrefsNative::GetInt("none", 7), 7);
  // The stored 42 differs from the default 7, so the result can only have come from the store.
  store().PutInt("count", 42);
  EXPECT_EQ(PlayerPrefsNative::GetInt("count", 7), 42);
}

TEST_F(PlayerPrefsNativeTest, TheClassTheInstanceAndTheActivityAreLookedUpOnce) {
  PlayerPrefsNative::GetString("a", "");
  // The count is taken after the first call instead of being written as a number, so the test
  // holds however many classes that call looks up.
  const int lookups = java().classLookups();
  PlayerPrefsNative::GetString("b", "");
  PlayerPrefsNative::GetInt("c", 0);
  EXPECT_EQ(java().classLookups(), lookups);
  EXPECT_EQ(java().activityReads(), 1);
  EXPECT_EQ(store().instanceCalls(), 1);
  // One read for each of the three calls, though none of the keys was stored: the handles are
  // kept, but every call still asks the store.
  EXPECT_EQ(store().reads(), 3);
}

// One way to break the reader: `breakIt` is applied after the values are stored, and `cause` is
// text that must then appear in an error line.
struct FailureCase {
  const char* name;
  std::function<void(sdk::JavaBridge&, sdk::SharedPrefsAndroid&)> breakIt;
  const char* cause;
};

TEST(PlayerPrefsNativeFailures, EveryFailureEndsInTheDefaultAfterAnErrorLineAndIsTriedAgain) {
  const std::vector<FailureCase> cases = {
      {"no Java bridge", [](sdk::JavaBridge& j, sdk::SharedPrefsAndroid&) { j.SetAvailable(false); },
       "no Java bridge"},
      {"utility class missing",
       [](sdk::JavaBridge& j, sdk::SharedPrefsAndroid&) { j.Uninstall(sdk::SharedPrefsAndroid::kClassName); },
       "ClassNotFoundException"},
      {"instance fails", [](sdk::JavaBridge&, sdk::SharedPrefsAndroid& s) { s.FailInstance(true); },
       "ExceptionInInitializerError"},
      {"no activity", [](sdk::JavaBridge& j, sdk::SharedPrefsAndroid&) { j.FailActivity(true); }, "currentActivity"},
      {"the read fails", [](sdk::JavaBridge&, sdk::SharedPrefsAndroid& s) { s.FailReads(true); },
       "shared preferences unavailable"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so an error line left by an earlier case cannot satisfy the log
    // checks of this one.
    engine::Engine engine;
    // This text is the shared start of the GetString and GetInt error lines, so one expectation
    // covers both.
    ExpectLogError("PlayerPrefsNative Get");
    auto& java = sdk::JavaBridge::Get();
    auto& store = sdk::SharedPrefsAndroid::Get();
    // Both keys hold values other than the defaults asked for below, so a default coming back
    // shows the failure and not an empty store.
    store.PutString("key", "stored");
    store.PutInt("number", 3);
    c.breakIt(java, store);
    EXPECT_EQ(PlayerPrefsNative::GetString("key", "default"), "default");
    EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Error, "PlayerPrefsNative GetString is error: "));
    // Checked before GetInt runs, so the cause must have been logged by the GetString call.
    EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Error, c.cause));
    EXPECT_EQ(PlayerPrefsNative::GetInt("number", 9), 9);
    EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Error, "PlayerPrefsNative GetInt is error: "));

    // Mended, the next call succeeds: only what succeeded was kept.
    java.SetAvailable(true);
    // Every switch is put back whichever one the case used, so the same steps mend all five.
    java.Install(sdk::SharedPrefsAndroid::kClassName);
    java.FailActivity(false);
    store.FailInstance(false);
    store.FailReads(false);
    EXPECT_EQ(PlayerPrefsNative::GetString("key", "default"), "stored");
  }
}

TEST_F(PlayerPrefsNativeTest, AValueOfTheOtherKindIsAFailureWithTheDefault) {
  // The mismatch is logged as an error, and the log watch would fail the test if it were not named
  // here.
  ExpectLogError("ClassCastException");
  store().PutString("word", "five");
  EXPECT_EQ(PlayerPrefsNative::GetInt("word", -1), -1);
}

}  // namespace
