// How alike two levels are: tile for tile, and in outline.
#pragma once

#include "layout.h"

namespace levelgen {

// The tiles that stand in the same cell and layer in both levels, over the tiles of the larger
// one (levels of different widths or heights laid over each other by their centres).
double tile_overlap(const Layout& a, const Layout& b);

// The outlines (the cells that any tile of any layer covers, seen from the front) laid over
// each other by their centres: the cells both cover over the cells either covers.
double outline_likeness(const Layout& a, const Layout& b);

} // namespace levelgen
