#include "gameplay/racers/player.h"

#include "foundation/prefs/prefs.h"

void Player::SetPlayName(int id) { playerName = id == 0 && !isBot ? Prefs::SAVE_PLAYER_NAME() : "Bot " + std::to_string(id); }
