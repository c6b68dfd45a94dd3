/*
 * Lists a layout's tiles as cells, builds a Board from them and turns the tiles free at the start
 * into figures: their share, and neighbour counts that slip_share weighs with normal tail
 * probabilities.
 */
#include "playability.h"

#include <cmath>
#include <cstdlib>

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

Contact free_contact(const Board& b) {
    std::vector<int> free;
    for (int i = 0; i < b.size(); ++i)
        if (b.free_at_start(i)) free.push_back(i);
    Contact c;
    for (const int i : free)
        for (const int j : free) {
            const Cell& p = b.cell(i);
            const Cell& q = b.cell(j);
            const int dx = std::abs(p.x - q.x), dy = std::abs(p.y - q.y);
            // A tile spans two cells each way, so closer pairs overlap and are skipped, as is a
            // tile paired with itself. Offsets (2, 1) count as a side, (2, 2) as a corner.
            if (dx > 2 || dy > 2 || (dx < 2 && dy < 2)) continue;
            (dx == 2 && dy <= 1 ? c.sides : dy == 2 && dx <= 1 ? c.ends : c.corners) += 1;
        }
    const double n = free.empty() ? 1.0 : static_cast<double>(free.size());
    // Each touching pair was counted from both of its tiles, so two free tiles side by side give 2
    // / 2 = 1.
    return {c.sides / n, c.ends / n, c.corners / n};
}

double slip_share(const Contact& c, double width) {
    constexpr double kSpread = 8.0;
    // Past half the face's width (or height) on one side.
    auto past = [&](double half) { return 0.5 * std::erfc(half / kSpread / std::sqrt(2.0)); };
    // At width 16 the half width equals the spread of 8, so across is about 0.16, while up uses
    // 10.4 and gives about 0.10.
    const double across = past(0.5 * width), up = past(0.65 * width);
    return c.sides * across + c.ends * up + c.corners * across * up;
}

} // namespace levelgen
