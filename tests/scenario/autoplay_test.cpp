// The autoplay bot, run as a player would start it: the game executable with --autoplay plays
// levels through the real screens (menu, interstitial, paging, View, taps on tiles, Next,
// Again, Home) and reports one JSON line per level. The numbers are checked against the
// catalogue and against the records the game itself stored; a level that cannot be cleared
// in time must be reported as such and fail the run. The desktop build plays a few pairs with
// the mouse under Xvfb and leaves a screenshot in the build folder.
//
// The tests need the executable (TS_TILESTACK_EXE, set by the build); without it they skip.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/prefs.h"
#include "game/levels/layout_decoder.h"
#include "game/levels/level_tables.h"
#include "harness/json_lines.h"

namespace fs = std::filesystem;

namespace {

const char* const kExe = testing_harness::kTilestackExe;

struct BotRun {
    int status = -1;
    std::vector<testing_harness::JsonLine> levels; // the JSON lines, key to value
};

BotRun runCommand(const std::string& command) {
    testing_harness::CommandRun c = testing_harness::runJsonLines(command);
    return BotRun{c.status, std::move(c.lines)};
}

std::string bot(const std::string& args) {
    return std::string("'") + kExe + "' --headless " + args;
}

int tilesOf(int level) {
    auto loc = std::make_unique<game::LocGrid>();
    return game::DecodeLayout(game::LevelLayout(level), *loc).CardDefAmount;
}

double num(const std::map<std::string, std::string>& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? -1e9 : std::atof(it->second.c_str());
}

class Autoplay : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!kExe || !fs::exists(kExe)) GTEST_SKIP() << "no game executable in this build";
        dir_ = fs::temp_directory_path() / ("ts-autoplay-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    fs::path scratch(const std::string& name) const { return dir_ / name; }
    fs::path dir_;
};

TEST_F(Autoplay, ClearsLevelsThroughTheRealScreensAndTheGameRecordsThem) {
    // 0 -> 1 by Next, then Home and paging backwards and forwards, 221 twice by Again.
    const std::vector<int> levels = {0, 1, 85, 135, 211, 221, 221};
    const fs::path prefsFile = scratch("records.txt");
    const BotRun r =
        runCommand(bot("--autoplay 0,1,85,135,211,221,221 --dt 0.05 --seed 7 --prefs '" +
                       prefsFile.string() + "'"));
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.levels.size(), levels.size());
    std::map<int, int> best, wins;
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& m = r.levels[i];
        const int level = levels[i];
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(num(m, "level"), level);
        EXPECT_EQ(m.at("cleared"), "true");
        EXPECT_EQ(m.count("stopped"), 0u);
        const int pairs = static_cast<int>(num(m, "pairs"));
        EXPECT_EQ(pairs, tilesOf(level) / 2);
        // At least 10 a pair; at most a combination over every pair after the third.
        const double score = num(m, "score");
        EXPECT_GE(score, 10.0 * pairs);
        EXPECT_LE(score, 30.0 + 100.0 * (pairs - 3) * (pairs - 2) / 2);
        EXPECT_GE(num(m, "reshuffles"), 0);
        EXPECT_GE(num(m, "spreads"), 0);
        // Two taps a pair, 0.25 s apart at least (the picking lock), and the frames cover it.
        const double seconds = num(m, "seconds");
        EXPECT_GE(seconds, 0.25 * (2 * pairs - 1));
        EXPECT_LT(seconds, 900.0);
        EXPECT_GE(num(m, "frames"), seconds / 0.05 - 1);
        best[level] = std::max(best[level], static_cast<int>(score));
        ++wins[level];
    }
    // The game stored what its final panels showed, and the page of the last View.
    engine::FilePrefs stored(prefsFile.string(), [](const std::string&) {});
    for (auto [level, score] : best) {
        EXPECT_EQ(stored.getInt("RecordScore0_" + std::to_string(level)), score) << level;
        EXPECT_EQ(stored.getInt("RecordCount0_" + std::to_string(level)), wins[level]) << level;
    }
    EXPECT_EQ(stored.getInt("SelPageC"), 221 / 6);
}

TEST_F(Autoplay, StopsAfterThePairLimitAndRepeatsWithTheSameSeed) {
    const std::string cmd = bot("--autoplay 3 --pairs 5 --seed 11");
    const BotRun a = runCommand(cmd), b = runCommand(cmd);
    EXPECT_EQ(a.status, 0);
    ASSERT_EQ(a.levels.size(), 1u);
    const auto& m = a.levels[0];
    EXPECT_EQ(m.at("cleared"), "false");
    EXPECT_EQ(m.at("stopped"), "true");
    EXPECT_EQ(num(m, "pairs"), 5);
    EXPECT_GE(num(m, "score"), 50);
    EXPECT_EQ(a.levels, b.levels);
}

TEST_F(Autoplay, ALevelNotClearedInTimeIsReportedLeftByHomeAndFailsTheRun) {
    const BotRun r = runCommand(bot("--autoplay 0,2 --level-seconds 3 --dt 0.05 --seed 5"));
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.levels.size(), 2u); // the second level was reached through the list
    for (size_t i = 0; i < 2; ++i) {
        const auto& m = r.levels[i];
        EXPECT_EQ(num(m, "level"), i == 0 ? 0 : 2);
        EXPECT_EQ(m.at("cleared"), "false");
        EXPECT_EQ(m.count("stopped"), 0u);
        EXPECT_GT(num(m, "pairs"), 0);
        EXPECT_LT(num(m, "pairs"), tilesOf(i == 0 ? 0 : 2) / 2);
        EXPECT_NEAR(num(m, "seconds"), 3.0, 0.2);
    }
}

TEST_F(Autoplay, RefusesLevelListsItCannotPlay) {
    for (const char* arg : {"222", "-1", "1,,2", "3,", "all,3", "x"}) {
        const BotRun r = runCommand(bot(std::string("--autoplay '") + arg + "' 2>/dev/null"));
        EXPECT_EQ(r.status, 2) << arg;
        EXPECT_TRUE(r.levels.empty()) << arg;
    }
}

// The desktop window under Xvfb: three pairs with the mouse, then a screenshot.
TEST_F(Autoplay, DesktopWindowPlaysWithTheMouseAndTakesAScreenshot) {
#if !defined(TS_TILESTACK_DESKTOP) || !defined(TS_BUILD_DIR)
    GTEST_SKIP() << "the game executable has no window in this build";
#else
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const fs::path shot = fs::path(TS_BUILD_DIR) / "desktop-autoplay.png";
    fs::remove(shot);
    // Mesa's drivers keep memory to the end: the debug build's leak check is told to pass over
    // it (cmake/lsan.supp, through LSAN_OPTIONS from CTest).
    const BotRun r =
        runCommand(testing_harness::xvfbRun(600, "1280x720x24") + "'" + std::string(kExe) +
                   "' --autoplay 0 --pairs 3 --seed 3 --prefs '" + scratch("desktop.txt").string() +
                   "' --screenshot '" + shot.string() + "'");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.levels.size(), 1u);
    EXPECT_EQ(num(r.levels[0], "pairs"), 3);
    ASSERT_TRUE(fs::exists(shot));
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // Not blank: the board, its faces and the panels give many colours.
    std::set<unsigned> colours;
    for (int i = 0; i < w * h; i += 7) {
        const unsigned char* c = px + 4 * i;
        colours.insert(static_cast<unsigned>(c[0]) << 16 | static_cast<unsigned>(c[1]) << 8 | c[2]);
    }
    stbi_image_free(px);
    EXPECT_GT(colours.size(), 500u);
#endif
}

} // namespace
