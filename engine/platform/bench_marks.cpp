/*
 * Writes start-up marks to stderr, remembering the last scene so that its successive frames give
 * one line.
 */
#include "engine/platform/bench_marks.h"

#include <cstdio>

namespace engine {

void BenchMarks::firstPixels() {
    std::fprintf(stderr, "tilestack: first pixels on screen\n");
}

void BenchMarks::shown(const std::string& scene) {
    if (scene == shownScene_) return;
    shownScene_ = scene;
    std::fprintf(stderr, "tilestack: first frame of %s on screen\n", scene.c_str());
}

} // namespace engine
