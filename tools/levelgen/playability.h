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

// How close the free tiles stand at the start, as a finger sees them: per free tile, the
// free tiles whose faces touch its own side by side, above or below, and corner to corner.
// A tap that slips off its tile onto a blocked neighbour still picks the aimed tile; onto a
// free one it picks that one.
struct Contact {
    double sides = 0, ends = 0, corners = 0;
};
Contact free_contact(const Board& b);

// The share of taps aimed at free tiles' centres (normal offsets of 8 CSS px) that would pick
// a touching free tile instead, for faces `width` CSS px wide (and about a third taller).
double slip_share(const Contact& c, double width);

} // namespace levelgen
