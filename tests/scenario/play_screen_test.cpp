// The play screen through its real input path: touches at the screen points of tiles and
// buttons, read by the picking and touch routines, turned into rays and messages.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_notice.h"
#include "game/play/play_script.h"
#include "game/play/play_texts.h"
#include "game/startup/start_script.h"
#include "harness/game_harness.h"

using engine::Vec2;
using engine::Vec3;
using game::MakeCube;
using game::MenuScript;
using game::PlayScript;
using testing_harness::GameHarness;

namespace {

// Records the camera messages that reach "Main Camera" (the rig receives them too).
struct CameraMessages : engine::Component {
    std::vector<std::pair<std::string, float>> got;
    CameraMessages() {
        for (const char* m : {"CamRotX", "CamRotY", "CamZoom", "CamZPos"})
            onFloat(m, [this, m](float v) { got.emplace_back(m, v); });
    }
};

class PlayScreenTest : public ::testing::Test {
  protected:
    void open(int level = 0) {
        // The board's statics carry over from game to game as they do in a running process;
        // each test starts as a fresh process.
        g.openLevel(level);
        cams = &g.find("Main Camera")->add<CameraMessages>();
    }
    // Runs until the start animation has ended and input is open.
    void untilPlaying() {
        for (int i = 0; i < 600 && !play().EnableTouchFlag; ++i) g.step(1);
        ASSERT_TRUE(play().EnableTouchFlag);
        g.run(0.3f);
    }
    MakeCube& board() { return *g.board(); }
    PlayScript& play() { return *g.play(); }
    // Two free tiles with the same face, by the board's own grids.
    std::pair<engine::Object*, engine::Object*> freePair() {
        const auto pairs = g.freePairs();
        return pairs.empty() ? std::pair<engine::Object*, engine::Object*>() : pairs.front();
    }
    int count(const char* msg) {
        int n = 0;
        for (auto& [m, v] : cams->got) n += m == msg;
        return n;
    }

    GameHarness g;
    CameraMessages* cams = nullptr;
};

TEST_F(PlayScreenTest, StartSequencePlacesTheCameraStartsTheLevelAndOpensInputAfterTheAnimation) {
    open(12);
    EXPECT_TRUE(game::StartScript::BannerViewCloseFlag);
    EXPECT_EQ(play().RunStep, 1001);
    EXPECT_NEAR(g.find("Main Camera")->position().z, -9.0f, 1e-4f);
    EXPECT_EQ(PlayScript::HintCount, 5);
    EXPECT_EQ(MakeCube::CardDefAmount == 0 || board().childCubeObj[1].get() == nullptr, true);
    g.run(0.25f);
    EXPECT_EQ(board().childCubeObj[1].get(), nullptr); // not yet: the level goes out after 0.3 s
    g.run(0.1f);
    EXPECT_NE(board().childCubeObj[1].get(), nullptr);
    EXPECT_FALSE(play().EnableTouchFlag);
    EXPECT_EQ(play().FinalTimeFormatted, "00:00");
    int frames = 0;
    while (!MakeCube::StartAniFinalFlag && frames < 600) {
        EXPECT_FALSE(play().StartRunFlag);
        g.step(1);
        ++frames;
    }
    g.step(1);
    EXPECT_TRUE(play().EnableTouchFlag);
    EXPECT_TRUE(play().StartRunFlag);
    g.run(2.1f);
    EXPECT_EQ(play().FinalTimeFormatted, "00:02");
    EXPECT_EQ(g.find("Panel/Canvas/ControlPanel/Text_Level")->get<engine::Text>()->text, "13");
}

TEST_F(PlayScreenTest, ATapPicksOnReleaseAndNotWhileTheBoardIsBusy) {
    open();
    untilPlaying();
    auto [a, b] = freePair();
    ASSERT_TRUE(a && b);
    const Vec2 p = g.screenPoint(a);
    g.rt.input().touchBegan(0, p);
    g.step(3);
    EXPECT_EQ(MakeCube::SeledCount, 0); // nothing on the press
    g.rt.input().touchEnded(0, p);
    g.step(1);
    EXPECT_EQ(MakeCube::SeledCount, 1);
    EXPECT_EQ(board().SeledName0, a->name);
    EXPECT_EQ(count("CamRotX") + count("CamRotY"), 0);
    g.run(0.3f);
    MakeCube::BusyTime = 1.0f;
    g.tapTile(b);
    EXPECT_EQ(MakeCube::SeledCount, 1); // refused while busy
    g.run(1.0f);
    const std::string bName = b->name;
    g.tapTile(b);
    EXPECT_EQ(PlayScript::CurrentScore, 10);
    EXPECT_EQ(MakeCube::CardAmount, MakeCube::CardDefAmount - 2);
    EXPECT_EQ(b->name.rfind("Deaded", 0), 0u);
}

TEST_F(PlayScreenTest, ATapOnAButtonIsNoPickOfTheTileBehindIt) {
    open();
    untilPlaying();
    // A free tile moved right behind the Home button: the tap belongs to the button.
    auto [a, b] = freePair();
    ASSERT_TRUE(a && b);
    const Vec2 button = g.centre("Panel/Canvas/ControlPanel/Pbm_Home");
    const engine::Ray ray = g.find("Main Camera")->get<engine::Camera>()->screenPointToRay(button);
    a->setPosition(ray.point(9.0f));
    g.tap(button);
    EXPECT_EQ(MakeCube::SeledCount, 0);
    EXPECT_EQ(g.rt.sceneName(), "LevelRandom");
}

TEST_F(PlayScreenTest, HintsFiveTimesWithTheOneSecondLockAndTheCountOnTheButton) {
    open();
    untilPlaying();
    const Vec2 hint = g.centre("Panel/Canvas/ControlPanel/Pbm_Hint");
    auto label = [&] {
        return g.find("Panel/Canvas/ControlPanel/Pbm_Hint/Text")->get<engine::Text>()->text;
    };
    EXPECT_EQ(label(), "5");
    g.tap(hint);
    EXPECT_EQ(PlayScript::HintCount, 4);
    EXPECT_EQ(label(), "4");
    EXPECT_GT(MakeCube::ShowHintTime, 10.0f);
    g.run(0.5f);
    g.tap(hint); // while the hint is shown: ignored
    EXPECT_EQ(PlayScript::HintCount, 4);
    // A pick ends the shown hint within 0.3 s; a second hint within 1 s of the first is
    // dropped in the dispatch without using up a hint.
    MakeCube::ShowHintTime = 0.0f;
    g.step(1);
    g.tap(hint);
    EXPECT_EQ(PlayScript::HintCount, 4);
    for (int i = 0; i < 6; ++i) {
        g.run(1.1f);
        MakeCube::ShowHintTime = 0.0f;
        g.step(1);
        g.tap(hint);
    }
    EXPECT_EQ(PlayScript::HintCount, 0);
    EXPECT_EQ(label(), "0");
    // At none left the button is dimmed, and a press says so for a moment.
    g.run(game::PlayNotice::kSayTime + 0.1f);
    MakeCube::ShowHintTime = 0.0f;
    g.step(1);
    const engine::Vec4 look =
        g.find("Panel/Canvas/ControlPanel/Pbm_Hint")->get<engine::Image>()->color;
    EXPECT_LT(look.r, 0.6f);
    auto notice = [&] {
        return g.find("Panel/Canvas/ControlPanel/Text_Notice/Text")->get<engine::Text>()->text;
    };
    EXPECT_EQ(notice(), "");
    g.tap(hint);
    g.step(1);
    EXPECT_EQ(notice(), game::kTextNoHints);
    EXPECT_EQ(PlayScript::HintCount, 0);
    EXPECT_LE(MakeCube::ShowHintTime, 0.0f) << "no hint shown";
    g.run(game::PlayNotice::kSayTime);
    EXPECT_EQ(notice(), "");
}

TEST_F(PlayScreenTest, HomeIsRefusedRightAfterCreationAndWorksLater) {
    open();
    g.tap(g.centre("Panel/Canvas/ControlPanel/Pbm_Home"), 0.05f);
    g.step(2);
    EXPECT_EQ(g.rt.sceneName(), "MainGame");
    g.run(0.6f);
    g.tap(g.centre("Panel/Canvas/ControlPanel/Pbm_Home"));
    g.step(1);
    EXPECT_EQ(g.rt.sceneName(), "LevelRandom");
}

TEST_F(PlayScreenTest, ClearingShowsTheFinalPanelWritesTheRecordOnceAndNextWrapsAfterTheLast) {
    open(221);
    untilPlaying();
    PlayScript::CurrentScore = 830;
    MakeCube::FinalFlag = true; // the board reports the clear
    g.step(1);
    EXPECT_EQ(play().GameOverType, 2);
    const std::string clock = play().FinalTimeFormatted;
    g.run(0.3f);
    EXPECT_TRUE(game::StartScript::BannerViewReloadFlag); // a banner again with the result
    EXPECT_FALSE(g.find("Panel/Canvas/FinalPanel"));      // hidden until 0.5 s later
    g.run(0.3f);
    ASSERT_NE(g.find("Panel/Canvas/FinalPanel"), nullptr);
    EXPECT_EQ(g.find("Panel/Canvas/FinalPanel/FinalText")->get<engine::Text>()->text, "830");
    EXPECT_EQ(g.prefs.getInt("RecordScore0_221"), 830);
    EXPECT_EQ(g.prefs.getInt("RecordCount0_221"), 1);
    EXPECT_EQ(g.rt.log().count("Write c 221 830 RecordCount0_221"), 1u);
    g.run(2.0f);
    EXPECT_EQ(play().FinalTimeFormatted, clock); // the clock keeps the time of the clear
    EXPECT_EQ(g.rt.log().count("Write c "), 1u);
    g.tap(g.centre("Panel/Canvas/FinalPanel/Pbf_Next"));
    g.step(1);
    EXPECT_EQ(MenuScript::SelLevelC, 0);
    EXPECT_TRUE(g.logged("GUI Run to menu"));
    EXPECT_EQ(g.rt.sceneName(), "LevelRandom");
}

// The result panel gives the time of the clear and the level's best, with "New best" when the
// clear beat the stored record; the head-up bar's best keeps what it showed at the start.
TEST_F(PlayScreenTest, TheResultShowsTheTimeAndTheBestAndNewBestOnlyForABeatenRecord) {
    struct Case {
        int stored, score;
        const char* best;
        bool newBest;
    } const cases[] = {{0, 120, "120", true},
                       {830, 600, "830", false},
                       {830, 900, "900", true},
                       {830, 830, "830", false},
                       {3, 120, "120", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " stored, " + std::to_string(c.score) + " made");
        g.prefs.setInt("RecordScore0_4", c.stored);
        open(4);
        untilPlaying();
        const std::string hudBest =
            g.find("Panel/Canvas/ControlPanel/Text_Best")->get<engine::Text>()->text;
        PlayScript::CurrentScore = c.score;
        MakeCube::FinalFlag = true;
        g.run(1.0f);
        ASSERT_NE(g.find("Panel/Canvas/FinalPanel"), nullptr);
        auto shown = [&](const char* name) {
            return g.find(std::string("Panel/Canvas/FinalPanel/") + name)
                ->get<engine::Text>()
                ->text;
        };
        EXPECT_EQ(shown("FinalText"), std::to_string(c.score));
        EXPECT_EQ(shown("FinalTime"), play().FinalTimeFormatted);
        EXPECT_EQ(play().FinalTimeFormatted.size(), 5u);
        EXPECT_EQ(shown("FinalBest"), c.best);
        EXPECT_EQ(g.shown("Panel/Canvas/FinalPanel/FinalNewBest"), c.newBest);
        EXPECT_EQ(g.find("Panel/Canvas/ControlPanel/Text_Best")->get<engine::Text>()->text,
                  hudBest);
    }
}

TEST_F(PlayScreenTest, AgainReplaysTheSameLevelFromAFreshStart) {
    open(7);
    untilPlaying();
    PlayScript::CurrentScore = 120;
    PlayScript::HintCount = 2;
    MakeCube::FinalFlag = true;
    g.run(1.0f);
    g.tap(g.centre("Panel/Canvas/FinalPanel/Pbf_Again"));
    g.step(1);
    EXPECT_EQ(g.rt.sceneName(), "MainGame");
    EXPECT_EQ(MenuScript::SelLevelC, 7);
    g.step(1);
    EXPECT_EQ(PlayScript::CurrentScore, 0);
    EXPECT_EQ(PlayScript::HintCount, 5);
    EXPECT_EQ(g.find("Panel/Canvas/ControlPanel/Text_Best")->get<engine::Text>()->text, "120");
}

TEST(PlayScreenRules, ClockTexts) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{0.5f, "00:00"},
                 {61.2f, "01:01"},
                 {3725.0f, "62:05"},
                 {59.9996f, "01:00"},
                 {5999.0f, "99:59"}};
    for (const Case& c : cases) EXPECT_EQ(PlayScript::FormatClock(c.seconds), c.text);
}

TEST_F(PlayScreenTest, TheClockStopsAtItsLastValueBelow6000Seconds) {
    open();
    untilPlaying();
    play().StartRunTime = g.rt.time().time - 5999.0f;
    g.step(1);
    EXPECT_EQ(play().FinalTimeFormatted, "99:59");
    play().StartRunTime = g.rt.time().time - 7000.0f;
    g.step(1);
    EXPECT_EQ(play().FinalTimeFormatted, "99:59");
}

TEST_F(PlayScreenTest, RecordWriteRules) {
    open(12);
    PlayScript& p = play();
    p.WriteRecord(0, 12, 830);
    EXPECT_EQ(g.prefs.getInt("RecordScore0_12"), 830);
    EXPECT_EQ(g.prefs.getInt("RecordCount0_12"), 1);
    EXPECT_TRUE(g.logged("Write c 12 830 RecordCount0_12"));
    p.WriteRecord(0, 12, 600);
    EXPECT_EQ(g.prefs.getInt("RecordScore0_12"), 830);
    EXPECT_EQ(g.prefs.getInt("RecordCount0_12"), 2);
    g.prefs.setInt("RecordScore0_13", 3);
    p.WriteRecord(0, 13, 120);
    EXPECT_EQ(g.prefs.getInt("RecordScore0_13"), 120);
    p.WriteRecord(0, 14, 4);
    EXPECT_FALSE(g.prefs.hasKey("RecordScore0_14"));
    EXPECT_FALSE(g.prefs.hasKey("RecordCount0_14"));
    g.prefs.setInt("RecordCount0_15", 999999);
    p.WriteRecord(0, 15, 50);
    EXPECT_EQ(g.prefs.getInt("RecordCount0_15"), 999999);
    g.prefs.setInt("RecordScore0_16", 3);
    p.ReadRecord(0, 16);
    EXPECT_EQ(p.RecordScore, 0); // a stored best below 5 counts as none
    EXPECT_TRUE(g.logged("Read 16 0 0"));
}

TEST_F(PlayScreenTest, BonusPicturesForChainsAndNoneBeyondTen) {
    open();
    g.step(1);
    PlayScript::BonusScoreOrgPos = Vec3(0.5f, 0.2f, -0.3f);
    PlayScript::BonusScoreValueFlag = 3;
    g.step(1);
    EXPECT_EQ(PlayScript::BonusScoreValueFlag, 0);
    ASSERT_TRUE(play().BonusScoreExist[0]);
    engine::Object* pic = play().BonusScoreObject[0].get();
    ASSERT_NE(pic, nullptr);
    EXPECT_NEAR(pic->position().y, 100.2f, 0.01f);
    EXPECT_TRUE(g.logged("CreateBonusScoreObject   "));
    for (int i = 1; i < 12; ++i) {
        PlayScript::BonusScoreValueFlag = 3 + i;
        g.step(1);
    }
    int alive = 0;
    for (bool e : play().BonusScoreExist) alive += e;
    EXPECT_EQ(alive, 10); // the eleventh and twelfth are dropped
    g.run(2.5f);
    for (bool e : play().BonusScoreExist) EXPECT_FALSE(e);
    EXPECT_FALSE(play().BonusScoreObject[0]);
}

TEST_F(PlayScreenTest, DragTurnsAndTiltsOnlyAfterHoldingAndPinchZooms) {
    open();
    untilPlaying();
    engine::Input& in = g.rt.input();
    cams->got.clear();
    // Holding still for a second sends nothing.
    Vec2 p(200, 400);
    in.touchBegan(0, p);
    g.run(1.0f);
    EXPECT_TRUE(cams->got.empty());
    // The anchor is set; a move of 30 pixels right between two passes turns by 45.
    p.x += 30;
    in.touchMoved(0, p);
    g.step(1);
    ASSERT_EQ(count("CamRotX"), 1);
    EXPECT_FLOAT_EQ(cams->got.back().second, 45.0f);
    g.run(0.2f);
    p.x += 100; // a jump is clamped: 90
    in.touchMoved(0, p);
    g.step(1);
    EXPECT_FLOAT_EQ(cams->got.back().second, 90.0f);
    g.run(0.2f);
    p.y += 20; // dragging up tilts with a negative request
    in.touchMoved(0, p);
    g.step(1);
    EXPECT_EQ(cams->got.back().first, "CamRotY");
    EXPECT_FLOAT_EQ(cams->got.back().second, -30.0f);
    in.touchEnded(0, p);
    g.run(0.5f);
    // Two fingers: the first pass takes the reference distance, then 10 pixels apart more
    // send 1.5, half a pixel nothing.
    cams->got.clear();
    // The drag's release may have picked a tile; the pinch must change no pick.
    const int picked = MakeCube::SeledCount;
    const std::string first = board().SeledName0;
    in.touchBegan(1, Vec2(300, 300));
    in.touchBegan(2, Vec2(400, 300));
    g.run(0.4f);
    in.touchMoved(2, Vec2(410, 300));
    g.step(1);
    ASSERT_EQ(count("CamZoom"), 1);
    EXPECT_FLOAT_EQ(cams->got.back().second, 1.5f);
    in.touchMoved(2, Vec2(410.5f, 300));
    g.step(1);
    EXPECT_EQ(count("CamZoom"), 1);
    EXPECT_EQ(MakeCube::SeledCount, picked); // no pick with two fingers
    EXPECT_EQ(board().SeledName0, first);
}

TEST_F(PlayScreenTest, SpreadingTwoFingersZoomsInAndSqueezingZoomsOutWithoutAPick) {
    open();
    untilPlaying();
    struct Case {
        const char* what;
        float from, to, sign;
    };
    for (const Case c : {Case{"spread", 100, 220, 1.0f}, Case{"squeeze", 220, 100, -1.0f}}) {
        SCOPED_TRACE(c.what);
        cams->got.clear();
        g.pinch(Vec2(640, 360), c.from, c.to, 0.5f);
        g.run(0.3f);
        float zoom = 0.0f;
        for (auto& [m, v] : cams->got)
            if (m == std::string("CamZoom")) zoom += v;
        EXPECT_GT(zoom * c.sign, 0.0f);
        EXPECT_EQ(MakeCube::SeledCount, 0);
    }
}

TEST_F(PlayScreenTest, PageKeysZoomEvenBeforeTheGameRuns) {
    open();
    g.press(engine::Key::PageUp);
    g.press(engine::Key::PageDown);
    ASSERT_EQ(count("CamZoom"), 2);
    EXPECT_FLOAT_EQ(cams->got[0].second, 15.0f);
    EXPECT_FLOAT_EQ(cams->got[1].second, -15.0f);
}

} // namespace
