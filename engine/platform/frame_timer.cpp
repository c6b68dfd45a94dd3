/*
 * Keeps running sums of build and submit times, and divides them by the timed frames only when
 * printing.
 */
#include "engine/platform/frame_timer.h"

#include <cstdio>

#include "engine/render/renderer.h"

namespace engine {

void FrameTimer::add(double buildMs, double renderMs) {
    // With kSkippedFrames at 5, the first five calls stop here and the sixth is summed.
    if (++seen_ <= kSkippedFrames) return;
    buildMs_ += buildMs;
    renderMs_ += renderMs;
    ++timed_;
}

void FrameTimer::print(Runtime& rt, Renderer& renderer) const {
    if (timed_ == 0) return;
    // A fresh build made for its counts; its time enters neither sum.
    const FrameStats s = renderer.build(rt);
    const double n = static_cast<double>(timed_);
    std::printf("tilestack: build %.3f ms, submit %.3f ms per frame over %lld "
                "frames; %d draw calls (%d in the 3D views), %d instances, %d triangles; "
                "textures %.2f MiB\n",
                buildMs_ / n, renderMs_ / n, timed_, s.drawCalls, s.sceneDrawCalls, s.instances,
                s.triangles, static_cast<double>(renderer.textureBytes()) / (1024.0 * 1024.0));
}

} // namespace engine
