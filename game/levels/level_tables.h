// The built-in level catalogue: static string tables, one layout per element.
//
// Board notation: 'x' a tile, '.' an empty cell, '-' ends a row, '/' ends a layer, 'z' ends the
// layout. Levels 0..49 live in LevelRandTableA0, 50..99 in A1, 100..149 in A2, 150..199 in A3
// and 200..221 in A4; each table ends with two "z" entries.
#pragma once

#include <array>
#include <string_view>

namespace game {

struct LevelRandTableA0 {
    static const std::array<std::string_view, 52> TabDef0;
};
struct LevelRandTableA1 {
    static const std::array<std::string_view, 52> TabDef0;
};
struct LevelRandTableA2 {
    static const std::array<std::string_view, 52> TabDef0;
};
struct LevelRandTableA3 {
    static const std::array<std::string_view, 52> TabDef0;
};
struct LevelRandTableA4 {
    static const std::array<std::string_view, 24> TabDef0;
};
// Element 0: a 37 x 20 layout of 2 layers and 112 tiles in the board notation.
// Element 1: the main menu's model in the '#'/'@' notation with '+' between layers.
// The remaining elements are never read and are not carried.
struct LevelTable0 {
    static const std::array<std::string_view, 2> TabDef0;
};

// The layout of a level number by the five table ranges (200 and above read table A4).
std::string_view LevelLayout(int level);

} // namespace game
