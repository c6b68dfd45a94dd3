#include "engine/platform/headless.h"

namespace engine {

long long runHeadless(Runtime& rt, const HeadlessOptions& options) {
    long long n = 0;
    while (!rt.quitRequested() && (options.frames <= 0 || n < options.frames)) {
        rt.frame(options.dt);
        ++n;
    }
    return n;
}

} // namespace engine
