#pragma once
// Stand-in for the game vocabulary's enums until the framework branch lands.

#include <cstdint>

enum class GameState : std::int32_t { None = 0, Enter = 1, Game = 2, Run = 3, Arrive = 4, End = 5 };
enum class DataType : std::int32_t { None = 0, Gold = 1, Level = 2, Day = 3, Gem = 4 };
enum class Language : std::int32_t { None = 0, Ch = 1, En = 2 };
