// The ad-mediation stand-in: its simulated network profiles, its scripted mode, its
// event delivery and its listener lists.
#include "platform/sdk/ads/ads_sdk.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "tests/support/log_watch.h"

namespace {

using engine::LogLevel;
using sdk::AdErrorCode;
using sdk::AdFormat;
using sdk::AdInfo;
using sdk::AdsSdk;

// Drives the ad SDK through its simulated network and its scripted mode, and checks which events
// come, in what order and on which frame. Trace listens to the event lists of a format and notes
// each call together with the engine's frame count. The tests pick a profile, set the key and
// initialise, then load, show and run frames, because the simulated network delivers its events
// while the engine runs. In scripted mode the events come from the test's own calls instead. The
// remaining tests cover the parsing of profiles, the handling of the key, banners and the listener
// lists.
const std::string kKey(86, 'k');
const std::string kUnit = "0123456789abcdef";

// Every event of the formats it listens to, with the frame it came in.
struct Trace {
  // The text is the format's name followed by the event, and for a failure also the error code as
  // a number, so the tests can compare whole runs as lists of strings.
  struct Line {
    std::string what;
    int64_t frame;
    std::string unit;
  };
  std::vector<Line> lines;

  // The listeners keep a pointer to this trace, so it must stay at the same address while events
  // can come. All formats get the reward listener too, so a reward for an interstitial would show
  // up as an extra line.
  void Listen(AdsSdk& ads, AdFormat format) {
    auto& e = ads.events(format);
    const std::string n = sdk::AdFormatName(format);
    e.loaded.Add([this, n](const std::string& u, const AdInfo&) { Note(n + " loaded", u); });
    e.loadFailed.Add([this, n](const std::string& u, const sdk::AdError& err) {
      Note(n + " load failed " + std::to_string(static_cast<int>(err.code)), u);
    });
    e.displayed.Add([this, n](const std::string& u, const AdInfo&) { Note(n + " displayed", u); });
    e.revenuePaid.Add([this, n](const std::string& u, const AdInfo&) { Note(n + " revenue", u); });
    e.rewardReceived.Add(
        [this, n](const std::string& u, const sdk::AdReward&, const AdInfo&) { Note(n + " reward", u); });
    e.hidden.Add([this, n](const std::string& u, const AdInfo&) { Note(n + " hidden", u); });
    e.displayFailed.Add([this, n](const std::string& u, const sdk::AdError& err, const AdInfo&) {
      Note(n + " display failed " + std::to_string(static_cast<int>(err.code)), u);
    });
  }
  void Note(const std::string& what, const std::string& unit) {
    // Engine::Current() lets the same trace work with the fixture's engine and with the one
    // FlakyRun makes for itself.
    lines.push_back({what, engine::Engine::Current().frameCount(), unit});
  }
  // Passing the number of lines seen so far as from gives only the events that came after that
  // point.
  std::vector<std::string> Whats(size_t from = 0) const {
    std::vector<std::string> out;
    for (size_t i = from; i < lines.size(); ++i) out.push_back(lines[i].what);
    return out;
  }
};

class AdsSdkTest : public ::testing::Test {
 protected:
  AdsSdk& ads() { return AdsSdk::Get(); }
  // The profile and the key have to be set before InitializeSdk. The start finishes while the
  // engine runs, so the helper runs it until the SDK reports ready. An ASSERT that fails here ends
  // this helper, not the test that called it.
  void StartWith(const std::string& profile) {
    ASSERT_TRUE(ads().SetProfile(profile));
    ads().SetSdkKey(kKey);
    ads().InitializeSdk();
    EXPECT_FALSE(ads().IsInitialized());  // never inside the call
    ASSERT_TRUE(engine_.RunUntil([this] { return ads().IsInitialized(); }, 5));
  }
  bool LoggedAnywhere(const std::string& text) { return LogMentions(engine_.log(), text); }

  engine::Engine engine_;
  Trace trace_;
};

// ---- the simulated network ----

struct FillCase {
  AdFormat format;
  // The events expected after Show, in order. The earlier loaded event is checked separately.
  std::vector<std::string> afterShow;
};

// GoogleTest finds this function through the namespace of FillCase and uses it to name the
// parameter in its messages, so it has to stay in that namespace.
void PrintTo(const FillCase& c, std::ostream* os) { *os << sdk::AdFormatName(c.format); }

// AdsSdkTest is already a test fixture, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class FillProfileTest : public AdsSdkTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillProfileTest, LoadsAndShowsWithEveryEventOnALaterFrame) {
  const FillCase& c = GetParam();
  StartWith("fill");
  trace_.Listen(ads(), c.format);

  // The frame is noted before the call. An event raised inside Load would carry this same number
  // and fail the later check for a greater one.
  const int64_t loadFrame = engine_.frameCount();
  ads().Load(c.format, kUnit);
  EXPECT_TRUE(trace_.lines.empty());
  ASSERT_TRUE(engine_.RunUntil([&] { return ads().IsReady(c.format, kUnit); }, 5));
  ASSERT_EQ(trace_.Whats(), std::vector<std::string>{std::string(sdk::AdFormatName(c.format)) + " loaded"});
  EXPECT_GT(trace_.lines[0].frame, loadFrame);
  EXPECT_EQ(trace_.lines[0].unit, kUnit);

  // Paused game: the viewer still closes the ad on real time.
  engine_.SetTimeScale(0);
  const int64_t showFrame = engine_.frameCount();
  ads().Show(c.format, kUnit);
  EXPECT_EQ(trace_.lines.size(), 1u);
  EXPECT_FALSE(ads().IsReady(c.format, kUnit));  // a shown ad is used up
  EXPECT_TRUE(ads().showingFullScreen());
  engine_.RunFor(30);
  EXPECT_EQ(trace_.Whats(1), c.afterShow);
  for (size_t i = 1; i < trace_.lines.size(); ++i) EXPECT_GT(trace_.lines[i].frame, showFrame);
  EXPECT_GT(trace_.lines.back().frame, trace_.lines[1].frame);  // closed some time after it opened
  EXPECT_FALSE(ads().showingFullScreen());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FillProfileTest,
    ::testing::Values(
        FillCase{AdFormat::Interstitial, {"interstitial displayed", "interstitial revenue", "interstitial hidden"}},
        FillCase{AdFormat::Rewarded, {"rewarded displayed", "rewarded revenue", "rewarded reward", "rewarded hidden"}},
        FillCase{AdFormat::AppOpen, {"app-open displayed", "app-open revenue", "app-open hidden"}}));

TEST_F(AdsSdkTest, TheNoneProfileNeverFills) {
  StartWith("none");
  trace_.Listen(ads(), AdFormat::Interstitial);
  for (int i = 0; i < 5; ++i) {
    ads().Load(AdFormat::Interstitial, kUnit);
    engine_.RunFor(5);
  }
  EXPECT_FALSE(ads().IsReady(AdFormat::Interstitial, kUnit));
  const std::string noFill = "interstitial load failed " + std::to_string(static_cast<int>(AdErrorCode::NoFill));
  // Five loads give exactly five failures: each load is answered once, and nothing is tried again
  // behind the caller's back.
  EXPECT_EQ(trace_.Whats(), std::vector<std::string>(5, noFill));

  // Showing without an ad is answered with a display failure, on a later frame.
  const int64_t showFrame = engine_.frameCount();
  ads().Show(AdFormat::Interstitial, kUnit);
  engine_.RunFor(1);
  // Index 5 is read below, so the test has to stop here if the sixth line is not there.
  ASSERT_EQ(trace_.lines.size(), 6u);
  EXPECT_EQ(trace_.lines[5].what,
            "interstitial display failed " + std::to_string(static_cast<int>(AdErrorCode::NotReady)));
  EXPECT_GT(trace_.lines[5].frame, showFrame);
}

TEST_F(AdsSdkTest, LoadsBeforeTheStartAndWithoutAUnitFail) {
  ads().SetProfile("fill");
  trace_.Listen(ads(), AdFormat::Rewarded);
  // This load comes before the key and the start. It is refused, not kept for later: if it were, a
  // loaded line would follow once the SDK is up.
  ads().Load(AdFormat::Rewarded, kUnit);
  ads().SetSdkKey(kKey);
  ads().InitializeSdk();
  engine_.RunFor(3);
  // The SDK has had time to start by now, so this load is refused for its unit and gets a
  // different error code from the first.
  ads().Load(AdFormat::Rewarded, "");
  engine_.RunFor(3);
  EXPECT_EQ(trace_.Whats(),
            (std::vector<std::string>{
                "rewarded load failed " + std::to_string(static_cast<int>(AdErrorCode::NotInitialized)),
                "rewarded load failed " + std::to_string(static_cast<int>(AdErrorCode::InvalidAdUnit))}));
  EXPECT_TRUE(ErrorLogged(engine_.log(), "Ads SDK: a rewarded load was asked without an ad unit id"));
}

// A fixed plan of loads and shows on the flaky network, traced.
std::vector<std::string> FlakyRun(uint64_t seed) {
  engine::EngineOptions options;
  // The seed is the only thing that differs between two runs. The plan of loads, shows and waits
  // below is fixed, so a different trace can only come from the seed.
  options.seed = seed;
  engine::Engine engine(options);
  auto& ads = AdsSdk::Get();
  Trace trace;
  ads.SetProfile("flaky");
  ads.SetSdkKey(kKey);
  ads.InitializeSdk();
  engine.RunFor(2);
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded}) trace.Listen(ads, f);
  // 40 rounds of two formats make 80 loads, so that each outcome of the flaky profile turns up at
  // least once for the counts below.
  for (int i = 0; i < 40; ++i) {
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded}) {
      ads.Load(f, kUnit);
      engine.RunFor(7);
      // Without an ad the plan moves on to the next load, so NotReady failures don't mix with the
      // network's own display failures.
      if (ads.IsReady(f, kUnit)) {
        ads.Show(f, kUnit);
        engine.RunFor(25);
      }
    }
  }
  std::vector<std::string> out;
  // The frame is part of the string, so two equal runs match in timing as well as in events.
  for (const auto& l : trace.lines) out.push_back(l.what + " @" + std::to_string(l.frame));
  return out;
}

TEST(AdsSdkFlakyTest, PartialFillFailuresAndEarlyClosesRepeatWithTheSeed) {
  const auto first = FlakyRun(7);
  EXPECT_EQ(first, FlakyRun(7));
  EXPECT_NE(first, FlakyRun(8));

  auto count = [&first](const std::string& what) {
    int n = 0;
    // rfind with position 0 tests for a prefix. The " @" ends the name, so an error code can't
    // match a longer one that begins with the same digits.
    for (const auto& l : first) n += l.rfind(what + " @", 0) == 0 ? 1 : 0;
    return n;
  };
  const std::string noFill = std::to_string(static_cast<int>(AdErrorCode::NoFill));
  const std::string failed = std::to_string(static_cast<int>(AdErrorCode::DisplayFailed));
  for (const std::string f : {"interstitial", "rewarded"}) {
    SCOPED_TRACE(f);
    EXPECT_GT(count(f + " loaded"), 0);
    EXPECT_GT(count(f + " load failed " + noFill), 0);
    EXPECT_GT(count(f + " display failed " + failed), 0);
    EXPECT_GT(count(f + " hidden"), 0);
  }
  // Some rewarded viewers leave before the end.
  EXPECT_GT(count("rewarded reward"), 0);
  // Each early close gives a hidden event without a reward, so there must be fewer rewards than
  // closes.
  EXPECT_LT(count("rewarded reward"), count("rewarded hidden"));
}

// ---- profiles and settings ----

TEST_F(AdsSdkTest, TheSettingsFileHoldsTheThreeProfilesAndStartsWithFill) {
  const auto names = ads().profileNames();
  for (const char* wanted : {"fill", "none", "flaky"})
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
  EXPECT_EQ(ads().profile().name, "fill");
  EXPECT_EQ(ads().profile().fillRate, 1.0);
  EXPECT_EQ(ads().profile().completeRate, 1.0);

  // A name that isn't known returns false and logs an error, and the profile in use stays as it
  // was.
  EXPECT_FALSE(ads().SetProfile("sometimes"));
  EXPECT_TRUE(ErrorLogged(engine_.log(), "no network profile named 'sometimes'"));
  EXPECT_EQ(ads().profile().name, "fill");
  EXPECT_TRUE(ads().SetProfile("none"));
  EXPECT_EQ(ads().profile().fillRate, 0.0);
}

TEST(AdsProfileTest, BadValuesAreReportedAndKeepTheirDefaults) {
  engine::Engine engine;
  // A profile with its built-in values. The cases compare against it, so changing a default does
  // not break them.
  const sdk::AdsProfile defaults;
  struct Case {
    // The text is parsed as the profile p from a source called t, which is why the warnings speak
    // of simulation.profiles.p and "in t".
    const char* json;
    const char* warning;
    std::function<bool(const sdk::AdsProfile&)> holds;
  };
  // A rate out of range is clamped, so 1.5 becomes 1.0. The other bad values are dropped for the
  // default: [3, 1] because its least is above its most, "half" because it isn't a number, and 1e9
  // seconds because the limit is 600.
  const Case cases[] = {
      {R"({"fillRate": 1.5})", "simulation.profiles.p.fillRate in t should be from 0 to 1; clamped",
       [](const sdk::AdsProfile& p) { return p.fillRate == 1.0; }},
      {R"({"completeRate": "half"})", "simulation.profiles.p.completeRate in t should be a number from 0 to 1",
       [&](const sdk::AdsProfile& p) { return p.completeRate == defaults.completeRate; }},
      {R"({"loadSeconds": [3, 1]})", "simulation.profiles.p.loadSeconds in t should be a pair",
       [&](const sdk::AdsProfile& p) { return p.loadSecondsMax == defaults.loadSecondsMax; }},
      {R"({"watchSeconds": 4})", "simulation.profiles.p.watchSeconds in t should be a pair",
       [&](const sdk::AdsProfile& p) { return p.watchSecondsMin == defaults.watchSecondsMin; }},
      {R"({"initSeconds": -1})", "simulation.profiles.p.initSeconds in t should be a number of seconds",
       [&](const sdk::AdsProfile& p) { return p.initSeconds == defaults.initSeconds; }},
      {R"({"networks": []})", "simulation.profiles.p.networks in t should be a list of 1 to 64 names",
       [&](const sdk::AdsProfile& p) { return p.networks == defaults.networks; }},
      // Limits: a watch that never ends would hold the win's coins behind the ad for good.
      {R"({"watchSeconds": [5, 1e9]})", "simulation.profiles.p.watchSeconds in t should be a pair of numbers with 0 "
                                        "<= least <= most <= 600",
       [&](const sdk::AdsProfile& p) { return p.watchSecondsMax == defaults.watchSecondsMax; }},
      {R"({"displaySeconds": 1e9})", "simulation.profiles.p.displaySeconds in t should be a number of seconds from 0 "
                                     "to 600",
       [&](const sdk::AdsProfile& p) { return p.displaySeconds == defaults.displaySeconds; }},
      {R"({"revenue": [0, 1e12]})", "simulation.profiles.p.revenue in t should be a pair of numbers with 0 <= least "
                                    "<= most <= 1000",
       [&](const sdk::AdsProfile& p) { return p.revenueMax == defaults.revenueMax; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // Clearing the log keeps a warning from an earlier case from satisfying this one.
    engine.log().Clear();
    const auto sim = sdk::ParseAdsSimulation({{"profiles", {{"p", nlohmann::json::parse(c.json)}}}}, "t");
    ASSERT_TRUE(sim.profiles.count("p"));
    EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, c.warning));
    EXPECT_TRUE(c.holds(sim.profiles.at("p")));
    EXPECT_TRUE(sim.profiles.count("fill"));  // always there
  }

  engine.log().Clear();
  // Two mistakes in one document: the profiles are a list instead of an object, and the chosen
  // name doesn't exist. Both have to be reported, and the default falls back to fill.
  const auto unknown = sdk::ParseAdsSimulation({{"profile", "often"}, {"profiles", nlohmann::json::array()}}, "t");
  EXPECT_EQ(unknown.defaultProfile, "fill");
  EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "simulation.profiles in t should be an object"));
  EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "simulation.profile in t should name one of the profiles"));
}

// ---- scripted mode ----

TEST_F(AdsSdkTest, ScriptedModeDoesNothingByItselfAndRaisesWhatTheTestFires) {
  // Calling Script() switches the SDK to scripted mode. From here on loads and shows are counted,
  // but no event comes until the script raises it.
  auto& script = ads().Script();
  trace_.Listen(ads(), AdFormat::Rewarded);
  int started = 0;
  ads().initialized.Add([&] { ++started; });
  ads().SetSdkKey(kKey);
  ads().InitializeSdk();
  ads().Load(AdFormat::Rewarded, kUnit);
  // Time enough for the simulated network to have answered. The empty trace and the zero pending
  // deliveries show that nothing was queued either.
  engine_.RunFor(120);
  EXPECT_FALSE(ads().IsInitialized());
  EXPECT_TRUE(trace_.lines.empty());
  EXPECT_EQ(ads().pendingDeliveries(), 0u);
  EXPECT_EQ(ads().LoadCount(AdFormat::Rewarded), 1);

  // No frame runs between these calls and the checks, so scripted events reach the listeners at
  // once. They carry the unit of the last load, although the script never names it.
  script.Initialized().Loaded(AdFormat::Rewarded);
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(ads().IsReady(AdFormat::Rewarded, kUnit));
  ads().Show(AdFormat::Rewarded, kUnit);
  EXPECT_FALSE(ads().IsReady(AdFormat::Rewarded, kUnit));
  // The reward comes after the close here, the reverse of the fill profile's order, so a test can
  // try either order on its listeners.
  script.Displayed().Hidden().Reward();
  EXPECT_EQ(trace_.Whats(),
            (std::vector<std::string>{"rewarded loaded", "rewarded displayed", "rewarded hidden", "rewarded reward"}));
  for (const auto& l : trace_.lines) EXPECT_EQ(l.unit, kUnit);
  EXPECT_EQ(ads().ShowCount(AdFormat::Rewarded), 1);

  // A failure the network reports inside the show call itself.
  script.Loaded(AdFormat::Rewarded).FailNextShowAtOnce();
  const size_t before = trace_.lines.size();
  ads().Show(AdFormat::Rewarded, kUnit);
  // No frame has run since the show, so the failure was raised before Show returned. In the
  // simulated network it comes on a later frame.
  EXPECT_EQ(trace_.Whats(before),
            std::vector<std::string>{"rewarded display failed " +
                                     std::to_string(static_cast<int>(AdErrorCode::DisplayFailed))});
}

TEST_F(AdsSdkTest, ScriptedModeDropsWhatTheNetworkHadStillToDeliver) {
  StartWith("fill");
  trace_.Listen(ads(), AdFormat::Interstitial);
  ads().Load(AdFormat::Interstitial, kUnit);
  // The load above is still waiting for its answer. Switching modes throws that answer away, or a
  // loaded line would appear during the frames below.
  ads().Script();
  engine_.RunFor(10);
  EXPECT_TRUE(trace_.lines.empty());
}

// ---- key and log ----

TEST_F(AdsSdkTest, AMissingOrMalformedKeyIsReportedWithoutItsValue) {
  ads().SetProfile("fill");
  ads().InitializeSdk();
  engine_.RunFor(3);
  EXPECT_FALSE(ads().IsInitialized());
  EXPECT_TRUE(ErrorLogged(engine_.log(), "Ads SDK: no SDK key is set; the SDK will not start"));

  // A key of the wrong form brings a warning, not a refusal: the second InitializeSdk below
  // succeeds. The warning must not repeat the key, so the whole log is searched for it.
  ads().SetSdkKey("short-key-9137");
  EXPECT_TRUE(engine_.log().Contains(LogLevel::Warning, "the SDK key is not in the expected form"));
  EXPECT_FALSE(LoggedAnywhere("short-key-9137"));
  ads().InitializeSdk();
  EXPECT_TRUE(engine_.RunUntil([this] { return ads().IsInitialized(); }, 3));
}

// ---- banners ----

TEST_F(AdsSdkTest, ABannerAskedToShowBeforeItsAdShowsOnceTheAdComes) {
  StartWith("fill");
  trace_.Listen(ads(), AdFormat::Banner);
  ads().CreateBanner(kUnit, sdk::BannerPosition::BottomCenter);
  // The request to show is remembered while there is no ad yet. When the load is filled, the
  // banner appears without a second call.
  ads().ShowBanner(kUnit);
  ads().Load(AdFormat::Banner, kUnit);
  engine_.RunFor(3);
  EXPECT_EQ(trace_.Whats(), (std::vector<std::string>{"banner loaded", "banner displayed", "banner revenue"}));
  ads().HideBanner(kUnit);
  EXPECT_FALSE(ads().IsBannerShowing(kUnit));
  ads().ShowBanner(kUnit);  // the same ad again: no second impression
  engine_.RunFor(3);
  EXPECT_EQ(trace_.lines.size(), 3u);
  EXPECT_TRUE(ads().IsBannerShowing(kUnit));
}

// ---- listener lists ----

TEST(AdEventTest, AThrowingListenerIsLoggedAndTheOthersStillRun) {
  engine::Engine engine;
  sdk::AdEvent<int> event;
  std::vector<std::string> heard;
  // Declared before the listener that uses it and captured by reference, because Add returns the
  // id only after the lambda has been made.
  uint64_t self = 0;
  // Only the address matters. It marks the listeners that RemoveOwner takes away together.
  const int owner = 0;
  event.Add([&](int v) { heard.push_back("a" + std::to_string(v)); });
  event.Add([](int) { throw std::runtime_error("listener broke"); });
  self = event.Add([&](int v) {
    heard.push_back("once" + std::to_string(v));
    event.Remove(self);  // removes itself while it runs
  });
  event.Add([&](int v) { heard.push_back("owned" + std::to_string(v)); }, &owner);

  // The first call gives a1, a logged exception, once1 and owned1. The listener that removes
  // itself must not make the one after it be skipped.
  event.Invoke(1);
  event.RemoveOwner(&owner);
  event.Invoke(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "once1", "owned1", "a2"}));
  EXPECT_TRUE(ErrorLogged(engine.log(), "listener broke"));
  // Of the four listeners one removed itself and one went with its owner. The first and the
  // throwing one are left, so an exception does not take a listener off the list.
  EXPECT_EQ(event.count(), 2u);
}

}  // namespace
