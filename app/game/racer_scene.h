#pragma once
// The racers in the race scene: the human, the bot template, and the skin table, racer
// colours and flags the race hands out.
#include <memory>

#include "gameplay/racers/racer_content.h"
#include "platform/engine/core/object.h"

class GameManager;

namespace game {

// One racer under `parent`: character controller, movement (a navigation agent for a
// bot), animation, emoji bubble, ball, name label with flag, ride anchors and one model
// per skin (bots get the skins they can draw). The human's object is named "Player" and
// is on layer Player, a bot's "Bot" on layer Enemy.
engine::Ref<engine::GameObject> BuildRacer(const RacerContent& content, bool bot, engine::Transform* parent = nullptr);
engine::Prefab RacerTemplate(std::shared_ptr<const RacerContent> content, bool bot);

// Hands the race its skin table, colours, flags and bot template from `content` (read from
// content/racers when none is given), and puts the human into the scene being built.
// Returns the human's object.
engine::Ref<engine::GameObject> BuildRacers(GameManager& gm, std::shared_ptr<const RacerContent> content = nullptr);

}  // namespace game
