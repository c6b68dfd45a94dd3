/*
 * Lists a layout's tiles bottom layer first, row by row, and lets Board count the free ones; a
 * layout without tiles gives a share of 0.
 */
#include "playability.h"

namespace levelgen {

std::vector<Cell> cells_of(const Layout& l) {
    std::vector<Cell> cells;
    for (int z = 0; z < l.layers(); ++z)
        for (int r = 0; r < l.rows[static_cast<size_t>(z)]; ++r)
            for (int c = 0; c < l.width; ++c)
                if (l.has(z, c, r)) cells.push_back({c, r, z});
    return cells;
}

double free_share(const Layout& l) {
    const Board b(cells_of(l));
    return b.size() == 0 ? 0.0 : static_cast<double>(b.free_at_start()) / b.size();
}

} // namespace levelgen
