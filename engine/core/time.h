// Frame time: the delta of the current frame and the game clock, which advances only while
// frames run.
#pragma once

namespace engine {

struct Time {
    float deltaTime = 0.0f; // seconds of the current frame
    // Seconds since start, at the beginning of the current frame. Summed in double precision:
    // a float sum of 1/60 s steps loses whole seconds per minute after hours of uptime.
    double time = 0.0;
    long long frameCount = 0;
};

} // namespace engine
