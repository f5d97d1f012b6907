#pragma once
// What the ad-mediation stand-in hands its listeners: formats, ad records, errors,
// rewards, and the event type the game subscribes to.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/engine.h"

namespace sdk {

enum class AdFormat { Interstitial, Rewarded, Banner, AppOpen };
inline constexpr int kAdFormatCount = 4;
// The format text the SDK reports in its ad records ("INTER", "REWARDED", "BANNER", "APP_OPEN").
const char* AdFormatLabel(AdFormat format);
// A readable name for log lines ("interstitial", "rewarded", "banner", "app-open").
const char* AdFormatName(AdFormat format);

// One loaded ad as the SDK describes it.
struct AdInfo {
  std::string adUnitIdentifier;
  AdFormat format = AdFormat::Interstitial;
  std::string formatLabel;
  std::string networkName;
  std::string placement;
  double revenue = 0;  // USD for this impression
};

// Error codes the stand-in reports.
enum class AdErrorCode : int {
  NoFill = 204,
  NetworkError = -1000,
  NotInitialized = -1001,
  InvalidAdUnit = -1002,
  NotReady = -1003,
  AlreadyShowing = -1004,
  DisplayFailed = -1005,
};

struct AdError {
  AdErrorCode code = AdErrorCode::NoFill;
  std::string message;
};
AdError MakeAdError(AdErrorCode code);

struct AdReward {
  std::string label = "coins";
  int amount = 1;
};

enum class BannerPosition { TopCenter, BottomCenter };

// A listener list. Handlers run in subscription order; one that throws is logged and the
// others still run; a handler may add or remove handlers (itself included) while it runs.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // `owner` lets one call remove every handler of that owner (see AdsSdk::RemoveHandlers).
  uint64_t Add(Handler handler, const void* owner = nullptr) {
    auto entry = std::make_shared<Entry>();
    entry->id = ++lastId_;
    entry->owner = owner;
    entry->fn = std::move(handler);
    entries_.push_back(std::move(entry));
    return entries_.back()->id;
  }
  void Remove(uint64_t id) {
    Erase([id](const Entry& e) { return e.id == id; });
  }
  void RemoveOwner(const void* owner) {
    if (owner) Erase([owner](const Entry& e) { return e.owner == owner; });
  }
  size_t count() const { return entries_.size(); }

  void Invoke(Args... args) const {
    const auto snapshot = entries_;
    for (const auto& entry : snapshot) {
      if (entry->removed || !entry->fn) continue;
      engine::Engine::Current().Guarded("ads SDK listener", [&] { entry->fn(args...); });
    }
  }

 private:
  struct Entry {
    uint64_t id = 0;
    const void* owner = nullptr;
    Handler fn;
    bool removed = false;
  };
  template <class Pred>
  void Erase(Pred pred) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (pred(**it)) {
        (*it)->removed = true;
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
  }
  std::vector<std::shared_ptr<Entry>> entries_;
  uint64_t lastId_ = 0;
};

// The events of one format. `rewardReceived` is raised for rewarded ads only; `expanded`
// and `collapsed` for banners only.
struct AdFormatEvents {
  AdEvent<const std::string&, const AdInfo&> loaded;
  AdEvent<const std::string&, const AdError&> loadFailed;
  AdEvent<const std::string&, const AdInfo&> displayed;
  AdEvent<const std::string&, const AdInfo&> clicked;
  AdEvent<const std::string&, const AdInfo&> hidden;
  AdEvent<const std::string&, const AdError&, const AdInfo&> displayFailed;
  AdEvent<const std::string&, const AdInfo&> revenuePaid;
  AdEvent<const std::string&, const AdReward&, const AdInfo&> rewardReceived;
  AdEvent<const std::string&, const AdInfo&> expanded;
  AdEvent<const std::string&, const AdInfo&> collapsed;

  void RemoveOwner(const void* owner) {
    loaded.RemoveOwner(owner);
    loadFailed.RemoveOwner(owner);
    displayed.RemoveOwner(owner);
    clicked.RemoveOwner(owner);
    hidden.RemoveOwner(owner);
    displayFailed.RemoveOwner(owner);
    revenuePaid.RemoveOwner(owner);
    rewardReceived.RemoveOwner(owner);
    expanded.RemoveOwner(owner);
    collapsed.RemoveOwner(owner);
  }
};

}  // namespace sdk
