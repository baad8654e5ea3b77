/*
 * Defines the game's enumerations with explicit values on a 32-bit base, and gives each a table of
 * names by specialising engine::EnumNames. In every table the entry at index n spells the
 * enumerator whose value is n. A new or moved enumerator therefore needs its name changed at the
 * same position.
 */
#pragma once
// The game's enumerations. Where a value becomes text (animation parameter names) the text
// is the value's own name, case included: ToString(BusAni::run) is "run".

#include <cstdint>

#include "frame/CommonEnums.h"

enum class GameState : std::int32_t { None = 0, Enter = 1, Game = 2, Run = 3, Arrive = 4, End = 5 };
// The mixed case is deliberate data: renaming `run` to `Run` here and in its table would change
// the animation parameter's text.
enum class BusAni : std::int32_t { Idle = 0, run = 1, aboard = 2 };
enum class StudentAni : std::int32_t { Anger = 0, Shangche = 1, Idle = 2, Hello = 3, Shake = 4 };
enum class LayoutType : std::int32_t { Vertical = 0, Horizontal = 1 };
enum class LanguageVersion : std::int32_t { English = 0, Double = 1 };
enum class NumberType : std::int32_t { Int = 0, Float = 1 };
enum class MenuType : std::int32_t { Menu0 = 0, Menu1 = 1, Menu2 = 2, Menu3 = 3 };
enum class Expression : std::int32_t { Efforts = 0, Dizzy = 1, Happy = 2, Injustice = 3 };

// The enumerations sit in the global namespace, so each specialisation names engine:: in full. For
// example, Arrive is 4 and Names[4] is "Arrive".
template <>
struct engine::EnumNames<GameState> {
    static constexpr const char* Names[] = {"None", "Enter", "Game", "Run", "Arrive", "End"};
};
template <>
struct engine::EnumNames<BusAni> {
    static constexpr const char* Names[] = {"Idle", "run", "aboard"};
};
template <>
struct engine::EnumNames<StudentAni> {
    static constexpr const char* Names[] = {"Anger", "Shangche", "Idle", "Hello", "Shake"};
};
template <>
struct engine::EnumNames<LayoutType> {
    static constexpr const char* Names[] = {"Vertical", "Horizontal"};
};
template <>
struct engine::EnumNames<LanguageVersion> {
    static constexpr const char* Names[] = {"English", "Double"};
};
template <>
struct engine::EnumNames<NumberType> {
    static constexpr const char* Names[] = {"Int", "Float"};
};
template <>
struct engine::EnumNames<MenuType> {
    static constexpr const char* Names[] = {"Menu0", "Menu1", "Menu2", "Menu3"};
};
template <>
struct engine::EnumNames<Expression> {
    static constexpr const char* Names[] = {"Efforts", "Dizzy", "Happy", "Injustice"};
};
