// Picks and pair removal: the pick handler, bad taps, flights, the pair score and the end of
// a level.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "board_fixture.h"

namespace board_test {
namespace {

using game::PlayScript;

// Fixture for tests that drive the board through picks. A test opens a board with known faces,
// picks tiles, and checks the grids, the tile objects and the shared static counters; state()
// turns all of these into one string, so that a tap without effect can be proved by comparing the
// text before and after.
class BoardPick : public BoardTest {
  protected:
    // Everything a tap may change, as text.
    std::string state() const {
        std::ostringstream s;
        s << MakeCube::SeledCount << "|" << board->SeledName0 << "|" << board->TouchLocXR << ","
          << board->TouchLocYR << "," << board->TouchLocZR << "|" << board->TouchLocX0 << ","
          << board->TouchLocX1 << "|" << MakeCube::ShowHintTime << "|" << MakeCube::CardAmount
          << "|" << PlayScript::CurrentScore << "|" << board->CardSeledRepeatCount << "|"
          << board->CardSeledRepeatTime << "|" << board->MaskCanbeSelectTime << "|"
          << MakeCube::BusyTime << "|" << board->SeledExp.get() << "|";
        for (int z = 0; z < MakeCube::DefMaxZ; ++z)
            for (int y = 0; y < MakeCube::DefMaxY; ++y)
                for (int x = 0; x < MakeCube::DefMaxX; ++x)
                    s << board->childCubeObjLoc(x, y, z) << board->childCubeObjIdx(x, y, z)
                      << board->childCubeObjType(x, y, z) << ",";
        // Tiles are looked up by number from 1. The name shows a renaming on removal, and "!"
        // marks an object that is due to be destroyed but still exists.
        for (size_t i = 1; i <= 12; ++i)
            if (auto* o = board->childCubeObj[i].get())
                s << o->name << (o->destroyPending() ? "!" : "");
        if (auto* m = board->childCubeMask0.get()) s << m->activeSelf() << m->position().x;
        return s.str();
    }
    // The twelve open tiles with faces 1,1,2,2,...,6,6 in scan order.
    void openBoard() {
        startAndSettle(kOpen12);
        setFaces({1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6});
    }
    // Removes the first two tiles left in scan order. They match because openBoard gives
    // neighbours in that order the same face. The number n counts from 1: after the third pair 12
    // - 6 = 6 tiles remain. A failed ASSERT leaves only this helper, not the calling test.
    void pickPair(int n) {
        const auto cells = tiles();
        pick(cells[0]);
        pick(cells[1]);
        ASSERT_EQ(MakeCube::CardAmount, 12 - 2 * n) << "pair " << n;
    }
};

TEST_F(BoardPick, TwoPicksOfOneFaceRemoveThePairWhichFliesAway) {
    openBoard();
    const Cell a = tiles()[0], b = tiles()[1];
    // The numbers and object pointers are taken before the picks, because removal overwrites the
    // cells with -1 and the objects can then no longer be found through the grid.
    const int na = idx(a), nb = idx(b);
    engine::Object* ta = tileAt(a);
    engine::Object* tb = tileAt(b);
    const engine::Vec3 pa = ta->position();

    pick(a);
    EXPECT_EQ(MakeCube::SeledCount, 1);
    EXPECT_EQ(board->SeledName0, cellName(na, a));
    EXPECT_TRUE(board->childCubeMask0->activeSelf());
    EXPECT_EQ(board->childCubeMask0->position(), pa);
    ASSERT_TRUE(board->SeledExp);
    // The effect sits one MasterStepZ in front of the tile; smaller z is nearer to the viewer.
    EXPECT_EQ(board->SeledExp->position(), pa - engine::Vec3(0, 0, board->MasterStepZ));

    pick(b);
    for (Cell c : {a, b}) {
        EXPECT_EQ(loc(c), game::kCellRemoved);
        EXPECT_EQ(idx(c), -1);
        EXPECT_EQ(face(c), -1);
    }
    EXPECT_EQ(MakeCube::CardAmount, 10);
    EXPECT_EQ(PlayScript::CurrentScore, 10);
    EXPECT_EQ(ta->name, "Deaded" + std::to_string(na));
    EXPECT_EQ(tb->name, "Deaded" + std::to_string(nb));
    EXPECT_EQ(MakeCube::SeledCount, 0);
    EXPECT_FALSE(board->childCubeMask0->activeSelf());
    EXPECT_FLOAT_EQ(board->MaskCanbeSelectTime, 0.01f);
    EXPECT_EQ(board->SeledPos1, tb->position());

    // The flight: towards the viewer, shrinking, gone after 0.75 to 1 s.
    engine::ObjectRef ra = ta, rb = tb;
    // 14 frames of 0.05 s end just before the earliest possible end of a flight at 0.75 s; the 7
    // frames below pass the latest one at 1 s.
    frames(14, 0.05f); // 0.7 s
    ASSERT_TRUE(ra && rb);
    EXPECT_LT(ra->position().z, pa.z - 1.0f);
    // The scale shrinks by the factor 0.975 in each of these frames, which gives about 0.70 after
    // 14.
    EXPECT_NEAR(ra->localScale.x, std::pow(0.975f, 14.0f), 1e-4);
    frames(7, 0.05f); // 1.05 s
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
}

TEST_F(BoardPick, APickOfAnotherFaceBecomesTheFirstPick) {
    openBoard();
    const Cell a = tiles()[0], c = tiles()[2];
    // Both repeat values are set to something other than zero, so that the reset by the mismatched
    // pick is visible.
    board->CardSeledRepeatCount = 2;
    board->CardSeledRepeatTime = 1.0f;
    pick(a);
    pick(c);
    EXPECT_EQ(MakeCube::CardAmount, 12);
    EXPECT_EQ(MakeCube::SeledCount, 1);
    EXPECT_EQ(board->SeledName0, nameAt(c));
    EXPECT_EQ(board->childCubeMask0->position(), tileAt(c)->position());
    EXPECT_EQ(board->CardSeledRepeatCount, 0);
    EXPECT_EQ(board->CardSeledRepeatTime, 0.0f);
}

// On the example board, with (4, 2, 0) picked and a hint shown.
TEST_F(BoardPick, TapsThatChangeNothing) {
    startAndSettle(kExample);
    const Cell picked{4, 2, 0}, blocked{6, 4, 0}, other{8, 2, 0};
    // The two tiles of layer 1 are removed as a pair; a pair stays free on layer 0.
    for (auto [c, f] :
         {std::pair(Cell{5, 4, 1}, 9), std::pair(Cell{7, 4, 1}, 9), std::pair(picked, 1),
          std::pair(other, 2), std::pair(Cell{4, 4, 0}, 3), std::pair(Cell{8, 4, 0}, 3),
          std::pair(blocked, 4), std::pair(Cell{6, 2, 0}, 5)})
        face(c) = f;
    // Read before the pair is picked, since removal renames the object; a case below taps this old
    // name.
    const std::string removedName = nameAt({5, 4, 1});
    pick({5, 4, 1});
    pick({7, 4, 1});
    ASSERT_EQ(loc({5, 4, 1}), game::kCellRemoved);
    frames(1, 0.05f);
    ASSERT_TRUE(settled());
    pick(picked);
    ASSERT_EQ(MakeCube::SeledCount, 1);

    // A shown hint is shortened by every accepted pick, the picked tile again included.
    struct Case {
        const char* what;
        std::string name;
        // The hint time is part of state(), so starting at 5 s proves that a refused tap does not
        // shorten it. Picking the selected tile again is accepted and would cut it to 0.3 s, so
        // those cases start at 0, where nothing is left to shorten.
        float busy = 0.0f;
        float hint = 5.0f;
    } cases[] = {
        {"empty", ""},
        {"not a tile name", "Scripts"},
        {"three ':'", "MJ:1:4:2"},
        {"empty field", "MJ:1:4:2:"},
        {"empty middle field", "MJ:1::2:0"},
        {"letters in x", "MJ:1:a:2:0"},
        {"letters in y", "MJ:1:8:b:0"},
        {"letters after z", "MJ:1:8:2:0x"},
        {"five ':'", "MJ:1:8:2:0:1"},
        {"three digits", "MJ:1:123:2:0"},
        {"column outside the grid", "MJ:1:99:2:0"},
        {"row outside the grid", "MJ:1:8:30:0"},
        {"layer outside the grid", "MJ:1:8:2:12"},
        {"lower-case", "mJ:1:8:2:0"},
        {"a removed tile", "Deaded7"},
        {"the old name of a removed tile", removedName},
        {"a blocked tile", nameAt(blocked)},
        {"the picked tile again", nameAt(picked), 0.0f, 0.0f},
        {"the picked tile under another number", cellName(77, picked), 0.0f, 0.0f},
        {"a free tile while busy", nameAt(other), 0.5f},
    };
    for (const Case& c : cases) {
        // An object with the tapped name is created when there is none, so that a tap is not
        // refused merely because its name matches no object.
        engine::Object* dummy = rt.find(c.name) ? nullptr : &rt.create(c.name);
        MakeCube::BusyTime = c.busy;
        MakeCube::ShowHintTime = c.hint;
        // Taken after the timers are set, so only the effect of the tap itself can make a
        // difference.
        const std::string before = state();
        rt.send(scripts, "SeledObject", c.name);
        EXPECT_EQ(state(), before) << c.what;
        if (dummy) rt.destroy(dummy);
    }
    // The same free tile when not busy is taken: the hint is shortened and it is picked.
    MakeCube::BusyTime = 0.0f;
    MakeCube::ShowHintTime = 5.0f;
    pick(other);
    EXPECT_FLOAT_EQ(MakeCube::ShowHintTime, 0.3f);
    EXPECT_EQ(board->SeledName0, nameAt(other));
}

// The fields after "MJ" are the tile number, x, y and z. The first name has two digits in both x
// and y; the second has them in the tile number, which must not shift the coordinates.
TEST_F(BoardPick, NamesWithTwoDigitCoordinatesDecode) {
    ASSERT_TRUE(board->GetTouchedIndexXY("MJ:5:12:10:3"));
    EXPECT_EQ(Cell(board->TouchLocXR, board->TouchLocYR, board->TouchLocZR), Cell(12, 10, 3));
    ASSERT_TRUE(board->GetTouchedIndexXY("MJ:17:7:4:1"));
    EXPECT_EQ(Cell(board->TouchLocXR, board->TouchLocYR, board->TouchLocZR), Cell(7, 4, 1));
}

// Pairs made `gap` seconds apart score by the combination window of 1.75 s.
TEST_F(BoardPick, CombinationScores) {
    struct Case {
        const char* what;
        // Gaps of 4, 10 and 14 frames are 0.5 s, 1.25 s and 1.75 s. As 0.125 is exact in binary,
        // the last gap falls precisely on the end of the window and shows that the end itself no
        // longer counts as a combination.
        int gapFrames; // of 0.125 s
        std::vector<int> scores;
    } cases[] = {
        {"quick: within 1.15 s", 4, {10, 10, 10, 100, 200}},
        {"slow: between 1.15 and 1.75 s", 10, {10, 10, 10, 50, 100}},
        {"a pause of 1.75 s restarts", 14, {10, 10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        freshBoard();
        openBoard();
        for (size_t n = 0; n < c.scores.size(); ++n) {
            const int before = PlayScript::CurrentScore;
            pickPair(static_cast<int>(n) + 1);
            EXPECT_EQ(PlayScript::CurrentScore - before, c.scores[n]) << c.what << " pair " << n;
            // Index 3 is the fourth pair, the first to score above 10 in the quick and slow cases.
            // The bonus starts at the x and y of the second tile picked, with a z of its own.
            if (n == 3 && c.scores[n] > 10) {
                EXPECT_EQ(PlayScript::BonusScoreValueFlag, 3) << c.what;
                EXPECT_EQ(PlayScript::BonusScoreOrgPos,
                          engine::Vec3(board->SeledPos1.x, board->SeledPos1.y, -0.3f));
            }
            frames(c.gapFrames, 0.125f);
            ASSERT_TRUE(settled()) << c.what;
        }
    }
}

TEST_F(BoardPick, TheLastPairRaisesFinalFlagHalfASecondLater) {
    startAndSettle("x...x-...../z");
    ASSERT_EQ(tiles().size(), 2u);
    pick(tiles()[0]);
    pick(tiles()[1]);
    EXPECT_EQ(MakeCube::CardAmount, 0);
    EXPECT_FLOAT_EQ(MakeCube::BusyTime, 2.0f);
    EXPECT_EQ(MakeCube::enPairAmounmt, 0);
    // Three frames make 0.375 s, the fourth reaches 0.5 s, when the flag must be up.
    frames(3, 0.125f);
    EXPECT_FALSE(MakeCube::FinalFlag);
    frames(1, 0.125f);
    EXPECT_TRUE(MakeCube::FinalFlag);
    // These 5 s outlast the busy time of 2 s, so the two bounds below show that the timer stops
    // once it has run out instead of falling further.
    frames(40, 0.125f);
    EXPECT_TRUE(MakeCube::FinalFlag); // until the next level or board
    EXPECT_LE(MakeCube::BusyTime, 0.0f);
    EXPECT_GE(MakeCube::BusyTime, -0.125f); // one frame below at most
}

TEST_F(BoardPick, TilesBeyondTenFlightsVanishAtOnce) {
    openBoard();
    std::vector<engine::Object*> objects;
    // Collected first, because tiles() lists only the tiles still on the board.
    for (Cell c : tiles()) objects.push_back(tileAt(c));
    // All six pairs are removed without a frame in between, so no flight can end and make room.
    // Ten of the twelve tiles fly; the last two keep their "MJ:" name and are only marked for
    // destruction, which leaves their pointers readable below.
    for (int n = 1; n <= 6; ++n) pickPair(n);
    int flying = 0, vanished = 0;
    for (engine::Object* o : objects) {
        if (o->name.rfind("Deaded", 0) == 0 && !o->destroyPending()) ++flying;
        if (o->name.rfind("MJ:", 0) == 0 && o->destroyPending()) ++vanished;
    }
    EXPECT_EQ(flying, 10);
    EXPECT_EQ(vanished, 2);
}

} // namespace
} // namespace board_test
