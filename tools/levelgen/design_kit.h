// Helpers shared by the families of level designs.
#pragma once

#include "build.h"

#include <functional>
#include <string>
#include <vector>

namespace levelgen {

struct Ctx {
    int level = 0;
    int layers = 0;
    int variant = 0; // how many levels took this family before this one
    const Frame* frame = nullptr;
    double ax() const { return frame->halfWidth; } // half width of the board in field units
};

// How the layers lie on each other.
enum class Style {
    Brick,   // every layer half a tile in and up from the one below, on four tiles
    Stack,   // every layer straight above the one below
    HShift,  // every other layer half a tile sideways, bridging two tiles
    VShift,  // every other layer half a tile up, bridging two tiles
    Stagger, // rows in a running bond, upper layers straight above
    Weave,   // rows in a running bond, upper layers bridging between rows
};

std::vector<LayerRule> rules(Style style, int layers, int col0 = 0, int row0 = 0);
std::vector<double> geometric(int layers, double q);
double default_ratio(Style style);

using Field2 = std::function<double(V2)>;
using FieldZ = std::function<double(int, V2)>;

// A design whose every layer ranks cells by the same field; the upper layers form a mound
// over the deepest parts of the shape.
Design mound(const Ctx& k, std::string name, Field2 f, Style style);
// The same with a field of its own for each layer.
Design layered(const Ctx& k, std::string name, FieldZ f, Style style);
// A design of thin strokes drawn at a fixed scale; the ranking by distance from the strokes
// thickens them as the level needs more tiles.
Design strokes(const Ctx& k, std::string name, Field2 f, Style style, double scale = 1.0);

// Picks one of the given styles by the family's variant.
Style pick(const Ctx& k, std::initializer_list<Style> styles);

struct Family {
    const char* name;
    int minLayers, maxLayers;
    std::function<Design(const Ctx&)> make;
    int minTiles = 0;    // shapes with fine parts need enough tiles to show them
    int maxTiles = 1000; // and drawings of thin lines blur with too many
};

void add_geometric(std::vector<Family>& out);
void add_figures(std::vector<Family>& out);
void add_glyphs(std::vector<Family>& out);

} // namespace levelgen
