// The board's layout step: the level number picks the catalogue entry by the five table
// ranges, and an odd tile count is reported.
#include "board_fixture.h"
#include "game/levels/layout_decoder.h"
#include "game/levels/level_tables.h"

namespace board_test {
namespace {

using BoardLevels = BoardTest;

// Each range spans 50 levels and the entry is the level minus the range's start, so 149 is entry
// 49 of the third table and 221 is entry 21 of the fifth. Testing both ends of each range catches
// a boundary that is off by one.
TEST_F(BoardLevels, LevelNumbersPickTheirTableEntries) {
    struct Case {
        int level;
        std::string_view layout;
    } cases[] = {
        {0, game::LevelRandTableA0::TabDef0[0]},   {49, game::LevelRandTableA0::TabDef0[49]},
        {50, game::LevelRandTableA1::TabDef0[0]},  {99, game::LevelRandTableA1::TabDef0[49]},
        {100, game::LevelRandTableA2::TabDef0[0]}, {149, game::LevelRandTableA2::TabDef0[49]},
        {150, game::LevelRandTableA3::TabDef0[0]}, {199, game::LevelRandTableA3::TabDef0[49]},
        {200, game::LevelRandTableA4::TabDef0[0]}, {221, game::LevelRandTableA4::TabDef0[21]},
    };
    for (const Case& c : cases) {
        game::LocGrid expected;
        const game::DecodedLayout d = game::DecodeLayout(c.layout, expected);
        board->CopyLevelBuffer0(c.level);
        EXPECT_EQ(MakeCube::CardDefAmount, d.CardDefAmount) << c.level;
        EXPECT_EQ(MakeCube::DefMaxX, d.DefMaxX) << c.level;
        EXPECT_EQ(MakeCube::DefMaxY, d.DefMaxY) << c.level;
        EXPECT_EQ(MakeCube::DefMaxZ, d.DefMaxZ) << c.level;
        // The whole grid is compared, beyond the level's own limits too, so tiles left over from
        // the previous level would count. One total replaces 21504 separate checks.
        int differing = 0;
        for (int z = 0; z < 12; ++z)
            for (int y = 0; y < 28; ++y)
                for (int x = 0; x < 64; ++x)
                    differing += board->childCubeObjLoc(x, y, z) != expected(x, y, z);
        EXPECT_EQ(differing, 0) << c.level;
    }
    // The printed first level: 31 x 16, three layers, 74 tiles.
    board->CopyLevelBuffer0(0);
    EXPECT_EQ(MakeCube::CardDefAmount, 74);
    // The limits are larger than the printed size: 31 + 5 columns and 16 + 3 rows.
    EXPECT_EQ(MakeCube::DefMaxX, 36);
    EXPECT_EQ(MakeCube::DefMaxY, 19);
    EXPECT_EQ(MakeCube::DefMaxZ, 3);
    // Even counts do not clear an earlier complaint, so an empty text here covers all the levels
    // loaded above.
    EXPECT_EQ(game::PlayScript::DebugMessageString, "");
}

TEST_F(BoardLevels, AnOddTileCountIsReported) {
    // Four tiles and three make 7; the layout is still decoded, and the complaint is only a
    // message.
    board->CopyLevelLayout("x.x.x.x-.......-x.x.x../z");
    EXPECT_EQ(MakeCube::CardDefAmount, 7);
    EXPECT_EQ(game::PlayScript::DebugMessageString, "Error Count = 7");
    board->CopyLevelLayout("x/z");
    EXPECT_EQ(game::PlayScript::DebugMessageString, "Error Count = 1");
    board->CopyLevelLayout("x.x-.../z"); // an even count leaves the last complaint
    EXPECT_EQ(game::PlayScript::DebugMessageString, "Error Count = 1");
}

} // namespace
} // namespace board_test
