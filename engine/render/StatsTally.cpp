/*
 * Sums each frame's counters and keeps the largest value of some of them, then formats the lot as
 * one line of text. Means are worked out only when asked for, from the sums and the frame count,
 * so Add stays cheap.
 */
#include "engine/render/StatsTally.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void StatsTally::Add(const RenderStats& s) {
    ++frames;
    drawCalls += s.DrawCalls;
    triangles += s.Triangles;
    stateChanges += s.StateChanges;
    uniformUploads += s.UniformUploads;
    meshes += s.Meshes;
    merged += s.MergedMeshes;
    casters += s.ShadowCasters;
    redrawn += s.RedrawnPixels;
    shown += s.ShownPixels;
    shadowRedraws += s.StaticShadowRedraws;
    maxDrawCalls = std::max(maxDrawCalls, s.DrawCalls);
    maxTriangles = std::max(maxTriangles, s.Triangles);
    maxStateChanges = std::max(maxStateChanges, s.StateChanges);
    maxUniformUploads = std::max(maxUniformUploads, s.UniformUploads);
}

std::string StatsTally::Line() const {
    if (frames == 0) return "no frames";
    // Divides as double to keep the fraction: 87 draws over 2 frames print as 43.5. The return
    // above keeps frames from being 0 here.
    auto mean = [&](long long sum) { return static_cast<double>(sum) / frames; };
    char text[440];
    // A longer line would be cut at 439 characters, not overrun the buffer.
    std::snprintf(text, sizeof text,
                  "draws %.1f (max %d), triangles %.0f (max %lld), state changes %.1f (max %d), uniform uploads %.1f "
                  "(max %d), meshes %.1f (merged %.1f), shadow casters %.1f (static shadow drawn %lld times), pixels redrawn %.0f, shown %.0f",
                  mean(drawCalls), maxDrawCalls, mean(triangles), maxTriangles, mean(stateChanges), maxStateChanges,
                  mean(uniformUploads), maxUniformUploads, mean(meshes), mean(merged), mean(casters), shadowRedraws, mean(redrawn), mean(shown));
    return text;
}

} // namespace engine
