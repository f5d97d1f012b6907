#include "platform/engine/ui/rect_transform.h"

namespace engine {

glm::vec2 RectTransform::size() const {
  glm::vec2 parentSize(0.f);
  if (Transform* p = transform().parent())
    if (auto rect = p->GetComponent<RectTransform>()) parentSize = rect->size();
  return sizeDelta + (anchorMax - anchorMin) * parentSize;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
  const int i = static_cast<int>(axis);
  glm::vec2 parentSize(0.f);
  if (Transform* p = transform().parent())
    if (auto rect = p->GetComponent<RectTransform>()) parentSize = rect->size();
  sizeDelta[i] = value - (anchorMax[i] - anchorMin[i]) * parentSize[i];
}

}  // namespace engine
