// The desktop front end: an SDL2 window with an OpenGL ES 3.0 context (4x multisampled when
// the driver gives it); the mouse as the primary pointer and, while the left button is held, as
// a finger (Platform::kMouseTouch), so one-finger drags work with it; real touches when the
// device has them (ids 1 and up); the window's drawable size and pixel ratio as the screen.
// Frames are paced to the display's refresh rate (60 a second when it has none); a frame that
// changes nothing on screen is neither drawn nor swapped. A minimised window runs no frames.
#include <EGL/egl.h>
#include <SDL.h>
#include <dlfcn.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/bench_marks.h"
#include "engine/platform/platform.h"
#include "engine/platform/screenshot.h"
#include "engine/render/gl/gl.h"
// Last: Xlib's macros (None, Bool, Status...) reach nothing else.
#include <SDL_syswm.h>

namespace engine {

namespace {

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

bool open(Window& w, const DesktopOptions& o, bool multisample, bool hidden = false) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (hidden) flags |= SDL_WINDOW_HIDDEN;
    w.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                o.width, o.height, flags);
    if (!w.window) return false;
    w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) {
        SDL_DestroyWindow(w.window);
        w.window = nullptr;
        return false;
    }
    return true;
}

// Asks EGL to keep the window's picture across swaps (EGL_BUFFER_PRESERVED), so that a frame
// may draw only what changed. True when the surface does so now.
bool keepPicture() {
    using GetDisplay = EGLDisplay(EGLAPIENTRY*)();
    using GetSurface = EGLSurface(EGLAPIENTRY*)(EGLint);
    using SurfaceAttrib = EGLBoolean(EGLAPIENTRY*)(EGLDisplay, EGLSurface, EGLint, EGLint);
    using QuerySurface = EGLBoolean(EGLAPIENTRY*)(EGLDisplay, EGLSurface, EGLint, EGLint*);
    const auto display =
        reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
    const auto surface =
        reinterpret_cast<GetSurface>(SDL_GL_GetProcAddress("eglGetCurrentSurface"));
    const auto set = reinterpret_cast<SurfaceAttrib>(SDL_GL_GetProcAddress("eglSurfaceAttrib"));
    const auto query = reinterpret_cast<QuerySurface>(SDL_GL_GetProcAddress("eglQuerySurface"));
    if (!display || !surface || !set || !query) return false;
    const EGLDisplay d = display();
    const EGLSurface s = surface(EGL_DRAW);
    if (d == EGL_NO_DISPLAY || s == EGL_NO_SURFACE) return false;
    EGLint behaviour = 0;
    return set(d, s, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) &&
           query(d, s, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
}

// Loads the GL driver on a thread of its own while SDL starts: initialising EGL on the default
// display reads the driver and its libraries (a software one brings LLVM, some 20 ms), which
// SDL's own EGL display then finds in memory. Ends before the window is shown.
class DriverWarmUp {
  public:
    DriverWarmUp() {
        try {
            thread_ = std::thread([this] {
                lib_ = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
                if (!lib_) return;
                using GetDisplay = EGLDisplay(EGLAPIENTRY*)(EGLNativeDisplayType);
                using Initialize = EGLBoolean(EGLAPIENTRY*)(EGLDisplay, EGLint*, EGLint*);
                const auto get = reinterpret_cast<GetDisplay>(dlsym(lib_, "eglGetDisplay"));
                const auto init = reinterpret_cast<Initialize>(dlsym(lib_, "eglInitialize"));
                if (!get || !init) return;
                const EGLDisplay d = get(EGL_DEFAULT_DISPLAY);
                if (d != EGL_NO_DISPLAY && init(d, nullptr, nullptr)) display_ = d;
            });
        } catch (const std::system_error&) {
        }
    }
    ~DriverWarmUp() { finish(); }
    // Once SDL's context holds the driver: lets go of the warm-up's display.
    void finish() {
        if (thread_.joinable()) thread_.join();
        if (display_ != EGL_NO_DISPLAY) {
            using Terminate = EGLBoolean(EGLAPIENTRY*)(EGLDisplay);
            if (const auto end = reinterpret_cast<Terminate>(dlsym(lib_, "eglTerminate")))
                end(display_);
            display_ = EGL_NO_DISPLAY;
        }
        if (lib_) dlclose(lib_);
        lib_ = nullptr;
    }

  private:
    std::thread thread_;
    void* lib_ = nullptr;
    EGLDisplay display_ = EGL_NO_DISPLAY;
};

// Sets an X11 window's background to `color` (the X server paints it when the window is mapped
// or exposed, with no GL frame), or with null back to none (exposed parts keep the GL picture
// until it is drawn again). False where that cannot be done (not X11, not a true-colour visual).
// Xlib is in the process with SDL; its functions are looked up, not linked.
bool windowBackground(SDL_Window* window, const Vec3* color) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    using GetAttributes = Status (*)(Display*, ::Window, XWindowAttributes*);
    using SetPixel = int (*)(Display*, ::Window, unsigned long);
    using SetPixmap = int (*)(Display*, ::Window, Pixmap);
    using ClearWindow = int (*)(Display*, ::Window);
    using Flush = int (*)(Display*);
    const auto attributes =
        reinterpret_cast<GetAttributes>(dlsym(RTLD_DEFAULT, "XGetWindowAttributes"));
    const auto setPixel = reinterpret_cast<SetPixel>(dlsym(RTLD_DEFAULT, "XSetWindowBackground"));
    const auto setPixmap =
        reinterpret_cast<SetPixmap>(dlsym(RTLD_DEFAULT, "XSetWindowBackgroundPixmap"));
    const auto clear = reinterpret_cast<ClearWindow>(dlsym(RTLD_DEFAULT, "XClearWindow"));
    const auto flush = reinterpret_cast<Flush>(dlsym(RTLD_DEFAULT, "XFlush"));
    if (!attributes || !setPixel || !setPixmap || !clear || !flush) return false;
    Display* d = info.info.x11.display;
    const ::Window xw = info.info.x11.window;
    if (!color) {
        setPixmap(d, xw, None);
        flush(d);
        return true;
    }
    XWindowAttributes a;
    if (!attributes(d, xw, &a) || !a.visual || a.visual->c_class != TrueColor) return false;
    auto channel = [](float c, unsigned long mask) {
        if (!mask) return 0ul;
        const int shift = __builtin_ctzl(mask);
        const unsigned long most = mask >> shift;
        return static_cast<unsigned long>(
                   std::lround(std::clamp(c, 0.0f, 1.0f) * static_cast<float>(most)))
               << shift;
    };
    setPixel(d, xw,
             channel(color->r, a.visual->red_mask) | channel(color->g, a.visual->green_mask) |
                 channel(color->b, a.visual->blue_mask));
    clear(d, xw);
    flush(d);
    return true;
}

// Window points to screen pixels, y up.
struct Mapping {
    int winW = 1, winH = 1, fbW = 1, fbH = 1;
    Vec2 point(float x, float y) const {
        const float sx = static_cast<float>(fbW) / static_cast<float>(std::max(1, winW));
        const float sy = static_cast<float>(fbH) / static_cast<float>(std::max(1, winH));
        return Vec2(x * sx, (static_cast<float>(winH) - y) * sy);
    }
    Vec2 normalized(float x, float y) const { // touch events: 0..1 of the window
        return Vec2(x * static_cast<float>(fbW), (1.0f - y) * static_cast<float>(fbH));
    }
};

using Clock = std::chrono::steady_clock;

class Desktop final : public Platform {
  public:
    Desktop(Runtime& rt, Graphics graphics, const DesktopOptions& o)
        : Platform(rt, std::move(graphics)), o_(o) {
        stopAfter(o.frames);
#ifdef __GLIBC__
        // Large blocks (decoded pictures, the GL driver's buffers) come from the system and
        // go back to it when freed, rather than staying in the heap once glibc's threshold has
        // risen past them; and two heaps for all threads rather than one per thread (the
        // driver starts a dozen). About 4 MiB less memory, none of it in use. Set before any
        // thread starts: the first pictures are read while the window opens.
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        mallopt(M_ARENA_MAX, 2);
#endif
        // The game takes no typed text, so X11's input method needs no compose table: reading
        // the system's (thousands of lines, a character at a time) is about half of SDL's start
        // there. A table the user names is read as before. Set before any thread starts (the
        // driver reads the environment as it loads).
        setenv("XCOMPOSEFILE", "/dev/null", 0);
        // Without a session bus address, the D-Bus library SDL starts with would fork the game to
        // run dbus-launch; a fork while the driver and picture threads run can leave the child
        // stuck before it starts the program, and SDL's start waits for it for good. With no bus
        // named, there is none to find (SDL then goes without its screensaver and input-method
        // services, which the game does not need).
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        // The driver loads from here on, while the first scene is built and its pictures read
        // and SDL starts.
        warmUp_ = std::make_unique<DriverWarmUp>();
    }
    ~Desktop() override {
        // The renderer lets go of its GPU objects while their context is still there.
        if (w_.context && graphics_.contextLost) graphics_.contextLost();
    }

    bool open() override;
    int run() override;
    void frame(double now) override;

  private:
    void updateScreen();
    void handle(const SDL_Event& e);
    int fingerId(SDL_FingerID f);
    double now() const {
        return std::chrono::duration<double>(Clock::now() - start_).count();
    }

    DesktopOptions o_;
    Window w_;
    Mapping map_;
    BenchMarks marks_;
    std::map<SDL_FingerID, int> fingers_; // SDL finger ids to our touch ids (1 and up)
    bool mouseHeld_ = false;
    bool running_ = true;
    bool redraw_ = true; // the window's picture must be drawn again (new, resized, exposed)
    int status_ = 0;
    double period_ = 1.0 / 60.0; // seconds per frame shown
    Clock::time_point start_ = Clock::now();
    bool greenBackground_ = false;         // the window's X background is the first colour
    std::unique_ptr<DriverWarmUp> warmUp_; // until the window's context is there
};

bool Desktop::open() {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1"); // the same EGL/GLES driver as libGLESv2
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as touches only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tilestack: no video: %s\n", SDL_GetError());
        return false;
    }
    Window& w = w_;
    // MSAA: 4x where a GPU does it, none where the driver draws on the CPU (Mesa's llvmpipe
    // under a virtual display), which holds four samples a pixel in memory (about 28 MiB at
    // 1280x720) and spends a good part of its start on them. The first window opens hidden
    // until it is known to stay.
    if (!engine::open(w, o_, false, true)) {
        std::fprintf(stderr, "tilestack: no OpenGL ES 3.0 window: %s\n", SDL_GetError());
        return false;
    }
    warmUp_.reset(); // SDL's context holds the driver now
    const std::string glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = glRenderer.find("llvmpipe") != std::string::npos ||
                          glRenderer.find("softpipe") != std::string::npos ||
                          glRenderer.find("SwiftShader") != std::string::npos;
    // The first pixels: the X server fills the window with the first colour as it maps it,
    // with no GL frame (a clear and swap would hold the first picture back by about 10 ms on a
    // software driver). Where it cannot, the window is cleared and swapped below.
    if (software) {
        greenBackground_ = windowBackground(w.window, &o_.firstColor);
        SDL_ShowWindow(w.window);
    } else {
        SDL_GL_DeleteContext(w.context);
        SDL_DestroyWindow(w.window);
        w.context = nullptr;
        w.window = nullptr;
        if (!engine::open(w, o_, true) && !engine::open(w, o_, false)) {
            std::fprintf(stderr, "tilestack: no OpenGL ES 3.0 window: %s\n", SDL_GetError());
            return false;
        }
        greenBackground_ = windowBackground(w.window, &o_.firstColor);
    }
    SDL_GL_SetSwapInterval(o_.vsync ? 1 : 0);
    // A software driver pays for every pixel: there the picture is kept between frames and a
    // frame draws only the part that changed (a turning model, a ticking clock). A GPU draws
    // whole frames, as it may pay for a kept picture with a copy every frame.
    const bool kept = software && keepPicture();
    if (graphics_.softwareDrawing) graphics_.softwareDrawing(kept);
    // Pixels at once, before anything is loaded: the window is cleared and shown.
    if (!greenBackground_) {
        glClearColor(o_.firstColor.r, o_.firstColor.g, o_.firstColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(w.window);
    }
    marks_.firstPixels();

    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(w.window)), &mode) == 0 &&
        mode.refresh_rate >= 30 && mode.refresh_rate <= 500)
        period_ = 1.0 / mode.refresh_rate;
    int samples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    rt_.log().write(std::string("GL: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                    ", " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
                    std::to_string(samples) + "x MSAA" + (kept ? ", changed parts redrawn" : ""));
    updateScreen();
    if (graphics_.contextReady && !graphics_.contextReady()) {
        std::fprintf(stderr, "tilestack: the GL context cannot be used\n");
        return false;
    }
    if (audio_) audio_->opened();
    return true;
}

void Desktop::updateScreen() {
    SDL_GetWindowSize(w_.window, &map_.winW, &map_.winH);
    SDL_GL_GetDrawableSize(w_.window, &map_.fbW, &map_.fbH);
    Screen& s = rt_.screen();
    s.width = std::max(1, map_.fbW);
    s.height = std::max(1, map_.fbH);
    s.pixelRatio = static_cast<float>(s.width) / static_cast<float>(std::max(1, map_.winW));
}

int Desktop::fingerId(SDL_FingerID f) {
    auto it = fingers_.find(f);
    if (it != fingers_.end()) return it->second;
    int id = 1;
    for (;; ++id) {
        bool used = false;
        for (auto& [k, v] : fingers_) used |= v == id;
        if (!used) break;
    }
    fingers_[f] = id;
    return id;
}

void Desktop::handle(const SDL_Event& e) {
    Input& in = rt_.input();
    switch (e.type) {
    case SDL_QUIT:
        rt_.setHidden(true); // closed: the game keeps what it would keep when hidden
        running_ = false;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateScreen();
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            mouseHeld_ = false;
            fingers_.clear();
            setHidden(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            setHidden(false);
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            in.cancelAll();
            mouseHeld_ = false;
            fingers_.clear();
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseHeld_ = true;
        if (audio_) audio_->userGesture();
        in.touchBegan(kMouseTouch,
                      map_.point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
            !mouseHeld_)
            break;
        mouseHeld_ = false;
        in.touchEnded(kMouseTouch,
                      map_.point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        in.wheel(map_.point(static_cast<float>(mx), static_cast<float>(my)),
                 static_cast<float>(e.wheel.y));
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        const Vec2 p = map_.point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        if (e.motion.state & (SDL_BUTTON_RMASK | SDL_BUTTON_MMASK)) // a right or middle drag pans
            in.panDrag(map_.point(static_cast<float>(e.motion.x - e.motion.xrel),
                                  static_cast<float>(e.motion.y - e.motion.yrel)),
                       p);
        if (mouseHeld_)
            in.touchMoved(kMouseTouch, p);
        else
            in.pointerMove(p);
        break;
    }
    case SDL_FINGERDOWN:
        if (audio_) audio_->userGesture();
        in.touchBegan(fingerId(e.tfinger.fingerId), map_.normalized(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        in.touchMoved(fingerId(e.tfinger.fingerId), map_.normalized(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERUP:
        in.touchEnded(fingerId(e.tfinger.fingerId), map_.normalized(e.tfinger.x, e.tfinger.y));
        fingers_.erase(e.tfinger.fingerId);
        break;
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (audio_) audio_->userGesture();
        if (e.key.keysym.sym == SDLK_ESCAPE) in.keyDown(Key::Escape);
        if (e.key.keysym.sym == SDLK_PAGEUP) in.keyDown(Key::PageUp);
        if (e.key.keysym.sym == SDLK_PAGEDOWN) in.keyDown(Key::PageDown);
        break;
    default:
        break;
    }
}

int Desktop::run() {
    // Frames start at most one display period apart: without vsync (Xvfb, a driver that
    // ignores it) the loop sleeps the rest of the period; with it, the swap waits anyway.
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period_));
    auto next = Clock::now();
    while (running_ && !rt_.quitRequested() && !framesDone()) {
        SDL_Event e;
        if (hidden_) {
            // Nothing is shown: wait for the window to come back, time stands still.
            if (SDL_WaitEventTimeout(&e, 100)) handle(e);
            next = Clock::now();
            continue;
        }
        while (SDL_PollEvent(&e)) handle(e);
        if (!running_ || hidden_) continue;
        frame(now());
        next += period;
        const auto t = Clock::now();
        if (next > t)
            std::this_thread::sleep_until(next);
        else
            next = t; // late: no catching up with a burst of frames
    }
    if (audio_) audio_->closing();
    return status_;
}

void Desktop::frame(double now) {
    const float dt = delta(now);
    rt_.frame(dt);
    ++frames_;
    if (audio_) audio_->afterFrame(dt);
    const bool shot = framesDone() && !o_.screenshotPath.empty();
    const bool drew = graphics_.draw && graphics_.draw(map_.fbW, map_.fbH, redraw_ || shot);
    if (shot && !writeScreenshot(o_.screenshotPath, map_.fbW, map_.fbH)) status_ = 1;
    if (!drew) return; // the picture on screen is this frame's
    redraw_ = false;
    SDL_GL_SwapWindow(w_.window);
    marks_.shown(rt_.sceneName());
    if (greenBackground_) greenBackground_ = !windowBackground(w_.window, nullptr);
    if (o_.afterFirstFrame) {
        const auto after = std::move(o_.afterFirstFrame);
        o_.afterFirstFrame = nullptr;
        after();
    }
}

} // namespace

std::unique_ptr<Platform> makeDesktopPlatform(Runtime& rt, Graphics graphics,
                                              const DesktopOptions& options) {
    return std::make_unique<Desktop>(rt, std::move(graphics), options);
}

} // namespace engine
