#include "platform/engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace engine {
void Image::SetFillAmount(float value) { fillAmount_ = std::isfinite(value) ? std::clamp(value, 0.f, 1.f) : 0.f; }
}  // namespace engine
