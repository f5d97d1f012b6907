#pragma once
// Stand-in for the native-ad plug-in: three Java classes (banner, collapsible, full
// screen) made with a no-argument constructor that can fail, and their instances' calls.
// Answers go back as Java bridge messages to the object name given with a load or a
// show: "onAdLoading", "onLoadSuccess", "onLoadFail", "onAdClosed", "onAdShowFailed",
// "onMinimize" and "OnAdPaidEvent" with "micros|currency".
//
// Simulated: a load fills after kLoadSeconds of real time; a full-screen ad is paid at
// once and closes after kWatchSeconds; a show of what is not loaded fails. Scripted mode
// (`Script()`): calls are only recorded, and the test sends each answer.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/java_bridge/java_bridge.h"

namespace sdk {

enum class NativeFormat { Banner, Collapse, FullScreen };
const char* NativeClassName(NativeFormat format);

struct NativeCall {
  NativeFormat format;
  std::string method;
  std::string argument;  // the object name, keys or parameters as text; empty for none
};

class NativeAdPlugin;

// One instance of a plug-in class. A method the class does not have throws, as the Java
// bridge would.
class NativeAdInstance : public std::enable_shared_from_this<NativeAdInstance> {
 public:
  NativeAdInstance(NativeAdPlugin& plugin, NativeFormat format) : plugin_(plugin), format_(format) {}
  NativeFormat format() const { return format_; }

  void setupNativeKey(const std::shared_ptr<JavaActivity>& activity, const std::string& keys);
  void loadNativeBanner(const std::string& objectName);
  void setAutoReload(bool on);
  void setTimeReload(const std::string& milliseconds);
  bool isNativeBannerLoaded();
  void showNativeBanner(const std::string& objectName);
  void activeNativeBanner();
  void inactiveNativeBanner();
  void hideNativeBanner();
  void loadCollapse(const std::string& objectName);
  void setControlParams(bool v1, bool v2, bool v3, const std::string& ctaPos);
  bool isNativeCollapseLoaded();
  void showCollapse(const std::string& objectName);
  void hideNativeCollapse();
  void loadNativeFull(const std::string& objectName);
  void setCloseButtonSize(const std::string& size);
  bool isNativeFullLoaded();
  void showNativeFull(const std::string& objectName);

  bool loaded() const { return loaded_; }
  const std::string& objectName() const { return objectName_; }

 private:
  friend class NativeAdPlugin;
  void Expect(NativeFormat format, const char* method, const std::string& argument = "");
  void Load(const std::string& objectName);

  NativeAdPlugin& plugin_;
  NativeFormat format_;
  bool loaded_ = false;
  std::string objectName_;  // where the answers go
};

class NativeAdPlugin {
 public:
  static constexpr double kLoadSeconds = 1.0;
  static constexpr double kWatchSeconds = 5.0;
  static constexpr const char* kPaidMessage = "1500|USD";

  static NativeAdPlugin& Get();

  // The class's no-argument constructor; throws when the class cannot be found or made.
  std::shared_ptr<NativeAdInstance> Construct(const JavaClass& javaClass);
  void FailConstructor(NativeFormat format, bool fail);

  const std::vector<NativeCall>& calls() const { return calls_; }
  int Count(NativeFormat format, const std::string& method) const;
  // The last instance made of a format (none before).
  std::shared_ptr<NativeAdInstance> Instance(NativeFormat format) const;

  class Scripted {
   public:
    explicit Scripted(NativeAdPlugin& plugin) : plugin_(plugin) {}
    // Each sends its message to the object of the format's last load or show; the
    // message is raised at the next frame.
    Scripted& LoadSuccess(NativeFormat format);
    Scripted& LoadFail(NativeFormat format);
    Scripted& Closed(NativeFormat format);
    Scripted& ShowFailed(NativeFormat format);
    Scripted& Minimize(NativeFormat format);
    Scripted& Paid(NativeFormat format, const std::string& body);
    // Makes the next showNativeFull throw inside the call.
    Scripted& ThrowOnNextShow();

   private:
    Scripted& Send(NativeFormat format, const char* method, const std::string& body = "");
    NativeAdPlugin& plugin_;
  };
  Scripted& Script();
  bool scripted() const { return script_.has_value(); }

 private:
  friend class NativeAdInstance;
  void Record(NativeFormat format, const char* method, const std::string& argument);
  void Send(const std::string& objectName, const char* method, const std::string& body, double realSeconds);

  bool failConstructor_[3] = {false, false, false};
  bool throwOnNextShow_ = false;
  std::vector<NativeCall> calls_;
  std::vector<std::shared_ptr<NativeAdInstance>> instances_;
  std::optional<Scripted> script_;
};

}  // namespace sdk
