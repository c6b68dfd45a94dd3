// Every screen at every supported size, from a 568x320-point phone to tablets, each way round:
// every control is at least 44 points (CSS pixels) on each side, on the screen, clear of the
// other controls, and never under the banner's real rectangle; the banner is as high as its
// orientation asks, also after the screen turns. The screens and the folders of their controls
// are the screens list's (harness/screens_list.h), reached by real taps: the menu (with a saved
// game, so that Continue shows too), its help dialog, the interstitial, the level list, the play
// screen with its bottom row (its labels in one size, each fitting its button), Restart's
// question, the pause cover and the final panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ads/ads.h"
#include "engine/prefs/saved_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_draw.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_extras.h"
#include "game/play/play_script.h"
#include "game/play/saved_game.h"
#include "game/startup/start_script.h"
#include "harness/game_harness.h"
#include "harness/saved_games.h"
#include "harness/screens_list.h"

using engine::Object;
using engine::Vec2;
using engine::Vec4;
using testing_harness::GameHarness;

namespace {

struct Size {
    int width, height; // points
    float ratio;       // device pixels per point
};

bool meets(Vec4 a, Vec4 b) {
    return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
}

class ScreenLayoutTest : public ::testing::TestWithParam<Size> {
  protected:
    void SetUp() override {
        testing_harness::resetProcessStatics();
        fonts_.setRoot(TS_ASSETS_DIR);
        setShape(GetParam().width, GetParam().height);
        // A game left from an earlier start: the menu offers Continue.
        engine::savedGameSlot().write(game::WriteSavedGame(testing_harness::DealtSavedGame(3)));
        game::PlayExtras::ReadAgain();
    }
    void TearDown() override { testing_harness::resetProcessStatics(); }

    void setShape(int widthPoints, int heightPoints) {
        const float k = GetParam().ratio;
        g.rt.screen().width = static_cast<int>(widthPoints * k);
        g.rt.screen().height = static_cast<int>(heightPoints * k);
        g.rt.screen().pixelRatio = k;
    }
    Object* banner() {
        Object* b = g.find("AdsSdk/HouseAds/Banner");
        return b && b->activeInHierarchy() ? b : nullptr;
    }
    void tap(const std::string& path) {
        EXPECT_TRUE(g.shown(path)) << path;
        g.tap(g.centre(path));
        g.step(2);
    }

    // The screen's controls, each checked; the smallest side in points is kept per screen.
    void checkControls(const std::string& where, const testing_harness::ListedScreen& screen) {
        SCOPED_TRACE(where);
        const float k = g.rt.screen().pixelRatio;
        const float w = static_cast<float>(g.rt.screen().width);
        const float h = static_cast<float>(g.rt.screen().height);
        Object* b = banner();
        ASSERT_EQ(b != nullptr, screen.banner) << "the banner " << (b ? "shows" : "is missing");
        const Vec4 ad = b ? b->get<engine::UiRect>()->screenRect() : Vec4(0.0f);
        if (b) {
            // As wide as the screen and as high as the screen's orientation asks for.
            EXPECT_NEAR(ad.z - ad.x, w, 1.0f);
            EXPECT_NEAR((ad.w - ad.y) / k, w > h ? 32.0f : 50.0f, 0.5f);
        }
        for (const std::string& p : testing_harness::listProblems(screen, g.rt)) ADD_FAILURE() << p;
        std::vector<std::pair<std::string, Vec4>> controls;
        for (const auto& c : testing_harness::listedControls(screen, g.rt))
            controls.emplace_back(c.path, c.rect);
        ASSERT_FALSE(controls.empty());
        for (const std::string& folder : screen.controls) {
            Object* top = g.rt.find(folder);
            ASSERT_NE(top, nullptr) << folder;
            checkLabels(*top);
        }
        float& smallest = smallest_[screen.name];
        if (smallest == 0.0f) smallest = 1e9f;
        for (size_t i = 0; i < controls.size(); ++i) {
            const auto& [name, r] = controls[i];
            const float side = std::min(r.z - r.x, r.w - r.y) / k;
            smallest = std::min(smallest, side);
            EXPECT_GE(side, 44.0f - 0.01f)
                << name << " is " << (r.z - r.x) / k << " x " << (r.w - r.y) / k << " points";
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.z <= w + 0.5f && r.w <= h + 0.5f)
                << name << " reaches off the screen";
            EXPECT_FALSE(b && meets(r, ad)) << name << " meets the banner: " << r.y / k
                                            << " pt up, the banner " << ad.w / k << " pt high";
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(meets(r, controls[j].second))
                    << name << " meets " << controls[j].first;
        }
    }
    // Every text drawn at its own size (no shrinking to fit) fits its rectangle, measured with
    // the interface font the game draws with.
    void checkLabels(Object& top) {
        const auto atlas = g.rt.resources().loadPicture("Fonts/ui");
        ASSERT_NE(atlas, nullptr);
        const engine::Font& font = fonts_.get(*atlas, g.rt.log());
        ASSERT_FALSE(font.fallback) << "no font metrics in " << TS_ASSETS_DIR;
        std::vector<Object*> stack{&top};
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            if (!o->activeSelf()) continue;
            for (Object* c : o->children()) stack.push_back(c);
            const auto* t = o->get<engine::Text>();
            const auto* ui = o->get<engine::UiRect>();
            if (!t || !ui || t->bestFit || t->wrap || t->text.empty()) continue;
            const Vec4 r = ui->screenRect();
            engine::TextLayoutParams p;
            p.rect = r;
            p.pixelSize = t->fontSize * (r.z - r.x) / std::max(1.0f, ui->size().x);
            p.wrap = false;
            const float width = engine::measureText(font, t->text, p).x;
            EXPECT_LE(width, r.z - r.x + 0.5f) << o->name << " \"" << t->text << "\" is " << width
                                               << " px wide in " << r.z - r.x << " px";
        }
    }
    // The check on the screen as it stands, then turned the other way, then back.
    void checkBothWays(const testing_harness::ListedScreen& screen) {
        const Size s = GetParam();
        checkControls(screen.name, screen);
        setShape(s.height, s.width);
        g.run(1.0f); // a banner of the turned screen's shape comes in
        checkControls(screen.name + ", turned", screen);
        setShape(s.width, s.height);
        g.run(1.0f);
    }

    GameHarness g;
    std::map<std::string, float> smallest_;
    engine::FontCache fonts_;
};

TEST_P(ScreenLayoutTest, EveryControlIsLargeEnoughAndClearOfTheBanner) {
    const std::string dialog = "UIPanel/HelpDialog_en";
    // How the walk brings each listed screen up from the one before it.
    const std::map<std::string, std::function<void()>> bringUp = {
        {"menu",
         [&] {
             g.boot();
             g.run(2.0f);
             ASSERT_EQ(g.scene(), "Menu");
             ASSERT_TRUE(g.shown("UIPanel/Continue"));
         }},
        {"help",
         [&] {
             // A tap anywhere closes it; its drawn close button stays clear of the ad.
             tap("UIPanel/Help");
             ASSERT_TRUE(g.find(dialog));
             for (int turn = 0; turn < 2; ++turn) {
                 SCOPED_TRACE(turn ? "help, turned" : "help");
                 Object* close = g.find(dialog + "/Close");
                 EXPECT_NE(close, nullptr);
                 EXPECT_NE(banner(), nullptr);
                 if (close && banner()) {
                     const Vec4 r = close->get<engine::UiRect>()->screenRect();
                     const Vec4 ad = banner()->get<engine::UiRect>()->screenRect();
                     EXPECT_FALSE(meets(r, ad))
                         << "the close button is " << r.y / GetParam().ratio
                         << " pt up, the banner " << ad.w / GetParam().ratio << " pt high";
                     EXPECT_GE(r.y, 0.0f);
                 }
                 const Size s = GetParam();
                 turn ? setShape(s.width, s.height) : setShape(s.height, s.width);
                 g.run(1.0f);
             }
             g.run(0.4f);
         }},
        {"interstitial",
         [&] {
             g.tap(Vec2(5.0f, g.rt.screen().height - 5.0f)); // closes the help
             g.run(0.4f);
             ASSERT_FALSE(g.find(dialog));
             tap("UIPanel/Play");
             ASSERT_EQ(g.scene(), "LevelRandom");
             g.run(0.3f);
             ASSERT_TRUE(g.find("HouseAds/Interstitial"));
         }},
        {"level list",
         [&] {
             tap("HouseAds/Interstitial/Close");
             ASSERT_FALSE(g.find("HouseAds/Interstitial"));
             g.run(0.5f);
         }},
        {"play",
         [&] {
             tap("ControlPanel/View1/View");
             ASSERT_EQ(g.scene(), "MainGame");
             ASSERT_TRUE(g.runUntil([&] { return g.play()->EnableTouchFlag; }, 10.0f));
         }},
        {"restart question",
         [&] {
             // The bottom row's labels are drawn in one size.
             float labelSize = 0.0f;
             Object* row = g.find("Panel/Canvas/PlayControls");
             ASSERT_NE(row, nullptr);
             const std::vector<std::vector<const char*>> labels = {
                 {"Pbx_Undo", "Label"},
                 {"Pbx_Restart", "Label"},
                 {"Pbx_Sound", "On"},
                 {"Pbx_Sound", "Off", "Text"}}; // the muted label is hidden while the sound is on
             for (const auto& chain : labels) {
                 Object* o = row;
                 for (const char* name : chain) o = o ? o->findChild(name) : nullptr;
                 const char* b = chain.back();
                 ASSERT_NE(o, nullptr) << b;
                 const auto* t = o->get<engine::Text>();
                 if (labelSize == 0.0f) labelSize = t->fontSize;
                 EXPECT_EQ(t->fontSize, labelSize) << b;
                 EXPECT_FALSE(t->bestFit) << b << " shrinks to fit";
             }
             // Restart asks first, over the play screen.
             tap("Panel/Canvas/PlayControls/Pbx_Restart");
             ASSERT_TRUE(g.shown("Panel/Canvas/RestartPanel"));
         }},
        {"pause",
         [&] {
             tap("Panel/Canvas/RestartPanel/Box/Pbx_RestartNo");
             ASSERT_FALSE(g.shown("Panel/Canvas/RestartPanel"));
             tap("Panel/Canvas/PlayControls/Pbx_Pause");
             g.run(0.3f);
             ASSERT_TRUE(g.shown("Panel/Canvas/PausePanel"));
         }},
        {"final panel",
         [&] {
             tap("Panel/Canvas/PausePanel/Pbx_GoOn");
             g.run(0.3f);
             game::MakeCube::FinalFlag = true; // the board reports the clear
             g.run(1.5f);
             ASSERT_TRUE(g.find("Panel/Canvas/FinalPanel"));
         }},
    };
    // The help dialog is checked as it opens (above), the interstitial as it stands, the other
    // screens both ways.
    for (const testing_harness::ListedScreen& screen : testing_harness::listedScreens()) {
        const auto step = bringUp.find(screen.name);
        ASSERT_NE(step, bringUp.end()) << "the walk does not reach the listed " << screen.name;
        step->second();
        if (HasFatalFailure()) return;
        EXPECT_EQ(g.scene(), screen.scene) << screen.name;
        if (screen.name == "help") {
            for (const std::string& p : testing_harness::listProblems(screen, g.rt))
                ADD_FAILURE() << p;
        } else if (screen.name == "interstitial") {
            checkControls(screen.name, screen);
        } else {
            checkBothWays(screen);
        }
    }

    const Size s = GetParam();
    for (const auto& [screen, side] : smallest_)
        std::printf("[ controls ] %dx%d pt at %.0fx, %s: smallest side %.1f pt\n", s.width,
                    s.height, s.ratio, screen.c_str(), side);
}

// Phones from the smallest supported (568x320 points) up, and tablets, each way round, at the
// pixel ratios they come with.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayoutTest,
                         ::testing::Values(Size{568, 320, 2}, Size{320, 568, 2}, Size{640, 360, 3},
                                           Size{360, 640, 3}, Size{667, 375, 2}, Size{844, 390, 3},
                                           Size{390, 844, 3}, Size{932, 430, 3}, Size{1024, 768, 2},
                                           Size{768, 1024, 2}, Size{1366, 1024, 2},
                                           Size{1024, 1366, 2}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
