// The menu's swinging tile model: its decoder, the model it builds and the swing.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/menu/menu_ani_proc.h"

using namespace engine;
using game::MenuAniProc;

namespace {

const char* kModel = "#.###.#-#.###.#-#.....#-#.###.#-#.###.#+#.###.#-#.###.#-#.....#-#.###.#-"
                     "#.###.#+#.###.#-#.###.#-#.....#-#.###.#-#.###.#+#.###.#-#.###.#-#.....#-"
                     "#.###.#-#.###.#+z";

class MenuAniProcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt.log().echo = false;
        for (const std::string& name : MenuAniProc::TabDefName)
            rt.resources().addTemplate("MjBox/" + name,
                                       [name](Runtime& r) -> Object& { return r.create(name); });
        // Built as a scene is, so the creation call comes after the target is set.
        rt.registerScene("Menu", [this](Runtime& r) {
            Object& target = r.create("MenuTarget");
            target.localPosition = Vec3(0, 1, 0);
            Object& view = r.create("MenuCamera");
            ani = &view.add<MenuAniProc>();
            ani->target = target.ref();
        });
        rt.loadScene("Menu");
    }
    MemoryPrefs prefs;
    Runtime rt{prefs};
    MenuAniProc* ani = nullptr;
};

TEST_F(MenuAniProcTest, DecodesTheModelAndBuildsItsTilesAroundTheTarget) {
    rt.frame(0.0f); // loads the scene and builds the model once
    for (auto& r : ani->childCubeObj)
        if (r) rt.destroy(r.get());
    rt.frame(0.0f);
    ani->DecodeLayout(kModel);
    EXPECT_EQ(ani->DefMaxX, 8);
    EXPECT_EQ(ani->DefMaxY, 6);
    EXPECT_EQ(ani->DefMaxZ, 4);
    EXPECT_EQ(ani->CardDefAmount, 88);
    ani->CreateCube();
    std::set<float> xs, ys, zs;
    int tiles = 0;
    for (auto& r : ani->childCubeObj) {
        if (!r) continue;
        ++tiles;
        const Vec3 p = r->position() - Vec3(0, 1, 0);
        xs.insert(std::round(p.x * 100) / 100);
        ys.insert(std::round(p.y * 1000) / 1000);
        zs.insert(std::round(p.z * 100) / 100);
        EXPECT_EQ(r->parent(), nullptr);
    }
    EXPECT_EQ(tiles, 88);
    // Columns 2 and 6 of the seven are empty in every row of the model.
    EXPECT_EQ(xs, (std::set<float>{-0.81f, -0.27f, 0.0f, 0.27f, 0.81f}));
    std::set<float> expectY;
    for (float k : {1.7f, 0.7f, -0.3f, -1.3f, -2.3f})
        expectY.insert(std::round(0.37f * k * 1000) / 1000);
    EXPECT_EQ(ys, expectY);
    EXPECT_EQ(zs, (std::set<float>{0.2f, 0.0f, -0.2f, -0.4f}));
}

TEST_F(MenuAniProcTest, BadLayoutsBuildNothingAndStayInTheGrid) {
    rt.frame(0.0f);
    struct Case {
        std::string text;
        int layers, tiles;
    } cases[] = {
        {"x.x.x-.....-x.x.x/.x.x.-/z", 0, 0}, // board notation: no tile, no layer
        {"#.#-#.#+", 0, 4},                   // ends before any 'z'
        {"", 0, 0},
        {std::string(40, '#') + "-" + std::string(40, '#') + "+z", 1,
         80}, // rows wider than the grid
        {[] {
             std::string s;
             for (int i = 0; i < 14; ++i) s += "#-#+";
             return s + "z";
         }(),
         10, 28}, // more layers than the grid holds
    };
    for (const Case& c : cases) {
        ani->DecodeLayout(c.text);
        EXPECT_EQ(ani->DefMaxZ, c.layers) << c.text;
        EXPECT_EQ(ani->CardDefAmount, c.tiles) << c.text;
        EXPECT_LE(ani->DefMaxX, MenuAniProc::kGridX);
        ani->CreateCube(); // must not reach outside the grid
    }
}

TEST_F(MenuAniProcTest, SwingsTenSecondsEachWay) {
    rt.frame(0.0f); // creation done; the first frame builds the model and turns it by -45 deg
    const Vec3 pivot(0, 1, 0);
    auto angle = [&] {
        // Turn of the viewpoint about the z axis through the target, 0 straight below it.
        const Vec3 p = ani->object().position() - pivot;
        return glm::degrees(std::atan2(p.x, -p.y));
    };
    EXPECT_NEAR(angle(), -45.0f, 0.5f);
    for (int i = 0; i < 100; ++i) rt.frame(0.1f);
    EXPECT_NEAR(angle(), 25.0f, 0.8f); // -45 + 70
    for (int i = 0; i < 100; ++i) rt.frame(0.1f);
    EXPECT_NEAR(angle(), -45.0f, 1.5f);
    // The viewpoint keeps looking at the target.
    const Vec3 toTarget = glm::normalize(pivot - ani->object().position());
    EXPECT_GT(glm::dot(ani->object().forward(), toTarget), 0.9999f);
    EXPECT_NEAR(glm::length(ani->object().position() - pivot), std::sqrt(2.0f) * 3.5f, 1e-3f);
}

} // namespace
