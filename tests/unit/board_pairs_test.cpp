// Pair counting, the hint and the player's reshuffle request.
#include <vector>

#include "board_fixture.h"

namespace board_test {
namespace {

using BoardPairs = BoardTest;

// Four free tiles in a row: columns 4, 8, 12, 16.
constexpr const char* kOpen4 = "x...x...x...x-............./z";

// The four tiles of kOpen4 give small cases where the greedy result can be worked out by hand.
// With faces 5, 6, 6, 5 the tile in column 4 is matched with column 16 first, then 8 with 12, so
// the last pair is 12 and 8. The first hit is the later tile of the pair, the second the earlier
// one.
TEST_F(BoardPairs, PairsAreCountedGreedilyInScanOrder) {
    struct Case {
        const char* what;
        const char* layout;
        std::vector<int> faces;
        int pairs;
        int hitX1, hitX2; // columns of the last pair found, -1 for none
    } cases[] = {
        {"three of a face", kOpen4, {5, 5, 5, 9}, 1, 8, 4},
        {"four of a face", kOpen4, {5, 5, 5, 5}, 2, 16, 12},
        {"two pairs", kOpen4, {5, 6, 6, 5}, 2, 12, 8},
        {"no pair", kOpen4, {1, 2, 3, 4}, 0, -1, -1},
        {"one of the pair blocked", kExample, {1, 2, 3, 7, 4, 5, 7, 6}, 0, -1, -1},
    };
    for (const Case& c : cases) {
        // One board serves all cases, so the index grid is cleared before the next layout is
        // placed.
        board->childCubeObjIdx.fill(0);
        place(c.layout, c.faces);
        // Runs after the faces are set and before the count. The last case depends on it: face 7
        // occurs twice there, but one of the two tiles is blocked, so no pair may be counted.
        board->MaskCanbeSelect();
        EXPECT_EQ(board->CheckAllEnPair(), c.pairs) << c.what;
        EXPECT_EQ(MakeCube::enPairAmounmt, c.pairs) << c.what;
        EXPECT_EQ(board->enPairHitX1, c.hitX1) << c.what;
        EXPECT_EQ(board->enPairHitX2, c.hitX2) << c.what;
        // The remaining coordinates are only checked for being -1, which must hold exactly when no
        // pair was found.
        const bool none = c.pairs == 0;
        for (int v :
             {board->enPairHitY1, board->enPairHitZ1, board->enPairHitY2, board->enPairHitZ2})
            EXPECT_EQ(v == -1, none) << c.what;
    }
}

TEST_F(BoardPairs, HintMarksTheLastPairAndExpires) {
    startAndSettle(kOpen4);
    setFaces({5, 6, 6, 5}); // last pair found: columns 12 (first marker) and 8 (second)
    board->MaskCanbeSelect();
    ASSERT_EQ(board->CheckAllEnPair(), 2);
    // One tile is picked beforehand so that the hint can be seen to drop the selection: the count
    // goes from 1 to 0 and the mask is hidden.
    pick(tiles()[0]);
    ASSERT_EQ(MakeCube::SeledCount, 1);

    rt.send(scripts, "SetHint", 0);
    ASSERT_TRUE(board->childCubeHint0 && board->childCubeHint1);
    const Cell first{12, 3, 0}, second{8, 3, 0};
    EXPECT_EQ(board->childCubeHint0->position(), board->CellTarget(first.x, first.y, first.z));
    EXPECT_EQ(board->childCubeHint1->position(), board->CellTarget(second.x, second.y, second.z));
    EXPECT_EQ(board->childCubeHint0->parent(), mast);
    EXPECT_EQ(MakeCube::SeledCount, 0);
    EXPECT_FALSE(board->childCubeMask0->activeSelf());
    EXPECT_FLOAT_EQ(MakeCube::ShowHintTime, 10.5f);
    EXPECT_FLOAT_EQ(MakeCube::BusyTime, 0.35f);
    pick(tiles()[1]); // refused while busy
    EXPECT_EQ(MakeCube::SeledCount, 0);

    // Shown 10.5 s: gone in the first frame where the time falls below 0.
    engine::ObjectRef h0 = board->childCubeHint0, h1 = board->childCubeHint1;
    // 26 frames of 0.4 s leave 0.1 s of the 10.5 s; the next frame takes the time to -0.3 s and
    // the markers go.
    frames(26, 0.4f); // 10.4 s
    EXPECT_TRUE(h0 && h1);
    frames(1, 0.4f);
    EXPECT_FALSE(h0 || h1);

    // A pick during a hint has the markers gone about 0.3 s later.
    rt.send(scripts, "SetHint", 0);
    h0 = board->childCubeHint0;
    // A single 0.4 s frame outlasts the 0.35 s busy time of the hint, so the pick that follows is
    // accepted.
    frames(1, 0.4f);
    pick(tiles()[1]);
    EXPECT_FLOAT_EQ(MakeCube::ShowHintTime, 0.3f);
    // The shortened time goes from 0.3 s to 0.1 s here, and below 0 in the next frame.
    frames(1, 0.2f);
    EXPECT_TRUE(h0);
    frames(1, 0.2f);
    EXPECT_FALSE(h0);
}

TEST_F(BoardPairs, HintWithoutAPairDoesNothing) {
    startAndSettle(kOpen4);
    setFaces({1, 2, 3, 4});
    board->MaskCanbeSelect();
    ASSERT_EQ(board->CheckAllEnPair(), 0);
    // An unchanged object count shows that no marker was created at all, not merely that none is
    // referenced.
    const size_t objects = rt.objectCount();
    rt.send(scripts, "SetHint", 0);
    EXPECT_EQ(rt.objectCount(), objects);
    EXPECT_FALSE(board->childCubeHint0);
    EXPECT_EQ(MakeCube::ShowHintTime, 0.0f);
    EXPECT_LE(MakeCube::BusyTime, 0.0f);
}

TEST_F(BoardPairs, ReshuffleRequests) {
    struct Case {
        const char* what;
        int reshuffles;
        float busy;
        bool accepted;
    } cases[] = {
        {"one left", 1, 0.0f, true},
        {"none left", 0, 0.0f, false},
        {"while busy", 2, 0.5f, false},
    };
    for (const Case& c : cases) {
        // An accepted request spends the pick, the hint and a reshuffle, so each case builds its
        // own board.
        freshBoard();
        startAndSettle(kOpen4);
        setFaces({5, 6, 6, 5});
        board->MaskCanbeSelect();
        board->CheckAllEnPair();
        rt.send(scripts, "SetHint", 0);
        frames(1, 0.4f);
        pick(tiles()[0]);
        engine::ObjectRef hint = board->childCubeHint0;
        ASSERT_TRUE(hint);
        game::PlayScript::ReshuffleCount = c.reshuffles;
        // Set after the pick, which would itself be refused on a busy board.
        MakeCube::BusyTime = c.busy;

        rt.send(scripts, "SetReshuffle", 0);
        if (!c.accepted) {
            EXPECT_EQ(game::PlayScript::ReshuffleCount, c.reshuffles) << c.what;
            EXPECT_LE(MakeCube::RepTime, 0.0f) << c.what;
            EXPECT_FLOAT_EQ(MakeCube::BusyTime, c.busy) << c.what;
            EXPECT_EQ(MakeCube::SeledCount, 1) << c.what;
            EXPECT_TRUE(hint) << c.what;
            continue;
        }
        EXPECT_EQ(game::PlayScript::ReshuffleCount, c.reshuffles - 1);
        EXPECT_FLOAT_EQ(MakeCube::RepTime, 0.5f);
        EXPECT_FLOAT_EQ(MakeCube::BusyTime, 1.2f);
        EXPECT_EQ(MakeCube::SeledCount, 0);
        EXPECT_FALSE(board->childCubeMask0->activeSelf());
        // The pick had left the hint 0.3 s, so after 0.25 s it would still be there if the request
        // had not destroyed it.
        frames(1, 0.25f);
        EXPECT_FALSE(hint); // destroyed at once (gone at the end of the frame)
        EXPECT_LE(board->MoveTime, 0.0f);
        frames(1, 0.25f); // 0.5 s: the reshuffle run
        // The run sets 1.5 s and the same frame already takes its 0.25 s off, whereas BusyTime
        // still has its full 2 s.
        EXPECT_FLOAT_EQ(board->MoveTime, 1.5f - 0.25f);
        EXPECT_FLOAT_EQ(MakeCube::BusyTime, 2.0f);
        EXPECT_GE(MakeCube::enPairAmounmt, 1);
    }
}

} // namespace
} // namespace board_test
