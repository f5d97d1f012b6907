/*
 * Keeps the locales, their string tables and the selected locale, and answers lookups on a later
 * frame. Requests push closures onto due_, which OnFrameStart runs in the order they were queued.
 * The first asynchronous lookup also starts initialisation, so content is loaded and a locale
 * chosen before that lookup is answered. LocalizedString builds on this: it listens for locale
 * changes, asks for its text again each time and passes it to its handlers.
 */
#include "platform/engine/localization/localization.h"

#include <algorithm>

#include "platform/engine/app/application.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/log/debug_log.h"

namespace engine {

// Counts as loaded content, so a later LoadContent reads neither file and the tables have to come
// from SetTable.
void LocalizationSettings::SetLocales(std::vector<Locale> locales) {
  locales_ = std::move(locales);
  contentLoaded_ = true;
}

void LocalizationSettings::SetTable(const std::string& localeCode, const std::string& table, Table entries) {
  tables_[localeCode][table] = std::move(entries);
}

namespace {
constexpr size_t kMaxLocales = 64;
constexpr size_t kMaxEntries = 10000;
const char* const kLocalesFile = "localization/locales.json";
const char* const kTablesFile = "localization/GameString.json";
}  // namespace

void LocalizationSettings::LoadContent() {
  if (contentLoaded_) return;
  // Set before reading, so a missing or broken file is reported once and not tried again.
  contentLoaded_ = true;
  auto list = LoadContentJson(kLocalesFile);
  if (!list || !list->is_array() || list->empty()) {
    if (list) ContentProblem(kLocalesFile, "", "should be a list of locales", true);
    Debug::LogError("Localization: content/localization/locales.json holds no locale list");
    return;
  }
  if (list->size() > kMaxLocales)
    ContentProblem(kLocalesFile, "", "lists " + std::to_string(list->size()) + " locales; the first " +
                                         std::to_string(kMaxLocales) + " are read", true);
  for (size_t i = 0; i < list->size() && i < kMaxLocales; ++i) {
    const auto& item = (*list)[i];
    const std::string at = "[" + std::to_string(i) + "]";
    if (!item.is_object() || !item.contains("code") || !item["code"].is_string() ||
        item["code"].get<std::string>().empty()) {
      ContentProblem(kLocalesFile, at + ".code", "should be the locale's code; the entry is left out", true);
      Debug::LogError("Localization: a locale entry has no code");
      continue;
    }
    const std::string code = item["code"].get<std::string>();
    Locale locale{code, code, {}};
    if (auto name = item.find("name"); name != item.end()) {
      if (name->is_string())
        locale.name = name->get<std::string>();
      else
        ContentProblem(kLocalesFile, at + ".name", "should be text; the code stands in");
    }
    if (auto languages = item.find("systemLanguages"); languages != item.end()) {
      if (!languages->is_array())
        ContentProblem(kLocalesFile, at + ".systemLanguages", "should be a list of language names");
      else
        for (size_t k = 0; k < languages->size(); ++k) {
          if ((*languages)[k].is_string())
            locale.systemLanguages.push_back((*languages)[k].get<std::string>());
          else
            ContentProblem(kLocalesFile, at + ".systemLanguages[" + std::to_string(k) + "]",
                           "should be a language name; left out");
        }
    }
    // Tables are keyed by code, so a second locale with the same code could only share the first
    // one's texts.
    const bool repeated = std::any_of(locales_.begin(), locales_.end(),
                                      [&](const Locale& l) { return l.code == locale.code; });
    if (repeated) {
      Debug::LogWarning("Localization: the locale \"" + locale.code + "\" is listed twice; the first is kept");
      continue;
    }
    locales_.push_back(locale);
  }
  auto tables = LoadContentJson(kTablesFile);
  if (!tables) return;
  if (!tables->is_object()) {
    ContentProblem(kTablesFile, "", "should map each locale code to its entries", true);
    return;
  }
  for (const auto& [code, entries] : tables->items()) {
    if (!entries.is_object()) {
      ContentProblem(kTablesFile, code, "should map entry keys to texts; the locale has no texts", true);
      continue;
    }
    // Too many entries drop the locale's whole table instead of cutting it short; exactly 10000
    // still load.
    if (entries.size() > kMaxEntries) {
      ContentProblem(kTablesFile, code, "holds " + std::to_string(entries.size()) + " entries, more than " +
                                            std::to_string(kMaxEntries) + "; the locale has no texts",
                     true);
      continue;
    }
    Table table;
    for (const auto& [key, value] : entries.items()) {
      if (value.is_string())
        table[key] = value.get<std::string>();
      else
        ContentProblem(kTablesFile, code + "." + key, "should be text; left out");
    }
    // Replaces a GameString table set earlier for this code. Codes absent from the locale list are
    // stored too and can be read through TryGetIn.
    tables_[code]["GameString"] = std::move(table);
  }
}

std::shared_ptr<AsyncResult<bool>> LocalizationSettings::InitializationOperation() {
  if (!init_) {
    LoadContent();
    init_ = std::make_shared<AsyncResult<bool>>();
    auto op = init_;
    due_.push_back([this, op] {
      initialized_ = true;
      // A locale picked before this runs is kept. The operation succeeds even with no locales, so
      // SelectedLocale can still be null afterwards.
      if (selected_ < 0 && !locales_.empty()) selected_ = SystemLocaleIndex();
      op->Complete(true, true);
    });
  }
  return init_;
}

const Locale* LocalizationSettings::SelectedLocale() const {
  // The upper bound is checked here too because SetLocales can install a shorter list without
  // touching selected_.
  if (selected_ < 0 || selected_ >= static_cast<int>(locales_.size())) return nullptr;
  return &locales_[static_cast<size_t>(selected_)];
}

void LocalizationSettings::SetSelectedLocale(int index) {
  if (index < 0 || index >= static_cast<int>(locales_.size())) {
    Debug::LogWarning("Localization: no locale at index " + std::to_string(index));
    return;
  }
  if (index == selected_) return;
  selected_ = index;
  // Listeners are looked up at delivery, not now. The copy lets a listener add or remove others
  // while the loop runs, and the count check skips one that an earlier listener removed.
  due_.push_back([this] {
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot)
      if (listeners_.count(id)) Engine::Current().Guarded("locale changed", fn);
  });
}

namespace {
// "Chinese Simplified" and "ChineseSimplified" name the same setting.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}
}  // namespace

// Locales are tried in list order, each by name, code and then systemLanguages, so an earlier
// locale wins even if a later one matches by name. With no match the first locale is used, or -1
// when the list is empty.
int LocalizationSettings::SystemLocaleIndex() const {
  const std::string language = Squeezed(Application::Get().systemLanguage);
  for (size_t i = 0; i < locales_.size(); ++i) {
    const Locale& l = locales_[i];
    if (Squeezed(l.name) == language || l.code == language) return static_cast<int>(i);
    for (const auto& s : l.systemLanguages)
      if (Squeezed(s) == language) return static_cast<int>(i);
  }
  return locales_.empty() ? -1 : 0;
}

bool LocalizationSettings::TryGet(const std::string& table, const std::string& entry, std::string& out) const {
  const Locale* locale = SelectedLocale();
  if (!locale) return false;
  return TryGetIn(locale->code, table, entry, out);
}

// Uses find at each level because operator[] would insert what is missing. The out parameter is
// written only on success, so a caller's default survives a miss.
bool LocalizationSettings::TryGetIn(const std::string& localeCode, const std::string& table,
                                    const std::string& entry, std::string& out) const {
  auto l = tables_.find(localeCode);
  if (l == tables_.end()) return false;
  auto t = l->second.find(table);
  if (t == l->second.end()) return false;
  auto e = t->second.find(entry);
  if (e == t->second.end()) return false;
  out = e->second;
  return true;
}

std::shared_ptr<AsyncResult<std::string>> LocalizationSettings::GetLocalizedStringAsync(const std::string& table,
                                                                                         const std::string& entry) {
  // On first use this puts the locale selection into due_ ahead of the lookup below. Both then run
  // in the same batch, and the lookup already sees the chosen locale.
  InitializationOperation();
  auto op = std::make_shared<AsyncResult<std::string>>();
  // The locale is read when this runs, so a SetSelectedLocale call made in between decides the
  // language.
  due_.push_back([this, op, table, entry] {
    std::string text;
    if (TryGet(table, entry, text)) {
      op->Complete(true, text);
    } else {
      Debug::LogWarning("Localization: no entry \"" + entry + "\" in table \"" + table + "\"");
      op->Complete(false, "");
    }
  });
  return op;
}

std::shared_ptr<AsyncResult<LocalizationSettings::Table>> LocalizationSettings::GetTableAsync(
    const std::string& table) {
  InitializationOperation();
  auto op = std::make_shared<AsyncResult<Table>>();
  due_.push_back([this, op, table] {
    const Locale* locale = SelectedLocale();
    if (locale) {
      auto l = tables_.find(locale->code);
      if (l != tables_.end()) {
        auto t = l->second.find(table);
        if (t != l->second.end()) {
          op->Complete(true, t->second);
          return;
        }
      }
    }
    Debug::LogWarning("Localization: no table \"" + table + "\" in locale \"" + (locale ? locale->code : "") +
                      "\"");
    op->Complete(false, {});
  });
  return op;
}

std::vector<std::string> LocalizationSettings::TableLocales(const std::string& table) const {
  std::vector<std::string> out;
  for (const auto& [code, tables] : tables_)
    if (tables.count(table)) out.push_back(code);
  return out;
}

int LocalizationSettings::AddLocaleChanged(LocaleListener fn) {
  // Ids start at 1, which leaves 0 free for LocalizedString to mean "not registered".
  const int id = nextListener_++;
  listeners_[id] = std::move(fn);
  return id;
}

void LocalizationSettings::RemoveLocaleChanged(int id) { listeners_.erase(id); }

void LocalizationSettings::OnFrameStart() {
  // The queue is emptied before a callback runs, so work queued by a callback waits for the next
  // frame and cannot grow the vector being iterated.
  auto batch = std::move(due_);
  due_.clear();
  for (auto& fn : batch) Engine::Current().Guarded("localization", fn);
}

// ---- LocalizedString ----

LocalizedString::~LocalizedString() {
  *alive_ = false;
  // The listener captures this string and has to go with it. The string may outlive the engine,
  // hence the check before asking for the module.
  if (localeListener_ && Engine::HasCurrent())
    if (auto* settings = Engine::Current().FindModule<LocalizationSettings>())
      settings->RemoveLocaleChanged(localeListener_);
}

std::shared_ptr<AsyncResult<std::string>> LocalizedString::GetLocalizedStringAsync() const {
  return LocalizationSettings::Get().GetLocalizedStringAsync(table_, entry_);
}

int LocalizedString::AddChangeHandler(Handler fn) {
  const int id = next_++;
  handlers_[id] = std::move(fn);
  // One locale listener serves all handlers and stays until the destructor, even when the last
  // handler is removed.
  if (!localeListener_) localeListener_ = LocalizationSettings::Get().AddLocaleChanged([this] { Refresh(); });
  // The text comes on a later frame, not inside this call, so the caller has the id before the
  // handler runs.
  Refresh();
  return id;
}

void LocalizedString::RemoveChangeHandler(int id) { handlers_.erase(id); }

void LocalizedString::Refresh() {
  auto op = GetLocalizedStringAsync();
  // The operation can outlive this string. The weak pointer expires when alive_ is destroyed, and
  // the callback checks it before touching any member. A failed lookup calls no handler, so
  // listeners keep the text they had.
  std::weak_ptr<bool> alive = alive_;
  op->AddCompleted([this, alive](const AsyncResult<std::string>& r) {
    if (alive.expired() || !r.succeeded()) return;
    auto snapshot = handlers_;
    for (auto& [id, fn] : snapshot)
      if (handlers_.count(id)) fn(r.result());
  });
}

}  // namespace engine
