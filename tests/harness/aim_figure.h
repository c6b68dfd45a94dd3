// How well taps pick the tile they were aimed at: a level is opened at its start view on a
// phone-sized screen, and every free tile is tapped many times at the centre of its visible face
// plus a random offset (normal, the same spread across and up), through the same picking the
// play screen gives a finger (game::TileForTap). Each tap picks the aimed tile, another free tile,
// or neither (a blocked tile, the background, a control).
#pragma once

#include <random>

#include "harness/game_harness.h"

namespace testing_harness {

struct AimCount {
    long aimed = 0, other = 0, neither = 0;
    // Of `other`: taps whose ray reached that other free tile itself (the finger landed on its
    // face), which a pick has to take.
    long otherOnItsFace = 0;
    long taps() const { return aimed + other + neither; }
    double aimedShare() const { return taps() ? static_cast<double>(aimed) / taps() : 0.0; }
    double otherShare() const { return taps() ? static_cast<double>(other) / taps() : 0.0; }
    AimCount& operator+=(const AimCount& o) {
        aimed += o.aimed, other += o.other, neither += o.neither;
        otherOnItsFace += o.otherOnItsFace;
        return *this;
    }
};

struct AimLevel {
    bool opened = false;
    AimCount count;
    int freeTiles = 0;          // free tiles at the start view
    int hiddenTiles = 0;        // free tiles whose face the view does not show at all
    float medianFaceCss = 0.0f; // median face width of all tiles, CSS pixels
};

struct AimSetup {
    int cssWidth = 390, cssHeight = 844;
    float pixelRatio = 3.0f;
    float sigmaCss = 8.0f; // spread of the offset, CSS pixels, in x and in y
    int tapsPerTile = 40;
};

// Opens `level` in `g` (statics reset, the screen sized as `setup` says) and taps it.
AimLevel MeasureAim(GameHarness& g, int level, const AimSetup& setup, std::mt19937& random);

} // namespace testing_harness
