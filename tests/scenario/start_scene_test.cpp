// The start scene: language, the year in the log and the hand-over to the menu.
#include <gtest/gtest.h>

#include "game/startup/start_script.h"
#include "harness/game_harness.h"

using testing_harness::GameHarness;

// Steps the start scene across its delay from both sides, then keeps running to show that the
// hand-over happens only once.
TEST(StartScene, LogsTheYearAndLoadsTheMenuAfterThreeQuartersOfASecond) {
    GameHarness g;
    g.boot();
    g.step(1); // loads the start scene and runs its first frame
    EXPECT_EQ(g.rt.sceneName(), "Start");
    EXPECT_TRUE(g.logged("Start  2026"));
    ASSERT_NE(g.find("StartScript"), nullptr);
    // Steps of 0.01 s keep the overshoot small, so the two checks bracket the delay: still Start
    // after 0.70 s, Menu after about 0.80 s.
    g.run(0.70f, 0.01f);
    EXPECT_EQ(g.rt.sceneName(), "Start");
    g.run(0.1f, 0.01f);
    EXPECT_EQ(g.rt.sceneName(), "Menu");
    // The start-up object survives the load and the menu is loaded once.
    EXPECT_NE(g.find("StartScript"), nullptr);
    // Two more seconds outlast the delay again, so a surviving object that reloaded the menu would
    // push the count past 2 (Start, then Menu).
    g.run(2.0f);
    EXPECT_EQ(g.rt.sceneLoads(), 2);
}

TEST(StartScene, AFirstFrameOfOneSecondLoadsTheMenuInThatFrame) {
    GameHarness g;
    g.boot();
    g.step(1, 1.0f);
    EXPECT_EQ(g.rt.sceneName(), "Menu");
    // Each of these frames alone exceeds the 0.75 s delay, so a repeated load would show in the
    // count.
    g.step(3, 1.0f);
    EXPECT_EQ(g.rt.sceneLoads(), 2);
}

TEST(StartScene, ChineseVariantsFoldToChinese) {
    struct Case {
        const char* reported;
        const char* folded;
    } cases[] = {{"ChineseSimplified", "Chinese"}, {"ChineseTraditional", "Chinese"},
                 {"Chinese", "Chinese"},           {"English", "English"},
                 {"Japanese", "Japanese"},         {"Unknown", "Unknown"}};
    for (const Case& c : cases) {
        GameHarness g;
        // Set before boot so that the start scene's first frame already sees the reported
        // language.
        g.rt.system().language = c.reported;
        g.boot();
        g.step(1);
        EXPECT_EQ(game::StartScript::Langauge, c.folded) << c.reported;
    }
}

// Both separators and an encoding suffix are accepted; bare "zh" gives the simplified variant,
// while "C" counts as English and an empty or unrecognised locale as Unknown.
TEST(StartScene, LocaleNamesMapToLanguageNames) {
    struct Case {
        const char* locale;
        const char* name;
    } cases[] = {{"zh_CN.UTF-8", "ChineseSimplified"},
                 {"zh-Hant-TW", "ChineseTraditional"},
                 {"zh-TW", "ChineseTraditional"},
                 {"zh", "ChineseSimplified"},
                 {"en_US.UTF-8", "English"},
                 {"ja-JP", "Japanese"},
                 {"C", "English"},
                 {"", "Unknown"},
                 {"xx_YY", "Unknown"}};
    for (const Case& c : cases) EXPECT_EQ(engine::languageFromLocale(c.locale), c.name) << c.locale;
}
