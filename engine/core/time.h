// Frame time: the delta of the current frame and the game clock, which advances only while
// frames run.
#pragma once

namespace engine {

struct Time {
    float deltaTime = 0.0f; // seconds of the current frame
    float time = 0.0f;      // seconds since start, at the beginning of the current frame
    long long frameCount = 0;
};

} // namespace engine
