#pragma once
// Keeps fourteen local notifications scheduled, two a day for the coming week at 11:00
// and 20:00 local time, each repeating weekly. Every loss of focus cancels the set and
// schedules it again from that moment. The texts are eight localized title and body
// pairs of "GameString", rebuilt at every enable and locale change.
#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "foundation/singleton/singleton.h"
#include "platform/engine/core/object.h"
#include "platform/sdk/notifications/notifications_sdk.h"

// The platform's notification centre as the manager uses it.
class AndroidNotifications : public engine::Component {
 public:
  static constexpr const char* kChannelId = "default_channel";
  static constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";

  void RegisterNotificationChannel();
  void SendNotification(const std::string& title, const std::string& text, std::chrono::local_seconds fireTime);
  void RequestAuthorization();
};

// Held by the manager and used by no step.
class iOSNotifications : public engine::Component {};

class NotificationsManager : public ZorvSingleton<NotificationsManager> {
 public:
  static constexpr int kLength = 8;
  static constexpr int kHours[2] = {11, 20};

  struct NotiText {
    std::string title;
    std::string body;
  };

  engine::Ref<AndroidNotifications> androidNotifications;
  engine::Ref<::iOSNotifications> iOSNotifications;
  // Pair i, once built; a pair whose entries are missing stays none and is never sent.
  std::array<std::optional<NotiText>, kLength> notiDataBuilder;
  int length = kLength;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnApplicationFocus(bool focused) override;

  void LoadStrings();
  void OnSelectedLocaleChanged();
  // Cancels what is scheduled and schedules the week from `now` (local time).
  void Schedule(std::chrono::local_seconds now);

  // Pair `index` of the week for day `day` (0 is today) and slot `slot` (0 is 11:00) when
  // today is weekday `weekday` (Sunday 0).
  static int PairIndex(int day, int slot, int weekday);
  // The slot's fire time: today at the hour, or a week on when that hour has come today;
  // `day` calendar days on for the later days.
  static std::chrono::local_seconds FireTime(std::chrono::local_seconds now, int day, int hour);
  static std::string Prefix(int index);
  static std::string Suffix(int index);

 private:
  int loadGeneration_ = 0;  // only the newest load's answer is kept
  int localeListener_ = 0;
};
