/*
 * Rigs join the brain's list in OnEnable and leave it in OnDisable. After LateUpdate the brain
 * places the active rigs with UpdateRig, then picks the live one and copies its position and
 * rotation to the main camera. Picking comes after placing, so a rig that an extension has just
 * switched off is not chosen and the camera gets this frame's pose.
 */
#include "platform/engine/camera/virtual_camera.h"

#include <algorithm>

#include "platform/engine/math/math_ext.h"
#include "platform/engine/ui/camera.h"

namespace engine {

void VirtualCamera::AddExtension(const Ref<CameraExtension>& extension) {
  if (!extension || HasExtension(extension)) return;
  extensions_.push_back(extension);
}

void VirtualCamera::RemoveExtension(const Ref<CameraExtension>& extension) {
  // References that no longer test true are cleared out along with the one asked for.
  extensions_.erase(std::remove_if(extensions_.begin(), extensions_.end(),
                                   [&](const Ref<CameraExtension>& e) { return !e || e == extension; }),
                    extensions_.end());
}

bool VirtualCamera::HasExtension(const Ref<CameraExtension>& extension) const {
  for (const auto& e : extensions_)
    if (e && e == extension) return true;
  return false;
}

void VirtualCamera::OnEnable() {
  auto& brain = CameraBrain::Get();
  // The counter only goes up, so a rig that is enabled again counts as the latest and wins ties in
  // Live().
  enabledOrder_ = ++brain.enableCounter_;
  brain.enabled_.push_back(Self<VirtualCamera>());
}

void VirtualCamera::OnDisable() {
  // Current() throws without an engine, so HasCurrent() is asked first; with no brain there is no
  // list to leave.
  auto* brain = Engine::HasCurrent() ? Engine::Current().FindModule<CameraBrain>() : nullptr;
  if (!brain) return;
  auto& list = brain->enabled_;
  list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<VirtualCamera>& c) { return c.SameAs(this); }),
             list.end());
}

void VirtualCamera::UpdateRig() {
  glm::vec3 position = transform().position();
  if (Follow) {
    position = Follow->position() + followOffset;
    // Extensions run in the order they were added, each on the position the one before it left.
    // The transform is written once they are all done.
    for (auto& e : extensions_)
      if (e && e->isActiveAndEnabled()) e->PostPipeline(*this, position);
    transform().SetPosition(position);
  }
  const Ref<Transform>& aim = LookAt ? LookAt : Follow;
  if (!aim) return;
  const glm::vec3 to = aim->position() - position;
  // Closer than 1e-5 (squared, 1e-10) there is no usable direction to look along, so the rig keeps
  // its rotation.
  if (glm::dot(to, to) < 1e-10f) return;
  transform().SetRotation(math::LookRotation(to, {0, 1, 0}, transform().rotation()));
}

Ref<VirtualCamera> VirtualCamera::Live() { return CameraBrain::Get().Live(); }

CameraBrain& CameraBrain::Get() { return Engine::Current().Module<CameraBrain>(); }

Ref<VirtualCamera> CameraBrain::Live() const {
  Ref<VirtualCamera> best;
  for (const auto& cam : enabled_) {
    if (!cam || !cam->isActiveAndEnabled()) continue;
    // With priorities 10 and 10 and enabling orders 3 and 5, the second rig wins; a rig of
    // priority 11 beats both whatever its order.
    if (!best || cam->priority > best->priority ||
        (cam->priority == best->priority && cam->enabledOrder_ > best->enabledOrder_))
      best = cam;
  }
  return best;
}

void CameraBrain::OnLateUpdate() {
  // By copy: an extension may switch a rig off while it is placed.
  placing_.assign(enabled_.begin(), enabled_.end());
  for (const auto& rig : placing_)
    if (rig && rig->isActiveAndEnabled()) rig->UpdateRig();
  const Ref<VirtualCamera> live = Live();
  if (!live) return;
  // The main camera is looked up again only when the one found last stops being it.
  if (!main_ || !main_->isActiveAndEnabled() || !main_->gameObject().CompareTag(Camera::kMainTag))
    main_ = Camera::main();
  if (!main_) return;
  const Transform& rig = live->transform();
  Transform& eye = main_->transform();
  eye.SetPosition(rig.position());
  eye.SetRotation(rig.rotation());
}

}  // namespace engine
