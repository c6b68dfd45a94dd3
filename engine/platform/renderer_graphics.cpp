/*
 * Ties the renderer to a front end through callbacks, two of which share one FrameChange.
 * contextReady has to succeed before the first draw, since it sets up GL; draw then builds,
 * compares, renders and records, in that order.
 */
#include "engine/platform/renderer_graphics.h"

#include <chrono>
#include <memory>
#include <utility>

#include "engine/platform/frame_change.h"
#include "engine/platform/frame_timer.h"
#include "engine/render/gl/gl.h"
#include "engine/render/renderer.h"

namespace engine {

Graphics rendererGraphics(Runtime& rt, Renderer& renderer, std::string assetRoot,
                          FrameTimer* timer) {
    // Owned by the callbacks, so it lasts beyond this call; rt, renderer and timer are only
    // referred to and must outlive the returned Graphics.
    auto change = std::make_shared<FrameChange>();
    Graphics g;
    g.contextReady = [&rt, &renderer, change, root = std::move(assetRoot)] {
        *change = FrameChange{}; // a new context has nothing on screen
        return renderer.initGl(rt, root);
    };
    g.contextLost = [&renderer] { renderer.loseGl(); };
    g.draw = [&rt, &renderer, change, timer](int width, int height, bool force) {
        using Clock = std::chrono::steady_clock;
        if (timer) glFinish(); // the previous frame's drawing is not counted
        const auto t0 = Clock::now();
        renderer.build(rt);
        const auto t1 = Clock::now();
        if (!force && !change->changed(renderer.drawList())) return false;
        renderer.renderGl(rt, width, height);
        const auto t2 = Clock::now();
        // Recorded only after renderGl, so a skipped frame leaves the last drawn list as the
        // reference.
        change->drawn(renderer.drawList());
        if (timer)
            timer->add(std::chrono::duration<double, std::milli>(t1 - t0).count(),
                       std::chrono::duration<double, std::milli>(t2 - t1).count());
        return true;
    };
    return g;
}

} // namespace engine
