/*
 * Checks the two parsers behind a headless run: InputScript::Parse for script text and
 * ParseHostOptions for the command line. Both return a result that tests false on failure and put
 * the reason into a string passed by reference, so the good cases print that string if they fail
 * and the bad cases compare it. No host is started and no file is read; "run.txt" is just the name
 * that script errors begin with.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/host/headless/HostOptions.h"
#include "engine/host/headless/InputScript.h"

using namespace engine;

namespace {

TEST(InputScript, ParsesEveryCommandAndOrdersByFrame) {
    std::string error;
    auto script = InputScript::Parse("# a comment line\n"
                                     "30 swipe Left   # trailing comment\n"
                                     "\n"
                                     "10 pointer down 540 960.5\n"
                                     "10 pointer up 0 1920\n"
                                     "12 key Escape\n"
                                     "20 click GameUI/Panel/Main Button\n"
                                     "25 cancel\n"
                                     "40 quit\n",
                                     "run.txt", error);
    ASSERT_TRUE(script) << error;
    // Nine lines give seven events: the comment line and the blank line add none.
    ASSERT_EQ(script->Events.size(), 7u);
    const auto& e = script->Events;
    // Events are sorted by frame, so the swipe for frame 30, first in the text, ends up at index
    // 5.
    EXPECT_EQ(e[0].Frame, 10u);
    EXPECT_EQ(e[0].What, ScriptEvent::Kind::Pointer);
    EXPECT_EQ(e[0].Pointer, PointerKind::Down);
    EXPECT_EQ(e[0].Position, Vec2(540, 960.5f));
    EXPECT_EQ(e[1].Pointer, PointerKind::Up); // file order within a frame
    EXPECT_EQ(e[2].What, ScriptEvent::Kind::Key);
    EXPECT_EQ(e[2].Text, "Escape");
    EXPECT_EQ(e[3].What, ScriptEvent::Kind::Click);
    // A click takes the rest of the line as its path, so node names may contain spaces.
    EXPECT_EQ(e[3].Text, "GameUI/Panel/Main Button");
    EXPECT_EQ(e[4].What, ScriptEvent::Kind::Cancel);
    EXPECT_EQ(e[5].What, ScriptEvent::Kind::Swipe);
    // The trailing comment and the spaces before it are gone.
    EXPECT_EQ(e[5].Text, "Left");
    // Sorting does not change the line number, which still refers to the text; the comment line
    // above it counts.
    EXPECT_EQ(e[5].Line, 2);
    EXPECT_EQ(e[6].What, ScriptEvent::Kind::Quit);
    // Compared as text, so the order of the keys matters too.
    EXPECT_EQ(e[0].Fields().dump(), R"({"input":"pointer","action":"down","x":540.0,"y":960.5})");
}

TEST(InputScript, ABadLineNamesTheFileAndLine) {
    struct Case {
        const char* Text;
        const char* Error;
    };
    const Case cases[] = {
        {"1 swipe Up\nten swipe Up", "run.txt:2: expected a frame number first"},
        {"0 quit", "run.txt:1: frames count from 1"},
        {"-3 quit", "run.txt:1: expected a frame number first"},
        {"5", "run.txt:1: expected a command"},
        {"5 jump", "run.txt:1: unknown command \"jump\""},
        {"5 swipe", "run.txt:1: expected \"FRAME swipe ID\""},
        {"5 swipe Sideways", "run.txt:1: unknown swipe \"Sideways\""},
        {"5 swipe Up Down", "run.txt:1: expected \"FRAME swipe ID\""},
        {"# c\n\n5 cancel now", "run.txt:3: expected \"FRAME cancel\""},
        {"5 pointer press 1 2", "run.txt:1: unknown pointer action \"press\""},
        {"5 pointer down 1", "run.txt:1: expected \"FRAME pointer down|move|up X Y\""},
        {"5 pointer down x 2", "run.txt:1: expected two numbers X Y"},
        {"5 pointer move 1100 5", "run.txt:1: point outside the 1080x1920 screen"},
        {"5 key", "run.txt:1: expected \"FRAME key NAME\""},
        {"5 click", "run.txt:1: expected \"FRAME click NODE_PATH\""},
        {"5 quit please", "run.txt:1: expected \"FRAME quit\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.Text, "run.txt", error)) << c.Text;
        // Only the start of the message is compared; it may go on with more detail.
        EXPECT_EQ(error.rfind(c.Error, 0), 0u) << error << "\n  wanted: " << c.Error;
    }
}

TEST(HostOptions, FlagsAndTheirErrors) {
    std::string error;
    // Covers both ways of giving a value, "--frames 600" and "--dt=0.02". A lone "-" is a value,
    // although it begins like a flag.
    auto o = ParseHostOptions({"--headless", "--frames", "600", "--dt=0.02", "--seed", "7", "--scene", "Scenes/Demo",
                               "--language", "ChineseSimplified", "--events", "-", "--quiet"},
                              error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->Headless);
    EXPECT_EQ(o->Frames, 600u);
    EXPECT_FLOAT_EQ(o->Dt, 0.02f);
    EXPECT_EQ(o->Seed, 7u);
    EXPECT_EQ(o->Scene, "Scenes/Demo");
    EXPECT_EQ(o->Language, "ChineseSimplified");
    EXPECT_EQ(o->Events, "-");
    EXPECT_TRUE(o->Quiet);

    struct Case {
        std::vector<std::string> Args;
        const char* Error;
    };
    // 99999999999 is all digits but does not fit in 32 bits, so it is refused like a word. In
    // "--scene --frames 3" the second flag is not swallowed as the scene's name.
    const Case cases[] = {
        {{"--frams", "3"}, "unknown flag \"--frams\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "many"}, "--frames: expected a whole number"},
        {{"--frames", "-1"}, "--frames: expected a whole number"},
        {{"--dt", "0"}, "--dt: expected seconds above 0"},
        {{"--seed", "99999999999"}, "--seed: expected a whole number"},
        {{"--language", "Klingon"}, "--language: expected a language name"},
        {{"--script"}, "--script needs a value"},
        {{"--scene", "--frames", "3"}, "--scene needs a value"},
        {{"--events="}, "--events needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"frames"}, "unknown flag \"frames\""},
    };
    for (const Case& c : cases) {
        // The string is shared by all cases; without this, text from the case before could satisfy
        // the check.
        error.clear();
        EXPECT_FALSE(ParseHostOptions(c.Args, error)) << c.Args[0];
        EXPECT_EQ(error.rfind(c.Error, 0), 0u) << error << "\n  wanted: " << c.Error;
    }
}

} // namespace
