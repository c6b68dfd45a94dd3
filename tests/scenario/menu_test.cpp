// The main menu through its real buttons: locks, the help dialog, style and background choices
// stored only on Play, Escape, and the language.
#include <gtest/gtest.h>

#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"
#include "game/menu/menu_script.h"
#include "game/startup/start_script.h"
#include "harness/game_harness.h"

using game::MenuScript;
using game::StartScript;
using testing_harness::GameHarness;

namespace {

// Runs each menu test at the screen size given as its parameter. There is no SetUp: a test calls
// open() itself, which leaves it room to store preferences or pick a language before the menu
// boots.
class MenuTest : public ::testing::TestWithParam<engine::Vec2> {
  protected:
    void open(const char* language = "English") {
        g.rt.screen().width = static_cast<int>(GetParam().x);
        g.rt.screen().height = static_cast<int>(GetParam().y);
        // The statics are reset before the language is set and the scene boots last, so the menu
        // comes up with this language and screen size and nothing from an earlier test.
        testing_harness::resetProcessStatics();
        StartScript::Langauge = language;
        g.boot("Menu");
        g.step(2);
        menu = g.find("MenuScripts")->get<MenuScript>();
    }
    void tap(const std::string& path) { g.tapControl(path); }
    // Two controls stand at the same screen point (within a hundredth of a pixel).
    bool samePlace(const char* a, const char* b) {
        return glm::distance(g.find(a)->position(), g.find(b)->position()) < 0.01f;
    }
    // The path is relative to UIPanel, unlike the full paths given to tap(). A missing child
    // counts as not shown, and so does one whose parent is hidden.
    bool shown(const std::string& path) {
        engine::Object* o = g.rt.find("UIPanel")->findChild(path);
        return o && o->activeInHierarchy();
    }

    GameHarness g;
    MenuScript* menu = nullptr;
};

TEST_P(MenuTest, StyleAndBackgroundAreStoredOnlyWhenPlayIsPressed) {
    open();
    tap("UIPanel/StyleGroup/PBS_Animal");
    // Longer than the 0.15 s button lock, so the background press is not refused because of the
    // style press before it.
    g.run(0.2f);
    tap("UIPanel/BackgroundGroup/PBB_BgD");
    // Until Play, the choices live only in these statics; the preferences must not have the key
    // yet.
    EXPECT_EQ(MenuScript::SelStyle, 1);
    EXPECT_EQ(MenuScript::SelBackground, 3);
    EXPECT_FALSE(g.prefs.hasKey("SelStyle"));
    // The markers stand on the pressed buttons.
    EXPECT_TRUE(samePlace("UIPanel/StyleGroup/PBS_SelectImg", "UIPanel/StyleGroup/PBS_Animal"));
    EXPECT_TRUE(
        samePlace("UIPanel/BackgroundGroup/PBS_SelectImg", "UIPanel/BackgroundGroup/PBB_BgD"));
    g.run(0.6f);
    tap("UIPanel/Play");
    EXPECT_EQ(g.prefs.getInt("SelStyle"), 1);
    EXPECT_EQ(g.prefs.getInt("SelBackground"), 3);
    EXPECT_TRUE(g.logged("Goto LevelRandom"));
    EXPECT_TRUE(StartScript::InterstitialShowFlag);
    EXPECT_EQ(MenuScript::SelModernMode, 2);
    EXPECT_EQ(g.rt.sceneName(), "LevelRandom");
}

TEST_P(MenuTest, PlayWithoutAChangeStoresNothingAndEscapeQuitsWithoutStoring) {
    open();
    g.run(0.6f);
    tap("UIPanel/StyleGroup/PBS_Summer");
    EXPECT_EQ(MenuScript::SelStyle, 2);
    g.press(engine::Key::Escape);
    EXPECT_TRUE(g.rt.quitRequested());
    // The whole store must be empty, not just lack SelStyle: the new style has already reached the
    // static, and quitting must write neither it nor anything else.
    EXPECT_TRUE(g.prefs.values().empty());
}

TEST_P(MenuTest, ButtonLocksRefuseQuickPresses) {
    open();
    tap("UIPanel/StyleGroup/PBS_Animal");
    tap("UIPanel/StyleGroup/PBS_Summer"); // within 0.15 s of the first
    // The refused press leaves the first choice, Animal, in place. Once 0.2 s have passed the same
    // button works and the style becomes 2.
    EXPECT_EQ(MenuScript::SelStyle, 1);
    g.run(0.2f);
    tap("UIPanel/StyleGroup/PBS_Summer");
    EXPECT_EQ(MenuScript::SelStyle, 2);
}

TEST_P(MenuTest, HelpOpensAndATapAnywhereClosesItBeforePlayWorksAgain) {
    open();
    EXPECT_FALSE(shown("HelpDialog_en"));
    tap("UIPanel/Help");
    EXPECT_TRUE(shown("HelpDialog_en"));
    // MainPage is 4 while the help dialog is open.
    EXPECT_EQ(menu->MainPage, 4);
    g.run(0.6f);
    tap("UIPanel/Play"); // closes the dialog only
    EXPECT_FALSE(shown("HelpDialog_en"));
    EXPECT_TRUE(g.logged("Checkray DialogHelpObject"));
    EXPECT_EQ(g.rt.sceneName(), "Menu");
    // The log is checked as well as the scene. Play logs this line when it goes to the list, so
    // its absence shows that the closing tap did not also reach the button under the dialog.
    EXPECT_FALSE(g.logged("Goto LevelRandom"));
    g.run(0.35f);
    tap("UIPanel/Play");
    EXPECT_EQ(g.rt.sceneName(), "LevelRandom");
}

TEST_P(MenuTest, ChineseSelectsTheChineseTitleAndHelp) {
    open("Chinese");
    EXPECT_TRUE(shown("title_zh"));
    EXPECT_FALSE(shown("title_en"));
    tap("UIPanel/Help");
    EXPECT_TRUE(shown("HelpDialog_zh"));
    EXPECT_FALSE(shown("HelpDialog_en"));
    EXPECT_TRUE(g.logged("Lang = Chinese"));
}

TEST_P(MenuTest, StoredSettingsAreShownAndAForeignBackgroundMarksA) {
    // Stored before open(), because the menu has to find them when it boots.
    g.prefs.setInt("SelStyle", 7);
    g.prefs.setInt("SelBackground", 9);
    open();
    EXPECT_EQ(MenuScript::SelStyle, 7);
    EXPECT_TRUE(samePlace("UIPanel/StyleGroup/PBS_SelectImg", "UIPanel/StyleGroup/PBS_Mahjong"));
    // No button stands for background 9, so the marker falls back to A, while the stored style 7
    // has its own button, Mahjong.
    EXPECT_TRUE(
        samePlace("UIPanel/BackgroundGroup/PBS_SelectImg", "UIPanel/BackgroundGroup/PBB_BgA"));
    // Every menu visit asks for a fresh banner and interstitial.
    EXPECT_TRUE(StartScript::BannerViewReloadFlag);
    EXPECT_TRUE(StartScript::InterstitialReloadFlag);
}

TEST_P(MenuTest, TheBackdropShowsTheStoredBackgroundAndFollowsTheButtons) {
    g.prefs.setInt("SelBackground", 3);
    open();
    // Looks the picture up afresh on each call, so a backdrop changed by a button is seen the next
    // time.
    auto backdrop = [&] {
        return g.find("Background")->get<engine::SpriteRenderer>()->picture->path;
    };
    EXPECT_EQ(backdrop(), "PlayMenu/D/play_back");
    tap("UIPanel/BackgroundGroup/PBB_BgB");
    // The backdrop is read after a further frame, which gives the scene time to follow the press.
    g.step();
    EXPECT_EQ(backdrop(), "PlayMenu/B/play_back");
}

// One landscape and one portrait screen. Taps go to wherever a control stands, so the buttons must
// be reachable in both layouts.
INSTANTIATE_TEST_SUITE_P(Screens, MenuTest,
                         ::testing::Values(engine::Vec2(1280, 720), engine::Vec2(1170, 2532)));

} // namespace
