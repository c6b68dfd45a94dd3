// A level as a set of tile cells per layer, and its text in the board notation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace levelgen {

struct Layout {
    int width = 0;
    std::vector<int> rows;                // rows of each layer
    std::vector<std::vector<char>> tiles; // tiles[z][r * width + c] is 1 where a tile stands
    bool closingRow = false;

    Layout() = default;
    Layout(int width, std::vector<int> rows, bool closingRow = false);

    int layers() const { return static_cast<int>(rows.size()); }
    bool has(int z, int c, int r) const;
    void set(int z, int c, int r, bool on);
    int count(int z) const;
    int count() const;

    // Overlap of the layer z - 1 tiles with a tile at (c, r) on layer z, in quarter tiles
    // (4 = a full tile below it).
    int support(int z, int c, int r) const;
    // True when a tile of layer z stands in (c, r) or one of the eight cells around it.
    bool crowded(int z, int c, int r) const;

    std::string text() const;
};

Layout parse(std::string_view text);

} // namespace levelgen
