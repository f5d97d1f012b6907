#pragma once
// The race scene's screens as scene data: one overlay canvas holding every panel (all
// switched off), the coin counter, the coin flight and the count-label pool, wired to a
// new UIManager. Drawing order, back to front: daily reward, home, skins, shop, lucky
// wheel, HUD, gift, win, lose, counter, new booster, rate, settings, tutorial, ad
// break, no internet, coin flight. The pausing overlays therefore cover the HUD.
#include <string>
#include <vector>

#include "gameplay/flow/game_manager.h"
#include "gameplay/racers/racer_content.h"
#include "screens/ui_manager.h"

namespace screens {

inline constexpr const char* kCanvasName = "Canvas";

// Builds the canvas at the root of the scene being built. The flag options follow
// `flags` (country codes, which are also the flag sprites' names); the lose screen has
// one preview per skin, and so has the skins screen (a picture with the skin's model, for
// the skins with one in `models`).
engine::Ref<UIManager> BuildRaceScreens(const std::vector<std::string>& flags, const std::vector<SkinData>& skins,
                                        const std::vector<SkinModel>& models = {});

}  // namespace screens
