#pragma once
// The advertising and analytics SDK, as far as the game uses it: set up once at boot.
// This build ships no advertising; setting up only records that it happened.

namespace engine {

class AdSdk {
public:
    static void Setup();
};

} // namespace engine
