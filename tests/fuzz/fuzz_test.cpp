// A seeded mutation loop over each fuzz target's corpus, bounded in time: every seed file
// as it is, then mutations of the seeds (bit flips, bytes and JSON tokens put in, ranges cut
// or doubled, two seeds spliced). The seed is fixed so a failure repeats; FROSTROLL_FUZZ_SEED
// and FROSTROLL_FUZZ_SECONDS (default 10 per target) change it for a longer hunt. A failing
// input is written beside the test binary and named in the failure; one that crashes is
// printed by the sanitizer's death hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define FROSTROLL_DEATH_HOOK 1
#endif

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/support/log_watch.h"

namespace {

namespace fs = std::filesystem;

// The input being run, for the death hook.
std::string g_current;
const char* g_target = "";

#ifdef FROSTROLL_DEATH_HOOK
void PrintCurrentInput() {
  std::fprintf(stderr, "\nfuzz target %s crashed on %zu bytes:\n", g_target, g_current.size());
  for (unsigned char c : g_current) std::fprintf(stderr, "\\x%02x", c);
  std::fprintf(stderr, "\n");
}
#endif

std::vector<std::string> Corpus(const std::string& name) {
  std::vector<std::string> seeds;
  const fs::path dir = fs::path(FROSTROLL_TESTS_DIR) / "fuzz" / "corpus" / name;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());  // the same order everywhere
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    seeds.push_back(text.str());
  }
  return seeds;
}

const char* const kTokens[] = {
    "{", "}", "[", "]", ":", ",", "\"", "\\", "\"int\"", "\"float\"", "\"string\"", "null", "true", "false",
    "0", "-1", "1.5", "1e999", "-1e-999", "2147483647", "2147483648", "-2147483649", "18446744073709551616",
    "1e38", "3.5e38", "\\u0000", "\\ud800", "\xc3", "\xff", " ", "  ", "\n", "-", "+", "0x10", "99999999999999999999",
    "\"Level\"", "\"Money\"", "\"Player.Name\"", "{\"a\":[[[[", "]]]]}",
    "\"children\":[", "\"repeat\":{\"count\":1000,\"step\":[0,0,1]}", "\"box\":{}", "\"kind\":", "{\"name\":\"{i}\"}",
};

class Mutator {
 public:
  explicit Mutator(uint64_t seed) : rng_(seed) {}
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng_() % n); }

  std::string Mutate(std::string s, const std::vector<std::string>& seeds, size_t maxSize) {
    const size_t steps = 1 + Below(4);
    for (size_t i = 0; i < steps; ++i) {
      switch (Below(6)) {
        case 0:
          if (!s.empty()) s[Below(s.size())] ^= static_cast<char>(1u << Below(8));
          break;
        case 1:
          if (!s.empty()) s[Below(s.size())] = "{}[]\":,-.0123456789eE\\ ntfu"[Below(27)];
          break;
        case 2:
          s.insert(Below(s.size() + 1), kTokens[Below(std::size(kTokens))]);
          break;
        case 3:
          if (!s.empty()) {
            const size_t at = Below(s.size());
            s.erase(at, 1 + Below(std::min<size_t>(s.size() - at, 16)));
          }
          break;
        case 4:
          if (!s.empty()) {
            const size_t at = Below(s.size());
            const std::string piece = s.substr(at, 1 + Below(std::min<size_t>(s.size() - at, 64)));
            s.insert(Below(s.size() + 1), piece);
          }
          break;
        default: {
          const std::string& other = seeds[Below(seeds.size())];
          s = s.substr(0, Below(s.size() + 1)) + other.substr(Below(other.size() + 1));
          break;
        }
      }
    }
    if (s.size() > maxSize) s.resize(maxSize);
    return s;
  }

 private:
  std::mt19937_64 rng_;
};

uint64_t SeedFromEnvironment() {
  const char* text = std::getenv("FROSTROLL_FUZZ_SEED");
  return text && *text ? std::strtoull(text, nullptr, 10) : 20261227;
}

double SecondsFromEnvironment() {
  const char* text = std::getenv("FROSTROLL_FUZZ_SECONDS");
  const double s = text && *text ? std::strtod(text, nullptr) : 10.0;
  return s > 0 && s < 3600 ? s : 10.0;
}

class Fuzz : public ::testing::TestWithParam<fuzz::TargetInfo> {};

TEST_P(Fuzz, HoldsOnEverySeedAndEveryMutation) {
  const fuzz::TargetInfo& target = GetParam();
  const auto seeds = Corpus(target.name);
  ASSERT_FALSE(seeds.empty()) << "no corpus for " << target.name;
  engine::Engine engine;  // the readers report to its log
  engine.log().SetSink({});
  ExpectLogError("");  // hostile input: every error is expected, only a crash or a broken promise fails
  g_target = target.name;
#ifdef FROSTROLL_DEATH_HOOK
  __sanitizer_set_death_callback(PrintCurrentInput);
#endif
  auto run = [&](const std::string& input) {
    g_current = input;
    const std::string broke = target.run(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    if (engine.log().entries().size() > 10000) engine.log().Clear();
    if (broke.empty()) return true;
    const fs::path saved = fs::current_path() / (std::string("fuzz-") + target.name + "-failure.bin");
    std::ofstream(saved, std::ios::binary) << input;
    ADD_FAILURE() << target.name << ": " << broke << " (input in " << saved.string() << ")";
    return false;
  };
  for (const auto& seed : seeds)
    if (!run(seed)) return;

  Mutator mutator(SeedFromEnvironment());
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(SecondsFromEnvironment());
  std::string walk = seeds.front();
  size_t runs = 0;
  while (std::chrono::steady_clock::now() < until && runs < 2000000) {
    // Mostly a fresh mutation of a seed, sometimes a walk away from the last input.
    const std::string& from = mutator.Below(4) == 0 ? walk : seeds[mutator.Below(seeds.size())];
    walk = mutator.Mutate(from, seeds, target.maxInput);
    if (!run(walk)) return;
    ++runs;
  }
#ifdef FROSTROLL_DEATH_HOOK
  __sanitizer_set_death_callback(nullptr);
#endif
  RecordProperty("runs", static_cast<int>(runs));
  EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Targets, Fuzz, ::testing::ValuesIn(fuzz::FuzzTargets()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
