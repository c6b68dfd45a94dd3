// The whole frame of the play screen on the largest level (264 tiles): game logic (board, play
// screen, camera rig) and the renderer's draw list, while the tiles fly in and while a
// reshuffle moves them.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/content.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/render/renderer.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Game {
    engine::MemoryPrefs prefs;
    engine::Runtime rt{prefs};
    engine::Renderer renderer;

    Game() {
        rt.log().echo = false;
        rt.random().seed(7);
        rt.screen().width = 1920;
        rt.screen().height = 1080;
        content::registerAll(rt);
    }
    // Loads the largest level and runs until its tiles are flying in.
    void startLargest() {
        game::MenuScript::SelLevelC = 211;
        rt.loadScene("MainGame");
        for (int i = 0; i < 400 && !flying(); ++i) rt.frame(kDt);
    }
    game::MakeCube& board() { return *rt.find("Scripts")->get<game::MakeCube>(); }
    bool flying() {
        engine::Object* s = rt.find("Scripts");
        return s && s->get<game::MakeCube>()->StartAniFalg && !game::MakeCube::StartAniFinalFlag;
    }
    void frame() {
        rt.frame(kDt);
        benchmark::DoNotOptimize(renderer.build(rt));
    }
};

void BM_FrameWhileTilesFlyIn(benchmark::State& state) {
    Game g;
    g.startLargest();
    for (auto _ : state) {
        if (!g.flying()) {
            state.PauseTiming();
            g.startLargest();
            state.ResumeTiming();
        }
        g.frame();
    }
}
BENCHMARK(BM_FrameWhileTilesFlyIn)->Unit(benchmark::kMicrosecond);

void BM_FrameWhileAReshuffleMovesTiles(benchmark::State& state) {
    Game g;
    g.startLargest();
    for (int i = 0; i < 600 && !game::MakeCube::StartAniFinalFlag; ++i) g.rt.frame(kDt);
    auto startReshuffle = [&] {
        game::MakeCube::RepTime = 0.01f; // the board's own reshuffle run, as when no pair is left
        g.rt.frame(kDt);
        g.rt.frame(kDt);
    };
    startReshuffle();
    for (auto _ : state) {
        if (g.board().MoveTime <= 0.0f) {
            state.PauseTiming();
            startReshuffle();
            state.ResumeTiming();
        }
        g.frame();
    }
}
BENCHMARK(BM_FrameWhileAReshuffleMovesTiles)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
