#pragma once
// Stand-in for the platform's local notifications: the runtime permission, channels,
// scheduling a notification (title, text, small and large icon, a fire time in local
// date and time, a repeat interval) on a channel, cancelling all, and a record of what
// is scheduled.
//
// A permission request is answered on a later frame: granted unless `DenyPermissions`,
// or, in scripted mode (`Script()`), only when the test calls `AnswerPermission`.
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/sdk/common/deliveries.h"

namespace sdk {

enum class Importance { Low, Default, High };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  Importance importance = Importance::Default;
};

struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  std::chrono::local_seconds fireTime{};
  std::optional<std::chrono::seconds> repeatInterval;
};

struct ScheduledNotification {
  int id = 0;
  std::string channel;
  Notification notification;
};

class NotificationsSdk {
 public:
  static NotificationsSdk& Get();

  bool HasUserAuthorizedPermission(const std::string& permission) const { return granted_.count(permission) > 0; }
  void RequestUserPermission(const std::string& permission);
  void DenyPermissions(bool deny) { deny_ = deny; }
  int permissionRequests() const { return permissionRequests_; }

  void RegisterNotificationChannel(const NotificationChannel& channel);
  const std::vector<NotificationChannel>& channels() const { return channels_; }
  // The new notification's id; -1 (with an error line) on a channel never registered.
  int SendNotification(const Notification& notification, const std::string& channelId);
  void CancelAllScheduledNotifications();
  const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }
  int cancels() const { return cancels_; }

  class Scripted {
   public:
    explicit Scripted(NotificationsSdk& sdk) : sdk_(sdk) {}
    // Answers every waiting request.
    Scripted& AnswerPermission(bool granted);

   private:
    NotificationsSdk& sdk_;
  };
  Scripted& Script();

  void Pump() { deliveries_.Pump(); }

 private:
  std::set<std::string> granted_;
  std::vector<std::string> waiting_;
  bool deny_ = false;
  int permissionRequests_ = 0;
  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> scheduled_;
  int nextId_ = 1;
  int cancels_ = 0;
  std::optional<Scripted> script_;
  Deliveries deliveries_{"Notifications"};
};

}  // namespace sdk
