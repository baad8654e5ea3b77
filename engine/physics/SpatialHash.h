#pragma once
// The broad phase: a uniform grid of cubic cells, stored sparsely in a hash map, each cell
// listing the ids whose bounds touch it. Queries cost what lies near them, not the whole scene.
// Bounds spanning more than a few cells (a ground plane) sit in one list every query visits.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/physics/Shape.h"

namespace engine {

class SpatialHash {
public:
    explicit SpatialHash(float cellSize = 4);

    float CellSize() const { return cellSize; }
    // Forgets every id (the owner files them again); for tuning, not for each frame.
    void SetCellSize(float size);

    // Files `id` under `bounds`; an id already filed moves, and stays put when its cells match.
    void Set(int id, const Aabb& bounds);
    void Remove(int id);
    bool Contains(int id) const;

    // Calls visit(id) once for every id filed in a cell that `bounds` touches.
    template <class Visit>
    void Query(const Aabb& bounds, Visit&& visit);

    // Walks the cells a ray passes through, nearest first, calling visit(id) once per id. The
    // walk ends beyond `maxDistance` or beyond `cutoff`, which the visitor may lower as it finds
    // hits (the nearest-hit search lowers it; the all-hits search leaves it).
    template <class Visit>
    void Ray(Vec3 origin, Vec3 direction, float maxDistance, float& cutoff, Visit&& visit);

private:
    struct Cells {
        int Min[3] = {0, 0, 0};
        int Max[3] = {-1, -1, -1};
        bool Large = false;
        bool Filed = false;
    };
    using Key = std::uint64_t;

    Cells CellsOf(const Aabb& bounds) const;
    int CellOf(float coordinate) const;
    static Key KeyOf(int x, int y, int z);
    void File(int id, const Cells& cells);
    void Unfile(int id, const Cells& cells);
    bool FirstVisit(int id);
    template <class Visit>
    void VisitCell(int x, int y, int z, Visit& visit);

    float cellSize;
    std::unordered_map<Key, std::vector<int>> grid;
    std::vector<int> large;
    std::vector<Cells> filed;        // by id
    std::vector<std::uint32_t> seen; // by id: the query that last visited it
    std::uint32_t query = 0;
    // The cells ever filed (grows only): rays with no end stop at its edge.
    int boundsMin[3] = {0, 0, 0};
    int boundsMax[3] = {-1, -1, -1};
};

// ---- templates ----------------------------------------------------------------------------

inline bool SpatialHash::FirstVisit(int id) {
    auto index = static_cast<size_t>(id);
    if (seen[index] == query) return false;
    seen[index] = query;
    return true;
}

template <class Visit>
void SpatialHash::VisitCell(int x, int y, int z, Visit& visit) {
    auto it = grid.find(KeyOf(x, y, z));
    if (it == grid.end()) return;
    // Copy-free: visitors never file or unfile during a query.
    for (int id : it->second) {
        if (FirstVisit(id)) visit(id);
    }
}

template <class Visit>
void SpatialHash::Query(const Aabb& bounds, Visit&& visit) {
    ++query;
    for (int id : large) {
        if (FirstVisit(id)) visit(id);
    }
    Cells c = CellsOf(bounds);
    if (c.Large) {
        // A query wider than the grid's budget: visit what is filed instead of every cell.
        for (auto& [key, ids] : grid) {
            for (int id : ids) {
                if (FirstVisit(id)) visit(id);
            }
        }
        return;
    }
    for (int x = c.Min[0]; x <= c.Max[0]; ++x) {
        for (int y = c.Min[1]; y <= c.Max[1]; ++y) {
            for (int z = c.Min[2]; z <= c.Max[2]; ++z) VisitCell(x, y, z, visit);
        }
    }
}

template <class Visit>
void SpatialHash::Ray(Vec3 origin, Vec3 direction, float maxDistance, float& cutoff, Visit&& visit) {
    ++query;
    for (int id : large) {
        if (FirstVisit(id)) visit(id);
    }
    if (boundsMin[0] > boundsMax[0]) return; // nothing in the grid
    // Clip the ray to the region that holds cells, then step cell by cell (a 3D DDA).
    float t0 = 0;
    float t1 = std::min(maxDistance, cutoff);
    for (int i = 0; i < 3; ++i) {
        float lo = static_cast<float>(boundsMin[i]) * cellSize;
        float hi = static_cast<float>(boundsMax[i] + 1) * cellSize;
        if (direction[i] == 0) {
            if (origin[i] < lo || origin[i] > hi) return;
            continue;
        }
        float a = (lo - origin[i]) / direction[i];
        float b = (hi - origin[i]) / direction[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    if (t0 > t1) return;
    Vec3 start = origin + direction * t0;
    int cell[3];
    int step[3];
    float tNext[3];
    float tDelta[3];
    for (int i = 0; i < 3; ++i) {
        cell[i] = std::clamp(CellOf(start[i]), boundsMin[i], boundsMax[i]);
        if (direction[i] > 0) {
            step[i] = 1;
            tNext[i] = (static_cast<float>(cell[i] + 1) * cellSize - origin[i]) / direction[i];
            tDelta[i] = cellSize / direction[i];
        } else if (direction[i] < 0) {
            step[i] = -1;
            tNext[i] = (static_cast<float>(cell[i]) * cellSize - origin[i]) / direction[i];
            tDelta[i] = -cellSize / direction[i];
        } else {
            step[i] = 0;
            tNext[i] = std::numeric_limits<float>::infinity();
            tDelta[i] = tNext[i];
        }
    }
    for (;;) {
        VisitCell(cell[0], cell[1], cell[2], visit);
        int axis = tNext[0] < tNext[1] ? (tNext[0] < tNext[2] ? 0 : 2) : (tNext[1] < tNext[2] ? 1 : 2);
        if (tNext[axis] > std::min(maxDistance, cutoff) || step[axis] == 0) return;
        cell[axis] += step[axis];
        if (cell[axis] < boundsMin[axis] || cell[axis] > boundsMax[axis]) return;
        tNext[axis] += tDelta[axis];
    }
}

} // namespace engine
