// Long play without leaks, in short: the game executable's bot plays game after game in one
// process, each from the menu with a tile style and background chosen by tapping their buttons,
// and after every game the menu shows again with the same number of live objects, registered
// resources and holds on them, and the heap back at the same level. The judge of a soak is
// checked on made-up samples too: a steady rise, one object kept, a hold kept, against the
// harmless warm-up of records and bounded buffers.
//
// The run needs the executable (TS_TILESTACK_EXE, set by the build); without it that test skips.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "engine/prefs/prefs.h"
#include "harness/json_lines.h"

namespace fs = std::filesystem;

namespace {

const char* const kExe = testing_harness::kTilestackExe;

using Line = std::map<std::string, long long>; // a JSON line's numbers and booleans (1/0)

struct SoakRun {
    int status = -1;
    std::vector<Line> games;
    Line summary;
    bool hasSummary = false;
};

SoakRun runSoak(const std::string& args) {
    const testing_harness::CommandRun c =
        testing_harness::runJsonLines(std::string("'") + kExe + "' --headless " + args);
    SoakRun r;
    r.status = c.status;
    for (const testing_harness::JsonLine& text : c.lines) {
        Line m;
        for (const auto& [key, v] : text)
            m[key] = v == "true" ? 1 : v == "false" ? 0 : std::stoll(v);
        if (m.count("soak")) {
            r.summary = m;
            r.hasSummary = true;
        } else {
            r.games.push_back(m);
        }
    }
    return r;
}

const char* const kCounts[] = {"objects",  "templates", "materials",
                               "pictures", "meshes",    "references"};

TEST(Soak, GamesFromTheMenuInEveryStyleComeBackToTheSameCountsAndHeap) {
    if (!kExe || !fs::exists(kExe)) GTEST_SKIP() << "no game executable in this build";
    const fs::path prefs = fs::temp_directory_path() / ("ts-soak-" + std::to_string(::getpid()));
    const std::vector<int> levels = {0, 1, 2, 3, 4, 5};
    const int games = 36;
    const SoakRun r = runSoak("--soak 36 --autoplay 0,1,2,3,4,5 --dt 0.05 --seed 9 --prefs '" +
                              prefs.string() + "'");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(static_cast<int>(r.games.size()), games);
    ASSERT_TRUE(r.hasSummary);

    std::set<int> styles, backgrounds;
    std::map<int, std::set<int>> stylesOfLevel;
    for (int g = 0; g < games; ++g) {
        const Line& m = r.games[static_cast<size_t>(g)];
        SCOPED_TRACE("game " + std::to_string(g + 1));
        EXPECT_EQ(m.at("game"), g + 1);
        EXPECT_EQ(m.at("level"), levels[static_cast<size_t>(g) % levels.size()]);
        EXPECT_EQ(m.at("cleared"), 1);
        const int style = static_cast<int>(m.at("style"));
        const int background = static_cast<int>(m.at("background"));
        EXPECT_TRUE(style >= 0 && style <= 2);
        EXPECT_TRUE(background >= 0 && background <= 4);
        styles.insert(style);
        backgrounds.insert(background);
        stylesOfLevel[static_cast<int>(m.at("level"))].insert(style);
        if (g > 0) { // every game is played in another look than the one before
            EXPECT_NE(style, r.games[static_cast<size_t>(g) - 1].at("style"));
            EXPECT_NE(background, r.games[static_cast<size_t>(g) - 1].at("background"));
        }
        // The menu after every game: exactly the counts it had after the first.
        for (const char* k : kCounts) EXPECT_EQ(m.at(k), r.games.front().at(k)) << k;
        EXPECT_GT(m.at("heap"), 0);
    }
    EXPECT_EQ(styles.size(), 3u);
    EXPECT_EQ(backgrounds.size(), 5u);
    for (auto& [level, s] : stylesOfLevel) EXPECT_GE(s.size(), 2u) << "level " << level;

    // The heap of the last third of the run stays within 16 KiB of the first third's highest.
    long long early = 0, late = 0;
    for (int g = 0; g < games; ++g) {
        const long long h = r.games[static_cast<size_t>(g)].at("heap");
        if (g < games / 3) early = std::max(early, h);
        if (g >= games - games / 3) late = std::max(late, h);
    }
    EXPECT_LE(late - early, 16 * 1024);

    // The summary agrees with the lines and finds nothing grown.
    EXPECT_EQ(r.summary.at("games"), games);
    EXPECT_EQ(r.summary.at("grew"), 0);
    EXPECT_EQ(r.summary.at("objects_first"), r.games.front().at("objects"));
    EXPECT_EQ(r.summary.at("heap_last"), r.games.back().at("heap"));
    long long heapMax = 0;
    for (const Line& m : r.games) heapMax = std::max(heapMax, m.at("heap"));
    EXPECT_EQ(r.summary.at("heap_max"), heapMax);

    // Play stored the last game's choices, as the menu does for a player.
    engine::FilePrefs stored(prefs.string(), [](const std::string&) {});
    EXPECT_EQ(stored.getInt("SelStyle"), r.games.back().at("style"));
    EXPECT_EQ(stored.getInt("SelBackground"), r.games.back().at("background"));
    fs::remove(prefs);
}

TEST(Soak, RefusesRunsItCannotJudge) {
    if (!kExe || !fs::exists(kExe)) GTEST_SKIP() << "no game executable in this build";
    for (const char* args : {"--soak 0", "--soak 2.5", "--soak 3 --pairs 2",
                             "--soak 3 --heap-tolerance -1", "--looks", "--heap-tolerance 10"}) {
        const SoakRun r = runSoak(std::string(args) + " 2>/dev/null");
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_TRUE(r.games.empty()) << args;
    }
}

// Made-up samples after each game: 214 objects, a few resources, a heap around 500 KB.
std::vector<app::SoakSample> steady(int games, long long heap = 500000) {
    std::vector<app::SoakSample> v(static_cast<size_t>(games));
    for (int g = 0; g < games; ++g) {
        app::SoakSample& s = v[static_cast<size_t>(g)];
        s.objects = 214;
        s.templates = 46;
        s.materials = 213;
        s.pictures = 178;
        s.meshes = 5;
        s.references = 573;
        s.heap = heap + (g * 7919) % 1500 - 750; // glibc's wobble
    }
    return v;
}

TEST(Soak, TheJudgeTellsGrowthFromWarmUp) {
    struct Case {
        const char* name;
        int games, levels;
        void (*shape)(std::vector<app::SoakSample>&);
        bool grew;
        const char* why; // start of the reason, when it grew
    };
    const Case cases[] = {
        {"flat", 60, 6, [](std::vector<app::SoakSample>&) {}, false, nullptr},
        {"records and buffers filling in the first round", 60, 20,
         [](std::vector<app::SoakSample>& v) {
             for (size_t g = 0; g < v.size(); ++g) v[g].heap += 200 * std::min<long long>(g, 19);
         },
         false, nullptr},
        {"a steady 600 bytes a game", 60, 6,
         [](std::vector<app::SoakSample>& v) {
             for (size_t g = 0; g < v.size(); ++g) v[g].heap += 600 * static_cast<long long>(g);
         },
         true, "heap rose by"},
        {"a jump after the warm-up", 30, 6,
         [](std::vector<app::SoakSample>& v) { v[25].heap += 40000; }, true, "heap rose by"},
        {"one object kept from game 20", 30, 6,
         [](std::vector<app::SoakSample>& v) {
             for (size_t g = 19; g < v.size(); ++g) ++v[g].objects;
         },
         true, "objects 214 after game 1, 215 after game 20"},
        {"a material held once", 30, 6, [](std::vector<app::SoakSample>& v) { ++v[3].references; },
         true, "references 573 after game 1, 574 after game 4"},
        {"one fewer picture", 30, 6, [](std::vector<app::SoakSample>& v) { --v[29].pictures; },
         true, "pictures 178 after game 1, 177 after game 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<app::SoakSample> v = steady(c.games);
        c.shape(v);
        const app::SoakReport r = app::judgeSoak(v, c.levels, 16 * 1024);
        EXPECT_EQ(r.games, c.games);
        EXPECT_EQ(r.grew, c.grew) << r.why;
        if (c.grew)
            EXPECT_EQ(r.why.rfind(c.why, 0), 0u) << r.why;
        else
            EXPECT_EQ(r.why, "");
        EXPECT_EQ(r.objects.first, 214);
        EXPECT_EQ(r.heap.last, v.back().heap);
    }
    // The warm-up: a third of the run, 12 games or one round of the levels, whichever is
    // longest while it leaves half the run to judge.
    EXPECT_EQ(app::judgeSoak(steady(1000), 222, 0).warmup, 333);
    EXPECT_EQ(app::judgeSoak(steady(300), 120, 0).warmup, 120);
    EXPECT_EQ(app::judgeSoak(steady(100), 222, 0).warmup, 50);
    EXPECT_EQ(app::judgeSoak(steady(30), 6, 0).warmup, 12);
    EXPECT_EQ(app::judgeSoak(steady(20), 6, 0).warmup, 10);
    EXPECT_EQ(app::judgeSoak(steady(1), 6, 0).warmup, 1);
    EXPECT_FALSE(app::judgeSoak(steady(1), 6, 0).grew);
}

} // namespace
