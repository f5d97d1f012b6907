/*
 * Turns the simulation settings into profiles and supplies the random draws the simulated network
 * makes with them. LoadAdsSimulation fetches the JSON, ParseAdsSimulation walks its profiles, and
 * ReadProfile fills each one through a ProfileReader, which overwrites a built-in default only
 * when the setting passes its check. Bad settings are logged and never stop the load. Both entry
 * points return a simulation that holds "fill", and ChosenProfile relies on that for its fallback.
 */
#include "platform/sdk/ads/ads_profile.h"

#include <algorithm>

#include "platform/engine/content/content_path.h"
#include "platform/engine/log/debug_log.h"

namespace sdk {

namespace {

// Far above any real network's delays and watch times: a longer one would hold the game
// behind an ad that never closes.
constexpr double kMaxSeconds = 600;
// Replaces kMaxSeconds as the upper limit when Range reads the revenue pair, which is money and
// not time.
constexpr double kMaxRevenue = 1000;  // USD per impression
constexpr size_t kMaxProfiles = 64;
constexpr size_t kMaxNetworks = 64;

// Reads one profile's fields. Each method leaves its output untouched when the key is absent, so
// the caller must pass variables that already hold their defaults. The node and the source name
// are held by reference and must outlive the reader; the path is its own copy.
class ProfileReader {
 public:
  ProfileReader(const nlohmann::json& node, std::string path, const std::string& source)
      : node_(node), path_(std::move(path)), source_(source) {}

  void Seconds(const char* key, double& out) const {
    const nlohmann::json* value = Find(key);
    if (!value) return;
    if (!value->is_number() || value->get<double>() < 0 || value->get<double>() > kMaxSeconds)
      return Warn(key, "should be a number of seconds from 0 to " + Number(kMaxSeconds));
    out = value->get<double>();
  }
  // A number outside 0 to 1 is clamped, not dropped: 1.5 logs a warning and becomes 1. Something
  // that is not a number keeps the default.
  void Rate(const char* key, double& out) const {
    const nlohmann::json* value = Find(key);
    if (!value) return;
    if (!value->is_number()) return Warn(key, "should be a number from 0 to 1");
    const double rate = value->get<double>();
    if (rate < 0 || rate > 1) {
      Warn(key, "should be from 0 to 1; clamped", false);
      out = std::clamp(rate, 0.0, 1.0);
      return;
    }
    out = rate;
  }
  // [min, max] with 0 <= min <= max <= limit.
  void Range(const char* key, double& min, double& max, double limit = kMaxSeconds) const {
    const nlohmann::json* value = Find(key);
    if (!value) return;
    if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() || !(*value)[1].is_number())
      return Warn(key, "should be a pair of numbers [least, most]");
    const double a = (*value)[0].get<double>();
    const double b = (*value)[1].get<double>();
    // Both outputs are written only after the whole pair passes, so a bad pair such as [2, 1]
    // can't leave a new minimum beside an old maximum.
    if (a < 0 || b < a || b > limit)
      return Warn(key, "should be a pair of numbers with 0 <= least <= most <= " + Number(limit));
    min = a;
    max = b;
  }
  void Names(const char* key, std::vector<std::string>& out) const {
    const nlohmann::json* value = Find(key);
    if (!value) return;
    std::vector<std::string> names;
    if (value->is_array())
      for (const auto& item : *value)
        if (item.is_string() && !item.get<std::string>().empty()) names.push_back(item.get<std::string>());
    // The size comparison catches skipped entries: a list of three with one empty string yields
    // two names, so the whole list is refused and the default stays. A value that is not an array
    // yields no names and ends here too.
    if (names.empty() || names.size() != value->size() || names.size() > kMaxNetworks)
      return Warn(key, "should be a list of 1 to " + std::to_string(kMaxNetworks) + " names");
    out = std::move(names);
  }

 private:
  // Trims to_string's fixed six decimals for the warning text: 600 comes out as "600.000000",
  // loses its zeros to become "600.", then loses the point.
  static std::string Number(double v) {
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
  }
  const nlohmann::json* Find(const char* key) const {
    auto it = node_.find(key);
    return it == node_.end() ? nullptr : &*it;
  }
  // Pass usingDefault as false when the field has been given some other value, as Rate does after
  // clamping, so the log doesn't claim a default.
  void Warn(const char* key, const std::string& problem, bool usingDefault = true) const {
    engine::Debug::LogWarning("Setting " + path_ + "." + key + " in " + source_ + " " + problem +
                              (usingDefault ? "; using the default" : ""));
  }
  const nlohmann::json& node_;
  std::string path_;
  const std::string& source_;
};

// A profile may list just the fields it changes; the rest keep the defaults of AdsProfile. The
// name is set before the object check, so even a malformed profile is returned under its own name.
AdsProfile ReadProfile(const std::string& name, const nlohmann::json& node, const std::string& source) {
  AdsProfile p;
  p.name = name;
  const std::string path = "simulation.profiles." + name;
  if (!node.is_object()) {
    engine::Debug::LogWarning("Setting " + path + " in " + source + " should be an object; using the defaults");
    return p;
  }
  const ProfileReader r(node, path, source);
  r.Seconds("initSeconds", p.initSeconds);
  r.Range("loadSeconds", p.loadSecondsMin, p.loadSecondsMax);
  r.Rate("fillRate", p.fillRate);
  r.Rate("displayFailRate", p.displayFailRate);
  r.Seconds("displaySeconds", p.displaySeconds);
  r.Range("watchSeconds", p.watchSecondsMin, p.watchSecondsMax);
  r.Rate("completeRate", p.completeRate);
  r.Seconds("rewardToCloseSeconds", p.rewardToCloseSeconds);
  r.Range("revenue", p.revenueMin, p.revenueMax, kMaxRevenue);
  r.Names("networks", p.networks);
  return p;
}

}  // namespace

AdsSimulation ParseAdsSimulation(const nlohmann::json& simulation, const std::string& source) {
  AdsSimulation out;
  if (!simulation.is_object()) {
    engine::Debug::LogWarning("Setting simulation in " + source + " should be an object; using the fill profile");
  } else {
    auto profiles = simulation.find("profiles");
    if (profiles == simulation.end() || !profiles->is_object()) {
      engine::Debug::LogWarning("Setting simulation.profiles in " + source +
                                " should be an object of named profiles; using the fill profile");
    } else {
      if (profiles->size() > kMaxProfiles)
        engine::Debug::LogWarning("Setting simulation.profiles in " + source + " holds " +
                                  std::to_string(profiles->size()) + " profiles; the first " +
                                  std::to_string(kMaxProfiles) + " are read");
      // JSON objects iterate in key order here, so past the limit it is the alphabetically later
      // names that are left out, not those written last in the file.
      for (auto it = profiles->begin(); it != profiles->end() && out.profiles.size() < kMaxProfiles; ++it)
        out.profiles[it.key()] = ReadProfile(it.key(), it.value(), source);
    }
    // An absent "profile" is fine and silently means "fill". The name "fill" is accepted even when
    // the file doesn't define it, because it is added below.
    auto chosen = simulation.find("profile");
    if (chosen != simulation.end()) {
      if (chosen->is_string() &&
          (out.profiles.count(chosen->get<std::string>()) || chosen->get<std::string>() == out.defaultProfile))
        out.defaultProfile = chosen->get<std::string>();
      else
        engine::Debug::LogWarning("Setting simulation.profile in " + source +
                                  " should name one of the profiles; using fill");
    }
  }
  // A "fill" from the file is kept; otherwise the built-in one is added. Without it, the
  // at("fill") in ChosenProfile could throw.
  if (!out.profiles.count("fill")) out.profiles["fill"] = AdsProfile{};
  return out;
}

AdsSimulation LoadAdsSimulation(const std::string& relative) {
  auto file = engine::LoadContentJson(relative);
  // An empty profiles object parses without a warning of its own and leaves just the built-in
  // "fill".
  if (!file) return ParseAdsSimulation(nlohmann::json::object({{"profiles", nlohmann::json::object()}}), relative);
  if (!file->is_object() || !file->contains("simulation")) {
    engine::Debug::LogWarning("Setting simulation in " + relative + " is missing; using the fill profile");
    AdsSimulation out;
    out.profiles["fill"] = AdsProfile{};
    return out;
  }
  return ParseAdsSimulation((*file)["simulation"], relative);
}

// The reference points into the simulation passed in, so copy the profile if it must outlive that
// object.
const AdsProfile& ChosenProfile(const AdsSimulation& simulation) {
  auto it = simulation.profiles.find(simulation.defaultProfile);
  return it != simulation.profiles.end() ? it->second : simulation.profiles.at("fill");
}

// The comparison is strict: at a rate of 0.25, a draw of 0.1 holds and a draw of 0.25 does not.
// Since the sure cases skip the draw, moving a rate to or from 0 or 1 also shifts the later
// results of a seeded run.
bool DrawChance(engine::Random& random, double rate) {
  if (rate >= 1) return true;
  if (rate <= 0) return false;
  return random.value() < rate;
}

// Takes one draw even when min equals max. With 5 and 15, a draw of 0.5 gives 10.
double DrawBetween(engine::Random& random, double min, double max) {
  return min + (max - min) * static_cast<double>(random.value());
}

}  // namespace sdk
