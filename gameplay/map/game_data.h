#pragma once
// The game's data asset: fonts, colours, flags, skins and the level strings. The race
// reads the same fields from GameManager; this keeps the asset's parser for tools.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/flow/game_manager.h"
#include "gameplay/map/map_data.h"

struct GameData {
  std::string ReplaceFont;
  std::string ReplaceStrokeFont;
  std::string ReplaceAdsFont;
  std::vector<glm::vec4> listGameColor;
  std::vector<std::string> listFlag;
  std::vector<SkinData> listSkinData;
  std::vector<std::string> mapDataString;

  // Parsed on first use while empty.
  const MapData& mapData() {
    if (_mapData.empty()) _mapData = ParseMapData(mapDataString);
    return _mapData;
  }

 private:
  MapData _mapData;
};
