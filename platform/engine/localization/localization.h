#pragma once
// String tables per locale, a selected locale, and lookups that answer on a later
// frame (whatever the time scale), as an asynchronous localization system does.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"

namespace engine {

struct Locale {
  std::string code;  // "en", "fr", "zh-Hans", ...
  std::string name;  // "English", ...
  // The platform language settings that choose this locale ("French", "ChineseSimplified").
  std::vector<std::string> systemLanguages;
};

template <class T>
class AsyncResult {
 public:
  bool isDone() const { return done_; }
  bool succeeded() const { return done_ && ok_; }
  const T& result() const { return value_; }
  void Complete(bool ok, T value) {
    done_ = true;
    ok_ = ok;
    value_ = std::move(value);
    auto callbacks = std::move(completed_);
    for (auto& fn : callbacks) fn(*this);
  }
  void AddCompleted(std::function<void(const AsyncResult&)> fn) {
    if (done_)
      fn(*this);
    else
      completed_.push_back(std::move(fn));
  }

 private:
  bool done_ = false;
  bool ok_ = false;
  T value_{};
  std::vector<std::function<void(const AsyncResult&)>> completed_;
};

class LocalizationSettings : public EngineModule {
 public:
  using Table = std::map<std::string, std::string>;

  // Content.
  void SetLocales(std::vector<Locale> locales);
  const std::vector<Locale>& locales() const { return locales_; }
  void SetTable(const std::string& localeCode, const std::string& table, Table entries);
  // Reads content/localization/locales.json and the tables beside it, once.
  void LoadContent();

  // Initialisation completes on a later frame.
  std::shared_ptr<AsyncResult<bool>> InitializationOperation();
  bool initialized() const { return initialized_; }

  int selectedIndex() const { return selected_; }
  const Locale* SelectedLocale() const;
  // Selecting is immediate; change listeners hear of it on a later frame.
  void SetSelectedLocale(int index);
  // The locale matching the platform's language setting, or the first one.
  int SystemLocaleIndex() const;

  // Immediate lookup (tests and tools); the game uses the asynchronous one.
  bool TryGet(const std::string& table, const std::string& entry, std::string& out) const;
  std::shared_ptr<AsyncResult<std::string>> GetLocalizedStringAsync(const std::string& table,
                                                                    const std::string& entry);
  // A whole table of the selected locale, answered on a later frame; fails when the
  // selected locale has no such table.
  std::shared_ptr<AsyncResult<Table>> GetTableAsync(const std::string& table);
  // The locale codes that hold this table.
  std::vector<std::string> TableLocales(const std::string& table) const;
  // An entry of a table in a given locale (content checks and tools).
  bool TryGetIn(const std::string& localeCode, const std::string& table, const std::string& entry,
                std::string& out) const;

  using LocaleListener = std::function<void()>;
  int AddLocaleChanged(LocaleListener fn);
  void RemoveLocaleChanged(int id);

  void OnFrameStart() override;

  static LocalizationSettings& Get() { return Engine::Current().Module<LocalizationSettings>(); }

 private:
  std::vector<Locale> locales_;
  std::map<std::string, std::map<std::string, Table>> tables_;  // locale -> table -> entries
  int selected_ = -1;
  bool initialized_ = false;
  bool contentLoaded_ = false;
  std::shared_ptr<AsyncResult<bool>> init_;
  std::vector<std::function<void()>> due_;  // answers for the next frame
  std::map<int, LocaleListener> listeners_;
  int nextListener_ = 1;
};

// A reference to one entry of a table, with change listeners that hear the text
// once it is loaded and again after every locale change.
class LocalizedString {
 public:
  LocalizedString() = default;
  LocalizedString(std::string table, std::string entry) : table_(std::move(table)), entry_(std::move(entry)) {}
  ~LocalizedString();
  LocalizedString(const LocalizedString&) = delete;
  LocalizedString& operator=(const LocalizedString&) = delete;

  const std::string& table() const { return table_; }
  const std::string& entry() const { return entry_; }
  std::shared_ptr<AsyncResult<std::string>> GetLocalizedStringAsync() const;

  using Handler = std::function<void(const std::string&)>;
  int AddChangeHandler(Handler fn);
  void RemoveChangeHandler(int id);

 private:
  void Refresh();
  std::string table_, entry_;
  std::map<int, Handler> handlers_;
  int next_ = 1;
  int localeListener_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
