/*
 * Turns a live level into a graph the bus can drive: road pieces become stops, linked by index to
 * their neighbours in four headings, with a flag for each heading that may be driven. SurveyLevel
 * gathers the stops first, derives the grid step from their spacing and only then links them,
 * since both need the full list. The bus, school and students are then placed on stops by
 * position. Faults in the level are collected as text in Problems and the survey goes on, except
 * when a layer name is unknown or no stop was found.
 */
#include "tools/LevelSurvey.h"

#include <cmath>
#include <limits>
#include <map>

#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace tools {

namespace {

bool HasTrigger(const engine::Node& node) {
    for (engine::Collider* c : node.GetComponents<engine::Collider>()) {
        if (c->IsTrigger()) return true;
    }
    return false;
}

// A box can sit away from its node, so its local centre is taken to world space; without a box the
// node's own position is used.
engine::Vec3 TriggerCentre(const engine::Node& node) {
    if (auto* box = node.GetComponent<engine::BoxCollider>()) return node.TransformPoint(box->Center());
    return node.Position();
}

// Goes on below a road piece too, so a marker put on the road layer would itself be listed as a
// piece.
void Collect(engine::Node& node, int roadLayer, std::vector<engine::Node*>& pieces) {
    if (node.Layer() == roadLayer) pieces.push_back(&node);
    for (engine::Node* child : node.Children()) Collect(*child, roadLayer, pieces);
}

} // namespace

// The table is indexed by the enum's value, so its order must follow Heading.
const char* SwipeId(Heading heading) {
    static const char* const ids[] = {"Up", "Down", "Left", "Right"};
    return ids[static_cast<int>(heading)];
}

engine::Vec3 HeadingVector(Heading heading) {
    switch (heading) {
    case Heading::Up: return {0, 0, 1};
    case Heading::Down: return {0, 0, -1};
    case Heading::Left: return {-1, 0, 0};
    case Heading::Right: return {1, 0, 0};
    }
    return {0, 0, 0};
}

// Height is ignored and the first match wins: when two pieces share one spot, the earlier is
// found.
int LevelSurvey::PieceAt(engine::Vec3 point, float reach) const {
    for (size_t i = 0; i < Stops.size(); ++i) {
        const engine::Vec3& p = Stops[i].Position;
        if (std::abs(p.x - point.x) <= reach && std::abs(p.z - point.z) <= reach) return static_cast<int>(i);
    }
    return -1;
}

LevelSurvey SurveyLevel(engine::Node& level, const std::string& source) {
    LevelSurvey s;
    s.Source = source;
    auto problem = [&](const std::string& where, const std::string& what) { s.Problems.push_back(source + ": " + where + ": " + what); };

    int roadLayer = engine::Layers::NameToLayer("Road");
    int obstacleLayer = engine::Layers::NameToLayer("Obstract");
    // A negative layer would make the shift in the ray's mask undefined, so the survey ends here
    // with no stops.
    if (roadLayer < 0 || obstacleLayer < 0) {
        problem("layers", "the layers \"Road\" and \"Obstract\" are not named (ProjectSettings/Layers)");
        return s;
    }

    std::vector<engine::Node*> pieces;
    Collect(level, roadLayer, pieces);
    for (engine::Node* piece : pieces) {
        std::string where = piece->Path();
        if (!HasTrigger(*piece)) problem(where, "a road piece needs a trigger volume");
        // Without a marker there is no stop position or axis, so the piece is reported and left
        // out of Stops. A piece with a badly named marker is kept, but none of its headings will
        // open.
        if (piece->ChildCount() == 0) {
            problem(where, "a road piece needs its marker as its first child");
            continue;
        }
        std::string marker = piece->Child(0)->Name();
        if (marker.find('x') == std::string::npos && marker.find('z') == std::string::npos &&
            marker.find("cross") == std::string::npos)
            problem(where + "/" + marker, "the marker's name holds none of \"x\", \"z\", \"cross\"");
        s.Stops.push_back({piece, marker, piece->Child(0)->Position(), {-1, -1, -1, -1}, {}});
    }
    if (s.Stops.empty()) {
        problem(level.Name(), "no road pieces on the layer \"Road\"");
        return s;
    }

    // The grid step is the distance between neighbouring pieces.
    float step = std::numeric_limits<float>::max();
    for (size_t i = 0; i < s.Stops.size(); ++i) {
        for (size_t j = i + 1; j < s.Stops.size(); ++j) {
            engine::Vec3 d = s.Stops[i].Position - s.Stops[j].Position;
            float dist = std::sqrt(d.x * d.x + d.z * d.z);
            // Pieces on the same spot are skipped, or the step would shrink to nothing.
            if (dist > 0.01f) step = std::min(step, dist);
        }
    }
    // With a single piece no distance was found, and 1 serves as the step.
    s.CellSize = step == std::numeric_limits<float>::max() ? 1 : step;
    // A quarter cell tolerates pieces slightly off the grid without reaching a neighbour: for a
    // step of 10 it is 2.5 on each axis.
    float reach = s.CellSize * 0.25f;

    for (RoadStop& stop : s.Stops) {
        for (int h = 0; h < 4; ++h) {
            engine::Vec3 dir = HeadingVector(static_cast<Heading>(h));
            stop.Next[static_cast<size_t>(h)] = s.PieceAt(stop.Position + dir * s.CellSize, reach);
            // Headings 0 and 1 (Up, Down) run along z and need an 'x' in the marker; Left and
            // Right need a 'z'.
            bool alongZ = h < 2;
            bool axis = stop.Marker.find("cross") != std::string::npos ||
                        stop.Marker.find(alongZ ? 'x' : 'z') != std::string::npos;
            // The ray starts half a unit above the marker and ends 0.3 past the cell's edge: 5.3
            // units for a step of 10. It therefore meets an obstacle on the border, but not one
            // deep in the next cell.
            bool blocked = engine::Physics::Raycast(stop.Position + engine::Vec3(0, 0.5f, 0), dir, s.CellSize * 0.5f + 0.3f,
                                                    1 << obstacleLayer, engine::QueryTriggerInteraction::Collide);
            stop.Open[static_cast<size_t>(h)] = axis && !blocked;
        }
    }
    for (const RoadStop& stop : s.Stops) {
        for (int h = 0; h < 4; ++h) {
            if (!stop.Open[static_cast<size_t>(h)]) continue;
            int next = stop.Next[static_cast<size_t>(h)];
            const char* way = SwipeId(static_cast<Heading>(h));
            if (next < 0) {
                problem(stop.Piece->Path(), std::string("the road is open to the ") + way +
                                                " but no road piece follows: the bus would leave the town (add an obstacle or a piece)");
                continue;
            }
            // The next piece must allow the same axis: going Right into a piece marked only "x" is
            // reported.
            const std::string& m = s.Stops[static_cast<size_t>(next)].Marker;
            bool alongZ = h < 2;
            if (m.find("cross") == std::string::npos && m.find(alongZ ? 'x' : 'z') == std::string::npos)
                problem(s.Stops[static_cast<size_t>(next)].Piece->Path(),
                        std::string("entered going ") + way + ", but its marker \"" + m + "\" does not run that way");
        }
    }

    if (engine::Node* bus = level.Find("SchoolBus")) {
        s.Start = s.PieceAt(bus->Position(), reach);
        if (s.Start < 0) problem("SchoolBus", "the bus does not start on a road piece");
    }
    if (engine::Node* school = level.Find("Env/School")) {
        // The school's own trigger has priority; otherwise the first child tagged "School" with a
        // trigger is used.
        engine::Node* volume = HasTrigger(*school) ? school : nullptr;
        for (engine::Node* child : school->Children()) {
            if (!volume && child->Tag() == "School" && HasTrigger(*child)) volume = child;
        }
        if (volume) {
            s.School = s.PieceAt(TriggerCentre(*volume), reach);
            if (s.School < 0) problem(volume->Path(), "the school's trigger is not on a road piece");
        }
    }
    if (engine::Node* npc = level.Find("NPC")) {
        for (engine::Node* group : npc->Children()) {
            int at = -1;
            for (engine::Node* child : group->Children()) {
                if (child->Tag() == "Student" && HasTrigger(*child)) at = s.PieceAt(TriggerCentre(*child), reach);
            }
            if (at < 0) problem(group->Path(), "the student's trigger is not on a road piece");
            // Pushed even when -1, so the indexes keep matching the order of NPC's children; Solve
            // gives no plan when it meets a -1.
            s.Students.push_back(at);
        }
    }
    return s;
}

} // namespace tools
