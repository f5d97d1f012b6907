#pragma once
// Stand-in for the Java utility that reads the app's shared preferences (where the
// consent SDK keeps the IAB consent strings): its class, its static `instance()` and
// the instance's GetString/GetInt with the activity, a key and a default. Each can be
// made to fail; failures throw JavaException as the Java bridge would.
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/sdk/java_bridge/java_bridge.h"

namespace sdk {

class SharedPrefsAndroid;

// The object `instance()` returns.
class SharedPrefsUtility {
 public:
  explicit SharedPrefsUtility(SharedPrefsAndroid& store) : store_(store) {}
  // The stored value, or the default when none is stored; a value of the other kind throws.
  std::string GetString(const std::shared_ptr<JavaActivity>& activity, const std::string& key,
                        const std::string& valueDefault);
  int GetInt(const std::shared_ptr<JavaActivity>& activity, const std::string& key, int valueDefault);

 private:
  SharedPrefsAndroid& store_;
};

// The app's shared preferences and the utility class, one per engine.
class SharedPrefsAndroid {
 public:
  static constexpr const char* kClassName = "com.mordavel.utility.PlayerPrefsNativeAndroid";

  static SharedPrefsAndroid& Get();

  // The class's static instance(); throws for any other class or when told to fail.
  std::shared_ptr<SharedPrefsUtility> instance(const JavaClass& javaClass);

  void PutString(const std::string& key, std::string value) { values_[key] = std::move(value); }
  void PutInt(const std::string& key, int value) { values_[key] = value; }
  void Remove(const std::string& key) { values_.erase(key); }

  void FailInstance(bool fail) { failInstance_ = fail; }
  void FailReads(bool fail) { failReads_ = fail; }
  int instanceCalls() const { return instanceCalls_; }
  int reads() const { return reads_; }

 private:
  friend class SharedPrefsUtility;
  std::map<std::string, std::variant<std::string, int>> values_;
  bool failInstance_ = false;
  bool failReads_ = false;
  int instanceCalls_ = 0;
  int reads_ = 0;
  std::shared_ptr<SharedPrefsUtility> instance_;
};

}  // namespace sdk
