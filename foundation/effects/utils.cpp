/*
 * Passes the screens' pointer check on to the current UiInput.
 */
#include "foundation/effects/utils.h"

#include "platform/engine/ui/ui_input.h"

bool Utils::IsPointerOverUIObject() { return engine::UiInput::Current().IsPointerOverUi(); }
