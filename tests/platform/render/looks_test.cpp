// The looks file: good entries read, bad ones reported and left out, names matched
// exactly, then by the longest prefix, then by the default.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/engine/content/content_path.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/render/looks.h"
#include "tests/support/log_watch.h"

namespace {

// Counts the error entries in this engine's log. Each test, and each case in the table below,
// makes its own engine, so the count covers just that one read.
int Errors(engine::Engine& e) {
  int n = 0;
  for (const auto& entry : e.log().entries()) n += entry.level == engine::LogLevel::Error ? 1 : 0;
  return n;
}

// One document exercises each kind of entry, and must read without a single error before the
// lookups are checked.
TEST(Looks, ReadsSpritesMeshesAndParticlesAndMatchesPrefixes) {
  engine::Engine engine;
  const auto doc = nlohmann::json::parse(R"({
    "sky": [0.1, 0.2, 0.3], "fog": [10, 20],
    "sprites": {"*": {"color": [0.5, 0.5, 0.5]}, "coin": {"color": [1, 0.8, 0.2, 1], "radius": 9, "symbol": "$"},
                "skin_*": {"color": [0, 0, 1]}, "skin_1*": {"color": [0, 1, 0]},
                "US": {"stripes": [[1, 0, 0], [1, 1, 1]], "vertical": true}},
    "meshes": {"pine": [{"shape": "cone", "center": [0, 1, 0], "size": [2, 2, 2], "color": [0, 0.5, 0, 1]},
                        {"shape": "text", "text": "x2"}, {"shape": "collider"}]},
    "particles": {"Confetti*": {"colors": [[1, 0, 0], [0, 0, 1]], "size": 0.3}}})");
  const render::Looks looks = render::Looks::FromJson(doc, "test");
  EXPECT_EQ(Errors(engine), 0);
  EXPECT_EQ(looks.sky, glm::vec3(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(looks.fog, glm::vec2(10.f, 20.f));
  EXPECT_EQ(looks.Sprite("coin").color, glm::vec4(1.f, 0.8f, 0.2f, 1.f));
  EXPECT_EQ(looks.Sprite("coin").symbol, "$");
  EXPECT_EQ(looks.Sprite("coin").radius, 9.f);
  // "skin_3" fits only "skin_*", while "skin_12" fits "skin_1*" as well. The colour is given with
  // three numbers, so alpha becomes 1.
  EXPECT_EQ(looks.Sprite("skin_3").color, glm::vec4(0.f, 0.f, 1.f, 1.f));
  EXPECT_EQ(looks.Sprite("skin_12").color, glm::vec4(0.f, 1.f, 0.f, 1.f));  // the longer prefix
  // "*" is the shortest prefix and catches names that nothing else matches.
  EXPECT_EQ(looks.Sprite("nothing_like_it").color, glm::vec4(0.5f, 0.5f, 0.5f, 1.f));
  EXPECT_EQ(looks.Sprite("US").stripes.size(), 2u);
  EXPECT_TRUE(looks.Sprite("US").vertical);
  const auto* pine = looks.Mesh("pine");
  ASSERT_NE(pine, nullptr);
  ASSERT_EQ(pine->size(), 3u);
  EXPECT_EQ((*pine)[0].shape, render::Shape::Cone);
  EXPECT_TRUE((*pine)[1].text);
  EXPECT_EQ((*pine)[1].label, "x2");
  EXPECT_TRUE((*pine)[2].collider);
  // Meshes have no fallback: an unknown name gives null, so callers must check before use.
  EXPECT_EQ(looks.Mesh("barn"), nullptr);
  EXPECT_EQ(looks.Particles("Confetti3").colors.size(), 2u);
  // The document has no "*" among its particles, so this name reaches the default in code, which
  // has one colour.
  EXPECT_EQ(looks.Particles("SnowFx").colors.size(), 1u);  // the built-in default
}

// Each document holds one fault and must give exactly one error, whose text leads to the faulty
// entry by its path, list index included: "meshes/pine/0/shape" is the shape of the first part of
// "pine". Reading goes on after a fault, so a usable object comes back each time.
TEST(Looks, BadEntriesAreReportedByNameAndLeftOut) {
  struct Case {
    const char* json;
    const char* names;  // in the error message
  };
  const Case cases[] = {
      {R"({"sprites": {"coin": {"color": [1, 2, 0]}}})", "sprites/coin/color"},
      {R"({"sprites": {"coin": {"radius": -1}}})", "sprites/coin/radius"},
      {R"({"sprites": {"coin": {"picture": "../../etc/passwd"}}})", "sprites/coin/picture"},
      {R"({"sprites": {"coin": 3}})", "sprites/coin"},
      {R"({"meshes": {"pine": [{"shape": "torus"}]}})", "meshes/pine/0/shape"},
      {R"({"meshes": {"pine": [{"shape": "box", "size": [1, 1]}]}})", "meshes/pine/0/size"},
      {R"({"meshes": {"pine": {"shape": "box"}}})", "meshes/pine"},
      {R"({"particles": {"Snow": {"size": 0}}})", "particles/Snow/size"},
      {R"({"fog": [50, 10]})", "fog"},
      {R"([1, 2])", "document"},
  };
  ExpectLogError("looks.json: ");
  for (const Case& c : cases) {
    engine::Engine engine;
    const render::Looks looks = render::Looks::FromJson(nlohmann::json::parse(c.json), "looks.json");
    ASSERT_EQ(Errors(engine), 1) << c.json;
    // The path must directly follow the source name passed to FromJson; the rest of the wording is
    // left free.
    EXPECT_NE(engine.log().entries().back().message.find(std::string("looks.json: ") + c.names), std::string::npos)
        << engine.log().entries().back().message;
    // What was left out falls back to the default.
    EXPECT_EQ(looks.Sprite("coin").color, render::SpriteLook{}.color) << c.json;
    // Dropping a bad part may leave an empty list, and dropping the whole entry leaves none, so
    // both outcomes are accepted.
    EXPECT_TRUE(looks.Mesh("pine") == nullptr || looks.Mesh("pine")->empty()) << c.json;
  }
}

// Collects each string stored under a "mesh" key at any depth. An object that has the key is still
// searched further, since its children can name meshes too; plain values end the recursion, and
// the set merges repeats.
void MeshNames(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    if (j.contains("mesh") && j["mesh"].is_string()) out.insert(j["mesh"].get<std::string>());
    for (const auto& [key, value] : j.items()) MeshNames(value, out);
  } else if (j.is_array()) {
    for (const auto& value : j) MeshNames(value, out);
  }
}

// Ties two sets of content together: a block file that names a new mesh fails here until the looks
// file has an entry for it.
TEST(Looks, TheShippedFileReadsWithoutErrorsAndGivesEveryBlockMeshALook) {
  engine::Engine engine;
  const render::Looks looks = render::Looks::Load();
  // Checked before the blocks are read, so the count belongs to loading the looks alone.
  EXPECT_EQ(Errors(engine), 0);
  std::set<std::string> meshes;
  for (const auto& file : std::filesystem::directory_iterator(engine::ContentPath("blocks")))
    if (file.path().extension() == ".json")
      MeshNames(nlohmann::json::parse(std::ifstream(file.path())), meshes);
  // Guards the loop below, which would pass without checking anything if no names had been
  // collected.
  ASSERT_GT(meshes.size(), 20u);
  // Lookup failures do not stop the loop, so one run lists all the meshes without a look.
  for (const std::string& mesh : meshes) EXPECT_NE(looks.Mesh(mesh), nullptr) << mesh;
}

}  // namespace
