#include "designs.h"

#include "design_kit.h"
#include "likeness.h"
#include "playability.h"
#include "players.h"
#include "solver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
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

// How a level should play: the share of random deals that a player taking a random free
// pair every turn clears. Easy for the first levels, then harder along the catalogue.
double target_share(int level) {
    if (level <= 12) return 0.56;
    if (level <= 150) return 0.56 - (0.56 - 0.11) * (level - 12) / 138.0;
    return 0.11 - 0.05 * (level - 150) / 71.0;
}

// Deals the generator plays each candidate with, and the exact search's check of the chosen
// one: at least kFairSolved of kFairDeals deals must clear without a reshuffle.
constexpr int kDeals = 80;
// The few best by those deals are played again with this many, so that a candidate is not
// taken for a lucky run of deals.
constexpr int kMoreDeals = 320;
constexpr int kRecheck = 5;
constexpr int kFairDeals = 40;
constexpr int kFairSolved = 38;
constexpr long kFairBudget = 400000;
// Families a level tries before it takes the best of what it found.
constexpr int kFamiliesTried = 3;

// Threads that build and play the variants: LEVELGEN_THREADS, else up to four.
int worker_count() {
    if (const char* e = std::getenv("LEVELGEN_THREADS")) return std::max(1, std::atoi(e));
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

// The variants of a design a level chooses from: each way of stacking with runs of side-by-
// side tiles cut at two, four or six, and the design opened up (every layer straight above
// the one below on columns whose rows leave each tile a side open).
std::vector<Design> variants(const Design& d, bool fixedRules, int level) {
    std::vector<Design> out;
    const int layers = static_cast<int>(d.rules.size());
    const double target = target_share(level);
    auto opened = [&](int spacing) {
        Design v = d;
        if (!v.counts.empty()) {
            for (LayerRule& r : v.rules) r.spacing = spacing;
        } else {
            for (LayerRule& r : v.rules) r = {-1, d.rules[0].rowParity, 4, false, spacing, 0};
            v.weights = geometric(layers, 0.5);
        }
        return v;
    };
    if (fixedRules) {
        for (int run : {6, 4, 3, 0}) {
            Design v = d;
            for (LayerRule& r : v.rules) r.maxRun = run;
            out.push_back(std::move(v));
        }
        for (int spacing : {1, 2}) out.push_back(opened(spacing));
        return out;
    }
    // Only the variants that can come near the level's target: the easiest ones for the
    // first levels, the hardest for the last.
    for (Style st : {Style::Stack, Style::Brick, Style::Weave})
        for (int run : {3, 4, 6})
            for (double dq : {-0.15, 0.0, 0.2}) {
                if ((dq > 0.1 && target > 0.4) || (dq < -0.1 && target < 0.2)) continue;
                Design v = d;
                v.rules = rules(st, layers);
                for (LayerRule& r : v.rules) r.maxRun = run;
                v.weights = geometric(layers, default_ratio(st) + dq);
                out.push_back(std::move(v));
            }
    // Heavier upper layers for the hardest levels: with few layers, most of the tiles below
    // are then covered.
    if (target < 0.35)
        for (Style st : {Style::Brick, Style::Weave})
            for (double q : {0.95, 1.2}) {
                if (q > 1 && layers > 3) continue;
                Design v = d;
                v.rules = rules(st, layers);
                for (LayerRule& r : v.rules) r.maxRun = 6;
                v.weights = geometric(layers, q);
                out.push_back(std::move(v));
            }
    // Lighter ones for the easiest.
    if (target > 0.45)
        for (int run : {3, 4})
            for (double q : {0.4, 0.28}) {
                Design v = d;
                v.rules = rules(Style::Stack, layers);
                for (LayerRule& r : v.rules) r.maxRun = run;
                v.weights = geometric(layers, q);
                out.push_back(std::move(v));
            }
    // Rows of pairs leave no tile blocked by its sides: for the first ten levels only.
    for (int spacing : {1, 2, 4, 5})
        if ((spacing > 2 || level < 10) && (spacing != 4 || target >= 0.2))
            out.push_back(opened(spacing));
    return out;
}

struct Choice {
    Layout layout;
    std::string name;
    double score = 1e9;
    double random = 0, bot = 0, side = 0, contact = 0;
};

// The face width a level starts with on a phone, in CSS px, from the rows and columns its
// tiles span (a tile spans two of each): the game's fit makes a level as large as the panel
// and the buttons leave room for, so in landscape (844x390) mostly the rows decide and in
// portrait (390x844) the columns. Fitted to the start views of the catalogue as the game
// opens them (within about a pixel): landscape min(500 / rows, 1140 / columns), portrait
// min(756 / columns, 920 / rows).
struct Extent {
    int cols = 0, rows = 0;
};
Extent extent_of(const Layout& l) {
    int c0 = 1 << 20, c1 = -1, r0 = 1 << 20, r1 = -1;
    for (int z = 0; z < l.layers(); ++z)
        for (int r = 0; r < l.rows[static_cast<size_t>(z)]; ++r)
            for (int c = 0; c < l.width; ++c)
                if (l.has(z, c, r)) {
                    c0 = std::min(c0, c), c1 = std::max(c1, c);
                    r0 = std::min(r0, r), r1 = std::max(r1, r);
                }
    return c1 < 0 ? Extent{} : Extent{c1 - c0 + 2, r1 - r0 + 2};
}
double landscape_width(const Extent& e) {
    return e.rows > 0 ? std::min(500.0 / e.rows, 1140.0 / e.cols) : 0;
}
double portrait_width(const Extent& e) {
    return e.cols > 0 ? std::min(756.0 / e.cols, 920.0 / e.rows) : 0;
}

// How far a candidate is from what the level should be; lower is better.
double score_of(int level, double random, double bot, double side, double contact,
                const Extent& e) {
    double s = std::abs(random - target_share(level));
    if (level >= 10 && side < 0.06) s += 1.0;
    // The last hundred levels keep a fifth of their open tiles blocked by their sides.
    if (level >= kLevelCount - 100 && side < 0.2) s += 0.05;
    // The first levels stay easy and the last ones hard, with room for the deals' chance.
    if (level < 30 && random < 0.46) s += 0.3;
    if (level >= kLevelCount - 70 && random > 0.16) s += 0.3;
    // The game's bot must rarely need a reshuffle.
    if (bot < 0.75) s += 0.5 + (0.75 - bot);
    // Free tiles whose faces touch take each other's taps.
    s += 3.0 * contact;
    // Large enough on a phone in both shapes.
    s += 0.03 * std::max(0.0, 29.0 - landscape_width(e)) +
         0.03 * std::max(0.0, 27.0 - portrait_width(e));
    if (std::min(landscape_width(e), portrait_width(e)) < 20.5) s += 0.4;
    return s;
}

// Deals of kFairDeals the exact search clears without a reshuffle (it stops counting once
// the level cannot reach kFairSolved).
int fair_deals(const Layout& l, int level, long budget) {
    const Board b(cells_of(l));
    int solved = 0;
    for (int d = 0; d < kFairDeals; ++d) {
        Rng rng(static_cast<uint64_t>(level) * 7919 + static_cast<uint64_t>(d) + 17);
        const std::vector<int> faces = deal_faces(b.size(), rng);
        if (solve(b, faces, budget).outcome == Outcome::solved) ++solved;
        if (solved + (kFairDeals - 1 - d) < kFairSolved) break;
    }
    return solved;
}

// Builds every variant and keeps the candidates in `found`, in the order of the variants
// (built on a few threads; the result does not depend on how many).
void consider(int level, const Frame& frame, const std::vector<Design>& vs,
              std::vector<Choice>& found) {
    std::vector<std::optional<Choice>> results(vs.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < vs.size();) {
            const Design& v = vs[i];
            std::string why;
            auto l = build(frame, v, &why);
            if (!l) {
                if (std::getenv("LEVELGEN_DEBUG")) std::fprintf(stderr, "  %s\n", why.c_str());
                continue;
            }
            const Board b(cells_of(*l));
            const PlayFigures p = play_figures(b, kDeals, static_cast<uint64_t>(level));
            const double side = side_blocked_share(b);
            const Extent e = extent_of(*l);
            const Contact touch = free_contact(b);
            // Taps that would pick a touching free tile, over both shapes; a shape where
            // more than a tenth of them would counts more.
            const double slipL = slip_share(touch, landscape_width(e));
            const double slipP = slip_share(touch, portrait_width(e));
            const double contact =
                0.5 * (slipL + slipP) + 2.0 * std::max(0.0, std::max(slipL, slipP) - 0.1);
            results[i] = Choice{*l,
                                v.name,
                                score_of(level, p.random_share, p.bot_share, side, contact, e),
                                p.random_share,
                                p.bot_share,
                                side,
                                contact};
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < worker_count(); ++t) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
    for (size_t i = 0; i < results.size(); ++i) {
        if (!results[i]) continue;
        if (std::getenv("LEVELGEN_DEBUG") && std::atoi(std::getenv("LEVELGEN_DEBUG")) == level)
            std::fprintf(stderr, "  variant %zu: random %.2f bot %.2f side %.2f score %.3f\n", i,
                         results[i]->random, results[i]->bot, results[i]->side, results[i]->score);
        found.push_back(std::move(*results[i]));
    }
    // The best few again, over more deals.
    std::stable_sort(found.begin(), found.end(),
                     [](const Choice& a, const Choice& b) { return a.score < b.score; });
    const size_t again = std::min<size_t>(found.size(), kRecheck);
    next = 0;
    auto recheck = [&] {
        for (size_t i; (i = next++) < again;) {
            Choice& c = found[i];
            const Board b(cells_of(c.layout));
            const PlayFigures p = play_figures(b, kMoreDeals, static_cast<uint64_t>(level) + 5000);
            c.random = p.random_share;
            c.bot = p.bot_share;
            c.score = score_of(level, c.random, c.bot, c.side, c.contact, extent_of(c.layout));
        }
    };
    std::vector<std::thread> more;
    for (int t = 0; t < worker_count(); ++t) more.emplace_back(recheck);
    for (std::thread& t : more) t.join();
}

// Levels at least this alike are rejected: tile for tile, and in outline between levels of
// different designs.
constexpr double kMostOverlap = 0.7;
constexpr double kMostOutline = 0.9;

// The earlier level that a candidate is too like, or -1.
int too_like(const Layout& l, const std::string& name, const std::vector<Generated>& done,
             int level) {
    for (int i = 0; i < level; ++i) {
        const Generated& g = done[static_cast<size_t>(i)];
        if (g.layout.layers() == 0) continue;
        if (tile_overlap(l, g.layout) >= kMostOverlap) return i;
        if (g.name != name && outline_likeness(l, g.layout) >= kMostOutline) return i;
    }
    return -1;
}

// The best candidate that is like no earlier level and that the exact search finds fair;
// false when none is. A level of a fixed design searches longer.
bool choose(int level, std::vector<Choice>& found, Choice& out, const std::vector<Generated>& done,
            bool fixed = false, bool alikeOk = false) {
    std::stable_sort(found.begin(), found.end(),
                     [](const Choice& a, const Choice& b) { return a.score < b.score; });
    const bool debug =
        std::getenv("LEVELGEN_DEBUG") && std::atoi(std::getenv("LEVELGEN_DEBUG")) == level;
    for (const Choice& c : found) {
        if (const int like = alikeOk ? -1 : too_like(c.layout, c.name, done, level); like >= 0) {
            if (debug) std::fprintf(stderr, "  score %.3f like level %d\n", c.score, like);
            continue;
        }
        const int solved = fair_deals(c.layout, level, fixed ? 10 * kFairBudget : kFairBudget);
        if (debug) std::fprintf(stderr, "  score %.3f solved %d\n", c.score, solved);
        if (solved >= kFairSolved) {
            out = c;
            return true;
        }
    }
    return false;
}

std::vector<Generated> generate_all() {
    const std::vector<Family>& families = all_families();
    std::vector<int> uses(families.size(), 0), last(families.size(), -1000);
    std::vector<Generated> out(kLevelCount);
    // The fixed levels, for the likeness check.
    out[0] = {parse(kLevel0), "fixed layout"};
    out[85] = {parse(kLevel85), "fixed layout"};
    for (int level = 0; level < kLevelCount; ++level) {
        if (taken_as_they_stand(level)) continue; // levels 0 and 85 are fixed text
        const Frame frame = make_frame(frame_of(level));
        if (auto fixed = fixed_design(level, frame)) {
            std::vector<Choice> found;
            consider(level, frame, variants(*fixed, true, level), found);
            Choice best;
            if (!choose(level, found, best, out, true)) {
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
        // Families in that order, each in every variant, until one plays as the level should
        // (or a few families have been tried: then the best of them).
        Choice best;
        size_t chosen = 0;
        bool have = false;
        int tried = 0;
        std::vector<std::pair<size_t, std::vector<Choice>>> seen;
        for (size_t i : order) {
            Ctx k;
            k.level = level;
            k.layers = layers;
            k.variant = uses[i];
            k.frame = &frame;
            std::vector<Choice> found;
            consider(level, frame, variants(families[i].make(k), false, level), found);
            Choice c;
            if (!found.empty() && choose(level, found, c, out) && (!have || c.score < best.score)) {
                best = std::move(c);
                chosen = i;
                have = true;
            }
            seen.emplace_back(i, std::move(found));
            // A level still far from what it should be tries a few families more.
            if (have &&
                (best.score < 0.04 || ++tried >= kFamiliesTried + (best.score > 0.25 ? 3 : 0)))
                break;
        }
        // Every candidate like an earlier level: the best of them all the same.
        for (auto& [i, found] : seen) {
            Choice c;
            if (have || !choose(level, found, c, out, false, true)) continue;
            std::fprintf(stderr, "level %d: %s is like an earlier level\n", level, c.name.c_str());
            best = std::move(c);
            chosen = i;
            have = true;
        }
        if (!have) {
            std::fprintf(stderr, "level %d: no shape fits\n", level);
            std::exit(1);
        }
        if (std::getenv("LEVELGEN_DEBUG"))
            std::fprintf(stderr,
                         "level %d: %s random %.2f (target %.2f) bot %.2f side %.2f contact %.3f "
                         "extent %d x %d score %.3f\n",
                         level, best.name.c_str(), best.random, target_share(level), best.bot,
                         best.side, best.contact, extent_of(best.layout).cols,
                         extent_of(best.layout).rows, best.score);
        out[static_cast<size_t>(level)] = {best.layout, best.name};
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
