/*
 * Turns a lattice style and a field into a Design for build. layered fills in rules, weights and
 * field; mound wraps a field that ignores the layer number and goes through layered; strokes takes
 * mound's result and fixes its scale. No state is kept between calls.
 */
#include "design_kit.h"

#include <utility>

namespace levelgen {

std::vector<LayerRule> rules(Style style, int layers, int col0, int row0) {
    std::vector<LayerRule> v;
    for (int z = 0; z < layers; ++z) {
        LayerRule r;
        switch (style) {
        case Style::Brick:
            // With col0 and row0 at 0, layers 0, 1, 2 get parities 0, 1, 0 both ways. Two quarters
            // of support are enough, so a tile at the edge may overhang.
            r = {(col0 + z) % 2, (row0 + z) % 2, 2, false};
            break;
        case Style::Stack:
            r = {col0, row0, 4, false};
            break;
        case Style::HShift:
            r = {(col0 + z) % 2, row0, 2, false};
            break;
        case Style::VShift:
            r = {col0, (row0 + z) % 2, 2, false};
            break;
        case Style::Stagger:
            r = {col0, row0, 4, true};
            break;
        case Style::Weave:
            // Odd layers sit in the gaps between the rows of the layer below.
            r = {(col0 + z) % 2, (row0 + z) % 2, 3, true};
            break;
        }
        v.push_back(r);
    }
    return v;
}

std::vector<double> geometric(int layers, double q) {
    std::vector<double> w;
    double k = 1;
    // Weights are relative and do not add up to 1: three layers at 0.7 give 1, 0.7, 0.49.
    for (int z = 0; z < layers; ++z, k *= q) w.push_back(k);
    return w;
}

double default_ratio(Style style) {
    switch (style) {
    case Style::Brick:
        return 0.6;
    case Style::Stack:
    case Style::Stagger:
        return 0.7;
    default:
        return 0.64;
    }
}

Design layered(const Ctx& k, std::string name, FieldZ f, Style style) {
    Design d;
    d.name = std::move(name);
    d.rules = rules(style, k.layers);
    d.weights = geometric(k.layers, default_ratio(style));
    d.field = std::move(f);
    return d;
}

Design mound(const Ctx& k, std::string name, Field2 f, Style style) {
    return layered(
        k, std::move(name), [f](int, V2 p) { return f(p); }, style);
}

Design strokes(const Ctx& k, std::string name, Field2 f, Style style, double scale) {
    Design d = mound(k, std::move(name), std::move(f), style);
    d.fixedScale = scale;
    return d;
}

Style pick(const Ctx& k, std::initializer_list<Style> styles) {
    // The list must not be empty, since its size is the divisor; variant 3 of two styles takes the
    // second.
    return styles.begin()[static_cast<size_t>(k.variant) % styles.size()];
}

} // namespace levelgen
