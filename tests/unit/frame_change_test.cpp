// The front ends' "something changed" signal: a frame is drawn and presented only when its draw
// list differs from the last one drawn. An idle screen is not drawn again; any visible change is.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/platform/frame_change.h"
#include "engine/render/renderer.h"
#include "engine/render/renderers.h"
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

// A light that changes alone damages the lit instances it reaches, before or after the change;
// any other change of the lights damages every lit instance. Two boxes side by side, the left
// one near a point light.
TEST(FrameDamageLights, APointLightDamagesOnlyTheInstancesWithinItsRange) {
    auto box = std::make_shared<engine::Mesh>();
    box->boundsMin = engine::Vec3(-0.5f);
    box->boundsMax = engine::Vec3(0.5f);
    box->subMeshes = {{0, 0}};
    engine::DrawList shown;
    shown.screenWidth = 800;
    shown.screenHeight = 400;
    engine::ViewPass pass;
    pass.viewport = {0, 0, 800, 400};
    // A camera at z = -10 looking along +z, as the engine's cameras look.
    pass.view = glm::translate(engine::Mat4(1.0f), engine::Vec3(0, 0, 10));
    pass.projection = glm::perspectiveLH_NO(glm::radians(40.0f), 2.0f, 0.1f, 50.0f);
    pass.lights = {{true, engine::Vec3(-4, 0, -1.5f), engine::Vec3(0, 0, 1), engine::Vec3(1), 2.0f},
                   {false, engine::Vec3(0), engine::Vec3(0, -1, 1), engine::Vec3(0.5f), 10.0f}};
    engine::DrawBatch batch;
    batch.mesh = box;
    batch.instanceCount = 2;
    pass.batches = {batch};
    shown.passes = {pass};
    for (const float x : {-4.0f, 4.0f}) {
        engine::Instance in;
        in.model = glm::translate(engine::Mat4(1.0f), engine::Vec3(x, 0, 0));
        shown.instances.push_back(in);
    }
    struct Case {
        const char* what;
        void (*change)(engine::ViewPass&);
        bool left, right; // the boxes damaged
    };
    const Case cases[] = {
        {"the point light moves by the left box",
         [](engine::ViewPass& p) { p.lights[0].position.x += 0.3f; }, true, false},
        {"it brightens", [](engine::ViewPass& p) { p.lights[0].color *= 2.0f; }, true, false},
        {"it jumps to the right box", [](engine::ViewPass& p) { p.lights[0].position.x = 5.0f; },
         true, true},
        {"it moves where neither box is, from the left one",
         [](engine::ViewPass& p) { p.lights[0].position.y = 6.0f; }, true, false},
        {"the directional light turns", [](engine::ViewPass& p) { p.lights[1].direction.x = 0.2f; },
         true, true},
        {"the ambient changes", [](engine::ViewPass& p) { p.ambient *= 0.5f; }, true, true},
        {"a light is taken away", [](engine::ViewPass& p) { p.lights.pop_back(); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::DrawList next = shown;
        c.change(next.passes[0]);
        const engine::FrameDamage d = engine::frameDamage(shown, next);
        ASSERT_TRUE(d.any);
        ASSERT_FALSE(d.whole);
        EXPECT_EQ(d.rect.x < 400, c.left) << d.rect.x;
        EXPECT_EQ(d.rect.x + d.rect.w > 400, c.right) << d.rect.x + d.rect.w;
    }
    // Out of reach of both, before and after: the same pixels.
    engine::DrawList far = shown, farther = shown;
    far.passes[0].lights[0].position.y = 6.0f;
    farther.passes[0].lights[0].position.y = 7.0f;
    EXPECT_FALSE(engine::frameDamage(far, farther).any);
}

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

    // Over a whole sweep, the light redraws the band of each model it reaches, and nothing at
    // the ends of its way: far less than the six models every frame (what a change of the
    // ambient light redraws).
    auto areaOf = [](const engine::FrameDamage& f) {
        float a = 0.0f;
        for (const engine::Camera::PixelRect& p : f.parts) a += p.w * p.h;
        return f.any ? a : 0.0f;
    };
    change.drawn(build());
    engine::Light* sun = g.rt.find("Sun")->get<engine::Light>();
    sun->ambient += 0.1f;
    const float models = areaOf(change.damage(build()));
    sun->ambient -= 0.1f;
    float swept = 0.0f;
    int still = 0;
    const int frames = 132; // 2.2 s
    for (int i = 0; i < frames; ++i) {
        g.step();
        const engine::FrameDamage f = change.damage(build());
        swept += areaOf(f);
        still += !f.any;
        change.drawn(build());
    }
    EXPECT_GT(models, area);
    EXPECT_LT(swept, 0.5f * models * frames);
    EXPECT_GT(still, frames / 5) << "frames where the light reaches no model draw nothing";
}

} // namespace
