#pragma once
// Starts the attribution SDK on the component's first frame and writes the SDK's reports
// to the debug log. The app token, environment and log level come from the services
// settings file; the token itself is never logged.
#include <string>

#include "platform/engine/core/object.h"
#include "platform/sdk/attribution/attribution_sdk.h"

class AdjustManager : public engine::Component {
 public:
  static constexpr const char* kSettingsFile = "settings/services.json";

  // Filled from the settings when the component starts.
  std::string appToken;
  sdk::AttributionEnvironment environment = sdk::AttributionEnvironment::Production;
  sdk::AttributionLogLevel logLevel = sdk::AttributionLogLevel::Verbose;

  void Start() override;

 private:
  void LoadSettings();
  void StartAttribution();
};
