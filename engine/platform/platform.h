// The platform layer: one interface, one file per front end behind it.
//
//   headless.cpp  no window and no GL: a fixed frame delta, as fast as it goes (tests, bots)
//   desktop.cpp   an SDL2 window with an OpenGL ES 3.0 context
//   web.cpp       a browser page: a WebGL2 canvas driven by the browser's animation frames
//
// A front end is made with its make...Platform function, opened, then run:
//
//   auto p = engine::makeDesktopPlatform(rt, graphics, options);
//   if (!p->open()) return 1;  // the window, its GL context and its first pixels
//   ...register the content, load the first scene...
//   return p->run();
//
// What every front end does for the game, the same way:
//   frame loop  run() runs frames until the game quits, the window closes or stopAfter() frames
//               have run, and returns the exit status. The web hands its frames to the browser
//               and returns at once (the page goes on after main has returned).
//   clock       a frame's delta is the time since the last frame, clamped to kMaxDelta; the
//               first frame, and the first after being hidden, get kResumeDelta (delta()).
//               Headless frames take the fixed delta. The desktop paces its frames to the
//               display's rate (60 a second where it has none, e.g. under Xvfb): never more
//               frames than are shown.
//   input       the platform's touches, mouse and keys go into Runtime::input() between frames,
//               in screen pixels, y up from the bottom. The left mouse button is a finger too
//               (touch kMouseTouch), so one-finger drags turn the view with it; the wheel is not
//               read. Keys: Escape, Page Up and Page Down going down (not their repeats).
//   screen      Runtime::screen() is the drawable's size in pixels and its pixel ratio.
//   GL context  open() makes it, clears the window and shows it before anything is loaded,
//               then calls Graphics::contextReady. A lost context (web) calls contextLost, and
//               contextReady again once it is restored. After every frame Graphics::draw is
//               asked for the picture; a frame whose picture equals the one on screen is not
//               drawn nor presented again (see frame_change.h).
//   storage     makeStorage(): the preference store of this build (a file, or the browser's
//               local storage), made before the runtime that reads it.
//   audio       setAudio(): the hook a sound backend plugs into (AudioHook); none by default.
//   visibility  while the window is minimised or the page hidden no frame runs, every touch
//               is cancelled and hidden() is true; onVisibility and the audio hook are told.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/math/math.h"
#include "engine/prefs/prefs.h"

namespace engine {

class Runtime;

// What a front end needs from the renderer; any of them may be empty.
struct Graphics {
    std::function<bool()> contextReady; // a GL context is current: made or restored
    std::function<void()> contextLost;  // forget every GPU object without deleting it
    // Draws the frame into the current framebuffer (width x height pixels) and returns true, or
    // returns false without drawing when its picture equals the last one drawn and `force` is
    // false (the framebuffer is new, was resized or must be read back).
    std::function<bool(int width, int height, bool force)> draw;
    // The front end draws on the CPU (a software GL driver) into a framebuffer that keeps its
    // picture from one frame to the next: a frame then draws only the parts that changed, and a
    // movement of less than a pixel waits until it adds up to one. Without the call, or with
    // false, every frame drawn is drawn whole.
    // (Initialised, so that a brace list of the first three may leave it out.)
    std::function<void(bool)> softwareDrawing = nullptr;
    // The front end's framebuffer keeps its picture from one frame to the next (a browser
    // canvas that preserves its drawing buffer): a frame draws only the parts that changed.
    std::function<void(bool)> keptPicture = nullptr;
};

// Where a sound backend plugs in. The front end calls it from the game thread.
class AudioHook {
  public:
    virtual ~AudioHook() = default;
    virtual void opened() {}          // the platform is open: a device may be opened now
    virtual void userGesture() {}     // a touch, click or key (browsers start sound on one)
    virtual void visibility(bool) {}  // hidden: fall silent; shown: go on
    virtual void afterFrame(float) {} // after every game frame, with its delta
    virtual void closing() {}         // the frame loop has ended
};

class Platform {
  public:
    static constexpr float kMaxDelta = 0.1f;            // seconds
    static constexpr float kResumeDelta = 1.0f / 60.0f; // the first frame, and after hidden
    static constexpr int kMouseTouch = 0x7fffffff;      // the touch id of the left button

    virtual ~Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // The window or canvas and its GL context, cleared and shown; false (with a message) when
    // none can be had. Headless: nothing to open.
    virtual bool open() = 0;
    // The frame loop; returns the exit status: 0, or 1 when drawing failed (e.g. a screenshot
    // could not be written).
    virtual int run() = 0;
    // One frame at `nowSeconds` of the platform's clock: delta, the game's frame, the picture.
    // run() calls it; tests may call it with a clock of their own.
    virtual void frame(double nowSeconds) = 0;

    // The loop ends after `frames` frames in all (0: until the game quits).
    void stopAfter(long long frames) { stopAfter_ = frames; }
    long long frames() const { return frames_; }
    bool hidden() const { return hidden_; }
    void setAudio(AudioHook* audio) { audio_ = audio; }
    std::function<void(bool hidden)> onVisibility;

  protected:
    Platform(Runtime& rt, Graphics graphics) : rt_(rt), graphics_(std::move(graphics)) {}
    bool framesDone() const { return stopAfter_ > 0 && frames_ >= stopAfter_; }
    // Hidden or shown again: touches are let go, the next delta is kResumeDelta, and whoever
    // listens is told.
    void setHidden(bool hidden);
    // The delta of a frame at `now` (seconds), as the clock rule above says.
    float delta(double now);

    Runtime& rt_;
    Graphics graphics_;
    AudioHook* audio_ = nullptr;
    long long stopAfter_ = 0;
    long long frames_ = 0;
    bool hidden_ = false;

  private:
    bool resume_ = true;
    double last_ = 0.0;
};

struct HeadlessOptions {
    long long frames = 0; // 0: until the game quits
    float dt = 1.0f / 60.0f;
};

struct DesktopOptions {
    std::string title = "Tilestack";
    int width = 1280, height = 720; // window size in points
    long long frames = 0;           // stop after this many frames (0: until the game quits)
    bool vsync = true;
    std::string screenshotPath; // after the last frame, write it to this PNG file
    Vec3 firstColor{0.0f};      // the window's first pixels, shown before anything is loaded
    // Runs once the first frame of the game is on screen: slow start-up work that the first
    // picture need not wait for (opening the sound device).
    std::function<void()> afterFirstFrame;
};

std::unique_ptr<Platform> makeHeadlessPlatform(Runtime& rt, const HeadlessOptions& options);
// Only in builds with the desktop window (TS_HAS_DESKTOP).
std::unique_ptr<Platform> makeDesktopPlatform(Runtime& rt, Graphics graphics,
                                              const DesktopOptions& options);
// Only in the web build; `canvasSelector` names the page's canvas.
std::unique_ptr<Platform> makeWebPlatform(Runtime& rt, Graphics graphics,
                                          const std::string& canvasSelector = "#canvas");

// The system's preferred language tag or locale ("zh-TW", "zh_CN.UTF-8"; "" if none): the
// browser's first language, else LC_ALL, LC_MESSAGES or LANG. languageFromLocale names it.
std::string systemLocale();
// The folder of the picture files: $TILESTACK_ASSETS, else "assets" beside the executable; on
// the web the data file's "/assets".
std::string defaultAssetRoot(const char* argv0);

// The preference store of this build: the browser's local storage on the web, else the file
// at `path` (empty: FilePrefs::defaultPath()).
std::unique_ptr<Prefs> makeStorage(const std::string& path, PrefsLogSink log);

} // namespace engine
