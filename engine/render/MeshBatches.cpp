/*
 * Sorts the scene's meshes into merged batches and a per-frame list, and supplies the box tests
 * for culling them. Gather drives it by comparing each usable renderer with its tracked record.
 * Join and Leave only update the bookkeeping and mark a batch dirty; Rebuild then bakes each dirty
 * batch once at the end, however many meshes came or went. The lists batches, members and dirty
 * share one index, held by batchAt and Tracked::Batch, and no batch is ever removed, so an index
 * stays valid.
 */
#include "engine/render/MeshBatches.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine {

WorldBox PlaceBox(const Mat4& model, Vec3 low, Vec3 high) {
    WorldBox box;
    // Bits 0, 1 and 2 of the corner pick high or low for x, y and z: corner 5 is high x, low y,
    // high z. All eight are needed because a rotation can make any of them the outermost.
    for (int corner = 0; corner < 8; ++corner) {
        Vec3 local((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
        Vec3 p = Vec3(model * Vec4(local, 1));
        box.Low = glm::min(box.Low, p);
        box.High = glm::max(box.High, p);
    }
    return box;
}

Frustum::Frustum(const Mat4& clip) : everything(false) {
    // Rows of the clip matrix (glm is column-major): w ± x, w ± y, w ± z >= 0 inside.
    Vec4 row[4];
    for (int r = 0; r < 4; ++r) row[r] = Vec4(clip[0][r], clip[1][r], clip[2][r], clip[3][r]);
    // Left, right, bottom, top, near, far. The planes are not normalised, since Sees only needs
    // the sign of the distance.
    planes = {row[3] + row[0], row[3] - row[0], row[3] + row[1], row[3] - row[1], row[3] + row[2], row[3] - row[2]};
}

bool Frustum::Sees(const WorldBox& box) const {
    if (everything) return true;
    if (box.Empty()) return false;
    for (const Vec4& p : planes) {
        // The corner furthest along the plane's normal: if even it is outside, all are.
        Vec3 far(p.x >= 0 ? box.High.x : box.Low.x, p.y >= 0 ? box.High.y : box.Low.y, p.z >= 0 ? box.High.z : box.Low.z);
        // For the plane (1, 0, 0, 5), inside means x >= -5: a box from x -9 to -6 gives -6 + 5 =
        // -1 and is rejected.
        if (glm::dot(Vec3(p), far) + p.w < 0) return false;
    }
    return true;
}

WorldBox ShadowRoom(const WorldBox& caster, Vec3 lightDirection, float groundY) {
    WorldBox room = caster;
    if (caster.Empty()) return room;
    // This also keeps the division below away from zero: past this test, a shadow travels at most
    // 20 times the caster's height above the ground.
    if (lightDirection.y > LowestShadowLight) {
        // A low or rising light throws shadows without end: the caster may matter anywhere.
        room.Low = Vec3(-1e30f);
        room.High = Vec3(1e30f);
        return room;
    }
    // How many times the light direction must be added for the box's top to reach the ground: top
    // 10, ground 0 and light y -0.5 give 20. A caster wholly below the ground gets 0.
    float drop = std::max(caster.High.y - groundY, 0.0f) / -lightDirection.y;
    WorldBox end{caster.Low + lightDirection * drop, caster.High + lightDirection * drop};
    room.Add(end);
    // Nothing lies below the ground to catch a shadow.
    room.Low.y = std::max(room.Low.y, std::min(caster.Low.y, groundY));
    return room;
}

void Bake(const MeshDraw& draw, std::vector<MeshVertex>& vertices, std::vector<std::uint32_t>& indices) {
    const MeshSource& s = draw.Source;
    if (!s.Usable()) return;
    const glm::mat3 linear(draw.Model);
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling. It
    // does not keep their length: a uniform scale of 2 halves it.
    const glm::mat3 normal = glm::transpose(glm::inverse(linear));
    const bool mirrored = glm::determinant(linear) < 0;
    const Color c = draw.Colour;
    const Vec4 tint(c.R, c.G, c.B, c.A);
    // Taken before any vertex is added, since the mesh's indices count from its own first vertex:
    // with 100 vertices already there, index 2 becomes 102.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // Room for this mesh in doubling steps: reserving exactly what each mesh adds would copy
    // the whole list again for every mesh (a stream of the whole town on the first frames).
    auto grow = [](auto& list, size_t more) {
        // With size 900, capacity 1000 and 200 more to come, this reserves 2000 rather than 1100.
        if (list.size() + more > list.capacity()) list.reserve(std::max(list.size() + more, list.capacity() * 2));
    };
    grow(vertices, s.Vertices->size());
    for (const MeshVertex& v : *s.Vertices) {
        MeshVertex out = v;
        out.Position = Vec3(draw.Model * Vec4(v.Position, 1));
        out.Normal = normal * v.Normal;
        out.Colour = tint * v.Colour;
        vertices.push_back(out);
    }
    const std::vector<std::uint32_t>& in = *s.Indices;
    grow(indices, in.size());
    // One or two indices left over at the end form no triangle and are ignored.
    for (size_t i = 0; i + 2 < in.size(); i += 3) {
        // A mirrored node turns its faces inside out: swapping two corners turns them back.
        indices.push_back(base + in[i]);
        indices.push_back(base + in[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + in[mirrored ? i + 1 : i + 2]);
    }
}

void PieceRanges(const std::vector<StaticBatch::Piece>& pieces, int first, int count, const Frustum& view, int gap,
                 std::vector<std::pair<int, int>>& runs) {
    runs.clear();
    int low = 0, high = -1; // the open run
    for (const StaticBatch::Piece& piece : pieces) {
        // Only a piece's start is tested, so the range should end on a piece boundary, as
        // CasterIndices does.
        if (piece.First < first || piece.First >= first + count || !view.Sees(piece.Box)) continue;
        // The distance runs from the end of the last seen piece. With seen pieces at 0-30 and
        // 90-120, a gap of 50 gives runs (0, 30) and (90, 30), while 60 gives one run (0, 120).
        if (high >= low && piece.First - high > gap) {
            runs.push_back({low, high - low});
            high = -1;
        }
        // high below low means no run is open, so this piece starts one.
        if (high < low) low = piece.First;
        high = std::max(high, piece.First + piece.Count);
    }
    if (high > low) runs.push_back({low, high - low});
}

void MeshBatches::Gather(World& world) {
    ++frame;
    moving.clear();
    changed.clear();
    // Merging was switched off: the batches empty out. Still and Wait are kept, so unchanged
    // meshes can join again in the first frame after it is switched back on.
    if (!Merging && merged > 0) {
        for (auto& [id, t] : tracked) {
            if (t.Batch >= 0) Leave(t);
        }
    }
    for (MeshRenderer* m : *world.ActiveComponents<MeshRenderer>()) {
        if (!m->Enabled()) continue;
        MeshSource source = lookup(*m);
        if (!source.Usable()) continue;
        const Mat4 model = m->GetNode().LocalToWorld();
        auto [it, fresh] = tracked.try_emplace(m->InstanceId());
        Tracked& t = it->second;
        // Vertex and index lists are compared by address, so a mesh edited in place counts as
        // unchanged.
        const bool same = !fresh && t.Renderer == m && t.Model == model && t.Colour == m->BaseColor &&
                          t.Source.Vertices == source.Vertices && t.Source.Indices == source.Indices &&
                          t.Casts == m->CastShadows;
        t.Seen = frame;
        if (!same) {
            // Has to be recorded before t.Box is overwritten below.
            if (!fresh) changed.push_back({t.Box, t.Casts}); // where it was
            if (t.Batch >= 0) {
                Leave(t);
                // By default the wait goes 1, 2, 4 and so on, reaching 3600 on the twelfth leave.
                // The inner max lets a StillFrames of 0 double as well.
                t.Wait = std::min(std::max(t.Wait, 1) * 2, MaxWait);
            }
            if (fresh) t.Wait = StillFrames;
            t.Renderer = m;
            t.Source = source;
            t.Model = model;
            t.Box = PlaceBox(model, source.Low, source.High);
            t.Colour = m->BaseColor;
            t.Casts = m->CastShadows;
            t.Still = 0;
        } else if (t.Batch < 0) {
            ++t.Still;
        }
        // With StillFrames 1, a new mesh has Still 0 on its first frame and is listed as moving;
        // on the second Still is 1 and it joins.
        if (t.Batch < 0 && Merging && t.Still >= t.Wait) Join(it->first, t);
        if (t.Batch < 0) moving.push_back({m, t.Source, t.Model, t.Box, t.Colour, t.Still == 0});
    }
    // Meshes no longer drawn (destroyed, disabled, deactivated) leave their batches.
    for (auto it = tracked.begin(); it != tracked.end();) {
        if (it->second.Seen == frame) {
            ++it;
            continue;
        }
        changed.push_back({it->second.Box, it->second.Casts});
        if (it->second.Batch >= 0) Leave(it->second);
        // The wait is forgotten too: a mesh that comes back starts again from StillFrames.
        it = tracked.erase(it);
    }
    // Runs after all joins, leaves and erasures, because Rebuild looks its members up in tracked.
    for (size_t b = 0; b < batches.size(); ++b) {
        if (dirty[b]) Rebuild(static_cast<int>(b));
    }
}

void MeshBatches::Join(std::uint64_t id, Tracked& t) {
    Vec3 centre = (t.Box.Low + t.Box.High) * 0.5f;
    // floor, not a plain cast, which would round towards zero: x -3 belongs to chunk -1, not 0.
    // Using the centre puts a mesh that crosses an edge in exactly one chunk.
    auto key = std::tuple{static_cast<int>(std::floor(centre.x / ChunkSize)),
                          static_cast<int>(std::floor(centre.z / ChunkSize)), t.Source.TwoSided};
    // The size before the append is the index the new batch will get.
    auto [it, fresh] = batchAt.try_emplace(key, static_cast<int>(batches.size()));
    if (fresh) {
        batches.emplace_back();
        batches.back().TwoSided = t.Source.TwoSided;
        // Chunk 2 of size 16 spans 32 to 48, so its middle is 40.
        batches.back().Anchor = Vec3((static_cast<float>(std::get<0>(key)) + 0.5f) * ChunkSize, 0,
                                     (static_cast<float>(std::get<1>(key)) + 0.5f) * ChunkSize);
        members.emplace_back();
        dirty.push_back(0);
    }
    t.Batch = it->second;
    changed.push_back({t.Box, t.Casts});
    members[static_cast<size_t>(t.Batch)].push_back(id);
    dirty[static_cast<size_t>(t.Batch)] = 1;
    ++merged;
}

void MeshBatches::Leave(Tracked& t) {
    // The rebuild at the end of the frame drops it from the batch's members.
    dirty[static_cast<size_t>(t.Batch)] = 1;
    t.Batch = -1;
    --merged;
}

void MeshBatches::Rebuild(int b) {
    auto index = static_cast<size_t>(b);
    dirty[index] = 0;
    ++rebuilds;
    StaticBatch& batch = batches[index];
    std::vector<std::uint64_t>& list = members[index];
    // Drop those that left (or were forgotten); keep the order of joining.
    std::erase_if(list, [&](std::uint64_t id) {
        auto it = tracked.find(id);
        return it == tracked.end() || it->second.Batch != b;
    });
    batch.Vertices.clear();
    batch.Indices.clear();
    batch.Pieces.clear();
    batch.Box = {};
    batch.CasterBox = {};
    batch.Members = static_cast<int>(list.size());
    batch.CasterMembers = 0;
    // Row by row of cells, in joining order within a cell: the meshes near each other are
    // near in the index list.
    std::vector<std::pair<std::tuple<int, int>, std::uint64_t>> ordered;
    for (std::uint64_t id : list) {
        const WorldBox& box = tracked.at(id).Box;
        const Vec3 centre = (box.Low + box.High) * 0.5f;
        // z comes first, so a row runs along x: with cells of 4, a centre at x 5, z 9 gets the key
        // (2, 1).
        ordered.push_back({{static_cast<int>(std::floor(centre.z / CellSize)), static_cast<int>(std::floor(centre.x / CellSize))}, id});
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Casters go first so that a shadow pass can draw the indices from 0 to CasterIndices as one
    // range.
    for (int pass = 0; pass < 2; ++pass) {
        const bool casters = pass == 0;
        for (const auto& [cell, id] : ordered) {
            const Tracked& t = tracked.at(id);
            if (t.Casts != casters) continue;
            // Read before Bake appends, so the growth of the index list gives the piece's count.
            const int first = static_cast<int>(batch.Indices.size());
            Bake({t.Renderer, t.Source, t.Model, t.Box, t.Colour}, batch.Vertices, batch.Indices);
            batch.Pieces.push_back({first, static_cast<int>(batch.Indices.size()) - first, t.Box});
            batch.Box.Add(t.Box);
            if (casters) {
                batch.CasterBox.Add(t.Box);
                ++batch.CasterMembers;
            }
        }
        if (casters) batch.CasterIndices = static_cast<int>(batch.Indices.size());
    }
    ++batch.Version;
}

} // namespace engine
