// Dealing faces, the reshuffle of the remaining tiles, the reshuffle motion and the spreading
// move.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "board_fixture.h"

namespace board_test {
namespace {

using BoardDeal = BoardTest;

// Three layers, 36 tiles: a block of 6 x 3, a block of 4 x 3 offset by half a tile over it,
// and two rows of three on top.
constexpr const char* kStack =
    "x.x.x.x.x.x-...........-x.x.x.x.x.x-...........-x.x.x.x.x.x/"
    "...........-.x.x.x.x...-...........-.x.x.x.x...-...........-.x.x.x.x.../"
    "...........-...........-..x.x.x....-...........-..x.x.x....-.........../z";

// Swaps only permute the dealt list, so the counts follow from the amount alone: 146 is 24 runs of
// six plus 2 tiles of a 25th face, and 264 is 34 x 6 = 204 plus 60, which gives ten faces a second
// run.
TEST_F(BoardDeal, FacesComeInRunsOfSixPerFace) {
    struct Case {
        int amount;
        std::map<int, int> facesWithCount; // tiles per face -> number of faces
    } cases[] = {
        {144, {{6, 24}}},
        {146, {{6, 24}, {2, 1}}},
        {204, {{6, 34}}},
        {264, {{12, 10}, {6, 24}}},
    };
    const std::set<int> known(board->TabDefInit.begin(), board->TabDefInit.begin() + 34);
    for (const Case& c : cases) {
        board->SetLevel0Init(c.amount);
        EXPECT_EQ(MakeCube::CardAmount, c.amount);
        std::map<int, int> perFace;
        for (int i = 0; i < c.amount; ++i) {
            const int f = board->TabDefBuf[static_cast<size_t>(i)];
            EXPECT_TRUE(known.count(f)) << f;
            ++perFace[f];
        }
        std::map<int, int> histogram;
        // Counting faces by their tile count keeps the check independent of which faces the
        // shuffle put first.
        for (auto [f, n] : perFace) ++histogram[n];
        EXPECT_EQ(histogram, c.facesWithCount) << c.amount;
    }
}

// The deal's draws, replayed with the standard generator: 200 swaps of the face list with
// both indices in [0, 34), runs of three pairs per face, then 500 swaps in [0, amount).
TEST_F(BoardDeal, TheDealDrawsItsSwapsInOrder) {
    for (int amount : {74, 146, 264}) {
        rt.random().seed(777);
        board->SetLevel0Init(amount);
        std::mt19937 g(777);
        // The replay starts from TabDefInit as it stands after the deal, so it matches only while
        // SetLevel0Init shuffles a copy and leaves the table in its order.
        std::vector<int> faces(board->TabDefInit.begin(), board->TabDefInit.begin() + 34);
        for (int i = 0; i < 200; ++i) {
            // Each index is drawn in its own statement: as arguments of one call, their order of
            // evaluation would be unspecified and the replay could swap a and b.
            const int a = std::uniform_int_distribution<int>(0, 33)(g);
            const int b = std::uniform_int_distribution<int>(0, 33)(g);
            std::swap(faces[static_cast<size_t>(a)], faces[static_cast<size_t>(b)]);
        }
        std::vector<int> dealt;
        // For 74 tiles the first pass stops after twelve full runs (72) and two tiles of the
        // thirteenth face; for 264 a second pass starts again at faces[0].
        for (int pass = 0; dealt.size() < static_cast<size_t>(amount); ++pass)
            for (size_t k = 0; k < 34 && dealt.size() < static_cast<size_t>(amount); ++k)
                for (int run = 0; run < 6 && dealt.size() < static_cast<size_t>(amount); ++run)
                    dealt.push_back(faces[k]);
        for (int i = 0; i < 500; ++i) {
            const int a = std::uniform_int_distribution<int>(0, amount - 1)(g);
            const int b = std::uniform_int_distribution<int>(0, amount - 1)(g);
            std::swap(dealt[static_cast<size_t>(a)], dealt[static_cast<size_t>(b)]);
        }
        EXPECT_EQ(std::vector<int>(board->TabDefBuf.begin(), board->TabDefBuf.begin() + amount),
                  dealt)
            << amount;
        // One further draw on each side must agree, which shows that the deal used exactly as many
        // draws as the replay. The upper bound of range is exclusive, that of the distribution
        // inclusive, hence the - 1.
        EXPECT_EQ(rt.random().range(0, 1 << 30),
                  std::uniform_int_distribution<int>(0, (1 << 30) - 1)(g));
    }
}

TEST_F(BoardDeal, ReshuffleKeepsFacesAndCellsAndRenamesEveryTile) {
    // Settling also uses up the level's instant reshuffle, so the call below takes the slow,
    // visible one.
    startAndSettle(kStack);
    auto snapshot = [&] {
        // The multiset keeps repeated faces, so a face lost in exchange for another would show
        // even though the number of tiles stayed the same.
        std::multiset<int> faces;
        std::set<Cell> cells;
        for (Cell c : tiles()) {
            faces.insert(face(c));
            cells.insert(c);
        }
        return std::pair(faces, cells);
    };
    const auto before = snapshot();
    ASSERT_EQ(before.second.size(), 36u);
    std::vector<int> order;
    for (Cell c : tiles()) order.push_back(idx(c));

    board->RandomStartup();
    EXPECT_EQ(snapshot(), before);
    std::vector<int> after;
    for (Cell c : tiles()) {
        after.push_back(idx(c));
        // A tile's name holds its number and its cell, and picks are sent by name, so the names
        // must already match the new cells before the motion starts. The motion runs from where
        // the object is now to its new cell's target.
        EXPECT_EQ(nameAt(c), cellName(idx(c), c));
        EXPECT_EQ(board->childCubeObjNewPos(c.x, c.y, c.z), board->CellTarget(c.x, c.y, c.z));
        EXPECT_EQ(board->childCubeObjOrgPos(c.x, c.y, c.z), tileAt(c)->position());
    }
    EXPECT_NE(after, order); // 36 tiles swapped 300 times stay put with no real chance
    // Once sorted, both lists must be equal: the numbers only changed cells, with none lost or
    // doubled.
    std::sort(after.begin(), after.end());
    std::sort(order.begin(), order.end());
    EXPECT_EQ(after, order);
    // The motion takes 1.5 s and the loop below allows 40 x 0.05 = 2 s, so it normally stops
    // through MoveTime; the bound only keeps a motion that never ends from hanging the test.
    EXPECT_FLOAT_EQ(board->MoveTime, 1.5f);
    EXPECT_FLOAT_EQ(board->MoveSpeed, 2.5f);
    EXPECT_FLOAT_EQ(MakeCube::BusyTime, 2.0f);

    // The reshuffle motion carries every tile onto its new spot and snaps it there.
    for (int i = 0; i < 40 && board->MoveTime > 0.0f; ++i) frames(1, 0.05f);
    for (Cell c : tiles()) {
        EXPECT_TRUE(engine::approxEqual(tileAt(c)->position(), board->CellTarget(c.x, c.y, c.z)))
            << c;
        EXPECT_EQ(nameAt(c), cellName(idx(c), c));
    }
}

TEST_F(BoardDeal, OnlyTheFirstReshuffleOfALevelIsInstant) {
    board->StartLayout(kStack);
    // No frame has run since StartLayout, so this direct call is the level's first reshuffle; a
    // frame in between would have made it the second.
    board->RandomStartup();
    EXPECT_FLOAT_EQ(board->MoveTime, 0.01f);
    EXPECT_FLOAT_EQ(board->MoveSpeed, 2.0f);
    EXPECT_TRUE(board->RandomRunedFlag);
    board->RandomStartup();
    EXPECT_FLOAT_EQ(board->MoveTime, 1.5f);
    EXPECT_FLOAT_EQ(board->MoveSpeed, 2.5f);
}

TEST_F(BoardDeal, MotionWaitsForTheStartAnimation) {
    board->StartLayout(kStack);
    board->MoveTime = 1.0f;
    const Cell c = tiles().front();
    const engine::Vec3 p = tileAt(c)->position();
    const std::string name = nameAt(c);
    // MoveTime must stay whole too: if the wait used it up, the tiles would never reach their
    // cells once the animation is released.
    board->MoveRandom();
    EXPECT_FLOAT_EQ(board->MoveTime, 1.0f);
    EXPECT_EQ(tileAt(c)->position(), p);
    EXPECT_EQ(nameAt(c), name);
}

// The column of the only free tile at [10, 10] on a 20 x 20 board, with tiles of layer 0
// occupying some neighbours.
TEST_F(BoardDeal, SpreadingMovePutsTheColumnDownAtTheFirstFittingOffsets) {
    // Offsets are tried in a fixed order, beginning with three columns right, three left, three
    // rows down the grid and three up. From [3, 3] with [6, 3] taken, column 0 is refused, [3, 6]
    // takes the first tile, row 0 is refused, and [6, 5] takes the second. Of the free cell only x
    // and y are used; the height sets the top layer.
    struct Case {
        const char* what;
        Cell free;
        int height;
        std::vector<Cell> occupied; // layer-0 tiles around
        std::vector<Cell> landing;  // where the column's tiles go, lowest first
    } cases[] = {
        {"three high, all room", {10, 10, 2}, 3, {}, {{13, 10, 0}, {7, 10, 0}, {10, 13, 0}}},
        {"first offsets taken",
         {10, 10, 1},
         2,
         {{13, 10, 0}, {7, 10, 0}},
         {{10, 13, 0}, {10, 7, 0}}},
        {"column 0 and row 0 never used", {3, 3, 1}, 2, {{6, 3, 0}}, {{3, 6, 0}, {6, 5, 0}}},
        {"column DefMaxX never used", {17, 10, 1}, 1, {}, {{14, 10, 0}}},
        {"no offset fits: the tile stays",
         {10, 10, 0},
         1,
         {{13, 10, 0},
          {7, 10, 0},
          {10, 13, 0},
          {10, 7, 0},
          {13, 12, 0},
          {7, 12, 0},
          {7, 13, 0},
          {7, 7, 0},
          {13, 14, 0},
          {7, 14, 0},
          {7, 6, 0},
          {16, 12, 0},
          {4, 12, 0},
          {16, 8, 0},
          {4, 8, 0},
          {16, 10, 0},
          {4, 10, 0}},
         {{10, 10, 0}}},
    };
    for (const Case& c : cases) {
        // The cases share one board, so tiles left by the previous case would occupy landing
        // cells. The limits are set by hand because no layout is decoded here; 20 is the first
        // refused column.
        board->childCubeObjLoc.fill(0);
        board->childCubeObjIdx.fill(0);
        board->childCubeObjType.fill(0);
        MakeCube::DefMaxX = 20;
        MakeCube::DefMaxY = 20;
        MakeCube::DefMaxZ = 4;
        int number = 1;
        for (Cell o : c.occupied) {
            loc(o) = game::kCellTile;
            // Neighbours are numbered from 101 with face 9, the column from 1 with faces from 20,
            // so a neighbour mistaken for a column tile shows in the checks.
            idx(o) = 100 + number++;
            face(o) = 9;
        }
        for (int z = 0; z < c.height; ++z) {
            const Cell at{c.free.x, c.free.y, z};
            loc(at) = game::kCellTile;
            idx(at) = z + 1;
            face(at) = 20 + z;
        }
        // These fields name the single free tile whose column is to be spread; MaskCanbeSelect
        // fills them during play.
        board->SelectOneOnlyX = c.free.x;
        board->SelectOneOnlyY = c.free.y;
        board->SelectOneOnlyZ = c.height - 1;
        // The result is 1 even when nothing could be moved, so only the grids tell whether the
        // column was spread.
        EXPECT_EQ(board->CaleZAmount(), 1);
        for (int z = 0; z < c.height; ++z) {
            const Cell to = c.landing[static_cast<size_t>(z)];
            EXPECT_EQ(idx(to), z + 1) << c.what << " tile " << z;
            EXPECT_EQ(face(to), 20 + z) << c.what;
            EXPECT_EQ(loc(to), game::kCellTile) << c.what;
            const Cell from{c.free.x, c.free.y, z};
            // A tile that found no room keeps its cell, which must then not be marked as moved
            // away.
            if (to == from) continue;
            EXPECT_EQ(loc(from), game::kCellMovedAway) << c.what;
            EXPECT_EQ(idx(from), -1) << c.what;
        }
    }
}

} // namespace
} // namespace board_test
