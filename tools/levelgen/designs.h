// The shape designs of the generated levels and which level gets which.
#pragma once

#include "build.h"
#include "layout.h"

#include <string>

namespace levelgen {

struct Generated {
    Layout layout;
    std::string name; // what the level shows
};

// A generated level (every level except 0 and 85). Levels are designed in order, each with
// a family of shapes fit for its layers and tiles that has been used least so far (levels 1
// and 221 have designs of their own); when a family cannot meet the level's counts the next
// one is taken. Exits the program when no family can.
const Generated& generated_level(int level);

// The unused 37 x 20 board layout of the menu table (2 layers, 112 tiles).
Generated menu_board();

} // namespace levelgen
