// The level generator's solver: its free-tile relations against the board's own rule, and its
// verdicts against a brute force that plays small boards through the board itself.
#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "board_fixture.h"
#include "game/levels/level_tables.h"
#include "tools/levelgen/deal.h"
#include "tools/levelgen/players.h"
#include "tools/levelgen/solver.h"

namespace board_test {
namespace {

using levelgen::Outcome;

class LevelSolver : public BoardTest {
  protected:
    // The layout on the board with the given faces; returns the tile cells in scan order.
    std::vector<levelgen::Cell> lay(std::string_view layout, const std::vector<int>& faces) {
        board->childCubeObjIdx.fill(0); // no tile of an earlier layout is left
        place(layout, faces);
        std::vector<levelgen::Cell> cells;
        for (const Cell& c : tiles()) cells.push_back({c.x, c.y, c.z});
        return cells;
    }

    // Every order of removing free pairs, tried one by one with the board's free-tile rule.
    bool clears(const std::vector<levelgen::Cell>& cells, const std::vector<int>& faces) {
        std::vector<size_t> free;
        bool any = false;
        for (size_t i = 0; i < cells.size(); ++i) {
            const levelgen::Cell& c = cells[i];
            if (board->childCubeObjLoc(c.x, c.y, c.z) != game::kCellTile) continue;
            any = true;
            if (board->CheckOneCanbeSelect(c.x, c.y, c.z)) free.push_back(i);
        }
        if (!any) return true;
        for (size_t a = 0; a < free.size(); ++a)
            for (size_t b = a + 1; b < free.size(); ++b) {
                if (faces[free[a]] != faces[free[b]]) continue;
                const levelgen::Cell &p = cells[free[a]], &q = cells[free[b]];
                board->childCubeObjLoc(p.x, p.y, p.z) = game::kCellRemoved;
                board->childCubeObjLoc(q.x, q.y, q.z) = game::kCellRemoved;
                const bool ok = clears(cells, faces);
                board->childCubeObjLoc(p.x, p.y, p.z) = game::kCellTile;
                board->childCubeObjLoc(q.x, q.y, q.z) = game::kCellTile;
                if (ok) return true;
            }
        return false;
    }
};

TEST_F(LevelSolver, FreeAtTheStartIsWhatTheBoardFinds) {
    for (int level : {0, 1, 37, 85, 100, 211, 221}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string_view layout = game::LevelLayout(level);
        board->CopyLevelLayout(layout);
        const std::vector<levelgen::Cell> cells =
            lay(layout, std::vector<int>(static_cast<size_t>(MakeCube::CardDefAmount), 1));
        board->MaskCanbeSelect();
        const levelgen::Board b(cells);
        int free = 0;
        for (int i = 0; i < b.size(); ++i) {
            const levelgen::Cell& c = b.cell(i);
            EXPECT_EQ(b.free_at_start(i), board->childCubeObjEnChk(c.x, c.y, c.z) != 0)
                << "[" << c.x << ", " << c.y << ", " << c.z << "]";
            free += b.free_at_start(i) ? 1 : 0;
        }
        EXPECT_EQ(b.free_at_start(), free);
    }
}

TEST_F(LevelSolver, VerdictsMatchABruteForceOnSmallBoards) {
    // Small stacks where the order of removal matters: tiles covering two below, rows whose
    // sides close each other, and a column three high.
    const char* layouts[] = {
        "x.x.x-.....-x.x.x/.x.x.-.....-...../z",
        "x.x.x.x-.......-x.x.x.x/.x.x.x.-.......-.x...x./...x...-.......-......./z",
        "x.x.x.x.x-.........-x...x...x/..x...x..-.........-....x..../..x......-.........-"
        "......../z",
        "x.x.x-.....-x.x.x-.....-x.x.x/..x..-.....-x...x-.....-..x../..x..-.....-.....-.....-"
        "...../z",
    };
    std::mt19937 rng(4242);
    int solved = 0, dead = 0;
    for (const char* layout : layouts) {
        board->CopyLevelLayout(layout);
        const int n = MakeCube::CardDefAmount;
        ASSERT_EQ(n % 2, 0) << layout;
        for (int trial = 0; trial < 100; ++trial) {
            // Pairs of three faces, so most faces come four or six times and it matters
            // which two of them go together.
            std::vector<int> faces;
            for (int p = 0; p < n / 2; ++p) faces.insert(faces.end(), 2, 1 + p % 3);
            std::shuffle(faces.begin(), faces.end(), rng);
            const std::vector<levelgen::Cell> cells = lay(layout, faces);
            const levelgen::Verdict v = levelgen::solve(levelgen::Board(cells), faces, 1000000);
            const bool brute = clears(cells, faces);
            EXPECT_EQ(v.outcome, brute ? Outcome::solved : Outcome::dead)
                << layout << " trial " << trial;
            (brute ? solved : dead)++;
        }
    }
    // Both verdicts occur, so the comparison covers both.
    EXPECT_GT(solved, 20);
    EXPECT_GT(dead, 20);
}

TEST_F(LevelSolver, ABudgetTooSmallLeavesADealUndecided) {
    const std::string_view layout = game::LevelLayout(211);
    board->CopyLevelLayout(layout);
    std::vector<int> faces;
    for (int p = 0; p < MakeCube::CardDefAmount / 2; ++p) faces.insert(faces.end(), 2, p % 34);
    std::shuffle(faces.begin(), faces.end(), std::mt19937(5));
    const levelgen::Board b(lay(layout, faces));
    const levelgen::Verdict v = levelgen::solve(b, faces, 10);
    EXPECT_EQ(v.outcome, Outcome::undecided);
    EXPECT_EQ(v.nodes, 11);
}

TEST(LevelPlayers, SideBlockedShareCountsTheUncoveredTilesWithBothSidesTaken) {
    using levelgen::Cell;
    struct Case {
        const char* what;
        std::vector<Cell> cells;
        double share;
    } cases[] = {
        {"a run of three: the middle one", {{4, 2, 0}, {6, 2, 0}, {8, 2, 0}}, 1.0 / 3},
        {"three columns apart: none", {{4, 2, 0}, {7, 2, 0}, {10, 2, 0}}, 0.0},
        {"a side a row off still closes it", {{4, 2, 0}, {6, 3, 0}, {8, 2, 0}}, 1.0 / 3},
        // The middle one is covered, so it is not counted; the ends have a side open.
        {"a run of three under a tile", {{4, 2, 0}, {6, 2, 0}, {8, 2, 0}, {6, 2, 1}}, 0.0},
        {"a run of five", {{4, 2, 0}, {6, 2, 0}, {8, 2, 0}, {10, 2, 0}, {12, 2, 0}}, 3.0 / 5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(levelgen::side_blocked_share(levelgen::Board(c.cells)), c.share) << c.what;
}

TEST(LevelPlayers, TheRandomPlayerSometimesBuriesAPairTheBotsWayNever) {
    // Four tiles of one face: T lies on U, V and W stand free. Taking V and W first leaves T
    // on U, which can never go together; any other first pair clears the board. The bot's way
    // takes the highest tile first.
    const levelgen::Board b({{4, 2, 0}, {8, 2, 0}, {12, 2, 0}, {4, 2, 1}});
    const std::vector<int> faces = {1, 1, 1, 1};
    levelgen::Rng rng(3);
    int cleared = 0;
    for (int i = 0; i < 300; ++i) cleared += levelgen::random_player_clears(b, faces, rng);
    EXPECT_GT(cleared, 160); // two thirds expected
    EXPECT_LT(cleared, 240);
    EXPECT_TRUE(levelgen::bot_player_clears(b, faces));
    // With T and V of one face and U and W of another, the only order clears.
    EXPECT_TRUE(levelgen::bot_player_clears(b, {1, 2, 1, 2}));
    EXPECT_TRUE(levelgen::random_player_clears(b, {1, 2, 1, 2}, rng));
    // T on U of one face: nobody can clear it.
    EXPECT_FALSE(levelgen::bot_player_clears(b, {1, 2, 2, 1}));
}

TEST(LevelPlayers, DealsGiveEveryFaceSixTilesButTheLast) {
    levelgen::Rng rng(9);
    for (int n : {74, 144, 264}) {
        std::vector<int> faces = levelgen::deal_faces(n, rng);
        ASSERT_EQ(faces.size(), static_cast<size_t>(n));
        std::map<int, int> count;
        for (int f : faces) ++count[f];
        int sixes = 0;
        for (auto [face, k] : count) {
            EXPECT_EQ(k % 2, 0) << "face " << face;
            sixes += k % 6 == 0;
        }
        EXPECT_GE(sixes, static_cast<int>(count.size()) - 1) << n << " tiles";
    }
}

TEST_F(LevelSolver, DealsComeFromTheBoardAsALevelStarts) {
    levelgen::Dealer dealer;
    const std::string_view layout = game::LevelLayout(100);
    const levelgen::Deal a = dealer.deal(layout, 7), b = dealer.deal(layout, 7),
                         c = dealer.deal(layout, 8);
    board->CopyLevelLayout(layout);
    ASSERT_EQ(a.cells.size(), static_cast<size_t>(MakeCube::CardDefAmount));
    EXPECT_EQ(a.faces, b.faces);
    EXPECT_NE(a.faces, c.faces);
    // The same faces as the deal of the board's own start from that seed.
    std::vector<int> counted = a.faces,
                     dealt(board->TabDefBuf.begin(), board->TabDefBuf.begin() + a.faces.size());
    rt.random().seed(7);
    board->SetLevel0Init(MakeCube::CardDefAmount);
    dealt.assign(board->TabDefBuf.begin(), board->TabDefBuf.begin() + a.faces.size());
    std::sort(counted.begin(), counted.end());
    std::sort(dealt.begin(), dealt.end());
    EXPECT_EQ(counted, dealt);
    // The first reshuffle run leaves a pair to pick.
    EXPECT_GE(a.pairs, 1);
    EXPECT_EQ(a.free, levelgen::Board(a.cells).free_at_start());
}

} // namespace
} // namespace board_test
