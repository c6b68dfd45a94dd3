// The level start and the board's per-frame routine: the fly-in, the evaluation after a
// removal, the automatic reshuffle and the spreading move; and the overlap probe.
#include <string>
#include <vector>

#include "board_fixture.h"
#include "game/board/trigger_script.h"

namespace board_test {
namespace {

using BoardFrame = BoardTest;

TEST_F(BoardFrame, LevelStartCreatesTheTilesAndFliesThemIn) {
    board->StartLayout(kExample);
    const std::vector<Cell> order = {{4, 2, 0}, {6, 2, 0}, {8, 2, 0}, {4, 4, 0},
                                     {6, 4, 0}, {8, 4, 0}, {5, 4, 1}, {7, 4, 1}};
    ASSERT_EQ(MakeCube::CardDefAmount, 8);
    EXPECT_EQ(MakeCube::CardAmount, 8);
    for (size_t k = 0; k < order.size(); ++k) {
        const Cell c = order[k];
        EXPECT_EQ(idx(c), static_cast<int>(k) + 1);
        engine::Object* o = tileAt(c);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->name, cellName(static_cast<int>(k), c));
        EXPECT_EQ(o->parent(), mast);
        EXPECT_EQ(face(c), board->TabDefBuf[k]);
        // Start points: on the line x = y = 0, on the viewer's side.
        const engine::Vec3 p = o->position();
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
        const float base = 0.3f * static_cast<float>(c.x) + 5.0f - 0.3f * static_cast<float>(c.z);
        EXPECT_GE(-p.z, base + 0.5f - 1e-4f) << c;
        EXPECT_LE(-p.z, base + 0.9f + 1e-4f) << c;
    }
    for (int z = 0; z <= MakeCube::DefMaxZ; ++z)
        for (int y = 0; y <= MakeCube::DefMaxY; ++y)
            for (int x = 0; x <= MakeCube::DefMaxX; ++x)
                if (board->childCubeObjLoc(x, y, z) != game::kCellTile) {
                    ASSERT_EQ(board->childCubeObjIdx(x, y, z), -1) << x << "," << y << "," << z;
                }
    EXPECT_TRUE(board->childCubeMask0 && board->childCubeMask1);
    EXPECT_FALSE(board->childCubeMask0->activeSelf());
    EXPECT_FLOAT_EQ(MakeCube::RepTime, 0.01f);
    EXPECT_FALSE(board->StartAniFalg);

    // The next frame reshuffles and releases the animation; 3.5 s of flight follow.
    frames(1, 0.05f);
    EXPECT_TRUE(board->StartAniFalg);
    EXPECT_FLOAT_EQ(MakeCube::BusyTime, 2.0f);
    EXPECT_GE(MakeCube::enPairAmounmt, 1);
    frames(68, 0.05f); // 3.4 s of flight
    EXPECT_FALSE(MakeCube::StartAniFinalFlag);
    frames(4, 0.05f);
    EXPECT_TRUE(MakeCube::StartAniFinalFlag);
    for (Cell c : tiles()) {
        EXPECT_TRUE(engine::approxEqual(tileAt(c)->position(), board->CellTarget(c.x, c.y, c.z)))
            << c;
        EXPECT_EQ(nameAt(c), cellName(idx(c), c));
    }
}

// Removing the pair of layer 1 frees two tiles below; a pair stays.
TEST_F(BoardFrame, ARemovalLeavingPairsRefreshesTheLookInTheNextFrame) {
    startAndSettle(kExample);
    setFaces({1, 2, 4, 3, 5, 3, 9, 9});
    board->MaskCanbeSelect();
    board->ChangeAllMaterials();
    const Cell freed{4, 4, 0};
    EXPECT_NE(materialPath(tileAt(freed), 0).find("DarkMaterials"), std::string::npos);
    pick({5, 4, 1});
    pick({7, 4, 1});
    const float rep = MakeCube::RepTime, move = board->MoveTime;
    EXPECT_NE(materialPath(tileAt(freed), 0).find("DarkMaterials"), std::string::npos);
    frames(1, 0.05f);
    EXPECT_NE(materialPath(tileAt(freed), 0).find("/Materials/"), std::string::npos);
    EXPECT_EQ(MakeCube::enPairAmounmt, 1);
    EXPECT_LE(MakeCube::BusyTime, 0.0f);
    EXPECT_EQ(MakeCube::RepTime, rep);
    EXPECT_EQ(board->MoveTime, move);
}

// Layer 0: tiles at columns 4, 12, 20, 24; layer 1: 4 and 12, each on the tile below.
constexpr const char* kTwoStacks = "x.......x.......x...x-...................../"
                                   "x.......x............-...................../z";

TEST_F(BoardFrame, ARemovalLeavingNoPairReshufflesForFree) {
    startAndSettle(kTwoStacks);
    // Layer 0: B C A A, layer 1: C B. Free: the two A and both tiles of layer 1.
    setFaces({2, 3, 1, 1, 3, 2});
    board->MaskCanbeSelect();
    ASSERT_EQ(board->CheckAllEnPair(), 1);
    rt.send(scripts, "SetHint", 0);
    frames(1, 0.375f);
    game::PlayScript::ReshuffleCount = 3;
    pick({20, 3, 0});
    pick({24, 3, 0});
    ASSERT_EQ(MakeCube::CardAmount, 4);
    frames(1, 0.125f);
    EXPECT_EQ(MakeCube::enPairAmounmt, 0);
    EXPECT_FLOAT_EQ(MakeCube::ShowHintTime, 0.1f);
    EXPECT_FLOAT_EQ(MakeCube::BusyTime, 2.0f);
    EXPECT_FLOAT_EQ(MakeCube::RepTime, 1.5f);
    frames(11, 0.125f);
    EXPECT_LE(board->MoveTime, 0.0f);
    frames(1, 0.125f); // 1.5 s later: the reshuffle run
    EXPECT_GT(board->MoveTime, 0.0f);
    EXPECT_EQ(MakeCube::enPairAmounmt, 1);
    EXPECT_EQ(game::PlayScript::ReshuffleCount, 3);
    for (int i = 0; i < 40 && !settled(); ++i) frames(1, 0.125f);
    ASSERT_TRUE(settled());
    // The pair now stands on layer 1 and can be taken.
    pick({4, 3, 1});
    pick({12, 3, 1});
    EXPECT_EQ(MakeCube::CardAmount, 2);
}

// Layer 0: columns 4, 12, 20; layer 1: column 4. After the pair at 12 and 20, only the top of
// the column is free.
constexpr const char* kColumn = "x.......x.......x-................./"
                                "x................-................./z";

TEST_F(BoardFrame, ASingleFreeTileHasItsColumnSpreadOntoLayerZero) {
    startAndSettle(kColumn);
    setFaces({2, 1, 1, 2});
    pick({12, 3, 0});
    pick({20, 3, 0});
    rt.log().clear();
    frames(1, 0.05f);
    EXPECT_TRUE(rt.log().contains("yyyyyyy 2"));
    EXPECT_EQ(loc({4, 3, 0}), game::kCellMovedAway);
    EXPECT_EQ(loc({4, 3, 1}), game::kCellMovedAway);
    const Cell lower{7, 3, 0}, upper{1, 3, 0};
    EXPECT_EQ(loc(lower), game::kCellTile);
    EXPECT_EQ(loc(upper), game::kCellTile);
    EXPECT_EQ(MakeCube::enPairAmounmt, 1);
    EXPECT_FLOAT_EQ(MakeCube::BusyTime, 0.5f);
    EXPECT_FLOAT_EQ(board->MoveSpeed, 3.0f);
    EXPECT_FLOAT_EQ(board->MoveTime, 1.25f - 0.05f); // the motion began in the same frame
    for (int i = 0; i < 40 && board->MoveTime > 0.0f; ++i) frames(1, 0.05f);
    for (Cell c : {lower, upper}) {
        EXPECT_TRUE(engine::approxEqual(tileAt(c)->position(), board->CellTarget(c.x, c.y, c.z)));
        EXPECT_EQ(nameAt(c), cellName(idx(c), c));
    }
    pick(lower);
    pick(upper);
    EXPECT_EQ(MakeCube::CardAmount, 0);
}

TEST(BoardTrigger, TheOverlapProbeOnlyLogs) {
    engine::MemoryPrefs prefs;
    engine::Runtime rt(prefs);
    rt.log().echo = false;
    game::TriggerScript::OverlapCount = 7;
    auto& probe = rt.create("Probe").add<game::TriggerScript>();
    EXPECT_EQ(game::TriggerScript::OverlapCount, 0);
    engine::Object& other = rt.create("Other");
    probe.OnTriggerEnter(other);
    probe.OnTriggerStay(other);
    probe.OnCollisionEnter(other);
    probe.CreateMaskCube(1);
    const std::vector<std::string> lines(rt.log().lines().begin(), rt.log().lines().end());
    EXPECT_EQ(lines, (std::vector<std::string>{"zOnTr...", "zOnTrOnTriggerStayOther (Object)",
                                               "zOnTr...", "zOnCollisionEnter Other"}));
    EXPECT_EQ(game::TriggerScript::OverlapCount, 0);
    EXPECT_EQ(probe.ErrorCount, 0);
}

} // namespace
} // namespace board_test
