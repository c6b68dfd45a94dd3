#include "engine/platform/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/render/gl/gl.h"
#include "engine/render/gl/image_file.h"
#include "engine/render/renderer.h"

namespace engine {

std::string defaultAssetRoot(const char* argv0) {
    if (const char* env = std::getenv("TILESTACK_ASSETS"); env && *env) return env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = std::filesystem::absolute(argv0 ? argv0 : ".", ec);
    return (exe.parent_path() / "assets").string();
}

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

bool open(Window& w, const DesktopOptions& o, bool multisample) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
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

} // namespace

int runDesktop(Runtime& rt, const DesktopOptions& o) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1"); // the same EGL/GLES driver as libGLESv2
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as touches only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tilestack: no video: %s\n", SDL_GetError());
        return 1;
    }
    Window w;
    // MSAA: 4x where a GPU does it, none where the driver draws on the CPU (Mesa's llvmpipe
    // under a virtual display), which holds four samples a pixel in memory (about 28 MiB at
    // 1280x720) and spends a good part of its start on them.
    DesktopOptions first = o;
    first.hidden = true; // shown once it is known to stay
    if (!open(w, first, false)) {
        std::fprintf(stderr, "tilestack: no OpenGL ES 3.0 window: %s\n", SDL_GetError());
        return 1;
    }
    const std::string glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = glRenderer.find("llvmpipe") != std::string::npos ||
                          glRenderer.find("softpipe") != std::string::npos ||
                          glRenderer.find("SwiftShader") != std::string::npos;
    if (software) {
        if (!o.hidden) SDL_ShowWindow(w.window);
    } else {
        SDL_GL_DeleteContext(w.context);
        SDL_DestroyWindow(w.window);
        w.context = nullptr;
        w.window = nullptr;
        if (!open(w, o, true) && !open(w, o, false)) {
            std::fprintf(stderr, "tilestack: no OpenGL ES 3.0 window: %s\n", SDL_GetError());
            return 1;
        }
    }
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    int samples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    rt.log().write(std::string("GL: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                   ", " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
                   std::to_string(samples) + "x MSAA");

    Renderer renderer;
    std::string shownScene; // the scene of the last frame put on screen
    if (!renderer.initGl(rt, o.assetRoot)) {
        std::fprintf(stderr, "tilestack: the GL context cannot be used\n");
        return 1;
    }

    Mapping map;
    auto updateScreen = [&] {
        SDL_GetWindowSize(w.window, &map.winW, &map.winH);
        SDL_GL_GetDrawableSize(w.window, &map.fbW, &map.fbH);
        Screen& s = rt.screen();
        s.width = std::max(1, map.fbW);
        s.height = std::max(1, map.fbH);
        s.pixelRatio = static_cast<float>(s.width) / static_cast<float>(std::max(1, map.winW));
    };
    updateScreen();

    std::map<SDL_FingerID, int> fingers; // SDL finger ids to our touch ids (1 and up)
    auto fingerId = [&](SDL_FingerID f) {
        auto it = fingers.find(f);
        if (it != fingers.end()) return it->second;
        int id = 1;
        for (;; ++id) {
            bool used = false;
            for (auto& [k, v] : fingers) used |= v == id;
            if (!used) break;
        }
        fingers[f] = id;
        return id;
    };
    bool mouseHeld = false;
    Input& in = rt.input();

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double renderMs = 0, buildMs = 0;
    long long n = 0, renderFrames = 0;
    bool running = true;
    while (running && !rt.quitRequested() && (o.frames <= 0 || n < o.frames)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateScreen();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    in.cancelAll();
                    mouseHeld = false;
                    fingers.clear();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                mouseHeld = true;
                in.touchBegan(
                    0, map.point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !mouseHeld)
                    break;
                mouseHeld = false;
                in.touchEnded(
                    0, map.point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                in.wheel(map.point(static_cast<float>(mx), static_cast<float>(my)),
                         static_cast<float>(e.wheel.y));
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                const Vec2 p =
                    map.point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                if (e.motion.state & (SDL_BUTTON_RMASK | SDL_BUTTON_MMASK))
                    in.panDrag(map.point(static_cast<float>(e.motion.x - e.motion.xrel),
                                         static_cast<float>(e.motion.y - e.motion.yrel)),
                               p);
                if (mouseHeld)
                    in.touchMoved(0, p);
                else
                    in.pointerMove(p);
                break;
            }
            case SDL_FINGERDOWN:
                in.touchBegan(fingerId(e.tfinger.fingerId),
                              map.normalized(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                in.touchMoved(fingerId(e.tfinger.fingerId),
                              map.normalized(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                in.touchEnded(fingerId(e.tfinger.fingerId),
                              map.normalized(e.tfinger.x, e.tfinger.y));
                fingers.erase(e.tfinger.fingerId);
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE) in.keyDown(Key::Escape);
                if (e.key.keysym.sym == SDLK_PAGEUP) in.keyDown(Key::PageUp);
                if (e.key.keysym.sym == SDLK_PAGEDOWN) in.keyDown(Key::PageDown);
                break;
            default:
                break;
            }
        }
        if (!running) break;
        const auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        dt = std::clamp(dt, 0.0f, 0.1f);
        rt.frame(dt);
        ++n;

        // Timing: the list build alone, then renderGl (build and submit; the GPU's own work is
        // not waited for).
        if (o.printTiming) glFinish(); // the previous frame's drawing is not counted
        const auto t0 = Clock::now();
        if (o.printTiming) renderer.build(rt);
        const auto t1 = Clock::now();
        renderer.renderGl(rt, map.fbW, map.fbH);
        const auto t2 = Clock::now();
        if (o.printTiming && n > 5) { // past the first frames, which load textures
            buildMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
            renderMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
            ++renderFrames;
        }
        const bool lastFrame = o.frames > 0 && n >= o.frames;
        if (lastFrame && !o.screenshotPath.empty()) {
            glFinish();
            std::vector<unsigned char> px(static_cast<size_t>(map.fbW) *
                                          static_cast<size_t>(map.fbH) * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, map.fbW, map.fbH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
            if (writePngFile(o.screenshotPath, map.fbW, map.fbH, px))
                std::printf("tilestack: screenshot %s (%dx%d)\n", o.screenshotPath.c_str(), map.fbW,
                            map.fbH);
            else
                std::fprintf(stderr, "tilestack: cannot write %s\n", o.screenshotPath.c_str());
        }
        SDL_GL_SwapWindow(w.window);
        if (rt.sceneName() != shownScene) {
            // For whoever times the start (bench/desktop.mjs): this frame is on screen now. On
            // stderr, since the bot's results are stdout.
            shownScene = rt.sceneName();
            std::fprintf(stderr, "tilestack: first frame of %s on screen\n", shownScene.c_str());
        }
    }
    if (o.printTiming && renderFrames > 0) {
        const FrameStats s = renderer.build(rt);
        std::printf(
            "tilestack: build %.3f ms, renderGl (build + submit) %.3f ms per frame over %lld "
            "frames; %d draw calls (%d in the 3D views), %d instances, %d triangles; "
            "textures %.2f MiB\n",
            buildMs / static_cast<double>(renderFrames),
            renderMs / static_cast<double>(renderFrames), renderFrames, s.drawCalls,
            s.sceneDrawCalls, s.instances, s.triangles,
            static_cast<double>(renderer.textureBytes()) / (1024.0 * 1024.0));
    }
    renderer.loseGl();
    return 0;
}

} // namespace engine
