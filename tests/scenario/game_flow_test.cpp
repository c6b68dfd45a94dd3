// From launch through the menu and the level list into a game and back, by taps on the real
// buttons of each screen.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "game/board/make_cube.h"
#include "game/levelselect/level_rand_script.h"
#include "game/levelselect/quick_show_proc.h"
#include "game/menu/menu_script.h"
#include "game/play/play_script.h"
#include "game/startup/start_script.h"
#include "harness/game_harness.h"

using engine::Vec2;
using testing_harness::GameHarness;

namespace {

class GameFlowTest : public ::testing::TestWithParam<Vec2> {
  protected:
    void SetUp() override {
        g.rt.screen().width = static_cast<int>(GetParam().x);
        g.rt.screen().height = static_cast<int>(GetParam().y);
        testing_harness::resetProcessStatics();
    }
    void tap(const std::string& path) {
        g.tapControl(path);
        g.step(2);
    }
    GameHarness g;
};

TEST_P(GameFlowTest, LaunchMenuListGameAndBack) {
    g.boot();
    g.run(1.0f);
    ASSERT_EQ(g.rt.sceneName(), "Menu");
    g.run(0.6f);
    tap("UIPanel/StyleGroup/PBS_Summer");
    g.run(0.6f);
    tap("UIPanel/Play");
    ASSERT_EQ(g.rt.sceneName(), "LevelRandom");
    EXPECT_EQ(g.prefs.getInt("SelStyle"), 2);
    g.run(0.3f);
    // Going to the list shows the interstitial over everything; its close button ends it.
    ASSERT_NE(g.find("HouseAds/Interstitial"), nullptr);
    tap("HouseAds/Interstitial/Close");
    EXPECT_EQ(g.find("HouseAds/Interstitial"), nullptr);
    // Paging by the real buttons: left from the first page wraps to the last.
    tap("ControlPanel/PageLeft");
    g.step(1);
    EXPECT_EQ(game::MenuScript::SelPageC, 36);
    auto& slot6 = *g.find("L6 Camera")->get<game::QuickShowProc>();
    EXPECT_EQ(slot6.Level1, 222);
    g.run(0.3f);
    tap("ControlPanel/PageRight");
    g.step(1);
    EXPECT_EQ(game::MenuScript::SelPageC, 0);
    g.run(0.3f);
    tap("ControlPanel/PageLast");
    g.step(1);
    EXPECT_EQ(game::MenuScript::SelPageC, 10);
    g.run(0.6f);
    // The second slot's Play button opens its level and stores the page.
    tap("ControlPanel/View2/View");
    ASSERT_EQ(g.rt.sceneName(), "MainGame");
    EXPECT_EQ(game::MenuScript::SelLevelC, 61);
    EXPECT_EQ(g.prefs.getInt("SelPageC"), 10);
    g.run(5.0f);
    auto* play = g.find("GameManager")->get<game::PlayScript>();
    EXPECT_TRUE(play->EnableTouchFlag);
    EXPECT_EQ(g.find("Scripts")->get<game::MakeCube>()->SelStyle, 2);
    tap("Panel/Canvas/ControlPanel/Pbm_Home");
    ASSERT_EQ(g.rt.sceneName(), "LevelRandom");
    g.run(0.6f);
    tap("ControlPanel/Home");
    g.step(2);
    EXPECT_EQ(g.rt.sceneName(), "Menu");
    // The start-up object and its ads survived every load.
    EXPECT_NE(g.find("StartScript"), nullptr);
    EXPECT_NE(g.find("AdsSdk"), nullptr);
}

// The list says which levels a page holds, and a tap on a slot's preview opens its level as
// the slot's Play button does.
TEST_P(GameFlowTest, TheListNamesItsPageAndAPreviewTapOpensItsLevel) {
    g.boot("LevelRandom");
    g.run(0.6f);
    auto line = [&] { return g.find("ControlPanel/PageText")->get<engine::Text>()->text; };
    EXPECT_EQ(line(), "Levels 1-6  Page 1/37");
    tap("ControlPanel/PageLeft");
    g.step(1);
    EXPECT_EQ(line(), "Levels 217-222  Page 37/37");
    g.run(0.3f);
    tap("ControlPanel/PageFirst");
    g.step(1);
    EXPECT_EQ(line(), "Levels 157-162  Page 27/37");
    g.run(0.6f);
    // The preview's middle, where the model stands; nothing else there takes the tap.
    const engine::Vec4 r = g.rectOf("ControlPanel/View5/Preview");
    const Vec2 middle((r.x + r.z) / 2, (r.y + r.w) / 2);
    EXPECT_EQ(engine::uiObjectAt(g.rt, middle), g.find("ControlPanel/View5/Preview"));
    g.tap(middle);
    g.step(2);
    ASSERT_EQ(g.rt.sceneName(), "MainGame");
    EXPECT_EQ(game::MenuScript::SelLevelC, 26 * 6 + 4);
    EXPECT_EQ(g.prefs.getInt("SelPageC"), 26);
}

INSTANTIATE_TEST_SUITE_P(Screens, GameFlowTest,
                         ::testing::Values(Vec2(1280, 720), Vec2(1170, 2532)));

} // namespace
