/*
 * Brings remote values into the ads manager through a chain of steps: wait, fetch, check the
 * outcome, activate, copy. The fetch and activation callbacks hold a handle to the component, and
 * the chain stops there if it has been destroyed. The getters read the SDK at the moment of the
 * call and keep no copy, so CopyValues waits until the activation has answered.
 */
#include "services/remote/config_firebase_remote.h"

#include <limits>

#include "platform/engine/clock/wall_clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "services/ads/manager_ads.h"

namespace {

sdk::ConfigValue Value(const char* key) { return sdk::RemoteConfig::Get().GetValue(key); }

// A plain cast would keep the low 32 bits, so 4294967297 would turn into 1 and could pass for a
// real choice; clamped, it becomes 2147483647.
int ClampToInt(int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

void ConfigFireBaseRemote::Start() { StartCoroutine(IEDelayGetData()); }

engine::Routine ConfigFireBaseRemote::IEDelayGetData() {
  co_await engine::WaitForSeconds(kFetchDelaySeconds);
  DelayGetData();
}

void ConfigFireBaseRemote::DelayGetData() { FetchDataAsync(); }

void ConfigFireBaseRemote::FetchDataAsync() {
  engine::Debug::Log("Fetching data...");
  const engine::Ref<ConfigFireBaseRemote> self = Self<ConfigFireBaseRemote>();
  sdk::RemoteConfig::Get().FetchAsync(0, [self](sdk::TaskStatus task) {
    if (auto* me = self.Get()) me->FetchComplete(task);
  });
}

std::string ConfigFireBaseRemote::ThrottledLine(int64_t untilUnix) {
  return "Fetch throttled until " +
         engine::WallClock::Format(untilUnix, engine::Engine::Current().clock().utcOffsetSeconds());
}

// One line per fetch: a task that did not complete says so, and the fetch information
// (which may still describe an earlier fetch) is not read; a completed one tells its
// status, and only a successful fetch is called completed.
void ConfigFireBaseRemote::FetchComplete(sdk::TaskStatus task) {
  if (task == sdk::TaskStatus::Canceled) {
    engine::Debug::Log("Fetch canceled.");
    return;
  }
  if (task == sdk::TaskStatus::Faulted) {
    engine::Debug::Log("Fetch encountered an error.");
    return;
  }
  const sdk::ConfigInfo& info = sdk::RemoteConfig::Get().info();
  // Pending and Failure return from inside the switch; only Success breaks out and reaches the
  // activation below.
  switch (info.lastFetchStatus) {
    case sdk::LastFetchStatus::Pending:
      engine::Debug::Log("Latest Fetch call still pending.");
      return;
    case sdk::LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == sdk::FetchFailureReason::Throttled)
        engine::Debug::Log(ThrottledLine(info.throttledEndTime));
      else
        engine::Debug::Log("Fetch failed for unknown reason");
      return;
    case sdk::LastFetchStatus::Success:
      break;
  }
  engine::Debug::Log("Fetch completed successfully!");
  const engine::Ref<ConfigFireBaseRemote> self = Self<ConfigFireBaseRemote>();
  // The bool is not read: the values are copied whichever answer the activation gives.
  sdk::RemoteConfig::Get().ActivateAsync([self](bool) {
    if (auto* me = self.Get()) me->CopyValues();
  });
}

void ConfigFireBaseRemote::CopyValues() {
  if (ManagerAds* ads = ManagerAds::ins.get().Get()) {
    ads->timeShowAds = GetTimeShowAds();
    ads->timeShowTeabreak = GetTimeShowTeabreak();
    ads->showOpenAds = GetShowOpenAds();
    ads->showCollapsible = GetShowCollapsible();
    ads->showNativeInter = GetShowNativeInter();
    GetRemoteValue();
  }
  engine::Debug::Log("Remote data loaded and ready (last fetch time " +
                     engine::WallClock::Format(sdk::RemoteConfig::Get().info().fetchTime,
                                               engine::Engine::Current().clock().utcOffsetSeconds()) +
                     ").");
}

// The upper bound lets the callers narrow the result to int without loss, as long as the fallback
// fits too. With fallback 30, a value of 45 stays 45, while 0, -5 and 3000000000 all give 30.
int64_t ConfigFireBaseRemote::SecondsOr(int64_t value, int64_t fallback) {
  return value <= 0 || value > std::numeric_limits<int>::max() ? fallback : value;
}

int ConfigFireBaseRemote::GetTimeShowAds() {
  return static_cast<int>(SecondsOr(Value("Time_Show_Ads").LongValue(), kDefaultTimeShowAds));
}

float ConfigFireBaseRemote::GetTimeShowTeabreak() {
  const auto fallback = static_cast<int64_t>(kDefaultTimeShowTeabreak);  // a whole number of seconds
  // A float holds whole numbers exactly up to 16777216, about 194 days in seconds; a larger
  // accepted value may be rounded.
  return static_cast<float>(SecondsOr(Value("Time_Show_Teabreak").LongValue(), fallback));
}

// Out of the int range it saturates, which names no start-up mode (so nothing shows).
int ConfigFireBaseRemote::GetShowOpenAds() { return ClampToInt(Value("activeOpenads").LongValue()); }
bool ConfigFireBaseRemote::GetShowCollapsible() { return Value("activeCollapseBanner").BooleanValue(); }
bool ConfigFireBaseRemote::GetShowNativeInter() { return Value("activeNative").BooleanValue(); }

void ConfigFireBaseRemote::GetRemoteValue() {
  ManagerAds* ads = ManagerAds::ins.get().Get();
  // CopyValues has already made this check, but the method is public and can be called without it.
  if (!ads) return;
  ads->v1 = Value("v1").BooleanValue();
  ads->v2 = Value("v2").BooleanValue();
  ads->v3 = Value("v3").BooleanValue();
  ads->ctaPos = Value("ctaPos").StringValue();
  ads->setCloseButtonSize = Value("setCloseButtonSize").StringValue();
  // Called last so that all five parameters are in place when they are forwarded.
  ads->SetControlParram();
}
