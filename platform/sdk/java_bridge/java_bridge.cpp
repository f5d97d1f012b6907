/*
 * Answers class and activity lookups from a set of installed names, and carries messages to
 * receivers registered by object name. SendMessage only queues; the module's frame-start hook
 * pumps the queue, and Deliver then picks the receiver. Because the receiver is looked up at
 * delivery, one registered after the send can still get the message.
 */
#include "platform/sdk/java_bridge/java_bridge.h"

#include <algorithm>
#include <utility>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"

namespace sdk {

namespace {
struct JavaBridgeModule : engine::EngineModule {
  JavaBridge bridge;
  void OnFrameStart() override { bridge.Pump(); }
};
}  // namespace

JavaBridge& JavaBridge::Get() { return engine::Engine::Current().Module<JavaBridgeModule>().bridge; }

// The classes the app carries: the player's own, the native-ad plug-in's three and the
// shared-preferences utility.
JavaBridge::JavaBridge()
    : installed_{kPlayerClass, "com.falorix.libnativead.nativead.GameNativeBanner",
                 "com.falorix.libnativead.nativead.GameNativeCollapse",
                 "com.falorix.libnativead.nativead.GameNativeFullScreen",
                 "com.mordavel.utility.PlayerPrefsNativeAndroid"} {}

std::shared_ptr<JavaClass> JavaBridge::FindClass(const std::string& className) {
  // Counted before the checks, so failed lookups and those made through CurrentActivity are
  // included.
  ++classLookups_;
  if (!available_) throw JavaException("no Java bridge on this platform");
  if (!installed_.count(className)) throw JavaException("java.lang.ClassNotFoundException: " + className);
  return std::make_shared<JavaClass>(JavaClass{className});
}

std::shared_ptr<JavaActivity> JavaBridge::CurrentActivity() {
  // Called for its exceptions alone; the read is counted only once the player class is found.
  FindClass(kPlayerClass);
  ++activityReads_;
  if (failActivity_) throw JavaException("java.lang.NoSuchFieldError: currentActivity");
  return std::make_shared<JavaActivity>();
}

void JavaBridge::SendMessage(const std::string& objectName, const std::string& method, const std::string& body,
                             double realSeconds) {
  deliveries_.After(realSeconds, [this, objectName, method, body] { Deliver(objectName, method, body); });
}

void JavaBridge::Register(const std::string& objectName, std::set<std::string> methods,
                          engine::Ref<engine::Component> owner, Receiver receiver) {
  // Registrations whose owner is gone are dropped here, so they do not pile up.
  receivers_.erase(std::remove_if(receivers_.begin(), receivers_.end(), [](const Registration& r) { return !r.owner; }),
                   receivers_.end());
  receivers_.push_back({objectName, std::move(methods), std::move(owner), std::move(receiver)});
}

void JavaBridge::Deliver(const std::string& objectName, const std::string& method, const std::string& body) {
  for (const Registration& r : receivers_) {
    // The first live registration of the name decides: if it lacks the method, later ones of that
    // name are not tried.
    if (r.objectName != objectName || !r.owner) continue;
    if (!r.methods.count(method)) {
      engine::Debug::LogWarning("Java bridge: " + objectName + " has no method " + method + "; message dropped");
      return;
    }
    // Register can erase from or reallocate receivers_, which would destroy the function while it
    // runs.
    const Receiver receiver = r.receiver;  // the receiver may register others
    receiver(method, body);
    return;
  }
  engine::Debug::LogWarning("Java bridge: no object " + objectName + " for " + method + "; message dropped");
}

}  // namespace sdk
