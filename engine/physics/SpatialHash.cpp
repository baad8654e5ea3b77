/*
 * Lists ids by the grid cells their bounds touch, or in one shared list when they touch too many.
 * Set works out the range of cells, and `filed` remembers it per id, so a later Set can tell that
 * nothing changed, and Unfile can walk the same cells to take the id out. Those ranges mean
 * nothing under another cell size, so changing it empties the grid and ids must be Set again.
 */
#include "engine/physics/SpatialHash.h"

#include <cmath>

namespace engine {

namespace {
// Cell coordinates are packed 21 bits each; the grid spans 2^21 cells on every axis.
constexpr int CellLimit = 1 << 20;
// Bounds that would be filed in more cells than this go to the list every query visits.
constexpr long LargeCellCount = 64;
} // namespace

SpatialHash::SpatialHash(float size) : cellSize(size > 0 ? size : 4) {}

void SpatialHash::SetCellSize(float size) {
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(size > 0) || size == cellSize) return;
    grid.clear();
    large.clear();
    for (Cells& c : filed) c = Cells{};
    boundsMin[0] = boundsMin[1] = boundsMin[2] = 0;
    // A maximum below the minimum marks an empty grid, which File and Ray test for.
    boundsMax[0] = boundsMax[1] = boundsMax[2] = -1;
    cellSize = size;
}

// Floors rather than truncates: with cells of 4, -0.5 falls in cell -1, not 0. Clamping comes
// before the cast, since an int cannot hold every float.
int SpatialHash::CellOf(float coordinate) const {
    float cell = std::floor(coordinate / cellSize);
    if (!(cell >= -CellLimit)) return -CellLimit; // also NaN
    if (cell > CellLimit - 1) return CellLimit - 1;
    return static_cast<int>(cell);
}

SpatialHash::Key SpatialHash::KeyOf(int x, int y, int z) {
    // The offset makes coordinates non-negative, so -1 packs as 1048575 and neighbouring fields
    // stay untouched.
    auto part = [](int v) { return static_cast<Key>(v + CellLimit) & ((Key(1) << 21) - 1); };
    return part(x) | (part(y) << 21) | (part(z) << 42);
}

SpatialHash::Cells SpatialHash::CellsOf(const Aabb& bounds) const {
    Cells c;
    long count = 1;
    for (int i = 0; i < 3; ++i) {
        c.Min[i] = CellOf(bounds.Min[i]);
        c.Max[i] = CellOf(bounds.Max[i]);
        // Both ends count: 4 x 4 x 4 cells make 64 and stay in the grid, 5 x 4 x 4 make 80 and do
        // not.
        count *= static_cast<long>(c.Max[i] - c.Min[i]) + 1;
    }
    c.Large = count > LargeCellCount;
    return c;
}

bool SpatialHash::Contains(int id) const {
    return id >= 0 && static_cast<size_t>(id) < filed.size() && filed[static_cast<size_t>(id)].Filed;
}

void SpatialHash::Set(int id, const Aabb& bounds) {
    auto index = static_cast<size_t>(id);
    if (index >= filed.size()) {
        filed.resize(index + 1);
        // FirstVisit indexes `seen` by id without a check, so it grows with `filed`.
        seen.resize(index + 1, 0);
    }
    Cells next = CellsOf(bounds);
    next.Filed = true;
    Cells& now = filed[index];
    if (now.Filed && now.Large == next.Large && std::equal(now.Min, now.Min + 3, next.Min) &&
        std::equal(now.Max, now.Max + 3, next.Max)) {
        return; // same cells: the common case for a collider moving inside its cell
    }
    // Unfile needs the old range, so the record is overwritten last.
    if (now.Filed) Unfile(id, now);
    File(id, next);
    filed[index] = next;
}

void SpatialHash::Remove(int id) {
    if (!Contains(id)) return;
    Cells& c = filed[static_cast<size_t>(id)];
    Unfile(id, c);
    c = Cells{};
}

void SpatialHash::File(int id, const Cells& c) {
    if (c.Large) {
        large.push_back(id);
        return;
    }
    for (int x = c.Min[0]; x <= c.Max[0]; ++x) {
        for (int y = c.Min[1]; y <= c.Max[1]; ++y) {
            for (int z = c.Min[2]; z <= c.Max[2]; ++z) grid[KeyOf(x, y, z)].push_back(id);
        }
    }
    bool empty = boundsMin[0] > boundsMax[0];
    for (int i = 0; i < 3; ++i) {
        boundsMin[i] = empty ? c.Min[i] : std::min(boundsMin[i], c.Min[i]);
        boundsMax[i] = empty ? c.Max[i] : std::max(boundsMax[i], c.Max[i]);
    }
}

void SpatialHash::Unfile(int id, const Cells& c) {
    if (c.Large) {
        std::erase(large, id);
        return;
    }
    for (int x = c.Min[0]; x <= c.Max[0]; ++x) {
        for (int y = c.Min[1]; y <= c.Max[1]; ++y) {
            for (int z = c.Min[2]; z <= c.Max[2]; ++z) {
                auto it = grid.find(KeyOf(x, y, z));
                if (it == grid.end()) continue;
                auto& ids = it->second;
                auto at = std::find(ids.begin(), ids.end(), id);
                if (at != ids.end()) {
                    *at = ids.back();
                    // Swapping with the last id avoids shifting the rest; order within a cell is
                    // not kept.
                    ids.pop_back();
                }
                if (ids.empty()) grid.erase(it);
            }
        }
    }
}

} // namespace engine
