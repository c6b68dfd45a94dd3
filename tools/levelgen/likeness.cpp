/*
 * Scores two layouts by laying them centre on centre and dividing the cells they share by a total,
 * from 0 for nothing in common to 1 for full agreement. One measure compares tiles layer by layer
 * and centres each layer by its own rows. The other first flattens each layout into one grid of
 * covered cells, shifted as a whole by the rows of its first layer.
 */
#include "likeness.h"

#include <algorithm>
#include <vector>

namespace levelgen {

namespace {

// The column and row offsets that put b's centre on a's.
int col_shift(const Layout& a, const Layout& b) {
    // Column c of a lies at c plus this shift in b: widths 6 and 10 give 2, swapped they give -2.
    // An odd difference rounds towards zero.
    return (b.width - a.width) / 2;
}
int row_shift(const Layout& a, const Layout& b, int z) {
    return (b.rows[static_cast<size_t>(z)] - a.rows[static_cast<size_t>(z)]) / 2;
}

std::vector<char> outline(const Layout& l, int width, int height, int dc, int dr) {
    std::vector<char> o(static_cast<size_t>(width * height), 0);
    for (int z = 0; z < l.layers(); ++z)
        for (int r = 0; r < l.rows[static_cast<size_t>(z)]; ++r)
            for (int c = 0; c < l.width; ++c) {
                if (!l.has(z, c, r)) continue;
                for (int y = r - 1; y <= r + 1; ++y)
                    for (int x = c - 1; x <= c + 1; ++x) {
                        const int ox = x + dc, oy = y + dr;
                        // All layers share dr, so a higher layer with more rows than the first can
                        // reach past the grid and is cut off there.
                        if (ox >= 0 && ox < width && oy >= 0 && oy < height)
                            o[static_cast<size_t>(oy * width + ox)] = 1;
                    }
            }
    return o;
}

} // namespace

double tile_overlap(const Layout& a, const Layout& b) {
    const int larger = std::max(a.count(), b.count());
    if (larger == 0) return 0;
    int both = 0;
    const int dc = col_shift(a, b);
    // Layers that only one level has are not compared, but their tiles still count in the larger
    // total.
    for (int z = 0; z < std::min(a.layers(), b.layers()); ++z) {
        const int dr = row_shift(a, b, z);
        for (int r = 0; r < a.rows[static_cast<size_t>(z)]; ++r)
            for (int c = 0; c < a.width; ++c)
                if (a.has(z, c, r) && b.has(z, c + dc, r + dr)) ++both;
    }
    return static_cast<double>(both) / larger;
}

double outline_likeness(const Layout& a, const Layout& b) {
    // The widest layout gets a shift of 1, which leaves room for the ring of cells around its edge
    // tiles.
    const int width = std::max(a.width, b.width) + 2;
    int height = 0;
    for (int r : a.rows) height = std::max(height, r);
    for (int r : b.rows) height = std::max(height, r);
    height += 2;
    auto rows = [](const Layout& l) { return l.rows.empty() ? 0 : l.rows[0]; };
    const std::vector<char> oa =
        outline(a, width, height, (width - a.width) / 2, (height - rows(a)) / 2);
    const std::vector<char> ob =
        outline(b, width, height, (width - b.width) / 2, (height - rows(b)) / 2);
    int both = 0, either = 0;
    for (size_t i = 0; i < oa.size(); ++i) {
        both += oa[i] && ob[i];
        either += oa[i] || ob[i];
    }
    return either == 0 ? 0 : static_cast<double>(both) / either;
}

} // namespace levelgen
