// The desktop front end: an SDL2 window with an OpenGL ES 3.0 context (4x multisampled when
// the driver gives it), the mouse as the primary pointer (and, while the left button is held,
// as touch 0, so one-finger drags work with it), real touches when the device has them, the
// keys Escape, Page Up and Page Down, and the window's size and pixel ratio as the screen.
// Once the first frame of a scene has been swapped to the window, it writes "tilestack: first
// frame of NAME on screen" to stderr (bench/desktop.mjs times the start by it).
#pragma once

#include <string>

#include "engine/core/runtime.h"

namespace engine {

struct DesktopOptions {
    std::string title = "Tilestack";
    int width = 1280, height = 720; // window size in points
    std::string assetRoot;          // folder of the picture files
    long long frames = 0;           // stop after this many frames (0: until the game quits)
    bool vsync = true;
    std::string screenshotPath; // after the last frame, write it to this PNG file
    bool hidden = false;        // no visible window (screenshots)
    bool printTiming = false;   // print the renderer's CPU time per frame at the end
};

// The asset folder: $TILESTACK_ASSETS, else "assets" beside the executable.
std::string defaultAssetRoot(const char* argv0);

// Opens the window and runs the frame loop until the game quits, the window is closed or
// `frames` have run. Returns 0, or 1 when no window or context could be had.
int runDesktop(Runtime& rt, const DesktopOptions& options);

} // namespace engine
