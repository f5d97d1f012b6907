/*
 * Both getters go through Read, which finds the Java handles, makes the platform call and logs the
 * outcome. The handles live in one cache per engine and are filled in order: class, instance,
 * activity. The getters differ only in the typed call and in how the result is described for the
 * log.
 */
#include "services/utils/player_prefs_native.h"

#include <exception>
#include <functional>

#include "platform/engine/core/per_engine.h"
#include "platform/engine/log/debug_log.h"

namespace kw::utils {

namespace {

const engine::PerEngine<PlayerPrefsNative::Cache> cacheSlot;

// The lookups, then the read. `described` tells what was read without the value.
template <class T>
T Read(const char* name, const std::string& key, const T& valueDefault,
       const std::function<T(sdk::SharedPrefsUtility&, const std::shared_ptr<sdk::JavaActivity>&)>& read,
       const std::function<std::string(const T&)>& described) {
  PlayerPrefsNative::Cache& c = cacheSlot.get();
  try {
    auto& java = sdk::JavaBridge::Get();
    // Each handle is stored as soon as it is found, so if the instance lookup fails the class
    // stays and the next call repeats only what is missing.
    if (!c.apiInstance) {
      if (!c.apiClass) c.apiClass = java.FindClass(sdk::SharedPrefsAndroid::kClassName);
      c.apiInstance = sdk::SharedPrefsAndroid::Get().instance(*c.apiClass);
    }
    if (!c.currentActivity) c.currentActivity = java.CurrentActivity();
    if (c.apiInstance && c.currentActivity) {
      T result = read(*c.apiInstance, c.currentActivity);
      engine::Debug::Log("SharePref " + key + " : " + described(result));
      return result;
    }
    engine::Debug::Log("remainMemory nullllll");
  } catch (const std::exception& e) {
    // An exception from the read itself lands here too, and the handles already found are kept.
    engine::Debug::LogError(std::string("PlayerPrefsNative ") + name + " is error: " + e.what() +
                            "\n  at kw::utils::PlayerPrefsNative::" + name);
  }
  return valueDefault;
}

}  // namespace

const PlayerPrefsNative::Cache& PlayerPrefsNative::cache() { return cacheSlot.get(); }

std::string PlayerPrefsNative::GetString(const std::string& key, const std::string& valueDefault) {
  return Read<std::string>(
      "GetString", key, valueDefault,
      [&](sdk::SharedPrefsUtility& api, const std::shared_ptr<sdk::JavaActivity>& activity) {
        // The default goes to the platform call as well; Read's own copy covers a failed lookup or
        // an exception.
        return api.GetString(activity, key, valueDefault);
      },
      [](const std::string& v) {
        return v.empty() ? std::string("(empty)") : "(" + std::to_string(v.size()) + " characters)";
      });
}

int PlayerPrefsNative::GetInt(const std::string& key, int valueDefault) {
  // The type is spelled out because a lambda cannot be deduced against a std::function parameter.
  return Read<int>(
      "GetInt", key, valueDefault,
      [&](sdk::SharedPrefsUtility& api, const std::shared_ptr<sdk::JavaActivity>& activity) {
        return api.GetInt(activity, key, valueDefault);
      },
      [](const int&) { return std::string("(a number)"); });
}

}  // namespace kw::utils
