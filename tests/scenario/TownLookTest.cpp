// A level made from a town map is dressed with the town's models and nothing is missing: every
// model a level names is shipped, the parts the clips move keep their names, a cell size other
// than 2 scales the cell models, and a student's anger mark shows only while angry.

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "tests/scenario/ToolsFixture.h"
#include "tools/LevelImporter.h"
#include "tools/TownMap.h"

namespace scenario {
namespace {

using TownLookTest = ToolsTest;
using J = nlohmann::ordered_json;

// Cells are 2 units wide unless a test says otherwise; CellModelsScaleWithTheCell passes 3 as
// well.
tools::TownMap Town(std::vector<std::string> rows, float cell = 2) {
    tools::TownMap map;
    map.Name = "Test";
    map.CellSize = cell;
    map.Rows = std::move(rows);
    return map;
}

const std::vector<std::string> Loop = {"#####", "#S..#", "#.#T#", "#..H#", "#.###", "#B###", "#####"};

// Every model path named under a prefab node.
void Models(const J& node, std::set<std::string>& out) {
    // Both keys are checked before use because nlohmann's [] on a const object must not be given a
    // missing key. The walk covers the node itself and then its whole subtree, and the set drops
    // repeated paths.
    if (node.contains("components")) {
        for (const J& c : node["components"]) {
            if (c.value("type", "") == "MeshRenderer" && c.contains("model")) out.insert(c["model"].get<std::string>());
        }
    }
    if (node.contains("children")) {
        for (const J& child : node["children"]) Models(child, out);
    }
}

// Collects names from three sources, the small loop, a generated stress town and the two committed
// levels, so a model used by just one of them is checked too.
TEST_F(TownLookTest, EveryModelALevelNamesIsShipped) {
    std::set<std::string> named;
    Models(tools::BuildLevelPrefab(Town(Loop)), named);
    Models(tools::BuildLevelPrefab(tools::StressTown(60, 10)), named);
    for (const char* level : {"Level_01", "Level_02"}) {
        std::ifstream in(SourceDir() / "content/Prefabs/Levels" / (std::string(level) + ".prefab.json"));
        Models(J::parse(in), named);
    }
    // Each kind of thing has its model: bus, students, houses, parks, hedges, roads, school.
    for (const char* kind : {"Models/Bus/", "Models/Student/", "Models/Town/House_", "Models/Town/Park_", "Models/Town/Hedge",
                             "Models/Road/Kerb", "Models/Road/Crossing", "Models/Road/Dashes", "Models/School/Flag"}) {
        bool found = false;
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        for (const auto& n : named) found = found || n.rfind(kind, 0) == 0;
        EXPECT_TRUE(found) << "no level uses " << kind;
    }
    for (const auto& path : named) {
        // Model paths in prefabs are relative to the content folder and have no extension, so
        // ".glb" is added here.
        EXPECT_TRUE(std::filesystem::exists(SourceDir() / "content" / (path + ".glb"))) << path << " is named but not shipped";
    }
}

// Looks the parts up by path in an instantiated level. Renaming or moving one of these nodes in
// the importer fails here, where a clip would otherwise have nothing to move. The sign and the
// anger mark start inactive and must be found all the same.
TEST_F(TownLookTest, ThePartsTheClipsMoveKeepTheirNamesAndAreDrawn) {
    auto prefab = engine::Prefab::Parse(tools::BuildLevelPrefab(Town(Loop)).dump(), "Test.prefab.json");
    ASSERT_TRUE(prefab);
    engine::World world;
    engine::Node* level = prefab->Instantiate(world, nullptr);
    ASSERT_TRUE(level);
    for (const char* part : {"SchoolBus/Model/Body", "SchoolBus/Model/Door", "SchoolBus/Model/Sign", "SchoolBus/Model/WheelFL",
                             "SchoolBus/Model/WheelBR", "NPC/Student_1/Student/Body", "NPC/Student_1/Student/Head",
                             "NPC/Student_1/Student/Head/Hair", "NPC/Student_1/Student/Head/AngerMark",
                             "NPC/Student_1/Student/ArmL", "NPC/Student_1/Student/ArmR", "NPC/Student_1/jt", "Env/School/Gate",
                             "Env/School/Model/Flag", "Env/School/Model/Hall"}) {
        engine::Node* node = level->Find(part);
        // Ends the test on a missing part, since the next line goes through the pointer; the mesh
        // is checked the same way before its path is read.
        ASSERT_TRUE(node) << part;
        auto* mesh = node->GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(mesh) << part;
        EXPECT_FALSE(mesh->ModelPath.empty()) << part;
    }
    // Shown only by their clips: the stop sign while boarding, the anger mark while angry.
    EXPECT_FALSE(level->Find("SchoolBus/Model/Sign")->ActiveSelf());
    EXPECT_FALSE(level->Find("NPC/Student_1/Student/Head/AngerMark")->ActiveSelf());
}

TEST_F(TownLookTest, CellModelsScaleWithTheCell) {
    for (float cell : {2.0f, 3.0f}) {
        J level = tools::BuildLevelPrefab(Town(Loop, cell));
        // Points into level's own JSON, so it stays valid only while level is alive and unchanged.
        // It remains null if there is no Obstacles node, which the assertion below catches.
        const J* block = nullptr;
        for (const J& child : level["children"]) {
            if (child["name"] == "Obstacles") block = &child["children"][0];
        }
        ASSERT_TRUE(block);
        const J& model = (*block)["children"][0];
        // The scale is relative to a 2-unit cell: a cell of 2 gives 1, a cell of 3 gives 1.5.
        EXPECT_FLOAT_EQ(model["scale"][0].get<float>(), cell / 2) << cell;
        // The collider keeps the cell's size, whatever the look.
        EXPECT_FLOAT_EQ((*block)["components"][0]["size"][0].get<float>(), cell) << cell;
    }
}

// Builds a bare student by hand instead of loading a level, so only the animator can switch the
// mark. The node names and the mark's place under Head match those in a real level, because clips
// find their parts by them.
TEST_F(TownLookTest, TheAngerMarkShowsOnlyWhileTheStudentIsAngry) {
    engine::World world;
    engine::Node* student = world.CreateNode("Student");
    for (const char* part : {"Body", "Head", "ArmL", "ArmR"}) world.CreateNode(part, student);
    engine::Node* mark = world.CreateNode("AngerMark", student->Find("Head"));
    mark->SetActive(false);
    auto* animator = student->AddComponent<engine::Animator>();
    // Loaded from the content root that ToolsTest sets before the suite runs.
    animator->SetController(engine::Resources::Load<engine::AnimatorController>("Animations/Student/Student"));
    ASSERT_TRUE(animator->Controller());
    // Parameters take effect only as the world steps. Ten frames of 0.02 s give the animator 0.2 s
    // to change state and apply the new clip.
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) world.Step(0.02f);
    };
    step(10);
    EXPECT_FALSE(mark->ActiveSelf()) << "waiting";
    animator->SetBool("Anger", true);
    step(10);
    EXPECT_EQ(animator->CurrentStateName(0), "Anger");
    EXPECT_TRUE(mark->ActiveSelf()) << "angry";
    // Both changes are made before the next step, so the animator sees them together: no longer
    // angry and already boarding.
    animator->SetBool("Anger", false);
    animator->SetBool("Shangche", true);
    step(10);
    EXPECT_FALSE(mark->ActiveSelf()) << "boarding";
}

} // namespace
} // namespace scenario
