/*
 * Feeds JSON text straight to the clip and controller readers, without the resource cache. The
 * example student under tests/anim/content is read and then played in a Rig, which shows that the
 * parsed data works together. The remaining tests pass faulty text and require an empty result and
 * a log line with the file name and the place of the fault.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AnimTestKit.h"
#include "engine/anim/AnimationFormat.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace animtest;

namespace {

// Without the environment variable the path is relative to the working directory, so the tests
// must then run from the source root.
std::filesystem::path ContentRoot() {
    const char* source = std::getenv("SCHOOLRUN_SOURCE");
    return std::filesystem::path(source ? source : ".") / "tests/anim/content";
}

// A file that cannot be opened gives an empty string, which ClipFromFolder turns into a null clip.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::shared_ptr<AnimationClip> ClipFromFolder(const std::string& path) {
    std::string text = ReadFile(ContentRoot() / (path + ".anim.json"));
    if (text.empty()) return nullptr;
    // The clip is named after the last part of its path: "Animations/Student/Hello" gives "Hello".
    // Without a slash, rfind returns npos, adding 1 wraps to 0 and the whole path is the name.
    return ReadAnimationClip(text, path + ".anim.json", path.substr(path.rfind('/') + 1));
}

std::shared_ptr<AnimatorController> StudentController() {
    std::string text = ReadFile(ContentRoot() / "Animations/Student/Student.controller.json");
    // The reader calls ClipFromFolder for clips the controller names by path.
    return ReadAnimatorController(text, "Animations/Student/Student.controller.json", ClipFromFolder);
}

TEST(AnimationFormat, ExampleStudentControllerReads) {
    LogCapture capture;
    auto c = StudentController();
    // On failure the first captured log line is printed, since it carries the reader's reason.
    ASSERT_TRUE(c) << (capture.Lines().empty() ? "" : capture.Lines()[0].Text);
    EXPECT_TRUE(capture.Lines().empty());
    ASSERT_EQ(c->Parameters.size(), 5u);
    EXPECT_EQ(c->Parameters[2].Name, "Idle");
    EXPECT_TRUE(c->Parameters[2].Default);
    ASSERT_EQ(c->Layers.size(), 2u);
    // DefaultIndex is a position in the layer's States, so the name is looked up through it.
    EXPECT_EQ(c->Layers[1].States[c->Layers[1].DefaultIndex].Name, "Empty");
    ASSERT_EQ(c->Clips.size(), 8u);
    EXPECT_EQ(c->Clips[1]->ClipName, "Hello"); // named after its file
    EXPECT_FLOAT_EQ(c->Clips[1]->Length, 1.5f);
    EXPECT_FLOAT_EQ(c->Layers[0].States[4].Speed, 2.0f);
    EXPECT_EQ(c->Layers[0].AnyState[1].Conditions[0].Parameter, "Hello");
}

TEST(AnimationFormat, ExampleStudentPlaysItsIdleVariationAndJump) {
    Rig rig;
    Node* arm = rig.world.CreateNode("ArmR", rig.body);
    // Starts active; the check after Hello has played expects it switched off.
    Node* bubble = rig.world.CreateNode("Bubble", rig.body);
    (void)arm;
    auto c = StudentController();
    ASSERT_TRUE(c);
    rig.animator->SetController(c);
    rig.Steps(2);
    EXPECT_EQ(rig.animator->CurrentStateName(0), "Idle");

    // What the game's switch does: clear every parameter, set the wanted one.
    for (const char* p : {"Anger", "Shangche", "Idle", "Hello", "Shake"}) rig.animator->SetBool(p, false);
    rig.animator->SetBool("Hello", true);
    rig.Steps(8); // two seconds: Hello is 1.5 long and holds its end
    EXPECT_EQ(rig.animator->CurrentStateName(0), "Hello");
    // The clip is held for half a second after its end at 1.5, yet "IdleEnd" is heard once.
    EXPECT_EQ(rig.log->Texts(), (std::vector<std::string>{"HelloStart", "IdleEnd"}));
    EXPECT_FALSE(bubble->ActiveSelf());

    // The jump plays on layer 1 while layer 0 stays in Hello, so the body's height below comes
    // from the upper layer.
    rig.animator->Play("jump2", 1, 0);
    rig.Steps(1);
    EXPECT_NEAR(rig.body->LocalPosition().y, 1.5f, 1e-4f);
    // At 0.75 seconds in total the jump is over and the layer has gone back to "Empty" without any
    // parameter being set.
    rig.Steps(2);
    EXPECT_EQ(rig.animator->CurrentStateName(1), "Empty");
}

// One faulty controller text and the message it must produce.
struct BadFile {
    const char* Text;
    const char* Expected; // after "Bad.controller.json: "
};

// Runs the test below for each faulty text in the table.
class ControllerErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(ControllerErrors, NameTheFileAndThePlace) {
    LogCapture capture;
    // This loader knows the single path "Ok" and returns null for others, which is how the row
    // with "Nope" gets a clip that does not load.
    auto c = ReadAnimatorController(GetParam().Text, "Bad.controller.json", [](const std::string& path) {
        return path == "Ok" ? Clip("Ok", 1) : nullptr;
    });
    EXPECT_FALSE(c);
    EXPECT_TRUE(capture.Contains(std::string("Bad.controller.json: ") + GetParam().Expected))
        << (capture.Lines().empty() ? "(no log line)" : capture.Lines()[0].Text);
}

// The smallest valid layer list, so that a row using it contains just the fault it is about.
// Adjacent string literals are joined, so it can stand between two raw strings.
#define LAYER R"("layers": [{"states": [{"name": "A"}]}])"

// Text that does not parse is located by line and column: {"layers": [ has 12 characters, so the
// error is at column 13. Faults in parsed text are located by a path of member names and indices
// from the root. The row with the color "red" stops after the colon and leaves the rest of the
// message open.
INSTANTIATE_TEST_SUITE_P(
    Animation, ControllerErrors,
    ::testing::Values(
        BadFile{R"({"layers": [)", "line 1, column 13: syntax error while parsing value"},
        BadFile{R"({"parameters": {"a": true}, "x": 1e400})", "line 1, column 34: number overflow parsing '1e400'"},
        BadFile{R"({"clips": []})", "/: missing \"layers\""},
        BadFile{R"({)" LAYER R"(, "extra": 1})", "/extra: unknown member"},
        BadFile{R"({"clips": [{"length": 1}], )" LAYER "}", "/clips/0: an inline clip needs a \"name\""},
        BadFile{R"({"clips": ["Nope"], )" LAYER "}", "/clips/0: clip \"Nope\" did not load"},
        BadFile{R"({"clips": ["Ok", {"name": "Ok"}], )" LAYER "}", "/clips/1: a second clip named \"Ok\""},
        BadFile{R"({"clips": [{"name": "C", "tracks": [{"property": "size", "keys": [[0, 1]]}]}], )" LAYER "}",
                "/clips/0/tracks/0/property: unknown property \"size\""},
        BadFile{R"({"clips": [{"name": "C", "tracks": [{"property": "position", "keys": [[0]]}]}], )" LAYER "}",
                "/clips/0/tracks/0/keys/0: expected a key [time, value]"},
        BadFile{R"({"clips": [{"name": "C", "tracks": [{"property": "color", "keys": [[0, "red"]]}]}], )" LAYER "}",
                "/clips/0/tracks/0/keys/0/1: "},
        BadFile{R"({"clips": [{"name": "C", "tracks": [{"property": "scale", "keys": []}]}], )" LAYER "}",
                "/clips/0/tracks/0/keys: a track needs at least one key"},
        BadFile{R"({"clips": [{"name": "C", "events": [{"time": 1}]}], )" LAYER "}", "/clips/0/events/0: missing \"text\""},
        BadFile{R"({"layers": [{"states": [{"clip": "X"}]}]})", "/layers/0/states/0: missing \"name\""},
        BadFile{R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]}]})",
                "/layers/0/states/0/transitions/0/to: no state named \"B\""},
        BadFile{R"({"layers": [{"states": [{"name": "A"}], "anyState": [{"to": "A", "when": {"ghost": true}}]}]})",
                "/layers/0/anyState/0/when/ghost: no parameter"},
        BadFile{R"({"parameters": {"A": 1}, )" LAYER "}", "/parameters/A: expected true or false"},
        BadFile{R"({"layers": [{"states": [{"name": "A", "speed": "fast"}]}]})", "/layers/0/states/0/speed: expected a number"}));

TEST(AnimationFormat, ClipFileErrors) {
    // One capture collects the lines of all the failures below, so each check looks for its own
    // message.
    LogCapture capture;
    EXPECT_FALSE(ReadAnimationClip(R"({"length": -1})", "Come.anim.json"));
    EXPECT_TRUE(capture.Contains("Come.anim.json: /length: the length must be 0 or more"));
    EXPECT_FALSE(ReadAnimationClip(R"({"tracks": [{"property": "active", "keys": [[-1, true]]}]})", "Come.anim.json"));
    EXPECT_TRUE(capture.Contains("Come.anim.json: /tracks/0/keys/0/0: a key's time must be 0 or more"));

    // The event at 1.5 lies beyond the stated length of 1.
    EXPECT_FALSE(ReadAnimationClip(R"({"length": 1, "events": [{"time": 1.5, "text": "late"}]})", "Come.anim.json"));
    EXPECT_TRUE(capture.Contains("Come.anim.json: /events/0/time: an event must lie within the clip"));

    // With no length in the text, the clip takes it from its event at 0.5; with no name, it takes
    // the one passed as the last argument.
    auto named = ReadAnimationClip(R"({"events": [{"time": 0.5, "text": "ComeEnd"}]})", "Come.anim.json", "Come");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->ClipName, "Come");
    EXPECT_FLOAT_EQ(named->Length, 0.5f);
}

} // namespace
