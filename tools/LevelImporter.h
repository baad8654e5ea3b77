#pragma once
// Expands a town map into the level prefab the game loads ("Prefabs/Levels/<name>"), laid out
// by the level conventions: the bus, the waiting students, the clock, the school, road pieces
// with their markers and the obstacles around them.

#include <nlohmann/json.hpp>

#include "tools/TownMap.h"

namespace tools {

// The prefab document, deterministic for a given map (same map, same text).
nlohmann::ordered_json BuildLevelPrefab(const TownMap& map);
// The prefab as the committed file holds it: 2-space indent, a final newline.
std::string LevelPrefabText(const TownMap& map);

// The marker name of a road cell, from the road cells around it: "x" for a street along z,
// "z" for one along x, "cross" where both meet (corners, T-junctions and crossings).
std::string MarkerKind(const TownMap& map, int col, int row);

// A large regular town for benchmarks: streets on every other row and column, at least
// `roadPieces` road cells and `students` students (spread over the streets), the bus at one
// corner and the school at the other.
TownMap StressTown(int roadPieces, int students);

} // namespace tools
