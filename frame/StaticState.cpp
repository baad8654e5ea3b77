#include "frame/StaticState.h"

#include <algorithm>
#include <vector>

namespace Frame {

namespace {
std::vector<StaticState::Reset>& Resets() {
    static std::vector<StaticState::Reset> resets;
    return resets;
}
} // namespace

void StaticState::Register(Reset reset) {
    auto& resets = Resets();
    if (reset && std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void StaticState::ResetAllForTests() {
    // A copy: a reset may register another holder it touches.
    std::vector<Reset> resets = Resets();
    for (Reset reset : resets) reset();
}

} // namespace Frame
