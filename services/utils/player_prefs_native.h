#pragma once
// Reads values that other parts of the app keep in the platform's shared preferences,
// through the Java utility class. The class handle, its instance and the activity are
// looked up on first need and kept for the run (per engine); a lookup that failed is
// tried again at the next call. Every failure gives back the default, after an error
// line. The values themselves are never logged (they hold consent strings).
#include <memory>
#include <string>

#include "platform/sdk/java_bridge/java_bridge.h"
#include "platform/sdk/shared_prefs/shared_prefs_android.h"

namespace kw::utils {

class PlayerPrefsNative {
 public:
  static std::string GetString(const std::string& key, const std::string& valueDefault);
  static int GetInt(const std::string& key, int valueDefault);

  struct Cache {
    std::shared_ptr<sdk::JavaClass> apiClass;
    std::shared_ptr<sdk::SharedPrefsUtility> apiInstance;
    std::shared_ptr<sdk::JavaActivity> currentActivity;
  };
  // This engine's looked-up handles.
  static const Cache& cache();
};

}  // namespace kw::utils
