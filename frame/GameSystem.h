#pragma once
// General static operations of the game: random number sets and draws, panel opening by
// pool path, the pointer-over-button test, child removal, particle colours and the message
// shorthand. The rooms above add their own operations under the same name, each in its room:
// Data::GameSystem (data/GameSystem.h: calendar, language), Game::GameSystem
// (game/GameSystem.h: animation states), Ui::GameSystem (ui/GameSystem.h: the prompt toast).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"

namespace engine {
class ParticleSystem;
}

namespace Frame {

class GameSystem {
public:
    GameSystem() = default;

    // `length` draws from min to max - 1, each call with its own fresh seed. Without Repeat
    // the values are distinct and never 0; when the range cannot hold that many, one error
    // line and an empty array.
    static std::vector<int> Random(int length, int min, int max, bool Repeat);
    // The same, drawing from the caller's generator.
    std::vector<int> Random1(engine::RandomGenerator& rm, int length, int min, int max, bool Repeat);
    // 4 bytes from a strong source as a little-endian signed integer (negative ones too).
    int GetRandomSeed();

    // 0 to the largest int, from the strong source.
    static int Next();
    // 0 to max - 1; max <= 0 gives 0 with one error line.
    static int Next(int max);
    // min to max - 1; max <= min gives min with one error line.
    static int Next(int min, int max);

    // What Next makes of the 4 bytes it read as `bits`: their absolute value, with the
    // smallest value (which has none) taken as 0. Public for tests.
    static int NonNegative(std::int32_t bits);

    // Shows the child of `_parent` whose pool path contains `_path` (the last such, drawn
    // above its siblings), hiding the others when `_closeOther`; without one, a new node
    // from the pool.
    static engine::Node* OpenUi(engine::Node* _parent, const std::string& _path, bool _closeOther);

    // Whether an interface button lies under the mouse pointer, leaving out hits tagged with one
    // of `ignoreTags` (none: leave out nothing).
    static bool IsClickUIBtn(const std::vector<std::string>* ignoreTags = nullptr);
    // The same at a screen point (pixels from the top-left corner).
    static bool IsClickUIBtn(engine::Vec2 screenPoint, const std::vector<std::string>* ignoreTags);

    // One constant start colour.
    static void ChangeParticleColor(engine::ParticleSystem* particle, engine::Color color);

    // Every child present at the call goes at the end of the frame.
    static void DestoryChildren(engine::Node* trans);

    // Posts a new message of this type to the message center.
    static void SendMessage(const std::string& _type);

private:
    static std::vector<int> Draw(engine::RandomGenerator& rm, int length, int min, int max, bool Repeat);
    static std::int32_t Refill();

    // Refilled from the strong source by each Next.
    static inline std::array<std::uint8_t, 4> rb{};
};

} // namespace Frame
