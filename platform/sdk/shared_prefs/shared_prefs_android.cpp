/*
 * Serves preference reads from an in-memory map of text and integer values, with switches that
 * make the lookup of the utility object or its reads throw. Callers get the shared utility from
 * instance() and read through it; it holds a reference to the store, so the store must outlive it.
 * Everything answers at once, without a delivery queue.
 */
#include "platform/sdk/shared_prefs/shared_prefs_android.h"

#include "platform/engine/core/engine.h"

namespace sdk {

namespace {
struct SharedPrefsModule : engine::EngineModule {
  SharedPrefsAndroid prefs;
};

template <class T>
T Read(std::map<std::string, std::variant<std::string, int>>& values, bool fail,
       const std::shared_ptr<JavaActivity>& activity, const std::string& key, const T& valueDefault) {
  if (!activity) throw JavaException("java.lang.NullPointerException: activity");
  if (fail) throw JavaException("java.lang.IllegalStateException: shared preferences unavailable");
  const auto it = values.find(key);
  if (it == values.end()) return valueDefault;
  // The stored kind must match exactly, with no conversion: an integer 1 read through GetString
  // throws instead of giving "1". The default covers only a missing key.
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  throw JavaException("java.lang.ClassCastException: " + key);
}
}  // namespace

SharedPrefsAndroid& SharedPrefsAndroid::Get() { return engine::Engine::Current().Module<SharedPrefsModule>().prefs; }

std::shared_ptr<SharedPrefsUtility> SharedPrefsAndroid::instance(const JavaClass& javaClass) {
  ++instanceCalls_;
  if (javaClass.name != kClassName) throw JavaException("java.lang.NoSuchMethodError: instance in " + javaClass.name);
  // The failure switch is tested before the cached object, so it also works after an earlier call
  // succeeded.
  if (failInstance_) throw JavaException("java.lang.ExceptionInInitializerError: " + javaClass.name);
  if (!instance_) instance_ = std::make_shared<SharedPrefsUtility>(*this);
  return instance_;
}

std::string SharedPrefsUtility::GetString(const std::shared_ptr<JavaActivity>& activity, const std::string& key,
                                          const std::string& valueDefault) {
  // Counted before the read, so reads that throw are included.
  ++store_.reads_;
  return Read<std::string>(store_.values_, store_.failReads_, activity, key, valueDefault);
}

int SharedPrefsUtility::GetInt(const std::shared_ptr<JavaActivity>& activity, const std::string& key,
                               int valueDefault) {
  ++store_.reads_;
  return Read<int>(store_.values_, store_.failReads_, activity, key, valueDefault);
}

}  // namespace sdk
