/*
 * Compares the registered component types with a fixed table of their field and method names, so
 * that renaming one in the code without changing the table fails.
 */
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/content/ComponentRegistry.h"

namespace {

// One expected type. An empty field list demands a type without fields, while an empty method list
// demands nothing.
struct Registered {
    const char* Type;
    std::vector<const char*> Fields;
    std::vector<const char*> Methods;
};

// Content sets these by name, so the names are part of the level format.
using RegistryTest = gametest::GameTest;

TEST_F(RegistryTest, TheGameTypesAreRegisteredWithTheirContentNames) {
    const std::vector<Registered> table = {
        {"GameManager", {"config"}, {}},
        {"GameConfig", {"MoveSpeed", "cameraArgs", "LevelDis", "LevelRemainDis"}, {}},
        {"GameControl", {"LevelParent"}, {}},
        {"CarControl",
         {"rightoffset", "rightdis", "leftoffset", "leftdis", "frontoffset", "frontdis", "backoffset", "backdis", "up", "down",
          "left", "right", "StartPos", "carSpeed", "CarApearEffect", "ArriveEffect", "PickupEffect", "BumpEffect", "aniEvent"},
         {"OnSwipeHandler", "CancleSwipe"}},
        {"StudentControl", {"animator", "Changetime", "aniEventManager"}, {}},
        {"AniEventManager", {}, {}},
    };
    for (const Registered& r : table) {
        const engine::ComponentType* type = engine::ComponentRegistry::Find(r.Type);
        // Stops the test at a missing type, since the checks below read through the pointer.
        ASSERT_NE(type, nullptr) << r.Type;
        // The equal count catches an added field that the lookups alone would miss. Methods are
        // only looked up, so further ones pass.
        EXPECT_EQ(type->Fields.size(), r.Fields.size()) << r.Type;
        for (const char* f : r.Fields) EXPECT_NE(type->FindField(f), nullptr) << r.Type << "." << f;
        for (const char* m : r.Methods) EXPECT_NE(type->FindMethod(m), nullptr) << r.Type << "." << m;
    }
}

} // namespace
