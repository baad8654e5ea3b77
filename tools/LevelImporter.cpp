#include "tools/LevelImporter.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace tools {

namespace {

using J = nlohmann::ordered_json;

double R(double v) {
    double r = std::round(v * 1000.0) / 1000.0;
    return r == 0 ? 0.0 : r; // no "-0.0" in the file
}

J V(double x, double y, double z) { return J::array({R(x), R(y), R(z)}); }

J Node(const std::string& name) {
    J n = J::object();
    n["name"] = name;
    return n;
}

J Shape(const std::string& name, const std::string& shape, const std::string& color, J position, J scale, J rotation = nullptr) {
    J n = Node(name);
    n["position"] = std::move(position);
    if (!rotation.is_null()) n["rotation"] = std::move(rotation);
    n["scale"] = std::move(scale);
    n["components"] = J::array({J{{"type", "MeshRenderer"}, {"shape", shape}, {"color", color}}});
    return n;
}

// A node drawn with one of the models of content/Models (tools/models/make_models.py).
J Model(const std::string& name, const std::string& model, J position, J rotation = nullptr, J scale = nullptr) {
    J n = Node(name);
    n["position"] = std::move(position);
    if (!rotation.is_null()) n["rotation"] = std::move(rotation);
    if (!scale.is_null()) n["scale"] = std::move(scale);
    n["components"] = J::array({J{{"type", "MeshRenderer"}, {"model", "Models/" + model}}});
    return n;
}

// The town's models are made for cells of 2 units; other cell sizes scale them.
J CellScale(const TownMap& map, bool flat = false) {
    double k = map.CellSize / 2;
    return V(k, flat ? 1 : k, k);
}

J Box(const J& center, const J& size, bool trigger) {
    return J{{"type", "BoxCollider"}, {"center", center}, {"size", size}, {"isTrigger", trigger}};
}

std::string Id(int col, int row) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d_%02d", row, col);
    return buf;
}

constexpr std::array<std::array<int, 2>, 4> Sides{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}}; // W, E, N, S

// A stable hash of a cell, so the town looks the same on every import.
unsigned Hash(int col, int row) {
    unsigned h = static_cast<unsigned>(col) * 73856093u ^ static_cast<unsigned>(row) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

constexpr int HouseVariants = 4, ParkVariants = 2, ShirtVariants = 5, HairVariants = 3, BagVariants = 3, SkinVariants = 3;

// The turn (yaw, degrees) that points a model's front (+z) toward a side of its cell.
double FacingYaw(int side) {
    constexpr double Yaw[] = {270, 90, 0, 180}; // W, E, N (+z), S
    return Yaw[side];
}

J Building(const TownMap& map, int col, int row) {
    unsigned h = Hash(col, row);
    // The front door faces a street when there is one beside the house.
    double yaw = FacingYaw(static_cast<int>((h >> 5) % 4));
    for (int s = 0; s < 4; ++s) {
        int side = (s + static_cast<int>(h >> 7)) % 4;
        if (map.IsRoad(col + Sides[static_cast<size_t>(side)][0], row + Sides[static_cast<size_t>(side)][1])) {
            yaw = FacingYaw(side);
            break;
        }
    }
    J model = Node("Model");
    model["scale"] = CellScale(map);
    model["children"] = J::array({Model("House", "Town/House_" + std::to_string(h % HouseVariants), V(0, 0, 0), V(0, yaw, 0))});
    return model;
}

J Trees(const TownMap& map, int col, int row) {
    unsigned h = Hash(col, row);
    J model = Node("Model");
    model["scale"] = CellScale(map);
    model["children"] = J::array({Model("Park", "Town/Park_" + std::to_string((h >> 3) % ParkVariants), V(0, 0, 0),
                                        V(0, 90.0 * ((h >> 9) % 4), 0))});
    return model;
}

J Obstacle(const std::string& name, const engine::Vec3& at, double cell, J model) {
    J n = Node(name);
    n["layer"] = "Obstract";
    n["position"] = V(at.x, at.y, at.z);
    n["components"] = J::array({Box(V(0, 1, 0), V(cell, 2, cell), false)});
    if (!model.is_null()) n["children"] = J::array({std::move(model)});
    return n;
}

J RoadPiece(const TownMap& map, int col, int row) {
    engine::Vec3 at = map.Centre(col, row);
    std::string kind = MarkerKind(map, col, row);
    double c = map.CellSize;
    J n = Node("Road_" + Id(col, row));
    n["layer"] = "Road";
    n["position"] = V(at.x, at.y, at.z);
    n["components"] = J::array({Box(V(0, 0.5, 0), V(0.4, 1, 0.4), true)});
    (void)c;
    J kids = J::array({Node(kind), Model("Surface", "Road/Tile", V(0, 0, 0), nullptr, CellScale(map, true))});
    if (kind == "x") kids.push_back(Model("Stripe", "Road/Dashes", V(0, 0, 0), nullptr, CellScale(map, true)));
    if (kind == "z") kids.push_back(Model("Stripe", "Road/Dashes", V(0, 0, 0), V(0, 90, 0), CellScale(map, true)));
    // Kerbs along the sides without road; zebra crossings on the arms of a crossroads.
    constexpr const char* SideNames[] = {"W", "E", "N", "S"};
    constexpr double KerbYaw[] = {180, 0, 270, 90}; // the kerb model lines the cell's +x edge
    for (size_t s = 0; s < Sides.size(); ++s) {
        bool road = map.IsRoad(col + Sides[s][0], row + Sides[s][1]);
        if (!road) {
            kids.push_back(Model(std::string("Kerb") + SideNames[s], "Road/Kerb", V(0, 0, 0), V(0, KerbYaw[s], 0), CellScale(map, true)));
        } else if (kind == "cross" && Sides[s][0] == 0) { // across the streets running up the screen
            kids.push_back(Model(std::string("Crossing") + SideNames[s], "Road/Crossing", V(0, 0, 0),
                                 V(0, FacingYaw(static_cast<int>(s)), 0), CellScale(map, true)));
        }
    }
    // Flat on the ground: their shadows would not show, and drawing them costs.
    for (J& kid : kids) {
        if (kid.contains("components")) kid["components"][0]["castShadows"] = false;
    }
    n["children"] = std::move(kids);
    return n;
}

double HeadingYaw(const std::string& heading) {
    if (heading == "Right") return 90;
    if (heading == "Down") return 180;
    if (heading == "Left") return 270;
    return 0;
}

J Bus(const TownMap& map, const std::string& startMarker, int col, int row) {
    engine::Vec3 at = map.Centre(col, row);
    J probe = V(0, 0.5, 0);
    J bus = Node("SchoolBus");
    bus["position"] = V(at.x, 0, at.z);
    bus["rotation"] = V(0, HeadingYaw(map.Heading), 0);
    bus["components"] = J::array({
        Box(V(0, 0.5, 0), V(0.2, 1, 0.2), true),
        J{{"type", "CarControl"},
          {"carSpeed", R(map.CarSpeed)},
          {"rightoffset", probe}, {"rightdis", 1.3},
          {"leftoffset", probe}, {"leftdis", 1.3},
          {"frontoffset", probe}, {"frontdis", 0.5},
          {"backoffset", probe}, {"backdis", 1.3},
          {"StartPos", startMarker},
          {"CarApearEffect", "Effects/CarApear"},
          {"ArriveEffect", "Effects/Arrive"},
          {"PickupEffect", "Effects/Pickup"},
          {"BumpEffect", "Effects/Bump"},
          {"aniEvent", "SchoolBus/Model"}},
    });
    J hitzone = Node("hitzone");
    hitzone["position"] = V(0.55, 0.45, 0.25);
    J model = Node("Model");
    model["components"] = J::array({
        J{{"type", "Animator"}, {"controller", "Animations/Bus/SchoolBus"}},
        J{{"type", "AniEventManager"}},
    });
    // The parts the bus's clips move keep their names and places: Body bobs, Door slides,
    // Sign shows while boarding, the wheels turn.
    J sign = Model("Sign", "Bus/StopSign", V(-0.5, 0.6, 0.45));
    sign["active"] = false;
    model["children"] = J::array({
        Model("Body", "Bus/Body", V(0, 0.55, -0.1)),
        Model("Door", "Bus/Door", V(0.46, 0.5, 0.45)),
        sign,
        Model("WheelFL", "Bus/Wheel", V(-0.42, 0.24, 0.55), V(0, 0, 90)),
        Model("WheelFR", "Bus/Wheel", V(0.42, 0.24, 0.55), V(0, 0, 90)),
        Model("WheelBL", "Bus/Wheel", V(-0.42, 0.24, -0.55), V(0, 0, 90)),
        Model("WheelBR", "Bus/Wheel", V(0.42, 0.24, -0.55), V(0, 0, 90)),
    });
    bus["children"] = J::array({hitzone, model});
    return bus;
}

J Student(const TownMap& map, int index, int col, int row) {
    engine::Vec3 at = map.Centre(col, row);
    // Stand at the kerb on a side without road, facing the street.
    double sx = 0, sz = 0;
    for (const auto& s : Sides) {
        if (!map.IsRoad(col + s[0], row + s[1])) {
            sx = s[0];
            sz = -s[1];
            break;
        }
    }
    double side = map.CellSize * 0.3;
    std::string name = "Student_" + std::to_string(index);
    std::string path = "NPC/" + name + "/Student";
    J group = Node(name);
    group["position"] = V(at.x + sx * side, 0, at.z + sz * side);
    // Turned to face the camera; the model's own rotation is left to its animations.
    group["rotation"] = V(0, 180, 0);
    J model = Node("Student");
    model["components"] = J::array({
        J{{"type", "Animator"}, {"controller", "Animations/Student/Student"}},
        J{{"type", "AniEventManager"}},
        J{{"type", "StudentControl"}, {"animator", path}, {"Changetime", 2.5 + (index % 3) * 0.75}, {"aniEventManager", path}},
    });
    // Toy proportions, big enough to spot from the driving camera; the clips move Body, Head
    // and the arms (Animations/Student), and show the anger mark while the student is angry.
    std::string shirt = std::to_string(index % ShirtVariants);
    J hair = Model("Hair", "Student/Hair_" + std::to_string(index % HairVariants), V(0, 0, 0));
    J mad = Model("AngerMark", "Student/AngerMark", V(0.4, 0.75, 0), V(-30, 0, 20));
    mad["active"] = false;
    J head = Model("Head", "Student/Head_" + std::to_string((index / 2) % SkinVariants), V(0, 1.83, 0));
    head["children"] = J::array({hair, mad});
    model["children"] = J::array({
        Model("Body", "Student/Body_" + shirt, V(0, 0.675, 0)),
        head,
        Model("Bag", "Student/Bag_" + std::to_string((index + 1) % BagVariants), V(0, 1.08, -0.39)),
        Model("ArmL", "Student/Arm_" + shirt, V(-0.465, 1.32, 0)),
        Model("ArmR", "Student/Arm_" + shirt, V(0.465, 1.32, 0)),
    });
    J trigger = Node("Trigger");
    trigger["tag"] = "Student";
    trigger["position"] = V(sx * side, 0, sz * side); // the road cell's centre, in the turned group
    trigger["components"] = J::array({Box(V(0, 0.5, 0), V(1.2, 1, 1.2), true)});
    J jt = Model("jt", "Student/Marker", V(0, 3.3, 0));
    group["children"] = J::array({model, trigger, jt});
    return group;
}

J School(const TownMap& map, int col, int row) {
    engine::Vec3 at = map.Centre(col, row);
    int bx = col, by = row - 1;
    for (const auto& s : Sides) {
        if (!map.IsRoad(col + s[0], row + s[1])) {
            bx = col + s[0];
            by = row + s[1];
            break;
        }
    }
    engine::Vec3 hall = map.Centre(bx, by);
    double dx = hall.x - at.x, dz = hall.z - at.z, c = map.CellSize;
    J school = Node("School");
    school["tag"] = "School";
    school["position"] = V(at.x, 0, at.z);
    school["components"] = J::array({
        J{{"type", "Animator"}, {"controller", "Animations/School/School"}},
        Box(V(0, 0.5, 0), V(1.2, 1, 1.2), true),
    });
    J model = Node("Model");
    model["position"] = V(dx, 0, dz);
    // The hall, its sign and clock face the camera (-z); the flag flies from the roof and is
    // raised by the school's clips (Animations/School) when the bus arrives. The clips place
    // the flag on the model's +x side: a hall east of its gate is turned round so the flag
    // flies over the gate, where the camera's end pose looks, and its parts turned back.
    double k = c / 2;
    bool turned = dx > 0;
    double back = turned ? -1 : 1;
    J facing = turned ? V(0, 180, 0) : J();
    if (turned) model["rotation"] = V(0, 180, 0);
    model["children"] = J::array({
        Model("Hall", "School/Hall", V(0, 0, 0), facing, V(k, k, k)),
        Model("Sign", "School/Sign", V(0, 2.2 * k, -0.98 * k * back), facing, V(k, k, k)),
        Model("Clock", "School/Clock", V(0, 1.3 * k, -0.93 * k * back), facing, V(k, k, k)),
        Model("Pole", "School/Pole", V(c * 0.35, 2.95, 0)),
        Model("Flag", "School/Flag", V(c * 0.35 + 0.2, 2.7, 0)),
    });
    J gate = Model("Gate", "School/Gate", V(dx * 0.45, 0.6, dz * 0.45), V(0, std::abs(dz) > 0 ? 0 : 90, 0));
    school["children"] = J::array({model, gate});
    return school;
}

J UiNode(const std::string& name, J components, J children = nullptr) {
    J n = Node(name);
    n["components"] = std::move(components);
    if (!children.is_null()) n["children"] = std::move(children);
    return n;
}

// The level clock: a dial in the HUD's top bar, on a screen-space canvas of its own drawn over
// the HUD's (same reference width, so the two line up). "Time" fills with the distance used;
// the green ring of the face under it is what is left, and the number says how much.
J Clock() {
    J clock = Node("TimeColock");
    clock["active"] = false;
    clock["components"] = J::array({J{{"type", "Animator"}, {"controller", "Animations/Clock/TimeColock"}}});
    auto dial = [](const std::string& name, double size, J image) {
        J rect{{"type", "RectTransform"}, {"anchorMin", J::array({0, 1})}, {"anchorMax", J::array({0, 1})},
               {"anchoredPosition", J::array({745, -150})}, {"sizeDelta", J::array({size, size})}};
        image["raycastTarget"] = false;
        return UiNode(name, J::array({rect, std::move(image), J{{"type", "SafeAreaFit"}}}));
    };
    J back = dial("Back", 200, J{{"type", "Image"}, {"sprite", "Sprites/DialRing"}, {"color", "#3FD16B"}, {"backdrop", true}});
    J time = dial("Time", 180, J{{"type", "Image"},
                                 {"sprite", "Sprites/Ring"},
                                 {"color", "#0B1226E0"},
                                 {"imageType", "Filled"},
                                 {"fillMethod", "Radial360"},
                                 {"fillOrigin", 2},
                                 {"fillAmount", 0}});
    J readout = UiNode("Readout", J::array({J{{"type", "RectTransform"}, {"sizeDelta", J::array({150, 90})}},
                                            J{{"type", "Text"},
                                              {"text", ""},
                                              {"fontSize", 62},
                                              {"color", "#FFFFFF"},
                                              {"alignment", "MiddleCenter"},
                                              {"raycastTarget", false},
                                              {"shadowColor", "#000000A0"},
                                              {"shadowOffset", J::array({2, -3})}},
                                            J{{"type", "ClockReadout"}}}));
    time["children"] = J::array({readout});
    J canvas = UiNode("Canvas",
                      J::array({J{{"type", "RectTransform"}},
                                J{{"type", "Canvas"},
                                  {"renderMode", "ScreenSpace"},
                                  {"sortingOrder", 1},
                                  {"uiScaleMode", "ScaleWithScreenSize"},
                                  {"referenceResolution", J::array({1080, 1920})},
                                  {"matchWidthOrHeight", 0},
                                  {"defaultFont", "Fonts/SchoolRunIMPACT"}}}),
                      J::array({back, time}));
    clock["children"] = J::array({canvas});
    return clock;
}

J Effect(const std::string& name, const engine::Vec3& at, const std::string& color) {
    J e = Node(name);
    e["active"] = false;
    e["position"] = V(at.x, 0.5, at.z);
    e["components"] = J::array({J{{"type", "ParticleSystem"},
                                  {"startColor", color},
                                  {"startLifetime", 0.8},
                                  {"startSpeed", 3},
                                  {"startSize", 0.25},
                                  {"gravityModifier", 0.5},
                                  {"duration", 1},
                                  {"looping", false},
                                  {"playOnAwake", true},
                                  {"maxParticles", 60},
                                  {"rateOverTime", 60}}});
    return e;
}

// A one-shot burst from a small sphere: sparkles, confetti or a puff of dust. Its own seed
// keeps it off the game's random numbers.
J Burst(const std::string& name, const std::string& color, int count, double lifetime, double speed, double size, double gravity,
        int seed) {
    J e = Node(name);
    e["active"] = false;
    e["components"] = J::array({J{{"type", "ParticleSystem"},
                                  {"startColor", color},
                                  {"startLifetime", lifetime},
                                  {"startSpeed", speed},
                                  {"startSize", size},
                                  {"gravityModifier", gravity},
                                  {"duration", lifetime},
                                  {"looping", false},
                                  {"playOnAwake", true},
                                  {"shape", "Sphere"},
                                  {"radius", 0.25},
                                  {"maxParticles", count},
                                  {"rateOverTime", 0},
                                  {"randomSeed", seed},
                                  {"bursts", J::array({J{{"time", 0}, {"count", count}}})}}});
    return e;
}

} // namespace

std::string MarkerKind(const TownMap& map, int col, int row) {
    bool alongZ = map.IsRoad(col, row - 1) || map.IsRoad(col, row + 1);
    bool alongX = map.IsRoad(col - 1, row) || map.IsRoad(col + 1, row);
    if (alongZ && alongX) return "cross";
    return alongX ? "z" : "x";
}

nlohmann::ordered_json BuildLevelPrefab(const TownMap& map) {
    int w = map.Width(), h = map.Height();
    double c = map.CellSize;
    J road = Node("Road"), obstacles = Node("Obstacles"), npc = Node("NPC");
    J roads = J::array(), blocks = J::array(), students = J::array();
    J bus, school;
    engine::Vec3 start{0, 0, 0}, gate{0, 0, 0};
    int schoolCol = -1, schoolRow = -1;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            if (map.At(col, row) == Cell::School) schoolCol = col, schoolRow = row;
        }
    }
    // The cell behind the gate holds the school hall: an obstacle without a look of its own.
    int hallCol = -1, hallRow = -1;
    for (const auto& s : Sides) {
        if (!map.IsRoad(schoolCol + s[0], schoolRow + s[1])) {
            hallCol = schoolCol + s[0];
            hallRow = schoolRow + s[1];
            break;
        }
    }
    int studentIndex = 0;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            Cell cell = map.At(col, row);
            engine::Vec3 at = map.Centre(col, row);
            if (cell == Cell::Building || cell == Cell::Tree) {
                J model = col == hallCol && row == hallRow ? J() : cell == Cell::Tree ? Trees(map, col, row) : Building(map, col, row);
                blocks.push_back(Obstacle("Block_" + Id(col, row), at, c, std::move(model)));
                continue;
            }
            roads.push_back(RoadPiece(map, col, row));
            if (cell == Cell::Student) students.push_back(Student(map, ++studentIndex, col, row));
            if (cell == Cell::Start) {
                bus = Bus(map, "Road/Road_" + Id(col, row) + "/" + MarkerKind(map, col, row), col, row);
                start = at;
            }
            if (cell == Cell::School) {
                school = School(map, col, row);
                gate = at;
            }
        }
    }
    // A low fence all round, so no street leads out of town.
    for (int col = -1; col <= w; ++col) {
        for (int row = -1; row <= h; row += (col == -1 || col == w) ? 1 : h + 1) {
            engine::Vec3 at = map.Centre(col, row);
            J fence = Node("Model");
            fence["scale"] = CellScale(map);
            fence["children"] = J::array({Model("Hedge", "Town/Hedge", V(0, 0, 0))});
            blocks.push_back(Obstacle("Fence_" + Id(col + 1, row + 1), at, c, std::move(fence)));
        }
    }
    road["children"] = std::move(roads);
    obstacles["children"] = std::move(blocks);
    npc["children"] = std::move(students);

    J env = Node("Env");
    // Wide enough that no camera pose sees past its edge; it throws no shadow, so the shadow
    // map covers only the town.
    J ground = Shape("Ground", "Box", "#7CC35A", V(0, -0.05, 0), V((w + 12) * c, 0.1, (h + 12) * c));
    ground["components"][0]["castShadows"] = false;
    env["children"] = J::array({ground, school});

    J effects = Node("Effects");
    // The win's confetti: one emitter a colour, bursting together at the school.
    J arrive = Effect("Arrive", gate, "#FF5DA2");
    J confetti = J::array();
    const char* const colours[] = {"#FFD23F", "#2E9BFF", "#3DDC6A", "#B066FF"};
    for (int i = 0; i < 4; ++i) {
        J piece = Burst("Confetti_" + std::to_string(i + 1), colours[i], 30, 1.8, 6.0, 0.45, 0.8, 101 + i);
        piece["active"] = true;
        piece["position"] = V(0, 0.8, 0);
        confetti.push_back(std::move(piece));
    }
    arrive["children"] = std::move(confetti);
    J pickup = Burst("Pickup", "#FFE45C", 28, 0.7, 3.5, 0.32, 0.3, 201);
    J bump = Burst("Bump", "#F2EDE4", 14, 0.5, 1.8, 0.4, -0.1, 301);
    effects["children"] = J::array({Effect("CarApear", start, "#FFE066"), arrive, pickup, bump});

    J level = Node(map.Name);
    level["children"] = J::array({env, road, obstacles, npc, bus, Clock(), effects});
    return level;
}

TownMap StressTown(int roadPieces, int students) {
    // A square grid of side n (odd) has (n + 1) / 2 full streets each way.
    int n = 3;
    auto roads = [](int side) { int k = (side + 1) / 2; return side * k * 2 - k * k; };
    while (roads(n) < roadPieces + 2 || roads(n) - 2 < students) n += 2;
    TownMap map;
    map.Name = "Stress";
    map.Rows.assign(static_cast<size_t>(n), std::string(static_cast<size_t>(n), '#'));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (r % 2 == 0 || c % 2 == 0) map.Rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = '.';
        }
    }
    map.Rows[static_cast<size_t>(n - 1)][0] = 'B';
    map.Rows[1][static_cast<size_t>(n - 1)] = 'H';
    int placed = 0;
    for (int r = 0; r < n && placed < students; ++r) {
        for (int c = 0; c < n && placed < students; ++c) {
            char& cell = map.Rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (cell == '.') {
                cell = 'S';
                ++placed;
            }
        }
    }
    return map;
}

std::string LevelPrefabText(const TownMap& map) { return BuildLevelPrefab(map).dump(2) + "\n"; }

} // namespace tools
