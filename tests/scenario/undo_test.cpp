// Undo, restart and pause through their controls on the play screen: taps at the screen points
// of tiles and buttons, as a player makes them.
#include <gtest/gtest.h>

#include "engine/render/renderers.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_extras.h"
#include "game/play/play_notice.h"
#include "game/play/play_script.h"
#include "game/startup/start_script.h"
#include "harness/game_harness.h"

namespace {

using engine::Vec2;
using game::MakeCube;
using game::PlayExtras;
using game::PlayScript;
using testing_harness::GameHarness;

class UndoTest : public ::testing::Test {
  protected:
    GameHarness g;
    void SetUp() override {
        g.openLevel(0);
        ASSERT_TRUE(g.untilPlaying());
    }
    struct Snapshot {
        std::vector<game::BoardCell> cells;
        int score, cards, pairs, chain;
    };
    Snapshot take() {
        return {g.board()->TakeCells(), PlayScript::CurrentScore, MakeCube::CardAmount,
                MakeCube::enPairAmounmt, g.board()->CardSeledRepeatCount};
    }
    void expectSame(const Snapshot& want) {
        const Snapshot now = take();
        EXPECT_TRUE(now.cells == want.cells) << "the cells are not as before";
        EXPECT_EQ(now.score, want.score);
        EXPECT_EQ(now.cards, want.cards);
        EXPECT_EQ(now.pairs, want.pairs);
        EXPECT_EQ(now.chain, want.chain);
        // Every tile stands in its cell, named after it, light when free and dark when not.
        MakeCube& b = *g.board();
        for (const game::BoardCell& c : now.cells) {
            if (c.idx <= 0) continue;
            engine::Object* o = b.childCubeObj[static_cast<size_t>(c.idx)].get();
            ASSERT_NE(o, nullptr) << "tile " << c.idx;
            EXPECT_TRUE(o->activeInHierarchy());
            EXPECT_EQ(o->name, game::TileName(c.idx, {c.x, c.y, c.z}));
            EXPECT_LT(glm::distance(o->position(), b.CellTarget(c.x, c.y, c.z)), 1e-4f);
            EXPECT_NEAR(o->localScale.x, 1.0f, 1e-5f);
            const bool free = b.CheckOneCanbeSelect(c.x, c.y, c.z);
            const auto& mats = o->get<engine::MeshRenderer>()->materials;
            ASSERT_GE(mats.size(), 3u);
            EXPECT_EQ(mats[1]->path.find(free ? "Normal" : "Dark") != std::string::npos, true)
                << mats[1]->path << " on tile " << c.idx;
        }
    }
};

TEST_F(UndoTest, UndoInAChainPutsThePairBackWithTheScoreAndChainAsBefore) {
    // Pairs made at once: each tap a frame long and just past the picking lock.
    auto quickPair = [&] {
        const auto [a, b] = g.reachablePair();
        if (!a || !b) return false;
        const int cards = MakeCube::CardAmount;
        for (engine::Object* t : {a, b}) {
            g.tap(g.screenPoint(t), 1.0f / 60.0f);
            g.run(0.26f);
        }
        return MakeCube::CardAmount == cards - 2;
    };
    ASSERT_TRUE(quickPair());
    ASSERT_TRUE(quickPair());
    ASSERT_TRUE(quickPair());
    const Snapshot before = take();
    ASSERT_EQ(before.chain, 3); // a running combination
    const float window = g.board()->CardSeledRepeatTime;
    const double madeAt = g.rt.time().time;
    ASSERT_TRUE(quickPair()); // the fourth pair of a combination earns a bonus
    ASSERT_GT(PlayScript::CurrentScore, before.score + 10);
    ASSERT_TRUE(g.untilSettled());
    g.pressControl("Pbx_Undo");
    expectSame(before);
    // The window goes on from where it would be now, had the pair not been made.
    const float passed = static_cast<float>(g.rt.time().time - madeAt);
    EXPECT_NEAR(g.board()->CardSeledRepeatTime, window - passed, 0.05f);
    // The combination goes on from where it was: the next pair is its fourth again.
    ASSERT_TRUE(quickPair());
    EXPECT_EQ(g.board()->CardSeledRepeatCount, 4);
}

TEST_F(UndoTest, UndoAgainAndAgainGoesBackToTheFirstPairAcrossAReshuffle) {
    const Snapshot start = take();
    ASSERT_TRUE(g.pair());
    ASSERT_TRUE(g.pair());
    // The board reshuffles by itself (as when no pair is left), then the game goes on.
    MakeCube::RepTime = 0.01f;
    g.step(2);
    ASSERT_TRUE(g.untilSettled());
    ASSERT_FALSE(g.board()->TakeCells() == start.cells);
    ASSERT_TRUE(g.pair());
    ASSERT_TRUE(g.pair());
    g.run(2.0f); // the combination is over
    ASSERT_EQ(g.extras()->History().steps().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(g.untilSettled());
        g.pressControl("Pbx_Undo");
    }
    expectSame(start);
    EXPECT_TRUE(g.extras()->History().empty());
    // Nothing more to undo: the control is off and a press changes nothing.
    EXPECT_FALSE(g.find("Panel/Canvas/PlayControls/Pbx_Undo")->get<engine::Button>()->interactable);
    g.pressControl("Pbx_Undo");
    expectSame(start);
}

TEST_F(UndoTest, UndoIsRefusedWhileTheBoardIsBusyOrPaused) {
    ASSERT_TRUE(g.pair());
    ASSERT_TRUE(g.untilSettled());
    const Snapshot after = take();
    // A hint keeps the board busy for a moment; the undo pressed then is dropped.
    g.pressControl("Panel/Canvas/ControlPanel/Pbm_Hint");
    ASSERT_GT(MakeCube::ShowHintTime, 0.0f);
    MakeCube::BusyTime = 1.0f;
    g.pressControl("Pbx_Undo");
    EXPECT_EQ(MakeCube::CardAmount, after.cards);
    EXPECT_EQ(g.extras()->History().steps().size(), 1u);
    // A reshuffle under way.
    ASSERT_TRUE(g.untilSettled());
    MakeCube::RepTime = 0.01f;
    g.step(2);
    ASSERT_FALSE(g.board()->Settled());
    g.pressControl("Pbx_Undo");
    EXPECT_EQ(MakeCube::CardAmount, after.cards);
    // Paused.
    ASSERT_TRUE(g.untilSettled());
    g.pressControl("Pbx_Pause");
    ASSERT_TRUE(g.extras()->Paused());
    g.extras()->OnButtonUndo(); // the button itself is hidden with the board
    EXPECT_EQ(MakeCube::CardAmount, after.cards);
    g.pressControl("Panel/Canvas/PausePanel/Pbx_GoOn");
    g.pressControl("Pbx_Undo");
    EXPECT_EQ(MakeCube::CardAmount, after.cards + 2);
}

TEST_F(UndoTest, RestartAsksFirstThenDealsTheLevelAgain) {
    ASSERT_TRUE(g.pair());
    ASSERT_NE(PlayExtras::Saved(), nullptr);
    const int score = PlayScript::CurrentScore, cards = MakeCube::CardAmount;
    const std::string panel = "Panel/Canvas/RestartPanel";
    // The question: nothing changes, and a tap on a free tile behind it picks nothing.
    g.pressControl("Pbx_Restart");
    ASSERT_TRUE(g.shown(panel));
    ASSERT_FALSE(g.freePairs().empty());
    g.tapTile(g.freePairs().front().first); // under the question
    EXPECT_EQ(MakeCube::SeledCount, 0) << "picked through the question";
    // Cancel: the game as it was, and taps pick again.
    g.pressControl(panel + "/Box/Pbx_RestartNo");
    EXPECT_FALSE(g.shown(panel));
    EXPECT_EQ(PlayScript::CurrentScore, score);
    EXPECT_EQ(MakeCube::CardAmount, cards);
    ASSERT_NE(PlayExtras::Saved(), nullptr);
    ASSERT_TRUE(g.pair());
    // Restart: a new deal.
    g.pressControl("Pbx_Restart");
    g.pressControl(panel + "/Box/Pbx_RestartYes");
    g.step(2);
    EXPECT_EQ(PlayScript::CurrentScore, 0);
    EXPECT_EQ(PlayExtras::Saved(), nullptr); // the interrupted deal is over
    ASSERT_TRUE(g.untilPlaying());
    EXPECT_EQ(MakeCube::CardAmount, MakeCube::CardDefAmount);
    EXPECT_EQ(g.play()->SelLevel0, 0);
    EXPECT_TRUE(g.extras()->History().empty());
}

TEST_F(UndoTest, PauseHidesTheBoardAndStopsTheClockUntilGoOn) {
    g.run(1.2f);
    ASSERT_TRUE(g.pair());
    g.pressControl("Pbx_Pause");
    ASSERT_TRUE(g.extras()->Paused());
    EXPECT_FALSE(g.find("MjMast") && g.find("MjMast")->activeInHierarchy());
    EXPECT_NE(g.find("Panel/Canvas/PausePanel"), nullptr);
    const std::string clock = g.play()->FinalTimeFormatted;
    const float window = g.board()->CardSeledRepeatTime;
    const int cards = MakeCube::CardAmount;
    g.run(5.0f);
    EXPECT_EQ(g.play()->FinalTimeFormatted, clock);
    EXPECT_FLOAT_EQ(g.board()->CardSeledRepeatTime, window); // the combination waits too
    // A quick tap on Go on (down and up in one frame) picks nothing under the cover.
    const Vec2 goOn = g.centre("Panel/Canvas/PausePanel/Pbx_GoOn");
    ASSERT_TRUE(g.find("Panel/Canvas/PausePanel")->activeInHierarchy());
    g.rt.input().touchBegan(0, goOn);
    g.rt.input().touchEnded(0, goOn);
    g.step(1);
    g.run(0.3f);
    EXPECT_EQ(MakeCube::SeledCount, 0);
    EXPECT_FALSE(g.extras()->Paused());
    EXPECT_TRUE(g.find("MjMast")->activeInHierarchy());
    g.run(2.0f);
    EXPECT_NE(g.play()->FinalTimeFormatted, clock);
    EXPECT_TRUE(g.pair());
    EXPECT_EQ(MakeCube::CardAmount, cards - 2);
}

TEST_F(UndoTest, PauseHoldsTheHintTheDueReshuffleItsNoticeAndTheTapLock) {
    ASSERT_TRUE(g.pair());
    ASSERT_TRUE(g.untilSettled());
    // A hint's markers stay as long as they had left.
    g.pressControl("Panel/Canvas/ControlPanel/Pbm_Hint");
    ASSERT_GT(MakeCube::ShowHintTime, 10.0f);
    g.pressControl("Pbx_Pause");
    const float hint = MakeCube::ShowHintTime;
    g.run(12.0f);
    EXPECT_FLOAT_EQ(MakeCube::ShowHintTime, hint);
    EXPECT_TRUE(g.board()->childCubeHint0 && g.board()->childCubeHint1);
    g.pressControl("Panel/Canvas/PausePanel/Pbx_GoOn");
    EXPECT_GT(MakeCube::ShowHintTime, 9.0f);
    EXPECT_TRUE(g.board()->childCubeHint0);

    // A reshuffle due (every free tile a face of its own), its notice and the tap lock wait.
    int face = 100;
    for (const game::BoardTile& t : game::FreeTiles(*g.board()))
        g.board()->childCubeObjType(t.cell.x, t.cell.y, t.cell.z) = face++;
    g.board()->MaskCanbeSelectTime = MakeCube::kEvaluateDelay;
    g.step(2);
    ASSERT_GT(MakeCube::RepTime, 0.0f);
    auto& notice = *g.find("ControlPanel/Text_Notice")->get<game::PlayNotice>();
    ASSERT_GT(notice.ShowLeft, 0.0f);
    g.pressControl("Pbx_Pause");
    const float rep = MakeCube::RepTime, busy = MakeCube::BusyTime, shown = notice.ShowLeft;
    const std::vector<game::BoardCell> cells = g.board()->TakeCells();
    ASSERT_GT(busy, 0.0f);
    g.run(5.0f);
    EXPECT_FLOAT_EQ(MakeCube::RepTime, rep);
    EXPECT_FLOAT_EQ(MakeCube::BusyTime, busy);
    EXPECT_FLOAT_EQ(notice.ShowLeft, shown);
    EXPECT_TRUE(g.board()->TakeCells() == cells) << "reshuffled behind the cover";
    g.pressControl("Panel/Canvas/PausePanel/Pbx_GoOn");
    EXPECT_GT(notice.ShowLeft, 0.0f);
    EXPECT_TRUE(g.runUntil([] { return MakeCube::RepTime <= 0.0f; }, rep));
    EXPECT_FALSE(g.board()->TakeCells() == cells);
}

TEST_F(UndoTest, HidingThePagePausesAndSavesTheGame) {
    ASSERT_TRUE(g.pair());
    g.run(1.0f);
    g.rt.setHidden(true);
    EXPECT_TRUE(g.extras()->Paused());
    ASSERT_NE(PlayExtras::Saved(), nullptr);
    EXPECT_NEAR(PlayExtras::Saved()->clock, g.play()->CurrentRunTime, 1e-4f);
    g.rt.setHidden(false);
    g.run(1.0f);
    EXPECT_TRUE(g.extras()->Paused()); // until the player goes on
}

} // namespace

namespace {

// Undo gives back the combination only as far as its window would still run now.
class UndoChainTest : public ::testing::Test {
  protected:
    GameHarness g;
    void SetUp() override {
        g.openLevel(0);
        ASSERT_TRUE(g.untilPlaying());
    }
    // The points of one pair made now.
    int pairPoints() {
        const int before = PlayScript::CurrentScore;
        EXPECT_TRUE(g.untilSettled());
        EXPECT_TRUE(g.pair());
        return PlayScript::CurrentScore - before;
    }
};

TEST_F(UndoChainTest, AWindowThatRanOutIsNotRevivedByUndo) {
    for (int i = 0; i < 4; ++i) pairPoints(); // a quick combination, the fourth with a bonus
    ASSERT_EQ(g.board()->CardSeledRepeatCount, 4);
    g.run(4.0f); // the combination is over
    ASSERT_EQ(pairPoints(), 10);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(g.untilSettled());
        g.pressControl("Pbx_Undo");
    }
    // Back before the bonus pair, but its combination ran out long ago.
    EXPECT_EQ(g.board()->CardSeledRepeatCount, 0);
    EXPECT_EQ(pairPoints(), 10);
    EXPECT_EQ(pairPoints(), 10);
}

// A slow player: 2.5 s between one action and the next, every combination window long over.
// With undo the same player goes two pairs back after every third pair and makes them again;
// the best is the same either way.
class SlowPlayerTest : public ::testing::Test {
  protected:
    GameHarness g;
    static constexpr float kPause = 2.5f;
    int game(bool undo) {
        g.openLevel(0);
        EXPECT_TRUE(g.untilPlaying());
        int pairs = 0;
        for (int i = 0; i < 400 && MakeCube::CardAmount > 0; ++i) {
            g.run(kPause);
            if (!g.untilSettled() || !g.pair()) continue;
            ++pairs;
            if (undo && pairs % 3 == 0 && MakeCube::CardAmount > 0) {
                for (int k = 0; k < 2; ++k) {
                    g.run(kPause);
                    EXPECT_TRUE(g.untilSettled());
                    g.pressControl("Pbx_Undo");
                }
            }
        }
        g.run(2.0f);
        EXPECT_EQ(g.play()->GameOverType, 2);
        return g.prefs.getInt("RecordScore0_0");
    }
};

TEST_F(SlowPlayerTest, TheBestIsTheSameWithAndWithoutUndo) {
    const int plain = game(false);
    EXPECT_EQ(plain, 10 * MakeCube::CardDefAmount / 2);
    g.prefs.deleteKey("RecordScore0_0");
    EXPECT_EQ(game(true), plain);
}

} // namespace
