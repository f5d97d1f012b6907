/*
 * Steps a blend shape through the weight list, remembering each shape's position in id.
 */
#include "foundation/effects/test_key.h"

#include <string>

#include "platform/engine/log/debug_log.h"

void TestKey::OnClick(int i) {
  if (listValue.empty()) return;
  if (i < 0 || i >= static_cast<int>(id.size())) {
    engine::Debug::LogWarning("TestKey: no blend shape key " + std::to_string(i) + " (0 to 7)");
    return;
  }
  auto& step = id[static_cast<size_t>(i)];
  // With three weights the positions run 1, 2, 0, so the first press applies the second weight.
  step = (step + 1) % static_cast<int>(listValue.size());
  if (!mouth) {
    engine::Debug::LogWarning("TestKey on " + name() + " has no mouth mesh");
    return;
  }
  mouth->SetBlendShapeWeight(i, listValue[static_cast<size_t>(step)]);
}
