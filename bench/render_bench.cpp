// Renderer benchmarks: building the draw list of the largest board (264 tiles, three
// materials each, a third of them dark, faces from one atlas) with a head-up bar of texts.
// The draw calls of the board are reported as a counter.
#include <benchmark/benchmark.h>

#include <string>

#include "content/content.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"

namespace {

using namespace engine;

// Scene for one benchmark, set up before timing starts: registration, then materials, objects,
// looks and a first frame. `prefs` is declared before `rt`, which is built from it, so it also
// outlives it on destruction.
struct Board {
    MemoryPrefs prefs;
    Runtime rt{prefs};
    // Borrowed pointers to renderers on objects of `rt`, by tile number; look() indexes it up to
    // 263, so it must be full before the first call.
    std::vector<MeshRenderer*> tiles;
    // The first index is 0 for the plain look and 1 for the darkened one. Made once, so look()
    // only swaps shared pointers.
    std::shared_ptr<const Material> faces[2][34], bodies[2][2];

    Board() {
        rt.log().echo = false;
        // Registration comes before the loads below, which ask for pictures and the tile mesh by
        // path.
        content::registerPictures(rt);
        content::registerMeshes(rt);
        for (int d = 0; d < 2; ++d) {
            for (int i = 0; i < 34; ++i) {
                Material m;
                m.picture = rt.resources().loadPicture("Faces/mahjong/" + std::to_string(i));
                if (d) m.tint = Vec4(0.55f, 0.55f, 0.58f, 1);
                faces[d][i] = std::make_shared<const Material>(m);
            }
            for (int b = 0; b < 2; ++b) {
                Material m;
                m.color = b ? Vec4(0.13f, 0.52f, 0.36f, 1) : Vec4(0.98f, 0.97f, 0.93f, 1);
                if (d) m.color *= Vec4(0.55f, 0.55f, 0.55f, 1);
                bodies[d][b] = std::make_shared<const Material>(m);
            }
        }
        Object& cam = rt.create("Main Camera");
        cam.localPosition = Vec3(0, -0.25f, -9);
        cam.add<Camera>();
        rt.create("Light").add<Light>();
        Object& mast = rt.create("MjMast");
        auto mesh = rt.resources().loadMesh("Meshes/Tile");
        for (int n = 0; n < 264; ++n) {
            Object& t = rt.create("MJ:" + std::to_string(n), &mast);
            // 24 columns by 11 rows, the depth cycling through four steps: tile 263 has column 23,
            // row 10 and step 3, so it stands at (3.0498, 1.53, -0.5202).
            t.localPosition = Vec3((n % 24) * 0.1326f, (n / 24 % 11) * 0.153f, (n % 4) * -0.1734f);
            t.localRotation = fromEuler(0, 180, 0);
            auto& r = t.add<MeshRenderer>();
            r.mesh = mesh;
            tiles.push_back(&r);
        }
        look(0);
        Object& canvas = rt.create("Canvas");
        canvas.add<Canvas>();
        for (int i = 0; i < 8; ++i) {
            Object& o = rt.create("Text" + std::to_string(i), &canvas);
            // Dividing by 7.0f spreads the eight texts from 0 to 1; integer division would leave
            // the first seven at 0.
            o.add<UiRect>().place(Vec2(i / 7.0f, 1), Vec2(0, -10), Vec2(160, 50));
            o.add<Text>().text = "Score " + std::to_string(1000 + i);
        }
        rt.frame(1.0f / 60);
    }

    // Every tile gets a look: a third of them dark, shifting with `phase`.
    void look(int phase) {
        for (int n = 0; n < 264; ++n) {
            // Tile 0 takes set 0 at phase 0, set 1 at phases 1 and 2, and set 0 again at phase 3.
            const int d = (n + phase) % 3 == 0 ? 0 : 1;
            tiles[static_cast<size_t>(n)]->materials = {faces[d][n % 34], bodies[d][0],
                                                        bodies[d][1]};
        }
    }
};

void BM_BuildLargestBoard(benchmark::State& state) {
    Board b;
    Renderer r;
    FrameStats s;
    // Only this loop is timed. `r` outlives the iterations, so whatever it keeps between builds
    // carries over.
    for (auto _ : state) {
        s = r.build(b.rt);
        benchmark::DoNotOptimize(s);
    }
    state.counters["board_draw_calls"] = s.sceneDrawCalls;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
}
BENCHMARK(BM_BuildLargestBoard)->Unit(benchmark::kMicrosecond);

// The same with every tile changing its look before each build (a reshuffle's frame).
void BM_BuildLargestBoardChangingLooks(benchmark::State& state) {
    Board b;
    Renderer r;
    FrameStats s;
    int phase = 0;
    for (auto _ : state) {
        // The first build already differs from the constructor's look(0). Rewriting the 264
        // material lists is timed along with the build.
        b.look(++phase);
        s = r.build(b.rt);
        benchmark::DoNotOptimize(s);
    }
    state.counters["board_draw_calls"] = s.sceneDrawCalls;
}
BENCHMARK(BM_BuildLargestBoardChangingLooks)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
