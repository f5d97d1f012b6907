#pragma once
// Small checks shared by the screens, and two classes kept empty on purpose.
#include "platform/engine/core/object.h"

struct Utils {
  // True when an interface element takes hits at the last pointer position.
  static bool IsPointerOverUIObject();
};

class MenuEditor : public engine::Component {};

class EmptyClass {};
