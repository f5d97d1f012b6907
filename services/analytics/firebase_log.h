#pragma once
// The analytics logger: sends named events and writes them to the debug log.
#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/core/per_engine.h"

class FirebaseLog : public engine::Component {
 public:
  inline static const engine::PerEngine<engine::Ref<FirebaseLog>> ins;  // the current engine's logger

  void Awake() override { ins = Self<FirebaseLog>(); }
  // One event named `content`, without parameters, then `content` in the debug log.
  void LogEvent(const std::string& content);
  // LogEvent through `ins`; a scene without a logger gets a warning instead.
  static void Send(const std::string& content);

  // Starts the analytics SDK's dependency check (part of the ads start-up). Its continuation,
  // on the SDK's worker thread, enables collection and, when the status is not available,
  // sends the status to the error log through the main thread.
  static void CheckDependencies();
};
