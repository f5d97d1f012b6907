/*
 * Checks that playing haptics without naming a preset uses the configured fallback, and that each
 * event played is both recorded with its time and handed to the sink.
 */
#include "platform/engine/haptics/haptics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Haptics, PlaysTheFallbackPresetAtTheGameTime) {
  engine::Engine engine;
  auto& haptics = engine::Haptics::Get();
  std::vector<std::string> heard;
  haptics.SetSink([&](const engine::HapticEvent& e) { heard.push_back(engine::HapticName(e.preset)); });
  haptics.Play();  // the library's own fallback
  engine.RunFor(1);
  haptics.fallbackPreset = engine::HapticTypes::Failure;
  haptics.Play();
  // None is silent: it adds neither a record nor a sink call, so three plays leave two entries.
  haptics.fallbackPreset = engine::HapticTypes::None;
  haptics.Play();
  ASSERT_EQ(haptics.played().size(), 2u);
  EXPECT_EQ(heard, (std::vector<std::string>{"light", "failure"}));
  EXPECT_GT(haptics.played()[1].time, haptics.played()[0].time);
}

}  // namespace
