// Touch play on a phone through the play screen's real input: taps just off a tile, the way
// back to the start view, pinches and pans within the rig's limits, and the board's feedback.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_script.h"
#include "game/play/tap_assist.h"
#include "harness/game_harness.h"

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using game::MakeCube;
using testing_harness::GameHarness;

namespace {

class Touch : public ::testing::Test {
  protected:
    GameHarness g{7, 390, 844};

    void open(int level) {
        testing_harness::resetProcessStatics();
        game::MenuScript::SelLevelC = level;
        game::MenuScript::SelStyle = 0;
        g.boot("MainGame");
        g.step(1);
        for (int i = 0; i < 600 && !g.play()->EnableTouchFlag; ++i) g.step(1);
        ASSERT_TRUE(g.play()->EnableTouchFlag);
        g.run(0.4f);
    }
    const engine::Camera& cam() { return *g.find("Main Camera")->get<engine::Camera>(); }
    MakeCube& board() { return *g.board(); }
    Vec4 face(const engine::Object* tile) { return game::TileFaceOnScreen(board(), cam(), *tile); }
    bool hitsNothing(Vec2 p) {
        engine::RaycastHit hit;
        return !engine::raycast(g.rt, cam().screenPointToRay(p), 20.0f, hit) &&
               !engine::uiObjectAt(g.rt, p);
    }
    // A free tile with open space beside its face: a point `share` of its width off its left or
    // right edge hits nothing. Fills `tile` and `at`; false when no tile has such a side.
    bool offEdge(float share, engine::Object*& tile, Vec2& at) {
        for (const game::BoardTile& t : game::FreeTiles(board())) {
            const Vec4 r = face(t.object);
            const float w = r.z - r.x, y = 0.5f * (r.y + r.w);
            for (const Vec2 p : {Vec2(r.x - share * w, y), Vec2(r.z + share * w, y)})
                // Clear of the tile's neighbours up to the far side of the reach.
                if (hitsNothing(p) &&
                    hitsNothing(p + (p.x < r.x ? -1.0f : 1.0f) * Vec2(0.2f * w, 0.0f))) {
                    tile = t.object;
                    at = p;
                    return true;
                }
        }
        return false;
    }
};

TEST_F(Touch, ATapJustOffAFreeTilesFacePicksItAndOneFartherOffPicksNothing) {
    open(30);
    engine::Object* tile = nullptr;
    Vec2 at;
    ASSERT_TRUE(offEdge(0.25f, tile, at));
    const std::string name = tile->name;
    g.tap(at);
    g.run(0.3f);
    EXPECT_EQ(MakeCube::SeledCount, 1);
    EXPECT_EQ(board().SeledName0, name);

    // Half a tile off: no tile is near enough, nothing changes.
    open(30);
    ASSERT_TRUE(offEdge(0.5f, tile, at));
    EXPECT_EQ(game::NearestFreeTile(board(), cam(), at), nullptr);
    g.tap(at);
    g.run(0.3f);
    EXPECT_EQ(MakeCube::SeledCount, 0);
}

} // namespace
