#include "game/levels/layout_decoder.h"

#include <algorithm>

namespace game {

namespace {
// Counters start at 2, so these are the last column and row counter values read as cells.
constexpr int kLastColumn = kLayoutMaxRowChars + 1;
constexpr int kLastRow = kLayoutMaxRows + 1;
constexpr int kTile = 120;
} // namespace

DecodedLayout DecodeLayout(std::string_view layout, LocGrid& loc) {
    LocGrid scratch;
    loc.fill(0);

    int column = 2, row = 2, layer = 0, maxColumn = 0, maxRow = 0, count = 0;
    bool ended = false;
    for (int i = 0; i < kLayoutMaxChars && !ended; ++i) {
        if (static_cast<size_t>(i) >= layout.size()) {
            ended = true; // the string ends without its 'z': read as if it stood here
            break;
        }
        const char c = layout[static_cast<size_t>(i)];
        if (c == 'z') {
            ended = true;
        } else if (layer >= kLayoutMaxLayers) {
            // Beyond the last layer the grid holds: skipped up to the 'z'.
        } else if (c == '-') {
            if (row <= kLastRow) maxColumn = std::max(maxColumn, std::min(column - 1, kLastColumn));
            ++row;
            column = 2;
        } else if (c == '/') {
            maxRow = std::max(maxRow, std::min(row, kLastRow));
            row = 2;
            column = 2;
            ++layer;
        } else if (c == 'x') {
            if (column <= kLastColumn && row <= kLastRow && count < kLayoutMaxTiles) {
                ++count;
                scratch(column, row, layer) = kTile;
            }
            ++column;
        } else {
            ++column;
        }
    }
    if (!ended) layer = 0; // no 'z' within the first 5000 characters: no layer at all

    DecodedLayout d;
    d.CardDefAmount = count;
    d.DefMaxX = maxColumn + 2;
    d.DefMaxY = maxRow + 2;
    d.DefMaxZ = layer;
    // Shift by two columns and flip the rows, so the text reads as the stack seen from the front.
    for (int z = 0; z < d.DefMaxZ; ++z)
        for (int y = 0; y < d.DefMaxY; ++y)
            for (int x = 2; x <= d.DefMaxX + 1; ++x)
                loc(x, y, z) = scratch(x - 2, d.DefMaxY - y, z);
    d.DefMaxX += 2;
    return d;
}

} // namespace game
