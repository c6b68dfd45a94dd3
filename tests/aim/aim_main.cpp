// The aim figure over the level catalogue: every level's start view on a phone in portrait
// (390x844 CSS pixels) and landscape (844x390) at pixel ratio 3, every free tile tapped at the
// centre of its visible face plus a normal random offset (8 CSS pixels in x and in y).
//
//   ts_aim [--levels N,M,...] [--taps PER_TILE] [--seed N] [--per-level]
//
// Prints each level's worst shape (with --per-level) and the totals; exits 1 when the figure
// misses its mark: aimed >= 93 % over the catalogue and >= 85 % on every level, another free
// tile <= 4 % over the catalogue.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/menu/menu_script.h"
#include "harness/aim_figure.h"

using testing_harness::AimCount;
using testing_harness::AimLevel;
using testing_harness::AimSetup;

// Exit code 0 means the marks are met, 1 that they are missed or a level did not open, and 2 a bad
// argument. Counts are pooled over levels and shapes, while the worst share is kept for a single
// level in a single shape.
int main(int argc, char** argv) {
    std::vector<int> levels;
    int taps = 40;
    unsigned seed = 1;
    bool perLevel = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--levels" && i + 1 < argc) {
            for (const char* s = argv[++i]; *s;) {
                char* end = nullptr;
                levels.push_back(static_cast<int>(std::strtol(s, &end, 10)));
                s = *end == ',' ? end + 1 : end;
                // Text that strtol cannot read would hold s in place and add zeros without end, so
                // parsing stops there: "3x7" yields level 3 and drops the rest.
                if (end == s && *s) break;
            }
        } else if (a == "--taps" && i + 1 < argc) {
            taps = std::atoi(argv[++i]);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = static_cast<unsigned>(std::atoi(argv[++i]));
        } else if (a == "--per-level") {
            perLevel = true;
        } else {
            // An option given last without its value also lands here, as the branches above need i
            // + 1 < argc.
            std::fprintf(stderr, "usage: ts_aim [--levels N,M,...] [--taps PER_TILE] [--seed N] "
                                 "[--per-level]\n");
            return 2;
        }
    }
    // Levels count from 0. An empty list, also from an empty --levels value, means the whole
    // catalogue.
    if (levels.empty())
        for (int l = 0; l < game::MenuScript::DefMaxLevelC; ++l) levels.push_back(l);

    struct Shape {
        const char* name;
        int w, h;
    };
    const Shape shapes[] = {{"390x844", 390, 844}, {"844x390", 844, 390}};
    AimCount total, shapeTotal[2];
    // Only a share below 1 replaces this, so when every tap is aimed the summary names level -1
    // and no shape.
    double worstAimed = 1.0;
    int worstLevel = -1;
    const char* worstShape = "";
    std::vector<float> widths[2];
    // Seeded once for the run, not per level, so a level measured alone with --levels need not
    // repeat its figure from a full run.
    std::mt19937 random(seed);
    for (const int level : levels) {
        for (int s = 0; s < 2; ++s) {
            testing_harness::GameHarness g(7, shapes[s].w, shapes[s].h);
            AimSetup setup;
            setup.cssWidth = shapes[s].w;
            setup.cssHeight = shapes[s].h;
            setup.tapsPerTile = taps;
            const AimLevel r = testing_harness::MeasureAim(g, level, setup, random);
            // One level that does not open ends the run, since totals without it would not cover
            // the levels asked for.
            if (!r.opened) {
                std::printf("level %d %s: did not open\n", level, shapes[s].name);
                return 1;
            }
            // Counts are summed rather than shares averaged, so a level with 4000 taps weighs ten
            // times as much as one with 400.
            total += r.count;
            shapeTotal[s] += r.count;
            widths[s].push_back(r.medianFaceCss);
            if (r.count.aimedShare() < worstAimed) {
                worstAimed = r.count.aimedShare();
                worstLevel = level;
                worstShape = shapes[s].name;
            }
            if (perLevel)
                std::printf("level %3d %s: aimed %5.1f %%, other free %4.1f %%, neither %4.1f %% "
                            "(%d free tiles, %d hidden; median tile %.1f CSS px)\n",
                            level, shapes[s].name, 100.0 * r.count.aimedShare(),
                            100.0 * r.count.otherShare(),
                            100.0 * r.count.neither / std::max(1L, r.count.taps()), r.freeTiles,
                            r.hiddenTiles, r.medianFaceCss);
        }
    }
    for (int s = 0; s < 2; ++s) {
        std::vector<float>& w = widths[s];
        // The smallest, middle and largest are read by position below, which needs the order. With
        // an even count the middle is the upper of the two: the 6th of 10.
        std::sort(w.begin(), w.end());
        std::printf("%s: aimed %.2f %%, other free %.2f %% of %ld taps; the levels' median tile "
                    "%.1f CSS px (smallest %.1f, largest %.1f)\n",
                    shapes[s].name, 100.0 * shapeTotal[s].aimedShare(),
                    100.0 * shapeTotal[s].otherShare(), shapeTotal[s].taps(), w[w.size() / 2],
                    w.front(), w.back());
    }
    // The share in brackets is divided by all taps too, not by the other-free taps alone. max
    // keeps the divisions defined when no taps were counted.
    std::printf("all: aimed %.2f %%, other free %.2f %% (%.2f %% on that tile's own face), "
                "neither %.2f %% of %ld taps over %zu levels; the worst level %d in %s, aimed "
                "%.1f %%\n",
                100.0 * total.aimedShare(), 100.0 * total.otherShare(),
                100.0 * total.otherOnItsFace / std::max(1L, total.taps()),
                100.0 * total.neither / std::max(1L, total.taps()), total.taps(), levels.size(),
                worstLevel, worstShape, 100.0 * worstAimed);
    // worstAimed takes each shape on its own, so a level at 95 % in portrait and 84 % in landscape
    // misses the mark although its mean is above 85 %.
    const bool met = total.aimedShare() >= 0.93 && worstAimed >= 0.85 && total.otherShare() <= 0.04;
    std::printf("%s\n", met ? "met: aimed >= 93 %, every level >= 85 %, other free <= 4 %"
                            : "NOT met: aimed >= 93 %, every level >= 85 %, other free <= 4 %");
    return met ? 0 : 1;
}
