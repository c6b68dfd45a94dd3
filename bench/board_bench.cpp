// Board benchmarks on the largest level (level 211, 264 tiles):
//  - a reshuffle run that fails all 500 attempts (every tile has its own face), by the board
//    and by the straightforward attempt-by-attempt run of literal_reshuffle.h;
//  - the typical run, on the level as dealt, whose first attempt finds a pair, by both;
//  - the board's per-frame routine while all tiles move in a reshuffle motion, and in the
//    frame in which that motion ends (every tile snapped, renamed and given its look).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/literal_reshuffle.h"
#include "content/content.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/board/make_cube.h"
#include "game/levels/level_tables.h"

namespace {

using game::MakeCube;

// A runtime with the board's content and level 211 started and settled.
struct Level211 {
    engine::MemoryPrefs prefs;
    engine::Runtime rt{prefs};
    MakeCube* board = nullptr;
    std::vector<engine::Object*> tiles;

    Level211() {
        rt.log().echo = false;
        rt.random().seed(211);
        content::registerPictures(rt);
        content::registerMeshes(rt);
        content::registerBoardContent(rt);
        rt.create("MjMast");
        board = &rt.create("Scripts").add<MakeCube>();
        board->StartLayout(game::LevelLayout(211));
        for (int i = 0; i < 400; ++i) {
            rt.frame(0.05f);
            if (MakeCube::StartAniFinalFlag && board->MoveTime <= 0.0f && MakeCube::BusyTime <= 0)
                break;
        }
        for (int k = 1; k <= MakeCube::CardDefAmount; ++k)
            tiles.push_back(board->childCubeObj[static_cast<size_t>(k)].get());
    }
    // Every tile its own face: no attempt can find a pair.
    void allFacesDifferent() {
        int f = 1000;
        for (int z = 0; z < MakeCube::DefMaxZ; ++z)
            for (int y = 0; y < MakeCube::DefMaxY; ++y)
                for (int x = 0; x < MakeCube::DefMaxX; ++x)
                    if (board->childCubeObjIdx(x, y, z) > 0) board->childCubeObjType(x, y, z) = f++;
    }
};

void BM_ReshuffleRunFailing500(benchmark::State& state) {
    Level211 l;
    l.allFacesDifferent();
    for (auto _ : state) {
        l.board->ReshuffleRun();
        benchmark::DoNotOptimize(MakeCube::enPairAmounmt);
    }
    state.counters["tiles"] = static_cast<double>(l.tiles.size());
}
BENCHMARK(BM_ReshuffleRunFailing500)->Unit(benchmark::kMillisecond);

void BM_ReshuffleRunFailing500Literal(benchmark::State& state) {
    Level211 l;
    l.allFacesDifferent();
    for (auto _ : state) {
        literal::ReshuffleRun(*l.board);
        benchmark::DoNotOptimize(MakeCube::enPairAmounmt);
    }
}
BENCHMARK(BM_ReshuffleRunFailing500Literal)->Unit(benchmark::kMillisecond);

// The level as dealt: the first attempt finds a pair (264 tiles of 34 faces leave many free
// pairs after any shuffle), so a run is one attempt.
template <bool Literal> void reshuffleTypical(benchmark::State& state) {
    Level211 l;
    for (auto _ : state) {
        if constexpr (Literal)
            literal::ReshuffleRun(*l.board);
        else
            l.board->ReshuffleRun();
        benchmark::DoNotOptimize(MakeCube::enPairAmounmt);
    }
    state.counters["free_pairs"] = MakeCube::enPairAmounmt;
}
void BM_ReshuffleRunTypical(benchmark::State& state) {
    reshuffleTypical<false>(state);
}
BENCHMARK(BM_ReshuffleRunTypical)->Unit(benchmark::kMicrosecond);
void BM_ReshuffleRunTypicalLiteral(benchmark::State& state) {
    reshuffleTypical<true>(state);
}
BENCHMARK(BM_ReshuffleRunTypicalLiteral)->Unit(benchmark::kMicrosecond);

// Frames of 1/60 s: the motion takes 0.4 s, so the first 12 frames after a reshuffle run move
// every tile; then the motion is started again (not timed).
void BM_FrameDuringReshuffleMotion(benchmark::State& state) {
    Level211 l;
    l.rt.time().deltaTime = 1.0f / 60.0f;
    auto rearm = [&] {
        l.board->ReshuffleRun();
        MakeCube::BusyTime = 0.0f;
    };
    rearm();
    int frame = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        l.board->onUpdate();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (++frame == 12) {
            frame = 0;
            rearm();
        }
    }
}
BENCHMARK(BM_FrameDuringReshuffleMotion)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The last frame of a motion: every tile is snapped onto its spot, renamed and given its look.
void BM_FrameEndingReshuffleMotion(benchmark::State& state) {
    Level211 l;
    l.rt.time().deltaTime = 1.0f / 60.0f;
    for (auto _ : state) {
        l.board->ReshuffleRun();
        MakeCube::BusyTime = 0.0f;
        l.board->MoveTime = 0.01f;
        const auto t0 = std::chrono::steady_clock::now();
        l.board->onUpdate();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_FrameEndingReshuffleMotion)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
