#include "gameplay/lanes/bridge.h"

#include "gameplay/flow/game_manager.h"
#include "gameplay/lanes/bridge_trigger.h"
#include "gameplay/lanes/move_along_spline.h"

void Bridge::StartHook() {
  if (!trigger) return;
  auto self = Self<Bridge>();
  trigger->OnTriggerAction = [self](engine::Ref<Player> racer) {
    if (self) self->OnTriggerAction(std::move(racer));
  };
}

engine::Ref<MeshPart> Bridge::OwnMeshRenderer() {
  if (meshRenderer) return meshRenderer;
  if (!_meshRenderer.IsSet()) _meshRenderer = GetComponent<MeshPart>();
  return _meshRenderer;
}

void Bridge::SetUpBridge(int id, MoveType movetype, MoveType slidetype) {
  Lane::SetUpBridge(id, movetype, slidetype);  // ID, and lane 0 hides its entry marker
  if (trigger) trigger->ID = id;
  if (!GameManager::HasInstance()) return;
  const auto& colors = GameManager::Instance()->listGameColor;
  if (id >= 0 && id < static_cast<int>(colors.size())) SetBridgeColor(colors[static_cast<size_t>(id)]);
}

void Bridge::SetBridgeColor(glm::vec4 color) {
  if (auto own = OwnMeshRenderer()) own->color = color;
  // Child meshes: one material takes the colour; with more, the second one does. A mesh
  // part keeps one colour, the coloured material's.
  for (auto& renderer : listChildMeshRenderer)
    if (renderer && renderer->materialCount >= 1) renderer->color = color;
}

void Bridge::EndAtLaneEnd(MoveAlongeSpline& mover) {
  if (!mover.Degenerate()) return;
  engine::Ref<engine::Transform> end = trigger ? trigger->playerTarget : playerTarget;
  if (end) mover.transform().SetPosition(end->position());
}
