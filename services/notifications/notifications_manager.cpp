/*
 * Loads localized text pairs when enabled and on a locale change, and turns them into a week of
 * notifications when the app loses focus. The two halves meet in notiDataBuilder: LoadStrings
 * fills it from an asynchronous callback, and Schedule reads whatever is there at that moment. A
 * new language therefore reaches the scheduled notifications only at a later loss of focus. Start
 * registers the channel that SendNotification posts to.
 */
#include "services/notifications/notifications_manager.h"

#include "platform/engine/clock/wall_clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/localization/localization.h"
#include "platform/engine/log/debug_log.h"

namespace {
constexpr const char* kTable = "GameString";
}

// ---- platform adapter ----

void AndroidNotifications::RegisterNotificationChannel() {
  sdk::NotificationsSdk::Get().RegisterNotificationChannel(
      {kChannelId, "Default Channel", "Full Lives", sdk::Importance::Default});
}

void AndroidNotifications::SendNotification(const std::string& title, const std::string& text,
                                            std::chrono::local_seconds fireTime) {
  sdk::Notification n;
  n.title = title;
  n.text = text;
  n.smallIcon = "icon_1";
  n.largeIcon = "icon_0";
  n.fireTime = fireTime;
  // The seven-day repeat matches the seven days Schedule lays out, so each slot returns on its own
  // weekday.
  n.repeatInterval = std::chrono::days(7);
  sdk::NotificationsSdk::Get().SendNotification(n, kChannelId);
}

void AndroidNotifications::RequestAuthorization() {
  auto& sdk = sdk::NotificationsSdk::Get();
  if (!sdk.HasUserAuthorizedPermission(kPermission)) sdk.RequestUserPermission(kPermission);
}

// ---- manager ----

std::string NotificationsManager::Prefix(int index) {
  static constexpr const char* kPrefixes[kLength] = {"", "", "", "", "", "🥶 ", "🤗 ", "🧐 "};
  return index >= 0 && index < kLength ? kPrefixes[index] : "";
}

std::string NotificationsManager::Suffix(int index) {
  static constexpr const char* kSuffixes[kLength] = {"💪💪", "😍😍", "🤩🤩", "🥶🥶", "😜🥶🥶", " 🎃😇", "😇", "🥶"};
  return index >= 0 && index < kLength ? kSuffixes[index] : "";
}

void NotificationsManager::Awake() {
  dontDestroyOnLoad = true;
  ZorvSingleton<NotificationsManager>::Awake();
}

void NotificationsManager::OnEnable() {
  LoadStrings();
  const engine::Ref<NotificationsManager> self = Self<NotificationsManager>();
  localeListener_ = engine::LocalizationSettings::Get().AddLocaleChanged([self] {
    if (auto* m = self.Get()) m->OnSelectedLocaleChanged();
  });
}

void NotificationsManager::OnDisable() {
  if (localeListener_) engine::LocalizationSettings::Get().RemoveLocaleChanged(localeListener_);
  // Zero means no listener, so a second disable removes nothing.
  localeListener_ = 0;
}

void NotificationsManager::OnSelectedLocaleChanged() { LoadStrings(); }

void NotificationsManager::Start() {
  if (auto* android = androidNotifications.Get()) {
    android->RequestAuthorization();
    android->RegisterNotificationChannel();
  } else {
    engine::Debug::LogWarning("NotificationsManager: no androidNotifications set; nothing will be scheduled");
  }
}

void NotificationsManager::LoadStrings() {
  // Each load takes a number, and the callback keeps its answer only while that number is the
  // newest. If load 1 answers after load 2 has started, it is dropped, so a slow old language
  // cannot overwrite the new one.
  const int generation = ++loadGeneration_;
  const engine::Ref<NotificationsManager> self = Self<NotificationsManager>();
  engine::LocalizationSettings::Get().GetTableAsync(kTable)->AddCompleted(
      [self, generation](const engine::AsyncResult<engine::LocalizationSettings::Table>& request) {
        NotificationsManager* m = self.Get();
        if (!m || generation != m->loadGeneration_) return;  // a newer language is on its way
        if (!request.succeeded()) {
          engine::Debug::LogError(std::string("Could not load String Table\n") + "the table " + kTable +
                                  " is missing in the selected locale");
          // The pairs of the last good load stay in place.
          return;
        }
        const auto& table = request.result();
        for (int i = 0; i < m->length && i < kLength; ++i) {
          const std::string stem = "NotiData_" + std::to_string(i) + "_";
          const auto title = table.find(stem + "1");
          const auto body = table.find(stem + "2");
          if (title == table.end() || body == table.end()) {
            engine::Debug::LogWarning("Notification texts: " + stem + "1 or " + stem + "2 missing in " + kTable +
                                      "; pair " + std::to_string(i) + " left out");
            // Without the reset the pair would keep its text in the previous language.
            m->notiDataBuilder[i].reset();
            continue;
          }
          m->notiDataBuilder[i] = NotiText{Prefix(i) + title->second + Suffix(i), body->second};
        }
      });
}

int NotificationsManager::PairIndex(int day, int slot, int weekday) {
  // Walks the eight pairs in order, two a day, from a start set by the weekday. On a Wednesday (3)
  // today gets pairs 6 and 7 and tomorrow 0 and 1; on Thursday today's pairs are again 0 and 1, so
  // scheduling anew leaves a date's texts unchanged. The sequence restarts on Sunday with pairs 0
  // and 1.
  return (2 * day + slot + (2 * weekday) % kLength) % kLength;
}

std::chrono::local_seconds NotificationsManager::FireTime(std::chrono::local_seconds now, int day, int hour) {
  using namespace std::chrono;
  const local_days today = floor<days>(now);
  const hours nowHour = floor<hours>(now - today);
  // Compares whole hours: at 10:59 the 11:00 slot is still today, at 11:00 it moves seven days on.
  // At 15:30 the 11:00 slot is a week away while the 20:00 slot is today.
  const int add = day == 0 && nowHour.count() >= hour ? 7 : day;
  return local_seconds(today + days(add)) + hours(hour);
}

void NotificationsManager::OnApplicationFocus(bool focused) {
  if (focused) return;
  const auto& clock = engine::Engine::Current().clock();
  // Schedule works on local days and hours, so the UTC offset is added to the Unix time first.
  Schedule(std::chrono::local_seconds(std::chrono::seconds(clock.NowUnix() + clock.utcOffsetSeconds())));
}

void NotificationsManager::Schedule(std::chrono::local_seconds now) {
  AndroidNotifications* android = androidNotifications.Get();
  bool anyBuilt = false;
  for (const auto& pair : notiDataBuilder) anyBuilt = anyBuilt || pair.has_value();
  // Returns before the cancel, so without an adapter or any built pair the earlier schedule
  // stands.
  if (!android || !anyBuilt) return;
  sdk::NotificationsSdk::Get().CancelAllScheduledNotifications();
  const int weekday = static_cast<int>(std::chrono::weekday(std::chrono::floor<std::chrono::days>(now)).c_encoding());
  for (int day = 0; day < 7; ++day) {
    for (int slot = 0; slot < 2; ++slot) {
      const auto& pair = notiDataBuilder[PairIndex(day, slot, weekday)];
      if (!pair) continue;
      android->SendNotification(pair->title, pair->body, FireTime(now, day, kHours[slot]));
    }
  }
}
