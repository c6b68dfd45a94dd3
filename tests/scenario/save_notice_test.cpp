// When the preference file cannot be written, the player is told once, on screen, over any
// screen, for a few seconds; the game plays on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "content/content.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/render/draw_list.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_draw.h"
#include "game/startup/start_script.h"
#include "harness/process_statics.h"

namespace fs = std::filesystem;
using game::StartScript;

namespace {

class SaveNoticeTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "save-notice-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::ofstream(dir_ + "/prefs.txt") << "# tilestack preferences 1\nSelStyle=1\n";
        ::chmod((dir_ + "/prefs.txt").c_str(), 0444); // the player's wish: never replaced
    }
    void TearDown() override {
        testing_harness::resetProcessStatics();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    engine::Text* notice(engine::Runtime& rt) {
        engine::Object* o = rt.find("SaveNotice/Panel/Text");
        return o ? o->get<engine::Text>() : nullptr;
    }
    std::string dir_;
};

} // namespace

TEST_P(SaveNoticeTest, ShownOnceOverAnyScreenWhileTheGamePlaysOn) {
    engine::FilePrefs prefs(dir_ + "/prefs.txt", nullptr);
    engine::Runtime rt(prefs);
    rt.log().echo = false;
    rt.system().language = GetParam();
    content::registerAll(rt);
    rt.loadScene(content::kStartScene);
    for (int i = 0; i < 60; ++i) rt.frame(1.0f / 60.0f);
    ASSERT_EQ(rt.sceneName(), "Menu");
    EXPECT_EQ(notice(rt), nullptr); // nothing failed yet

    rt.prefs().setInt("SelStyle", 2); // the menu's choice, which cannot be stored
    ASSERT_TRUE(prefs.saveFailed());
    EXPECT_EQ(rt.prefs().getInt("SelStyle"), 2);
    rt.frame(1.0f / 60.0f);
    engine::Text* text = notice(rt);
    ASSERT_NE(text, nullptr);
    const bool chinese = std::string(GetParam()) == "ChineseSimplified";
    EXPECT_EQ(text->text,
              chinese ? StartScript::kSaveNoticeChinese : StartScript::kSaveNoticeEnglish);
    EXPECT_EQ(text->fallbackText, chinese ? StartScript::kSaveNoticeEnglish : "");

    // Drawn as the English text where the font lacks the Chinese characters (the built-in one).
    engine::UiDrawData drawn, english;
    engine::TextureTable textures;
    engine::FontCache fonts;
    engine::buildUiDrawData(rt, drawn, textures, fonts);
    const std::string asShown = text->text;
    text->text = StartScript::kSaveNoticeEnglish;
    engine::buildUiDrawData(rt, english, textures, fonts);
    text->text = asShown;
    EXPECT_EQ(drawn.vertices.size(), english.vertices.size());

    // It stays over the next screen, lets taps through, and is gone after five seconds.
    rt.loadScene("LevelRandom");
    for (int i = 0; i < 60; ++i) rt.frame(1.0f / 60.0f);
    EXPECT_EQ(rt.sceneName(), "LevelRandom");
    EXPECT_NE(notice(rt), nullptr);
    EXPECT_FALSE(rt.find("SaveNotice/Panel")->get<engine::Image>()->raycastTarget);
    for (int i = 0; i < 4 * 60; ++i) rt.frame(1.0f / 60.0f);
    EXPECT_EQ(notice(rt), nullptr);

    // A later failure is not told again.
    rt.prefs().setInt("SelPageC", 3);
    for (int i = 0; i < 10; ++i) rt.frame(1.0f / 60.0f);
    EXPECT_EQ(notice(rt), nullptr);
    EXPECT_EQ(rt.log().count("Save notice: "), 1u);
}

INSTANTIATE_TEST_SUITE_P(Languages, SaveNoticeTest,
                         ::testing::Values("English", "ChineseSimplified"));
