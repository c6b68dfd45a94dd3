// The play view fitted to the level: every tile on screen between the panel and the buttons,
// small levels as large as the screen allows, in both screen shapes; bonus pictures kept whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_script.h"
#include "game/startup/start_script.h"
#include "harness/game_harness.h"

using engine::Vec3;
using game::MakeCube;
using testing_harness::GameHarness;

namespace {

// One run: the level handed to openLevel and the starting screen size in pixels. The test swaps
// the two sides halfway, so each case covers both orientations.
struct Case {
    int level;
    int width, height;
};

// Opens the level and runs until its start animation is over and it takes taps.
bool playLevel(GameHarness& g, int level) {
    g.openLevel(level);
    auto* play = g.play();
    // Gives up after 600 steps and returns false, so a level that never takes taps fails the
    // caller's assertion instead of hanging.
    for (int i = 0; i < 600 && !play->EnableTouchFlag; ++i) g.step(1);
    return play->EnableTouchFlag;
}

class BoardFitTest : public ::testing::TestWithParam<Case> {};

TEST_P(BoardFitTest, EveryTileIsOnScreenAndTheLevelFillsIt) {
    const Case c = GetParam();
    GameHarness g(7, c.width, c.height);
    ASSERT_TRUE(playLevel(g, c.level));

    // Checked as dealt, then after the screen turns the other way mid-game.
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn ? "turned" : "as dealt");
        // Read afresh on each pass, because the end of the loop swaps the screen's sides.
        const int width = g.rt.screen().width, height = g.rt.screen().height;
        const auto* cam = g.find("Main Camera")->get<engine::Camera>();
        const auto& board = *g.find("Scripts")->get<MakeCube>();
        // The bounds start inverted, so the first projected corner replaces all four.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        // Tiles are numbered from 1. No pair has been removed yet, so every slot must still hold
        // its tile.
        for (int k = 1; k <= MakeCube::CardDefAmount; ++k) {
            const engine::Object* tile = board.childCubeObj[k].get();
            ASSERT_NE(tile, nullptr);
            for (float dx : {-1.0f, 1.0f})
                for (float dy : {-1.0f, 1.0f}) {
                    // The steps act as half extents here: a tile reaches one MasterStepX to each
                    // side of its centre and one MasterStepY up and down.
                    const Vec3 corner =
                        tile->position() + Vec3(dx * board.MasterStepX, dy * board.MasterStepY, 0);
                    const Vec3 s = cam->worldToScreenPoint(corner);
                    x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
                    y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
                }
        }
        // Screen y grows upwards, so the title's y is its lower edge and also the height left for
        // the board beneath it.
        const float top = g.find("ControlPanel/Title")->get<engine::UiRect>()->screenRect().y;
        EXPECT_GE(x0, 0.0f);
        EXPECT_LE(x1, width);
        EXPECT_LE(y1, top) << "under the panel along the top";
        EXPECT_GE(y0, 0.0f);
        // Filled: across most of the width, or most of the height between the panel and the
        // bottom, or tiles at their largest.
        const bool wide = (x1 - x0) > 0.85f * width;
        const bool tall = (y1 - y0) > 0.7f * top;
        // Two points 2 * MasterStepY apart around the world origin give one tile's height in
        // pixels.
        const float tilePx = cam->worldToScreenPoint(Vec3(0, board.MasterStepY, 0)).y -
                             cam->worldToScreenPoint(Vec3(0, -board.MasterStepY, 0)).y;
        // Measured against the shorter side, so turning the screen keeps the threshold: 78 px for
        // 390x844, 144 px for 1280x720.
        const bool largest = tilePx > 0.2f * std::min(width, height);
        EXPECT_TRUE(wide || tall || largest) << "board " << (x1 - x0) << " x " << (y1 - y0)
                                             << " px, a tile " << tilePx << " px high";
        // The locals hold the old size, so the second assignment doesn't read the side just
        // overwritten. The steps then let the view refit before the next pass measures it.
        g.rt.screen().width = height;
        g.rt.screen().height = width;
        g.step(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BoardFitTest,
                         ::testing::Values(Case{0, 1280, 720}, Case{0, 390, 844},
                                           Case{30, 390, 844}, Case{211, 1280, 720},
                                           Case{211, 390, 844}, Case{85, 844, 390}),
                         [](const auto& info) {
                             // Names must be unique within the suite; level 211 appears twice and
                             // differs only by size, as in level211_390x844.
                             return "level" + std::to_string(info.param.level) + "_" +
                                    std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(BonusPictureTest, APictureEarnedAtTheEdgeOfThePortraitBoardStaysOnScreen) {
    GameHarness g(7, 390, 844);
    ASSERT_TRUE(playLevel(g, 30));
    // Earned at the leftmost tile.
    const auto& board = *g.find("Scripts")->get<MakeCube>();
    // Only x is compared, but the whole position is kept, so y comes from the same tile.
    Vec3 left(1e9f);
    for (int k = 1; k <= MakeCube::CardDefAmount; ++k)
        if (const engine::Object* t = board.childCubeObj[k].get())
            if (t->position().x < left.x) left = t->position();
    // Position and value are both set before the game steps, so the bonus is raised at this tile.
    game::PlayScript::BonusScoreOrgPos = Vec3(left.x, left.y, -0.3f);
    game::PlayScript::BonusScoreValueFlag = 3;
    g.step(2);
    const engine::Object* quad = g.find("pb_combox3/Picture");
    ASSERT_NE(quad, nullptr);
    const engine::Object* camObj = g.find("Bonus Camera");
    const auto* cam = camObj->get<engine::Camera>();
    // Half the picture's width along the camera's own right axis, which gives its side edges even
    // if the camera is turned.
    const Vec3 half = camObj->right() * (0.5f * quad->get<engine::SpriteRenderer>()->size.x);
    const float e1 = cam->worldToScreenPoint(quad->position() + half).x;
    const float e2 = cam->worldToScreenPoint(quad->position() - half).x;
    // Min and max make the check independent of which edge projects to the left.
    EXPECT_GE(std::min(e1, e2), 0.0f);
    EXPECT_LE(std::max(e1, e2), 390.0f);
}

} // namespace
