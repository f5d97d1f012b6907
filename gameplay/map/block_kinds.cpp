/*
 * Keeps two tables of builders by kind name for each engine. Lookups return pointers into a
 * std::map, so registering another kind does not move them.
 */
#include "gameplay/map/block_kinds.h"

#include <map>

#include "platform/engine/core/per_engine.h"

namespace {

struct Kinds {
  std::map<std::string, LaneKindBuilder> lanes;
  std::map<std::string, PartKindBuilder> parts;
};
const engine::PerEngine<Kinds> kinds;

// An empty builder counts as none, so callers can invoke whatever pointer they get.
template <class Builder>
const Builder* Find(const std::map<std::string, Builder>& table, const std::string& kind) {
  auto it = table.find(kind);
  return it != table.end() && it->second ? &it->second : nullptr;
}

}  // namespace

void RegisterLaneKind(const std::string& kind, LaneKindBuilder builder) { kinds->lanes[kind] = std::move(builder); }

void RegisterPartKind(const std::string& kind, PartKindBuilder builder) { kinds->parts[kind] = std::move(builder); }

const LaneKindBuilder* FindLaneKind(const std::string& kind) { return Find(kinds->lanes, kind); }

const PartKindBuilder* FindPartKind(const std::string& kind) { return Find(kinds->parts, kind); }
