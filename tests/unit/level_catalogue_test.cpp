// The level catalogue: the frame of every level (row length, rows per layer, layers, tiles),
// the notation of its text, the table ranges, and the layouts that are fixed text.
#include "game/counts.h"
#include "game/levels/level_tables.h"
#include "game/levels/packed_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using game::LevelLayout;

// Reads the level texts through LevelLayout and the tables behind it, and compares them with the
// figures and literals written down here. Most tests walk the level numbers from 0, turn each text
// into layers of rows with Split, and then count or probe cells through Layers. The expected shape
// comes from three sources that must agree: kLayersTiles for layer and tile counts, GridOf for the
// row length, and RowsOf for the height of each layer. Level numbers in the code start at 0, so a
// level shown as 76 is 75 here. A change to a level's design usually has to be made in these
// figures too.
constexpr int kLevels = game::kLevelCount;

// {layers, tiles} of every level, five a line, with the shown numbers (level + 1).
constexpr std::array<std::pair<int, int>, kLevels> kLayersTiles = {{
    {3, 74},  {3, 82},  {3, 82},  {4, 88},  {4, 86},  // 1-5
    {3, 86},  {3, 90},  {5, 86},  {4, 98},  {3, 90},  // 6-10
    {3, 96},  {5, 98},  {3, 100}, {3, 116}, {3, 112}, // 11-15
    {4, 130}, {3, 134}, {3, 134}, {4, 134}, {3, 132}, // 16-20
    {3, 144}, {4, 150}, {4, 152}, {5, 156}, {3, 162}, // 21-25
    {4, 164}, {5, 158}, {4, 166}, {3, 168}, {5, 168}, // 26-30
    {5, 168}, {4, 164}, {3, 170}, {3, 172}, {4, 174}, // 31-35
    {5, 178}, {3, 170}, {4, 174}, {4, 176}, {4, 176}, // 36-40
    {5, 180}, {5, 180}, {3, 106}, {6, 140}, {5, 166}, // 41-45
    {4, 140}, {4, 126}, {5, 158}, {6, 132}, {4, 128}, // 46-50
    {4, 112}, {5, 132}, {4, 128}, {3, 126}, {5, 114}, // 51-55
    {4, 144}, {4, 150}, {5, 176}, {4, 114}, {5, 100}, // 56-60
    {3, 104}, {3, 180}, {3, 130}, {3, 126}, {5, 130}, // 61-65
    {4, 132}, {3, 110}, {4, 150}, {4, 134}, {3, 140}, // 66-70
    {5, 130}, {5, 172}, {3, 94},  {3, 150}, {3, 142}, // 71-75
    {4, 134}, {6, 110}, {4, 102}, {4, 104}, {2, 130}, // 76-80
    {6, 110}, {6, 186}, {2, 92},  {4, 102}, {4, 130}, // 81-85
    {2, 72},  {2, 114}, {3, 106}, {4, 144}, {2, 96},  // 86-90
    {2, 114}, {3, 140}, {3, 104}, {3, 136}, {3, 130}, // 91-95
    {3, 122}, {6, 148}, {3, 190}, {4, 194}, {5, 180}, // 96-100
    {5, 176}, {3, 106}, {5, 160}, {5, 172}, {4, 162}, // 101-105
    {4, 164}, {4, 166}, {3, 162}, {3, 156}, {5, 192}, // 106-110
    {4, 164}, {4, 144}, {3, 172}, {6, 152}, {4, 162}, // 111-115
    {3, 170}, {3, 176}, {5, 180}, {4, 176}, {6, 164}, // 116-120
    {5, 152}, {5, 162}, {6, 102}, {5, 132}, {3, 150}, // 121-125
    {3, 94},  {5, 156}, {3, 170}, {3, 196}, {4, 186}, // 126-130
    {3, 162}, {6, 128}, {3, 108}, {2, 110}, {4, 108}, // 131-135
    {3, 94},  {5, 102}, {3, 136}, {2, 106}, {2, 110}, // 136-140
    {3, 130}, {6, 144}, {3, 130}, {3, 148}, {3, 102}, // 141-145
    {2, 86},  {3, 114}, {4, 126}, {5, 114}, {3, 142}, // 146-150
    {4, 148}, {3, 110}, {4, 112}, {4, 102}, {3, 130}, // 151-155
    {2, 82},  {3, 108}, {5, 102}, {3, 108}, {3, 150}, // 156-160
    {4, 122}, {5, 132}, {3, 106}, {2, 88},  {3, 150}, // 161-165
    {2, 102}, {2, 100}, {4, 118}, {3, 96},  {3, 158}, // 166-170
    {3, 174}, {5, 162}, {6, 156}, {3, 186}, {5, 122}, // 171-175
    {5, 158}, {3, 172}, {3, 154}, {5, 142}, {5, 218}, // 176-180
    {4, 156}, {4, 106}, {6, 182}, {6, 200}, {5, 200}, // 181-185
    {4, 210}, {5, 154}, {5, 206}, {6, 168}, {6, 182}, // 186-190
    {4, 114}, {5, 214}, {6, 216}, {6, 210}, {4, 200}, // 191-195
    {5, 216}, {5, 144}, {5, 212}, {3, 160}, {4, 190}, // 196-200
    {6, 208}, {4, 98},  {5, 224}, {4, 184}, {4, 254}, // 201-205
    {3, 170}, {6, 230}, {3, 180}, {4, 240}, {3, 194}, // 206-210
    {4, 174}, {4, 264}, {2, 188}, {3, 256}, {4, 194}, // 211-215
    {6, 248}, {4, 200}, {4, 214}, {4, 188}, {4, 176}, // 216-220
    {4, 200}, {5, 152},                               // 221-222

}};

// Measured in cells of the text, not in tiles: two neighbouring tiles of a row stand at least two
// cells apart, so a row of 31 cells holds at most 16 tiles.
struct Grid {
    int width;
    int rows;
};

// Row length and rows per layer; for levels whose layers differ, the largest row count.
Grid GridOf(int level) {
    // The order of these two checks matters: level 4 ends here with 16 rows, levels 5 to 41 fall
    // to the next line with 18, and 42 onwards reach the switch.
    if (level < 5) return {31, 16};
    if (level < 42) return {31, 18};
    // These levels differ from the 37 by 20 default in width, height or both. A level whose layers
    // have unequal heights needs an entry in RowsOf as well, since one row count cannot describe
    // it.
    switch (level) {
    case 61:
    case 132:
        return {37, 19};
    case 75:
    case 160:
        return {37, 21};
    case 125:
        return {37, 18};
    case 165:
        return {35, 20};
    default:
        // Also the answer for levels 135 and 171, whose tallest layers have 20 rows; their shorter
        // layers of 19 appear only in RowsOf.
        return {37, 20};
    }
}

// Gives one height per layer, in the order of the text. The number of entries must equal the layer
// count in kLayersTiles, because the tests index this result by layer after checking the text
// against that count.
std::vector<int> RowsOf(int level) {
    switch (level) {
    case 75:
        return {20, 20, 20, 21};
    case 135:
        return {20, 20, 19};
    case 160:
        return {21, 20, 20, 20};
    case 171:
        return {20, 20, 20, 19, 20};
    default:
        // With equal layers the list is the one height repeated: level 0 has {3, 74} and a 31 by
        // 16 grid, which gives {16, 16, 16}.
        return std::vector<int>(static_cast<size_t>(kLayersTiles[level].first), GridOf(level).rows);
    }
}

// The layers of a layout as rows of cells; `rest` is what follows the last '/'.
struct Layers {
    // Indexed as rows[layer][row][column], the first layer and first row of the text being 0. The
    // separators are not stored, so a row's size is its length in cells.
    std::vector<std::vector<std::string>> rows;
    std::string rest;

    // Counts 'x' cells of one layer. The layer index is not checked, so callers keep z below
    // rows.size(), either by their loop or by an ASSERT on the number of layers.
    int Tiles(size_t z) const {
        int n = 0;
        for (const std::string& r : rows[z])
            for (char ch : r) n += ch == 'x';
        return n;
    }
    // Any row or column outside the layer, negative ones included, reads as no tile. The tests
    // rely on this to look at neighbours and shifted cells without treating the edges apart. The
    // layer index z gets no such check and must exist.
    bool Tile(size_t z, int c, int r) const {
        if (r < 0 || r >= static_cast<int>(rows[z].size())) return false;
        const std::string& row = rows[z][static_cast<size_t>(r)];
        // The range check on c has to come before the lookup; the cast would turn -1 into a huge
        // index.
        return c >= 0 && c < static_cast<int>(row.size()) && row[static_cast<size_t>(c)] == 'x';
    }
};

// Cuts a layout text at its separators: '-' ends a row, '/' ends a row and its layer. Other
// characters are taken as cells without being judged; the notation has its own test. For
// "x.x/.....-z" the result is one layer with the single row "x.x", and a rest of ".....-z".
Layers Split(std::string_view text) {
    Layers out;
    const size_t last = text.rfind('/');
    // A text without '/', such as the bare "z" of an empty layout, has no layers at all. Tests
    // that go on to index rows therefore check its size first.
    if (last == std::string_view::npos) {
        out.rest = std::string(text);
        return out;
    }
    out.rest = std::string(text.substr(last + 1));
    std::vector<std::string> layer;
    std::string row;
    // The part walked includes the last '/', so the final row and layer are closed inside the loop
    // and nothing is left over in row or layer afterwards.
    for (char ch : text.substr(0, last + 1)) {
        if (ch == '-' || ch == '/') {
            // The row is stored even when it is empty, so two separators in a row still count as a
            // row and show up as a wrong length instead of vanishing.
            layer.push_back(row);
            row.clear();
            if (ch == '/') {
                out.rows.push_back(layer);
                layer.clear();
            }
        } else {
            row += ch;
        }
    }
    return out;
}

// The layouts that are fixed text: level 0, level 85 and the menu's model.
constexpr std::string_view kLevel0 = "...............................-"
                                     "x.x...x.x.............x.x...x.x-"
                                     "...............................-"
                                     "........x....x...x....x........-"
                                     "...............................-"
                                     "........x.............x........-"
                                     "...............................-"
                                     "........x.x.........x.x........-"
                                     "...............................-"
                                     "........x.............x........-"
                                     "...............................-"
                                     "........x....x...x....x........-"
                                     "...............................-"
                                     "x.x...x.x.............x.x...x.x-"
                                     "...............................-"
                                     ".............................../"
                                     "...............................-"
                                     "...............................-"
                                     "...............................-"
                                     "..x.x.x......x...x......x.x.x..-"
                                     "...............................-"
                                     "....x.x....x...x...x....x.x....-"
                                     "...............................-"
                                     "......x...x...x.x...x...x......-"
                                     "...............................-"
                                     "....x.x....x...x...x....x.x....-"
                                     "...............................-"
                                     "..x.x.x......x...x......x.x.x..-"
                                     "...............................-"
                                     "...............................-"
                                     "...............................-"
                                     ".............................../"
                                     "...............................-"
                                     "...............................-"
                                     "...............................-"
                                     ".............x...x.............-"
                                     "...............................-"
                                     "...............................-"
                                     "...............................-"
                                     "..........x.........x..........-"
                                     "...............................-"
                                     "...............................-"
                                     "...............................-"
                                     ".............x...x.............-"
                                     "...............................-"
                                     "...............................-"
                                     "...............................-"
                                     ".............................../z";

// Two layers of 20 rows of 37 cells, in line with GridOf(85) and the {2, 72} of kLayersTiles. It
// is compared character by character, so even a moved empty row counts as a difference.
constexpr std::string_view kLevel85 = ".....................................-"
                                      "..........x.x........................-"
                                      ".....................................-"
                                      "....x.....x...x.x..........x.........-"
                                      ".....................................-"
                                      "......x...x.......x.x....x...x.......-"
                                      ".....................................-"
                                      "........x.x...x.x......x...x...x.....-"
                                      ".....................................-"
                                      "..........x.x...........x...x...x....-"
                                      ".....................................-"
                                      "........x.x...x.x......x...x...x.....-"
                                      ".....................................-"
                                      "......x...x.......x.x....x...x.......-"
                                      ".....................................-"
                                      "....x.....x...x.x..........x.........-"
                                      ".....................................-"
                                      "..........x.x........................-"
                                      ".....................................-"
                                      "...................................../"
                                      ".....................................-"
                                      ".........x.x.........................-"
                                      "....x................................-"
                                      ".........x...x.x.....................-"
                                      "......x..............................-"
                                      ".........x.......x.x.................-"
                                      ".....................................-"
                                      ".........x...x.x.....................-"
                                      ".....................................-"
                                      ".........x...........................-"
                                      ".....................................-"
                                      ".........x...x.x.....................-"
                                      ".....................................-"
                                      ".........x.......x.x.................-"
                                      "......x..............................-"
                                      ".........x...x.x.....................-"
                                      "....x................................-"
                                      ".........x.x.........................-"
                                      ".....................................-"
                                      "...................................../z";

// Written with '#' for cells and '+' after each layer, unlike the boards. It contains neither 'x'
// nor '/', so Split would find no layer in it; it is compared as a whole text instead.
constexpr std::string_view kMenuModel = "#.###.#-#.###.#-#.....#-#.###.#-#.###.#+"
                                        "#.###.#-#.###.#-#.....#-#.###.#-#.###.#+"
                                        "#.###.#-#.###.#-#.....#-#.###.#-#.###.#+"
                                        "#.###.#-#.###.#-#.....#-#.###.#-#.###.#+"
                                        "z";

TEST(LevelCatalogue, PackedLayoutsUnpackToTheBoardNotation) {
    // Two rows of 37 cells with a tile in the very first and the very last cell, so the gap
    // between them is 36 + 36 = 72 and runs across the row end. The closing row of 37 empty cells
    // belongs to no layer, the same ending that level 135 has.
    const std::string longGap = "x" + std::string(36, '.') + "-" + std::string(36, '.') + "x/" +
                                std::string(37, '.') + "-z";
    // The expected text is an owning string because longGap is put together at run time. Gaps
    // count cells only, not separators: in the first case the gap of 5 is the whole middle row.
    struct Case {
        std::string_view packed;
        std::string text;
    } cases[] = {
        // Two layers of three rows of five: gaps of 0, 1, 1, 5, 1, 1 cells, then 1 and 1.
        {"~FADABBFBB.DBB.", "x.x.x-.....-x.x.x/.x.x.-.....-...../z"},
        // 72 empty cells between two tiles (63 + 9), and the empty row after the last layer.
        {"~lBCA*J.", longGap},
        // A layer without tiles.
        {"~DACAD.C.", "x..-.x./...-.../z"},
        // Anything else stands as it is.
        {"z", "z"},
        {"#.#-#.#+z", "#.#-#.#+z"},
    };
    for (const Case& c : cases) {
        // The output starts with text in it to show that unpacking appends to the string and
        // leaves what was there. A version that cleared or overwrote it would lose the prefix and
        // fail.
        std::string out = "kept:";
        game::UnpackLayout(out, c.packed);
        EXPECT_EQ(out, "kept:" + c.text) << c.packed;
    }
}

// The sizes carry the level count: four tables of 50 levels and one of 22 make 222, each table
// being followed by two "z" entries. Adding a level to a table moves those entries and the ranges
// LevelLayout reads.
TEST(LevelCatalogue, TablesHoldTheirLayoutsAndTwoEmptyEnds) {
    EXPECT_EQ(game::LevelRandTableA0::TabDef0.size(), 52u);
    EXPECT_EQ(game::LevelRandTableA1::TabDef0.size(), 52u);
    EXPECT_EQ(game::LevelRandTableA2::TabDef0.size(), 52u);
    EXPECT_EQ(game::LevelRandTableA3::TabDef0.size(), 52u);
    EXPECT_EQ(game::LevelRandTableA4::TabDef0.size(), 24u);
    EXPECT_EQ(game::LevelTable0::TabDef0.size(), 2u);
    for (const auto* table : {&game::LevelRandTableA0::TabDef0, &game::LevelRandTableA1::TabDef0,
                              &game::LevelRandTableA2::TabDef0, &game::LevelRandTableA3::TabDef0}) {
        EXPECT_EQ((*table)[50], "z");
        EXPECT_EQ((*table)[51], "z");
        // The last real level sits right before the two empty entries. Without this check, a table
        // whose layouts ended one entry early would still pass the lines above.
        EXPECT_NE((*table)[49], "z");
    }
    EXPECT_EQ(game::LevelRandTableA4::TabDef0[22], "z");
    EXPECT_EQ(game::LevelRandTableA4::TabDef0[23], "z");
    EXPECT_NE(game::LevelRandTableA4::TabDef0[21], "z");
}

// Each table supplies 50 consecutive numbers: level 149 is entry 49 of the third table, level 221
// entry 21 of the fifth. The cases take both ends of each range, where an error of one would show.
TEST(LevelCatalogue, LevelLayoutReadsTheFiveRanges) {
    struct Case {
        int level;
        std::string_view expected;
    };
    // Levels 222 and 223 lie past the real levels but still inside the last table, so they read
    // its two empty entries. The first number beyond the table is 224.
    const Case cases[] = {
        {0, game::LevelRandTableA0::TabDef0[0]},    {49, game::LevelRandTableA0::TabDef0[49]},
        {50, game::LevelRandTableA1::TabDef0[0]},   {99, game::LevelRandTableA1::TabDef0[49]},
        {100, game::LevelRandTableA2::TabDef0[0]},  {149, game::LevelRandTableA2::TabDef0[49]},
        {150, game::LevelRandTableA3::TabDef0[0]},  {199, game::LevelRandTableA3::TabDef0[49]},
        {200, game::LevelRandTableA4::TabDef0[0]},  {221, game::LevelRandTableA4::TabDef0[21]},
        {222, game::LevelRandTableA4::TabDef0[22]}, {223, game::LevelRandTableA4::TabDef0[23]},
    };
    for (const Case& c : cases) {
        // Names the level in any failure below, as the pointer comparison by itself would print
        // nothing useful.
        SCOPED_TRACE(c.level);
        // The very element, not just equal text.
        EXPECT_EQ(LevelLayout(c.level).data(), c.expected.data());
        // The pointer fixes only where the text starts; the size makes sure that the view also
        // covers the whole entry.
        EXPECT_EQ(LevelLayout(c.level).size(), c.expected.size());
    }
}

TEST(LevelCatalogue, NumbersOutsideTheTablesReadAsAnEmptyLayout) {
    // Covers both sides of the tables: -1 and 224 are the nearest numbers outside, and -50 is a
    // whole table length below 0, where a remainder by 50 would give the valid index 0. INT_MIN
    // and INT_MAX would expose arithmetic done on the number before its range is checked.
    for (int level : {-1, -50, 224, 250, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(LevelLayout(level), "z");
    }
}

TEST(LevelCatalogue, EveryLevelHasItsRowLengthRowsLayersAndTiles) {
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Layers l = Split(LevelLayout(level));
        // Extra entries in kLayersTiles would not compile, but missing ones would silently be {0,
        // 0}, so the table has to grow together with kLevels.
        const auto [layers, tiles] = kLayersTiles[static_cast<size_t>(level)];
        const std::vector<int> rows = RowsOf(level);
        // Must be an ASSERT: the loop below indexes the expected heights by the layers found in
        // the text, and a surplus layer would read past their end. A failure ends the test, so
        // later levels are then not looked at.
        ASSERT_EQ(l.rows.size(), static_cast<size_t>(layers));
        int total = 0;
        for (size_t z = 0; z < l.rows.size(); ++z) {
            EXPECT_EQ(l.rows[z].size(), static_cast<size_t>(rows[z])) << "layer " << z;
            for (const std::string& row : l.rows[z])
                EXPECT_EQ(row.size(), static_cast<size_t>(GridOf(level).width)) << "layer " << z;
            // A layer without tiles is rejected on its own, since the total could still come out
            // right with the tiles in other layers.
            EXPECT_GT(l.Tiles(z), 0) << "layer " << z;
            total += l.Tiles(z);
        }
        EXPECT_EQ(total, tiles);
        // Checked apart from the table, so that an odd number of tiles fails even when text and
        // table agree on it.
        EXPECT_EQ(total % 2, 0);
    }
}

TEST(LevelCatalogue, LayoutsUseOnlyTheBoardNotationAndEndAfterTheirLastLayer) {
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string_view s = LevelLayout(level);
        // Six layers of 20 rows of 37 cells, each row with its separator, plus the final 'z' come
        // to 6 * 20 * 38 + 1 = 4561. That stays below the 5000 characters within which the
        // decoder's tests expect the 'z'.
        EXPECT_LE(s.size(), 4561u);
        EXPECT_EQ(s.find_first_not_of(".x-/z"), std::string_view::npos);
        // Finding the first 'z' at the last position proves two things at once: the text ends with
        // it, and no earlier one would cut the layout short.
        EXPECT_EQ(s.find('z'), s.size() - 1);
        // Level 135 has an empty row between its last '/' and the 'z', so it ends in "-z".
        if (level != 135) {
            EXPECT_EQ(s.substr(s.size() - 2), "/z");
        }
    }
}

TEST(LevelCatalogue, LevelsWithLayersOfDifferentHeights) {
    // Shown as 76, 136, 161 and 172.
    for (int level : {75, 135, 160, 171}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Layers l = Split(LevelLayout(level));
        std::vector<int> rows;
        for (const auto& layer : l.rows) rows.push_back(static_cast<int>(layer.size()));
        // Compares the full list in order, so the odd layer must be at its place: level 75 has its
        // 21 rows in the last layer, level 160 in the first.
        EXPECT_EQ(rows, RowsOf(level));
    }
    // Level 135 closes with one more empty row that belongs to no layer.
    EXPECT_EQ(Split(LevelLayout(135)).rest, std::string(37, '.') + "-z");
    // An ordinary neighbour for contrast: nothing but the 'z' follows its last layer.
    EXPECT_EQ(Split(LevelLayout(134)).rest, "z");
}

TEST(LevelCatalogue, NoTwoTilesOfALayerTouch) {
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Layers l = Split(LevelLayout(level));
        for (size_t z = 0; z < l.rows.size(); ++z)
            for (int r = 0; r < static_cast<int>(l.rows[z].size()); ++r)
                for (int c = 0; c < GridOf(level).width; ++c) {
                    if (!l.Tile(z, c, r)) continue;
                    // Four of the eight neighbours are enough: the one to the right and the three
                    // in the next row. The other four are covered when the scan stands on the
                    // neighbouring tile, which then sees this one. "x.x" passes, "xx" does not.
                    const bool touches = l.Tile(z, c + 1, r) || l.Tile(z, c - 1, r + 1) ||
                                         l.Tile(z, c, r + 1) || l.Tile(z, c + 1, r + 1);
                    EXPECT_FALSE(touches) << "layer " << z << " row " << r << " column " << c;
                }
    }
}

TEST(LevelCatalogue, NoTwoLevelsAreAlike) {
    std::map<std::string_view, int> seen;
    for (int level = 0; level < kLevels; ++level) {
        // The map keeps views, not copies, which works because LevelLayout hands out the table's
        // own characters. On a repeat, emplace changes nothing and returns the earlier entry, so
        // the message can name both levels.
        const auto [it, added] = seen.emplace(LevelLayout(level), level);
        EXPECT_TRUE(added) << "level " << level << " repeats level " << it->second;
    }
}

// Tiles side by side in a row of a layer (two columns apart) close each other's sides.
TEST(LevelCatalogue, DesignedRowsRunAtMostSixTilesSideBySideAndTheSidesBlock) {
    for (int level = 0; level < kLevels; ++level) {
        if (level == 0 || level == 85) continue; // fixed text, kept as it stands
        SCOPED_TRACE("level " + std::to_string(level));
        const Layers l = Split(LevelLayout(level));
        int longest = 0;
        for (size_t z = 0; z < l.rows.size(); ++z)
            for (int r = 0; r < static_cast<int>(l.rows[z].size()); ++r)
                for (int c = 0; c < GridOf(level).width; ++c) {
                    // Starts counting only at the left end of a run. For "x.x.x" the tiles in
                    // columns 2 and 4 are skipped, and the run is counted once as 3 instead of
                    // again as 2 and 1.
                    if (!l.Tile(z, c, r) || l.Tile(z, c - 2, r)) continue;
                    int run = 1;
                    while (l.Tile(z, c + 2 * run, r)) ++run;
                    // Kept over all layers of the level, because the check after the loops asks
                    // for one long run somewhere in the level, not in each layer.
                    longest = std::max(longest, run);
                    EXPECT_LE(run, 6) << "layer " << z << " row " << r << " column " << c;
                }
        // Past the first levels the side rule is in play: some runs are three or more long.
        if (level >= 10 && level != 221) {
            // From three tiles on, a run has at least one tile with a neighbour on both sides; in
            // a run of two, each tile still has an open side.
            EXPECT_GE(longest, 3);
        }
    }
}

// The tiles in the same cell and layer of both levels over the tiles of the larger one, the
// two laid over each other by their centres.
double TileOverlap(const Layers& a, int wa, const Layers& b, int wb) {
    int na = 0, nb = 0, both = 0;
    for (size_t z = 0; z < a.rows.size(); ++z) na += a.Tiles(z);
    for (size_t z = 0; z < b.rows.size(); ++z) nb += b.Tiles(z);
    // Shifts a's columns onto b's: from width 31 to 37 the shift is 3, the other way round -3.
    // Columns that fall outside b read as no tile.
    const int dc = (wb - wa) / 2;
    // Layers that only one level has add nothing to the shared tiles, but they are already in na
    // or nb and so lower the result.
    for (size_t z = 0; z < std::min(a.rows.size(), b.rows.size()); ++z) {
        // Worked out per layer, since heights can differ within a level. 16 rows against 20 give a
        // shift of 2; 20 against 21 give 0, as the division drops the half row.
        const int dr =
            (static_cast<int>(b.rows[z].size()) - static_cast<int>(a.rows[z].size())) / 2;
        for (int r = 0; r < static_cast<int>(a.rows[z].size()); ++r)
            for (int c = 0; c < wa; ++c) both += a.Tile(z, c, r) && b.Tile(z, c + dc, r + dr);
    }
    // Dividing by the larger count keeps a small level that lies wholly inside a big one from
    // scoring as a copy: 72 shared tiles of 72 and 144 give 0.5. The cast comes first, otherwise
    // integer division would give 0 for anything short of a full match.
    return static_cast<double>(both) / std::max(na, nb);
}

TEST(LevelCatalogue, NoTwoLevelsOverlapTileForTileBySevenTenths) {
    // Split once per level up front, because 222 levels make 24531 pairs and each level takes part
    // in 221 of them.
    std::vector<Layers> levels;
    for (int level = 0; level < kLevels; ++level) levels.push_back(Split(LevelLayout(level)));
    for (int a = 0; a < kLevels; ++a)
        for (int b = a + 1; b < kLevels; ++b)
            EXPECT_LT(TileOverlap(levels[static_cast<size_t>(a)], GridOf(a).width,
                                  levels[static_cast<size_t>(b)], GridOf(b).width),
                      0.7)
                << "levels " << a << " and " << b;
}

TEST(LevelCatalogue, DesignedUpperTilesRestHalfOnTheLayerBelow) {
    // Layers line up by their first rows. A tile covers its cell and the eight around it; it
    // must overlap tiles of the layer below by at least half its area.
    for (int level = 0; level < kLevels; ++level) {
        if (level == 0 || level == 85) continue; // fixed text, kept as it stands
        SCOPED_TRACE("level " + std::to_string(level));
        const Layers l = Split(LevelLayout(level));
        for (size_t z = 1; z < l.rows.size(); ++z)
            for (int r = 0; r < static_cast<int>(l.rows[z].size()); ++r)
                for (int c = 0; c < GridOf(level).width; ++c) {
                    if (!l.Tile(z, c, r)) continue;
                    // Counts covered quarters of the tile's area. A tile right below gives 4, one
                    // shifted by a single row or column 2, one shifted by both 1. Since tiles
                    // within a layer do not touch, their shares never overlap and the sum stays at
                    // 4 or less.
                    int quarters = 0;
                    for (int dr = -1; dr <= 1; ++dr)
                        for (int dc = -1; dc <= 1; ++dc)
                            if (l.Tile(z - 1, c + dc, r + dr))
                                quarters += (2 - std::abs(dc)) * (2 - std::abs(dr));
                    // Half the area is two quarters: one tile shifted sideways is enough, and so
                    // are two diagonal ones, while a single diagonal tile gives 1 and fails.
                    EXPECT_GE(quarters, 2) << "layer " << z << " row " << r << " column " << c;
                }
    }
}

TEST(LevelCatalogue, FixedLayoutsAreKeptAsTheyStand) {
    EXPECT_EQ(LevelLayout(0), kLevel0);
    EXPECT_EQ(LevelLayout(85), kLevel85);
    EXPECT_EQ(game::LevelTable0::TabDef0[1], kMenuModel);
    // Splits the literal, not the table's text, so these counts also test Split and Tiles on a
    // layout that can be checked by eye. 32 + 36 + 6 is the 74 that kLayersTiles gives for level
    // 0.
    const Layers first = Split(kLevel0);
    ASSERT_EQ(first.rows.size(), 3u);
    EXPECT_EQ(first.Tiles(0), 32);
    EXPECT_EQ(first.Tiles(1), 36);
    EXPECT_EQ(first.Tiles(2), 6);
}

TEST(LevelCatalogue, Level221HasItsFiveLayers) {
    const Layers l = Split(LevelLayout(221));
    ASSERT_EQ(l.rows.size(), 5u);
    // They add up to the 152 in kLayersTiles. Listing them by layer also catches a tile that moves
    // from one layer to another, which the total would not show.
    const int expected[] = {35, 31, 48, 30, 8};
    for (size_t z = 0; z < 5; ++z) EXPECT_EQ(l.Tiles(z), expected[z]) << "layer " << z;
}

TEST(LevelCatalogue, Level1StartsAndEndsItsFirstRowWithATile) {
    const Layers l = Split(LevelLayout(1));
    ASSERT_FALSE(l.rows.empty());
    ASSERT_FALSE(l.rows[0].empty());
    const std::string& row = l.rows[0][0];
    // Besides giving the width, this guards front() and back(), which must not be called on an
    // empty string.
    ASSERT_EQ(row.size(), 31u);
    EXPECT_EQ(row.front(), 'x');
    EXPECT_EQ(row.back(), 'x');
}

// Entry 0 of this table is a board in the same notation as the levels but lies outside the level
// numbers, so the loops over kLevels do not reach it and its frame is checked here.
TEST(LevelCatalogue, MenuTableBoardLayout) {
    const std::string_view s = game::LevelTable0::TabDef0[0];
    EXPECT_EQ(s.find_first_not_of(".x-/z"), std::string_view::npos);
    EXPECT_EQ(s.substr(s.size() - 2), "/z");
    const Layers l = Split(s);
    ASSERT_EQ(l.rows.size(), 2u);
    for (const auto& layer : l.rows) {
        EXPECT_EQ(layer.size(), 20u);
        for (const std::string& row : layer) EXPECT_EQ(row.size(), 37u);
    }
    // Fixes the sum of both layers, not how the tiles are shared between them.
    EXPECT_EQ(l.Tiles(0) + l.Tiles(1), 112);
}

} // namespace
