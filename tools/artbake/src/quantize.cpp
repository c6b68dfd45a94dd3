/*
 * Counts the distinct colours of an image, splits them into boxes by weighted median cut, refines
 * the box averages with k-means, and then gives every pixel the index of its palette entry. The
 * boxes are ranges in one shared colour list that each split sorts again in place, so data kept
 * per colour position is created only after the last split. Indices are single bytes, so
 * max_colours must not exceed 256.
 */
#include "quantize.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace artbake {

namespace {

struct Colour {
    uint32_t key; // RGBA packed
    double v[4];
    double count;
};

// Alpha counts more than colour: a wrong alpha shows as a fringe.
constexpr double kWeight[4] = {1.0, 1.2, 0.8, 2.0};

// The squared distance is enough because results are only compared. A difference of 10 counts 200
// in alpha but 120 in green.
double dist(const double* a, const double* b) {
    double d = 0;
    for (int c = 0; c < 4; ++c) d += kWeight[c] * (a[c] - b[c]) * (a[c] - b[c]);
    return d;
}

// The range is half open. A split sorts only within its own box, so the ranges of the others keep
// their colours.
struct Box {
    size_t begin, end; // range in the colour list
    double sse = 0;
    int axis = 0;
};

void measure(const std::vector<Colour>& cs, Box& b) {
    double n = 0, mean[4] = {0, 0, 0, 0}, sq[4] = {0, 0, 0, 0};
    for (size_t i = b.begin; i < b.end; ++i)
        for (int c = 0; c < 4; ++c) {
            mean[c] += cs[i].v[c] * cs[i].count;
            sq[c] += cs[i].v[c] * cs[i].v[c] * cs[i].count;
        }
    for (size_t i = b.begin; i < b.end; ++i) n += cs[i].count;
    b.sse = 0;
    double best = -1;
    for (int c = 0; c < 4; ++c) {
        // mean holds the weighted sum, not yet an average. Values 10 and 20, seen once each, give
        // 500 - 30 * 30 / 2 = 50, the sum of squared deviations from 15.
        double var = (sq[c] - mean[c] * mean[c] / n) * kWeight[c];
        b.sse += var;
        if (var > best) {
            best = var;
            b.axis = c;
        }
    }
    // Rounding can leave a tiny error for a single colour, and the box would then be chosen for a
    // split it cannot make.
    if (b.end - b.begin < 2) b.sse = 0;
}

uint32_t pack(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace

Palette quantize(const std::vector<unsigned char>& rgba, int max_colours) {
    std::unordered_map<uint32_t, double> hist;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        hist[pack(&rgba[i])] += 1;
    }
    std::vector<Colour> cs;
    cs.reserve(hist.size());
    for (const auto& [key, n] : hist)
        cs.push_back({key,
                      {double(key >> 24), double((key >> 16) & 255), double((key >> 8) & 255),
                       double(key & 255)},
                      n});
    // The order of a hash map is not specified; sorting by the unique key makes the result
    // repeatable.
    std::sort(cs.begin(), cs.end(), [](const Colour& a, const Colour& b) { return a.key < b.key; });

    // Split the box with the largest error at the weighted median of its widest axis.
    std::vector<Box> boxes{{0, cs.size()}};
    measure(cs, boxes[0]);
    while (static_cast<int>(boxes.size()) < max_colours) {
        auto it = std::max_element(boxes.begin(), boxes.end(),
                                   [](const Box& a, const Box& b) { return a.sse < b.sse; });
        // No box has any error left, so the palette may end up smaller than max_colours.
        if (it->sse <= 0) break;
        // A copy, because push_back below may move the boxes and leave the iterator dangling.
        Box b = *it;
        std::sort(cs.begin() + b.begin, cs.begin() + b.end, [&](const Colour& x, const Colour& y) {
            return x.v[b.axis] != y.v[b.axis] ? x.v[b.axis] < y.v[b.axis] : x.key < y.key;
        });
        double total = 0, run = 0;
        for (size_t i = b.begin; i < b.end; ++i) total += cs[i].count;
        // The cut stays between begin + 1 and end - 1, so neither half is empty. Counts 5, 1, 1
        // cut after the first colour, counts 1, 1, 5 after the second.
        size_t cut = b.begin + 1;
        for (size_t i = b.begin; i < b.end - 1; ++i) {
            run += cs[i].count;
            cut = i + 1;
            if (run >= total / 2) break;
        }
        Box lo{b.begin, cut}, hi{cut, b.end};
        measure(cs, lo);
        measure(cs, hi);
        *it = lo;
        boxes.push_back(hi);
    }
    std::vector<std::array<double, 4>> centres;
    for (const Box& b : boxes) {
        std::array<double, 4> m{0, 0, 0, 0};
        double n = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            for (int c = 0; c < 4; ++c) m[c] += cs[i].v[c] * cs[i].count;
            n += cs[i].count;
        }
        for (double& x : m) x /= n;
        centres.push_back(m);
    }
    // A few rounds of k-means over the distinct colours sharpen the palette.
    std::vector<int> owner(cs.size(), 0);
    for (int round = 0; round < 4; ++round) {
        for (size_t i = 0; i < cs.size(); ++i) {
            double best = 1e18;
            for (size_t k = 0; k < centres.size(); ++k) {
                double d = dist(cs[i].v, centres[k].data());
                if (d < best) {
                    best = d;
                    owner[i] = static_cast<int>(k);
                }
            }
        }
        std::vector<std::array<double, 5>> acc(centres.size(), {0, 0, 0, 0, 0});
        for (size_t i = 0; i < cs.size(); ++i) {
            for (int c = 0; c < 4; ++c) acc[owner[i]][c] += cs[i].v[c] * cs[i].count;
            acc[owner[i]][4] += cs[i].count;
        }
        // A centre that no colour chose keeps its place, which avoids a division by zero.
        for (size_t k = 0; k < centres.size(); ++k)
            if (acc[k][4] > 0)
                for (int c = 0; c < 4; ++c) centres[k][c] = acc[k][c] / acc[k][4];
    }
    // Order the palette by opacity and brightness, so that neighbouring shades get neighbouring
    // indices and the PNG row filters can work on them.
    std::vector<int> order(centres.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
    // Brightness is at most 255, so a difference of one alpha level, worth 1024, outweighs it.
    auto rank = [&](int k) {
        const auto& m = centres[k];
        return m[3] * 1024 + 0.3 * m[0] + 0.59 * m[1] + 0.11 * m[2];
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });
    // The inverse of order, from old index to new: order 2, 0, 1 gives where 1, 2, 0.
    std::vector<int> where(order.size());
    for (size_t k = 0; k < order.size(); ++k) where[order[k]] = static_cast<int>(k);
    for (int& o : owner) o = where[o];
    {
        std::vector<std::array<double, 4>> sorted;
        for (int k : order) sorted.push_back(centres[k]);
        centres.swap(sorted);
    }
    Palette p;
    for (const auto& m : centres) {
        std::array<unsigned char, 4> c;
        for (int i = 0; i < 4; ++i) c[i] = static_cast<unsigned char>(std::lround(m[i]));
        // Keep exact opacity and full transparency where the cluster is (almost) so.
        if (m[3] > 254) c[3] = 255;
        if (m[3] < 1) c[3] = 0;
        p.colours.push_back(c);
    }
    std::unordered_map<uint32_t, unsigned char> lookup;
    for (size_t i = 0; i < cs.size(); ++i) lookup[cs[i].key] = static_cast<unsigned char>(owner[i]);
    p.indices.resize(rgba.size() / 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // Every pixel was counted in the histogram, so its key is present.
        p.indices[i / 4] = lookup[pack(&rgba[i])];
    }
    return p;
}

double palette_error(const std::vector<unsigned char>& rgba, const Palette& p) {
    double sum = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const auto& c = p.colours[p.indices[i / 4]];
        for (int k = 0; k < 4; ++k) sum += (rgba[i + k] - c[k]) * double(rgba[i + k] - c[k]);
    }
    // rgba.size() counts channels, not pixels.
    return std::sqrt(sum / rgba.size());
}

} // namespace artbake
