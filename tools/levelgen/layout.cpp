/*
 * Stores a level as one flat grid of flags per layer and converts it to and from board text. Reads
 * go through has(), which answers false outside the grid, so the neighbour scans in support() and
 * crowded() need no edge checks. parse() first collects the rows as strings, because the width is
 * known only after the longest row, and then fills a Layout; text() writes the same notation back.
 */
#include "layout.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace levelgen {

Layout::Layout(int width_, std::vector<int> rows_, bool closingRow_)
    : width(width_), rows(std::move(rows_)), closingRow(closingRow_) {
    for (int r : rows) tiles.emplace_back(static_cast<size_t>(width * r), 0);
}

bool Layout::has(int z, int c, int r) const {
    if (z < 0 || z >= layers() || c < 0 || c >= width || r < 0 || r >= rows[z]) return false;
    return tiles[z][static_cast<size_t>(r * width + c)] != 0;
}

// Unlike has(), this checks no bounds: z, c and r must lie inside the layer.
void Layout::set(int z, int c, int r, bool on) {
    tiles[z][static_cast<size_t>(r * width + c)] = on ? 1 : 0;
}

int Layout::count(int z) const {
    int n = 0;
    for (char t : tiles[z]) n += t;
    return n;
}

int Layout::count() const {
    int n = 0;
    for (int z = 0; z < layers(); ++z) n += count(z);
    return n;
}

int Layout::support(int z, int c, int r) const {
    int area = 0;
    // Same cell weighs 4, a side neighbour 2, a diagonal one 1. Two tiles below at dc = -1 and dc
    // = 1 give 2 + 2 = 4, full support.
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (has(z - 1, c + dc, r + dr)) area += (2 - std::abs(dc)) * (2 - std::abs(dr));
    return area;
}

bool Layout::crowded(int z, int c, int r) const {
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (has(z, c + dc, r + dr)) return true;
    return false;
}

std::string Layout::text() const {
    std::string s;
    for (int z = 0; z < layers(); ++z) {
        for (int r = 0; r < rows[z]; ++r) {
            for (int c = 0; c < width; ++c) s += has(z, c, r) ? 'x' : '.';
            s += r + 1 < rows[z] ? '-' : '/';
        }
    }
    if (closingRow) s += std::string(static_cast<size_t>(width), '.') + '-';
    return s + 'z';
}

Layout parse(std::string_view text) {
    std::vector<std::vector<std::string>> layers(1);
    std::string row;
    for (char ch : text) {
        if (ch == 'z') break;
        if (ch == '-' || ch == '/') {
            // '-' and '/' both end a row, and '/' also opens the next layer: "x.-.x/z" gives one
            // layer of two rows, "x./..-z" one layer and a closing row.
            layers.back().push_back(row);
            row.clear();
            if (ch == '/') layers.emplace_back();
        } else {
            row += ch;
        }
    }
    // Whatever follows the last '/' is no layer; in the catalogue it is empty or one empty row.
    const bool closing = !layers.back().empty();
    layers.pop_back();
    std::vector<int> rows;
    int width = 0;
    for (const auto& l : layers) {
        rows.push_back(static_cast<int>(l.size()));
        for (const auto& r : l) width = std::max(width, static_cast<int>(r.size()));
    }
    Layout out(width, rows, closing);
    for (int z = 0; z < out.layers(); ++z)
        for (int r = 0; r < rows[z]; ++r)
            for (int c = 0; c < static_cast<int>(layers[z][r].size()); ++c)
                if (layers[z][r][c] == 'x') out.set(z, c, r, true);
    return out;
}

} // namespace levelgen
