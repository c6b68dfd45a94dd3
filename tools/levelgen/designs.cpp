#include "designs.h"

#include "design_kit.h"
#include "playability.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace levelgen {

namespace {

const std::vector<Family>& all_families() {
    static const std::vector<Family> families = [] {
        std::vector<Family> v;
        add_geometric(v);
        add_figures(v);
        add_glyphs(v);
        return v;
    }();
    return families;
}

bool taken_as_they_stand(int level) {
    return level == 0 || level == 85;
}

// A fixed scrambling of a number (the finaliser of splitmix64), the same on every platform.
uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Level 1 keeps tiles in both top corners of its bottom layer: a gate whose upper beam
// spans the whole board.
Design gate_with_corners(const Frame& frame) {
    Ctx k;
    k.frame = &frame;
    k.layers = 3;
    Design d = layered(
        k, "gate",
        [](int z, V2 p) {
            const V2 m = mirror_x(p);
            const double top = box(p, {0, 0.93}, 2.0, 0.05) + 0.01 * m.x;
            const double beam = box(p, {0, 0.4}, 1.2, 0.05);
            const double posts = box(m, {0.8, -0.2}, 0.05, 0.95);
            if (z == 0) return unite({top, beam, posts});
            return unite(top + 0.02 * z, posts + 0.1);
        },
        Style::Stack);
    d.rules = rules(Style::Stack, 3, 1, 1);
    d.fixedScale = 1.0;
    d.forced = {{0, 0}, {frame.level.width - 1, 0}};
    return d;
}

// Level 221 has a middle layer larger than the two below it (35, 31, 48, 30 and 8 tiles):
// slats in every fourth row, two layers high; a layer of slats half a tile above and below
// each of them; and two more layers straight on those. Every upper tile but the middle
// layer's covers a single tile, so as many tiles as these counts allow are free.
Design woven_basket(const Frame& frame) {
    Ctx k;
    k.frame = &frame;
    k.layers = 5;
    Design d = mound(
        k, "woven basket", [](V2 p) { return std::abs(p.x) / 1.5 + 0.25 * std::abs(p.y) - 1; },
        Style::Stack);
    d.rules = {
        {0, 0, 2, false}, {0, 0, 4, false}, {0, 1, 2, false}, {0, 1, 4, false}, {0, 1, 4, false}};
    // Slats lie in the centre row and every fourth row from it; the slats of the middle layer
    // and above lie in the rows between.
    const int centre = frame.centreRow;
    d.allow = [centre](int z, int, int r) {
        const int off = ((r - centre) % 4 + 4) % 4;
        return z >= 2 ? off % 2 == 1 && std::abs(r - centre) <= 7 : off == 0;
    };
    d.counts = {35, 31, 48, 30, 8};
    d.fixedScale = 1.0;
    return d;
}

std::optional<Design> fixed_design(int level, const Frame& frame) {
    if (level == 1) return gate_with_corners(frame);
    if (level == 221) return woven_basket(frame);
    return std::nullopt;
}

// Share of tiles free at the start that a level aims for, and the least it may have.
constexpr double kOpenEnough = 0.5;
constexpr double kLeastOpen = 0.3;
// Families a level tries before it takes the most open of what it found.
constexpr int kFamiliesTried = 2;

// The design opened up: every layer straight above the one below on
// columns whose rows leave each tile a side open, with more of the tiles on the lower layers.
// An upper tile then covers one tile only, and every uncovered tile is free. Last, the design
// as it stands.
std::vector<Design> open_variants(const Design& d) {
    std::vector<Design> out;
    if (!d.counts.empty()) {
        // Exact counts per layer: only the columns change.
        for (int spacing : {1, 2, 3}) {
            Design v = d;
            for (LayerRule& r : v.rules) r.spacing = spacing;
            out.push_back(std::move(v));
        }
        out.push_back(d);
        return out;
    }
    const int layers = static_cast<int>(d.rules.size());
    for (int spacing : {1, 2, 3})
        for (double q : {0.5}) {
            Design v = d;
            for (LayerRule& r : v.rules) r = {-1, d.rules[0].rowParity, 4, false, spacing};
            v.weights = geometric(layers, q);
            out.push_back(std::move(v));
        }
    out.push_back(d);
    return out;
}

struct Choice {
    Layout layout;
    const Design* design = nullptr;
    double open = -1;
};

// The first variant open enough, else the most open one.
void consider(const Frame& frame, const std::vector<Design>& variants, Choice& best) {
    for (const Design& v : variants) {
        std::string why;
        auto l = build(frame, v, &why);
        if (!l) {
            if (std::getenv("LEVELGEN_DEBUG")) std::fprintf(stderr, "  %s\n", why.c_str());
            continue;
        }
        const double open = free_share(*l);
        if (open > best.open) best = {*l, &v, open};
        if (open >= kOpenEnough) return;
    }
}

std::vector<Generated> generate_all() {
    const std::vector<Family>& families = all_families();
    std::vector<int> uses(families.size(), 0), last(families.size(), -1000);
    std::vector<Generated> out(kLevelCount);
    for (int level = 0; level < kLevelCount; ++level) {
        if (taken_as_they_stand(level)) continue; // levels 0 and 85 are fixed text
        const Frame frame = make_frame(frame_of(level));
        if (auto fixed = fixed_design(level, frame)) {
            const std::vector<Design> variants = open_variants(*fixed);
            Choice best;
            consider(frame, variants, best);
            if (!best.design) {
                std::fprintf(stderr, "level %d: %s cannot be built\n", level, fixed->name.c_str());
                std::exit(1);
            }
            out[static_cast<size_t>(level)] = {best.layout, fixed->name};
            continue;
        }
        const int layers = static_cast<int>(frame.level.rows.size());
        std::vector<size_t> order;
        for (size_t i = 0; i < families.size(); ++i)
            if (layers >= families[i].minLayers && layers <= families[i].maxLayers &&
                frame.level.tiles >= families[i].minTiles &&
                frame.level.tiles <= families[i].maxTiles)
                order.push_back(i);
        // Least used first; among those, one not used in the last few levels; then an order
        // drawn anew for every round of uses, so the rounds do not repeat each other.
        auto key = [&](size_t i) {
            const bool recent = level - last[i] < 12;
            return std::make_tuple(uses[i], recent, mix(i * 1000 + static_cast<size_t>(uses[i])));
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return key(a) < key(b); });
        // Families in that order, each as it stands and opened up, until one is open enough
        // (or a few families have been tried: then the most open of them).
        Choice best;
        size_t chosen = 0;
        std::vector<std::vector<Design>> tried;
        tried.reserve(order.size());
        int built = 0;
        for (size_t i : order) {
            Ctx k;
            k.level = level;
            k.layers = layers;
            k.variant = uses[i];
            k.frame = &frame;
            tried.push_back(open_variants(families[i].make(k)));
            const double before = best.open;
            consider(frame, tried.back(), best);
            if (best.open > before) chosen = i;
            if (best.design) ++built;
            if (best.open >= kOpenEnough || (built >= kFamiliesTried && best.open >= kLeastOpen))
                break;
        }
        if (!best.design) {
            std::fprintf(stderr, "level %d: no shape fits\n", level);
            std::exit(1);
        }
        out[static_cast<size_t>(level)] = {best.layout, best.design->name};
        ++uses[chosen];
        last[chosen] = level;
    }
    return out;
}

} // namespace

const Generated& generated_level(int level) {
    static const std::vector<Generated> all = generate_all();
    return all.at(static_cast<size_t>(level));
}

Generated menu_board() {
    LevelFrame lf;
    lf.width = 37;
    lf.rows = {20, 20};
    lf.tiles = 112;
    const Frame frame = make_frame(lf);
    Ctx k;
    k.frame = &frame;
    k.layers = 2;
    const Design d = mound(
        k, "twin diamonds",
        [](V2 p) {
            const V2 m = mirror_x(p);
            return (std::abs(m.x - 0.8) / 0.75 + std::abs(m.y) - 1) * 0.6;
        },
        Style::Stagger);
    std::string why;
    auto l = build(frame, d, &why);
    if (!l) {
        std::fprintf(stderr, "menu board: %s\n", why.c_str());
        std::exit(1);
    }
    return {*l, d.name};
}

} // namespace levelgen
