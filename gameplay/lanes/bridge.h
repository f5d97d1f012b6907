#pragma once
// A lane's body: its meshes, its ride object and the link to its trigger. Every ride
// kind, the finish and the kick platforms derive from it.
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/map/lane.h"
#include "gameplay/map/mesh_part.h"
#include "gameplay/racers/player.h"

class BridgeTrigger;
class MoveAlongeSpline;

class Bridge : public Lane {
 public:
  engine::Ref<MeshPart> meshRenderer;  // looked up on the lane's own object when unset
  std::vector<engine::Ref<MeshPart>> listChildMeshRenderer;
  engine::Ref<BridgeTrigger> trigger;  // hides the builder's plain trigger object

  void Start() override { StartHook(); }
  // Binds the trigger's action to this lane's ride.
  virtual void StartHook();
  virtual void SetBridgeColor(glm::vec4 color);
  virtual void OnTriggerAction(engine::Ref<Player> player) { (void)player; }
  void SetUpBridge(int id, MoveType movetype, MoveType slidetype) override;
  void InitType(BridgeType type) override { Lane::InitType(type); }

  // At the end of a ride on `mover`: when its path was degenerate (no spline, one knot,
  // no length or no time) the ride ended at once, and the mover's object, with the racer
  // on it, is put at the lane's end so that he lands there.
  void EndAtLaneEnd(MoveAlongeSpline& mover);

 protected:
  engine::Ref<MeshPart> OwnMeshRenderer();
  engine::Ref<MeshPart> _meshRenderer;
};
