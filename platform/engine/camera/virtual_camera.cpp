#include "platform/engine/camera/virtual_camera.h"

#include <algorithm>

#include "platform/engine/math/math_ext.h"

namespace engine {

namespace {
int64_t g_enableCounter = 0;
}

void VirtualCamera::AddExtension(const Ref<CameraExtension>& extension) {
  if (!extension || HasExtension(extension)) return;
  extensions_.push_back(extension);
}

void VirtualCamera::RemoveExtension(const Ref<CameraExtension>& extension) {
  extensions_.erase(std::remove_if(extensions_.begin(), extensions_.end(),
                                   [&](const Ref<CameraExtension>& e) { return !e || e == extension; }),
                    extensions_.end());
}

bool VirtualCamera::HasExtension(const Ref<CameraExtension>& extension) const {
  for (const auto& e : extensions_)
    if (e && e == extension) return true;
  return false;
}

void VirtualCamera::OnEnable() { enabledOrder_ = ++g_enableCounter; }

void VirtualCamera::LateUpdate() {
  if (!Follow) return;
  glm::vec3 position = Follow->position() + followOffset;
  for (auto& e : extensions_)
    if (e && e->isActiveAndEnabled()) e->PostPipeline(*this, position);
  transform().SetPosition(position);
  const glm::vec3 target = LookAt ? LookAt->position() : Follow->position();
  transform().SetRotation(math::LookRotation(target - position, {0, 1, 0}, transform().rotation()));
}

Ref<VirtualCamera> VirtualCamera::Live() {
  Ref<VirtualCamera> best;
  for (auto& cam : FindObjectsOfType<VirtualCamera>()) {
    if (!cam->isActiveAndEnabled()) continue;
    if (!best || cam->priority > best->priority ||
        (cam->priority == best->priority && cam->enabledOrder_ > best->enabledOrder_))
      best = cam;
  }
  return best;
}

}  // namespace engine
