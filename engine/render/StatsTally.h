#pragma once
// Renderer counters summed over frames, for the window's --stats lines and the benchmarks:
// the mean per frame and the largest frame of each figure.

#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class StatsTally {
public:
    void Add(const RenderStats& frame);
    void Clear() { *this = StatsTally{}; }
    int Frames() const { return frames; }
    // "draws 42 (max 44), triangles 91234 (max ...), state changes ..., uniform uploads ...,
    // meshes ... (merged ...), shadow casters ... (static shadow drawn N times), pixels
    // redrawn ..., shown ..." with means per frame (and the count of static shadow redraws).
    std::string Line() const;
    double MeanDrawCalls() const { return frames ? static_cast<double>(drawCalls) / frames : 0; }
    double MeanTriangles() const { return frames ? static_cast<double>(triangles) / frames : 0; }
    double MeanStateChanges() const { return frames ? static_cast<double>(stateChanges) / frames : 0; }
    double MeanUniformUploads() const { return frames ? static_cast<double>(uniformUploads) / frames : 0; }
    int MaxDrawCalls() const { return maxDrawCalls; }
    double MeanRedrawnPixels() const { return frames ? static_cast<double>(redrawn) / frames : 0; }
    double MeanShownPixels() const { return frames ? static_cast<double>(shown) / frames : 0; }

private:
    int frames = 0;
    long long drawCalls = 0, triangles = 0, stateChanges = 0, uniformUploads = 0, meshes = 0, merged = 0, casters = 0, redrawn = 0, shown = 0, shadowRedraws = 0;
    int maxDrawCalls = 0, maxStateChanges = 0, maxUniformUploads = 0;
    long long maxTriangles = 0;
};

} // namespace engine
