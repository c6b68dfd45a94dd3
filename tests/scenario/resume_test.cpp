// The game in progress survives being interrupted: saved after every pair, offered as Continue
// in the menu of the next start and put back exactly; a saved game that does not read back is
// dropped with a log line and nothing else is lost. One test kills the real executable with
// SIGKILL in the middle of a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/prefs/saved_store.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_extras.h"
#include "game/play/play_script.h"
#include "game/startup/start_script.h"
#include "harness/game_harness.h"

extern char** environ;

namespace {

using engine::Vec2;
using game::MakeCube;
using game::PlayExtras;
using game::PlayScript;
using testing_harness::GameHarness;

namespace fs = std::filesystem;

// Each test starts with an empty slot and nothing read from it.
class ResumeTest : public ::testing::Test {
  protected:
    void SetUp() override { testing_harness::resetProcessStatics(); }
    void TearDown() override { testing_harness::resetProcessStatics(); }
    // A new start of the game (what was read before is forgotten, the saved game kept), up to
    // the menu.
    static std::unique_ptr<GameHarness> restart(engine::Prefs* keep = nullptr) {
        testing_harness::resetProcessStatics(testing_harness::SavedGame::Kept);
        auto f = std::make_unique<GameHarness>();
        if (keep)
            for (const char* k : {"SelStyle", "RecordScore0_3", "RecordCount0_3"})
                if (keep->hasKey(k)) f->prefs.setInt(k, keep->getInt(k));
        f->boot("Start");
        for (int i = 0; i < 300 && f->rt.sceneName() != "Menu"; ++i) f->step(1);
        f->step(2);
        return f;
    }
    static bool continueShown(GameHarness& f) {
        engine::Object* c = f.find("UIPanel/Continue");
        return c && c->activeInHierarchy();
    }
    // Taps Continue and runs until the continued game can be played.
    static bool tapContinue(GameHarness& f) {
        f.tap(f.centre("UIPanel/Continue"));
        for (int i = 0; i < 60 && f.rt.sceneName() != "MainGame"; ++i) f.step(1);
        return f.rt.sceneName() == "MainGame" && f.untilPlaying();
    }
    // Everything of the game that must come back, as the running game tells it.
    static void expectSameGame(GameHarness& f, const game::SavedGame& want) {
        const game::SavedGame now = f.extras()->TakeGame();
        EXPECT_EQ(now.level, want.level);
        EXPECT_TRUE(now.cells == want.cells) << "the board is not the one left";
        EXPECT_EQ(now.score, want.score);
        EXPECT_EQ(now.chain.count, want.chain.count);
        EXPECT_EQ(now.hints, want.hints);
        EXPECT_EQ(now.style, want.style);
        EXPECT_TRUE(now.steps == want.steps) << "the undo history is not the one left";
        EXPECT_NEAR(now.clock, want.clock, 0.35f); // the 0.3 s run after play opens
        EXPECT_LT(glm::distance(now.cameraPosition, want.cameraPosition), 1e-3f);
        EXPECT_EQ(MakeCube::CardAmount, static_cast<int>(std::count_if(
                                            want.cells.begin(), want.cells.end(),
                                            [](const game::BoardCell& c) { return c.idx > 0; })));
    }
};

TEST_F(ResumeTest, AGameLeftMidWayComesBackExactlyAndUndoGoesOnFromIt) {
    game::SavedGame left;
    {
        GameHarness a;
        game::MenuScript::SelStyle = 2;
        a.prefs.setInt("SelStyle", 2);
        a.openLevel(3);
        game::MenuScript::SelStyle = 2; // open() picks mahjong; this game is in summer
        ASSERT_TRUE(a.untilPlaying());
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(a.pair());
        a.drag(Vec2(900, 500), Vec2(700, 420), 0.4f); // the view turned
        a.run(0.5f);
        a.pressControl("Panel/Canvas/ControlPanel/Pbm_Hint");
        ASSERT_TRUE(a.untilSettled());
        ASSERT_TRUE(a.pair());
        ASSERT_NE(PlayExtras::Saved(), nullptr);
        left = *PlayExtras::Saved();
        EXPECT_EQ(left.steps.size(), 6u);
        EXPECT_EQ(left.hints, 4);
        EXPECT_TRUE(left.cells == a.board()->TakeCells());
        // The harness goes away without Home: the game is simply gone, like a killed one.
    }
    auto f = restart();
    ASSERT_TRUE(continueShown(*f));
    ASSERT_TRUE(tapContinue(*f));
    expectSameGame(*f, left);
    EXPECT_EQ(f->find("Panel/Canvas/ControlPanel/Pbm_Hint/Text")->get<engine::Text>()->text, "4");
    EXPECT_EQ(f->board()->SelStyle, 2);
    EXPECT_EQ(game::MenuScript::SelStyle, 0); // the player's own choice is back for the next game
    // Undo goes on through the pairs made before the interruption.
    const std::vector<game::BoardCell> beforeLast = f->extras()->History().boardBeforeLast();
    f->pressControl("Pbx_Undo");
    EXPECT_TRUE(f->board()->TakeCells() == beforeLast);
    EXPECT_EQ(PlayScript::CurrentScore, left.steps.back().score);
    EXPECT_EQ(PlayExtras::Saved()->steps.size(), 5u); // the undo is saved too

    // Home ends it: the next start offers nothing.
    f->pressControl("Panel/Canvas/ControlPanel/Pbm_Home");
    f->step(3);
    EXPECT_EQ(PlayExtras::Saved(), nullptr);
    auto again = restart();
    EXPECT_FALSE(continueShown(*again));
}

TEST_F(ResumeTest, AClearedLevelEndsTheSavedGame) {
    GameHarness a;
    a.openLevel(0);
    ASSERT_TRUE(a.untilPlaying());
    ASSERT_TRUE(a.pair());
    ASSERT_NE(PlayExtras::Saved(), nullptr);
    for (int i = 0; i < 400 && MakeCube::CardAmount > 0; ++i) {
        if (!a.untilSettled()) break;
        if (!a.pair()) a.run(0.5f);
    }
    a.run(2.0f);
    ASSERT_EQ(a.play()->GameOverType, 2);
    EXPECT_EQ(PlayExtras::Saved(), nullptr);
    EXPECT_FALSE(engine::savedGameSlot().read().has_value());
}

// A valid text to spoil, and the reasons each spoiled one is dropped for.
std::string validText() {
    game::SavedGame g;
    g.level = 3;
    g.cells = {{1, 1, 0, 120, 1, 5}, {3, 1, 0, 120, 2, 5}, {5, 1, 0, 113, 0, 0}};
    g.steps.push_back({{game::BoardCell{5, 1, 0, 120, 3, 7}, game::BoardCell{7, 1, 0, 120, 4, 7}},
                       0,
                       {0, 0.0f},
                       {}});
    return game::WriteSavedGame(g);
}

std::string withVersion(int v) {
    std::string t = validText();
    t.replace(t.find("version 1"), 9, "version " + std::to_string(v));
    return t;
}

// Games written one after another by one writer, as after each pair: the steps grow, an undo
// takes one off, an earlier step comes back altered. Each text is the one a fresh write gives
// and reads back as its own game.
TEST(SavedGameText, EachWriteReadsBackAsItsOwnGame) {
    game::SavedGame g;
    g.level = 3;
    g.cells = {{1, 1, 0, 120, 1, 5}, {3, 1, 0, 120, 2, 5}, {5, 1, 0, 113, 0, 0}};
    const auto step = [](int score, int tile, std::vector<game::BoardCell> before) {
        return game::UndoStep{
            {game::BoardCell{5, 1, 0, 120, tile, 7}, game::BoardCell{7, 1, 0, 120, tile + 1, 7}},
            score,
            {1, 0.25f * static_cast<float>(score)},
            std::move(before)};
    };
    game::SavedGameWriter writer;
    const auto readsBack = [&](const char* what) {
        SCOPED_TRACE(what);
        const std::string text = writer.write(g);
        EXPECT_EQ(text, game::WriteSavedGame(g));
        std::string why;
        const auto back = game::ReadSavedGame(text, why);
        ASSERT_TRUE(back.has_value()) << why;
        EXPECT_EQ(back->steps, g.steps);
        EXPECT_EQ(back->cells, g.cells);
    };
    g.steps = {step(0, 3, {})};
    readsBack("one step");
    g.steps.push_back(step(40, 5, {}));
    g.steps.push_back(step(90, 9, g.cells));
    readsBack("three steps");
    g.steps.pop_back();
    readsBack("one undone");
    g.steps[0].score = 20;
    g.steps[1].before = g.cells;
    readsBack("earlier steps altered");
    g.steps.clear();
    readsBack("none");
    g.steps = {step(0, 3, {}), step(40, 5, {})};
    readsBack("again");
}

TEST_F(ResumeTest, SavedGamesThatDoNotReadBackAreDroppedAndNothingElseIsLost) {
    std::string why;
    ASSERT_TRUE(game::ReadSavedGame(validText(), why).has_value()) << why;
    std::string altered = validText();
    altered[altered.find("score 0") + 6] = '7';
    const std::string valid = validText();
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } const cases[] = {
        {"foreign", "{\"level\": 3, \"board\": []}\n", "not a saved game"},
        {"empty", "", "not a saved game"},
        {"cut short", valid.substr(0, valid.size() / 2), "cut short"},
        {"altered", altered, "checksum does not match"},
        {"a later version", withVersion(2), "version 2, this build reads 1"},
        {"binary", std::string("tilestack saved game\n\0\xff\xfe", 24), "no version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::savedGameSlot().write(c.text);
        engine::MemoryPrefs keep;
        keep.setInt("SelStyle", 1);
        keep.setInt("RecordScore0_3", 540);
        keep.setInt("RecordCount0_3", 2);
        auto f = restart(&keep);
        EXPECT_FALSE(continueShown(*f));
        EXPECT_TRUE(f->logged(std::string("Saved game dropped: ") + c.reason));
        EXPECT_FALSE(engine::savedGameSlot().read().has_value()) << "the bad text stays";
        EXPECT_EQ(f->prefs.getInt("SelStyle"), 1);
        EXPECT_EQ(f->prefs.getInt("RecordScore0_3"), 540);
        EXPECT_EQ(game::MenuScript::SelStyle, 1);
    }
}

TEST_F(ResumeTest, ASavedGameOfAnotherShapeIsDroppedWhenItsLevelIsDealt) {
    // It reads back, but level 3 has no tile 450: the menu offers it, the level is dealt anew.
    game::SavedGame g;
    g.level = 3;
    g.cells = {{1, 1, 0, 120, 450, 5}, {3, 1, 0, 120, 2, 5}};
    engine::savedGameSlot().write(game::WriteSavedGame(g));
    auto f = restart();
    ASSERT_TRUE(continueShown(*f));
    ASSERT_TRUE(tapContinue(*f));
    EXPECT_TRUE(f->logged("Saved game dropped: its tiles do not fit level 3"));
    EXPECT_EQ(f->play()->SelLevel0, 3);
    EXPECT_EQ(MakeCube::CardAmount, MakeCube::CardDefAmount);
    EXPECT_EQ(PlayExtras::Saved(), nullptr);
}

// --- the real executable, killed ------------------------------------------------------------

#ifdef TS_TILESTACK_EXE
const char* const kExe = TS_TILESTACK_EXE;
#else
const char* const kExe = nullptr;
#endif

std::optional<game::SavedGame> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    std::string why;
    return game::ReadSavedGame(s.str(), why);
}

TEST_F(ResumeTest, TheExecutableKilledMidGameGivesBackTheSameBoardOnTheNextStart) {
    if (!kExe || !fs::exists(kExe)) GTEST_SKIP() << "no game executable in this build";
    const fs::path dir = fs::temp_directory_path() / ("ts-resume-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path prefs = dir / "prefs.txt", game = dir / "prefs.game.txt";
    ASSERT_EQ(engine::FileTextSlot::pathBeside(prefs.string()), game.string());

    // The bot plays the largest level with the store on files; it is killed once the saved
    // game holds a few pairs (the file is polled, the kill follows within microseconds, long
    // before the level could be cleared).
    const std::string prefsArg = prefs.string();
    std::vector<std::string> args = {kExe,     "--headless", "--autoplay", "211",
                                     "--seed", "5",          "--prefs",    prefsArg};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, kExe, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    bool seen = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!seen && std::chrono::steady_clock::now() < deadline) {
        if (auto g = readFile(game); g && g->steps.size() >= 3) seen = true;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(seen) << "the saved game never held three pairs";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before it was killed";

    // Whatever moment the kill hit, the file reads back whole.
    const std::optional<game::SavedGame> left = readFile(game);
    ASSERT_TRUE(left.has_value()) << "the saved game was left broken";
    EXPECT_EQ(left->level, 211);
    EXPECT_GE(left->steps.size(), 3u);

    // The next start of the executable offers it.
    {
        const std::string cmd =
            std::string("'") + kExe + "' --headless --frames 90 --prefs '" + prefs.string() + "'";
        std::FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        EXPECT_EQ(::pclose(p), 0);
        EXPECT_NE(
            out.find("Saved game: level 211, " + std::to_string(left->steps.size()) + " pairs"),
            std::string::npos)
            << out.substr(0, 2000);
    }
    // And Continue puts that board back, from the same file.
    engine::FileTextSlot slot(game.string(), nullptr);
    engine::setSavedGameSlot(&slot);
    auto f = restart();
    ASSERT_TRUE(continueShown(*f));
    ASSERT_TRUE(tapContinue(*f));
    expectSameGame(*f, *left);
    f.reset();
    engine::setSavedGameSlot(nullptr);
    fs::remove_all(dir);
}

} // namespace
