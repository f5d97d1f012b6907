#pragma once
// The laser doll on a track block: its head turns slowly, its vision cone sweeps with it,
// and while the cone holds a target ball whose racer can move, two beams melt that ball
// (150 distance units a second through the ball's shrink rule); when it is used up, the
// racer falls and the ball is smashed.
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/creatures/npc.h"
#include "gameplay/creatures/vision_cone.h"
#include "platform/engine/core/object.h"
#include "platform/engine/particles/beam_effect.h"

// One beam emitter: a copy of the chosen beam template lives under it while the beam is on.
class DollLaser : public engine::Component {
 public:
  float MaxLength = 20.f;            // not used
  glm::vec3 direction{0.f, 0.f, 1.f};  // not used
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};  // not used
  std::vector<engine::Prefab> Prefabs;  // beam templates
  int Prefab = 0;                       // the one to use
  engine::Ref<engine::GameObject> Instance;
  engine::Ref<engine::BeamEffect> LaserScript;
  engine::Ref<engine::BeamEffect> LaserScript2;

  void StartLaser();
  void StopLaser();
  void RotateTo(const glm::vec3& destination);

 private:
  bool warned_ = false;
};

class Doll : public NPC {
 public:
  static constexpr float kMeltRate = -150.f;  // distance units a second

  engine::Ref<VisionCone> visionCone;
  engine::Ref<DollLaser> dollLaser1;
  engine::Ref<DollLaser> dollLaser2;
  engine::Ref<engine::Transform> headTf;
  float rotationSpeed = 0.1f;  // turns a second
  float currentRotation = 0.f;
  float fullRad = 360.f;
  bool lasering = false;

  void UpdateNPC() override;
  void RotateDollHead();
  void DoLaser();

 private:
  void Beams(bool on);
};
