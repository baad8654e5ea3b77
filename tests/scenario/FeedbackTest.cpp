// The bus answers a swipe it cannot follow: a dull knock (and a shake and a puff, which only
// the window shows) when a swipe is refused or the road ahead closes, and nothing else of the
// run changes: the bus stays where it was and the distance driven is the same.

#include <algorithm>
#include <string>

#include "tests/scenario/GameRun.h"

namespace scenario {
namespace {

const std::string Knock = "碰壁";

struct Moment {
    bool Knocking = false;
    nlohmann::json Bus;
    double Distance = 0;
};

// The end of a headless run of level 1 after `frames` frames with a script.
Moment At(const std::string& script, int frames, const std::string& tag) {
    GameRun run = Play(FreshDataDir(tag), script, "--frames " + std::to_string(frames));
    EXPECT_EQ(run.End.value("reason", ""), "frames") << tag;
    Moment m;
    m.Knocking = run.Playing(Knock);
    m.Bus = run.End.at("bus");
    m.Distance = run.End.value("distance", -1.0);
    return m;
}

TEST(Feedback, ARefusedSwipeKnocksAndLeavesTheBusWhereItWas) {
    // At the start the bus faces up a street running up the screen: no turn to either side.
    Moment still = At("", 84, "still");
    for (const char* refused : {"Left", "Right"}) {
        Moment m = At(std::string("80 swipe ") + refused + "\n", 84, refused);
        EXPECT_TRUE(m.Knocking) << refused;
        EXPECT_EQ(m.Bus, still.Bus) << refused;
        EXPECT_EQ(m.Distance, still.Distance) << refused;
    }
    EXPECT_FALSE(At("80 swipe Up\n", 84, "up").Knocking) << "a swipe the bus follows is no knock";
}

TEST(Feedback, TheBusKnocksOnceWhenTheRoadAheadCloses) {
    // Up from the start the street ends at a park after about two seconds of driving.
    const std::string up = "80 swipe Up\n";
    Moment driving = At(up, 200, "driving");
    Moment stopped = At(up, 215, "stopped");
    Moment later = At(up, 260, "later");
    EXPECT_FALSE(driving.Knocking) << "no knock while the road is open";
    EXPECT_TRUE(stopped.Knocking) << "the knock comes as the bus stops";
    EXPECT_EQ(stopped.Bus, later.Bus) << "the bus stands at the closed road";
    EXPECT_FALSE(later.Knocking) << "one short knock, not one a frame while it stands";
}

} // namespace
} // namespace scenario
