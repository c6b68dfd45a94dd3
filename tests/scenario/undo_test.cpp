// Undo, restart and pause through their controls on the play screen: taps at the screen points
// of tiles and buttons, as a player makes them.
#include <gtest/gtest.h>

#include "engine/render/renderers.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_extras.h"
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
    ASSERT_TRUE(g.pair());
    ASSERT_TRUE(g.pair());
    ASSERT_TRUE(g.pair());
    const Snapshot before = take();
    ASSERT_EQ(before.chain, 3); // a running combination
    ASSERT_TRUE(g.pair());      // the fourth pair of a combination earns a bonus
    ASSERT_GT(PlayScript::CurrentScore, before.score + 10);
    ASSERT_TRUE(g.untilSettled());
    g.pressControl("Pbx_Undo");
    expectSame(before);
    // The combination goes on from where it was: the next pair is its fourth again.
    ASSERT_TRUE(g.pair());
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

TEST_F(UndoTest, RestartDealsTheLevelAgain) {
    ASSERT_TRUE(g.pair());
    ASSERT_NE(PlayExtras::Saved(), nullptr);
    g.pressControl("Pbx_Restart");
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
