// Faults found by playing from outside, each through the play screen's real input: taps on the
// tile a removed tile uncovered, hints while the board has no pair, drags and pinches that end
// over a tile, a board that no reshuffle can help, and the clocks after long uptimes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "game/play/play_script.h"
#include "harness/game_harness.h"

using engine::Vec2;
using engine::Vec3;
using game::MakeCube;
using game::PlayScript;
using testing_harness::GameHarness;

namespace {

using Cell = std::array<int, 3>;

class PlayMends : public ::testing::Test {
  protected:
    void open(int level) { g.openLevel(level); }
    // The play screen on a layout of our own: the level start of the screen's step 1001, with
    // the layout in place of the catalogue's.
    void openLayout(std::string_view layout) {
        open(0);
        ASSERT_EQ(play().RunStep, 1001);
        play().SelThemes0 = 0;
        play().StepCount = 0.5f;
        play().RunStep = 1002;
        board().StartLayout(layout);
    }
    void untilPlaying() { ASSERT_TRUE(g.untilPlaying()); }
    // A tap would be taken: the board at rest and the picking lock over.
    bool idle() {
        return MakeCube::BusyTime <= 0.0f && MakeCube::RepTime <= 0.0f &&
               board().MoveTime <= 0.0f && board().MaskCanbeSelectTime <= 0.0f &&
               play().CheckRayTime < 0.0f;
    }
    bool untilIdle(float seconds = 10.0f) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (idle()) return true;
            g.step(1);
        }
        return idle();
    }
    MakeCube& board() { return *g.board(); }
    PlayScript& play() { return *g.play(); }
    engine::Camera& camera() { return *g.find("Main Camera")->get<engine::Camera>(); }
    engine::Object* tile(Cell c) {
        const int i = board().childCubeObjIdx(c[0], c[1], c[2]);
        return i > 0 ? board().childCubeObj[static_cast<size_t>(i)].get() : nullptr;
    }
    Vec2 screenPoint(engine::Object* o) { return g.screenPoint(o); }
    // The name of what a ray through the screen point hits first, or "".
    std::string hitAt(Vec2 p) {
        engine::RaycastHit hit;
        if (!engine::raycast(g.rt, camera().screenPointToRay(p), PlayScript::kPickDistance, hit))
            return "";
        return hit.object->name;
    }
    std::vector<Cell> freeCells() {
        std::vector<Cell> out;
        for (const game::BoardTile& t : game::FreeTiles(board()))
            out.push_back({t.cell.x, t.cell.y, t.cell.z});
        return out;
    }
    int faceOf(Cell c) { return board().childCubeObjType(c[0], c[1], c[2]); }
    // Every pair of free tiles with the same face, by the board's own grids.
    std::vector<std::array<Cell, 2>> freePairs() {
        std::vector<std::array<Cell, 2>> out;
        const std::vector<Cell> free = freeCells();
        for (size_t i = 0; i < free.size(); ++i)
            for (size_t j = i + 1; j < free.size(); ++j)
                if (faceOf(free[i]) == faceOf(free[j])) out.push_back({free[i], free[j]});
        return out;
    }
    // A screen point whose ray meets the tile first: its centre, or else a point near it.
    Vec2 pointOn(engine::Object* o) {
        const Vec2 c = screenPoint(o);
        for (float r = 0.0f; r <= 24.0f; r += 4.0f)
            for (Vec2 d : {Vec2(0, 0), Vec2(r, 0), Vec2(-r, 0), Vec2(0, r), Vec2(0, -r)})
                if (hitAt(c + d) == o->name) return c + d;
        ADD_FAILURE() << o->name << " cannot be tapped";
        return c;
    }
    // Taps a tile and waits out the picking lock.
    void tapTile(engine::Object* o) {
        g.tap(pointOn(o));
        g.run(0.3f);
    }
    std::string label(const std::string& path) { return g.find(path)->get<engine::Text>()->text; }

    GameHarness g;
};

// A removed tile flying off in front of a free tile takes no tap: a tap on that tile, once the
// picking lock of the removal is over, picks it at once.
TEST_F(PlayMends, ATapOnATileBehindAFlyingTilePicksIt) {
    open(0);
    untilPlaying();
    // Pairs until one flight still stands in front of a free tile 0.26 s after its removal.
    for (int pair = 0; pair < 12; ++pair) {
        ASSERT_TRUE(untilIdle());
        const auto pairs = freePairs();
        ASSERT_FALSE(pairs.empty());
        engine::Object* a = tile(pairs[0][0]);
        engine::Object* b = tile(pairs[0][1]);
        tapTile(a);
        g.tap(pointOn(b));
        ASSERT_EQ(b->name.rfind("Deaded", 0), 0u);
        g.run(0.26f); // the picking lock of that tap
        engine::BoxCollider* boxes[2] = {a->get<engine::BoxCollider>(),
                                         b->get<engine::BoxCollider>()};
        const bool enabled = boxes[0]->enabled;
        auto flightsHit = [&](bool on, Vec2 p) {
            for (engine::BoxCollider* box : boxes) box->enabled = on;
            const std::string hit = hitAt(p);
            for (engine::BoxCollider* box : boxes) box->enabled = enabled;
            return hit;
        };
        // A point that the flight covers with some margin, so that it still does at the release
        // of a quick tap, two frames on.
        auto covered = [&](Vec2 p, const std::string& behind) {
            for (Vec2 d : {Vec2(0, 0), Vec2(6, 0), Vec2(-6, 0), Vec2(0, 6), Vec2(0, -6)})
                if (flightsHit(true, p + d).rfind("Deaded", 0) != 0 ||
                    flightsHit(false, p + d) != behind)
                    return false;
            return true;
        };
        for (Cell c : freeCells()) {
            const std::string name = tile(c)->name;
            const Vec2 centre = screenPoint(tile(c));
            if (glm::distance(centre, screenPoint(a)) > 60.0f &&
                glm::distance(centre, screenPoint(b)) > 60.0f)
                continue;
            for (float dy = -30.0f; dy <= 30.0f; dy += 3.0f)
                for (float dx = -30.0f; dx <= 30.0f; dx += 3.0f) {
                    const Vec2 p = centre + Vec2(dx, dy);
                    if (!covered(p, name)) continue;
                    g.tap(p, 0.0f, 0.001f);
                    EXPECT_EQ(MakeCube::SeledCount, 1);
                    EXPECT_EQ(board().SeledName0, name);
                    return;
                }
        }
        g.run(1.0f); // the flights end
    }
    FAIL() << "no flight passed in front of a free tile";
}

// A hint is spent only when the board marks a pair: pressed while the board waits to reshuffle
// a board without pairs, it is kept.
TEST_F(PlayMends, AHintPressedWhileTheBoardHasNoPairIsKept) {
    open(5);
    untilPlaying();
    const std::string hint = "Panel/Canvas/ControlPanel/Pbm_Hint";
    // No pair left: every free tile given a face of its own, and the board looks again.
    ASSERT_TRUE(untilIdle());
    int face = 100;
    for (const game::BoardTile& t : game::FreeTiles(board()))
        board().childCubeObjType(t.cell.x, t.cell.y, t.cell.z) = face++;
    board().MaskCanbeSelectTime = MakeCube::kEvaluateDelay;
    g.step(2);
    ASSERT_EQ(MakeCube::enPairAmounmt, 0);
    ASSERT_GT(MakeCube::RepTime, 0.0f); // the board waits to reshuffle
    g.tap(g.centre(hint));
    g.step(2);
    EXPECT_EQ(PlayScript::HintCount, PlayScript::kHintsPerGame);
    EXPECT_EQ(label(hint + "/Text"), "5");
    EXPECT_FALSE(board().childCubeHint0);
    // Once the reshuffle has found a pair, a hint marks it and is spent.
    ASSERT_TRUE(untilIdle());
    ASSERT_GT(MakeCube::enPairAmounmt, 0);
    g.run(1.0f);
    g.tap(g.centre(hint));
    g.step(2);
    EXPECT_EQ(PlayScript::HintCount, PlayScript::kHintsPerGame - 1);
    EXPECT_EQ(label(hint + "/Text"), "4");
    EXPECT_TRUE(board().childCubeHint0);
}

// A release picks only when it ends a tap: not a drag that turned or tilted the view, nor a
// pinch. Holding still is still a tap, and the next tap after a drag picks.
enum class Gesture { Drag, Pinch, Hold };

void PrintTo(Gesture g, std::ostream* os) {
    *os << (g == Gesture::Drag ? "drag" : g == Gesture::Pinch ? "pinch" : "hold");
}

class PlayMendsGesture : public PlayMends, public ::testing::WithParamInterface<Gesture> {};

TEST_P(PlayMendsGesture, OnlyATapThatEndsOverATilePicksIt) {
    const Gesture gesture = GetParam();
    const bool picks = gesture == Gesture::Hold;
    open(0);
    untilPlaying();
    ASSERT_TRUE(untilIdle());
    // A free tile of the top layer that the finger starts on.
    Cell target{-1, -1, -1};
    for (Cell cell : freeCells())
        if (cell[2] >= target[2]) target = cell;
    engine::Object* o = tile(target);
    ASSERT_NE(o, nullptr);
    engine::Input& in = g.rt.input();
    const Vec3 cameraAt = g.find("Main Camera")->position();
    const Vec2 start = pointOn(o);
    in.touchBegan(0, start);
    g.run(0.4f); // past the hold before turning
    if (gesture == Gesture::Drag) {
        for (int i = 1; i <= 3; ++i) {
            in.touchMoved(0, start + Vec2(8.0f * static_cast<float>(i), 0.0f));
            g.step(1);
        }
    } else if (gesture == Gesture::Pinch) {
        in.touchBegan(1, start + Vec2(120.0f, 0.0f));
        g.run(0.4f);
        for (int i = 1; i <= 3; ++i) {
            in.touchMoved(1, start + Vec2(120.0f + 10.0f * static_cast<float>(i), 0.0f));
            g.step(1);
        }
        in.touchEnded(1, start + Vec2(150.0f, 0.0f));
        g.step(1);
    } else {
        g.run(0.6f);
    }
    g.run(0.2f); // the camera's last impulse runs out
    // A drag turns the view and a pinch zooms it; holding still does neither.
    EXPECT_EQ(g.find("Main Camera")->position() != cameraAt, !picks);
    // The finger ends over the tile, wherever the view now shows it.
    const Vec2 end = pointOn(o);
    in.touchMoved(0, end);
    g.step(1);
    in.touchEnded(0, end);
    g.step(1);
    EXPECT_EQ(MakeCube::SeledCount == 1 && board().SeledName0 == o->name, picks);
    if (!picks) {
        g.run(0.3f);
        g.tap(end);
        EXPECT_EQ(board().SeledName0, o->name) << "the next tap picks";
    }
}

INSTANTIATE_TEST_SUITE_P(Gestures, PlayMendsGesture,
                         ::testing::Values(Gesture::Drag, Gesture::Pinch, Gesture::Hold),
                         [](const ::testing::TestParamInfo<Gesture>& i) {
                             return i.param == Gesture::Drag    ? std::string("DragThatTurns")
                                    : i.param == Gesture::Pinch ? std::string("Pinch")
                                                                : std::string("HoldStill");
                         });

// Eight tiles in one column: only the top is free, so no reshuffle can make a pair. The board
// spreads the column and reshuffles again until it has pairs, and the level can be cleared.
TEST_F(PlayMends, ABoardNoReshuffleCanHelpIsSpreadAndClearedByTaps) {
    std::string tower;
    for (int i = 0; i < 8; ++i) tower += "x-./";
    tower += "z";
    openLayout(tower);
    untilPlaying();
    ASSERT_EQ(MakeCube::CardAmount, 8);
    for (int pair = 0; pair < 4; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair + 1));
        bool ready = false;
        for (int i = 0; i < 20 * 60 && !ready; ++i) {
            ready = idle() && !freePairs().empty();
            if (!ready) g.step(1);
        }
        ASSERT_TRUE(ready) << "the board stays without a pair";
        const auto p = freePairs()[0];
        tapTile(tile(p[0]));
        tapTile(tile(p[1]));
        ASSERT_EQ(MakeCube::CardAmount, 6 - 2 * pair);
    }
    g.run(1.5f);
    EXPECT_TRUE(g.find("Panel/Canvas/FinalPanel"));
}

// The engine's clock after a week of uptime still counts a minute of play as a minute.
TEST_F(PlayMends, AMinuteOfPlayReadsAMinuteAfterAWeekOfUptime) {
    g.rt.time().time = 7 * 24 * 3600.0;
    open(0);
    untilPlaying();
    const double started = g.rt.time().time;
    g.run(60.0f);
    EXPECT_NEAR(g.rt.time().time - started, 60.0, 0.02); // within a frame
    EXPECT_EQ(play().FinalTimeFormatted, "01:00");
}

// The clock stops below 6000 s and never reads "100:00", even in the frames just below the cap
// that round to it.
TEST_F(PlayMends, TheClockNeverReads100Minutes) {
    open(0);
    untilPlaying();
    play().StartRunTime = g.rt.time().time - 5999.998;
    for (int i = 0; i < 40; ++i) {
        g.step(1, 0.0001f);
        ASSERT_EQ(play().FinalTimeFormatted, "99:59") << i;
    }
    g.step(10);
    EXPECT_EQ(play().FinalTimeFormatted, "99:59");
}

} // namespace
