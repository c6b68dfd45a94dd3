// Every level's preview shows whole in its slot: the real tiles of all 222 models, projected by
// their slot cameras, stay inside the slot's viewport with a margin, on landscape and portrait
// screens from 4:3 to 21:9, and again after the screen turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/resources.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "game/levelselect/level_rand_script.h"
#include "game/levelselect/quick_show_proc.h"
#include "harness/game_harness.h"

using engine::Vec3;
using engine::Vec4;
using testing_harness::GameHarness;

namespace {

struct Shape {
    int width, height;
};

// How far the model reaches past the viewport less `margin` (a share of each side), as a
// share of the viewport's height; 0 or less when it fits.
float overflow(const game::QuickShowProc& q, const engine::Camera& cam, float margin) {
    const engine::Camera::PixelRect r = cam.pixelRect();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < q.CardDefAmount; ++i) {
        const engine::Object* tile = q.childCubeObj[i].get();
        if (!tile) continue;
        const auto* mr = tile->get<engine::MeshRenderer>();
        if (!mr || !mr->mesh) continue;
        const Vec3 lo = mr->mesh->boundsMin, hi = mr->mesh->boundsMax;
        const engine::Mat4 m = tile->localToWorld();
        for (int k = 0; k < 8; ++k) {
            const Vec3 c((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
            const Vec3 s = cam.worldToScreenPoint(Vec3(m * Vec4(c, 1.0f)));
            x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
            y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
        }
    }
    const float mx = margin * r.w, my = margin * r.h;
    const float out =
        std::max({r.x + mx - x0, x1 - (r.x + r.w - mx), r.y + my - y0, y1 - (r.y + r.h - my)});
    return out / r.h;
}

class PreviewFitTest : public ::testing::TestWithParam<Shape> {};

TEST_P(PreviewFitTest, EveryLevelShowsWholeInItsSlot) {
    const Shape shape = GetParam();
    GameHarness g(7, shape.width, shape.height);
    g.boot("LevelRandom");
    g.step(3);
    auto* list = g.find("LevelSelect")->get<game::LevelRandScript>();
    ASSERT_NE(list, nullptr);
    // As laid out, then turned the other way.
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn ? "turned" : "as laid out");
        float worst = -1.0f;
        int worstLevel = -1, cut = 0, levels = 0;
        for (int page = 0; page < 37; ++page) {
            list->SelPage = page;
            game::LevelRandScript::RunStep = 4000;
            g.step(2);
            for (int i = 1; i <= 6; ++i) {
                const engine::Object* camObj = g.find("L" + std::to_string(i) + " Camera");
                const auto& q = *camObj->get<game::QuickShowProc>();
                ASSERT_EQ(q.Level1, page * 6 + i);
                ++levels;
                // Whole, with at least 2 % of each side to spare.
                const float o = overflow(q, *camObj->get<engine::Camera>(), 0.02f);
                if (o > 0.0f) ++cut;
                if (o > worst) worst = o, worstLevel = q.Level1 - 1;
            }
        }
        EXPECT_EQ(levels, 222);
        EXPECT_EQ(cut, 0) << cut << " previews reach past their slot; the worst, level "
                          << worstLevel << ", by " << worst * 100.0f << " % of its height";
        std::printf("[ preview ] %dx%d: worst level %d, %.1f %% of the height past the 2 %% "
                    "margin; %d of 222 cut\n",
                    g.rt.screen().width, g.rt.screen().height, worstLevel, worst * 100.0f, cut);
        std::swap(g.rt.screen().width, g.rt.screen().height);
        g.step(2);
    }
}

// 4:3, 16:10, 16:9, a phone's 19.5:9 and 21:9, each way round when turned.
INSTANTIATE_TEST_SUITE_P(Shapes, PreviewFitTest,
                         ::testing::Values(Shape{1024, 768}, Shape{1280, 800}, Shape{1280, 720},
                                           Shape{390, 844}, Shape{2560, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
