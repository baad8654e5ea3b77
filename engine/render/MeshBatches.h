#pragma once
// How the renderer submits the scene's meshes, on the CPU side (no GL here, so it is tested
// without a context). Each frame it reads the enabled mesh renderers; a mesh that has kept
// its place, colour and look for a few frames is merged into a static batch: its triangles
// baked into world space, tinted by its base colour, with the other still meshes of the same
// patch of ground (a square of ChunkSize units), so the static town draws in a few calls per
// pass and patches out of view are skipped. A merged mesh that changes in any way leaves its
// batch at once and waits longer before it may join again, so a mesh that moves now and then
// does not rebuild its batch every frame. Meshes that move (the bus, students, animated
// parts) are drawn from a list rebuilt each frame (docs/render.md).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShapeMesh.h"

namespace engine {

// A mesh's triangles in its node's space, and their bounds.
struct MeshSource {
    const std::vector<MeshVertex>* Vertices = nullptr;
    const std::vector<std::uint32_t>* Indices = nullptr;
    Vec3 Low{0}, High{0};
    bool TwoSided = false; // planes: seen from both sides, never culled by facing
    bool Usable() const { return Vertices && Indices && !Indices->empty(); }
};

// An axis-aligned box in world space; empty until something is added.
struct WorldBox {
    Vec3 Low{1e30f}, High{-1e30f};
    bool Empty() const { return !(Low.x <= High.x && Low.y <= High.y && Low.z <= High.z); }
    void Add(const WorldBox& other) {
        Low = glm::min(Low, other.Low);
        High = glm::max(High, other.High);
    }
};

// The world box around a local box placed by a node's matrix (its eight corners).
WorldBox PlaceBox(const Mat4& model, Vec3 low, Vec3 high);

// The view volume of a clip matrix (a view-projection, GL's -w..w clip space). A box is seen
// unless it lies wholly outside one of the six planes, so a box across an edge is kept.
class Frustum {
public:
    Frustum() = default; // sees everything
    explicit Frustum(const Mat4& clip);
    bool Sees(const WorldBox& box) const;

private:
    std::array<Vec4, 6> planes{};
    bool everything = true;
};

// The room a caster's shadow can fall in: its box swept along the light's direction down to
// `groundY` (the lowest surface of the scene). A caster whose room the camera does not see
// throws no shadow into the picture.
WorldBox ShadowRoom(const WorldBox& caster, Vec3 lightDirection, float groundY);
// A light whose direction's y lies above this is too low (or rising): its shadows have no end.
constexpr float LowestShadowLight = -0.05f;

// A mesh renderer as it is drawn this frame.
struct MeshDraw {
    const MeshRenderer* Renderer = nullptr;
    MeshSource Source;
    Mat4 Model{1};
    WorldBox Box;
    Color Colour; // the base colour
    bool Moved = true; // changed since the last frame, or new: a kept picture is drawn again there
};

// Appends a mesh's triangles baked into world space: positions and normals placed by its
// matrix, vertex colours times its base colour, and the winding kept for mirrored nodes.
void Bake(const MeshDraw& draw, std::vector<MeshVertex>& vertices, std::vector<std::uint32_t>& indices);

// World-space triangles of merged meshes: the shadow casters' triangles come first. Within
// each part the meshes lie in rows of small cells of ground, and each keeps its range of
// indices and its box (a Piece), so a frame that draws a small part of the picture again
// draws a short range of the batch.
struct StaticBatch {
    struct Piece {
        int First = 0, Count = 0;
        WorldBox Box;
    };
    std::vector<MeshVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    std::vector<Piece> Pieces; // in index order
    int CasterIndices = 0;
    bool TwoSided = false;
    WorldBox Box, CasterBox;
    // The middle of its patch of ground: where the batch is, whoever its members are, so that
    // batches drawn near to far keep their order when one gains or loses a mesh.
    Vec3 Anchor{0};
    int Members = 0, CasterMembers = 0;
    std::uint64_t Version = 0; // grows with every rebuild: the GPU copy follows it
};

// The index range [first, first + count) narrowed to the pieces in it that `view` sees, as
// runs (first, count) in `runs`, each from a seen piece to the end of a later one: a run ends
// where more than `gap` indices of unseen pieces follow it (one more draw call costs about as
// much as drawing that many indices that land outside the view). `pieces` lie in index order.
void PieceRanges(const std::vector<StaticBatch::Piece>& pieces, int first, int count, const Frustum& view, int gap,
                 std::vector<std::pair<int, int>>& runs);

class MeshBatches {
public:
    using SourceLookup = std::function<MeshSource(const MeshRenderer&)>;
    explicit MeshBatches(SourceLookup lookup) : lookup(std::move(lookup)) {}

    // Off: nothing is merged and every mesh is in Moving() (the plain path, for comparison).
    bool Merging = true;
    // Frames a new mesh must stay unchanged before it is merged (one: a level's town joins on
    // its second frame); each time it leaves a batch the wait doubles (up to MaxWait).
    int StillFrames = 1;
    int MaxWait = 3600;
    float ChunkSize = 16;
    float CellSize = 4; // the rows of cells a batch's meshes are ordered in

    // Reads the enabled mesh renderers on active nodes and updates the batches.
    void Gather(World& world);

    // This frame's meshes that are not merged, in scene order.
    const std::vector<MeshDraw>& Moving() const { return moving; }
    // Where meshes were before they changed this frame (moved, left a batch, are no longer
    // drawn) and where meshes joined a batch, and whether each casts a shadow: a picture kept
    // from the last frame is drawn again there (with Moving()'s meshes marked Moved).
    struct Change {
        WorldBox Box;
        bool Casts = false;
    };
    const std::vector<Change>& Changed() const { return changed; }
    // Every batch; some may be empty.
    const std::vector<StaticBatch>& Batches() const { return batches; }
    int MergedCount() const { return merged; }
    // How many times a batch was baked again (for tests and tuning).
    std::uint64_t Rebuilds() const { return rebuilds; }

private:
    struct Tracked {
        const MeshRenderer* Renderer = nullptr;
        MeshSource Source;
        Mat4 Model{1};
        WorldBox Box;
        Color Colour;
        bool Casts = true;
        int Still = 0;
        int Wait = 0;
        int Batch = -1;
        std::uint64_t Seen = 0;
    };

    void Join(std::uint64_t id, Tracked& t);
    void Leave(Tracked& t);
    void Rebuild(int batch);

    SourceLookup lookup;
    std::unordered_map<std::uint64_t, Tracked> tracked;
    std::map<std::tuple<int, int, bool>, int> batchAt; // (chunk x, chunk z, two-sided) -> batch
    std::vector<StaticBatch> batches;
    std::vector<std::vector<std::uint64_t>> members; // by batch
    std::vector<char> dirty;                          // by batch
    std::vector<MeshDraw> moving;
    std::vector<Change> changed;
    std::uint64_t frame = 0;
    std::uint64_t rebuilds = 0;
    int merged = 0;
};

} // namespace engine
