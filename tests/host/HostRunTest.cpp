/*
 * Runs the headless host from end to end and judges a run by its exit code, its standard error and
 * its events file, which holds one JSON object per line. The fixture gives each test a content
 * folder of its own; a test adds scenes or a script there, runs the host inside this process
 * through RunHeadless or a HeadlessHost, then parses the events file back with Lines. The last two
 * tests start the built program through the shell instead. Component types, the input factory and
 * the log switch are shared by the whole process, so types are registered before a scene needs
 * them and the others are put back after use.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/headless/HostInput.h"
#include "engine/input/InputTypes.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Logs a random number each frame and quits when told, so runs can be compared.
class Dice : public Component {
public:
    ENGINE_COMPONENT(Dice)
    int QuitAt = 0;
    // Scenes set QuitAt through the "quitAt" field. Left at 0, as in the Dice scene, the component
    // does not end the run, and the test has to supply --frames or a scripted quit.
    static void RegisterType() { ComponentRegistry::Register<Dice>("Dice").Field("quitAt", &Dice::QuitAt); }

protected:
    // The roll is logged before the quit test, so the frame that quits still leaves its roll in
    // the events file.
    void Update() override {
        Log::Info("roll " + std::to_string(Random::Range(0, 1000)));
        // QuitAt is tested for above 0 before the cast, so a negative value cannot wrap into a
        // huge unsigned one. With QuitAt 3, frames 1 and 2 pass and frame 3 quits.
        if (QuitAt > 0 && Time::FrameCount() >= static_cast<std::uint64_t>(QuitAt)) GetWorld().Quit();
        if (Time::FrameCount() == 2) {
            // Comes after the roll of the same frame, which is why the first test expects "2 log
            // info" before "2 custom".
            if (HeadlessHost* host = HeadlessHost::Running()) host->Event("custom", Json{{"answer", 42}});
        }
    }
};

// A file that cannot be opened gives an empty string, not an error, so callers check the exit code
// or the number of lines as well.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Json::parse throws on a line that is not JSON, a blank one included, so stray text between the
// events fails the test.
std::vector<Json> Lines(const std::string& text) {
    std::vector<Json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

class HostRunTest : public ::testing::Test {
protected:
    // Runs before each test. Dice has to be registered before a scene that names it is loaded.
    void SetUp() override {
        Dice::RegisterType();
        // The test's name and the process id keep tests that run at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() /
              ("schoolrun-host-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left behind, such as an old
        // events file.
        fs::remove_all(dir);
        // Write does not create folders, so the scene folder has to exist before the two scenes
        // below are written.
        fs::create_directories(dir / "content/Scenes");
        Write("content/Scenes/Dice.prefab.json", R"({"components": [{"type": "Dice"}]})");
        Write("content/Scenes/Quitter.prefab.json", R"({"components": [{"type": "Dice", "quitAt": 3}]})");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the host reads it.
    void Write(const std::string& relative, const std::string& text) { std::ofstream(dir / relative) << text; }

    // Runs the host in this process, so scenes can use component types registered by the test. The
    // common flags go in front of the test's own, and the result is the host's exit code.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--headless", "--quiet", "--content", (dir / "content").string()});
        return RunHeadless(args);
    }

    fs::path dir;
};

// There is no --frames here: the scripted quit in frame 3 is what ends the run.
TEST_F(HostRunTest, EventsFileHoldsStartLogsInputAndEnd) {
    Write("script.txt", "2 swipe Up\n3 quit\n");
    ASSERT_EQ(Run({"--scene", "Scenes/Dice", "--script", (dir / "script.txt").string(), "--events", (dir / "events.jsonl").string()}), 0);
    auto lines = Lines(Read(dir / "events.jsonl"));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front()["event"], "start");
    EXPECT_EQ(lines.front()["scene"], "Scenes/Dice");
    // No --seed was passed, so this is the default seed.
    EXPECT_EQ(lines.front()["seed"], 1);

    // Each event is reduced to its frame, its kind and, for input and log, one detail. One
    // comparison then checks both the content and the order of the whole file.
    std::vector<std::string> seen;
    for (const Json& l : lines) {
        ASSERT_TRUE(l.contains("frame") && l.contains("time") && l.contains("event")) << l.dump();
        std::string what = std::to_string(l["frame"].get<int>()) + " " + l["event"].get<std::string>();
        if (l["event"] == "input") what += " " + l["input"].get<std::string>();
        if (l["event"] == "log") what += " " + l["level"].get<std::string>();
        seen.push_back(what);
    }
    // In a frame, input stands before the log lines because it is delivered before the step. Frame
    // 3 still logs its roll after the quit command, so quitting lets the current frame finish.
    EXPECT_EQ(seen, (std::vector<std::string>{"0 start", "1 log info", "2 input swipe", "2 log info", "2 custom",
                                              "3 input quit", "3 log info", "3 end"}));
    EXPECT_EQ(lines[2]["id"], "Up");
    // rfind with position 0 looks only at the start of the text, so this means "begins with"; the
    // number itself is left open.
    EXPECT_EQ(lines[3]["text"].get<std::string>().rfind("roll ", 0), 0u);
    EXPECT_EQ(lines[4]["answer"], 42);
    const Json& end = lines.back();
    EXPECT_EQ(end["frames"], 3);
    EXPECT_EQ(end["reason"], "quit");
    EXPECT_EQ(end["errors"], 0);
    // Without --dt a frame lasts 1/60 second, so three frames give 0.05.
    EXPECT_NEAR(end["time"].get<double>(), 3.0 / 60, 1e-6);
}

// The end event tells the two ways of stopping apart by its reason: "frames" for the limit, "quit"
// for the scene's own request.
TEST_F(HostRunTest, FramesFlagStopsTheRunAndSceneQuitStopsItSooner) {
    ASSERT_EQ(Run({"--scene", "Scenes/Dice", "--frames", "5", "--dt", "0.1", "--events", (dir / "a.jsonl").string()}), 0);
    Json end = Lines(Read(dir / "a.jsonl")).back();
    EXPECT_EQ(end["frames"], 5);
    EXPECT_EQ(end["reason"], "frames");
    // Five frames of 0.1 second each.
    EXPECT_NEAR(end["time"].get<double>(), 0.5, 1e-6);

    // The limit of 50 is far away, so it is the Quitter scene's quitAt of 3 that ends this run.
    ASSERT_EQ(Run({"--scene", "Scenes/Quitter", "--frames", "50", "--events", (dir / "b.jsonl").string()}), 0);
    end = Lines(Read(dir / "b.jsonl")).back();
    EXPECT_EQ(end["frames"], 3);
    EXPECT_EQ(end["reason"], "quit");
}

// Whole files are compared as text, so anything that changes between two runs, such as a wall
// clock time in an event, would break this test.
TEST_F(HostRunTest, SameSeedAndScriptGiveTheSameEventsFile) {
    Write("script.txt", "3 pointer down 100 200\n4 pointer move 120 400\n5 pointer up 120 600\n9 key Space\n");
    auto run = [&](const std::string& seed, const std::string& out) {
        // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
        // lambda that returns a string.
        EXPECT_EQ(Run({"--scene", "Scenes/Dice", "--frames", "30", "--seed", seed, "--script", (dir / "script.txt").string(),
                       "--events", (dir / out).string()}),
                  0);
        return Read(dir / out);
    };
    std::string first = run("7", "one.jsonl");
    std::string second = run("7", "two.jsonl");
    std::string other = run("8", "three.jsonl");
    // Two files that could not be read would also compare equal, so emptiness is ruled out first.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // The seed is the one input that differs, and it shows in the logged rolls.
    EXPECT_NE(first, other);
}

TEST_F(HostRunTest, HooksAddEndFieldsAndTheInputSeamReceivesEvents) {
    // Replaces the host's input receiver and writes each call down as text. The list belongs to
    // the test and has to outlive the host's run.
    struct Recorded : HostInput {
        std::vector<std::string>* log;
        explicit Recorded(std::vector<std::string>* l) : log(l) {}
        // The frame count is recorded to show when the swipe arrives relative to the frame's step.
        void Swipe(const std::string& id) override { log->push_back("swipe " + id + " @" + std::to_string(Time::FrameCount())); }
        void Cancel() override { log->push_back("cancel"); }
        void Pointer(PointerKind k, Vec2 p) override {
            log->push_back(std::string(PointerKindName(k)) + " " + std::to_string(static_cast<int>(p.x)));
        }
        void Key(const std::string& n) override { log->push_back("key " + n); }
        void Click(const std::string& path) override { log->push_back("click " + path); }
    };
    std::vector<std::string> received;
    // The factory is global and captures a local list by reference, hence the reset to null once
    // the run is over.
    SetHostInputFactory([&](World&) { return std::make_unique<Recorded>(&received); });
    Write("script.txt", "1 swipe Right\n2 pointer down 10 20\n2 cancel\n3 key A\n4 click UI/Button\n");

    HostOptions options;
    options.Quiet = true;
    options.Content = (dir / "content").string();
    options.Scene = "Scenes/Dice";
    // The last script line is for frame 4, so a lower limit would end the run before the click.
    options.Frames = 4;
    options.Script = (dir / "script.txt").string();
    options.Events = (dir / "events.jsonl").string();
    // The host is built directly, not through Run, so that the end field and the end hook can be
    // added before it starts.
    HeadlessHost host(options);
    host.AddEndField("level", 2);
    host.OnEnd([](Json& end) { end["students"] = 5; });
    ASSERT_EQ(host.Run(), 0);
    SetHostInputFactory(nullptr);

    // Delivered before the frame's step: the clock still reads the previous frame.
    EXPECT_EQ(received, (std::vector<std::string>{"swipe Right @0", "down 10", "cancel", "key A", "click UI/Button"}));
    Json end = Lines(Read(dir / "events.jsonl")).back();
    EXPECT_EQ(end["level"], 2);
    EXPECT_EQ(end["students"], 5);
}

// The boot's order, as every host runs it: the program's registration after the engine's
// types and before the scene, the scene hooks with the loaded scene, the end hooks last, and
// the running host reachable (as a Host) only while it runs.
TEST_F(HostRunTest, TheBootRunsTheProgramsHooksInOrder) {
    HostOptions options;
    options.Quiet = true;
    options.Content = (dir / "content").string();
    options.Scene = "Scenes/Dice";
    options.Frames = 2;
    options.Events = (dir / "events.jsonl").string();
    HeadlessHost host(options);
    std::vector<std::string> order;
    host.BeforeScene([&] {
        // BoxCollider serves as the sample engine type: finding it shows that the engine's types
        // are registered by the time this hook runs.
        order.push_back(std::string("before scene, engine types ") + (ComponentRegistry::Find("BoxCollider") ? "in" : "missing") +
                        ", host " + (Host::Running() == &host ? "running" : "not running"));
    });
    host.OnSceneLoaded([&](World& world) {
        order.push_back("scene loaded, " + std::string(world.FindComponent<Dice>() ? "with" : "without") + " the scene");
        // Adds a node to the loaded world; the end hook looks it up again, which shows that the
        // same world is still current when the end event is put together.
        world.CreateNode("Added")->AddComponent<Dice>();
    });
    host.OnEnd([&](Json& end) {
        order.push_back("end");
        end["added"] = World::Current().FindNode("Added") != nullptr;
    });
    // Building a host does not make it the running one; that holds only during Run.
    EXPECT_EQ(Host::Running(), nullptr);
    ASSERT_EQ(host.Run(), 0);
    EXPECT_EQ(Host::Running(), nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"before scene, engine types in, host running", "scene loaded, with the scene", "end"}));
    EXPECT_EQ(Lines(Read(dir / "events.jsonl")).back()["added"], true);
}

// Follows a scripted swipe the whole way: script, input system, detector, the binding in the
// scene's JSON, and the log line of the bound component.
TEST_F(HostRunTest, AScriptedSwipeReachesTheSwipeDetectorsBindings) {
    RegisterInputTypes();
    RegisterHeadlessHostTypes();
    Write("content/Scenes/Swipe.prefab.json", R"({"children": [
      {"name": "Input", "components": [{"type": "SwipeDetector",
        "onSwipe": [{"target": "@Bus", "component": "DemoMover", "method": "OnSwipe"}]}]},
      {"name": "Bus", "components": [{"type": "DemoMover", "logEvery": 0}]}]})");
    // Screen y grows downwards, so going from 1500 to 900 is a drag towards the top. It is logged
    // in frame 5, at the move, and the release in frame 6 adds nothing.
    Write("script.txt", "2 swipe Left\n4 pointer down 540 1500\n5 pointer move 540 900\n6 pointer up 540 900\n");
    ASSERT_EQ(Run({"--scene", "Scenes/Swipe", "--frames", "8", "--script", (dir / "script.txt").string(), "--events",
                   (dir / "e.jsonl").string()}),
              0);
    std::vector<std::string> said;
    for (const Json& l : Lines(Read(dir / "e.jsonl"))) {
        // Input events are left out; what the component logged is enough to show that the binding
        // was called.
        if (l["event"] == "log") said.push_back(std::to_string(l["frame"].get<int>()) + " " + l["text"].get<std::string>());
    }
    // The drag upwards in frames 4 to 6 is a swipe too.
    EXPECT_EQ(said, (std::vector<std::string>{"1 demo: Bus starts at (0.00, 0.00, 0.00)", "2 demo: swipe Left", "5 demo: swipe Up"}));
}

// Content the scene needs fails to load after the scene itself loaded (the game's level).
class LevelLoader : public Component {
public:
    ENGINE_COMPONENT(LevelLoader)
    static void RegisterType() { ComponentRegistry::Register<LevelLoader>("LevelLoader"); }

protected:
    void Update() override {
        // By frame 3 the scene has loaded and two frames have passed, so this failure reaches the
        // host in the middle of a run.
        if (Time::FrameCount() == 3) Application::ReportLoadFailure("Prefabs/Levels/Level_01.prefab.json: line 1, column 9: syntax error");
    }
};

TEST_F(HostRunTest, ALoadFailureReportedByTheGameEndsTheRunWithThatLine) {
    LevelLoader::RegisterType();
    Write("content/Scenes/Loader.prefab.json", R"({"components": [{"type": "LevelLoader"}]})");
    // Capture has to begin before the run, and GetCapturedStderr both ends it and hands over the
    // text.
    testing::internal::CaptureStderr();
    // No --frames: the run must still end, and at once.
    EXPECT_EQ(Run({"--scene", "Scenes/Loader", "--events", (dir / "e.jsonl").string()}), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    // Compared whole, so a second message for the same failure would fail the test.
    EXPECT_EQ(err, "schoolrun: Prefabs/Levels/Level_01.prefab.json: line 1, column 9: syntax error\n");
    auto lines = Lines(Read(dir / "e.jsonl"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["reason"], "error");
    // The end event carries the frame of the report, so no further frame was stepped.
    EXPECT_EQ(lines.back()["frame"], 3);
    // The next run in the process starts clean.
    EXPECT_EQ(Run({"--scene", "Scenes/Dice", "--frames", "4"}), 0);
}

// The exact comparison shows two things at once: the error gets through, and the info and warning
// lines do not.
TEST_F(HostRunTest, ErrorsReachStandardErrorWhenTheGameTurnsItsLogOff) {
    testing::internal::CaptureStderr();
    Log::SetEnabled(false);
    Log::Info("chatter");
    Log::Warning("a warning");
    Log::Error("Configs/Translation.json: line 2, column 3: syntax error");
    // The switch is shared by the process, so it is turned back on for the tests that follow.
    Log::SetEnabled(true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] Configs/Translation.json: line 2, column 3: syntax error\n");
}

TEST_F(HostRunTest, ASceneThatFailsToLoadEndsTheRunWithOneMessage) {
    // No component type "Nope" is registered, so the file is valid JSON but cannot be turned into
    // a scene.
    Write("content/Scenes/Broken.prefab.json", R"({"components": [{"type": "Nope"}]})");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"--scene", "Scenes/Broken", "--events", (dir / "e.jsonl").string()}), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("schoolrun: the scene \"Scenes/Broken\" did not load"), std::string::npos) << err;
    auto lines = Lines(Read(dir / "e.jsonl"));
    // Keeps the index size() - 2 below from wrapping around on a shorter file.
    ASSERT_GE(lines.size(), 2u);
    // The line before the end event is the log entry with the cause; /components/0/type points at
    // the type of the first component.
    EXPECT_NE(lines[lines.size() - 2]["text"].get<std::string>().find("Scenes/Broken.prefab.json: /components/0/type"),
              std::string::npos);
    EXPECT_EQ(lines.back()["reason"], "error");
}

// ---- the built program --------------------------------------------------------------------

struct Outcome {
    // The exit code, or -1 when the command did not end by exiting.
    int Code;
    std::string Out;
    std::string Err;
};

// Goes through the shell, with both streams redirected into files in the scratch folder that each
// call overwrites. The arguments are pasted in unquoted, so one string can hold several flags, and
// spaces split it.
Outcome RunProgram(const std::string& args, const fs::path& scratch) {
    fs::path program = SCHOOLRUN_PROGRAM;
    fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    std::string command = program.string() + " " + args + " >" + out.string() + " 2>" + err.string();
    int status = std::system(command.c_str());
    // system returns a wait status, not the exit code, so the code has to be extracted with
    // WEXITSTATUS after WIFEXITED confirms a normal exit.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(out), Read(err)};
}

TEST_F(HostRunTest, TheProgramRefusesBadInputWithOneMessageAndANonZeroExit) {
    Write("bad.txt", "1 swipe Up\n2 fly\n");
    struct Case {
        std::string Args;
        int Code;
        std::string Message;
    };
    // Exit code 2 stands for flags or script text that cannot be understood, 1 for something that
    // cannot be read, loaded or written. On /dev/full opening succeeds and writing fails, so that
    // row covers an error found after the file is open.
    const Case cases[] = {
        {"--headless --bogus", 2, "schoolrun: unknown flag \"--bogus\""},
        {"--headless --frames --quiet", 2, "schoolrun: --frames needs a value"},
        {"--headless --frames soon", 2, "schoolrun: --frames: expected a whole number"},
        {"--headless --script " + (dir / "missing.txt").string(), 1, "schoolrun: cannot read the script"},
        {"--headless --script " + (dir / "bad.txt").string(), 2, "schoolrun: " + (dir / "bad.txt").string() + ":2: unknown command \"fly\""},
        {"--headless --scene Scenes/Nothing", 1, "schoolrun: the scene \"Scenes/Nothing\" did not load"},
        {"--headless --content " + (dir / "none").string(), 1, "schoolrun: the content folder"},
        {"--headless --events " + (dir / "no/such/dir/e.jsonl").string(), 1, "schoolrun: cannot write the events file"},
        // A folder reads as nothing on Linux: it must not pass for an empty script.
        {"--headless --script " + dir.string(), 1, "schoolrun: the script \"" + dir.string() + "\" is a folder, not a file"},
        // A full disk: the run's record is lost, so the run fails.
        {"--headless --scene Scenes/Demo --frames 3 --events /dev/full", 1,
         "schoolrun: cannot write the events file \"/dev/full\": No space left on device"},
    };
    for (const Case& c : cases) {
        Outcome o = RunProgram(c.Args + " --quiet", dir);
        EXPECT_EQ(o.Code, c.Code) << c.Args << "\n" << o.Err;
        EXPECT_NE(o.Err.find(c.Message), std::string::npos) << c.Args << "\n" << o.Err;
        // One newline means one message: the cause is not reported a second time further up.
        EXPECT_EQ(std::count(o.Err.begin(), o.Err.end(), '\n'), 1) << c.Args << "\n" << o.Err;
    }

    // Help was asked for, so it goes to standard output and counts as success.
    Outcome help = RunProgram("--help", dir);
    EXPECT_EQ(help.Code, 0);
    EXPECT_NE(help.Out.find("--script FILE"), std::string::npos);
}

TEST_F(HostRunTest, TheProgramRunsTheDemoSceneFromTheSourceTree) {
    // With "--events -" the events go to standard output. Lines parses all of it, so nothing else
    // may be printed there.
    Outcome o = RunProgram("--headless --quiet --events - --scene Scenes/Demo", dir); // the main scene plays on
    ASSERT_EQ(o.Code, 0) << o.Err;
    auto lines = Lines(o.Out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front()["scene"], "Scenes/Demo");
    EXPECT_EQ(lines.back()["event"], "end");
    EXPECT_EQ(lines.back()["reason"], "quit"); // the demo quits by itself
    EXPECT_EQ(lines.back()["errors"], 0);
    EXPECT_GT(lines.back()["demo"]["position"][2].get<double>(), -1.0); // it moved from z = -4
}

} // namespace
