// The layout decoder: placement of rows, layers and margins, the measured extents, and what it
// keeps of layouts that exceed the grid or end early.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/levels/layout_decoder.h"
#include "game/levels/level_tables.h"

namespace {

using game::DecodedLayout;
using game::DecodeLayout;
using game::LocGrid;
using Cells = std::set<std::tuple<int, int, int>>;

Cells TileCells(const LocGrid& g) {
    Cells out;
    for (int z = 0; z < LocGrid::SizeZ; ++z)
        for (int y = 0; y < LocGrid::SizeY; ++y)
            for (int x = 0; x < LocGrid::SizeX; ++x) {
                const int v = g(x, y, z);
                EXPECT_TRUE(v == 0 || v == 120) << x << "," << y << "," << z << " = " << v;
                if (v == 120) out.insert({x, y, z});
            }
    return out;
}

// The layout in a heap block of exactly its length, so that a read past its end is caught.
DecodedLayout DecodeExact(const std::string& text, LocGrid& g) {
    auto exact = std::make_unique<char[]>(text.size());
    std::copy(text.begin(), text.end(), exact.get());
    return DecodeLayout(std::string_view(exact.get(), text.size()), g);
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct Case {
    const char* what;
    std::string layout;
    int count, maxX, maxY, maxZ;
    Cells tiles;
};

TEST(LayoutDecoder, WorkedExamplesPlaceRowsLayersAndMargins) {
    const Case cases[] = {
        {"two layers of three rows",
         "x.x.x-.....-x.x.x/.x.x.-.....-...../z",
         8,
         10,
         6,
         2,
         {{4, 4, 0}, {6, 4, 0}, {8, 4, 0}, {4, 2, 0}, {6, 2, 0}, {8, 2, 0}, {5, 4, 1}, {7, 4, 1}}},
        {"one layer of two rows", "x.x-.../z", 2, 8, 5, 1, {{4, 3, 0}, {6, 3, 0}}},
        {"a single row closed by '/' is not measured", "x/z", 1, 4, 4, 1, {}},
        {"other characters are empty cells",
         "x#x@x+ x-......../z",
         4,
         13,
         5,
         1,
         {{4, 3, 0}, {6, 3, 0}, {8, 3, 0}, {11, 3, 0}}},
        {"a row after the last '/' adds no layer and no tile",
         "x.x/.....-z",
         2,
         10,
         4,
         1,
         {{4, 2, 0}, {6, 2, 0}}},
        {"a last layer not closed by '/' is counted, not copied",
         "x.x-.../x.x-z",
         4,
         8,
         5,
         1,
         {{4, 3, 0}, {6, 3, 0}}},
    };
    for (const Case& c : cases) {
        LocGrid g;
        const DecodedLayout d = DecodeExact(c.layout, g);
        EXPECT_EQ(d.CardDefAmount, c.count) << c.what;
        EXPECT_EQ(d.DefMaxX, c.maxX) << c.what;
        EXPECT_EQ(d.DefMaxY, c.maxY) << c.what;
        EXPECT_EQ(d.DefMaxZ, c.maxZ) << c.what;
        EXPECT_EQ(TileCells(g), c.tiles) << c.what;
    }
}

TEST(LayoutDecoder, ASecondLayoutLeavesNoCellOfTheFirst) {
    LocGrid g;
    DecodeLayout("x.x.x-.....-x.x.x/.x.x.-.....-...../z", g);
    DecodeLayout("x.x-.../z", g);
    EXPECT_EQ(TileCells(g), (Cells{{4, 3, 0}, {6, 3, 0}}));
}

// Layouts beyond the grid are clipped to it; a layout that ends early ends like a 'z'.
TEST(LayoutDecoder, BadLayoutsAreClippedToTheGridAndNeverReadPastTheEnd) {
    const std::string row70 = Repeat("x.", 35); // 35 tiles, 29 within 58 characters
    // 30 rows of one tile; the six rows beyond the grid are longer and not measured.
    const std::string rows30 = Repeat("x.-", 24) + Repeat("x.......-", 6) + "../";
    const std::string layers12 = Repeat("x.-../", 12); // 12 layers of one tile
    const std::string many = Repeat(Repeat("x.", 29) + "-", 23) + Repeat("x.", 29) + "/";
    const std::string noZ5000 = "x.x-.../" + Repeat(".", 6000);
    struct Bad {
        const char* what;
        std::string layout;
        int count, maxX, maxY, maxZ;
        size_t placed;
    } cases[] = {
        {"row of 70 characters", row70 + "-../z", 29, 63, 5, 1, 29},
        {"layer of 30 rows", rows30 + "z", 24, 7, 27, 1, 24},
        {"12 layers", layers12 + "z", 10, 7, 5, 10, 10},
        {"696 tiles", many + "z", 499, 63, 27, 1, 499},
        {"ends after '/' without 'z'", "x.x-.../", 2, 8, 5, 1, 2},
        {"ends inside a layer", "x.x-...", 2, 8, 2, 0, 0},
        {"empty string", "", 0, 4, 2, 0, 0},
        {"no 'z' within 5000 characters", noZ5000, 2, 8, 5, 0, 0},
        {"'z' as character 5000", Repeat(".", 4998) + "/z", 0, 4, 4, 1, 0},
        {"'z' as character 5001", Repeat(".", 4999) + "/z", 0, 4, 4, 0, 0},
    };
    for (const Bad& c : cases) {
        LocGrid g;
        const DecodedLayout d = DecodeExact(c.layout, g);
        EXPECT_EQ(d.CardDefAmount, c.count) << c.what;
        EXPECT_EQ(d.DefMaxX, c.maxX) << c.what;
        EXPECT_EQ(d.DefMaxY, c.maxY) << c.what;
        EXPECT_EQ(d.DefMaxZ, c.maxZ) << c.what;
        const Cells cells = TileCells(g);
        EXPECT_EQ(cells.size(), c.placed) << c.what;
        // Every tile leaves the free-tile rule room to look around it inside the grid.
        for (auto [x, y, z] : cells) {
            EXPECT_LE(x + 2, 63) << c.what;
            EXPECT_LE(y + 1, 27) << c.what;
            EXPECT_LE(z + 2, 11) << c.what;
        }
    }
}

} // namespace
