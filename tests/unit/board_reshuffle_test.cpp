// The board's reshuffle run against the attempt-by-attempt run: the same tiles in the same
// cells, names, positions, looks, evaluations, pair count and random draws.
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/literal_reshuffle.h"
#include "board_fixture.h"
#include "game/levels/level_tables.h"

namespace board_test {
namespace {

class BoardReshuffle : public BoardTest {
  protected:
    enum class Faces { Dealt, AllDifferent, OnePair };

    // Everything the run may change, as text.
    std::string snapshot() {
        std::ostringstream s;
        s << std::hexfloat;
        for (int z = 0; z < 12; ++z)
            for (int y = 0; y < 28; ++y)
                for (int x = 0; x < 64; ++x) {
                    s << board->childCubeObjLoc(x, y, z) << ' ' << board->childCubeObjIdx(x, y, z)
                      << ' ' << board->childCubeObjDistance(x, y, z);
                    for (const engine::Vec3& v :
                         {board->childCubeObjOrgPos(x, y, z), board->childCubeObjNewPos(x, y, z)})
                        s << ' ' << v.x << ' ' << v.y << ' ' << v.z;
                    if (z < 10)
                        s << ' ' << board->childCubeObjType(x, y, z) << ' '
                          << board->childCubeObjEnChk(x, y, z) << ' '
                          << board->childCubeObjTempB(x, y, z);
                    s << '\n';
                }
        for (size_t i = 1; i < board->childCubeObj.size(); ++i) {
            engine::Object* o = board->childCubeObj[i].get();
            if (!o) continue;
            const engine::Vec3 p = o->position();
            s << i << ' ' << o->name << ' ' << p.x << ' ' << p.y << ' ' << p.z;
            for (size_t m = 0; m < 3; ++m) s << ' ' << materialPath(o, m);
            s << '\n';
        }
        s << MakeCube::enPairAmounmt << ' ' << board->enPairHitX1 << ' ' << board->enPairHitY1
          << ' ' << board->enPairHitZ1 << ' ' << board->enPairHitX2 << ' ' << board->enPairHitY2
          << ' ' << board->enPairHitZ2 << ' ' << board->SelectOneOnlyX << ' '
          << board->SelectOneOnlyY << ' ' << board->SelectOneOnlyZ << ' ' << board->MoveTime << ' '
          << board->MoveSpeed << ' ' << MakeCube::BusyTime << ' ' << board->RandomRunedFlag << ' '
          << board->StartAniFalg << '\n';
        s << "next draw " << rt.random().range(0, 1 << 30) << '\n';
        return s.str();
    }

    // A level started and optionally settled, with its faces replaced; then one reshuffle run
    // from the same random state.
    std::string run(bool literalRun, int level, bool settle, Faces faces) {
        freshBoard();
        rt.random().seed(99);
        board->StartLayout(game::LevelLayout(level));
        if (settle)
            for (int i = 0; i < 400 && !settled(); ++i) rt.frame(0.05f);
        const auto cells = tiles();
        if (faces != Faces::Dealt)
            for (size_t i = 0; i < cells.size(); ++i)
                face(cells[i]) = faces == Faces::OnePair && i == 3 ? 1000 + 200 : 1000 + int(i);
        rt.random().seed(4242);
        if (literalRun)
            literal::ReshuffleRun(*board);
        else
            board->ReshuffleRun();
        return snapshot();
    }
};

TEST_F(BoardReshuffle, GivesTheSameResultAsTheRunAttemptByAttempt) {
    // Level 211 has the most tiles (264), level 85 the fewest (72).
    struct Case {
        const char* what;
        int level;
        bool settle;
        Faces faces;
        int pairs;
    } cases[] = {
        {"every tile its own face: all 500 attempts fail", 211, true, Faces::AllDifferent, 0},
        {"the same at the start of a level", 85, false, Faces::AllDifferent, 0},
        {"a single pair among 264 tiles", 211, true, Faces::OnePair, 1},
        {"the first run of a level", 211, false, Faces::Dealt, -1},
    };
    for (const Case& c : cases) {
        const std::string fast = run(false, c.level, c.settle, c.faces);
        if (c.pairs >= 0) {
            EXPECT_EQ(MakeCube::enPairAmounmt, c.pairs) << c.what;
        } else {
            EXPECT_GE(MakeCube::enPairAmounmt, 1) << c.what;
        }
        const std::string slow = run(true, c.level, c.settle, c.faces);
        if (fast != slow) {
            size_t at = 0;
            while (at < fast.size() && at < slow.size() && fast[at] == slow[at]) ++at;
            const size_t from = fast.rfind('\n', at) + 1;
            ADD_FAILURE() << c.what << ": differs at\n"
                          << fast.substr(from, fast.find('\n', at) - from) << "\nvs\n"
                          << slow.substr(from, slow.find('\n', at) - from);
        }
    }
}

// The run draws its swaps in batches: the same numbers, in the same order, as one draw at a
// time, and as the standard Mersenne Twister with the standard uniform distribution.
TEST(BoardRandomDraws, BatchesAreTheSameDrawsAsSingleOnes) {
    for (int n : {1, 2, 34, 264, 499, 1 << 20}) {
        engine::Random single, batch;
        single.seed(1234u + static_cast<unsigned>(n));
        batch.seed(1234u + static_cast<unsigned>(n));
        std::mt19937 standard(1234u + static_cast<unsigned>(n));
        std::uniform_int_distribution<int> d(0, n - 1);
        std::vector<int> drawn(1500);
        for (int round = 0; round < 3; ++round) { // across the generator's 624-word refills
            batch.fill(0, n, drawn.data(), drawn.size());
            for (int v : drawn) {
                ASSERT_EQ(single.range(0, n), v) << n;
                ASSERT_EQ(d(standard), v) << n;
            }
        }
        EXPECT_EQ(single.value(), batch.value());
    }
    engine::Random r;
    r.seed(5);
    int out[3] = {7, 7, 7};
    r.fill(4, 4, out, 3); // an empty range gives its lower end and draws nothing
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[2], 4);
}

} // namespace
} // namespace board_test
