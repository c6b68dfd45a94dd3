// A bot plays every level of the catalogue on the headless "MainGame" scene: it starts the
// level as the play screen does, waits for the fly-in, then keeps tapping free tiles of one
// face (found from the board's grids) by sending their names to "Scripts", waiting while the
// board is busy. Every level must be cleared, automatic reshuffles and spreading moves
// included, and FinalFlag must rise.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "harness/game_harness.h"

using game::MakeCube;
using testing_harness::GameHarness;

namespace {

constexpr float kDt = 0.1f; // coarse frames: the board's timers and motions take any step

bool Busy(const MakeCube& b) {
    return !MakeCube::StartAniFinalFlag || MakeCube::BusyTime > 0.0f || MakeCube::RepTime > 0.0f ||
           b.MoveTime > 0.0f || b.MaskCanbeSelectTime > 0.0f;
}

// Two free tiles of one face: preferably a face whose remaining tiles are all free (or four
// free ones), then the one whose second tile stands highest. False when there is none.
bool FindPair(const MakeCube& b, std::string& first, std::string& second) {
    struct Face {
        int remaining = 0, free = 0, tiles[2] = {0, 0}, secondLayer = -1;
    };
    std::array<Face, 64> faces{}; // by face number (1..55)
    // The highest layer first, each layer in the board's order.
    std::vector<game::BoardTile> tiles = game::BoardTiles(b);
    std::stable_sort(tiles.begin(), tiles.end(),
                     [](const auto& p, const auto& q) { return p.cell.z > q.cell.z; });
    for (const game::BoardTile& t : tiles) {
        Face& f = faces[static_cast<size_t>(t.face) % faces.size()];
        ++f.remaining;
        if (!t.free) continue;
        if (f.free < 2) f.tiles[f.free] = t.number;
        if (f.free == 1) f.secondLayer = t.cell.z;
        ++f.free;
    }
    int best = -1;
    const Face* pick = nullptr;
    for (const Face& f : faces) {
        if (f.free < 2) continue;
        const int score = f.secondLayer + (f.free == f.remaining || f.free == 4 ? 100 : 0);
        if (score > best) {
            best = score;
            pick = &f;
        }
    }
    if (!pick) return false;
    first = b.childCubeObj[static_cast<size_t>(pick->tiles[0])]->name;
    second = b.childCubeObj[static_cast<size_t>(pick->tiles[1])]->name;
    return true;
}

} // namespace

TEST(BoardBot, ClearsEveryLevel) {
    GameHarness g(2026);
    g.boot("MainGame");
    long frames = 0;
    int reshuffles = 0, spreads = 0, maxReshuffles = 0;
    for (int level = 0; level < 222; ++level) {
        g.load("MainGame"); // a fresh board, as for every game
        g.step(1, kDt);
        engine::Object* scripts = g.find("Scripts");
        ASSERT_NE(scripts, nullptr);
        MakeCube* board = scripts->get<MakeCube>();
        ASSERT_NE(board, nullptr);
        g.rt.log().clear();
        ASSERT_EQ(g.rt.send(scripts, "StartRandom0", level), 1);
        const int tiles = MakeCube::CardDefAmount;
        ASSERT_GT(tiles, 0) << "level " << level;
        ASSERT_EQ(tiles % 2, 0) << "level " << level;

        int levelReshuffles = 0;
        float stuck = 0.0f, played = 0.0f;
        std::string a, b;
        while (MakeCube::CardAmount > 0 && stuck < 10.0f && played < 600.0f) {
            if (!Busy(*board)) {
                if (FindPair(*board, a, b)) {
                    const int before = MakeCube::CardAmount;
                    g.rt.send(scripts, "SeledObject", a);
                    g.rt.send(scripts, "SeledObject", b);
                    ASSERT_EQ(MakeCube::CardAmount, before - 2)
                        << "level " << level << ": " << a << " + " << b;
                    stuck = 0.0f;
                } else {
                    stuck += kDt; // waiting for the board's own reshuffle
                }
            }
            const float repBefore = MakeCube::RepTime;
            g.step(1, kDt);
            ++frames;
            played += kDt;
            if (repBefore <= 0.0f && MakeCube::RepTime > 0.0f) ++levelReshuffles;
        }
        ASSERT_EQ(MakeCube::CardAmount, 0)
            << "level " << level << " stuck with " << MakeCube::CardAmount << " tiles";
        EXPECT_FALSE(MakeCube::FinalFlag);
        g.run(0.5f + kDt, kDt);
        EXPECT_TRUE(MakeCube::FinalFlag) << "level " << level;
        for (int z = 0; z < MakeCube::DefMaxZ; ++z)
            for (int y = 0; y < MakeCube::DefMaxY; ++y)
                for (int x = 0; x < MakeCube::DefMaxX; ++x)
                    ASSERT_LE(board->childCubeObjIdx(x, y, z), 0) << "level " << level;
        spreads += static_cast<int>(g.rt.log().count("yyyyyyy "));
        reshuffles += levelReshuffles;
        maxReshuffles = std::max(maxReshuffles, levelReshuffles);
    }
    std::printf(
        "[ bot      ] 222 levels cleared in %ld frames; %d automatic reshuffles (at most %d "
        "in a level), %d spreading moves\n",
        frames, reshuffles, maxReshuffles, spreads);
    // The dead ends are part of the game: over the whole catalogue the bot meets both.
    EXPECT_GT(reshuffles, 0);
    EXPECT_GT(spreads, 0);
}
