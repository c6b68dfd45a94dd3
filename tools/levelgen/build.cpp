#include "build.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <set>
#include <tuple>

namespace levelgen {

namespace {

int mod2(int v) {
    return ((v % 2) + 2) % 2;
}

// How far past a layer's threshold the last few tiles may be added or taken away.
constexpr double kEdge = 0.15;

struct Unit {
    int c = 0, r = 0;
    bool pair = false;
    double f = 0, d2 = 0;
};

class Filler {
  public:
    Filler(const Frame& frame, const Design& design) : frame_(frame), design_(design) {}

    V2 point(int c, int r, double scale) const {
        const double unit = frame_.halfHeight * scale;
        return {(c - frame_.centreCol) * kColumnAspect / unit, (frame_.centreRow - r) / unit};
    }

    int col_parity(const LayerRule& rule, int r) const {
        if (!rule.stagger) return rule.colParity;
        const int d = r - frame_.centreRow;
        return mod2(rule.colParity + (d >= 0 ? d / 2 : (d - 1) / 2));
    }

    bool column_allowed(const LayerRule& rule, int c, int r) const {
        const int d = std::abs(c - frame_.centreCol);
        switch (rule.spacing) {
        case 1:
            return d % 5 == 1 || d % 5 == 4;
        case 2:
            return d % 5 == 0 || d % 5 == 3;
        case 3:
            return d % 3 == 0;
        case 4: // runs of three side by side: x.x.x..x.x.x
            return (d + 2) % 7 % 2 == 0 && (d + 2) % 7 <= 4;
        case 5: // runs of four: x.x.x.x..x.x.x.x
            return (d + 3) % 9 % 2 == 0 && (d + 3) % 9 <= 6;
        default:
            return rule.colParity < 0 || mod2(c - frame_.centreCol) == col_parity(rule, r);
        }
    }

    // The level list's previews read as many rows as the last layer has: no tile lies below.
    bool row_shown(int r) const { return r < frame_.level.rows.back(); }

    int mirror(int c) const { return frame_.level.width - 1 - c; }

    // Cells of layer z that the design allows, best first.
    std::vector<Unit> ranked_units(const Layout& l, int z, double scale, bool insideOnly) const {
        const LayerRule& rule = design_.rules[static_cast<size_t>(z)];
        std::vector<Unit> units;
        const int lastCol = design_.symmetric ? frame_.centreCol : frame_.level.width - 1;
        for (int r = 0; r < l.rows[z]; ++r) {
            if (rule.rowParity >= 0 && mod2(r - frame_.centreRow) != rule.rowParity) continue;
            for (int c = 0; c <= lastCol; ++c) {
                if (!column_allowed(rule, c, r) || !row_shown(r)) continue;
                if (design_.allow && !design_.allow(z, c, r)) continue;
                const V2 p = point(c, r, scale);
                double f = design_.field(z, p);
                if (!std::isfinite(f) || f >= kNever) continue;
                if (insideOnly && f > 0) continue;
                f = std::round(f * 1e7) / 1e7; // mirrored cells must tie exactly
                units.push_back({c, r, design_.symmetric && c != mirror(c), f, dot(p, p)});
            }
        }
        std::sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
            return std::tie(a.f, a.d2, a.r, a.c) < std::tie(b.f, b.d2, b.r, b.c);
        });
        return units;
    }

    // Tiles in the run of side-by-side tiles that a tile at (c, r) would join or belongs to.
    static int run_through(const Layout& l, int z, int c, int r) {
        int n = 1;
        for (int x = c - 2; l.has(z, x, r); x -= 2) ++n;
        for (int x = c + 2; l.has(z, x, r); x += 2) ++n;
        return n;
    }

    bool is_free(const Layout& l, int z, int c, int r) const {
        if (l.crowded(z, c, r)) return false;
        const LayerRule& rule = design_.rules[static_cast<size_t>(z)];
        if (rule.maxRun > 0 && run_through(l, z, c, r) > rule.maxRun) return false;
        return z == 0 || l.support(z, c, r) >= rule.minSupport;
    }

    // A tile and, for a symmetric design away from the centre column, its mirror image: both
    // placed when both fit (the second with the first in place), else neither.
    bool add_unit(Layout& l, int z, int c, int r) const {
        if (!is_free(l, z, c, r)) return false;
        const bool pair = design_.symmetric && c != mirror(c);
        if (!pair) {
            l.set(z, c, r, true);
            return true;
        }
        l.set(z, c, r, true);
        if (is_free(l, z, mirror(c), r)) {
            l.set(z, mirror(c), r, true);
            return true;
        }
        l.set(z, c, r, false);
        return false;
    }

    // Fills layer z with up to target tiles; returns the number placed.
    int fill(Layout& l, int z, double scale, int target, bool insideOnly) const {
        const std::vector<Unit> units = ranked_units(l, z, scale, insideOnly);
        const std::vector<char> start = l.tiles[static_cast<size_t>(z)];
        std::set<std::pair<int, int>> banned;
        for (;;) {
            l.tiles[static_cast<size_t>(z)] = start;
            int count = l.count(z);
            std::vector<std::pair<int, int>> singles;
            for (const Unit& u : units) {
                if (count >= target) break;
                const int size = u.pair ? 2 : 1;
                if (count + size > target || banned.count({u.c, u.r})) continue;
                if (!add_unit(l, z, u.c, u.r)) continue;
                if (!u.pair) singles.emplace_back(u.c, u.r);
                count += size;
            }
            // One short with pairs only left: give up the last single and try again.
            if (count == target - 1 && !singles.empty()) {
                banned.insert(singles.back());
                continue;
            }
            return count;
        }
    }

    Layout empty_layout() const {
        Layout l(frame_.level.width, frame_.level.rows, frame_.level.closingRow);
        for (auto [c, r] : design_.forced) l.set(0, c, r, true);
        return l;
    }

    // The smallest scale from `from` up at which the inside of the bottom layer's shape holds
    // at least target tiles.
    double fit_scale(int target, double from = 0.05) const {
        double s = from;
        for (; s < 3.0; s *= 1.01) {
            Layout l = empty_layout();
            if (fill(l, 0, s, 1 << 20, true) >= target) return s;
        }
        return s;
    }

    // Field values of every cell of every layer at a scale (kNever where the cell is not
    // allowed or off the layer's lattice).
    std::vector<std::vector<double>> fields(double scale) const {
        const int w = frame_.level.width;
        std::vector<std::vector<double>> out;
        for (int z = 0; z < static_cast<int>(frame_.level.rows.size()); ++z) {
            const LayerRule& rule = design_.rules[static_cast<size_t>(z)];
            const int rows = frame_.level.rows[static_cast<size_t>(z)];
            std::vector<double> f(static_cast<size_t>(w * rows), kNever);
            for (int r = 0; r < rows; ++r) {
                if (rule.rowParity >= 0 && mod2(r - frame_.centreRow) != rule.rowParity) continue;
                for (int c = 0; c < w; ++c) {
                    if (!column_allowed(rule, c, r) || !row_shown(r)) continue;
                    if (design_.allow && !design_.allow(z, c, r)) continue;
                    // A symmetric design ranks both cells of a mirrored pair by the left one.
                    const int cl = design_.symmetric ? std::min(c, mirror(c)) : c;
                    const double v = design_.field(z, point(cl, r, scale));
                    if (std::isfinite(v) && v < kNever)
                        f[static_cast<size_t>(r * w + c)] = std::round(v * 1e7) / 1e7;
                }
            }
            out.push_back(std::move(f));
        }
        return out;
    }

    // Every layer takes all cells whose field is at most its threshold and that rest on the
    // layer below: tau at the bottom, lower by delta on each layer up.
    // The cells of every layer (the left one of a mirrored pair) by their field value, best
    // first.
    std::vector<std::vector<int>> order(const std::vector<std::vector<double>>& f) const {
        const int w = frame_.level.width;
        const int lastCol = design_.symmetric ? frame_.centreCol : w - 1;
        std::vector<std::vector<int>> out;
        for (const std::vector<double>& fz : f) {
            std::vector<int> cells;
            for (int i = 0; i < static_cast<int>(fz.size()); ++i)
                if (fz[static_cast<size_t>(i)] < kNever && i % w <= lastCol) cells.push_back(i);
            std::stable_sort(cells.begin(), cells.end(), [&](int a, int b) {
                return fz[static_cast<size_t>(a)] < fz[static_cast<size_t>(b)];
            });
            out.push_back(std::move(cells));
        }
        return out;
    }

    Layout stack(const std::vector<std::vector<double>>& f, double tau, double delta) const {
        return stack(f, order(f), tau, delta);
    }
    Layout stack(const std::vector<std::vector<double>>& f,
                 const std::vector<std::vector<int>>& ord, double tau, double delta) const {
        Layout l = empty_layout();
        const int w = frame_.level.width;
        for (int z = 0; z < l.layers(); ++z) {
            const double limit = tau - delta * z;
            for (int i : ord[static_cast<size_t>(z)]) {
                if (f[static_cast<size_t>(z)][static_cast<size_t>(i)] > limit) break;
                add_unit(l, z, i % w, i / w);
            }
        }
        return l;
    }

    bool is_forced(int z, int c, int r) const {
        if (z != 0) return false;
        for (auto [fc, fr] : design_.forced)
            if (fc == c && fr == r) return true;
        return false;
    }

    // True when every tile of layer z + 1 still rests on layer z.
    bool carried(const Layout& l, int z, int c, int r) const {
        if (z + 1 >= l.layers()) return true;
        const int need = design_.rules[static_cast<size_t>(z + 1)].minSupport;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (l.has(z + 1, c + dc, r + dr) && l.support(z + 1, c + dc, r + dr) < need)
                    return false;
        return true;
    }

    // Removes the worst-ranked unit (a mirrored pair or a centre tile) that carries nothing,
    // or adds the best-ranked free one, in the highest layer that has one, from layer
    // `lowest` up. Only units of `size` tiles (or up to -size when size is negative) count.
    bool step(Layout& l, const std::vector<std::vector<double>>& f, bool remove, int size,
              int lowest, const std::vector<double>& limit) const {
        const int w = frame_.level.width;
        const int lastCol = design_.symmetric ? frame_.centreCol : w - 1;
        for (int z = l.layers() - 1; z >= lowest; --z) {
            const auto& fz = f[static_cast<size_t>(z)];
            // Only cells near the edge of the layer's shape change: no holes, no strays.
            const double lo = limit[static_cast<size_t>(z)] - kEdge;
            const double hi = limit[static_cast<size_t>(z)] + kEdge;
            int bc = -1, br = -1;
            double bv = 0;
            for (int r = 0; r < l.rows[static_cast<size_t>(z)]; ++r) {
                for (int c = 0; c <= lastCol; ++c) {
                    const bool pair = design_.symmetric && c != mirror(c);
                    const int n = pair ? 2 : 1;
                    if (size > 0 ? n != size : n > -size) continue;
                    const double v = fz[static_cast<size_t>(r * w + c)];
                    if (v >= kNever || (remove ? v < lo : v > hi)) continue;
                    if (remove) {
                        if (!l.has(z, c, r) || is_forced(z, c, r) ||
                            l.count(z) - n < least_[static_cast<size_t>(z)])
                            continue;
                        if (bc >= 0 && v <= bv) continue;
                        l.set(z, c, r, false);
                        if (pair) l.set(z, mirror(c), r, false);
                        const bool ok =
                            carried(l, z, c, r) && (!pair || carried(l, z, mirror(c), r));
                        l.set(z, c, r, true);
                        if (pair) l.set(z, mirror(c), r, true);
                        if (!ok) continue;
                    } else {
                        if (l.has(z, c, r) || (bc >= 0 && v >= bv)) continue;
                        if (!add_unit(l, z, c, r)) continue;
                        l.set(z, c, r, false);
                        if (pair) l.set(z, mirror(c), r, false);
                    }
                    bc = c;
                    br = r;
                    bv = v;
                }
            }
            if (bc < 0) continue;
            l.set(z, bc, br, !remove);
            if (design_.symmetric && bc != mirror(bc)) l.set(z, mirror(bc), br, !remove);
            return true;
        }
        return false;
    }

    // Brings the layout to exactly `total` tiles, a unit at a time from the top layer down.
    // An odd difference is first evened out with a centre tile, taken off rather than put on,
    // and above the bottom layer rather than on it where possible.
    bool settle(Layout& l, const std::vector<std::vector<double>>& f, int total, double tau,
                double delta) const {
        std::vector<double> limit;
        for (int z = 0; z < l.layers(); ++z) limit.push_back(tau - delta * z);
        for (int guard = 0; guard < 400; ++guard) {
            const int diff = l.count() - total;
            if (diff == 0) return true;
            if (design_.symmetric && diff % 2 != 0) {
                if (step(l, f, true, 1, 1, limit) || step(l, f, false, 1, 1, limit) ||
                    step(l, f, true, 1, 0, limit) || step(l, f, false, 1, 0, limit))
                    continue;
                return false;
            }
            if (!step(l, f, diff > 0, -std::abs(diff), 0, limit)) return false;
        }
        return false;
    }

    // The fewest tiles each layer may keep when the count is settled.
    void set_least(std::vector<int> least) { least_ = std::move(least); }

  private:
    const Frame& frame_;
    const Design& design_;
    std::vector<int> least_;
};

} // namespace

Frame make_frame(const LevelFrame& level) {
    Frame f;
    f.level = level;
    f.centreCol = (level.width - 1) / 2;
    f.centreRow = (level.rows[0] - 1) / 2;
    f.halfHeight = (level.rows[0] - 1) / 2.0;
    f.halfWidth = f.centreCol * kColumnAspect / f.halfHeight;
    return f;
}

std::optional<Layout> build(const Frame& frame, const Design& design, std::string* why) {
    const int layers = static_cast<int>(frame.level.rows.size());
    const int total = frame.level.tiles;
    if (static_cast<int>(design.rules.size()) != layers) {
        *why = "design has " + std::to_string(design.rules.size()) + " layer rules";
        return std::nullopt;
    }
    Filler filler(frame, design);
    filler.set_least(std::vector<int>(static_cast<size_t>(layers), 2));
    if (!design.counts.empty()) {
        // Exact counts: every layer takes its number of the best-ranked cells.
        const double scale = design.fixedScale > 0 ? design.fixedScale : 1.0;
        Layout l = filler.empty_layout();
        for (int z = 0; z < layers; ++z) {
            const int want = design.counts[static_cast<size_t>(z)];
            if (filler.fill(l, z, scale, want, false) != want) {
                *why = design.name + ": layer " + std::to_string(z) + " cannot hold its tiles";
                return std::nullopt;
            }
        }
        return l;
    }
    // The bottom layer is sized first; the layers above are the bottom layer's shape drawn
    // in by a further step each. Bottom sizes around the weights' share and steps are tried
    // together; the pair whose layers come closest to the weights' profile with about the
    // right total wins, and the last few tiles are settled one by one.
    const double sum = std::accumulate(design.weights.begin(), design.weights.end(), 0.0);
    std::vector<double> share;
    std::vector<int> least;
    for (double w : design.weights) {
        share.push_back(total * w / sum);
        least.push_back(static_cast<int>(std::max(2.0, std::ceil(share.back() / 3))));
    }
    filler.set_least(least);
    struct Candidate {
        double score, scale, tau, delta;
    };
    std::vector<Candidate> candidates;
    double lastScale = 0.05;
    for (double k = 0.7; k < 2.5; k *= 1.09) {
        const int bottom = static_cast<int>(std::lround(share[0] * k));
        if (bottom > total) break;
        double scale = design.fixedScale, tau = 0;
        std::vector<std::vector<double>> f;
        if (scale > 0) {
            f = filler.fields(scale);
            // Fixed drawings grow by taking cells further from their lines.
            const auto ord = filler.order(f);
            for (tau = 0; tau < 3; tau += 0.005)
                if (filler.stack(f, ord, tau, 10).count(0) >= bottom) break;
        } else {
            // Larger bottoms need larger scales: go on from the last one.
            scale = filler.fit_scale(bottom, lastScale);
            lastScale = scale;
            f = filler.fields(scale);
        }
        const auto ord = filler.order(f);
        for (double delta = 0; delta < 3; delta += 0.008) {
            const Layout l = filler.stack(f, ord, tau, delta);
            bool full = true;
            for (int z = 0; z < layers; ++z)
                full = full && l.count(z) >= least[static_cast<size_t>(z)];
            if (!full) break;
            const int diff = std::abs(l.count() - total);
            if (diff > total / 8) continue;
            double score = 4.0 * diff / total;
            for (int z = 0; z < layers; ++z) {
                const double r = std::log(l.count(z) / share[static_cast<size_t>(z)]);
                score += r * r;
            }
            candidates.push_back({score, scale, tau, delta});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    for (size_t i = 0; i < candidates.size() && i < 30; ++i) {
        const Candidate& c = candidates[i];
        const auto f = filler.fields(c.scale);
        Layout l = filler.stack(f, c.tau, c.delta);
        if (filler.settle(l, f, total, c.tau, c.delta)) return l;
    }
    *why = design.name + ": tile counts cannot be met";
    return std::nullopt;
}

} // namespace levelgen
