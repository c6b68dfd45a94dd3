// The board's fresh state, and the selection state with its stored settings.
#include "board_fixture.h"

namespace board_test {
namespace {

using BoardStatics = BoardTest;
using game::MenuScript;

// Zero is the value of a cell that never held a tile, as opposed to the -1 that a removal leaves
// in the index and face grids. ASSERT stops at the first wrong cell rather than reporting up to
// 21504 of them.
TEST_F(BoardStatics, AFreshBoardHoldsNoTile) {
    for (int z = 0; z < 12; ++z)
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 64; ++x) {
                ASSERT_EQ(board->childCubeObjLoc(x, y, z), 0);
                ASSERT_EQ(board->childCubeObjIdx(x, y, z), 0);
                // The type grid has only layers 0 to 9, while the other two grids have 12.
                if (z < 10) {
                    ASSERT_EQ(board->childCubeObjType(x, y, z), 0);
                }
            }
    EXPECT_EQ(board->childCubeObj.size(), 500u);
    EXPECT_EQ(board->MjMastObj.get(), mast);
    EXPECT_EQ(board->FinalDelayTime, -1.0f);
    EXPECT_EQ(board->SelStyle, 1);
    EXPECT_EQ(board->enPairHitX1, -1);
    EXPECT_EQ(board->TabDefInit[34], 0);
}

class BoardSettings : public BoardTest {
  protected:
    // Adds a component on each call, so a test calls it once and keeps the reference. The
    // selection values are static and can be set without it.
    MenuScript& menu() { return scripts->add<MenuScript>(); }
};

TEST_F(BoardSettings, ReadSettingTakesTheStoredValuesAndKeepsThePageInRange) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> stored;
        int style, background, page;
    } cases[] = {
        {"first start: nothing stored", {}, 0, 0, 0},
        {"stored values", {{"SelStyle", 2}, {"SelBackground", 4}, {"SelPageC", 36}}, 2, 4, 36},
        {"style 7 is loaded as it is", {{"SelStyle", 7}}, 7, 0, 0},
        {"page 37", {{"SelPageC", 37}}, 0, 0, 0},
        {"page -1", {{"SelPageC", -1}}, 0, 0, 0},
    };
    MenuScript& m = menu();
    for (const Case& c : cases) {
        // Removes what the previous case stored, so that a key not listed is really absent and
        // must read as 0.
        for (const char* key : {"SelStyle", "SelBackground", "SelPageC"}) prefs.deleteKey(key);
        for (auto [key, value] : c.stored) prefs.setInt(key, value);
        // 99 matches no expected value, so a setting that ReadSetting failed to assign would show.
        MenuScript::SelStyle = MenuScript::SelBackground = MenuScript::SelPageC = 99;
        m.ReadSetting();
        EXPECT_EQ(MenuScript::SelStyle, c.style) << c.what;
        EXPECT_EQ(MenuScript::SelBackground, c.background) << c.what;
        EXPECT_EQ(MenuScript::SelPageC, c.page) << c.what;
    }
}

TEST_F(BoardSettings, WriteSettingStoresOnlyAfterAChange) {
    MenuScript& m = menu();
    MenuScript::SelStyle = 2;
    MenuScript::SelBackground = 3;
    MenuScript::SelPageC = 5;
    m.WriteSetting();
    // The values differ from the empty store, yet nothing is written while SettingChanged is
    // false.
    EXPECT_TRUE(prefs.values().empty());
    m.SettingChanged = true;
    m.WriteSetting();
    // Comparing the whole map also shows that the page, 5 here, is not stored by this call.
    EXPECT_EQ(prefs.values(), (std::map<std::string, int>{{"SelStyle", 2}, {"SelBackground", 3}}));
}

TEST_F(BoardSettings, TheBoardTakesTheMenuStyleWhenALevelStarts) {
    MenuScript::SelStyle = 2;
    board->StartLayout(kExample);
    EXPECT_EQ(board->SelStyle, 2);
    // rfind with position 0 tests for a prefix: the tile's first material must come from the
    // folder of style 2.
    EXPECT_EQ(materialPath(tileAt({4, 2, 0}), 0).rfind("Cells/SummerD/Materials/", 0), 0u);
}

} // namespace
} // namespace board_test
