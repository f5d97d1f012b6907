#pragma once
// A shine sweeping across an image: the material's "_ShineLocation" runs from 0 to 1
// in real time, rests, and sweeps again. Runs while the game is paused.
#include "platform/engine/core/object.h"
#include "platform/engine/routine/routine.h"
#include "platform/engine/ui/graphic.h"

class UIShineFx : public engine::Component {
 public:
  static constexpr const char* kShineProperty = "_ShineLocation";

  float shineLocation = 0.f;
  float shineSpeed = 1.f;      // sweeps per second
  bool canShine = true;
  float WaitForReshine = 2.f;  // real seconds between sweeps
  engine::RoutineHandle corWaitForShine;

  engine::Ref<engine::Image> image();

  void Update() override;
  void OnDisable() override;

 private:
  engine::Routine IEWaitForShine();
  engine::Ref<engine::Image> _image;
};
