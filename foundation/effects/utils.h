#pragma once
// Small checks shared by the screens, and two classes kept empty on purpose.
#include <functional>

#include "platform/engine/core/object.h"

struct Utils {
  // True when the pointer is over an interface element. Answers false until a
  // pointer check is plugged in.
  static bool IsPointerOverUIObject();
  inline static std::function<bool()> pointerOverUi;
};

class MenuEditor : public engine::Component {};

class EmptyClass {};
