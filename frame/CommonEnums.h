#pragma once
// The two enumerations of the game's vocabulary that the framework and the save data use
// too, so they live below the game's level code. The rest are in data/GameEnums.h.

#include <cstdint>
#include <iterator>

#include "engine/content/FieldCodec.h"

enum class DataType : std::int32_t { None = 0, Gold = 1, Level = 2, Day = 3, Gem = 4 };
enum class Language : std::int32_t { None = 0, Ch = 1, En = 2 };

template <>
struct engine::EnumNames<DataType> {
    static constexpr const char* Names[] = {"None", "Gold", "Level", "Day", "Gem"};
};
template <>
struct engine::EnumNames<Language> {
    static constexpr const char* Names[] = {"None", "Ch", "En"};
};

// The value's own name ("Gold"); "" for a value outside the enumeration.
template <engine::NamedEnum E>
const char* ToString(E value) {
    const auto index = static_cast<std::int64_t>(value);
    const auto count = static_cast<std::int64_t>(std::size(engine::EnumNames<E>::Names));
    return index >= 0 && index < count ? engine::EnumNames<E>::Names[index] : "";
}
