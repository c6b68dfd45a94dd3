// Bonus pictures shown at the same time: each one whole on the screen, apart from the others,
// and clear of the panel along the top and of the controls, in both screen shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_script.h"
#include "harness/game_harness.h"

using engine::Vec3;
using engine::Vec4;
using game::MakeCube;
using game::PlayScript;
using testing_harness::GameHarness;

namespace {

struct Case {
    int width, height;
};

bool overlap(Vec4 a, Vec4 b) {
    return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
}

std::string show(Vec4 r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ")-(" +
           std::to_string(int(r.z)) + ", " + std::to_string(int(r.w)) + ")";
}

// What the player sees of each picture shown: its quad's rectangle on the screen (x0, y0, x1,
// y1; pixels, y up), in the order the pictures were earned.
std::vector<Vec4> picturesOnScreen(GameHarness& g) {
    const engine::Object* camObj = g.find("Bonus Camera");
    const auto* cam = camObj->get<engine::Camera>();
    std::vector<Vec4> rects;
    const PlayScript& play = *g.play();
    for (int i = 0; i < PlayScript::kBonusSlots; ++i) {
        const engine::Object* o = play.BonusScoreObject[i].get();
        const engine::Object* quad = o ? o->findChild("Picture") : nullptr;
        if (!play.BonusScoreExist[i] || !quad) continue;
        const engine::Vec2 half = 0.5f * quad->get<engine::SpriteRenderer>()->size;
        Vec4 r(1e9f, 1e9f, -1e9f, -1e9f);
        for (float dx : {-1.0f, 1.0f})
            for (float dy : {-1.0f, 1.0f}) {
                const Vec3 s =
                    cam->worldToScreenPoint(quad->position() + camObj->right() * (dx * half.x) +
                                            camObj->up() * (dy * half.y));
                r = Vec4(std::min(r.x, s.x), std::min(r.y, s.y), std::max(r.z, s.x),
                         std::max(r.w, s.y));
            }
        rects.push_back(r);
    }
    // Earned in slot order: a freed slot is taken again only after the pictures here are gone.
    return rects;
}

class BonusPicturesTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        g.openLevel(28);
        ASSERT_TRUE(g.runUntil([&] { return g.play()->EnableTouchFlag; }, 10.0f));
        const auto& board = *g.board();
        for (int k = 1; k <= MakeCube::CardDefAmount; ++k)
            if (const engine::Object* t = board.childCubeObj[k].get()) {
                if (t->position().y > top.y) top = t->position();
                if (t->position().y < foot.y) foot = t->position();
            }
    }
    // A chain ends at `at`: the board reports a bonus there.
    void earn(Vec3 at, float then) {
        PlayScript::BonusScoreOrgPos = Vec3(at.x, at.y, -0.3f);
        PlayScript::BonusScoreValueFlag = 4;
        g.run(then);
    }
    // Every picture shown is on the screen and clear of the panel and the controls; the last
    // `apart` earned stand apart from each other.
    void checkShown(size_t count, size_t apart) {
        const int width = g.rt.screen().width, height = g.rt.screen().height;
        const std::vector<Vec4> shown = picturesOnScreen(g);
        ASSERT_EQ(shown.size(), count);
        for (size_t i = 0; i < shown.size(); ++i) {
            const Vec4 r = shown[i];
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.z <= width && r.w <= height)
                << "picture " << i << " " << show(r) << " off the screen";
            for (size_t j = count - std::min(apart, count); j < i; ++j)
                EXPECT_FALSE(overlap(r, shown[j]))
                    << "pictures " << j << " " << show(shown[j]) << " and " << i << " " << show(r);
            for (const std::string& path : controls()) {
                const engine::Object* o = g.find(path);
                ASSERT_NE(o, nullptr) << path;
                if (!o->activeInHierarchy()) continue;
                EXPECT_FALSE(overlap(r, g.rectOf(path)))
                    << "picture " << i << " " << show(r) << " over " << path << " "
                    << show(g.rectOf(path));
            }
        }
    }
    static std::vector<std::string> controls() {
        std::vector<std::string> paths = {"Panel/Canvas/ControlPanel/Title"};
        for (const char* b : {"Pbm_Home", "Pbm_Hint", "Pbm_Hint/Badge", "Pbm_View"})
            paths.push_back(std::string("Panel/Canvas/ControlPanel/") + b);
        for (const char* b : {"Pbx_Undo", "Pbx_Restart", "Pbx_Pause", "Pbx_Sound"})
            paths.push_back(std::string("Panel/Canvas/PlayControls/") + b);
        return paths;
    }

    GameHarness g{7, GetParam().width, GetParam().height};
    Vec3 top{0.0f, -1e9f, 0.0f}, foot{0.0f, 1e9f, 0.0f}; // the board's highest and lowest tiles
};

// Three chains end close together: twice at the top of the board, 0.3 s apart (the second
// picture would stand on the first), then at its foot, beside the controls.
TEST_P(BonusPicturesTest, PicturesShownTogetherStayApartOnScreenAndClearOfTheControls) {
    for (Vec3 at : {top, top, foot}) earn(at, 0.3f);
    // Checked through the pictures' lives while they rise, until the first one goes; halfway
    // the screen turns the other way.
    for (int check = 0; check < 15; ++check) {
        if (check == 7) {
            g.resize(g.rt.screen().height, g.rt.screen().width);
            g.step(1);
        }
        SCOPED_TRACE(std::to_string(g.rt.screen().width) + "x" +
                     std::to_string(g.rt.screen().height) + ", " +
                     std::to_string(900 + 100 * check) + " ms after the first");
        checkShown(3, 3);
        g.run(0.1f);
    }
}

// A fast run of six pictures at one place, more than a landscape screen has room for: none
// goes off the screen or over a control, and each new one stands clear of the latest before
// it (it may cover the earliest, which are the first to go).
TEST_P(BonusPicturesTest, MorePicturesThanRoomStayClearOfTheControls) {
    for (int i = 0; i < 6; ++i) {
        earn(top, 0.25f);
        SCOPED_TRACE(std::to_string(i + 1) + " pictures");
        checkShown(static_cast<size_t>(i + 1), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BonusPicturesTest,
                         ::testing::Values(Case{390, 844}, Case{360, 640}, Case{844, 390},
                                           Case{1280, 720}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
