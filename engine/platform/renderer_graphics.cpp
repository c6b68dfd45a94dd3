#include "engine/platform/renderer_graphics.h"

#include <chrono>
#include <memory>
#include <utility>

#include "engine/platform/frame_change.h"
#include "engine/platform/frame_timer.h"
#include "engine/render/gl/gl.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
// Pixels a movement must reach on screen before a software driver draws it.
constexpr float kLeastMotion = 1.0f;
} // namespace

Graphics rendererGraphics(Runtime& rt, Renderer& renderer, std::string assetRoot,
                          FrameTimer* timer) {
    auto change = std::make_shared<FrameChange>();
    auto software = std::make_shared<bool>(false), kept = std::make_shared<bool>(false);
    Graphics g;
    g.softwareDrawing = [software](bool on) { *software = on; };
    g.keptPicture = [kept](bool on) { *kept = on; };
    g.contextReady = [&rt, &renderer, change, root = std::move(assetRoot)] {
        *change = FrameChange{}; // a new context has nothing on screen
        return renderer.initGl(rt, root);
    };
    g.contextLost = [&renderer] { renderer.loseGl(); };
    g.draw = [&rt, &renderer, change, software, kept, timer](int width, int height, bool force) {
        using Clock = std::chrono::steady_clock;
        if (timer) glFinish(); // the previous frame's drawing is not counted
        const auto t0 = Clock::now();
        renderer.build(rt);
        const auto t1 = Clock::now();
        FrameDamage damage;
        if (!force) {
            // Only a software driver looks at how far things moved.
            damage = change->damage(renderer.drawList(), *software);
            if (!damage.any) return false;
            // On a software driver every pixel costs: a slow turn is drawn as it moves by a
            // pixel, not 60 times a second by a fraction of one (what is on screen stays
            // within a pixel of this frame's picture).
            if (*software && damage.motion < kLeastMotion) return false;
        }
        // Where the framebuffer keeps the last picture, only what changed is drawn again.
        const bool parts = (*software || *kept) && !force && !damage.whole;
        const FrameStats drawn =
            renderer.drawGl(rt, width, height, parts ? &damage.parts : nullptr);
        // Nothing drawn while a picture is on its way: the frame is drawn again once it is there.
        if (drawn.waiting) return false;
        const auto t2 = Clock::now();
        change->drawn(renderer.drawList());
        if (timer)
            timer->add(std::chrono::duration<double, std::milli>(t1 - t0).count(),
                       std::chrono::duration<double, std::milli>(t2 - t1).count());
        return true;
    };
    return g;
}

} // namespace engine
