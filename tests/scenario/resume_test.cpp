// The game in progress survives being interrupted: saved after every pair, offered as Continue
// in the menu of the next start and put back exactly; a saved game that does not read back is
// dropped with a log line and nothing else is lost. One test kills the real executable with
// SIGKILL in the middle of a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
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
#include "harness/command.h"
#include "harness/game_harness.h"

extern char** environ;

namespace {

using engine::Vec2;
using engine::Vec3;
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
        a.play()->SelStyle = 2; // open() picks mahjong; this game is in summer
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
    const std::vector<game::BoardCell> beforeLast =
        f->extras()->History().boardBeforeLast(f->board()->TakeCells());
    f->pressControl("Pbx_Undo");
    EXPECT_TRUE(f->board()->TakeCells() == beforeLast);
    EXPECT_EQ(PlayScript::CurrentScore, left.steps.back().score);
    EXPECT_EQ(PlayExtras::Saved()->steps.size(), 5u); // the undo is saved too

    // Home keeps it as it stands: the next start continues the same game.
    f->run(2.0f);
    const game::SavedGame before = f->extras()->TakeGame();
    f->pressControl("Panel/Canvas/ControlPanel/Pbm_Home");
    f->step(3);
    ASSERT_EQ(f->rt.sceneName(), "LevelRandom");
    ASSERT_NE(PlayExtras::Saved(), nullptr);
    const game::SavedGame home = *PlayExtras::Saved();
    EXPECT_TRUE(home.cells == before.cells);
    EXPECT_NEAR(home.clock, before.clock, 0.1f) << "saved when Home was pressed";
    auto again = restart();
    ASSERT_TRUE(continueShown(*again));
    ASSERT_TRUE(tapContinue(*again));
    expectSameGame(*again, home);
}

TEST_F(ResumeTest, UndoRightAfterContinueKeepsTheCombinationWhoseWindowStillRuns) {
    {
        GameHarness a;
        a.openLevel(0);
        ASSERT_TRUE(a.untilPlaying());
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(a.pair()); // quick pairs
        ASSERT_EQ(PlayExtras::Saved()->chain.count, 4);
    }
    auto f = restart();
    ASSERT_TRUE(tapContinue(*f));
    ASSERT_EQ(f->board()->CardSeledRepeatCount, 4);
    // The window before the fourth pair, less the time played since it (the wait to come back
    // is no play).
    const float before = PlayExtras::Saved()->steps.back().chain.window;
    const float since = game::MakeCube::kComboWindow - f->board()->CardSeledRepeatTime;
    const float clock = f->play()->CurrentRunTime;
    f->pressControl("Pbx_Undo");
    EXPECT_EQ(f->board()->CardSeledRepeatCount, 3);
    EXPECT_NEAR(f->board()->CardSeledRepeatTime,
                before - since - (f->play()->CurrentRunTime - clock), 0.05f);
}

// A slot that counts its writes.
struct CountingSlot : engine::MemoryTextSlot {
    int writes = 0;
    void write(const std::string& text) override {
        ++writes;
        engine::MemoryTextSlot::write(text);
    }
    game::SavedGame game() {
        std::string why;
        const std::optional<std::string> text = read();
        std::optional<game::SavedGame> g = text ? game::ReadSavedGame(*text, why) : std::nullopt;
        EXPECT_TRUE(g.has_value()) << why;
        return g ? *g : game::SavedGame{};
    }
};

TEST_F(ResumeTest, APickAHintAndAViewChangeAreEachSavedOnce) {
    CountingSlot slot;
    GameHarness a;
    a.openLevel(0); // (resets the process statics, the saved game's slot with them)
    engine::setSavedGameSlot(&slot);
    ASSERT_TRUE(a.untilPlaying());
    a.run(2.0f);
    int writes = slot.writes; // nothing happens: nothing is written
    a.run(2.0f);
    EXPECT_EQ(slot.writes, writes);

    auto [one, two] = a.reachablePair();
    ASSERT_TRUE(one && two);
    a.tapTile(one);
    ASSERT_EQ(MakeCube::SeledCount, 1);
    EXPECT_EQ(slot.writes, writes + 1);
    EXPECT_NEAR(slot.game().clock, a.play()->CurrentRunTime, 0.3f); // the clock as of the pick

    a.pressControl("Panel/Canvas/ControlPanel/Pbm_Hint");
    ASSERT_EQ(PlayScript::HintCount, PlayScript::kHintsPerGame - 1);
    EXPECT_EQ(slot.writes, writes + 2);
    EXPECT_EQ(slot.game().hints, PlayScript::kHintsPerGame - 1); // a kill now keeps it spent

    // A drag turns the view over many frames; it is written once, when the view rests.
    engine::Object* cam = a.find("Main Camera");
    const Vec3 was = cam->position();
    a.drag(Vec2(600, 400), Vec2(900, 500), 1.2f);
    a.run(2.0f);
    ASSERT_GT(glm::distance(cam->position(), was), 0.1f);
    EXPECT_EQ(slot.writes, writes + 3);
    const game::SavedGame g = slot.game();
    EXPECT_LT(glm::distance(g.cameraPosition, cam->position()), 1e-4f);
    EXPECT_EQ(g.cameraRotation, cam->rotation());
    engine::setSavedGameSlot(nullptr);
}

TEST_F(ResumeTest, AClearedLevelEndsTheSavedGameOnlyOnceItsRecordIsWritten) {
    GameHarness a;
    a.openLevel(0);
    ASSERT_TRUE(a.untilPlaying());
    ASSERT_TRUE(a.pair());
    ASSERT_NE(PlayExtras::Saved(), nullptr);
    for (int i = 0; i < 400 && MakeCube::CardAmount > 2; ++i) {
        if (!a.untilSettled()) break;
        if (!a.pair()) a.run(0.5f);
    }
    ASSERT_TRUE(a.untilSettled());
    ASSERT_TRUE(a.pair()); // the last
    // From here on the game is ending: no control can split it from its record.
    const int score = PlayScript::CurrentScore;
    EXPECT_NE(PlayExtras::Saved(), nullptr); // a kill now: the game is there to continue
    EXPECT_FALSE(a.shown("Panel/Canvas/PlayControls"));
    a.extras()->OnButtonRestart();
    a.extras()->OnButtonPause();
    EXPECT_FALSE(a.extras()->Paused());
    a.tapControl("Panel/Canvas/ControlPanel/Pbm_Home");
    a.tapControl("Panel/Canvas/ControlPanel/Pbm_Hint");
    EXPECT_EQ(a.scene(), "MainGame");
    EXPECT_EQ(PlayScript::HintCount, PlayScript::kHintsPerGame);
    EXPECT_NE(PlayExtras::Saved(), nullptr); // still, until the record is written
    a.run(2.0f);
    ASSERT_EQ(a.play()->GameOverType, 2);
    EXPECT_EQ(PlayScript::CurrentScore, score);
    EXPECT_EQ(a.prefs.getInt("RecordCount0_0"), 1);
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

// A saved game with its checksum made again after an edit reads back as text; every value must
// still be one its level can reach. A game really played (a spreading move included) passes;
// each edit is dropped at the start with one line, before anything of it reaches the board.
TEST_F(ResumeTest, ASavedGameItsLevelCannotReachIsDroppedAtTheStart) {
    game::SavedGame played, spread;
    {
        GameHarness a;
        a.openLevel(3);
        ASSERT_TRUE(a.untilPlaying());
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(a.pair());
        ASSERT_TRUE(a.untilSettled());
        played = a.extras()->TakeGame();
        // The spreading move puts a column down on layer 0, outside the level's own cells.
        MakeCube& b = *a.board();
        for (const game::BoardCell& c : played.cells)
            if (c.idx > 0 && c.z > 0) {
                b.SelectOneOnlyX = c.x;
                b.SelectOneOnlyY = c.y;
            }
        b.CaleZAmount();
        spread = a.extras()->TakeGame();
    }
    ASSERT_TRUE(std::any_of(spread.cells.begin(), spread.cells.end(), [&](const auto& c) {
        return std::none_of(played.cells.begin(), played.cells.end(),
                            [&](const auto& p) { return p.x == c.x && p.y == c.y && p.z == c.z; });
    })) << "no tile was put down outside the level's cells";
    std::string why;
    EXPECT_TRUE(game::FitsItsLevel(played, why)) << why;
    EXPECT_TRUE(game::FitsItsLevel(spread, why)) << why;

    auto tile = [](game::SavedGame& g, int n) -> game::BoardCell& {
        for (game::BoardCell& c : g.cells)
            if (c.idx > 0 && n-- == 0) return c;
        throw std::logic_error("no such tile");
    };
    struct Case {
        const char* what;
        void (*edit)(game::SavedGame&, decltype(tile)&);
        const char* reason;
    } const cases[] = {
        {"score INT_MAX", [](auto& g, auto&) { g.score = INT_MAX; }, "score or combination"},
        {"chain INT_MAX", [](auto& g, auto&) { g.chain.count = INT_MAX; }, "score or combination"},
        {"clock -1e30", [](auto& g, auto&) { g.clock = -1e30f; }, "clock"},
        {"clock 1e30", [](auto& g, auto&) { g.clock = 1e30f; }, "clock"},
        {"one face altered", [](auto& g, auto& t) { t(g, 0).face = t(g, 0).face == 1 ? 2 : 1; },
         "odd number"},
        {"a tile number twice", [](auto& g, auto& t) { t(g, 1).idx = t(g, 0).idx; },
         "is not one tile"},
        {"a tile the level has not", [](auto& g, auto& t) { t(g, 0).idx = 450; },
         "is not one tile"},
        {"the cells under another level", [](auto& g, auto&) { g.level = 5; }, "level 5"},
        {"no such level", [](auto& g, auto&) { g.level = game::kLevelCount; }, "no level"},
        {"a cell moved up", [](auto& g, auto& t) { t(g, 0).z = 9; }, "does not have"},
        {"a reshuffle given", [](auto& g, auto&) { g.reshuffles = 1; }, "reshuffles"},
        {"a view far away", [](auto& g, auto&) { g.cameraPosition.z = -1e30f; }, "view"},
        {"an undo step's score", [](auto& g, auto&) { g.steps.back().score = INT_MAX; },
         "undo step 4"},
        {"an undo step of two faces",
         [](auto& g, auto&) { g.steps[0].pair[1].face = g.steps[0].pair[0].face == 1 ? 2 : 1; },
         "not a pair"},
        {"more steps than pairs", [](auto& g, auto&) { g.steps.push_back(g.steps[0]); },
         "more undo steps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::SavedGame g = played;
        c.edit(g, tile);
        std::string text = game::WriteSavedGame(g), reason;
        const auto back = game::ReadSavedGame(text, reason);
        ASSERT_TRUE(back.has_value()) << "the text itself reads: " << reason;
        EXPECT_FALSE(game::FitsItsLevel(*back, reason));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }

    // At the start: dropped with one line, never offered, the slot emptied.
    game::SavedGame bad = played;
    bad.score = INT_MAX;
    engine::savedGameSlot().write(game::WriteSavedGame(bad));
    auto f = restart();
    EXPECT_FALSE(continueShown(*f));
    EXPECT_TRUE(f->logged("Saved game dropped: score or combination beyond reach (level 3)"));
    EXPECT_FALSE(engine::savedGameSlot().read().has_value());
    // The game really played is offered.
    engine::savedGameSlot().write(game::WriteSavedGame(played));
    auto again = restart();
    EXPECT_TRUE(continueShown(*again));
}

// Continue deals the saved game in its own tile style and background; the player's choice in
// the menu stays as it is all the while, also when Home is pressed while the tiles fly in.
TEST_F(ResumeTest, ContinueNeverTouchesTheMenusChoiceOfLook) {
    game::SavedGame g;
    {
        GameHarness a;
        a.openLevel(3);
        ASSERT_TRUE(a.untilPlaying());
        ASSERT_TRUE(a.pair());
        g = *PlayExtras::Saved();
    }
    g.style = 2;
    g.background = 3;
    for (const bool home : {true, false}) {
        SCOPED_TRACE(home ? "Home during the fly-in" : "played on");
        engine::savedGameSlot().write(game::WriteSavedGame(g));
        engine::MemoryPrefs keep;
        keep.setInt("SelStyle", 1);
        auto f = restart(&keep);
        ASSERT_EQ(game::MenuScript::SelStyle, 1);
        ASSERT_EQ(game::MenuScript::SelBackground, 0);
        f->tap(f->centre("UIPanel/Continue"));
        EXPECT_EQ(game::MenuScript::SelStyle, 1);
        EXPECT_EQ(game::MenuScript::SelBackground, 0);
        for (int i = 0; i < 60 && f->rt.sceneName() != "MainGame"; ++i) f->step(1);
        ASSERT_EQ(f->rt.sceneName(), "MainGame");
        f->run(0.6f); // the tiles are flying in
        EXPECT_EQ(f->play()->SelStyle, 2);
        EXPECT_EQ(f->play()->SelBackground, 3);
        EXPECT_EQ(f->board()->SelStyle, 2);
        EXPECT_EQ(game::MenuScript::SelStyle, 1);
        EXPECT_EQ(game::MenuScript::SelBackground, 0);
        if (home) {
            f->pressControl("Panel/Canvas/ControlPanel/Pbm_Home");
            f->step(3);
        } else {
            ASSERT_TRUE(f->untilPlaying());
            EXPECT_EQ(f->extras()->TakeGame().background, 3) << "saved again in its own look";
        }
        EXPECT_EQ(game::MenuScript::SelStyle, 1);
        EXPECT_EQ(game::MenuScript::SelBackground, 0);
    }
}

// --- the real executable, killed ------------------------------------------------------------

const char* const kExe = testing_harness::kTilestackExe;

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
namespace {

namespace fs = std::filesystem;

// Starts the game executable with `args`, its output to `out` (or nowhere).
pid_t spawnGame(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
    std::vector<std::string> all = args;
    all.insert(all.begin(), kExe);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, kExe, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The end of a game cannot be split: killed at any frame from just before the last pair to
// the final panel, the game leaves either the game to continue or the win counted.
TEST(EndOfGame, AKillAtAnyFrameOfTheEndLeavesTheGameOrTheWin) {
    if (!kExe || !fs::exists(kExe)) GTEST_SKIP() << "no game executable in this build";
    const fs::path root = fs::temp_directory_path() / ("ts-end-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::vector<std::string> game = {"--headless", "--autoplay", "0", "--seed", "7"};
    auto withPrefs = [&](std::vector<std::string> a, const fs::path& dir) {
        fs::create_directories(dir);
        a.push_back("--prefs");
        a.push_back((dir / "prefs.txt").string());
        return a;
    };
    // Played out once: the bot's line gives the frame of the final panel.
    const fs::path whole = root / "whole";
    const pid_t first = spawnGame(withPrefs(game, whole), (root / "line.json").string());
    ASSERT_GT(first, 0);
    int status = 0;
    ::waitpid(first, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string line = fileText(root / "line.json");
    const size_t at = line.find("\"frames\":");
    ASSERT_NE(at, std::string::npos) << line;
    const long long panel = std::stoll(line.substr(at + 9));
    ASSERT_NE(fileText(whole / "prefs.txt").find("RecordCount0_0=1\n"), std::string::npos);
    ASSERT_FALSE(fs::exists(whole / "prefs.game.txt"));

    // The last pair comes a second (60 frames) before the panel; killed at each frame from a
    // little before it to the panel, four games at a time.
    constexpr int kParallel = 4;
    int saved = 0, won = 0;
    for (long long from = panel - 70; from <= panel; from += kParallel) {
        std::vector<std::pair<long long, pid_t>> runs;
        for (long long k = from; k < from + kParallel && k <= panel; ++k) {
            std::vector<std::string> a = withPrefs(game, root / std::to_string(k));
            a.push_back("--kill-after");
            a.push_back(std::to_string(k));
            runs.emplace_back(k, spawnGame(a));
        }
        for (auto [k, pid] : runs) {
            ASSERT_GT(pid, 0);
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "frame " << k;
            const fs::path dir = root / std::to_string(k);
            const bool win =
                fileText(dir / "prefs.txt").find("RecordCount0_0=1\n") != std::string::npos;
            const std::optional<game::SavedGame> left = readFile(dir / "prefs.game.txt");
            EXPECT_TRUE(win != left.has_value())
                << "killed after frame " << k << ": " << (win ? "the win and " : "")
                << (left ? "the game left" : "nothing left");
            if (left) {
                EXPECT_EQ(left->level, 0);
            }
            saved += left.has_value();
            won += win;
        }
    }
    // Both sides of the end were hit.
    EXPECT_GT(saved, 0);
    EXPECT_GT(won, 0);
    fs::remove_all(root);
}

} // namespace
