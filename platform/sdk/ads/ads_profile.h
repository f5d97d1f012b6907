#pragma once
// How the simulated ad network behaves: named profiles read from the ads settings file.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/random/random.h"

namespace sdk {

// Seconds are real time. Ranges are drawn uniformly, both ends included.
struct AdsProfile {
  std::string name = "fill";
  double initSeconds = 0.5;     // initialise → initialised
  double loadSecondsMin = 0.5;  // load → loaded or load failed
  double loadSecondsMax = 1.5;
  double fillRate = 1;          // share of loads that fill
  double displayFailRate = 0;   // share of shows that fail to display
  double displaySeconds = 0.2;  // show → displayed (or display failed)
  double watchSecondsMin = 5;   // displayed → the viewer is done
  double watchSecondsMax = 15;
  double completeRate = 1;            // share of rewarded viewers who watch to the end and earn the reward
  double rewardToCloseSeconds = 0.5;  // reward → hidden
  double revenueMin = 0.002;          // USD per impression
  double revenueMax = 0.02;
  std::vector<std::string> networks = {"Snowline Exchange"};
};

struct AdsSimulation {
  std::string defaultProfile = "fill";
  std::map<std::string, AdsProfile> profiles;  // always holds "fill"
};

// Reads the "simulation" object of the ads settings. Each problem is logged with the
// setting's path (never its value) and that field keeps its default.
AdsSimulation ParseAdsSimulation(const nlohmann::json& simulation, const std::string& source);
// Loads the file under the content root; a missing or malformed file gives the built-in
// "fill" profile (the loader logs why).
AdsSimulation LoadAdsSimulation(const std::string& relative);

// The profile the simulation names, or "fill" when it names none of its profiles.
const AdsProfile& ChosenProfile(const AdsSimulation& simulation);

// The simulated network's draws over an SDK's own random source. A rate of 1 or more
// always holds and one of 0 or less never does; neither draws.
bool DrawChance(engine::Random& random, double rate);
double DrawBetween(engine::Random& random, double min, double max);

}  // namespace sdk
