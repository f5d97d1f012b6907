#pragma once
// Fetches the remote configuration 2 s of game time after it starts, activates it and
// copies the ad pacing and ad choices into the ads manager, then forwards the native-ad
// display parameters to the plug-in bridges. One fetch per start; no retry.
#include <cstdint>
#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/routine/routine.h"
#include "platform/sdk/remote_config/remote_config.h"

class ConfigFireBaseRemote : public engine::Component {
 public:
  static constexpr float kFetchDelaySeconds = 2;
  static constexpr int kDefaultTimeShowAds = 30;
  static constexpr float kDefaultTimeShowTeabreak = 40;

  void Start() override;
  void DelayGetData();
  void FetchDataAsync();
  // Logs the fetch's outcome in one line; after a successful fetch activates the values
  // and copies them.
  void FetchComplete(sdk::TaskStatus task);

  // The service's activated values, each with the game's fallback.
  static int GetTimeShowAds();
  static float GetTimeShowTeabreak();
  static int GetShowOpenAds();
  static bool GetShowCollapsible();
  static bool GetShowNativeInter();
  // Copies the five plug-in parameters and forwards them to the bridges.
  static void GetRemoteValue();

  // A number of seconds from a 64-bit value: `fallback` when it is not above 0 or no
  // 32-bit int holds it.
  static int64_t SecondsOr(int64_t value, int64_t fallback);
  // "Fetch throttled until ..." in the device's date format.
  static std::string ThrottledLine(int64_t untilUnix);

 private:
  engine::Routine IEDelayGetData();
  void CopyValues();
};
