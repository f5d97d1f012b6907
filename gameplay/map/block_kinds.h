#pragma once
// The kinds named in block data: lane kinds (the rides) and part kinds (coins, ...), one
// registry per engine.
//
// A new kind is one builder and one registration, made before the first block is built
// (the game registers its kinds in Map::EnsureTemplates, through RegisterLaneKinds,
// RegisterCoinKinds and RegisterCreatureKinds). Neither the reader nor the builder changes
// for it: the reader keeps the kind's name and its "data" object as they stand, the builder
// looks the kind up here.
//
// A lane kind's builder puts its lane component on the lane object and returns it; a part
// kind's builder dresses its part. They run once the whole block exists, so they can find
// the block's other parts. Lanes of a kind with no builder (or whose builder returns none)
// get a plain Lane carrying the parts named "FirstTargetPos", "Trigger", "PlayerTarget" and
// "Vehicle"; parts of a kind with no builder stay as they are.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "gameplay/map/lane.h"
#include "platform/engine/core/object.h"

using LaneKindBuilder = std::function<engine::Ref<Lane>(engine::GameObject& lane, const nlohmann::json& data)>;
using PartKindBuilder = std::function<void(engine::GameObject& part, const nlohmann::json& data)>;

// A later registration of the same name replaces the earlier one.
void RegisterLaneKind(const std::string& kind, LaneKindBuilder builder);
void RegisterPartKind(const std::string& kind, PartKindBuilder builder);

// The builder registered under the name in the current engine, or none.
const LaneKindBuilder* FindLaneKind(const std::string& kind);
const PartKindBuilder* FindPartKind(const std::string& kind);
