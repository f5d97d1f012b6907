/*
 * Keeps permissions, channels and scheduled entries in memory; nothing here displays a
 * notification or acts on its fire time. Permission answers go through a delivery queue that the
 * engine module pumps from its frame hook, until Script() makes requests wait for AnswerPermission
 * instead. A channel has to be registered before a notification can be sent on it.
 */
#include "platform/sdk/notifications/notifications_sdk.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"

namespace sdk {

namespace {
struct NotificationsModule : engine::EngineModule {
  NotificationsSdk sdk;
  void OnFrameStart() override { sdk.Pump(); }
};
}  // namespace

NotificationsSdk& NotificationsSdk::Get() { return engine::Engine::Current().Module<NotificationsModule>().sdk; }

void NotificationsSdk::RequestUserPermission(const std::string& permission) {
  ++permissionRequests_;
  if (script_) {
    waiting_.push_back(permission);
    return;
  }
  // The deny flag is read when the answer is delivered, so a DenyPermissions call made between
  // request and answer still counts. Denying revokes nothing granted earlier.
  deliveries_.After(0, [this, permission] {
    if (!deny_) granted_.insert(permission);
  });
}

void NotificationsSdk::RegisterNotificationChannel(const NotificationChannel& channel) {
  auto it = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
  if (it != channels_.end())
    *it = channel;
  else
    channels_.push_back(channel);
}

int NotificationsSdk::SendNotification(const Notification& notification, const std::string& channelId) {
  if (std::none_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channelId; })) {
    engine::Debug::LogError("Notifications: no channel " + channelId + "; notification not scheduled");
    return -1;
  }
  // Ids advance only on success and survive a cancel: after ids 1 and 2 are cancelled, the next
  // notification gets 3.
  scheduled_.push_back({nextId_, channelId, notification});
  return nextId_++;
}

void NotificationsSdk::CancelAllScheduledNotifications() {
  ++cancels_;
  scheduled_.clear();
}

NotificationsSdk::Scripted& NotificationsSdk::Script() {
  if (!script_) {
    script_.emplace(*this);
    deliveries_.Clear();
  }
  return *script_;
}

NotificationsSdk::Scripted& NotificationsSdk::Scripted::AnswerPermission(bool granted) {
  for (const std::string& p : sdk_.waiting_)
    if (granted) sdk_.granted_.insert(p);
  sdk_.waiting_.clear();
  return *this;
}

}  // namespace sdk
