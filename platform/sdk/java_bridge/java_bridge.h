#pragma once
// Stand-in for the platform's Java bridge as the plug-ins use it: class lookups, the
// app's current activity (a static field of the engine's player class), and the messages
// the Java side sends to a scene object by name.
//
// Off the phone there is no Java side: `SetAvailable(false)` makes every lookup throw.
// A class can be left out (`Uninstall`) to stand for a plug-in the app does not carry.
//
// Messages are raised at the start of a later frame on the main thread, and only to a
// receiver that is still alive and registered for that object name and method; any
// other message is dropped with a warning.
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/sdk/common/deliveries.h"

namespace sdk {

struct JavaException : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct JavaClass {
  std::string name;
};

struct JavaActivity {
  std::string name = "com.frostroll.game.MainActivity";
};

class JavaBridge {
 public:
  static constexpr const char* kPlayerClass = "com.unity3d.player.UnityPlayer";

  static JavaBridge& Get();
  JavaBridge();

  void SetAvailable(bool available) { available_ = available; }
  bool available() const { return available_; }
  void Install(const std::string& className) { installed_.insert(className); }
  void Uninstall(const std::string& className) { installed_.erase(className); }

  // Throws JavaException when there is no Java side or no such class.
  std::shared_ptr<JavaClass> FindClass(const std::string& className);
  // The player class's "currentActivity"; throws when there is none (or `FailActivity`).
  std::shared_ptr<JavaActivity> CurrentActivity();
  void FailActivity(bool fail) { failActivity_ = fail; }
  int classLookups() const { return classLookups_; }
  int activityReads() const { return activityReads_; }

  // The Java side's message to the scene object `objectName`, raised after `realSeconds`.
  void SendMessage(const std::string& objectName, const std::string& method, const std::string& body,
                   double realSeconds = 0);
  using Receiver = std::function<void(const std::string& method, const std::string& body)>;
  // `owner` is the receiving component: once it is destroyed its messages are dropped.
  void Register(const std::string& objectName, std::set<std::string> methods, engine::Ref<engine::Component> owner,
                Receiver receiver);
  size_t pendingMessages() const { return deliveries_.size(); }

  void Pump() { deliveries_.Pump(); }

 private:
  struct Registration {
    std::string objectName;
    std::set<std::string> methods;
    engine::Ref<engine::Component> owner;
    Receiver receiver;
  };
  void Deliver(const std::string& objectName, const std::string& method, const std::string& body);

  bool available_ = true;
  bool failActivity_ = false;
  std::set<std::string> installed_;
  int classLookups_ = 0;
  int activityReads_ = 0;
  std::vector<Registration> receivers_;
  Deliveries deliveries_{"Java bridge message"};
};

}  // namespace sdk
