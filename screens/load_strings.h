#pragma once
// A "GameString" entry fetched for a screen's text: the step routine waits for the
// lookup and, when it succeeds, puts the text in place (and, when asked, fits the font
// to the language). A failed lookup leaves the text as it was.
#include <string>

#include "platform/engine/routine/routine.h"
#include "platform/engine/ui/graphic.h"

namespace screens {

inline constexpr const char* kStringTable = "GameString";

// Run it on the screen that owns the text: StartCoroutine(LoadStrings(entry, text)).
engine::Routine LoadStrings(std::string entry, engine::Ref<engine::Text> target, bool fitFont = false);

}  // namespace screens
