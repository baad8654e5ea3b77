/*
 * Turns a JSON town map into a checked TownMap and answers questions about its grid. ParseTownMap
 * limits the text size, parses it and hands the document to ReadTownMap, which checks the fields,
 * then the rows, and stops at the first problem. Fail logs that problem and ends the read. CellOf
 * gives the letters their meaning both while reading and in later lookups through At, on which
 * IsRoad rests.
 */
#include "tools/TownMap.h"

#include <exception>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace tools {

namespace {

std::optional<Cell> CellOf(char c) {
    switch (c) {
    case '#': return Cell::Building;
    case 'T': return Cell::Tree;
    case '.': return Cell::Road;
    case 'S': return Cell::Student;
    case 'H': return Cell::School;
    case 'B': return Cell::Start;
    default: return std::nullopt;
    }
}

// Returning nullopt_t lets callers write return Fail(...) whatever optional type they return.
std::nullopt_t Fail(const std::string& source, const std::string& what) {
    engine::Log::Error(source + ": " + what);
    return std::nullopt;
}

} // namespace

Cell TownMap::At(int col, int row) const {
    // Outside the map counts as building, so a look past the edge finds a closed cell.
    if (!Inside(col, row)) return Cell::Building;
    return CellOf(Rows[static_cast<size_t>(row)][static_cast<size_t>(col)]).value_or(Cell::Building);
}

bool TownMap::IsRoad(int col, int row) const {
    Cell c = At(col, row);
    // Student, school and start cells count as road too.
    return c != Cell::Building && c != Cell::Tree;
}

engine::Vec3 TownMap::Centre(int col, int row) const {
    // Half of the width less one is the middle column. With 5 columns and CellSize 2, columns 0, 2
    // and 4 lie at x = -4, 0 and 4; z runs the other way, so row 0 has the largest z.
    float x = (static_cast<float>(col) - static_cast<float>(Width() - 1) / 2.0f) * CellSize;
    float z = (static_cast<float>(Height() - 1) / 2.0f - static_cast<float>(row)) * CellSize;
    return {x, 0, z};
}

std::optional<TownMap> ParseTownMap(const std::string& text, const std::string& source) {
    if (text.size() > MaxTownMapBytes)
        return Fail(source, "the file is " + std::to_string(text.size()) + " bytes; a town map is at most " + std::to_string(MaxTownMapBytes));
    std::optional<engine::json::Value> parsed = engine::json::Read(text, source);
    if (!parsed) return std::nullopt;
    // ReadTownMap does not catch exceptions from JSON conversions, so here they become a logged
    // failure; a direct caller must handle them itself.
    try {
        return ReadTownMap(*parsed, source);
    } catch (const std::exception& e) {
        return Fail(source, engine::json::ErrorText(e));
    }
}

std::optional<TownMap> ReadTownMap(engine::json::Value& doc, const std::string& source) {
    if (!doc.is_object()) return Fail(source, std::string("/: expected an object, found ") + doc.type_name());
    TownMap map;
    if (!doc.contains("name") || !doc["name"].is_string()) return Fail(source, "/name: expected a text");
    map.Name = doc["name"];
    // Optional fields keep the defaults of TownMap when absent, but a wrong value is refused.
    if (doc.contains("cell")) {
        if (!doc["cell"].is_number() || doc["cell"].get<float>() <= 0) return Fail(source, "/cell: expected a positive number");
        map.CellSize = doc["cell"];
    }
    if (doc.contains("carSpeed")) {
        if (!doc["carSpeed"].is_number() || doc["carSpeed"].get<float>() <= 0)
            return Fail(source, "/carSpeed: expected a positive number");
        map.CarSpeed = doc["carSpeed"];
    }
    if (doc.contains("heading")) {
        if (!doc["heading"].is_string()) return Fail(source, "/heading: expected a text");
        map.Heading = doc["heading"];
        if (map.Heading != "Up" && map.Heading != "Down" && map.Heading != "Left" && map.Heading != "Right")
            return Fail(source, "/heading: expected Up, Down, Left or Right");
    }
    if (!doc.contains("map") || !doc["map"].is_array() || doc["map"].empty()) return Fail(source, "/map: expected rows of cells");
    // Bounded before anything is built from it: the importer's work grows with the area.
    if (doc["map"].size() > static_cast<size_t>(MaxTownMapSide))
        return Fail(source, "/map: " + std::to_string(doc["map"].size()) + " rows; a town map has at most " + std::to_string(MaxTownMapSide));
    int starts = 0, schools = 0;
    for (size_t r = 0; r < doc["map"].size(); ++r) {
        const auto& row = doc["map"][r];
        std::string where = "/map/" + std::to_string(r);
        if (!row.is_string()) return Fail(source, where + ": expected a text");
        std::string cells = row;
        if (cells.size() > static_cast<size_t>(MaxTownMapSide))
            return Fail(source, where + ": " + std::to_string(cells.size()) + " cells; a row has at most " + std::to_string(MaxTownMapSide));
        // The first row sets the width. An empty first row gets through here, yet the map then has
        // no start cell and fails below.
        if (!map.Rows.empty() && cells.size() != map.Rows[0].size())
            return Fail(source, where + ": every row needs " + std::to_string(map.Rows[0].size()) + " cells");
        for (size_t c = 0; c < cells.size(); ++c) {
            auto cell = CellOf(cells[c]);
            if (!cell) return Fail(source, where + ": unknown cell '" + std::string(1, cells[c]) + "' at column " + std::to_string(c));
            starts += *cell == Cell::Start;
            schools += *cell == Cell::School;
        }
        map.Rows.push_back(cells);
    }
    // Students are not counted, so a map without any is accepted.
    if (starts != 1) return Fail(source, "/map: needs exactly one bus start 'B'");
    if (schools != 1) return Fail(source, "/map: needs exactly one school gate 'H'");
    return map;
}

} // namespace tools
