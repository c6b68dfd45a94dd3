// The web front end in a real browser page: the page's events as the game's input, the canvas
// size, and the frame clock. Built as ts_web_tests and run in headless Chromium by
// tests/e2e/smoke.mjs, on a touch phone's screen (390 x 844 CSS pixels at a ratio of 3) with the
// browser's language set to zh-TW. Events are dispatched by script, synchronously.
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"

namespace {

using engine::Key;
using engine::Platform;
using engine::TouchPhase;
using engine::Vec2;

// The page's own helpers (index.html) dispatch the events; each returns whether the page kept
// the event from the browser.
EM_JS(int, touchEvent, (const char* type, int id, int x, int y),
      { return webTest.touch(UTF8ToString(type), id, x, y); });
// The button is numbered as in the DOM: 0 is left, 1 middle, 2 right. Strings arrive as addresses
// in the module's memory, so the JavaScript side has to decode them.
EM_JS(int, mouseEvent, (const char* type, int button, int x, int y),
      { return webTest.mouse(UTF8ToString(type), button, x, y); });
EM_JS(int, keyEvent, (const char* key, int repeat),
      { return webTest.key(UTF8ToString(key), repeat); });
EM_JS(void, setPageHidden, (int hidden), { webTest.setHidden(hidden); });
// CSS size of the canvas in pixels; 0 restores the page's own (the whole viewport).
EM_JS(void, setCanvasCss, (int width, int height), { webTest.setCanvasCss(width, height); });
// The canvas's width and height attributes are the size of its drawing buffer, which is separate
// from its CSS size.
EM_JS(int, canvasWidth, (), { return document.getElementById("canvas").width; });
EM_JS(int, canvasHeight, (), { return document.getElementById("canvas").height; });
EM_JS(int, viewportWidth, (), { return window.innerWidth; });
EM_JS(int, viewportHeight, (), { return window.innerHeight; });
EM_JS(double, pixelRatio, (), { return window.devicePixelRatio; });
EM_JS(int, firstLanguageIs, (const char* tag),
      { return webTest.firstLanguageIs(UTF8ToString(tag)); });

// Gives each test its own runtime and web platform on the one shared page. SetUp opens the
// platform and runs a first frame, so a test begins with one frame already counted and drawn, and
// frame() moves a hand-driven clock from there. Because the events are dispatched synchronously, a
// test can check the input right after an event and call frame() to go on to the next pass.
class WebPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The callbacks render nothing: they count their calls, and the drawing one also keeps the
        // size it was given.
        engine::Graphics graphics{
            [this] {
                ++ready;
                return true;
            },
            [this] { ++lost; },
            [this](int w, int h, bool) {
                ++draws;
                drawnWidth = w;
                drawnHeight = h;
                return true;
            },
        };
        page = engine::makeWebPlatform(rt, std::move(graphics));
        ASSERT_TRUE(page->open());
        // The clock is kept in milliseconds, while the platform takes seconds: the first frame is
        // at 1.0.
        page->frame(now / 1000.0);
    }
    // The canvas outlives the test, so a size set by one test would otherwise carry over into the
    // next.
    void TearDown() override { setCanvasCss(0, 0); }

    // A negative step is allowed and turns the clock back.
    void frame(double ms) {
        now += ms;
        page->frame(now / 1000.0);
    }
    // Where a page point lands on the screen: pixels, y up from the bottom.
    Vec2 screenPoint(int cssX, int cssY) const {
        // CSS y grows downward, so it is scaled first and then taken from the canvas height. At a
        // ratio of 3 on a canvas 360 pixels high, CSS (100, 30) becomes (300, 270).
        const float r = static_cast<float>(pixelRatio());
        return Vec2(cssX * r, static_cast<float>(canvasHeight()) - cssY * r);
    }

    // The order of these members matters: the runtime is built on the prefs, the platform on the
    // runtime, and input refers into the runtime. Destruction runs in reverse, so the platform
    // goes first.
    engine::MemoryPrefs prefs;
    engine::Runtime rt{prefs};
    std::unique_ptr<Platform> page;
    engine::Input& input = rt.input();
    double now = 1000.0;
    int ready = 0, lost = 0, draws = 0, drawnWidth = 0, drawnHeight = 0;
};

TEST_F(WebPageTest, CanvasIsItsCssSizeTimesThePixelRatio) {
    const double ratio = pixelRatio();
    // The sizes below are worked out for a ratio of 3, so the test stops here on another one.
    ASSERT_EQ(ratio, 3.0) << "the runner emulates a phone at a ratio of 3";
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(canvasWidth(), viewportWidth() * 3);
    EXPECT_EQ(canvasHeight(), viewportHeight() * 3);
    EXPECT_EQ(rt.screen().width, canvasWidth());
    EXPECT_EQ(rt.screen().height, canvasHeight());
    EXPECT_FLOAT_EQ(rt.screen().pixelRatio, 3.0f);
    // This is the frame run by SetUp.
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(drawnWidth, canvasWidth());
    EXPECT_EQ(drawnHeight, canvasHeight());

    // The page changes the canvas's CSS size (a turn of the phone, a resized window).
    setCanvasCss(200, 120);
    // The sizes are read after a frame has run with the new CSS size: 200 x 120 at a ratio of 3 is
    // 600 x 360.
    frame(16);
    EXPECT_EQ(canvasWidth(), 600);
    EXPECT_EQ(canvasHeight(), 360);
    EXPECT_EQ(rt.screen().width, 600);
    EXPECT_EQ(rt.screen().height, 360);
    EXPECT_EQ(drawnWidth, 600);
    // Event positions follow the new size.
    touchEvent("touchstart", 1, 100, 30);
    EXPECT_EQ(input.touch(0).position, Vec2(300.0f, 360.0f - 90.0f));
    touchEvent("touchend", 1, 100, 30);
}

TEST_F(WebPageTest, FingersAreTouchesAndTheFirstIsThePrimaryPointer) {
    EXPECT_EQ(touchEvent("touchstart", 7, 100, 200), 1) << "kept from the browser";
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).id, 7);
    EXPECT_EQ(input.touch(0).position, screenPoint(100, 200));
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    // The press shows between the event and the next frame; after that frame the second finger's
    // start must not raise it again.
    EXPECT_TRUE(input.pointerWentDown());
    EXPECT_EQ(input.pointerPosition(), screenPoint(100, 200));
    frame(16);

    // A second finger is a touch, not a pointer.
    EXPECT_EQ(touchEvent("touchstart", 9, 300, 40), 1);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touch(1).id, 9);
    EXPECT_EQ(input.touch(1).position, screenPoint(300, 40));
    EXPECT_FALSE(input.pointerWentDown());
    frame(16);

    EXPECT_EQ(touchEvent("touchmove", 7, 130, 150), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.touch(0).position, screenPoint(130, 150));
    EXPECT_EQ(input.pointerPosition(), screenPoint(130, 150));
    // Finger 9 began two frames' worth of checks ago and has not moved since, so it must not be
    // reported as moved along with finger 7.
    EXPECT_EQ(input.touch(1).phase, TouchPhase::Stationary);
    frame(16);

    // The finger lifts at a point other than its last move, which shows that the pointer takes its
    // position from the end event itself.
    EXPECT_EQ(touchEvent("touchend", 7, 131, 152), 1);
    EXPECT_TRUE(input.pointerWentUp());
    EXPECT_EQ(input.pointerPosition(), screenPoint(131, 152));
    EXPECT_EQ(touchEvent("touchend", 9, 300, 40), 1);
    frame(16);
    // An ended touch stays listed until a frame has passed, so its last phase can still be read.
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.pointerHeld());
}

TEST_F(WebPageTest, ACancelledTouchIsNoClick) {
    touchEvent("touchstart", 3, 50, 60);
    frame(16);
    EXPECT_EQ(touchEvent("touchcancel", 3, 50, 60), 0)
        << "a browser's touchcancel is never cancelable, so the page does not try";
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled);
    // A cancelled press is neither held nor released, so code that waits for the release does not
    // act on it.
    EXPECT_FALSE(input.pointerWentUp());
    EXPECT_FALSE(input.pointerHeld());
}

TEST_F(WebPageTest, TheLeftMouseButtonIsThePrimaryPointerAndAFinger) {
    EXPECT_EQ(mouseEvent("mousedown", 0, 30, 40), 1);
    EXPECT_TRUE(input.pointerWentDown());
    EXPECT_EQ(input.pointerPosition(), screenPoint(30, 40));
    ASSERT_EQ(input.touchCount(), 1) << "held, the button is a finger, so a drag turns the view";
    // The mouse has no touch identifier of its own, so its finger goes by a fixed id.
    EXPECT_EQ(input.touch(0).id, Platform::kMouseTouch);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    frame(16);
    mouseEvent("mousemove", 0, 35, 48);
    EXPECT_EQ(input.pointerPosition(), screenPoint(35, 48));
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.touch(0).position, screenPoint(35, 48));
    mouseEvent("mouseup", 0, 36, 50);
    EXPECT_TRUE(input.pointerWentUp());
    EXPECT_EQ(input.pointerPosition(), screenPoint(36, 50));
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    frame(16);
    // With the button up and a frame passed, the mouse's finger is gone, just as a real one would
    // be.
    EXPECT_EQ(input.touchCount(), 0);

    // Moved without a button, the mouse only points.
    mouseEvent("mousemove", 0, 60, 70);
    EXPECT_EQ(input.pointerPosition(), screenPoint(60, 70));
    EXPECT_EQ(input.touchCount(), 0);

    // Other buttons are not the pointer, and keep their browser meaning.
    EXPECT_EQ(mouseEvent("mousedown", 2, 30, 40), 0);
    // Press and release are both sent before the checks, so neither edge of the right button may
    // reach the pointer.
    mouseEvent("mouseup", 2, 30, 40);
    EXPECT_FALSE(input.pointerWentDown());
    EXPECT_FALSE(input.pointerWentUp());
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(WebPageTest, KeysGoDownOnceAndOtherKeysPassThrough) {
    struct Case {
        const char* name;
        Key key;
    };
    for (const Case& c : {Case{"Escape", Key::Escape}, Case{"PageUp", Key::PageUp},
                          Case{"PageDown", Key::PageDown}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keyEvent(c.name, 0), 1);
        EXPECT_TRUE(input.keyWentDown(c.key));
        frame(16);
        // The second argument marks the event as an auto-repeat. The frame before it has cleared
        // the first press, so a new press seen here could come only from the repeat.
        EXPECT_EQ(keyEvent(c.name, 1), 1) << "a held key's repeats are kept from the browser too";
        EXPECT_FALSE(input.keyWentDown(c.key)) << "but do not go down again";
        frame(16);
    }
    // A result of 0 means the browser still gets the key, so F5 can go on reloading the page.
    EXPECT_EQ(keyEvent("a", 0), 0);
    EXPECT_EQ(keyEvent("F5", 0), 0);
}

TEST_F(WebPageTest, FrameDeltaIsClamped) {
    // There is no earlier frame to measure from, so a fixed delta is used.
    EXPECT_FLOAT_EQ(rt.time().deltaTime, Platform::kResumeDelta) << "the first frame";
    frame(20);
    EXPECT_NEAR(rt.time().deltaTime, 0.020f, 1e-6);
    frame(750); // a long stall
    EXPECT_FLOAT_EQ(rt.time().deltaTime, Platform::kMaxDelta);
    frame(-5); // a clock that goes back
    // Time stands still rather than running backwards.
    EXPECT_FLOAT_EQ(rt.time().deltaTime, 0.0f);
    // SetUp's frame and the three above: the stalled one and the backward one count as well.
    EXPECT_EQ(page->frames(), 4);
    EXPECT_EQ(rt.time().frameCount, 4);
}

TEST_F(WebPageTest, TimeStopsWhileThePageIsHidden) {
    frame(16);
    // The finger is down when the page is hidden, so that hiding has something to cancel.
    touchEvent("touchstart", 4, 10, 10);
    const long long framesBefore = rt.time().frameCount;
    const double timeBefore = rt.time().time;

    setPageHidden(1);
    EXPECT_TRUE(page->hidden());
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled) << "fingers are let go";
    EXPECT_FALSE(input.pointerHeld());
    frame(16);
    frame(30000);
    EXPECT_EQ(rt.time().frameCount, framesBefore);
    // The comparison is exact on purpose: over 30 seconds of hidden frames, not even a small delta
    // may be added.
    EXPECT_EQ(rt.time().time, timeBefore);

    setPageHidden(0);
    frame(120000);
    EXPECT_EQ(rt.time().frameCount, framesBefore + 1);
    // The two minutes away are not measured at all: the first frame back gets the resume delta, as
    // the very first frame does, and the frame after it is timed normally again.
    EXPECT_FLOAT_EQ(rt.time().deltaTime, Platform::kResumeDelta);
    EXPECT_EQ(input.touchCount(), 0);
    frame(25);
    EXPECT_NEAR(rt.time().deltaTime, 0.025f, 1e-6);
    touchEvent("touchend", 4, 10, 10);
}

TEST(WebLanguage, ComesFromTheBrowsersFirstLanguage) {
    // A precondition: in a browser set to another language the checks below would say nothing
    // about the code.
    ASSERT_EQ(firstLanguageIs("zh-TW"), 1) << "the runner sets the browser's language to zh-TW";
    EXPECT_EQ(engine::systemLocale(), "zh-TW");
    EXPECT_EQ(engine::languageFromLocale(engine::systemLocale()), "ChineseTraditional");
}

} // namespace
