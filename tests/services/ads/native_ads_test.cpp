// The native-ad bridges over the scripted plug-in: the start step (and an instance that
// cannot be made), loads and their retries, the full-screen ad's pause and close step,
// the collapsible's reloads, and the plug-in's messages that reach no one.
#include "services/ads/native_ads.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/log/debug_log.h"
#include "platform/sdk/java_bridge/java_bridge.h"
#include "platform/sdk/native_ads/native_ad_plugin.h"
#include "tests/support/log_watch.h"

namespace {

using engine::LogLevel;
using sdk::NativeFormat;

// One row per bridge: how to make it and the plug-in calls it stands on.
struct BridgeKind {
  // Serves as the name of the game object too, and the start test expects the load call to carry
  // exactly this name.
  const char* name;
  NativeFormat format;
  const char* loadCall;
  // Adds the concrete component and returns it as a base reference, which lets one test body run
  // over all the bridges.
  std::function<engine::Ref<NativeAdBridge>(engine::GameObject&)> make;
  // Each bridge has its own query for a loaded ad, so the row casts back to the concrete type. The
  // cast is unchecked: pass only a bridge made by the same row.
  std::function<bool(NativeAdBridge&)> loaded;
};

// Built at the first call and then shared by the tests as a constant table.
const std::vector<BridgeKind>& Kinds() {
  static const std::vector<BridgeKind> kinds = {
      {"NativeBanner", NativeFormat::Banner, "loadNativeBanner",
       [](engine::GameObject& o) { return engine::Ref<NativeAdBridge>(o.AddComponent<NativeBanner>()); },
       [](NativeAdBridge& b) { return static_cast<NativeBanner&>(b).IsNativeBannerLoaded(); }},
      {"NativeCollap", NativeFormat::Collapse, "loadCollapse",
       [](engine::GameObject& o) { return engine::Ref<NativeAdBridge>(o.AddComponent<NativeCollap>()); },
       [](NativeAdBridge& b) { return static_cast<NativeCollap&>(b).IsNativeCollapLoaded(); }},
      {"NativeInterstitial", NativeFormat::FullScreen, "loadNativeFull",
       [](engine::GameObject& o) { return engine::Ref<NativeAdBridge>(o.AddComponent<NativeInterstitial>()); },
       [](NativeAdBridge& b) { return static_cast<NativeInterstitial&>(b).IsNativeFullLoaded(); }},
  };
  return kinds;
}

class NativeAdsTest : public ::testing::Test {
 protected:
  NativeAdsTest() : script_(plugin().Script()) {}

  sdk::NativeAdPlugin& plugin() { return sdk::NativeAdPlugin::Get(); }
  sdk::NativeAdPlugin::Scripted& script() { return script_; }
  int Calls(NativeFormat f, const std::string& method) { return plugin().Count(f, method); }

  // A bridge on an object of its own name, through its first frame.
  template <class T>
  engine::Ref<T> Make(const char* name) {
    auto bridge = engine::GameObject::Create(name)->AddComponent<T>();
    // The keys must be set before the frame below, because the first frame hands them to the
    // plug-in and asks for the first load.
    bridge->nativeKeys = "keys-1";
    engine_.Frame();
    return bridge;
  }
  engine::Ref<NativeAdBridge> Make(const BridgeKind& kind) {
    auto object = engine::GameObject::Create(kind.name);
    auto bridge = kind.make(*object);
    bridge->nativeKeys = "keys-1";
    engine_.Frame();
    return bridge;
  }
  // Game seconds at the normal time scale.
  void Wait(double seconds) { engine_.RunFor(seconds); }
  bool Logged(LogLevel level, const std::string& text) { return engine_.log().Contains(level, text); }

  engine::Engine engine_;
  // A reference, so it has to be bound in the initialiser list. That works because the plug-in is
  // reached through its own static Get() and needs no other member.
  sdk::NativeAdPlugin::Scripted& script_;
};

// ---- start ----

TEST_F(NativeAdsTest, TheFirstFrameHandsOverTheKeysAndStartsALoadUnderTheObjectsName) {
  for (const BridgeKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    auto bridge = Make(kind);
    ASSERT_TRUE(bridge->hasInstance());
    EXPECT_EQ(Calls(kind.format, "setupNativeKey"), 1);
    ASSERT_EQ(Calls(kind.format, kind.loadCall), 1);
    for (const auto& call : plugin().calls()) {
      // The list also holds the calls of the bridges from earlier rows, so those of other formats
      // are passed over.
      if (call.format != kind.format) continue;
      if (call.method == "setupNativeKey") {
        EXPECT_EQ(call.argument, "keys-1");
      }
      if (call.method == kind.loadCall) {
        // The plug-in gets the object's name because its messages come back addressed by name, as
        // the last test of this file does by hand.
        EXPECT_EQ(call.argument, kind.name);
      }
    }
    EXPECT_FALSE(kind.loaded(*bridge));
    script().LoadSuccess(kind.format);
    // Plug-in messages arrive with a frame, so the loaded state changes only after this one.
    engine_.Frame();
    EXPECT_TRUE(kind.loaded(*bridge));
  }
  EXPECT_EQ(Calls(NativeFormat::Banner, "setAutoReload"), 1);
  EXPECT_TRUE(Logged(LogLevel::Info, "Here3"));
}

TEST_F(NativeAdsTest, AnInstanceThatCannotBeMadeLeavesTheBridgeInert) {
  ExpectLogError("Native ad plug-in could not be made");
  // Set before the bridges are made, since each of them tries to create its plug-in instance
  // during its first frame.
  for (const BridgeKind& kind : Kinds()) plugin().FailConstructor(kind.format, true);
  auto banner = Make<NativeBanner>("NativeBanner");
  auto collap = Make<NativeCollap>("NativeCollap");
  auto inter = Make<NativeInterstitial>("NativeInterstitial");
  EXPECT_FALSE(banner->hasInstance());
  // The start step logs its progress: the first mark is reached and the second is not, so it
  // stopped at the instance.
  EXPECT_TRUE(Logged(LogLevel::Info, "Here1"));
  EXPECT_FALSE(Logged(LogLevel::Info, "Here2"));

  banner->Show();
  banner->ShowNativeBanner();
  collap->ShowNativeCollap();
  collap->HideNativeCollap();
  collap->SetControlParram(true, true, true, "top");
  inter->SetControlParram(true, true, true, "top", "30");
  EXPECT_FALSE(banner->IsNativeBannerLoaded() || collap->IsNativeCollapLoaded() || inter->IsNativeFullLoaded());
  // None of the calls above got through to the plug-in, neither the shows and the hide nor the
  // control parameters.
  EXPECT_TRUE(plugin().calls().empty());
  EXPECT_FALSE(Logged(LogLevel::Info, "Show Native Banner"));

  // Nothing can show, so the close step runs at once and the game is never paused.
  int closes = 0;
  inter->OnInterCloseEvent = [&closes] { ++closes; };
  // The caller may be waiting for the close step to go on with the game, so it has to run even
  // though no ad can be shown.
  inter->ShowNativeFull();
  EXPECT_EQ(closes, 1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(NativeAdsTest, WithoutAJavaBridgeEveryBridgeIsInert) {
  ExpectLogError("no Java bridge");
  sdk::JavaBridge::Get().SetAvailable(false);
  for (const BridgeKind& kind : Kinds()) EXPECT_FALSE(Make(kind)->hasInstance()) << kind.name;
  EXPECT_TRUE(plugin().calls().empty());
}

// ---- retries ----

TEST_F(NativeAdsTest, FourFailuresInARowMakeThreeRetriesTenSecondsApart) {
  for (const BridgeKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    auto bridge = Make(kind);
    // After failure n the count is n at 9.5 seconds and n + 1 at 10.5, until the fourth failure
    // leaves it at 4: the first load and three retries.
    for (int failure = 1; failure <= 4; ++failure) {
      script().LoadFail(kind.format);
      engine_.Frame();
      Wait(9.5);
      EXPECT_EQ(Calls(kind.format, kind.loadCall), failure) << "not before 10 s";
      Wait(1);
      EXPECT_EQ(Calls(kind.format, kind.loadCall), failure < 4 ? failure + 1 : 4);
    }
    Wait(30);
    EXPECT_EQ(Calls(kind.format, kind.loadCall), 4);
    // The count stops at its limit of 3; the fourth failure neither raises it nor queues another
    // load.
    EXPECT_EQ(bridge->retryCount(), 3);
    if (kind.format == NativeFormat::Banner) {
      EXPECT_EQ(Calls(kind.format, "setAutoReload"), 1) << "the start only";
    }
  }
}

TEST_F(NativeAdsTest, ASuccessfulLoadResetsTheRetries) {
  auto collap = Make<NativeCollap>("NativeCollap");
  // Uses up all three retries, so that a further retry is possible only if the successful load
  // sets the count back to 0.
  for (int i = 0; i < 3; ++i) {
    script().LoadFail(NativeFormat::Collapse);
    engine_.Frame();
    Wait(10.5);
  }
  EXPECT_EQ(collap->retryCount(), 3);
  script().LoadSuccess(NativeFormat::Collapse);
  engine_.Frame();
  EXPECT_EQ(collap->retryCount(), 0);
  script().LoadFail(NativeFormat::Collapse);
  engine_.Frame();
  Wait(10.5);
  // The first load, three retries and one more after the reset make 5. Without the reset the count
  // would stay at 4.
  EXPECT_EQ(Calls(NativeFormat::Collapse, "loadCollapse"), 5);
}

TEST_F(NativeAdsTest, ARetryWaitsWhileTheGameIsPaused) {
  Make<NativeBanner>("NativeBanner");
  script().LoadFail(NativeFormat::Banner);
  engine_.Frame();
  engine::Time::SetTimeScale(0);
  Wait(30);
  EXPECT_EQ(Calls(NativeFormat::Banner, "loadNativeBanner"), 1);
  engine::Time::SetTimeScale(1);
  // The 30 seconds at scale 0 do not count towards the 10 second wait, so the retry needs its full
  // time after the game goes on.
  Wait(10.5);
  EXPECT_EQ(Calls(NativeFormat::Banner, "loadNativeBanner"), 2);
}

// ---- full screen ----

class NativeFullTest : public NativeAdsTest {
 protected:
  // Each test starts with a full-screen ad already loaded and a close step that counts its runs. A
  // test may put its own step in place of this one.
  NativeFullTest() {
    inter_ = Make<NativeInterstitial>("NativeInterstitial");
    script().LoadSuccess(NativeFormat::FullScreen);
    engine_.Frame();
    inter_->OnInterCloseEvent = [this] { ++closes_; };
  }
  int Loads() { return Calls(NativeFormat::FullScreen, "loadNativeFull"); }

  engine::Ref<NativeInterstitial> inter_;
  int closes_ = 0;
};

TEST_F(NativeFullTest, AShowPausesTheGameUntilTheCloseThenLoadsTheNextAdOnTheNextFrame) {
  inter_->ShowNativeFull();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_EQ(Calls(NativeFormat::FullScreen, "showNativeFull"), 1);
  script().Closed(NativeFormat::FullScreen);
  engine_.Frame();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(closes_, 1);
  // The close frame resumes the game and runs the close step but does not load yet. The count
  // rises to 2 only with the following frame.
  EXPECT_EQ(Loads(), 1);
  engine_.Frame();
  EXPECT_EQ(Loads(), 2);
  // A second close message finds no step left.
  script().Closed(NativeFormat::FullScreen);
  engine_.Frame();
  EXPECT_EQ(closes_, 1);
}

TEST_F(NativeFullTest, AShowFailureResumesTheGameRunsTheCloseStepOnceAndRetries) {
  inter_->ShowNativeFull();
  script().ShowFailed(NativeFormat::FullScreen);
  engine_.Frame();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(closes_, 1);
  EXPECT_TRUE(Logged(LogLevel::Info, "Không có quảng cáo để hiển thị interstital"));
  // A failed show goes through the same 10 second retry as a failed load, so the second request is
  // due within this wait.
  Wait(10.5);
  EXPECT_EQ(Loads(), 2);
}

TEST_F(NativeFullTest, AShowThatFailsInsideTheCallIsHandledAsAShowFailure) {
  ExpectLogError("showNativeFull failed");
  script().ThrowOnNextShow();
  inter_->ShowNativeFull();
  // Checked without running a frame: the exception is handled inside ShowNativeFull, so the game
  // runs again and the close step is done when the call returns.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(closes_, 1);
  Wait(10.5);
  EXPECT_EQ(Loads(), 2);
}

TEST_F(NativeFullTest, ACloseStepThatSetsTheTimeScaleHasTheLastWord) {
  // The bridge must set the scale back to 1 before it runs this step. In the other order, the 0.5
  // set here would be overwritten.
  inter_->OnInterCloseEvent = [] { engine::Time::SetTimeScale(0.5f); };
  inter_->ShowNativeFull();
  script().Closed(NativeFormat::FullScreen);
  engine_.Frame();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(NativeFullTest, TheLoadedStepRunsOnceAndTheFailureStepAtEveryFailureUntilCleared) {
  int loaded = 0, failed = 0;
  inter_->OnInterLoadedEvent = [&loaded] { ++loaded; };
  inter_->OnInterLoadedFailEvent = [&failed] { ++failed; };
  for (int i = 0; i < 2; ++i) {
    script().LoadFail(NativeFormat::FullScreen);
    engine_.Frame();
  }
  EXPECT_EQ(failed, 2);
  // Two successes reach the bridge in one frame, but the loaded step is removed when it runs, so
  // the counter stops at 1.
  script().LoadSuccess(NativeFormat::FullScreen).LoadSuccess(NativeFormat::FullScreen);
  engine_.Frame();
  EXPECT_EQ(loaded, 1);

  inter_->OnInterLoadedEvent = [&loaded] { ++loaded; };
  // Clears both steps: the loaded step that was just set again and the failure step that had
  // stayed after two runs. The counters below must keep their values of 2 and 1.
  inter_->ClearPendingSteps();
  script().LoadFail(NativeFormat::FullScreen).LoadSuccess(NativeFormat::FullScreen);
  engine_.Frame();
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(loaded, 1);
}

TEST_F(NativeFullTest, ControlParametersGoToBothCalls) {
  inter_->SetControlParram(true, false, true, "bottom", "24");
  ASSERT_EQ(Calls(NativeFormat::FullScreen, "setControlParams"), 1);
  ASSERT_EQ(Calls(NativeFormat::FullScreen, "setCloseButtonSize"), 1);
  const auto& calls = plugin().calls();
  // The parameters go out as one call and the button size as the next, so they are the last two in
  // the list. The two ASSERTs above make sure that both entries exist.
  EXPECT_EQ(calls[calls.size() - 2].argument, "true,false,true,bottom");
  EXPECT_EQ(calls.back().argument, "24");
}

// ---- collapsible ----

TEST_F(NativeAdsTest, TheCollapsibleReloadsAfterAHideAndAMinimise) {
  auto collap = Make<NativeCollap>("NativeCollap");
  int actions = 0;
  collap->OnCloseNativeCollapAction = [&actions] { ++actions; };
  collap->ShowNativeCollap();
  EXPECT_EQ(Calls(NativeFormat::Collapse, "showCollapse"), 1);
  collap->HideNativeCollap();
  EXPECT_EQ(Calls(NativeFormat::Collapse, "hideNativeCollapse"), 1);
  // The hide asks for the next ad within the call itself, so the count is already 2 with no frame
  // in between.
  EXPECT_EQ(Calls(NativeFormat::Collapse, "loadCollapse"), 2);

  script().Minimize(NativeFormat::Collapse);
  engine_.Frame();  // the message queues the load on the dispatcher
  engine_.Frame();
  EXPECT_EQ(Calls(NativeFormat::Collapse, "loadCollapse"), 3);

  script().LoadSuccess(NativeFormat::Collapse).LoadSuccess(NativeFormat::Collapse);
  engine_.Frame();
  // One run in total over the hide, the minimise and both successful loads: the action is used up
  // and does not repeat.
  EXPECT_EQ(actions, 1);
}

// ---- messages that reach no one ----

TEST_F(NativeAdsTest, MessagesToAnUnknownOrDestroyedObjectOrAnUnknownMethodAreDroppedWithAWarning) {
  auto& java = sdk::JavaBridge::Get();
  auto inter = Make<NativeInterstitial>("NativeInterstitial");
  int closes = 0;
  inter->OnInterCloseEvent = [&closes] { ++closes; };
  java.SendMessage("NoSuchObject", "onAdClosed", "");
  // The object exists but its bridge has no handler of this name, which gives a different warning
  // from the one for an object that cannot be found.
  java.SendMessage("NativeInterstitial", "onMinimize", "");
  engine_.Frame();
  EXPECT_TRUE(Logged(LogLevel::Warning, "no object NoSuchObject"));
  EXPECT_TRUE(Logged(LogLevel::Warning, "NativeInterstitial has no method onMinimize"));

  engine::Destroy(inter->gameObject());
  engine_.Frame();
  // Sent by name after the object is gone, so the lookup finds nothing and the close step set
  // above must not run.
  java.SendMessage("NativeInterstitial", "onAdClosed", "");
  engine_.Frame();
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(Logged(LogLevel::Warning, "no object NativeInterstitial"));
}

}  // namespace
