// The free-tile rule, the evaluation of all tiles and the normal or dark look.
#include <string>
#include <vector>

#include "board_fixture.h"

namespace board_test {
namespace {

using BoardFreeRule = BoardTest;

// The layout's first row lands on y = 4 and its last on y = 2. On layer 1 the tiles at columns 5
// and 7 block only one side of each other, so both are free, and they cover the whole row y = 4
// below. In row y = 2, column 6 is shut in by 4 and 8.
TEST_F(BoardFreeRule, WorkedExample) {
    place(kExample, {1, 2, 3, 4, 5, 6, 7, 8});
    // The count is of free tiles, not pairs: all eight faces differ and it is still 4. This call
    // also fills the flags in childCubeObjEnChk, so it has to come before they are read below.
    EXPECT_EQ(board->MaskCanbeSelect(), 4);
    const std::vector<Cell> free = {{5, 4, 1}, {7, 4, 1}, {4, 2, 0}, {8, 2, 0}};
    const std::vector<Cell> blocked = {{4, 4, 0}, {6, 4, 0}, {8, 4, 0}, {6, 2, 0}};
    for (Cell c : free) {
        EXPECT_TRUE(board->CheckOneCanbeSelect(c.x, c.y, c.z)) << c;
        EXPECT_EQ(board->childCubeObjEnChk(c.x, c.y, c.z), 1) << c;
    }
    for (Cell c : blocked) {
        EXPECT_FALSE(board->CheckOneCanbeSelect(c.x, c.y, c.z)) << c;
        EXPECT_EQ(board->childCubeObjEnChk(c.x, c.y, c.z), 0) << c;
    }
    // Of the four free tiles, the one kept is the last in layer, row, column order.
    EXPECT_EQ(Cell(board->SelectOneOnlyX, board->SelectOneOnlyY, board->SelectOneOnlyZ),
              Cell(7, 4, 1));
}

// A tile at [10, 10, 0] among neighbours given by cell and code.
TEST_F(BoardFreeRule, NeighboursThatBlockAndThatDoNot) {
    struct Near {
        Cell cell;
        int code = game::kCellTile;
    };
    // A side is blocked by a tile exactly two columns away and at most one row off, and it takes
    // both sides to block. From above, layers z + 1 and z + 2 cover with an offset of up to one
    // column and row, while the case on z + 3 with such an offset does not.
    struct Case {
        const char* what;
        std::vector<Near> near;
        bool free;
        int ownCode = game::kCellTile;
    } cases[] = {
        {"alone", {}, true},
        {"two columns left, a row lower", {{{8, 9, 0}}}, true},
        {"two columns right, a row higher", {{{12, 11, 0}}}, true},
        {"both sides, same row", {{{8, 10, 0}}, {{12, 10, 0}}}, false},
        {"both sides, rows y - 1 and y + 1", {{{8, 9, 0}}, {{12, 11, 0}}}, false},
        {"both sides, three columns away", {{{7, 10, 0}}, {{13, 10, 0}}}, true},
        {"rows y +- 2 of the same layer", {{{10, 12, 0}}, {{10, 8, 0}}, {{8, 12, 0}}}, true},
        {"layer z + 1, one column and one row off", {{{11, 11, 1}}}, false},
        {"layer z + 1, one column off", {{{9, 10, 1}}}, false},
        {"layer z + 1, two columns off", {{{12, 10, 1}}}, true},
        {"layer z + 2, one column and one row off", {{{9, 9, 2}}}, false},
        {"layer z + 3, one column off", {{{11, 10, 3}}}, true},
        {"layer z + 5, exactly above", {{{10, 10, 5}}}, false},
        {"removed tile above", {{{10, 10, 1}, game::kCellRemoved}}, true},
        {"moved-away tiles on both sides",
         {{{8, 10, 0}, game::kCellMovedAway}, {{12, 10, 0}, game::kCellMovedAway}},
         true},
        {"its own cell removed", {}, false, game::kCellRemoved},
        {"its own cell never a tile", {}, false, 0},
    };
    for (const Case& c : cases) {
        // Clears the previous case's neighbours. Only location codes change between cases, so the
        // verdict depends on them alone.
        board->childCubeObjLoc.fill(0);
        board->childCubeObjLoc(10, 10, 0) = c.ownCode;
        for (const Near& n : c.near) loc(n.cell) = n.code;
        EXPECT_EQ(board->CheckOneCanbeSelect(10, 10, 0), c.free) << c.what;
    }
}

// Cells next to the grid's edges read as empty (a tile spread into column 1 looks at -1).
TEST_F(BoardFreeRule, TilesAtTheGridEdgeAreJudgedWithoutLeavingTheGrid) {
    board->childCubeObjLoc(1, 1, 0) = game::kCellTile;
    board->childCubeObjLoc(62, 26, 11) = game::kCellTile;
    // Closes the right side of the tile in column 1, so its verdict rests on column -1 reading as
    // empty.
    board->childCubeObjLoc(3, 1, 0) = game::kCellTile;
    EXPECT_TRUE(board->CheckOneCanbeSelect(1, 1, 0));
    EXPECT_TRUE(board->CheckOneCanbeSelect(62, 26, 11));
    EXPECT_TRUE(board->CheckOneCanbeSelect(3, 1, 0)); // right side open
}

TEST_F(BoardFreeRule, LooksFollowTheStyleAndTheFreeFlags) {
    // One face number, 27, has a different picture name in each style. Styles 5 and 7 expect the
    // pictures of style 0.
    struct Case {
        int style;
        const char* normal;
        const char* dark;
    } cases[] = {
        {0, "Cells/MjCubeD/Materials/mjpng_ee", "Cells/MjCubeD/DarkMaterials/mjpng_ee"},
        {1, "Cells/AnimalD/Materials/qapng_28", "Cells/AnimalD/DarkMaterials/qapng_28"},
        {2, "Cells/SummerD/Materials/Summer_30", "Cells/SummerD/DarkMaterials/Summer_30"},
        {5, "Cells/MjCubeD/Materials/mjpng_ee", "Cells/MjCubeD/DarkMaterials/mjpng_ee"},
        {7, "Cells/MjCubeD/Materials/mjpng_ee", "Cells/MjCubeD/DarkMaterials/mjpng_ee"},
    };
    engine::Object* tile =
        rt.instantiate("Mjbox/MjBox_Space", engine::Vec3(0.0f), engine::kIdentity);
    ASSERT_NE(tile, nullptr);
    for (const Case& c : cases) {
        board->SelStyle = c.style;
        board->ChangeMaterialsToNormal(tile, 27);
        EXPECT_EQ(materialPath(tile, 0), c.normal) << c.style;
        // Slots 1 and 2 keep the same materials in every style; only slot 0 follows it.
        EXPECT_EQ(materialPath(tile, 1), "Cells/MjCubeD/MyMj-NormalWhite");
        EXPECT_EQ(materialPath(tile, 2), "Cells/MjCubeD/MyMj-NormalGreen");
        // The same object is reused, so each call must replace all three slots.
        board->ChangeMaterialsToDark(tile, 27);
        EXPECT_EQ(materialPath(tile, 0), c.dark) << c.style;
        EXPECT_EQ(materialPath(tile, 1), "Cells/MjCubeD/MyMj-DarkWhite");
        EXPECT_EQ(materialPath(tile, 2), "Cells/MjCubeD/MyMj-DarkGreen");
    }

    // On a started board, free tiles look normal and blocked ones dark.
    game::MenuScript::SelStyle = 0;
    startAndSettle(kExample);
    for (Cell c : tiles()) {
        // Judged afresh from the grid, so a look left over from an earlier evaluation would show
        // up as a mismatch.
        const bool free = board->CheckOneCanbeSelect(c.x, c.y, c.z);
        const std::string path = materialPath(tileAt(c), 0);
        // With start position 0, rfind can match only at the beginning, which makes this a prefix
        // test.
        EXPECT_EQ(path.rfind(free ? "Cells/MjCubeD/Materials/" : "Cells/MjCubeD/DarkMaterials/", 0),
                  0u)
            << c << " " << path;
        // Faces are dealt at the start, so the expected name is looked up from the tile's own
        // face; it is the same in the normal and dark folders.
        EXPECT_EQ(path.substr(path.rfind('/') + 1),
                  game::kTileStyles[0].faces[static_cast<size_t>(board->FaceIndex(face(c)))]);
    }
}

} // namespace
} // namespace board_test
