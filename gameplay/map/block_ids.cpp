#include "gameplay/map/block_ids.h"

namespace block_ids {

namespace {

struct LaneRow {
  BridgeType type;
  MoveType move;
};

// IDs 8 to 16 on the melting bridge.
constexpr LaneRow kShort[] = {
    {BridgeType::NONE, MoveType::RollTop},   {BridgeType::NONE, MoveType::Normal},
    {BridgeType::LAVA, MoveType::Normal},    {BridgeType::WATER, MoveType::Normal},
    {BridgeType::POISON, MoveType::Normal},  {BridgeType::LAVA, MoveType::RollTop},
    {BridgeType::WATER, MoveType::RollTop},  {BridgeType::POISON, MoveType::RollTop},
    {BridgeType::NONE, MoveType::RollTop},
};

// IDs 22 to 29 on the long melting bridge (20 and 21 keep the template's own).
constexpr LaneRow kLong[] = {
    {BridgeType::LAVA, MoveType::RollTop},  {BridgeType::WATER, MoveType::RollTop},
    {BridgeType::POISON, MoveType::RollTop}, {BridgeType::NONE, MoveType::RollTop},
    {BridgeType::LAVA, MoveType::Normal},   {BridgeType::WATER, MoveType::Normal},
    {BridgeType::POISON, MoveType::Normal}, {BridgeType::NONE, MoveType::Normal},
};

}  // namespace

Recipe RecipeFor(int blockId) {
  Recipe r;
  if (blockId < 0) {
    r.templateId = kPlain;
    r.creatures = blockId == kAnimalBlock ? Creatures::AnimalBlock
                  : blockId == kPigBlock  ? Creatures::Pigs
                                          : Creatures::None;
    return r;
  }
  // A bridge whose hazard and posture come from a row of the table.
  auto fromTable = [&r](int templateId, const LaneRow& row) {
    r.templateId = templateId;
    r.settings = Settings::Table;
    r.bridgeType = row.type;
    r.moveType = row.move;
    return r;
  };
  if (blockId >= 8 && blockId <= 16) return fromTable(kMeltingBridge, kShort[blockId - 8]);
  if (blockId == 20 || blockId == 21) {
    r.templateId = kLongMeltingBridge;
    r.settings = Settings::Template;
    return r;
  }
  if (blockId >= 22 && blockId <= 29) return fromTable(kLongMeltingBridge, kLong[blockId - 22]);
  r.templateId = blockId;  // 0 to 7, 17 to 19, 30 and above: their own template
  return r;
}

}  // namespace block_ids
