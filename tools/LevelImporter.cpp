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

const char* const Walls[] = {"#E8D8B8", "#C9D6E3", "#F2C6A0", "#D7E8C5", "#E6C3D3", "#CFC7E8"};
const char* const Shirts[] = {"#2E7DF6", "#F0487A", "#27B36A", "#8E44EF", "#FF8C1A"};

J Building(const TownMap& map, int col, int row) {
    unsigned h = Hash(col, row);
    double c = map.CellSize;
    double height = 1.2 + static_cast<double>(h % 4) * 0.5;
    J model = Node("Model");
    model["children"] = J::array({
        Shape("Walls", "Box", Walls[h % 6], V(0, height / 2, 0), V(c * 0.86, height, c * 0.86)),
        Shape("Roof", "Box", (h >> 3) % 2 ? "#B5523B" : "#6B7B8C", V(0, height + 0.08, 0), V(c * 0.92, 0.16, c * 0.92)),
    });
    return model;
}

J Trees(const TownMap& map, int col, int row) {
    unsigned h = Hash(col, row);
    double q = map.CellSize / 4;
    J model = Node("Model");
    J kids = J::array({Shape("Lawn", "Box", "#7CC36B", V(0, 0.03, 0), V(map.CellSize, 0.06, map.CellSize))});
    for (int i = 0; i < 2; ++i) {
        double x = i == 0 ? -q : q, z = ((h >> i) & 1) ? q : -q;
        std::string n = std::to_string(i + 1);
        kids.push_back(Shape("Trunk" + n, "Cylinder", "#7A5230", V(x, 0.35, z), V(0.18, 0.35, 0.18)));
        kids.push_back(Shape("Crown" + n, "Sphere", i == 0 ? "#2F8F3A" : "#3DA34A", V(x, 1.0, z), V(0.9, 0.9, 0.9)));
    }
    model["children"] = std::move(kids);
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
    J kids = J::array({Node(kind), Shape("Surface", "Box", "#5A6068", V(0, 0.02, 0), V(c, 0.04, c))});
    if (kind == "x") kids.push_back(Shape("Stripe", "Box", "#F4F1E6", V(0, 0.045, 0), V(0.1, 0.01, c * 0.4)));
    if (kind == "z") kids.push_back(Shape("Stripe", "Box", "#F4F1E6", V(0, 0.045, 0), V(c * 0.4, 0.01, 0.1)));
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
          {"aniEvent", "SchoolBus/Model"}},
    });
    J hitzone = Node("hitzone");
    hitzone["position"] = V(0.55, 0.45, 0.25);
    J model = Node("Model");
    model["components"] = J::array({
        J{{"type", "Animator"}, {"controller", "Animations/Bus/SchoolBus"}},
        J{{"type", "AniEventManager"}},
    });
    J sign = Shape("Sign", "Box", "#D62828", V(-0.5, 0.6, 0.45), V(0.04, 0.3, 0.3));
    sign["active"] = false;
    model["children"] = J::array({
        Shape("Body", "Box", "#F5B700", V(0, 0.55, -0.1), V(0.9, 0.7, 1.5)),
        Shape("Hood", "Box", "#F5B700", V(0, 0.4, 0.75), V(0.86, 0.4, 0.35)),
        Shape("Roof", "Box", "#FFF3C4", V(0, 0.93, -0.1), V(0.8, 0.06, 1.4)),
        Shape("Windows", "Box", "#24323F", V(0, 0.72, -0.05), V(0.92, 0.2, 1.2)),
        Shape("Windscreen", "Box", "#24323F", V(0, 0.72, 0.66), V(0.8, 0.2, 0.04)),
        Shape("Stripe", "Box", "#1B1B1B", V(0, 0.42, -0.1), V(0.92, 0.06, 1.5)),
        Shape("Door", "Box", "#3A4A5A", V(0.46, 0.5, 0.45), V(0.02, 0.5, 0.3)),
        sign,
        Shape("WheelFL", "Cylinder", "#151515", V(-0.42, 0.18, 0.55), V(0.36, 0.08, 0.36), V(0, 0, 90)),
        Shape("WheelFR", "Cylinder", "#151515", V(0.42, 0.18, 0.55), V(0.36, 0.08, 0.36), V(0, 0, 90)),
        Shape("WheelBL", "Cylinder", "#151515", V(-0.42, 0.18, -0.55), V(0.36, 0.08, 0.36), V(0, 0, 90)),
        Shape("WheelBR", "Cylinder", "#151515", V(0.42, 0.18, -0.55), V(0.36, 0.08, 0.36), V(0, 0, 90)),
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
    const char* shirt = Shirts[static_cast<size_t>(index) % 5];
    model["children"] = J::array({
        Shape("Body", "Capsule", shirt, V(0, 0.45, 0), V(0.34, 0.32, 0.34)),
        Shape("Head", "Sphere", "#F6CFA8", V(0, 0.95, 0), V(0.3, 0.3, 0.3)),
        Shape("Hair", "Sphere", "#3B2A1E", V(0, 1.02, -0.03), V(0.31, 0.2, 0.31)),
        Shape("Bag", "Box", "#E04B2F", V(0, 0.55, -0.2), V(0.26, 0.3, 0.12)),
        Shape("ArmL", "Capsule", shirt, V(-0.22, 0.5, 0), V(0.1, 0.18, 0.1)),
        Shape("ArmR", "Capsule", shirt, V(0.22, 0.5, 0), V(0.1, 0.18, 0.1)),
    });
    J trigger = Node("Trigger");
    trigger["tag"] = "Student";
    trigger["position"] = V(sx * side, 0, sz * side); // the road cell's centre, in the turned group
    trigger["components"] = J::array({Box(V(0, 0.5, 0), V(1.2, 1, 1.2), true)});
    J jt = Shape("jt", "Cone", "#FF3B30", V(0, 1.55, 0), V(0.3, 0.35, 0.3), V(180, 0, 0));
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
    model["children"] = J::array({
        Shape("Hall", "Box", "#C8402F", V(0, 1.1, 0), V(c * 0.95, 2.2, c * 0.95)),
        Shape("Roof", "Box", "#F2EFE6", V(0, 2.3, 0), V(c, 0.2, c)),
        Shape("Clock", "Cylinder", "#FFFFFF", V(0, 1.7, -dz * 0.49 - 0.0), V(0.5, 0.04, 0.5), V(90, 0, 0)),
        Shape("Pole", "Cylinder", "#D0D0D0", V(c * 0.35, 2.9, 0), V(0.05, 0.6, 0.05)),
        Shape("Flag", "Box", "#2E7DF6", V(c * 0.35 + 0.2, 2.7, 0), V(0.4, 0.25, 0.02)),
    });
    J gate = Shape("Gate", "Box", "#FFD23F", V(dx * 0.45, 0.6, dz * 0.45), V(std::abs(dz) > 0 ? 1.4 : 0.1, 0.12, std::abs(dx) > 0 ? 1.4 : 0.1));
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
            fence["children"] = J::array({Shape("Hedge", "Box", "#4E8F3A", V(0, 0.4, 0), V(c, 0.8, c))});
            blocks.push_back(Obstacle("Fence_" + Id(col + 1, row + 1), at, c, std::move(fence)));
        }
    }
    road["children"] = std::move(roads);
    obstacles["children"] = std::move(blocks);
    npc["children"] = std::move(students);

    J env = Node("Env");
    J ground = Shape("Ground", "Box", "#8BCB6E", V(0, -0.05, 0), V((w + 4) * c, 0.1, (h + 4) * c));
    env["children"] = J::array({ground, school});

    J effects = Node("Effects");
    effects["children"] = J::array({Effect("CarApear", start, "#FFE066"), Effect("Arrive", gate, "#FF5DA2")});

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
