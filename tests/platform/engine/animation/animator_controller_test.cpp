// Controllers read from JSON: the example file plays, bad documents are refused with
// a message that says where and why.
#include "platform/engine/animation/animator_controller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/engine/animation/animator.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/log/debug_log.h"
#include "tests/support/log_watch.h"

namespace {

using engine::AnimationEventArgs;
using engine::LogLevel;

// Checks how animator controllers are built from JSON at three levels: a path under the content
// root, a text with a source name, and an already parsed document. The first two return null and
// write to the engine's log on failure, while the document level returns an empty optional and
// fills an error string. One example is played frame by frame to show that loaded parameters,
// transitions, events and tracks work together. The table cases need no engine. The file cases
// extend the shared fixture with a temporary content root, which must be in place before a load
// and is removed afterwards.
class ControllerJsonTest : public ::testing::Test {
 protected:
  bool LoggedError(const std::string& text) { return ErrorLogged(engine.log(), text); }
  // The member has the same name as the namespace. Both stay usable because the lookup of a name
  // before :: ignores objects, so engine::Animator still means the namespace.
  engine::Engine engine;
};

TEST_F(ControllerJsonTest, ExampleControllerLoadsAndPlays) {
  auto controller = engine::LoadAnimatorController("animation/example_controller.json");
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(engine.log().Count(LogLevel::Error), 0u);
  EXPECT_EQ(controller->name, "ExampleLauncher");
  ASSERT_NE(controller->FindParameter("Power"), nullptr);
  EXPECT_FLOAT_EQ(controller->FindParameter("Power")->defaultFloat, 1.0f);

  // Steps of 0.1 s turn the frame counts below into clip time: 5 frames are 0.5 s, 12 frames are
  // 1.2 s.
  engine.SetFrameSeconds(0.1);
  auto cannon = engine::GameObject::Create("Cannon");
  // The barrel hangs under the cannon because tracks find their target by a path that starts at
  // the animator's object.
  auto barrel = engine::GameObject::Create("Barrel", &cannon->transform());
  auto animator = cannon->AddComponent<engine::Animator>();
  auto receiver = cannon->AddComponent<engine::AnimationEventReceiver>();
  int shotArgument = 0;
  int done = 0;
  // Handlers may take the event's arguments or, as the next one does, none at all. Both capture
  // locals by reference, so frames may run only while this test body is active.
  receiver->RegisterAnimationEvent("OnShoot", [&](const AnimationEventArgs& a) { shotArgument = a.intParameter; });
  receiver->RegisterAnimationEvent("OnShootDone", [&] { ++done; });
  animator->SetController(controller);
  EXPECT_EQ(animator->currentStateName(), "Idle");

  animator->SetTrigger("jump");
  engine.RunFrames(5);
  EXPECT_EQ(animator->currentStateName(), "Shot");
  // The variable starts at 0, so a 1 proves both that the event fired and that its integer came
  // through from the file.
  EXPECT_EQ(shotArgument, 1);
  EXPECT_NEAR(barrel->transform().localPosition().y, 2.0f, 1e-4f);
  engine.RunFrames(7);
  // Exactly one call: the shot ran through once, and the state went back to Idle without a second
  // trigger.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

// One faulty document and a piece of the message it must produce. The label goes only into the
// failure output, to tell the rows apart.
struct BadDocument {
  const char* label;
  const char* json;
  const char* message;  // part of the error
};

class BadDocumentTest : public ::testing::TestWithParam<BadDocument> {};

TEST_P(BadDocumentTest, IsRefusedWithAClearMessage) {
  const BadDocument& c = GetParam();
  // The parse has no guard, and nlohmann's parse throws on a syntax error, so each row must be
  // well-formed JSON that is wrong only in content. Broken syntax is tested further down through
  // the text and file loaders.
  auto document = nlohmann::json::parse(c.json);
  std::string error;
  EXPECT_FALSE(engine::AnimatorControllerFromJson(document, error).has_value()) << c.label;
  // A substring is compared, so the text around it may change without touching the table. The full
  // error is printed when the piece is not found.
  EXPECT_NE(error.find(c.message), std::string::npos) << c.label << ": " << error;
}

// Supplies a valid clip to rows whose fault lies elsewhere. Macros are not expanded inside string
// literals, so a row closes its raw string, names CLIP and opens a new literal, and the compiler
// joins the neighbours. For example, R"({"states": [{"name": "A", )" CLIP "}]}" becomes {"states":
// [{"name": "A", "clip": {"length": 1}}]}.
#define CLIP R"("clip": {"length": 1})"
// Expected pieces that start with a place, such as states[0].clip.events[0], also pin down the
// zero-based path to the faulty element; others pin down the quoted name. The range rows use
// numbers that are valid JSON but do not fit the target: 1e12 is above the 32-bit int limit of
// 2147483647, and 1e300 is above the float limit of about 3.4e38. A new row should carry a single
// fault, or another check may answer first.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDocumentTest,
    ::testing::Values(
        BadDocument{"not an object", "[1, 2]", "must be an object"},
        BadDocument{"no states", R"({"parameters": []})", "missing \"states\""},
        BadDocument{"empty states", R"({"states": []})", "no states"},
        BadDocument{"unknown parameter type",
                    R"({"parameters": [{"name": "Walk", "type": "boolean"}], "states": [{"name": "A", )" CLIP "}]}",
                    "parameters[0]: unknown type \"boolean\""},
        BadDocument{"trigger with default",
                    R"({"parameters": [{"name": "Go", "type": "trigger", "default": true}], "states": [{"name": "A", )" CLIP
                    "}]}",
                    "a trigger has no \"default\""},
        BadDocument{"int default out of range",
                    R"({"parameters": [{"name": "N", "type": "int", "default": 1e12}], "states": [{"name": "A", )" CLIP
                    "}]}",
                    "whole number"},
        BadDocument{"duplicate parameter",
                    R"({"parameters": [{"name": "W", "type": "bool"}, {"name": "W", "type": "int"}],
                        "states": [{"name": "A", )" CLIP "}]}",
                    "'W' is declared twice"},
        BadDocument{"duplicate state", R"({"states": [{"name": "A", )" CLIP R"(}, {"name": "A", )" CLIP "}]}",
                    "'A' is declared twice"},
        BadDocument{"state without clip", R"({"states": [{"name": "A"}]})", "states[0]: missing \"clip\""},
        BadDocument{"zero length", R"({"states": [{"name": "A", "clip": {"length": 0}}]})",
                    "length must be positive"},
        BadDocument{"length not a number", R"({"states": [{"name": "A", "clip": {"length": "long"}}]})",
                    "states[0].clip: \"length\" must be a number"},
        BadDocument{"length out of range", R"({"states": [{"name": "A", "clip": {"length": 1e300}}]})",
                    "out of range"},
        BadDocument{"negative speed", R"({"states": [{"name": "A", "speed": -1, )" CLIP "}]}",
                    "speed must not be negative"},
        BadDocument{"event past the end",
                    R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"name": "OnShoot", "time": 2}]}}]})",
                    "'OnShoot' lies outside the clip"},
        BadDocument{"event with two arguments",
                    R"({"states": [{"name": "A", "clip": {"length": 1,
                        "events": [{"name": "E", "time": 0, "int": 1, "string": "x"}]}}]})",
                    "states[0].clip.events[0]: an event takes one argument at most"},
        BadDocument{"track keys out of order",
                    R"({"states": [{"name": "A", "clip": {"length": 1, "tracks": [{"path": "Gun",
                        "keys": [{"time": 0.5, "position": [0, 0, 0]}, {"time": 0.1, "position": [0, 1, 0]}]}]}}]})",
                    "increasing times"},
        BadDocument{"track key position",
                    R"({"states": [{"name": "A", "clip": {"length": 1, "tracks": [{"path": "Gun",
                        "keys": [{"time": 0, "position": [0, 0]}]}]}}]})",
                    "three numbers"},
        BadDocument{"default state missing", R"({"defaultState": "B", "states": [{"name": "A", )" CLIP "}]}",
                    "default state 'B' does not exist"},
        BadDocument{"transition to unknown state",
                    R"({"states": [{"name": "A", )" CLIP R"(}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
                    "state 'B' does not exist"},
        BadDocument{"transition without condition or exit time",
                    R"({"states": [{"name": "A", )" CLIP R"(}], "transitions": [{"from": "*", "to": "A"}]})",
                    "needs a condition or an exit time"},
        BadDocument{"condition on unknown parameter",
                    R"({"states": [{"name": "A", )" CLIP
                    R"(}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "jump", "mode": "if"}]}]})",
                    "parameter 'jump' does not exist"},
        BadDocument{"greater on a bool",
                    R"({"parameters": [{"name": "Walk", "type": "bool"}], "states": [{"name": "A", )" CLIP
                    R"(}], "transitions": [{"from": "A", "to": "A",
                        "conditions": [{"parameter": "Walk", "mode": "greater", "value": 1}]}]})",
                    "does not apply to the bool parameter 'Walk'"},
        BadDocument{"comparison without value",
                    R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "A", )" CLIP
                    R"(}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "N", "mode": "less"}]}]})",
                    "transitions[0].conditions[0]: missing \"value\""},
        BadDocument{"unknown mode",
                    R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "A", )" CLIP
                    R"(}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "N", "mode": ">"}]}]})",
                    "unknown mode \">\""}));
#undef CLIP

// The array and the object are never closed, so parsing itself fails. The second argument has no
// effect on the parse here; it is the name the error must quote.
TEST_F(ControllerJsonTest, TextThatIsNotJsonIsAnErrorNamingItsSource) {
  EXPECT_EQ(engine::ParseAnimatorController("{\"states\": [", "inline test"), nullptr);
  EXPECT_TRUE(LoggedError("Animator controller inline test is not valid JSON"));
}

TEST_F(ControllerJsonTest, MissingFileIsAnError) {
  EXPECT_EQ(engine::LoadAnimatorController("animation/no_such_controller.json"), nullptr);
  EXPECT_TRUE(LoggedError("no_such_controller.json"));
}

// A content root of its own, so a broken file can sit in it.
class ControllerFileTest : public ControllerJsonTest {
 protected:
  // The engine was built with the fixture, before this runs, so these tests rely on the variable
  // being read when a file is loaded, not when the engine starts.
  void SetUp() override {
    // The fixture's address keeps the directories of fixtures that live at the same time in one
    // process apart.
    root_ = std::filesystem::temp_directory_path() /
            ("frostroll_anim_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    // This creates the root and its subdirectory in one call. An output file stream does not
    // create directories, so Write depends on it.
    std::filesystem::create_directories(root_ / "animation");
    // The value is copied into a string before setenv runs, because the pointer from getenv may
    // become invalid once the environment changes.
    if (const char* saved = std::getenv("FROSTROLL_CONTENT")) saved_ = saved;
    ::setenv("FROSTROLL_CONTENT", root_.c_str(), 1);
  }
  // The environment belongs to the whole process, so the old value is put back for the tests that
  // follow. A variable that was not set is removed again, not left as an empty string.
  void TearDown() override {
    if (saved_)
      ::setenv("FROSTROLL_CONTENT", saved_->c_str(), 1);
    else
      ::unsetenv("FROSTROLL_CONTENT");
    std::filesystem::remove_all(root_);
  }
  // The stream is a temporary that is destroyed at the end of the statement, which flushes and
  // closes the file before a loader opens it. The path is relative to the temporary root.
  void Write(const std::string& relative, const std::string& text) { std::ofstream(root_ / relative) << text; }

  std::filesystem::path root_;
  // Empty means the variable was not set before the test, which differs from being set to an empty
  // text.
  std::optional<std::string> saved_;
};

TEST_F(ControllerFileTest, BadFileIsAnErrorNamingTheFileAndTheProblem) {
  // This is sound JSON with a bad value, so the error must join the file name, the state and the
  // reason.
  Write("animation/broken.json", R"({"states": [{"name": "A", "clip": {"length": -2}}]})");
  EXPECT_EQ(engine::LoadAnimatorController("animation/broken.json"), nullptr);
  EXPECT_TRUE(LoggedError("broken.json: state 'A': clip length must be positive"));

  // Here the syntax itself is broken: the key has no quotes and the object is not closed. The
  // loader must report it in the log and return null, with no exception reaching the test.
  Write("animation/garbled.json", "{ states: ");
  EXPECT_EQ(engine::LoadAnimatorController("animation/garbled.json"), nullptr);
  EXPECT_TRUE(LoggedError("garbled.json is not valid JSON"));
}

}  // namespace
