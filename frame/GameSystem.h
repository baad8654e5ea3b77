#pragma once
// General static operations of the game: random number sets and draws, panel opening by
// pool path, the pointer-over-button test, child removal, particle colours and the message
// shorthand.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"

namespace engine {
class Animator;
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

    // --- Calendar and day tracking (defined in data/Calendar.cpp) ---
    // Components of the local date and time now, each read from the clock anew.
    static std::int32_t GetYear();
    static std::int32_t GetMonth();
    static std::int32_t GetDay();
    static std::int32_t GetHour();
    static std::int32_t GetMinute();
    static std::int32_t GetSecond();
    // "2024/3/5/9/7/2"
    static std::string GetData();
    // "2024-03-05 09:07:02"
    static std::string GetHttpData();
    // Whole minutes from the given local time to now; 0 with one log line if it does not read.
    static std::int32_t OutlineTime(const std::string& _leaveTime);
    // The daily refresh: clears the signed-in-today mark on a later calendar day.
    static void ResetData();
    // Milliseconds since 1970-01-01 UTC.
    static std::int64_t MsTime();
    // The day counter step: whole days since its first run, logged once a day.
    static void GameDayCount();

    // --- Prompt toast (defined in ui/Prompt.cpp) ---
    // Shows a toast with this text under the prompt parent (Prompt::Parent).
    static void ShowPromptDialogBox(const std::string& _content);

    // --- Localisation (defined in data/Localisation.cpp) ---
    // Chooses the save's language from the device's and posts "ChangeLanguage" (first run only).
    static void AdaptLanguage();

    // --- Animation states (defined in game/GameSystemAnimation.cpp) ---
    // The state name of the last switch carried out, shared by every controller of the game.
    static inline std::optional<std::string> LastState;
    // Clears every parameter of `states` and sets `State` (only clears with `Stop`); a repeat
    // of the last name anywhere costs nothing unless `reset`.
    static void ChangeAnima(engine::Animator* animator, const std::string& State, const std::vector<std::string>& states,
                            bool reset, bool Stop);
    // The animator's parameter index for each of a list of states, looked up on first use and
    // again when the animator or its controller changes.
    struct AnimaParameters {
        const void* Animator = nullptr;
        const void* Controller = nullptr;
        std::vector<int> Indices;
    };
    // The same for a caller that switches every frame: `State` is `states[state]`, and the
    // parameters are set by index through `parameters`, not found by name.
    static void ChangeAnima(engine::Animator* animator, const std::string& State, int state,
                            const std::vector<std::string>& states, AnimaParameters& parameters, bool reset, bool Stop);
    // The named clip's length over the square of layer 0's state speed; 0 when no clip has it.
    static float GetAnimatorLength(const engine::Animator* animator, const std::string& name);
    // --- end of animation states ---

private:
    static std::vector<int> Draw(engine::RandomGenerator& rm, int length, int min, int max, bool Repeat);
    static std::int32_t Refill();

    // Refilled from the strong source by each Next.
    static inline std::array<std::uint8_t, 4> rb{};
};

} // namespace Frame
