// The result captions' motions.
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/render/renderers.h"
#include "engine/ui/controls.h"
#include "game/effects/text_proc.h"
#include "game/effects/text_spacing.h"

using namespace engine;

namespace {

class ResultTextsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt.log().echo = false;
        rt.resources().addTemplate("Test/Caption", [](Runtime& r) -> Object& {
            Object& o = r.create("Caption");
            o.add<SpriteRenderer>();
            return o;
        });
        rt.resources().addTemplate("Text/text_gameover", [](Runtime& r) -> Object& {
            Object& o = r.create("GameOver");
            o.add<SpriteRenderer>();
            return o;
        });
    }
    void run(float seconds) {
        // The small margin absorbs float rounding in the summed time, so run(0.9f) gives 18 frames
        // and not a stray 19th.
        for (float t = 0; t < seconds - 1e-6f; t += dt) rt.frame(dt);
    }
    MemoryPrefs prefs;
    Runtime rt{prefs};
    const float dt = 0.05f;
};

TEST_F(ResultTextsTest, RecordCaptionSlidesInRestsSlidesOutAndGoes) {
    auto& tp = rt.create("Texts").add<game::TextProc>();
    tp.NewRecordObj = rt.resources().loadTemplate("Test/Caption");
    tp.NewRecordObjStartPosition = Vec3(0, 5, 0);
    tp.NewRecordObjEndPosition = Vec3(0, 2, 0);
    // Three units at 10 per second take 0.3 s, well inside the first run of 0.9 s.
    tp.NewRecordObjSpeed = Vec2(0, -10); // slides down towards its end position
    rt.frame(dt);
    rt.send(&tp.object(), "CreateNewRecord", std::string("x"));
    EXPECT_TRUE(rt.log().contains("Create new record text!\n"));
    // The reference turns false once the object is destroyed, which the last part of the test
    // relies on.
    ObjectRef cap = tp.childNewRecordObj;
    ASSERT_TRUE(cap);
    run(0.9f);
    EXPECT_TRUE(approxEqual(cap->position(), Vec3(0, 2, 0))); // arrived and placed
    run(2.0f);
    EXPECT_TRUE(approxEqual(cap->position(), Vec3(0, 2, 0))); // resting
    // The caption still rests after 2.9 s in total and has moved off by 3.9 s, so the rest must
    // end between the two.
    run(1.0f);
    EXPECT_GT(cap->position().y, 2.0f); // leaves the opposite way
    EXPECT_TRUE(rt.log().contains("p2!\n"));
    run(2.0f);
    EXPECT_FALSE(cap);
    EXPECT_TRUE(rt.log().contains("p3!\n"));
}

TEST_F(ResultTextsTest, GameOverCaptionAndPictureComeToRest) {
    auto& tp = rt.create("Texts").add<game::TextProc>();
    tp.GemaOverObj = rt.resources().loadTemplate("Test/Caption");
    tp.GemaOverObjStartPosition = Vec3(0, 3, 0);
    tp.GemaOverObjSpeed = Vec2(0, -10);
    auto& fp = rt.create("Final").add<game::FinalProc>();
    rt.frame(dt);
    rt.send(&tp.object(), "CreateGameOver", std::string(""));
    rt.send(&fp.object(), "CreateGameOver", std::string(""));
    ASSERT_TRUE(fp.resobj[0]);
    EXPECT_FLOAT_EQ(fp.resobj[0]->get<SpriteRenderer>()->color.a, 0.5f);
    // Checked before any frame has run, so this is the starting place. Only y changes on the way
    // to rest; z stays at -4.9.
    EXPECT_TRUE(approxEqual(fp.resobj[0]->position(), Vec3(0, 7, -4.9f)));
    run(1.5f);
    EXPECT_TRUE(approxEqual(tp.childGemaOverObj->position(), Vec3(0, 0, 0)));
    EXPECT_TRUE(approxEqual(fp.resobj[0]->position(), Vec3(0, 0, -4.9f)));
    rt.send(&tp.object(), "DestroyGameOver", std::string(""));
    // The removal is checked after one more frame, not straight after the message.
    rt.frame(dt);
    EXPECT_FALSE(tp.childGemaOverObj);
    rt.send(&fp.object(), "CreateFinalTime", std::string(""));
    // The angle is expected in the 0 to 360 form, 270 and not -90.
    EXPECT_NEAR(toEuler(fp.quatAng).x, 270.0f, 1e-3f);
}

} // namespace

namespace {

TEST(TextSpacing, WidensItsTextAndReportsAMissingOne) {
    engine::MemoryPrefs prefs;
    engine::Runtime rt(prefs);
    rt.log().echo = false;
    engine::Object& titled = rt.create("Title");
    auto& text = titled.add<engine::Text>();
    auto& spacing = titled.add<game::TextSpacing>();
    // Set before the first frame, which is when the value has to reach the text.
    spacing._textSpacing = 6.0f;
    rt.frame(0.02f);
    EXPECT_FLOAT_EQ(text.letterSpacing, 6.0f);
    EXPECT_FALSE(rt.log().contains("Missing Text component"));
    rt.create("Bare").add<game::TextSpacing>();
    // No frame runs in between, so the report must come as the component is added.
    EXPECT_TRUE(rt.log().contains("Missing Text component"));
    rt.frame(0.02f); // and nothing breaks afterwards
}

} // namespace
