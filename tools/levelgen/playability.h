// How open a layout is: the tiles the free-tile rule lets the player pick at the start.
#pragma once

#include "layout.h"
#include "solver.h"

#include <vector>

namespace levelgen {

// The tiles of a layout as cells (column, row, layer); layers line up by their first rows.
std::vector<Cell> cells_of(const Layout& l);

// The share of the tiles that are free while all of them stand.
double free_share(const Layout& l);

} // namespace levelgen
