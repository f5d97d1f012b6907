#include "foundation/effects/utils.h"

bool Utils::IsPointerOverUIObject() { return pointerOverUi ? pointerOverUi() : false; }
