// Touch play on a phone through the play screen's real input: taps just off a tile, the way
// back to the start view, pinches and pans within the rig's limits, and the board's feedback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/board/board_feedback.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_notice.h"
#include "game/play/play_script.h"
#include "game/play/play_texts.h"
#include "game/play/tap_assist.h"
#include "game/view/camera_proc.h"
#include "game/view/view_gestures.h"
#include "harness/aim_figure.h"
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
        g.openLevel(level);
        for (int i = 0; i < 600 && !g.play()->EnableTouchFlag; ++i) g.step(1);
        ASSERT_TRUE(g.play()->EnableTouchFlag);
        g.run(0.4f);
    }
    game::CameraProc& rig() { return *g.find("Main Camera")->get<game::CameraProc>(); }
    Vec3 camPos() { return g.find("Main Camera")->position(); }
    // Two fingers `gap0` apart around c0 move to `gap1` apart around c1 over `steps` passes,
    // and lift.
    void twoFingers(Vec2 c0, Vec2 c1, float gap0, float gap1, int steps = 20) {
        engine::Input& in = g.rt.input();
        auto at = [](Vec2 c, float gap, float side) { return c + Vec2(side * gap / 2, 0.0f); };
        in.touchBegan(5, at(c0, gap0, -1));
        in.touchBegan(6, at(c0, gap0, 1));
        g.step(1);
        for (int i = 1; i <= steps; ++i) {
            const float k = static_cast<float>(i) / steps;
            const Vec2 c = c0 + (c1 - c0) * k;
            const float gap = gap0 + (gap1 - gap0) * k;
            in.touchMoved(5, at(c, gap, -1));
            in.touchMoved(6, at(c, gap, 1));
            g.step(1);
        }
        in.touchEnded(5, at(c1, gap1, -1));
        in.touchEnded(6, at(c1, gap1, 1));
        g.step(1);
        g.run(0.4f);
    }
    Vec2 screenCentre() { return Vec2(g.rt.screen().width, g.rt.screen().height) * 0.5f; }
    // A point of the screen where a tap lands on the background.
    Vec2 background() {
        auto* gestures = g.find("Main Camera")->get<game::ViewGestures>();
        for (float y = 4; y < g.rt.screen().height; y += 8)
            for (float x = 4; x < g.rt.screen().width; x += 8)
                if (gestures->OnBackground(Vec2(x, y))) return Vec2(x, y);
        ADD_FAILURE() << "no background to tap";
        return Vec2(0.0f);
    }
    // The board's nearest corner in front of the camera, and whether the point at the
    // screen's centre lies over the board.
    float nearestDepth() {
        const game::CameraProc& r = rig();
        float d = 1e9f;
        for (float x : {r.BoardMin.x, r.BoardMax.x})
            for (float y : {r.BoardMin.y, r.BoardMax.y})
                for (float z : {r.BoardMin.z, r.BoardMax.z})
                    d = std::min(d, cam().worldToScreenPoint(Vec3(x, y, z)).z);
        return d;
    }
    bool centreOverBoard() {
        const engine::Ray ray = cam().screenPointToRay(screenCentre());
        const game::CameraProc& r = rig();
        const float z = 0.5f * (r.BoardMin.z + r.BoardMax.z);
        const Vec3 p = ray.point((z - ray.origin.z) / ray.direction.z);
        return p.x >= r.BoardMin.x - 1e-3f && p.x <= r.BoardMax.x + 1e-3f &&
               p.y >= r.BoardMin.y - 1e-3f && p.y <= r.BoardMax.y + 1e-3f;
    }
    float faceWidth(const engine::Object* tile) {
        const Vec4 r = face(tile);
        return r.z - r.x;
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

// Where a finger lands decides the pick: on a free tile that tile; on a blocked tile or the
// background the free tile whose face is within 24 CSS pixels; else the blocked tile (it shakes)
// or nothing. On a phone at pixel ratio 3.
TEST_F(Touch, ATapPicksTheFreeTileItLandsOnOrTheOneWithinAFingertipsReach) {
    const float css = 3.0f, reach = game::kTapReachCss * css;
    g.resize(390 * 3, 844 * 3, css);
    struct Case {
        const char* what;
        Vec2 at;
        std::string picks; // "" nothing
    };
    std::vector<Case> cases;
    int level = -1;
    for (const int l : {85, 30, 0, 120, 150, 200}) {
        open(l);
        level = l;
        cases.clear();
        const std::vector<game::BoardTile> all = game::BoardTiles(board());
        const std::vector<game::BoardTile> free = game::FreeTiles(board());
        // The distance from a point to the nearest free tile's face other than `except`.
        auto nearestOtherFree = [&](Vec2 p, const engine::Object* except) {
            float d = 1e9f;
            for (const game::BoardTile& t : free)
                if (t.object != except) {
                    const Vec4 r = face(t.object);
                    d = std::min(d, std::hypot(std::max({r.x - p.x, 0.0f, p.x - r.z}),
                                               std::max({r.y - p.y, 0.0f, p.y - r.w})));
                }
            return d;
        };
        auto hitAt = [&](Vec2 p) -> engine::Object* {
            engine::RaycastHit hit;
            return engine::raycast(g.rt, cam().screenPointToRay(p), 20.0f, hit) ? hit.object
                                                                                : nullptr;
        };
        for (const game::BoardTile& t : free) {
            const Vec4 r = face(t.object);
            const float y = 0.5f * (r.y + r.w);
            if (cases.empty() && hitAt(g.screenPoint(t.object)) == t.object)
                cases.push_back({"on a free tile", g.screenPoint(t.object), t.object->name});
            for (const float side : {-1.0f, 1.0f}) {
                const float edge = side < 0 ? r.x : r.z;
                const Vec2 near(edge + side * 16 * css, y), far(edge + side * 30 * css, y);
                bool clear = !engine::uiObjectAt(g.rt, far);
                for (float k = 0.02f; k <= 1.0f; k += 0.02f)
                    clear = clear && !hitAt(Vec2(edge + side * k * 40 * css, y));
                if (!clear || nearestOtherFree(near, t.object) <= reach ||
                    nearestOtherFree(far, t.object) <= reach)
                    continue;
                cases.push_back({"16 CSS px off its edge", near, t.object->name});
                cases.push_back({"30 CSS px off its edge", far, ""});
                break;
            }
            if (cases.size() >= 3) break;
        }
        // A blocked tile beside a free one in its row, no other free tile's face as near. (A
        // blocked tile too far from every free one shakes: the feedback test below.)
        for (const game::BoardTile& b : all) {
            if (b.free || !b.object || hitAt(g.screenPoint(b.object)) != b.object) continue;
            const Vec2 p = g.screenPoint(b.object);
            const auto f = std::find_if(free.begin(), free.end(), [&](const game::BoardTile& f) {
                return f.cell.y == b.cell.y && f.cell.z == b.cell.z &&
                       std::abs(f.cell.x - b.cell.x) == 2;
            });
            if (f == free.end()) continue;
            const Vec4 r = face(f->object);
            const float d = std::max({r.x - p.x, 0.0f, p.x - r.z});
            if (nearestOtherFree(p, f->object) > d + 2 * css && d < reach) {
                cases.push_back({"on a blocked tile beside a free one", p, f->object->name});
                break;
            }
        }
        if (cases.size() == 4u) break;
    }
    ASSERT_EQ(cases.size(), 4u) << "the level has no place for every case";
    // (The cases are found from the tiles' faces alone; the taps go through the real input.)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(level);
        const game::BoardFeedback& fb = *g.find("Scripts")->get<game::BoardFeedback>();
        g.tap(c.at);
        g.run(0.1f);
        EXPECT_EQ(MakeCube::SeledCount, c.picks.empty() ? 0 : 1);
        // Dealt again: the same cells, other tile numbers.
        EXPECT_EQ(game::TileCell(board().SeledName0), game::TileCell(c.picks));
        EXPECT_EQ(fb.Shaking, "");
    }
}

// The aim figure on a few levels (the whole catalogue: ts_aim): taps around each free tile's
// face miss it only for another free tile they landed on, and every tap picks a tile.
TEST(AimFigure, TapsAroundAFreeTileMissItOnlyWhereTheyLandOnAnotherFreeTile) {
    testing_harness::AimCount total;
    std::mt19937 random(3);
    for (const int level : {0, 85, game::MenuScript::DefMaxLevelC - 1})
        for (const bool portrait : {true, false}) {
            SCOPED_TRACE(testing::Message() << "level " << level << (portrait ? " portrait" : ""));
            GameHarness g(7, 390, 844);
            testing_harness::AimSetup setup;
            setup.cssWidth = portrait ? 390 : 844;
            setup.cssHeight = portrait ? 844 : 390;
            setup.tapsPerTile = 6;
            const testing_harness::AimLevel r =
                testing_harness::MeasureAim(g, level, setup, random);
            ASSERT_TRUE(r.opened);
            ASSERT_GT(r.freeTiles, 0);
            EXPECT_EQ(r.hiddenTiles, 0);
            total += r.count;
        }
    std::printf("aimed %.1f %%, another free tile %.1f %% (%.1f %% on its own face) of %ld taps\n",
                100.0 * total.aimedShare(), 100.0 * total.otherShare(),
                100.0 * total.otherOnItsFace / total.taps(), total.taps());
    // A tap on a blocked tile nearer another free tile's face picks that one: a few.
    EXPECT_LE(total.other - total.otherOnItsFace, total.taps() / 50) << "picked by the reach";
    EXPECT_LE(total.neither, total.taps() / 200);
    EXPECT_GE(total.aimedShare(), 0.7);
}

TEST_F(Touch, APinchZoomsAboutItsCentreAndTwoFingersMovingTogetherPan) {
    open(211);
    const engine::Object* tile = game::FreeTiles(board()).front().object;
    const Vec2 at = g.screenPoint(tile);
    const float before = faceWidth(tile);
    // Spread about the tile: it grows and stays under the fingers.
    twoFingers(at, at, 60, 150);
    EXPECT_GT(faceWidth(tile), 2.0f * before);
    EXPECT_LT(glm::distance(g.screenPoint(tile), at), 6.0f);
    // Both fingers 80 pixels to the right: the board follows.
    twoFingers(at, at + Vec2(80, 0), 100, 100);
    EXPECT_NEAR(g.screenPoint(tile).x - at.x, 80.0f, 6.0f);
    EXPECT_NEAR(g.screenPoint(tile).y, at.y, 6.0f);
    EXPECT_EQ(MakeCube::SeledCount, 0) << "a pinch picks nothing";

    // The mouse: the wheel zooms about the pointer, a right or middle drag pans.
    const Vec2 now = g.screenPoint(tile);
    const float wide = faceWidth(tile);
    g.rt.input().wheel(now, 2.0f);
    g.step(1);
    EXPECT_GT(faceWidth(tile), 1.2f * wide);
    EXPECT_LT(glm::distance(g.screenPoint(tile), now), 6.0f);
    g.rt.input().panDrag(now, now - Vec2(30, 20));
    g.step(1);
    EXPECT_LT(glm::distance(g.screenPoint(tile), now - Vec2(30, 20)), 6.0f);
}

TEST_F(Touch, TheBoardStaysOnScreenAndTheCameraOutOfTheStackWhateverTheFingersDo) {
    open(211);
    struct Case {
        const char* what;
        Vec2 move;
        float gap0, gap1;
        int times;
    };
    for (const Case c :
         {Case{"spread wide", Vec2(0), 20, 700, 6},
          Case{"pan far left", Vec2(-300, 0), 100, 100, 8},
          Case{"pan far up", Vec2(0, 500), 100, 100, 8}, Case{"squeeze", Vec2(0), 700, 20, 8}}) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.times; ++i)
            twoFingers(screenCentre(), screenCentre() + c.move, c.gap0, c.gap1, 10);
        EXPECT_GE(nearestDepth(), game::CameraProc::kNearGap - 0.01f);
        EXPECT_TRUE(centreOverBoard());
    }
    // Turned and tilted to the side at the closest zoom: still in front of the stack.
    twoFingers(screenCentre(), screenCentre(), 20, 700, 10);
    g.drag(screenCentre(), screenCentre() + Vec2(300, -300), 1.5f);
    g.run(0.3f);
    EXPECT_GE(nearestDepth(), game::CameraProc::kNearGap - 0.01f);
    EXPECT_TRUE(centreOverBoard());
    // The zoom keys after the closest pinch: still in front of the stack.
    twoFingers(screenCentre(), screenCentre(), 20, 700, 10);
    for (int i = 0; i < 20; ++i) {
        g.press(engine::Key::PageUp);
        g.run(0.05f);
    }
    EXPECT_GE(nearestDepth(), game::CameraProc::kNearGap - 0.01f);
    // A slow machine's long frames carry each zoom impulse farther: still in front.
    for (int i = 0; i < 10; ++i) {
        g.rt.input().keyDown(engine::Key::PageUp);
        g.step(1, 0.25f);
    }
    EXPECT_GE(nearestDepth(), game::CameraProc::kNearGap - 0.01f);
}

// The largest level on a phone: pinched in and panned, each outermost tile comes well onto the
// screen at 44 pixels or more, and a tap there reaches it.
TEST_F(Touch, EveryEdgeTileOfTheLargestLevelCanBeBroughtTo44PixelsAndTapped) {
    for (const Vec2 size : {Vec2(390, 844), Vec2(844, 390)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        g.resize(static_cast<int>(size.x), static_cast<int>(size.y));
        open(211);
        std::vector<game::BoardTile> tiles = game::BoardTiles(board());
        ASSERT_FALSE(tiles.empty());
        auto pick = [&](auto better) {
            return *std::max_element(tiles.begin(), tiles.end(), better);
        };
        auto byX = [](const game::BoardTile& a, const game::BoardTile& b) {
            return a.object->position().x < b.object->position().x;
        };
        auto byY = [](const game::BoardTile& a, const game::BoardTile& b) {
            return a.object->position().y < b.object->position().y;
        };
        const float startWidth = faceWidth(tiles.front().object);
        // Pinches that spread the fingers across most of the screen, until the tiles grow no more.
        const float wide = 0.8f * std::min(size.x, size.y);
        twoFingers(screenCentre(), screenCentre(), 40, wide);
        const float onePinch = faceWidth(tiles.front().object);
        for (int i = 0; i < 8; ++i) twoFingers(screenCentre(), screenCentre(), 30, wide, 10);
        std::printf("level 211 at %gx%g: a tile %.1f px wide at the start view, %.1f after one "
                    "pinch, %.1f at the closest\n",
                    size.x, size.y, startWidth, onePinch, faceWidth(tiles.front().object));
        for (const game::BoardTile& t :
             {pick(byX), pick([&](auto&a, auto&b) { return byX(b, a); }), pick(byY),
              pick([&](auto&a, auto&b) { return byY(b, a); })}) {
            SCOPED_TRACE(t.object->name);
            // Dragged towards the middle in moves that start on the screen.
            for (int i = 0; i < 12; ++i) {
                const Vec2 p = g.screenPoint(t.object);
                const Vec2 toward = glm::clamp(screenCentre() - p, Vec2(-150), Vec2(150));
                if (glm::length(toward) < 2.0f) break;
                const Vec2 from = glm::clamp(p, Vec2(60), screenCentre() * 2.0f - Vec2(60));
                twoFingers(from, from + toward, 100, 100, 10);
            }
            // On the screen, clear of its edges (the rig keeps the board's centre in view, so a
            // corner tile of a wide board may stop short of the middle at the closest zoom).
            const Vec2 at = g.screenPoint(t.object);
            EXPECT_TRUE(at.x > 60.0f && at.y > 60.0f && at.x < size.x - 60.0f &&
                        at.y < size.y - 60.0f)
                << at.x << ", " << at.y;
            EXPECT_GE(faceWidth(t.object), 44.0f);
            engine::RaycastHit hit;
            ASSERT_TRUE(
                engine::raycast(g.rt, cam().screenPointToRay(g.screenPoint(t.object)), 20.0f, hit));
            EXPECT_EQ(hit.object, t.object) << "the tap reaches it";
        }
    }
}

TEST_F(Touch, ADoubleTapOnTheBackgroundOrTheViewButtonEasesBackToTheStartView) {
    open(30);
    const Vec3 start = camPos();
    const engine::Quat startTurn = g.find("Main Camera")->rotation();
    auto away = [&] {
        twoFingers(screenCentre(), screenCentre() + Vec2(60, 40), 50, 200);
        g.drag(screenCentre(), screenCentre() + Vec2(120, 60), 1.0f);
        g.run(0.4f);
        ASSERT_GT(glm::distance(camPos(), start), 0.5f);
    };
    auto back = [&] {
        return glm::distance(camPos(), start) < 1e-3f &&
               std::abs(glm::dot(g.find("Main Camera")->rotation(), startTurn)) > 0.9999f;
    };
    away();
    // One tap on the background is no double tap.
    const Vec2 p = background();
    g.tap(p);
    g.run(0.6f);
    EXPECT_GT(glm::distance(camPos(), start), 0.5f);
    // Two within 0.45 s: eased back, not jumped.
    g.tap(p);
    g.run(0.1f);
    g.tap(p);
    g.run(0.1f);
    const float halfway = glm::distance(camPos(), start);
    EXPECT_GT(halfway, 0.0f);
    g.run(0.5f);
    EXPECT_TRUE(back());
    EXPECT_EQ(MakeCube::SeledCount, 0);

    away();
    g.tapControl("ControlPanel/Pbm_View");
    g.run(0.6f);
    EXPECT_TRUE(back());
    // The button is a finger's size on a phone, and clear of the board's tiles.
    const Vec4 r = g.rectOf("ControlPanel/Pbm_View");
    EXPECT_GE(r.z - r.x, 44.0f);
    EXPECT_GE(r.w - r.y, 44.0f);
    for (const game::BoardTile& t : game::BoardTiles(board())) EXPECT_GT(face(t.object).y, r.w);
}

TEST_F(Touch, APickStandsRaisedAndTintedAMismatchFlashesBothAndABlockedTapShakes) {
    auto tint = [](const engine::Object* t) { return t->get<engine::MeshRenderer>()->color; };
    auto spot = [&](const engine::Object* t) {
        const game::Cell c = *game::TileCell(t->name);
        return board().CellTarget(c.x, c.y, c.z);
    };
    auto reached = [&](const engine::Object* t) {
        engine::RaycastHit hit;
        const Vec2 p = g.screenPoint(t);
        return p.x > 0 && p.y > 0 && p.x < g.rt.screen().width && p.y < g.rt.screen().height &&
               !engine::uiObjectAt(g.rt, p) &&
               engine::raycast(g.rt, cam().screenPointToRay(p), 20, hit) && hit.object == t;
    };
    // Zoomed in, a level with a point where the ray reaches a blocked tile beyond a fingertip's
    // reach of every free tile's face, and two free tiles of different faces on screen.
    engine::Object* blocked = nullptr;
    Vec2 blockedAt(0.0f);
    std::vector<game::BoardTile> free;
    for (const int level : {85, 30, 120, 150, 200, 0}) {
        open(level);
        twoFingers(screenCentre(), screenCentre(), 60, 150);
        free = game::FreeTiles(board());
        const std::vector<game::BoardTile> all = game::BoardTiles(board());
        for (float y = 8; y < g.rt.screen().height && !blocked; y += 6)
            for (float x = 8; x < g.rt.screen().width && !blocked; x += 6) {
                const Vec2 p(x, y);
                engine::RaycastHit hit;
                if (engine::uiObjectAt(g.rt, p) ||
                    !engine::raycast(g.rt, cam().screenPointToRay(p), 20, hit))
                    continue;
                const auto t = std::find_if(all.begin(), all.end(), [&](const game::BoardTile& b) {
                    return b.object == hit.object;
                });
                if (t == all.end() || t->free) continue;
                if (std::all_of(free.begin(), free.end(), [&](const game::BoardTile& f) {
                        const Vec4 r = face(f.object);
                        return std::hypot(std::max({r.x - p.x, 0.0f, p.x - r.z}),
                                          std::max({r.y - p.y, 0.0f, p.y - r.w})) >
                               game::TapReach(g.rt) + 2.0f;
                    })) {
                    blocked = t->object;
                    blockedAt = p;
                }
            }
        std::erase_if(free, [&](const game::BoardTile& t) { return !reached(t.object); });
        if (blocked && free.size() > 1) break;
        blocked = nullptr;
    }
    ASSERT_NE(blocked, nullptr);
    const game::BoardFeedback& fb = *g.find("Scripts")->get<game::BoardFeedback>();
    const game::BoardTile a = free.front();
    const auto other = std::find_if(free.begin(), free.end(),
                                    [&](const game::BoardTile& t) { return t.face != a.face; });
    ASSERT_NE(other, free.end());

    ASSERT_TRUE(g.tapTile(a.object));
    EXPECT_LT(a.object->position().z, spot(a.object).z - 0.4f * board().MasterStepZ) << "raised";
    EXPECT_EQ(tint(a.object), game::BoardFeedback::kPickedTint);

    // A blocked tap: the tile shakes across, by a quarter of its width or more, and settles;
    // the pick stays as it was.
    const Vec3 rest = spot(blocked);
    g.tap(blockedAt);
    float swing = 0.0f;
    for (float t = 0.0f; t < 0.2f; t += 1.0f / 60.0f) {
        g.step(1);
        swing = std::max(swing, std::abs(blocked->position().x - rest.x));
    }
    EXPECT_EQ(fb.Shaking, blocked->name);
    EXPECT_GE(swing, 0.25f * 2.0f * board().MasterStepX) << "a tile is two columns wide";
    EXPECT_FLOAT_EQ(blocked->position().y, rest.y);
    g.run(game::BoardFeedback::kShakeTime);
    EXPECT_EQ(blocked->position(), rest);
    EXPECT_EQ(board().SeledName0, a.object->name);

    // Another face: both stand red for 0.6 s or more, the new pick too (not its gold mixed
    // with red); the second is the pick now and the first goes back.
    g.tap(g.screenPoint(other->object));
    g.run(0.1f);
    EXPECT_EQ(fb.Flashing0, a.object->name);
    EXPECT_EQ(fb.Flashing1, other->object->name);
    EXPECT_EQ(board().SeledName0, other->object->name);
    for (float t = 0.1f; t < 0.6f; t += 1.0f / 60.0f) {
        ASSERT_EQ(tint(a.object), game::BoardFeedback::kFlashTint) << t << " s after the tap";
        ASSERT_EQ(tint(other->object), game::BoardFeedback::kFlashTint) << t << " s after";
        g.step(1);
    }
    g.run(game::BoardFeedback::kFlashTime - 0.6f + 0.05f);
    EXPECT_EQ(a.object->position(), spot(a.object));
    EXPECT_EQ(tint(a.object), Vec4(1.0f));
    EXPECT_EQ(tint(other->object), game::BoardFeedback::kPickedTint);

    // A reshuffle drops the pick and renames the tiles: the picked one still loses its look.
    engine::Object* picked = other->object;
    game::PlayScript::ReshuffleCount = 1;
    g.rt.send(g.find("Scripts"), "SetReshuffle", 0);
    ASSERT_EQ(MakeCube::SeledCount, 0);
    ASSERT_TRUE(g.runUntil([&] { return g.boardIdle(); }, 5.0f));
    g.step(2);
    EXPECT_EQ(tint(picked), Vec4(1.0f));
    EXPECT_LT(glm::distance(picked->position(), spot(picked)), 1e-5f);
}

TEST_F(Touch, AReshuffleTheBoardStartsByItselfIsAnnouncedFirst) {
    open(30);
    const engine::Text& words = *g.find("ControlPanel/Text_Notice/Text")->get<engine::Text>();
    EXPECT_EQ(words.text, "");
    // Every free tile a face of its own: no pair left at the next evaluation.
    int face = 100;
    for (const game::BoardTile& t : game::FreeTiles(board()))
        board().childCubeObjType(t.cell.x, t.cell.y, t.cell.z) = face++;
    board().MaskCanbeSelectTime = MakeCube::kEvaluateDelay;
    g.step(2);
    ASSERT_GT(MakeCube::RepTime, 0.0f) << "the board waits to reshuffle";
    EXPECT_EQ(words.text, game::kTextAutoReshuffle);
    ASSERT_TRUE(g.runUntil([] { return MakeCube::RepTime <= 0.0f; }, 3.0f));
    EXPECT_EQ(words.text, game::kTextAutoReshuffle) << "shown as the tiles start to move";
    g.run(game::PlayNotice::kShowAfter + 0.05f);
    EXPECT_EQ(words.text, "");
}

} // namespace
