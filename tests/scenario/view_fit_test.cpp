// The play view follows the board: after each pair the view eases to fit the tiles left (never
// while a tile is picked), until the player zooms or pans; the view button brings that fit back,
// also in a continued game. Two fingers stay a pinch or pan until the last one lifts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/prefs/saved_store.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "game/play/play_extras.h"
#include "game/play/play_script.h"
#include "game/startup/start_script.h"
#include "game/view/camera_proc.h"
#include "harness/game_harness.h"
#include "harness/process_statics.h"

namespace {

using engine::Vec2;
using game::MakeCube;
using game::PlayExtras;
using testing_harness::GameHarness;

using engine::Vec3;
using engine::Vec4;

class ViewFit : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_harness::resetProcessStatics();
        engine::setSavedGameSlot(nullptr);
        engine::savedGameSlot().erase();
        PlayExtras::ReadAgain();
    }
    void TearDown() override {
        engine::setSavedGameSlot(nullptr);
        engine::savedGameSlot().erase();
        PlayExtras::ReadAgain();
    }
    static engine::Object& camera(GameHarness& f) { return *f.find("Main Camera"); }
    static game::CameraProc& rig(GameHarness& f) { return *camera(f).get<game::CameraProc>(); }
    // Until the board and the view have come to rest.
    static bool settle(GameHarness& f) {
        return f.runUntil([&] { return f.board()->Settled() && !rig(f).Resetting(); }, 5.0f);
    }
    // The tiles left fill the view: every face on screen below the panel, and the faces' box
    // across most of the width or most of the height, or the tiles at their largest.
    static void expectFitted(GameHarness& f) {
        const auto& cam = *camera(f).get<engine::Camera>();
        const MakeCube& b = *f.board();
        const float w = static_cast<float>(f.rt.screen().width);
        const float h = static_cast<float>(f.rt.screen().height);
        const float top =
            f.find("Panel/Canvas/ControlPanel/Title")->get<engine::UiRect>()->screenRect().y;
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f, tile = 0.0f;
        for (const game::BoardTile& t : game::BoardTiles(b)) {
            for (float dx : {-1.0f, 1.0f})
                for (float dy : {-1.0f, 1.0f}) {
                    const Vec3 s = cam.worldToScreenPoint(
                        t.object->position() + Vec3(dx * b.MasterStepX, dy * b.MasterStepY, 0));
                    x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
                    y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
                }
            const Vec3 lo =
                cam.worldToScreenPoint(t.object->position() - Vec3(0, b.MasterStepY, 0));
            const Vec3 hi =
                cam.worldToScreenPoint(t.object->position() + Vec3(0, b.MasterStepY, 0));
            tile = std::max(tile, hi.y - lo.y);
        }
        EXPECT_GE(x0, 0.0f);
        EXPECT_LE(x1, w);
        EXPECT_GE(y0, 0.0f);
        EXPECT_LE(y1, top);
        const bool wide = x1 - x0 > 0.85f * w, tall = y1 - y0 > 0.7f * top;
        EXPECT_TRUE(wide || tall || tile > 0.1f * std::min(w, h))
            << "tiles " << (x1 - x0) << " x " << (y1 - y0) << " px, a tile " << tile << " px high";
    }
};

TEST_F(ViewFit, AfterEachPairTheViewFitsTheTilesLeftUntilThePlayerZooms) {
    GameHarness f(7, 390, 844);
    f.openLevel(0);
    ASSERT_TRUE(f.untilPlaying());
    expectFitted(f);
    // Pairs until the tiles left have drawn together and the view is on its way to their fit;
    // the first tile of the next pair picked then holds it until the pair is made.
    bool held = false;
    for (int i = 0; i < 60 && !held && MakeCube::CardAmount > 8; ++i) {
        ASSERT_TRUE(f.pair());
        if (rig(f).Resetting()) {
            auto [a, b] = f.reachablePair();
            ASSERT_TRUE(a && b);
            f.tap(f.screenPoint(a));
            const Vec3 now = camera(f).position();
            f.run(0.6f);
            ASSERT_EQ(MakeCube::SeledCount, 1);
            EXPECT_EQ(camera(f).position(), now) << "moved under a pick";
            f.tapTile(b);
            held = true;
        }
        ASSERT_TRUE(settle(f));
        expectFitted(f);
    }
    ASSERT_TRUE(held) << "the view never followed the board";

    // Zoomed by a pinch: the view stays where the player put it, pair after pair.
    f.pinch(Vec2(195, 420), 60, 160, 0.3f);
    f.run(0.3f);
    const Vec3 zoomed = camera(f).position();
    for (int i = 0; i < 6 && MakeCube::CardAmount > 4; ++i) {
        ASSERT_TRUE(f.pair());
        ASSERT_TRUE(settle(f));
    }
    EXPECT_EQ(camera(f).position(), zoomed);
    // The view button: the fit of the tiles left, and the view follows again.
    f.pressControl("Panel/Canvas/ControlPanel/Pbm_View");
    ASSERT_TRUE(settle(f));
    EXPECT_TRUE(rig(f).AtFit());
    expectFitted(f);
    EXPECT_TRUE(rig(f).FollowFit);
}

TEST_F(ViewFit, AContinuedGameReturnsToTheFitOfItsTilesNotToTheSavedView) {
    {
        GameHarness a;
        a.resize(844, 390);
        a.openLevel(3);
        ASSERT_TRUE(a.untilPlaying());
        for (int i = 0; i < 6; ++i) ASSERT_TRUE(a.pair());
        a.pinch(Vec2(420, 200), 60, 110, 0.3f);
        ASSERT_TRUE(a.pair()); // saved with the view zoomed in
    }
    PlayExtras::ReadAgain();
    GameHarness f;
    f.resize(844, 390);
    game::StartScript::ResetFlags();
    f.boot("Start");
    for (int i = 0; i < 300 && f.rt.sceneName() != "Menu"; ++i) f.step(1);
    f.step(2);
    f.tap(f.centre("UIPanel/Continue"));
    for (int i = 0; i < 60 && f.rt.sceneName() != "MainGame"; ++i) f.step(1);
    ASSERT_TRUE(f.untilPlaying());
    const Vec3 saved = camera(f).position();
    EXPECT_FALSE(rig(f).AtFit()) << "the saved view comes back first";
    // Pairs until the tiles left have drawn together: a zoomed view stays where it was.
    const Vec3 fit = rig(f).FitPosition;
    for (int i = 0; i < 40 && rig(f).FitPosition == fit; ++i) {
        ASSERT_TRUE(f.pair());
        ASSERT_TRUE(settle(f));
    }
    ASSERT_NE(rig(f).FitPosition, fit);
    EXPECT_EQ(camera(f).position(), saved) << "a zoomed view stays after a pair";
    // A double tap on the background is the view button's way too; the button here.
    f.pressControl("Panel/Canvas/ControlPanel/Pbm_View");
    ASSERT_TRUE(settle(f));
    EXPECT_TRUE(rig(f).AtFit());
    expectFitted(f);
}

// A pinch whose one finger leaves first (at the screen's edge, say): the finger left pans the
// view with it, never turns or tilts it, and its release picks nothing.
TEST_F(ViewFit, AFingerLeftFromAPinchPansAndNeverTurns) {
    GameHarness f(7, 390, 844);
    f.openLevel(30);
    ASSERT_TRUE(f.untilPlaying());
    engine::Input& in = f.rt.input();
    const engine::Quat turn = camera(f).rotation();
    const engine::Object* tile = game::FreeTiles(*f.board()).front().object;
    in.touchBegan(5, Vec2(30, 400));
    in.touchBegan(6, Vec2(200, 400));
    f.step(1);
    for (int i = 1; i <= 10; ++i) {
        in.touchMoved(5, Vec2(30 - 2.5f * i, 400)); // towards the edge and off
        in.touchMoved(6, Vec2(200 + 5.0f * i, 400));
        f.step(1);
    }
    in.touchEnded(5, Vec2(2, 400));
    f.step(1);
    const Vec2 before = f.screenPoint(const_cast<engine::Object*>(tile));
    for (int i = 1; i <= 60; ++i) { // a second of the other finger moving up and right
        in.touchMoved(6, Vec2(250 + i, 400 + i));
        f.step(1);
    }
    const Vec2 after = f.screenPoint(const_cast<engine::Object*>(tile));
    in.touchEnded(6, Vec2(310, 460));
    f.step(1);
    f.run(0.4f);
    EXPECT_GT(std::abs(glm::dot(camera(f).rotation(), turn)), 0.99999f) << "turned or tilted";
    EXPECT_NEAR(after.x - before.x, 60.0f, 3.0f) << "the board follows the finger";
    EXPECT_NEAR(after.y - before.y, 60.0f, 3.0f);
    EXPECT_EQ(MakeCube::SeledCount, 0);
}

} // namespace
