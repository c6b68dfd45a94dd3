// The front ends' "something changed" signal: a frame is drawn and presented only when its draw
// list differs from the last one drawn. An idle screen is not drawn again; any visible change is.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/platform/frame_change.h"
#include "engine/render/renderer.h"
#include "harness/game_harness.h"

namespace {

class FrameChangeTest : public ::testing::Test {
  public:
    // The play screen once its tiles have flown in and the board has settled.
    void SetUp() override {
        g.boot("MainGame");
        g.run(8.0f);
    }
    // Builds the frame's list; true when it would be drawn.
    bool draw() {
        renderer.build(g.rt);
        if (!change.changed(renderer.drawList())) return false;
        change.drawn(renderer.drawList());
        return true;
    }
    engine::Object* tile() const {
        for (engine::Object* o : g.rt.objects())
            if (o->name.rfind("MJ:", 0) == 0) return o;
        return nullptr;
    }

    testing_harness::GameHarness g;
    engine::Renderer renderer;
    engine::FrameChange change;
};

TEST_F(FrameChangeTest, AnIdlePlayScreenIsDrawnOnlyWhenItsClockTicks) {
    ASSERT_TRUE(draw()) << "the first frame is always drawn";
    int drawn = 0;
    for (int i = 0; i < 180; ++i) { // three seconds
        g.step();
        drawn += draw();
    }
    EXPECT_GE(drawn, 2) << "the clock's text changes every second";
    EXPECT_LE(drawn, 4);
}

TEST_F(FrameChangeTest, EveryChangeOnScreenIsDrawn) {
    struct Case {
        const char* what;
        void (*change)(FrameChangeTest&);
    };
    const Case cases[] = {
        {"a tile moved by a hair",
         [](FrameChangeTest& t) {
             t.tile()->setPosition(t.tile()->position() + engine::Vec3(1e-4f, 0.0f, 0.0f));
         }},
        {"a tile hidden", [](FrameChangeTest& t) { t.tile()->setActive(false); }},
        {"the screen resized", [](FrameChangeTest& t) { t.g.rt.screen().width -= 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(tile(), nullptr);
        draw();
        ASSERT_FALSE(draw()) << "the same frame again is not drawn";
        c.change(*this);
        EXPECT_TRUE(draw());
        EXPECT_FALSE(draw());
    }
}

} // namespace

namespace {

// What a frame changes on screen: where it changed (what a front end that keeps its picture
// draws again) and how far things moved.
class FrameDamageTest : public ::testing::Test {
  public:
    const engine::DrawList& build() {
        renderer.build(g.rt);
        return renderer.drawList();
    }
    testing_harness::GameHarness g;
    engine::Renderer renderer;
    engine::FrameChange change;
};

TEST_F(FrameDamageTest, TheMenuModelTurningDamagesOnlyItsOwnCornerAndMovesBelowAPixelAFrame) {
    g.boot("Menu");
    g.rt.screen().width = 1280;
    g.rt.screen().height = 720;
    g.run(1.0f);
    EXPECT_TRUE(change.damage(build()).whole) << "nothing drawn yet: all of it";
    change.drawn(build());
    EXPECT_FALSE(change.damage(build()).any) << "the same frame again";
    const engine::Camera::PixelRect view = build().passes.back().viewport;

    g.step();
    const engine::FrameDamage one = change.damage(build());
    ASSERT_TRUE(one.any);
    ASSERT_FALSE(one.whole);
    EXPECT_GE(one.rect.x, view.x - 1);
    EXPECT_GE(one.rect.y, view.y - 1);
    EXPECT_LE(one.rect.x + one.rect.w, view.x + view.w + 1);
    EXPECT_LE(one.rect.y + one.rect.h, view.y + view.h + 1);
    EXPECT_LT(one.rect.w * one.rect.h, 0.3f * 1280 * 720) << "the model, not the menu";
    EXPECT_GT(one.motion, 0.05f);
    EXPECT_LT(one.motion, 1.0f) << "a slow turn moves by a fraction of a pixel a frame";

    // Against the same picture on screen, the movement adds up frame by frame.
    g.step(5);
    const engine::FrameDamage six = change.damage(build());
    EXPECT_GT(six.motion, 4.0f * one.motion);
    EXPECT_LT(six.motion, 8.0f * one.motion);
}

TEST_F(FrameDamageTest, AnythingButAMovementCountsAsBigAndAChangedScreenAsWhole) {
    g.boot("MainGame");
    g.run(8.0f);
    change.drawn(build());
    engine::Object* tile = nullptr;
    for (engine::Object* o : g.rt.objects())
        if (o->name.rfind("MJ:", 0) == 0) tile = o;
    ASSERT_NE(tile, nullptr);

    tile->setPosition(tile->position() + engine::Vec3(1e-3f, 0.0f, 0.0f));
    const engine::FrameDamage moved = change.damage(build());
    ASSERT_TRUE(moved.any);
    EXPECT_FALSE(moved.whole) << "one tile's box";
    EXPECT_LT(moved.motion, 1.0f);

    tile->setActive(false);
    EXPECT_EQ(change.damage(build()).motion, std::numeric_limits<float>::infinity());
    tile->setActive(true);
    g.rt.screen().width -= 2;
    EXPECT_TRUE(change.damage(build()).whole);
}

} // namespace

namespace {

TEST_F(FrameDamageTest, TheLevelListsSweepingLightDamagesTheSixModelsAlone) {
    g.boot("LevelRandom");
    g.rt.screen().width = 2532;
    g.rt.screen().height = 1170;
    g.run(1.0f);
    change.drawn(build());
    g.step();
    const engine::DrawList& list = build();
    const engine::FrameDamage d = change.damage(list);
    ASSERT_TRUE(d.any) << "the light moved";
    ASSERT_FALSE(d.whole) << "the backdrop is not lit: it stays";
    ASSERT_EQ(d.parts.size(), 6u) << "one box per model";
    float area = 0.0f;
    for (const engine::Camera::PixelRect& p : d.parts) {
        area += p.w * p.h;
        int in = 0; // previews whose view holds the box
        for (const engine::ViewPass& pass : list.passes) {
            const engine::Camera::PixelRect& v = pass.viewport;
            in += v.w < 2532 && p.x >= v.x - 1 && p.y >= v.y - 1 && p.x + p.w <= v.x + v.w + 1 &&
                  p.y + p.h <= v.y + v.h + 1;
        }
        EXPECT_EQ(in, 1) << "at " << p.x << ", " << p.y;
    }
    EXPECT_LT(area, 0.2f * 2532 * 1170) << "the models, not their views";
}

} // namespace
