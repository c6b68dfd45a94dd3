// The board's layout decoder: turns a layout string into the board's occupancy grid.
//
// Notation: 'x' a tile (the column advances), '-' ends a row, '/' ends a row and a layer, 'z'
// ends the layout; any other character is an empty cell and advances the column. Cells are
// half a tile: the i-th character of a row (from 1) lands in column i + 3, the j-th of R rows
// of a layer in row R + 2 - j (the first text row is the highest), layer k in layer k.
//
// Limits of the grid, and what the decoder does beyond them (a valid layout never reaches
// them, so for those nothing changes):
//  - at most 58 characters of a row are read as cells; further characters of the row are
//    skipped, their tiles dropped (not placed, not counted) and not measured;
//  - at most 24 rows of a layer; further rows of the layer are skipped in the same way;
//  - at most 10 layers; everything after the tenth '/' up to the 'z' is skipped;
//  - at most 499 tiles; further 'x' are read as empty cells;
//  - the 'z' must come within the first 5000 characters, else the board gets no layer;
//  - a string that ends before its 'z' (and before 5000 characters) ends as if a 'z' stood
//    there: the layers closed so far are kept. Nothing past the end is ever read.
#pragma once

#include <string_view>

#include "game/board/grid.h"

namespace game {

using LocGrid = Grid<int, 64, 28, 12>;

struct DecodedLayout {
    int DefMaxX = 0; // board extents: the live cells are x < DefMaxX, y < DefMaxY, z < DefMaxZ
    int DefMaxY = 0;
    int DefMaxZ = 0;
    int CardDefAmount = 0; // number of 'x' read
};

inline constexpr int kLayoutMaxChars = 5000;
inline constexpr int kLayoutMaxRowChars = 58;
inline constexpr int kLayoutMaxRows = 24;
inline constexpr int kLayoutMaxLayers = 10;
inline constexpr int kLayoutMaxTiles = 499;

// Sets every cell of `loc` to 0, then 120 in every tile cell; returns extents and count.
DecodedLayout DecodeLayout(std::string_view layout, LocGrid& loc);

} // namespace game
