#pragma once
// The analytics logger: sends named events and writes them to the debug log.
#include <string>

#include "platform/engine/core/object.h"

class FirebaseLog : public engine::Component {
 public:
  inline static engine::Ref<FirebaseLog> ins;

  void Awake() override { ins = Self<FirebaseLog>(); }
  void LogEvent(const std::string& content);
};
