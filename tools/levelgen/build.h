// Turning a shape design into a layout with exactly the tile counts a level needs.
//
// A design gives every cell of every layer a field value: the shape's inside is below 0, and
// the deeper inside a cell lies, the lower its value. A layer takes the cells of its lattice
// whose value is under the layer's threshold and that rest on the layer below; each layer's
// threshold is a step below the one under it, so the stack draws in as it rises. The search
// sizes the shape (or, for drawings at a fixed size, the bottom threshold) and the step so the
// layers follow the design's weights, then adds or takes away the last few tiles at the edges
// of the layers. Symmetric designs change cells in mirrored pairs, or alone on the centre
// column; every layout keeps its tiles apart (no two of a layer in neighbouring cells).
#pragma once

#include "catalogue.h"
#include "layout.h"
#include "shapes.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace levelgen {

// Columns are 0.1326 wide and rows 0.153 high on the board; fields see true proportions.
inline constexpr double kColumnAspect = 0.1326 / 0.153;
inline constexpr double kNever = 1e6; // a field value at or above this excludes the cell

struct LayerRule {
    int colParity = -1;   // 0: columns an even distance from the centre column, 1: odd, -1: any
    int rowParity = -1;   // the same for rows, from the centre row
    int minSupport = 2;   // overlap with the layer below, in quarter tiles
    bool stagger = false; // column parity flips every second lattice row (a running bond)
    // Columns by their distance d from the centre column, when not 0 (colParity is then
    // ignored): 1 = pairs with a half-tile gap, |d| % 5 of 1 or 4 (x.x..x.x); 2 = a centre tile
    // flanked by such pairs, |d| % 5 of 0 or 3; 3 = every third column. Tiles three columns
    // apart never close each other's sides, so every tile of these rows has a side open.
    // 4 and 5 = runs of three or four side by side, three columns apart.
    int spacing = 0;
    // The longest run of tiles side by side in a row (two columns apart, closing each other's
    // sides) that the layer may have; 0 for no limit. Cells are taken best first, so a run
    // is cut where the shape is thinnest: at its joints.
    int maxRun = 0;
};

// Field of a layer at a point: x to the right and y up from the board's centre, in units
// of half the bottom layer's height (scaled by the fitted scale).
using Field = std::function<double(int z, V2 p)>;

struct Design {
    std::string name;
    Field field;
    std::vector<LayerRule> rules; // one per layer
    std::vector<double> weights;  // share of the tiles per layer, roughly kept
    std::vector<int> counts;      // exact tiles per layer (best-ranked cells); overrides weights
    bool symmetric = true;
    std::vector<std::pair<int, int>> forced; // (column, row) cells always on the bottom layer
    std::function<bool(int z, int c, int r)> allow; // when set, only cells it accepts
    double fixedScale = 0;                          // use this scale instead of fitting one
};

// Geometry shared by a level's fields.
struct Frame {
    LevelFrame level;
    int centreCol = 0;
    int centreRow = 0;
    double halfHeight = 1; // rows from the centre row to the edge, the unit of the fields
    double halfWidth = 1;  // the grid's half width in field units
};

Frame make_frame(const LevelFrame& level);

// Builds the layout, or explains in *why what it could not meet.
std::optional<Layout> build(const Frame& frame, const Design& design, std::string* why);

} // namespace levelgen
