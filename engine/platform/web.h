// The web front end: runs the game in a browser page with Emscripten's html5 and WebGL2 APIs.
//
// The page owns one canvas that fills it. Every animation frame the canvas's drawing buffer is
// sized to its CSS size times the device pixel ratio (Screen.pixelRatio), the runtime runs one
// frame and the renderer draws it. Between frames the page's events feed the runtime's input:
//
//   touches   each finger is a touch (the browser's id; position in pixels, y up from the bottom);
//             the first finger is also the primary pointer (Input does that);
//   mouse     the left button is the primary pointer;
//   keys      Escape, PageUp and PageDown going down (not the key's repeats);
//   hidden    while the page is hidden no frame runs and every touch is cancelled; the first frame
//             after it shows again gets kResumeDelta, not the time it was hidden;
//   GL lost   the renderer forgets its GPU objects; when the browser restores the context, a new
//             one is made on the same canvas and the renderer starts again.
//
// Handled events are kept from the browser (no scrolling, zooming or long-press menu); together
// with the page's CSS (touch-action: none) the canvas behaves like a native game view.
// Frame deltas are clamped to kMaxDelta. The page counts its frames in Module.tilestackFrames.
//
// The page expects its canvas at the top left of the viewport (the shell in web/ places it so):
// mouse positions outside the canvas are taken relative to the viewport.
#pragma once

#include <functional>
#include <string>

#include "engine/math/math.h"

namespace engine {

class Runtime;

// What the page needs from the renderer; any of them may be empty.
struct WebGraphics {
    std::function<bool()> contextReady; // a WebGL2 context is current: made or restored
    std::function<void()> contextLost;  // forget every GPU object without deleting it
    std::function<void(int width, int height)> draw; // after each frame, into the canvas
};

class WebPage {
  public:
    static constexpr float kMaxDelta = 0.1f;           // seconds
    static constexpr float kResumeDelta = 1.0f / 60.f; // first frame, and after being hidden
    static constexpr int kMaxCanvasSide = 4096;        // pixels; the ratio is lowered beyond it

    WebPage(Runtime& rt, WebGraphics graphics, std::string canvasSelector = "#canvas");
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Makes a WebGL2 context (antialiased) current on the canvas and calls contextReady.
    // False when the browser has no WebGL2 (the reason is logged).
    bool createContext();
    // Starts listening to the page's events.
    void attach();
    // Runs animationFrame on every requestAnimationFrame until the page closes.
    void run();

    // One animation frame at `nowMs` (the browser's frame timestamp, in milliseconds).
    void animationFrame(double nowMs);

    // Page pixels (CSS, from the canvas's top left) to screen pixels (y up from the bottom).
    Vec2 toScreen(double cssX, double cssY) const;

    long long frames() const { return frames_; }
    bool hidden() const { return hidden_; }
    bool glLost() const { return lost_; }
    bool glReady() const { return context_ != 0 && !lost_; }

    // Event entry points for the html5 callbacks (web.cpp).
    struct Events;

  private:
    void updateSize();
    void attachCanvas();
    void detachCanvas();
    void restoreContext();
    void setHidden(bool hidden);

    Runtime& rt_;
    WebGraphics graphics_;
    std::string canvas_;
    int context_ = 0; // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    bool attached_ = false;
    bool hidden_ = false;
    bool resume_ = true; // the next frame gets kResumeDelta
    bool lost_ = false;
    bool restorePending_ = false;
    bool quitReported_ = false;
    double lastFrameMs_ = 0.0;
    long long frames_ = 0;
    int width_ = 0, height_ = 0;              // drawing buffer, pixels
    double cssWidth_ = 0.0, cssHeight_ = 0.0; // canvas on the page, CSS pixels
};

// The browser's preferred language tag: navigator.languages[0] || navigator.language ("" if
// none). engine::languageFromLocale turns it into a language name.
std::string browserLocale();

} // namespace engine
