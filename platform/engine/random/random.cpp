#include "platform/engine/random/random.h"

#include <algorithm>

#include "platform/engine/core/engine.h"

namespace engine {

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  // The span is below 2^32, so the modulo's bias is below 2^-32.
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(generator_() % span));
}

float Random::value() {
  // 24 random bits, scaled so both 0 and 1 can come out.
  const uint64_t bits = generator_() >> 40;
  return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float min, float max) {
  // The blend can round a hair past an end; keep the result inside [min, max].
  const float v = min + (max - min) * value();
  return min <= max ? std::clamp(v, min, max) : std::clamp(v, max, min);
}

Random& Random::Shared() { return Engine::Current().random(); }

}  // namespace engine
