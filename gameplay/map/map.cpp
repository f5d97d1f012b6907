#include "gameplay/map/map.h"

#include "platform/engine/log/debug_log.h"

void Map::GenerateMap(int level) {
  builtLevel = level;
  engine::Debug::Log("Map: level " + std::to_string(level));
}
void Map::GenerateBonusMap() {
  builtBonus = true;
  engine::Debug::Log("Map: bonus level");
}
