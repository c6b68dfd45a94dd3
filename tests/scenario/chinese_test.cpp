// The interface in the player's language. Booted in Chinese, a player goes through the screens
// of the screens list (harness/screens_list.h): the menu, the help, the interstitial, the level
// list, a whole game with its pause cover, and its final panel: no text control on
// the game's screens (the house ads' banner and interstitial included) shows a Latin letter, the
// captions read their Chinese words, and every picture that has a Chinese version shows it. Booted
// in English, the same walk shows the English words and pictures. The interface font carries every
// character of the text table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "content/art_catalogue.h"
#include "engine/render/renderers.h"
#include "engine/ui/controls.h"
#include "engine/ui/font.h"
#include "game/play/play_script.h"
#include "game/startup/text_table.h"
#include "harness/game_harness.h"
#include "harness/screens_list.h"

using engine::Object;
using testing_harness::GameHarness;

namespace {

std::string pathOf(const Object* o) {
    std::string p = o->name;
    for (const Object* up = o->parent(); up; up = up->parent()) p = up->name + "/" + p;
    return p;
}

bool latinLetter(std::string_view s) {
    for (char c : s)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}

bool cjk(std::string_view s) {
    for (char32_t c : engine::decodeUtf8(s))
        if (c >= 0x2E80) return true;
    return false;
}

// The shown text controls of the game's screens, by path.
std::map<std::string, std::string> shownTexts(engine::Runtime& rt) {
    std::map<std::string, std::string> out;
    for (Object* o : rt.objects()) {
        if (!o->activeInHierarchy()) continue;
        if (auto* t = o->get<engine::Text>(); t && t->enabled && !t->text.empty())
            out[pathOf(o)] = t->text;
    }
    return out;
}

// The baked pictures that have a Chinese version: own path -> (own file, Chinese file).
std::map<std::string, std::pair<std::string, std::string>> versions() {
    std::map<std::string, std::string> files;
    for (const content::BakedPicture& p : content::bakedPictures()) files[p.path] = p.file;
    std::map<std::string, std::pair<std::string, std::string>> out;
    for (const auto& [path, file] : files) {
        if (!path.ends_with("_zh")) continue;
        auto own = files.find(path.substr(0, path.size() - 3));
        if (own != files.end()) out[own->first] = {own->second, file};
    }
    return out;
}

// The captions the screens set from the text table, by path.
struct Caption {
    const char* path;
    const char* english;
    const char* chinese;
};
// A caption whose words are the text table's entry `key`.
Caption fromTable(const char* path, std::string_view key) {
    for (const game::TextEntry& e : game::kTextTable)
        if (key == e.key) return {path, e.english ? e.english : e.key, e.chinese};
    ADD_FAILURE() << "no text " << key;
    return {path, "", ""};
}
const std::vector<Caption> kMenuCaptions = {
    {"Canvas/UIPanel/StyleGroup/Caption", "Tiles", "牌面"},
    {"Canvas/UIPanel/BackgroundGroup/Caption", "Background", "背景"},
    fromTable("AdsSdk/HouseAds/Banner/Text", "House banner"),
};
const std::vector<Caption> kInterstitialCaptions = {
    fromTable("AdsSdk/HouseAds/Interstitial/Text", "House interstitial"),
    fromTable("AdsSdk/HouseAds/Interstitial/Close/X", "House close"),
};
const std::vector<Caption> kListCaptions = {
    {"Canvas/ControlPanel/Title", "Choose a level", "选择关卡"},
    {"Canvas/ControlPanel/View1/Caption", "Level", "关卡"},
    {"Canvas/ControlPanel/View6/Caption", "Level", "关卡"},
    {"Canvas/ControlPanel/PageText", "Levels 1-6  Page 1/37", "第 1-6 关  第 1/37 页"},
};
const std::vector<Caption> kPlayCaptions = {
    {"Panel/Canvas/ControlPanel/Title/Text_LevelCell/Caption", "Level", "关卡"},
    {"Panel/Canvas/ControlPanel/Title/Text_TileCell/Caption", "Tiles", "牌数"},
    {"Panel/Canvas/ControlPanel/Title/Text_TimeCell/Caption", "Time", "时间"},
    {"Panel/Canvas/ControlPanel/Title/Text_ScoreCell/Caption", "Score", "得分"},
    {"Panel/Canvas/ControlPanel/Title/Text_BestCell/Caption", "Best", "最高分"},
    {"Panel/Canvas/ControlPanel/Title/Text_WinsCell/Caption", "Wins", "通关次数"},
};
const std::vector<Caption> kFinalCaptions = {
    {"Panel/Canvas/FinalPanel/ScoreCaption", "Score", "得分"},
    {"Panel/Canvas/FinalPanel/FinalTimeCell/Caption", "Time", "时间"},
    {"Panel/Canvas/FinalPanel/FinalBestCell/Caption", "Best", "最高分"},
};

struct Walk {
    const char* language;
    int width, height;
};

class LanguageWalk : public ::testing::TestWithParam<Walk> {
  protected:
    void SetUp() override { testing_harness::resetProcessStatics(); }
    void TearDown() override { testing_harness::resetProcessStatics(); }
    bool chinese() const { return std::string_view(GetParam().language).starts_with("Chinese"); }

    // What the screen shows now, in the walk's language.
    void check(const std::string& where, const std::vector<Caption>& captions) {
        SCOPED_TRACE(where);
        const auto texts = shownTexts(g.rt);
        for (const Caption& c : captions) {
            auto it = texts.find(c.path);
            ASSERT_NE(it, texts.end()) << c.path;
            EXPECT_EQ(it->second, chinese() ? c.chinese : c.english) << c.path;
        }
        for (const auto& [path, text] : texts) {
            if (chinese())
                EXPECT_FALSE(latinLetter(text)) << path << ": " << text;
            else
                EXPECT_FALSE(cjk(text)) << path << ": " << text;
        }
        checkPictures();
    }

    // Every shown picture with a Chinese version shows the walk's language.
    void checkPictures() {
        for (Object* o : g.rt.objects()) {
            if (!o->activeInHierarchy()) continue;
            const engine::Picture* p = nullptr;
            if (auto* img = o->get<engine::Image>()) p = img->picture.get();
            if (auto* s = o->get<engine::SpriteRenderer>()) p = s->picture.get();
            if (!p) continue;
            auto v = versions_.find(p->path);
            if (v == versions_.end()) continue;
            ++picturesWithWords_;
            if (p->file != (chinese() ? v->second.second : v->second.first))
                wrongPictures_.insert(pathOf(o) + " shows " + p->file);
        }
    }
    std::string wrongPictures() const {
        std::string all;
        for (const std::string& w : wrongPictures_) all += w + "\n";
        return all;
    }

    GameHarness g{7, GetParam().width, GetParam().height};
    const std::map<std::string, std::pair<std::string, std::string>> versions_ = versions();
    int picturesWithWords_ = 0;
    std::set<std::string> wrongPictures_;
};

TEST_P(LanguageWalk, EveryScreenFromTheMenuToTheFinalPanel) {
    g.rt.system().language = GetParam().language;
    const char* dialog = chinese() ? "UIPanel/HelpDialog_zh" : "UIPanel/HelpDialog_en";
    // How the walk brings each listed screen up from the one before it, and the captions there.
    const std::map<std::string, std::pair<std::function<void()>, std::vector<Caption>>> walk = {
        {"menu",
         {[&] {
              ASSERT_TRUE(g.toMenu());
              // The menu asks for a banner of its own as it opens.
              g.run(0.6f);
              ASSERT_TRUE(g.runUntil([&] { return g.shown("HouseAds/Banner"); }, 3.0f));
          },
          kMenuCaptions}},
        {"help",
         {[&] {
              g.tapControl("UIPanel/Help");
              g.run(0.6f);
              ASSERT_TRUE(g.shown(dialog));
          },
          {}}},
        {"interstitial",
         {[&] {
              g.tap(engine::Vec2(GetParam().width / 2.0f, GetParam().height / 2.0f)); // closes it
              g.run(0.6f);
              EXPECT_FALSE(g.shown(dialog)); // found only while shown
              g.tapControl("UIPanel/Play");
              ASSERT_TRUE(g.runUntil([&] { return g.scene() == "LevelRandom"; }, 1.0f));
              g.run(0.3f);
              ASSERT_TRUE(g.shown("HouseAds/Interstitial"));
          },
          kInterstitialCaptions}},
        {"level list",
         {[&] {
              g.tapControl("HouseAds/Interstitial/Close");
              g.run(0.6f);
              ASSERT_FALSE(g.shown("HouseAds/Interstitial"));
          },
          kListCaptions}},
        {"play", {[&] { ASSERT_TRUE(g.toGame(0)); }, kPlayCaptions}},
        {"restart question",
         {[&] {
              g.pressControl("Pbx_Restart");
              ASSERT_TRUE(g.shown("Panel/Canvas/RestartPanel"));
          },
          {}}},
        {"pause",
         {[&] {
              g.pressControl("Panel/Canvas/RestartPanel/Box/Pbx_RestartNo");
              ASSERT_FALSE(g.shown("Panel/Canvas/RestartPanel"));
              g.pressControl("Pbx_Pause");
              ASSERT_TRUE(g.shown("Panel/Canvas/PausePanel"));
          },
          {}}},
        {"final panel",
         {[&] {
              g.pressControl("Panel/Canvas/PausePanel/Pbx_GoOn");
              // Bonus pictures come and go between pairs.
              ASSERT_TRUE(g.clearBoard([&] { checkPictures(); }));
              ASSERT_TRUE(g.runUntil(
                  [&] {
                      Object* p = g.find("Panel/Canvas/FinalPanel");
                      return p && p->activeInHierarchy();
                  },
                  3.0f));
              g.run(0.5f);
          },
          kFinalCaptions}},
    };
    for (const testing_harness::ListedScreen& screen :
         testing_harness::listedScreens(chinese() ? "zh" : "en")) {
        const auto step = walk.find(screen.name);
        ASSERT_NE(step, walk.end()) << "the walk does not reach the listed " << screen.name;
        step->second.first();
        if (HasFatalFailure()) return;
        for (const std::string& p : testing_harness::listProblems(screen, g.rt)) ADD_FAILURE() << p;
        check(screen.name, step->second.second);
    }
    // The walk met the play buttons, the style buttons, the result's plaque and buttons.
    EXPECT_GT(picturesWithWords_, 10);
    EXPECT_EQ(wrongPictures(), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageWalk,
                         ::testing::Values(Walk{"ChineseSimplified", 390, 844},
                                           Walk{"ChineseTraditional", 844, 390},
                                           Walk{"English", 390, 844}),
                         [](const auto& info) {
                             return std::string(info.param.language) + "_" +
                                    std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

#ifdef TS_ASSETS_DIR
// Every character of the text table's English column is in the baked interface font, and
// every character of both columns in its Chinese version.
TEST(InterfaceFont, CarriesEveryCharacterOfTheTextTable) {
    for (const bool chinese : {false, true}) {
        const std::string file =
            std::string(TS_ASSETS_DIR) + (chinese ? "/Fonts/ui_zh.txt" : "/Fonts/ui.txt");
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << "no baked font metrics " << file;
        std::stringstream ss;
        ss << in.rdbuf();
        engine::Font font;
        std::string why;
        ASSERT_TRUE(engine::Font::parse(ss.str(), font, &why)) << why;
        for (const game::TextEntry& e : game::kTextTable)
            for (const char* text : {e.english ? e.english : e.key, chinese ? e.chinese : ""})
                for (char32_t c : engine::decodeUtf8(text))
                    EXPECT_TRUE(c == U'\n' || font.glyph(c))
                        << file << ": " << e.key << ": U+" << std::hex << static_cast<unsigned>(c);
    }
}
#endif

} // namespace
