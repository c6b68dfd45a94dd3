// The front ends' "something changed" signal: a frame is drawn and presented only when its draw
// list differs from the last one drawn. An idle screen is not drawn again; any visible change is.
#include <gtest/gtest.h>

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
