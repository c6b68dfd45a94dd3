// The web front end: the game in a browser page, with Emscripten's html5 and WebGL2 APIs.
//
// The page owns one canvas that fills it. Every animation frame the canvas's drawing buffer is
// sized to its CSS size times the device pixel ratio (Screen.pixelRatio), the runtime runs one
// frame and the part of the picture that changed is drawn (the canvas keeps the rest). Between
// frames the page's events feed the runtime's input:
//
//   touches   each finger is a touch (the browser's id; position in pixels, y up from the bottom);
//             the first finger is also the primary pointer (Input does that);
//   mouse     the left button is the primary pointer and, while held, a finger
//             (Platform::kMouseTouch), so a mouse drag turns and tilts the view as a finger does;
//   keys      Escape, PageUp and PageDown going down (not the key's repeats);
//   hidden    while the page is hidden no frame runs and every touch is cancelled; the first frame
//             after it shows again gets kResumeDelta, not the time it was hidden;
//   GL lost   the renderer forgets its GPU objects; when the browser restores the context, a new
//             one is made on the same canvas and the renderer starts again.
//
// Handled events are kept from the browser (no scrolling, zooming or long-press menu); together
// with the page's CSS (touch-action: none) the canvas behaves like a native game view. The page
// counts its frames in Module.tilestackFrames (every animation frame, drawn or not).
//
// The page expects its canvas at the top left of the viewport (the shell in web/ places it so):
// mouse positions outside the canvas are taken relative to the viewport.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"

namespace engine {

namespace {

// The bodies are JavaScript, which clang-format would break.
// clang-format off

// Kept as a member of Module, so the page and its tests can tell that frames are being drawn.
EM_JS(void, ts_publish_frames, (double frames), { Module["tilestackFrames"] = frames; });

EM_JS(double, ts_page_time, (), { return performance.now(); });

EM_JS(int, ts_browser_locale, (char* out, int capacity), {
    var tag = String((navigator.languages && navigator.languages[0]) || navigator.language || "");
    stringToUTF8(tag, out, capacity);
    return lengthBytesUTF8(tag);
});

// Data loading: most pictures come in a second pack that the page fetches after the first
// frame (index.html); until it is in, a picture not there yet is on its way.
EM_JS(int, ts_files_arriving, (), { return Module["tilestackRestPending"] ? 1 : 0; });

// clang-format on

class WebPage final : public Platform {
  public:
    static constexpr int kMaxCanvasSide = 4096; // pixels; the ratio is lowered beyond it

    WebPage(Runtime& rt, Graphics graphics, std::string canvasSelector)
        : Platform(rt, std::move(graphics)), canvas_(std::move(canvasSelector)) {
        filesStillArriving = [] { return ts_files_arriving() != 0; }; // data loading
    }
    ~WebPage() override;

    // Makes a WebGL2 context current on the canvas, then listens to the page's events.
    bool open() override;
    // Hands the frames to requestAnimationFrame and returns.
    int run() override;
    void frame(double nowSeconds) override;

    // Page pixels (CSS, from the canvas's top left) to screen pixels (y up from the bottom).
    Vec2 toScreen(double cssX, double cssY) const;
    bool glReady() const { return context_ != 0 && !lost_; }

    // Event entry points for the html5 callbacks.
    struct Events;

  private:
    bool createContext();
    void attach();
    void updateSize();
    void attachCanvas();
    void detachCanvas();
    void restoreContext();

    std::string canvas_;
    int context_ = 0; // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    bool attached_ = false;
    bool lost_ = false;
    bool restorePending_ = false;
    bool redraw_ = true; // the canvas's picture must be drawn again (new, resized, restored)
    bool quitReported_ = false;
    bool mouseHeld_ = false;
    int width_ = 0, height_ = 0;              // drawing buffer, pixels
    double cssWidth_ = 0.0, cssHeight_ = 0.0; // canvas on the page, CSS pixels
};

// The html5 callbacks; `user` is the page.
struct WebPage::Events {
    static WebPage& page(void* user) { return *static_cast<WebPage*>(user); }

    static EM_BOOL touch(int type, const EmscriptenTouchEvent* e, void* user) {
        WebPage& p = page(user);
        Input& in = p.rt_.input();
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const Vec2 pos = p.toScreen(t.targetX, t.targetY);
            switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                in.touchBegan(static_cast<int>(t.identifier), pos);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                in.touchMoved(static_cast<int>(t.identifier), pos);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                in.touchEnded(static_cast<int>(t.identifier), pos);
                break;
            default:
                in.touchCanceled(static_cast<int>(t.identifier));
                break;
            }
        }
        // Kept from the browser: no scrolling, zooming, long-press menu or emulated mouse events.
        // A touchcancel cannot be kept (it is never cancelable, and Chromium logs an error
        // for every attempt).
        return type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? EM_FALSE : EM_TRUE;
    }

    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* e, void* user) {
        if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
        WebPage& p = page(user);
        Input& in = p.rt_.input();
        const Vec2 pos = p.toScreen(e->targetX, e->targetY);
        switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            p.mouseHeld_ = true;
            if (p.audio_) p.audio_->userGesture();
            in.touchBegan(kMouseTouch, pos);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (!p.mouseHeld_) return EM_FALSE;
            p.mouseHeld_ = false;
            in.touchEnded(kMouseTouch, pos);
            return EM_FALSE;
        default:
            if (p.mouseHeld_)
                in.touchMoved(kMouseTouch, pos);
            else
                in.pointerMove(pos);
            if (e->buttons & 6) // a right or middle drag pans the view
                in.panDrag(p.toScreen(e->targetX - e->movementX, e->targetY - e->movementY), pos);
            return EM_FALSE;
        }
    }

    static EM_BOOL wheel(int, const EmscriptenWheelEvent* e, void* user) {
        WebPage& p = page(user);
        const double notches =
            e->deltaMode == DOM_DELTA_PIXEL ? e->deltaY / 100.0 : e->deltaY / 3.0;
        p.rt_.input().wheel(p.toScreen(e->mouse.targetX, e->mouse.targetY),
                            static_cast<float>(-notches));
        return EM_TRUE;
    }

    static EM_BOOL key(int, const EmscriptenKeyboardEvent* e, void* user) {
        Key k;
        if (std::strcmp(e->key, "Escape") == 0 || e->keyCode == 27)
            k = Key::Escape;
        else if (std::strcmp(e->key, "PageUp") == 0 || e->keyCode == 33)
            k = Key::PageUp;
        else if (std::strcmp(e->key, "PageDown") == 0 || e->keyCode == 34)
            k = Key::PageDown;
        else
            return EM_FALSE; // every other key keeps its browser meaning
        if (e->repeat) return EM_TRUE;
        WebPage& p = page(user);
        if (p.audio_) p.audio_->userGesture();
        p.rt_.input().keyDown(k);
        return EM_TRUE;
    }

    static EM_BOOL visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        WebPage& p = page(user);
        if (e->hidden)
            p.mouseHeld_ = false;
        else
            p.redraw_ = true; // whatever the browser kept of the canvas, it is drawn again
        p.setHidden(e->hidden);
        return EM_FALSE;
    }

    static EM_BOOL blur(int, const EmscriptenFocusEvent*, void* user) {
        // A finger or button held while the window loses focus never comes up here.
        page(user).mouseHeld_ = false;
        page(user).rt_.input().cancelAll();
        return EM_FALSE;
    }

    static EM_BOOL glLost(int, const void*, void* user) {
        WebPage& p = page(user);
        p.rt_.log().write("web: WebGL context lost");
        p.lost_ = true;
        p.restorePending_ = false;
        if (p.graphics_.contextLost) p.graphics_.contextLost();
        return EM_TRUE; // preventDefault: tells the browser we want the context back
    }

    static EM_BOOL glRestored(int, const void*, void* user) {
        // Made again at the start of the next frame, outside the browser's event dispatch.
        page(user).restorePending_ = true;
        return EM_TRUE;
    }

    static EM_BOOL frame(double nowMs, void* user) {
        page(user).frame(nowMs / 1000.0);
        return EM_TRUE;
    }
};

WebPage::~WebPage() {
    if (attached_) {
        detachCanvas();
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
        emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
    }
    if (context_) emscripten_webgl_destroy_context(context_);
}

bool WebPage::createContext() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE; // the game covers the whole canvas; an opaque one composites faster
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;
    // Multisampling at every pixel ratio: without it a tile's outline is stair-stepped even at
    // three device pixels to a CSS pixel. What it costs is paid for by drawing only what
    // changed and drawing still batches without instances. (Our page makes the canvas' context
    // first with these same attributes, and the canvas hands that one back here.)
    attrs.antialias = EM_TRUE;
    attrs.premultipliedAlpha = EM_TRUE;
    // The canvas keeps its picture from frame to frame, so that a frame draws only what changed
    // (a light sweeping over six small previews, a ticking clock) rather than every pixel of a
    // phone's screen: the browser pays for that with one copy of the picture a frame it draws.
    attrs.preserveDrawingBuffer = EM_TRUE;
    // The renderer uses WebGL2's core alone; turning every extension on costs the start tens
    // of milliseconds (one query to the GPU process each).
    attrs.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx =
        emscripten_webgl_create_context(canvas_.c_str(), &attrs);
    if (ctx <= 0) {
        rt_.log().error("web: this browser cannot make a WebGL2 context on " + canvas_);
        return false;
    }
    if (emscripten_webgl_make_context_current(ctx) != EMSCRIPTEN_RESULT_SUCCESS) {
        emscripten_webgl_destroy_context(ctx);
        rt_.log().error("web: the WebGL2 context cannot be made current");
        return false;
    }
    context_ = static_cast<int>(ctx);
    lost_ = false;
    if (graphics_.keptPicture) graphics_.keptPicture(true);
    updateSize();
    if (graphics_.contextReady && !graphics_.contextReady()) {
        rt_.log().error("web: the renderer cannot use the WebGL2 context");
        emscripten_webgl_destroy_context(ctx);
        context_ = 0;
        return false;
    }
    return true;
}

bool WebPage::open() {
    if (!createContext()) return false;
    attach();
    if (audio_) audio_->opened();
    return true;
}

void WebPage::attach() {
    if (attached_) return;
    attached_ = true;
    attachCanvas();
    // Released or moved off the canvas still counts; the canvas sits at the viewport's top left.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, Events::mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, Events::mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, Events::key);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, Events::blur);
    emscripten_set_visibilitychange_callback(this, false, Events::visibility);
    EmscriptenVisibilityChangeEvent status;
    if (emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS)
        setHidden(status.hidden);
}

// Listeners on the canvas itself. Destroying a context drops every listener of its canvas, so
// these are set again after a restore.
void WebPage::attachCanvas() {
    const char* c = canvas_.c_str();
    emscripten_set_touchstart_callback(c, this, false, Events::touch);
    emscripten_set_touchmove_callback(c, this, false, Events::touch);
    emscripten_set_touchend_callback(c, this, false, Events::touch);
    emscripten_set_touchcancel_callback(c, this, false, Events::touch);
    emscripten_set_mousedown_callback(c, this, false, Events::mouse);
    emscripten_set_wheel_callback(c, this, false, Events::wheel);
    emscripten_set_webglcontextlost_callback(c, this, false, Events::glLost);
    emscripten_set_webglcontextrestored_callback(c, this, false, Events::glRestored);
}

void WebPage::detachCanvas() {
    const char* c = canvas_.c_str();
    emscripten_set_touchstart_callback(c, nullptr, false, nullptr);
    emscripten_set_touchmove_callback(c, nullptr, false, nullptr);
    emscripten_set_touchend_callback(c, nullptr, false, nullptr);
    emscripten_set_touchcancel_callback(c, nullptr, false, nullptr);
    emscripten_set_mousedown_callback(c, nullptr, false, nullptr);
    emscripten_set_wheel_callback(c, nullptr, false, nullptr);
    emscripten_set_webglcontextlost_callback(c, nullptr, false, nullptr);
    emscripten_set_webglcontextrestored_callback(c, nullptr, false, nullptr);
}

int WebPage::run() {
    // The first frame at once rather than at the next animation frame: the browser shows it
    // with its next picture either way, and that may be one display refresh sooner.
    frame(ts_page_time() / 1000.0);
    emscripten_request_animation_frame_loop(Events::frame, this);
    return 0;
}

void WebPage::restoreContext() {
    restorePending_ = false;
    if (context_) emscripten_webgl_destroy_context(context_);
    context_ = 0;
    if (!createContext()) return; // logged; frames go on without drawing
    redraw_ = true;
    if (attached_) attachCanvas();
    rt_.log().write("web: WebGL context restored");
}

void WebPage::frame(double now) {
    if (hidden_) return; // time stands still while nobody sees the page
    if (restorePending_) restoreContext();

    const float dt = delta(now);
    updateSize();
    rt_.frame(dt);
    ++frames_;
    if (audio_) audio_->afterFrame(dt);
    // An animation frame that is not drawn leaves the canvas's last picture on the page.
    if (glReady() && graphics_.draw && graphics_.draw(width_, height_, redraw_)) redraw_ = false;
    ts_publish_frames(static_cast<double>(frames_));
    if (frames_ == 1)
        rt_.log().write("web: first frame " + std::to_string(std::lround(ts_page_time())) +
                        " ms after navigation");
    if (rt_.quitRequested() && !quitReported_) {
        quitReported_ = true; // a page cannot close itself; the game stays where it is
        rt_.log().write("web: quit requested; a browser page stays open");
    }
}

void WebPage::updateSize() {
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size(canvas_.c_str(), &cssW, &cssH);
    double ratio = emscripten_get_device_pixel_ratio();
    if (!(ratio > 0.0)) ratio = 1.0;
    const double longest = std::max(cssW, cssH);
    if (longest * ratio > kMaxCanvasSide) ratio = kMaxCanvasSide / longest;
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    if (w != width_ || h != height_) {
        // Setting a size, even the same, makes the drawing buffer again (the page sizes the
        // canvas before it makes the context, so the first frame need not).
        int nowW = 0, nowH = 0;
        emscripten_get_canvas_element_size(canvas_.c_str(), &nowW, &nowH);
        if (nowW != w || nowH != h)
            emscripten_set_canvas_element_size(canvas_.c_str(), w, h); // clears the canvas
        redraw_ = true;
        width_ = w;
        height_ = h;
    }
    cssWidth_ = cssW;
    cssHeight_ = cssH;
    Screen& s = rt_.screen();
    s.width = w;
    s.height = h;
    s.pixelRatio = static_cast<float>(ratio);
}

Vec2 WebPage::toScreen(double cssX, double cssY) const {
    const double sx = cssWidth_ > 0.0 ? width_ / cssWidth_ : 1.0;
    const double sy = cssHeight_ > 0.0 ? height_ / cssHeight_ : 1.0;
    return Vec2(static_cast<float>(cssX * sx), static_cast<float>(height_ - cssY * sy));
}

} // namespace

std::string systemLocale() {
    char buf[128];
    const int n = ts_browser_locale(buf, sizeof buf);
    return n > 0 ? std::string(buf) : std::string();
}

std::string defaultAssetRoot(const char*) {
    return "/assets"; // the data file's folder
}

std::unique_ptr<Platform> makeWebPlatform(Runtime& rt, Graphics graphics,
                                          const std::string& canvasSelector) {
    return std::make_unique<WebPage>(rt, std::move(graphics), canvasSelector);
}

} // namespace engine
