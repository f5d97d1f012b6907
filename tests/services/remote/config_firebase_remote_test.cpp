// The remote configuration over the scripted service: the fetch 2 s after the start, one
// log line per fetch outcome, the copy into the ads manager with its fallbacks, and the
// display parameters forwarded once to the native bridges that have an instance.
#include "services/remote/config_firebase_remote.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/log/debug_log.h"
#include "platform/sdk/ads/ads_sdk.h"
#include "platform/sdk/consent/consent_sdk.h"
#include "platform/sdk/mobile_ads/mobile_ads_sdk.h"
#include "platform/sdk/native_ads/native_ad_plugin.h"
#include "platform/sdk/remote_config/remote_config.h"
#include "platform/sdk/social/social_sdk.h"
#include "services/ads/manager_ads.h"
#include "tests/support/log_watch.h"

namespace {

using engine::LogLevel;
using sdk::FetchFailureReason;
using sdk::LastFetchStatus;
using sdk::NativeFormat;
using sdk::TaskStatus;

// One app run: the ads manager with its two parameter-taking bridges and the fetching
// component, over scripted services.
struct RemoteRun {
  // Builds the scene in the order the parts depend on each other: services scripted, ads manager
  // with its bridges, then the fetching component, and last a frame that starts them. The engine
  // member is declared before remote, so it exists when the service is scripted.
  explicit RemoteRun(bool failFullScreen = false) : remote(sdk::RemoteConfig::Get().Script()) {
    sdk::AdsSdk::Get().Script();
    sdk::MobileAdsSdk::Get().Script();
    sdk::SocialSdk::Get().Script();
    sdk::ConsentSdk::Get().SetStoredConsent(sdk::ConsentSdk::kGrantedString);  // no form in the way
    plugin().Script();
    // Has to come before the bridges are added below, since it decides whether the full-screen
    // plug-in object can be made at all.
    plugin().FailConstructor(NativeFormat::FullScreen, failFullScreen);
    auto adsObject = engine::GameObject::Create("ManagerAds");
    ads = adsObject->AddComponent<ManagerAds>();
    blocker = engine::GameObject::Create("canvasChe", &adsObject->transform());
    // Starts hidden, so that a test finding it active knows the ads manager turned it on.
    blocker->SetActive(false);
    ads->canvasChe = blocker;
    ads->timeShowTeabreak = 1;  // the copy always writes it
    ads->nativeInter = engine::GameObject::Create("NativeInterstitial", &adsObject->transform())
                           ->AddComponent<NativeInterstitial>();
    ads->nativeCollap =
        engine::GameObject::Create("NativeCollap", &adsObject->transform())->AddComponent<NativeCollap>();
    engine::GameObject::Create("ConfigFireBaseRemote")->AddComponent<ConfigFireBaseRemote>();
    engine.Frame();
  }
  // Through the start delay to the fetch, answered; then the activation's frame.
  void Fetch(const nlohmann::json& values, TaskStatus task = TaskStatus::Completed,
             LastFetchStatus status = LastFetchStatus::Success,
             FetchFailureReason reason = FetchFailureReason::Invalid, int64_t throttledUntil = 0) {
    // Just past the two-second delay, so exactly one fetch should be waiting. A failed assertion
    // leaves this helper only; the calling test goes on.
    engine.RunFor(2.1);
    ASSERT_EQ(remote.waitingFetches(), 1);
    // The values are put on the server before the answer, so that the activation following a
    // success finds them.
    remote.SetServerValues(values).AnswerFetch(task, status, reason, throttledUntil);
    engine.Frame();
    engine.Frame();
  }
  static sdk::NativeAdPlugin& plugin() { return sdk::NativeAdPlugin::Get(); }
  int Calls(NativeFormat f, const char* method) { return plugin().Count(f, method); }
  bool Logged(const std::string& text) { return engine.log().Contains(LogLevel::Info, text); }

  engine::Engine engine;
  sdk::RemoteConfig::Scripted& remote;
  engine::Ref<ManagerAds> ads;
  engine::Ref<engine::GameObject> blocker;
};

TEST(RemoteConfig, TheFetchStartsTwoSecondsOfGameTimeAfterTheStart) {
  RemoteRun run;
  // The two runs stop at 1.8 and 2.2 seconds, clear of the two-second mark on both sides, so the
  // frame length does not decide the result.
  run.engine.RunFor(1.8);
  EXPECT_EQ(run.remote.waitingFetches(), 0);
  run.engine.RunFor(0.4);
  EXPECT_EQ(run.remote.waitingFetches(), 1);
  EXPECT_TRUE(run.Logged("Fetching data..."));
}

// The server's values and what the ads manager must hold after the copy. The two times fall back
// when they are not positive or do not fit, while showOpenAds takes negative numbers as they are.
struct CopyCase {
  const char* name;
  nlohmann::json values;
  int timeShowAds;
  float timeShowTeabreak;
  int showOpenAds;
  bool collapsible, nativeInter, v1, v2, v3;
  std::string ctaPos, closeSize;
};

TEST(RemoteConfig, TheCopyTakesEachKeyWithItsFallback) {
  // The large numbers show that nothing wraps: 4294967301 is 2^32 + 5, and cutting it to 32 bits
  // would give 5, but the copy falls back to 30. 4294967296 would wrap to 0, and showOpenAds is
  // held at INT_MAX instead. A text such as "12" is read as a number, 55.9 loses its fraction,
  // "TRUE", 1 and "on" count as true, and the number 32 is read as the text "32".
  const std::vector<CopyCase> cases = {
      {"absent keys", nlohmann::json::object(), 30, 40, 0, false, false, false, false, false, "", ""},
      {"zeros", {{"Time_Show_Ads", 0}, {"Time_Show_Teabreak", 0}}, 30, 40, 0, false, false, false, false, false,
       "", ""},
      {"negatives", {{"Time_Show_Ads", -5}, {"Time_Show_Teabreak", -1}, {"activeOpenads", -2}}, 30, 40, -2, false,
       false, false, false, false, "", ""},
      {"past 32 bits, no wrap", {{"Time_Show_Ads", 4294967301LL}, {"Time_Show_Teabreak", 4294967336LL},
       {"activeOpenads", 4294967296LL}}, 30, 40, INT_MAX, false, false, false, false, false, "", ""},
      {"texts and fractions", {{"Time_Show_Ads", "12"}, {"Time_Show_Teabreak", 55.9}, {"activeOpenads", 7}}, 12, 55,
       7, false, false, false, false, false, "", ""},
      {"bools in every form", {{"activeCollapseBanner", true}, {"activeNative", "TRUE"}, {"v1", 1}, {"v2", "no"},
       {"v3", "on"}}, 30, 40, 0, true, true, true, false, true, "", ""},
      {"texts", {{"ctaPos", "top"}, {"setCloseButtonSize", 32}}, 30, 40, 0, false, false, false, false, false, "top",
       "32"},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new run for each case, so that values copied by one case cannot stand in for a missing key
    // in the next.
    RemoteRun run;
    run.Fetch(c.values);
    const ManagerAds* ads = run.ads.Get();
    EXPECT_EQ(ads->timeShowAds, c.timeShowAds);
    EXPECT_FLOAT_EQ(ads->timeShowTeabreak, c.timeShowTeabreak);
    EXPECT_EQ(ads->showOpenAds, c.showOpenAds);
    EXPECT_EQ(ads->showCollapsible, c.collapsible);
    EXPECT_EQ(ads->showNativeInter, c.nativeInter);
    EXPECT_EQ(ads->v1, c.v1);
    EXPECT_EQ(ads->v2, c.v2);
    EXPECT_EQ(ads->v3, c.v3);
    EXPECT_EQ(ads->ctaPos, c.ctaPos);
    EXPECT_EQ(ads->setCloseButtonSize, c.closeSize);
    EXPECT_TRUE(run.Logged("Remote data loaded and ready (last fetch time 2027-01-01 00:00)."));
  }
}

// An outcome has three layers: how the task ended, what the fetch reported, and the reason, which
// matters for a failure.
struct StatusCase {
  const char* name;
  TaskStatus task;
  LastFetchStatus status;
  FetchFailureReason reason;
  const char* line;
};

TEST(RemoteConfig, EachFetchOutcomeIsOneLineAndOnlyASuccessCopies) {
  // Pieces that tell the outcomes apart. The throttled one stops before the time, because its case
  // below checks the full line.
  const char* kLines[] = {"Latest Fetch call still pending.", "Fetch throttled until", "Fetch failed for unknown reason",
                          "Fetch canceled.", "Fetch encountered an error.", "Fetch completed successfully!"};
  // The cancelled case carries a Success status on purpose: the state of the task is looked at
  // first, so it must neither report success nor copy. A failure reason other than Throttled,
  // including Invalid, ends in the "unknown reason" line.
  const std::vector<StatusCase> cases = {
      {"pending", TaskStatus::Completed, LastFetchStatus::Pending, FetchFailureReason::Invalid, kLines[0]},
      {"throttled", TaskStatus::Completed, LastFetchStatus::Failure, FetchFailureReason::Throttled,
       "Fetch throttled until 2027-01-01 01:00"},
      {"error", TaskStatus::Completed, LastFetchStatus::Failure, FetchFailureReason::Error, kLines[2]},
      {"other failure", TaskStatus::Completed, LastFetchStatus::Failure, FetchFailureReason::Invalid, kLines[2]},
      {"cancelled", TaskStatus::Canceled, LastFetchStatus::Success, FetchFailureReason::Invalid, kLines[3]},
      {"faulted", TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error, kLines[4]},
      {"success", TaskStatus::Completed, LastFetchStatus::Success, FetchFailureReason::Invalid, kLines[5]},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteRun run;
    // The throttle end is one hour after midnight, which the throttled line shows as 01:00. It is
    // passed in the other cases too, where it must not appear.
    run.Fetch({{"Time_Show_Ads", 5}}, c.task, c.status, c.reason, 1798761600 + 3600);
    EXPECT_TRUE(run.Logged(c.line));
    int lines = 0;
    // Counts the known outcome lines found in the log; together with the check above, a sum of 1
    // means the expected line is there and no other outcome was logged.
    for (const char* line : kLines) lines += run.Logged(line) ? 1 : 0;
    EXPECT_EQ(lines, 1);
    const bool copied = std::string(c.name) == "success";
    // The server offers 5 in each case, so 30 shows that the manager kept the value it had before
    // the fetch.
    EXPECT_EQ(run.ads->timeShowAds, copied ? 5 : 30);
    EXPECT_EQ(run.Logged("Remote data loaded and ready"), copied);
    // The parameters are sent on after the copy, so an outcome that copies nothing must not reach
    // the bridge either.
    EXPECT_EQ(run.Calls(NativeFormat::Collapse, "setControlParams"), copied ? 1 : 0);
  }
}

TEST(RemoteConfig, TheDisplayParametersReachEachBridgeOnceAfterTheCopy) {
  RemoteRun run;
  run.Fetch({{"v1", true}, {"v2", false}, {"v3", true}, {"ctaPos", "bottom"}, {"setCloseButtonSize", "28"}});
  EXPECT_EQ(run.Calls(NativeFormat::FullScreen, "setControlParams"), 1);
  EXPECT_EQ(run.Calls(NativeFormat::FullScreen, "setCloseButtonSize"), 1);
  EXPECT_EQ(run.Calls(NativeFormat::Collapse, "setControlParams"), 1);
  std::vector<std::string> args;
  // Collects the arguments of both bridges in the order of the calls.
  for (const auto& call : RemoteRun::plugin().calls())
    if (call.method == "setControlParams" || call.method == "setCloseButtonSize") args.push_back(call.argument);
  // The three flags and the position travel as one comma-separated text. The full-screen bridge
  // gets that and the button size; the collapse bridge gets the parameters alone, which is why
  // "28" appears once.
  EXPECT_EQ(args, (std::vector<std::string>{"true,false,true,bottom", "28", "true,false,true,bottom"}));
  // Several more seconds of frames must not send the parameters again.
  run.engine.RunFor(5);
  EXPECT_EQ(run.Calls(NativeFormat::Collapse, "setControlParams"), 1);
}

TEST(RemoteConfig, ABridgeWithoutAnInstanceIsSkippedAndNotAskedAgain) {
  ExpectLogError("Native ad plug-in could not be made");
  // Only the full-screen plug-in fails to be made. The collapse bridge must still get its
  // parameters, so one missing instance does not stop the forwarding.
  RemoteRun run(/*failFullScreen=*/true);
  run.Fetch({{"v1", true}});
  EXPECT_EQ(run.Calls(NativeFormat::FullScreen, "setControlParams"), 0);
  EXPECT_EQ(run.Calls(NativeFormat::Collapse, "setControlParams"), 1);
}

// Shows an interstitial (loaded first) with a callback counting its runs; true when shown.
bool ShowInterstitial(int& runs) {
  // Loads an ad before each attempt, so that a refusal comes from the cooldown and not from a
  // missing ad.
  sdk::AdsSdk::Get().Script().Loaded(sdk::AdFormat::Interstitial);
  // Whether an ad was shown is read from the SDK's own count, because the callback may run later
  // or without an ad.
  const int before = sdk::AdsSdk::Get().ShowCount(sdk::AdFormat::Interstitial);
  ManagerAds::ins.get()->ShowInterstitial([&runs] { ++runs; });
  return sdk::AdsSdk::Get().ShowCount(sdk::AdFormat::Interstitial) > before;
}

TEST(RemoteConfig, AFiveSecondCooldownFromTheServerSpacesInterstitialsFiveSecondsApart) {
  RemoteRun run;
  sdk::AdsSdk::Get().Script().Initialized();
  run.Fetch({{"Time_Show_Ads", 5}});
  int runs = 0;
  ASSERT_TRUE(ShowInterstitial(runs));
  // Closes the first ad. The next try 4.5 seconds later is refused and the one at 4.5 + 0.7 = 5.2
  // seconds is shown; with the fallback of 30 seconds both would be refused.
  sdk::AdsSdk::Get().Script().Hidden();
  run.engine.RunFor(4.5);
  EXPECT_FALSE(ShowInterstitial(runs));
  run.engine.RunFor(0.7);
  EXPECT_TRUE(ShowInterstitial(runs));
}

TEST(RemoteConfig, WithNativeOnAnInterstitialIsFollowedByTheNativeAdUnderTheBlocker) {
  RemoteRun run;
  sdk::AdsSdk::Get().Script().Initialized();
  run.Fetch({{"activeNative", true}});
  auto& native = RemoteRun::plugin().Script();
  // The native ad has to be loaded before the interstitial closes, since the step after the close
  // needs one ready to show.
  native.LoadSuccess(NativeFormat::FullScreen);
  run.engine.Frame();
  int runs = 0;
  ASSERT_TRUE(ShowInterstitial(runs));
  EXPECT_TRUE(run.blocker->activeSelf());
  sdk::AdsSdk::Get().Script().Hidden();
  run.engine.RunFor(1.5);  // the after-close step waits a little
  ASSERT_EQ(run.Calls(NativeFormat::FullScreen, "showNativeFull"), 1);
  // While the native ad is up, the blocker stays on, game time stands still and the caller's
  // callback is held back.
  EXPECT_TRUE(run.blocker->activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_EQ(runs, 0);
  // Closing the native ad ends the chain: on the next frame the callback runs once, the blocker
  // goes and game time moves again.
  native.Closed(NativeFormat::FullScreen);
  run.engine.Frame();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(run.blocker->activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
}

}  // namespace
