// The headless front end: runs the frame loop with no window and no GL, with a fixed frame
// delta, for a number of frames or until the game quits. Tests and bots drive the same loop
// through the runtime directly.
#pragma once

#include "engine/core/runtime.h"

namespace engine {

struct HeadlessOptions {
    long long frames = 0; // 0: until the game quits
    float dt = 1.0f / 60.0f;
};

// Returns the number of frames run.
long long runHeadless(Runtime& rt, const HeadlessOptions& options);

} // namespace engine
