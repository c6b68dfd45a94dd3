// On-screen controls: canvas scaling, anchored rectangles, buttons, scrollbars and text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/font.h"
#include "harness/game_harness.h"

using namespace engine;

namespace {

struct Ui {
    MemoryPrefs prefs;
    Runtime rt{prefs};
    Object* canvas = nullptr;

    void screen(int w, int h) {
        rt.screen().width = w;
        rt.screen().height = h;
    }
    void makeCanvas() {
        canvas = &rt.create("Canvas");
        canvas->add<Canvas>().referenceResolution = Vec2(1280, 720);
    }
    Object& rect(const std::string& name, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
        Object& o = rt.create(name, parent ? parent : canvas);
        o.add<UiRect>().place(anchor, pos, size);
        return o;
    }
    Button& button(const std::string& name, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                   int& clicks) {
        Object& o = rect(name, parent, anchor, pos, size);
        o.add<Image>();
        auto& b = o.add<Button>();
        b.onClick = [&clicks] { ++clicks; };
        return b;
    }
    // A finger down at `down`, moved to `up`, lifted there, one frame each.
    void tap(Vec2 down, Vec2 up) {
        rt.input().touchBegan(0, down);
        rt.frame(1.0f / 60);
        rt.input().touchMoved(0, up);
        rt.frame(1.0f / 60);
        rt.input().touchEnded(0, up);
        rt.frame(1.0f / 60);
    }
};

struct UiFixture : ::testing::Test, Ui {};

} // namespace

TEST(UiButton, ClicksOnReleaseInsideInLandscapeAndPortrait) {
    struct Case {
        int w, h;
        float scale; // the shorter side spans the reference's 720
    };
    for (Case c : {Case{1280, 720, 1.0f}, Case{1080, 1920, 1.5f}, Case{390, 844, 390.0f / 720}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Ui u;
        Runtime& rt = u.rt;
        u.screen(c.w, c.h);
        u.makeCanvas();
        int clicks = 0;
        // 200 x 80 units, 40 units in from the bottom-right corner.
        Button& b = u.button("Home", nullptr, Vec2(1, 0), Vec2(-40, 40), Vec2(200, 80), clicks);
        rt.frame(1.0f / 60);
        const float k = c.scale;
        const Vec4 sr = b.object().get<UiRect>()->screenRect();
        EXPECT_NEAR(sr.z, c.w - 40 * k, 0.01f);
        EXPECT_NEAR(sr.y, 40 * k, 0.01f);
        EXPECT_NEAR(sr.z - sr.x, 200 * k, 0.01f);
        EXPECT_NEAR(sr.w - sr.y, 80 * k, 0.01f);

        const Vec2 inside(c.w - 60 * k, 60 * k), outside(c.w - 260 * k, 60 * k);
        rt.input().touchBegan(0, inside);
        rt.frame(1.0f / 60);
        EXPECT_TRUE(b.pressed());
        EXPECT_EQ(clicks, 0); // nothing on press
        rt.input().touchEnded(0, inside);
        rt.frame(1.0f / 60);
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(b.pressed());

        u.tap(inside, outside); // slid off before release: no click
        EXPECT_EQ(clicks, 1);
        u.tap(outside, inside); // pressed elsewhere: no click either
        EXPECT_EQ(clicks, 1);
        u.tap(Vec2(sr.x + 1, sr.w - 1), Vec2(sr.x + 1, sr.w - 1)); // just inside the corner
        EXPECT_EQ(clicks, 2);
    }
}

TEST_F(UiFixture, TopmostControlTakesThePressAndChildrenPressTheirButton) {
    screen(1280, 720);
    makeCanvas();
    int under = 0, over = 0, withChild = 0;
    button("Under", nullptr, Vec2(0.5f), Vec2(0), Vec2(300, 300), under);
    Button& top = button("Over", nullptr, Vec2(0.5f), Vec2(0), Vec2(100, 100), over);
    Object& other =
        button("Other", nullptr, Vec2(0, 1), Vec2(100, -100), Vec2(160, 80), withChild).object();
    Object& label = rect("Label", &other, Vec2(0.5f), Vec2(0), Vec2(140, 60));
    label.add<Text>().text = "Go";
    label.get<Text>()->raycastTarget = true;
    rt.frame(1.0f / 60);

    tap(Vec2(640, 360), Vec2(640, 360));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    tap(Vec2(520, 360), Vec2(520, 360)); // outside the small one, inside the big one
    EXPECT_EQ(under, 1);
    tap(testing_harness::controlCentre(label), testing_harness::controlCentre(label));
    EXPECT_EQ(withChild, 1);

    // A panel opened on top blocks what lies under it; a disabled button clicks no more.
    Object& dialog = rect("Dialog", nullptr, Vec2(0.5f), Vec2(0), Vec2(600, 400));
    dialog.add<Image>().color = Vec4(0, 0, 0, 0.5f);
    rt.frame(1.0f / 60);
    tap(Vec2(640, 360), Vec2(640, 360));
    EXPECT_EQ(over + under, 2);
    dialog.setActive(false);
    top.interactable = false;
    tap(Vec2(640, 360), Vec2(640, 360));
    EXPECT_EQ(over, 1);
    // A canvas with a higher sorting order lies on top of the others.
    Object& front = rt.create("Front");
    front.add<Canvas>().sortingOrder = 1;
    int frontClicks = 0;
    button("Cover", &front, Vec2(0.5f), Vec2(0), Vec2(1000, 600), frontClicks);
    rt.frame(1.0f / 60);
    tap(Vec2(520, 360), Vec2(520, 360));
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(under, 1);
}

TEST_F(UiFixture, AnchoredRectanglesFollowTheScreenAndMovedObjectsStayMoved) {
    screen(1280, 720);
    makeCanvas();
    Object& panel = rt.create("Panel", canvas);
    panel.add<UiRect>().stretch(10, 20, 30, 40); // margins: left, bottom, right, top
    Object& top = rect("Top", &panel, Vec2(0.5f, 1), Vec2(0, -5), Vec2(100, 50));
    Object& a = rect("A", &panel, Vec2(0, 0), Vec2(0), Vec2(50, 50));
    Object& b = rect("B", &panel, Vec2(1, 0), Vec2(0), Vec2(50, 50));
    Object& marker = rect("Marker", &panel, Vec2(0.5f), Vec2(0), Vec2(60, 60));
    layoutUi(rt);
    Vec4 p = panel.get<UiRect>()->screenRect();
    EXPECT_EQ(p, Vec4(10, 20, 1250, 680));
    EXPECT_EQ(top.get<UiRect>()->screenRect(), Vec4(580, 625, 680, 675));

    // The marker moved onto button B (the menu does this) stays there, and follows B's
    // anchor when the window turns to portrait.
    marker.setPosition(b.position());
    rt.frame(1.0f / 60);
    EXPECT_EQ(marker.position(), b.position());
    screen(720, 1280);
    rt.frame(1.0f / 60);
    p = panel.get<UiRect>()->screenRect();
    EXPECT_EQ(p, Vec4(10, 20, 690, 1240));
    EXPECT_EQ(a.get<UiRect>()->screenRect(), Vec4(10, 20, 60, 70));
    EXPECT_EQ(b.get<UiRect>()->screenRect(), Vec4(640, 20, 690, 70));
    EXPECT_EQ(top.get<UiRect>()->screenRect(), Vec4(300, 1185, 400, 1235));
    // Positions hold in world pixels, y up.
    EXPECT_EQ(Vec2(a.position()), Vec2(10, 20)); // its pivot: the bottom-left corner
}

// The layout and the look for the control under a point go down a list of the objects under
// a canvas, made once: each change of the tree after that must reach them.
TEST_F(UiFixture, ChangesToTheTreeReachTheLayoutAndThePointer) {
    screen(1280, 720);
    makeCanvas();
    Object& left = rect("Left", nullptr, Vec2(0, 0.5f), Vec2(0), Vec2(400, 400));
    Object& right = rect("Right", nullptr, Vec2(1, 0.5f), Vec2(0), Vec2(400, 400));
    Object& item = rect("Item", &left, Vec2(0.5f), Vec2(0), Vec2(100, 100));
    rt.frame(1.0f / 60);
    EXPECT_EQ(item.get<UiRect>()->screenRect(), Vec4(150, 310, 250, 410));
    item.setParent(&right, false); // moved to another parent
    rt.frame(1.0f / 60);
    EXPECT_EQ(item.get<UiRect>()->screenRect(), Vec4(1030, 310, 1130, 410));

    // A button made after the first frames takes taps; once destroyed, at once no more.
    int clicks = 0;
    Button& late = button("Late", &left, Vec2(0.5f), Vec2(0), Vec2(100, 100), clicks);
    rt.frame(1.0f / 60);
    EXPECT_EQ(uiObjectAt(rt, Vec2(200, 360)), &late.object());
    tap(Vec2(200, 360), Vec2(200, 360));
    EXPECT_EQ(clicks, 1);
    rt.destroy(&late.object());
    EXPECT_EQ(uiObjectAt(rt, Vec2(200, 360)), nullptr);
    rt.frame(1.0f / 60);
    EXPECT_EQ(uiObjectAt(rt, Vec2(200, 360)), nullptr);

    // A plain object that gains a rectangle later is laid out from then on.
    Object& plain = rt.create("Plain", &right);
    rt.frame(1.0f / 60);
    plain.add<UiRect>().place(Vec2(0), Vec2(0), Vec2(50, 50));
    rt.frame(1.0f / 60);
    EXPECT_EQ(plain.get<UiRect>()->screenRect(), Vec4(880, 160, 930, 210));
}

TEST_F(UiFixture, ScrollbarFollowsTheDragAndReportsChanges) {
    screen(1280, 720);
    makeCanvas();
    Object& o = rect("Scroll", nullptr, Vec2(0.5f), Vec2(0), Vec2(1000, 40));
    auto& s = o.add<Scrollbar>();
    s.size = 0.2f;
    std::vector<float> seen;
    s.onValueChanged = [&](float v) { seen.push_back(v); };
    rt.frame(1.0f / 60);
    // The track spans x 140..1140; the handle is 200 wide and starts at the left.
    EXPECT_EQ(s.handleRect(), Vec4(140, 340, 340, 380));
    // Grab the handle in its middle and drag it 400 pixels right: value 400 / 800.
    rt.input().touchBegan(0, Vec2(240, 360));
    rt.frame(1.0f / 60);
    EXPECT_TRUE(seen.empty());
    rt.input().touchMoved(0, Vec2(640, 360));
    rt.frame(1.0f / 60);
    EXPECT_NEAR(s.value, 0.5f, 1e-5f);
    rt.input().touchMoved(0, Vec2(5000, 360)); // past the end
    rt.frame(1.0f / 60);
    rt.input().touchEnded(0, Vec2(5000, 360));
    rt.frame(1.0f / 60);
    EXPECT_EQ(s.value, 1.0f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(s.dragging());
    // Pressing the track jumps there; steps snap.
    s.numberOfSteps = 5;
    tap(Vec2(240, 360), Vec2(240, 360));
    EXPECT_EQ(s.value, 0.0f);
    tap(Vec2(820, 360), Vec2(820, 360)); // handle centred at 0.68 of the track: value 0.725
    EXPECT_EQ(s.value, 0.75f);           // snapped to a quarter
}

TEST(UiFont, MetricsParseAndBadFilesAreRefused) {
    const char* good = "# test font\n"
                       // Keys the engine does not use (descent) are passed over.
                       "info size 32 lineHeight 40 ascent 30 range 4 width 256 height 128 "
                       "descent 10\n"
                       "char 65 0 0 20 24 1 22 18\n"
                       "char 66 20 0 20 24 1 22 19\n"
                       "kern 65 66 -2\n";
    Font f;
    std::string why;
    ASSERT_TRUE(Font::parse(good, f, &why)) << why;
    EXPECT_EQ(f.atlasWidth, 256);
    ASSERT_NE(f.glyph('A'), nullptr);
    EXPECT_EQ(f.glyph('B')->x, 20);
    EXPECT_EQ(f.kerning('A', 'B'), -2);
    EXPECT_EQ(f.glyph('C'), nullptr);

    for (const char* bad : {"", "char 65 0 0 1 1 0 0 1\n", "info size 32 width 0 height 1\n",
                            "info size 32 range 4 width 8 height 8\nchar 65 1 2\n",
                            "info size 32 range 4 width 8 height 8\nglyph 65\n"}) {
        Font g;
        EXPECT_FALSE(Font::parse(bad, g, &why)) << bad;
        EXPECT_FALSE(why.empty());
    }
}

TEST(UiFont, TextIsAlignedAndWrappedInsideItsRectangle) {
    Font f;
    ASSERT_TRUE(Font::parse("info size 10 lineHeight 12 ascent 9 range 2 width 64 height 64\n"
                            "char 97 0 0 8 10 0 9 10\n"
                            "char 32 0 0 0 0 0 0 10\n",
                            f));
    TextLayoutParams p;
    p.pixelSize = 20; // twice the atlas size: advance 20, line 24
    p.rect = Vec4(0, 0, 100, 100);
    p.anchor = TextAnchor::MiddleCenter;
    std::vector<GlyphQuad> q;
    layoutText(f, "aa", p, q);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0].p0.x, 30); // 40 wide, centred in 100
    EXPECT_FLOAT_EQ(q[1].p0.x, 50);
    // "aa aa aa" is 160 wide: wrapped at the spaces into three lines.
    p.rect = Vec4(0, 0, 90, 100);
    EXPECT_EQ(measureText(f, "aa aa aa", p), Vec2(40, 72));
    q.clear();
    p.anchor = TextAnchor::UpperRight;
    layoutText(f, "aa aa aa", p, q);
    ASSERT_EQ(q.size(), 6u);
    EXPECT_FLOAT_EQ(q[1].p1.x, 86);  // right-aligned: the glyph ends 4 short of its advance
    EXPECT_GT(q[0].p0.y, q[2].p0.y); // lines go down
    EXPECT_EQ(decodeUtf8("a\xE4\xB8\xAD\xFF"), (std::u32string{U'a', U'\u4e2d', 0xfffd}));
}

TEST_F(UiFixture, ControlsDrawInHierarchyOrderWithThePressedLookAndFontFromTheAssets) {
    screen(1280, 720);
    makeCanvas();
    int clicks = 0;
    Button& b = button("Play", nullptr, Vec2(0.5f), Vec2(0), Vec2(200, 100), clicks);
    Object& label = rect("Text", &b.object(), Vec2(0.5f), Vec2(0), Vec2(200, 100));
    auto& t = label.add<Text>();
    t.text = "AB";
    t.alignment = TextAnchor::MiddleCenter;
    Picture atlas{"Fonts/ui", "Fonts/ui.png", 64, 64, {0, 0, 1, 1}};
    rt.resources().addPicture(atlas);

    const auto dir = std::filesystem::temp_directory_path() / "ts_ui_font_test";
    std::filesystem::create_directories(dir / "Fonts");
    std::ofstream(dir / "Fonts" / "ui.txt") << "info size 32 lineHeight 40 ascent 30 range 4 "
                                               "width 64 height 64\n"
                                               "char 65 0 0 20 24 1 22 18\n"
                                               "char 66 20 0 20 24 1 22 19\n";
    Renderer r;
    r.setAssetRoot(dir.string());
    rt.frame(1.0f / 60);
    r.build(rt);
    const UiDrawData& ui = r.drawList().ui;
    ASSERT_EQ(ui.batches.size(), 2u);
    EXPECT_EQ(ui.batches[0].kind, UiKind::Image); // the button first, its label on top
    EXPECT_EQ(ui.batches[1].kind, UiKind::Text);
    EXPECT_EQ(ui.batches[1].quadCount, 2);
    const Vec4 normal = ui.vertices[0].color;
    const float width = ui.vertices[1].position.x - ui.vertices[0].position.x;
    EXPECT_FLOAT_EQ(width, 200);

    rt.input().touchBegan(0, Vec2(640, 360));
    rt.frame(1.0f / 60);
    r.build(rt);
    EXPECT_LT(ui.vertices[0].color.r, normal.r); // darker and smaller while held
    EXPECT_LT(ui.vertices[1].position.x - ui.vertices[0].position.x, width);

    // Without metrics the built-in font still draws the text.
    Renderer plain;
    plain.build(rt);
    EXPECT_GT(plain.drawList().ui.quadCount(), 1 + 2);
    std::filesystem::remove_all(dir);
}
