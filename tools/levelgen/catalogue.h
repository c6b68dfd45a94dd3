// The fixed frame of every level: row length, rows of each layer and the tile count, plus the
// layouts that are taken as they stand instead of being generated.
#pragma once

#include <string_view>
#include <vector>

#include "game/counts.h"

namespace levelgen {

inline constexpr int kLevelCount = game::kLevelCount;

struct LevelFrame {
    int width = 0;
    std::vector<int> rows; // rows of each layer, bottom layer first
    int tiles = 0;
    bool closingRow = false; // one empty row closed by '-' after the last layer
};

LevelFrame frame_of(int level);

extern const std::string_view kLevel0;
extern const std::string_view kLevel85;
extern const std::string_view kMenuModel;

} // namespace levelgen
