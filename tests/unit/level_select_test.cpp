// The level list's paging, locks and level choice, and the previews it fills.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/controls.h"
#include "game/levels/level_tables.h"
#include "game/levelselect/level_rand_script.h"
#include "game/levelselect/quick_show_proc.h"
#include "game/menu/menu_script.h"
#include "game/startup/start_script.h"
#include "harness/process_statics.h"

using namespace engine;
using game::LevelRandScript;
using game::MenuScript;
using game::QuickShowProc;

namespace {

// Counts the 'x' marks that stand before the first 'z'. The layout must contain a 'z', because the
// end of the counted range is built from its position.
int tilesOf(int level) {
    const std::string_view s = game::LevelLayout(level);
    return static_cast<int>(std::count(s.begin(), s.begin() + s.find('z'), 'x'));
}

// A level list built the way its scene is: six slot cameras with their panels and model
// parents, the message line, the light, and the controller.
class LevelSelectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt.log().echo = false;
        // Page, level and score state sits in static members such as MenuScript::SelPageC, which
        // outlive each test's Runtime.
        testing_harness::resetProcessStatics();
        rt.resources().addTemplate("SimpleBox/MjBoxC_Simple",
                                   [](Runtime& r) -> Object& { return r.create("Simple"); });
        rt.registerScene("LevelRandom", [](Runtime& r) {
            r.create("DynamicLight").localPosition = Vec3(-5.5f, 0, -3);
            Object& panel = r.create("ControlPanel");
            r.create("Message", &panel).add<Text>().text = "old";
            for (int i = 1; i <= 6; ++i) {
                const std::string c = std::to_string(i);
                Object& view = r.create("View" + c, &panel);
                r.create("Name", &view).add<Text>();
                r.create("Value", &view).add<Text>();
                r.create("Head1", &view);
                Object& target = r.create("Target" + c);
                target.localPosition = Vec3(20.0f * i, 0, 0);
                r.create("MjMast" + c);
                Object& cam = r.create("L" + c + " Camera");
                cam.add<Camera>();
                cam.add<QuickShowProc>().target = target.ref();
            }
            r.create("LevelSelect").add<LevelRandScript>();
        });
        // Empty destinations are enough here: the tests only ask for the name of the scene that
        // was loaded.
        rt.registerScene("MainGame", [](Runtime&) {});
        rt.registerScene("Menu", [](Runtime&) {});
    }
    // A load takes effect in a following frame, so the list can be looked up only after frames
    // have run. Statics and prefs that the list should start from must be set before this call.
    void open() {
        rt.loadScene("LevelRandom");
        rt.frame(dt); // creation and the first frame
        rt.frame(dt); // the first page
        list = rt.find("LevelSelect")->get<LevelRandScript>();
    }
    // Takes a slot index from 0 to 5, while the scene's names count from 1: slot(0) is on "L1
    // Camera".
    QuickShowProc& slot(int i) {
        return *rt.find("L" + std::to_string(i + 1) + " Camera")->get<QuickShowProc>();
    }
    std::string text(const std::string& path) { return rt.find(path)->get<Text>()->text; }
    void wait(float s) {
        // The small margin keeps rounding in the summed float from adding a frame: 0.3 s is 15
        // frames of 0.02 s.
        for (float t = 0; t < s - 1e-6f; t += dt) rt.frame(dt);
    }

    // Declared before rt, which is constructed from it and must be destroyed first.
    MemoryPrefs prefs;
    Runtime rt{prefs};
    LevelRandScript* list = nullptr;
    const float dt = 0.02f;
};

TEST_F(LevelSelectTest, OpensOnTheStoredPageWithItsSixLevels) {
    // Pages count from 0, so page 2 starts at level index 2 * 6 = 12, shown as 13. The keys below
    // use the index, not the shown number.
    MenuScript::SelPageC = 2;
    prefs.setInt("RecordScore0_12", 830);
    prefs.setInt("RecordScore0_13", 4);
    prefs.setInt("RecordScore0_14", -3);
    open();
    // 222 levels at six to a page make 37 pages.
    EXPECT_EQ(MenuScript::SelPageMaxC, 37);
    EXPECT_TRUE(rt.log().contains("Clicked!37 0"));
    // The stored -3 is read as 0.
    EXPECT_EQ(LevelRandScript::RecordScore[14], 0);
    EXPECT_EQ(LevelRandScript::RecordScore[13], 4);
    EXPECT_EQ(text("ControlPanel/Message"), "");
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(slot(i).Level1, 13 + i);
        EXPECT_EQ(text("ControlPanel/View" + std::to_string(i + 1) + "/Name"),
                  std::to_string(13 + i));
    }
    // Only a best score above 4 is shown, with its badge.
    EXPECT_EQ(text("ControlPanel/View1/Value"), "830");
    EXPECT_TRUE(rt.find("ControlPanel/View1")->findChild("Head1")->activeSelf());
    // The stored 4 lies exactly on the limit, so it counts as no score to show.
    EXPECT_EQ(text("ControlPanel/View2/Value"), "");
    EXPECT_FALSE(rt.find("ControlPanel/View2")->findChild("Head1")->activeSelf());
    EXPECT_TRUE(rt.log().contains("InitObject L1 Camera"));
}

TEST_F(LevelSelectTest, PageButtonsWrapJumpAndLock) {
    open();
    using Press = void (*)(LevelRandScript&);
    const Press left = [](LevelRandScript& l) { l.OnButton_left(); };
    const Press right = [](LevelRandScript& l) { l.OnButton_right(); };
    const Press ff = [](LevelRandScript& l) { l.OnButton_ff(); };
    const Press fw = [](LevelRandScript& l) { l.OnButton_fw(); };
    // Pages run from 0 to 36. Single steps wrap round at the ends, while ff goes back ten and fw
    // forward ten, both stopping at the end: 5 goes to 0 and 30 to 36.
    struct Case {
        int from;
        Press button;
        int to;
    } const cases[] = {
        {0, left, 36}, {36, right, 0}, {5, ff, 0},   {12, ff, 2},
        {25, fw, 35},  {26, fw, 36},   {30, fw, 36}, {3, right, 4},
    };
    for (const Case& c : cases) {
        list->SelPage = c.from;
        // Outlasts the 0.2 s lock left by the previous case's press, which would otherwise swallow
        // this one.
        wait(0.3f);
        c.button(*list);
        EXPECT_EQ(list->SelPage, c.to) << "from " << c.from;
        EXPECT_EQ(MenuScript::SelPageC, c.to);
        c.button(*list); // within the 0.2 s lock: nothing
        EXPECT_EQ(list->SelPage, c.to);
        rt.frame(dt);
        // For page 36 the first slot shows 36 * 6 + 1 = 217.
        EXPECT_EQ(slot(0).Level1, c.to * 6 + 1); // the new page is built in the next frame
    }
    EXPECT_FALSE(prefs.hasKey("SelPageC")); // paging stores nothing
}

TEST_F(LevelSelectTest, ViewOpensTheSlotsLevelAndStoresThePage) {
    open();
    list->SelPage = 36;
    wait(0.3f);
    list->OnButton_View(5);
    // Slot 5 of page 36 is index 36 * 6 + 5 = 221, the last level.
    EXPECT_EQ(MenuScript::SelLevelC, 221);
    EXPECT_EQ(prefs.getInt("SelPageC"), 36);
    EXPECT_TRUE(game::StartScript::BannerViewReloadFlag);
    // No frame has run since the View press, so no time has passed on its lock.
    list->OnButton_home(); // within 0.5 s of View: nothing
    EXPECT_NE(LevelRandScript::RunStep, 9900);
    rt.frame(dt);
    EXPECT_EQ(rt.sceneName(), "MainGame");
}

TEST_F(LevelSelectTest, RandomStaysInTheCatalogueAndEscapeLeavesAtOnce) {
    open();
    // Both start outside the range 0 to 221, so each bound must come from a real draw.
    int lo = 999, hi = -1;
    for (int i = 0; i < 3000; ++i) {
        // Clears the lock by hand, so that every press in this loop counts without running frames.
        list->BusyTime = 0;
        list->OnButton_random();
        lo = std::min(lo, MenuScript::SelLevelC);
        hi = std::max(hi, MenuScript::SelLevelC);
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 221);
    EXPECT_FALSE(prefs.hasKey("SelPageC"));
    rt.registerScene("LevelRandom2", [](Runtime&) {});
    rt.loadScene("LevelRandom"); // undo the random level's scene load
    rt.frame(dt);
    rt.frame(dt);
    // The reload built a new controller, so the earlier pointer must not be used any more.
    list = rt.find("LevelSelect")->get<LevelRandScript>();
    list->OnButton_right(); // starts the lock
    rt.input().keyDown(Key::Escape);
    // One frame is shorter than the lock, so this shows that Escape does not wait for it.
    rt.frame(dt);
    EXPECT_EQ(rt.sceneName(), "Menu");
    EXPECT_FALSE(prefs.hasKey("SelPageC"));
}

TEST_F(LevelSelectTest, PreviewsBuildExactlyTheTilesOfEveryLevel) {
    open();
    QuickShowProc& q = slot(0);
    q.RemoveCube(0);
    q.CopyLevelBufferRandom0(0);
    EXPECT_EQ(q.DefMaxX, 32);
    EXPECT_EQ(q.DefMaxY, 18);
    EXPECT_EQ(q.DefMaxZ, 3);
    q.CopyLevelBufferRandom0(75);
    EXPECT_EQ(q.DefMaxY, 23);
    for (int level = 0; level < 222; ++level) {
        q.RemoveCube(0);
        // Gives the removed tiles a frame to go before the next model is built.
        rt.frame(dt);
        q.CreateLevelRandom0(level);
        int built = 0;
        // Counts live objects only, leaving out empty entries and tiles already marked for
        // destruction. This checks the built model apart from the slot's own CardDefAmount.
        for (auto& r : q.childCubeObj)
            if (r && !r->destroyPending()) ++built;
        ASSERT_EQ(built, tilesOf(level)) << "level " << level;
        ASSERT_EQ(q.CardDefAmount, tilesOf(level));
    }
    // No level: the slot stays as it was.
    const std::string name = text("ControlPanel/View1/Name");
    q.CreateLevelRandom0(-1);
    // Level1 does take the -1; it is the displayed name that is kept.
    EXPECT_EQ(q.Level1, -1);
    EXPECT_EQ(text("ControlPanel/View1/Name"), name);
}

TEST_F(LevelSelectTest, PreviewModelIsCentredOnItsTarget) {
    open();
    QuickShowProc& q = slot(0);
    q.RemoveCube(0);
    rt.frame(dt);
    q.CreateLevelRandom0(1); // its first row of its first layer begins and ends with a tile
    // The bounds start inverted, so the first tile sets both.
    Vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < q.CardDefAmount; ++i) {
        // Measured from the target, so a centred model has extremes that cancel, such as -2 and 2,
        // and their sum is 0.
        const Vec3 p = q.childCubeObj[i]->position() - q.TarPos;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        EXPECT_EQ(q.childCubeObj[i]->parent(), rt.find("MjMast1"));
    }
    EXPECT_NEAR(lo.x + hi.x, 0.0f, 1e-3f); // its first row spans the whole width, centred
    EXPECT_NEAR(hi.z, 0.17f, 1e-4f);       // layer 0 farthest from the camera
}

} // namespace
