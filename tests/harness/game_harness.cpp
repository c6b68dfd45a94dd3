/*
 * Plays the game by feeding touches and keys to the runtime's input with frames in between, and
 * reads the outcome from scene components and the board's static counters. Every frame run here
 * goes through frame(), so the afterFrame hook also sees those inside taps, drags and waits.
 * Components are looked up anew on each call, because a scene load can replace them. toMenu,
 * toList and toGame belong in that order, each starting on the screen where the one before ended.
 */
#include "harness/game_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "content/content.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "game/levelselect/level_rand_script.h"
#include "game/menu/menu_script.h"
#include "game/play/play_extras.h"
#include "game/play/play_script.h"
#include "game/startup/start_script.h"

namespace testing_harness {

using engine::Object;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using game::MakeCube;

void GameDriver::boot(const std::string& scene) {
    content::registerAll(rt);
    rt.loadScene(scene);
}

void GameDriver::load(const std::string& scene) {
    rt.loadScene(scene);
}

void GameDriver::openLevel(int level, int style) {
    resetProcessStatics();
    game::MenuScript::SelLevelC = level;
    game::MenuScript::SelStyle = style;
    boot("MainGame");
    // This frame carries out the pending load, so the new scene's components can be looked up on
    // return.
    step(1);
}

void GameDriver::frame(float dt) {
    rt.frame(dt);
    if (afterFrame) afterFrame();
}

void GameDriver::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) frame(dt);
}

void GameDriver::run(float seconds, float dt) {
    // The small tolerance keeps rounding in the sum from adding a frame: 0.05 s at 1/60 is three
    // frames even if the third sum lands a hair below 0.05.
    for (float t = 0.0f; t < seconds - 1e-6f; t += dt) frame(dt);
}

bool GameDriver::runUntil(const std::function<bool()>& done, float seconds, float dt) {
    for (float t = 0.0f; t < seconds; t += dt) {
        if (done()) return true;
        frame(dt);
    }
    // The condition is tested before each frame and once more here, so a state reached on the last
    // frame still counts, and one that already holds costs no frame.
    return done();
}

void GameDriver::tap(Vec2 p, float hold, float dt) {
    rt.input().touchBegan(finger, p);
    // At least one frame runs between landing and lifting, even with a hold of 0, so the game gets
    // to see the finger down. The default hold gives three such frames, and one more follows the
    // lift.
    frame(dt);
    for (float t = dt; t < hold - 1e-6f; t += dt) frame(dt);
    rt.input().touchEnded(finger, p);
    frame(dt);
}

void GameDriver::tapControl(const std::string& path) {
    // A missing control is recorded as a test failure but does not stop the tap, which then goes
    // to (-1, -1), off the screen.
    EXPECT_TRUE(shown(path)) << path;
    tap(centre(path));
}

bool GameDriver::tapTile(Object* tile) {
    // Name and count are taken before the tap, because a tap that completes a pair can remove the
    // tile.
    const std::string name = tile->name;
    const int cards = MakeCube::CardAmount;
    tap(screenPoint(tile));
    run(0.3f); // the picking lock
    const MakeCube* b = board();
    // The first tile of a pair shows as the single selected name; the second shows as two cards
    // fewer, such as 20 going to 18.
    return (MakeCube::SeledCount == 1 && b && b->SeledName0 == name) ||
           MakeCube::CardAmount == cards - 2;
}

void GameDriver::pressControl(const std::string& nameOrPath) {
    // "Pbx_Undo" becomes "Panel/Canvas/PlayControls/Pbx_Undo", while anything with a slash is
    // taken as a full path.
    tapControl(nameOrPath.find('/') == std::string::npos ? "Panel/Canvas/PlayControls/" + nameOrPath
                                                         : nameOrPath);
    run(0.3f);
}

void GameDriver::drag(Vec2 a, Vec2 b, float seconds, float dt) {
    rt.input().touchBegan(finger, a);
    frame(dt);
    // At least one step keeps the division by n valid when the drag is shorter than a frame. With
    // n = 4, a drag from x = 0 to 100 moves to 25, 50, 75 and 100.
    const int n = std::max(1, static_cast<int>(seconds / dt));
    for (int i = 1; i <= n; ++i) {
        rt.input().touchMoved(finger, a + (b - a) * (static_cast<float>(i) / n));
        frame(dt);
    }
    rt.input().touchEnded(finger, b);
    frame(dt);
}

void GameDriver::pinch(Vec2 centre, float fromGap, float toGap, float seconds, float dt) {
    engine::Input& in = rt.input();
    const int f0 = finger, f1 = finger + 1;
    // Each finger stands half the gap from the centre: a centre at x = 100 with a gap of 40 puts
    // them at 80 and 120.
    auto at = [&](float gap, float side) { return centre + Vec2(side * gap / 2, 0.0f); };
    in.touchBegan(f0, at(fromGap, -1));
    // Both fingers land before a frame runs, so the game does not see a one-finger touch first.
    in.touchBegan(f1, at(fromGap, 1));
    frame(dt);
    const int n = std::max(1, static_cast<int>(seconds / dt));
    for (int i = 1; i <= n; ++i) {
        const float gap = fromGap + (toGap - fromGap) * (static_cast<float>(i) / n);
        in.touchMoved(f0, at(gap, -1));
        in.touchMoved(f1, at(gap, 1));
        frame(dt);
    }
    in.touchEnded(f0, at(toGap, -1));
    in.touchEnded(f1, at(toGap, 1));
    frame(dt);
}

void GameDriver::press(engine::Key k, float dt) {
    rt.input().keyDown(k);
    frame(dt);
}

// No frame runs here, so the new size can be set before a boot and is in place when the scene
// loads.
void GameDriver::resize(int width, int height, float pixelRatio) {
    rt.screen().width = width;
    rt.screen().height = height;
    rt.screen().pixelRatio = pixelRatio;
}

Vec4 GameDriver::rectOf(std::string_view path) const {
    Object* o = find(path);
    const auto* r = o ? o->get<engine::UiRect>() : nullptr;
    return r ? r->screenRect() : Vec4(-1.0f);
}

Vec2 controlCentre(const Object& control) {
    const auto* ui = control.get<engine::UiRect>();
    if (!ui) return Vec2(-1.0f);
    const Vec4 r = ui->screenRect();
    return Vec2((r.x + r.z) / 2, (r.y + r.w) / 2);
}

Vec2 GameDriver::centre(std::string_view path) const {
    const Object* o = find(path);
    return o ? controlCentre(*o) : Vec2(-1.0f);
}

Vec2 GameDriver::screenPoint(const Object* o) const {
    // Needs a live object and a scene that has the camera, as neither is checked; the depth is
    // dropped.
    const Vec3 s = find("Main Camera")->get<engine::Camera>()->worldToScreenPoint(o->position());
    return Vec2(s.x, s.y);
}

namespace {
// Null when either the object or the component is absent, so callers can test one pointer to learn
// whether the scene they need is up.
template <class T> T* componentOf(const engine::Runtime& rt, const char* path) {
    Object* o = rt.find(path);
    return o ? o->get<T>() : nullptr;
}
} // namespace

MakeCube* GameDriver::board() const {
    return componentOf<MakeCube>(rt, "Scripts");
}
game::PlayScript* GameDriver::play() const {
    return componentOf<game::PlayScript>(rt, "GameManager");
}
game::PlayExtras* GameDriver::extras() const {
    return componentOf<game::PlayExtras>(rt, "GameManager");
}
game::MenuScript* GameDriver::menu() const {
    return componentOf<game::MenuScript>(rt, "MenuScripts");
}
game::LevelRandScript* GameDriver::list() const {
    return componentOf<game::LevelRandScript>(rt, "LevelSelect");
}
game::StartScript* GameDriver::start() const {
    return componentOf<game::StartScript>(rt, "StartScript");
}

bool GameDriver::boardIdle() const {
    const MakeCube* b = board();
    // Two timers are shared statics and one belongs to the board. With no board the answer is
    // false, so a wait for idleness goes on.
    return b && MakeCube::BusyTime <= 0.0f && MakeCube::RepTime <= 0.0f && b->MoveTime <= 0.0f;
}

std::vector<GameDriver::TilePair> GameDriver::freePairs() const {
    std::vector<TilePair> pairs;
    const MakeCube* b = board();
    if (!b) return pairs;
    const std::vector<game::BoardTile> free = game::FreeTiles(*b);
    // Starting j after i lists each pair once and never a tile with itself: three free tiles of
    // one face give three pairs.
    for (size_t i = 0; i < free.size(); ++i)
        for (size_t j = i + 1; j < free.size(); ++j)
            if (free[i].face == free[j].face) pairs.emplace_back(free[i].object, free[j].object);
    return pairs;
}

bool GameDriver::untilPlaying(float seconds) {
    const bool playing = runUntil(
        [&] {
            // The null checks come first because the scene may still be loading during the wait,
            // and all conditions must hold at the same check.
            return play() && board() && play()->RunStep == 1007 && board()->Settled() &&
                   play()->EnableTouchFlag;
        },
        seconds);
    if (playing) run(0.3f);
    return playing;
}

bool GameDriver::untilSettled(float seconds) {
    return runUntil([&] { return board() && board()->Settled(); }, seconds);
}

std::optional<game::BoardTile> GameDriver::tileOf(const Object* tile) const {
    const MakeCube* b = board();
    if (!b || !tile) return std::nullopt;
    for (const game::BoardTile& t : game::BoardTiles(*b))
        if (t.object == tile) return t;
    return std::nullopt;
}

Object* GameDriver::findTile(const std::function<bool(const game::BoardTile&)>& which) const {
    const MakeCube* b = board();
    if (!b) return nullptr;
    for (const game::BoardTile& t : game::BoardTiles(*b))
        if (t.object && which(t)) return t.object;
    return nullptr;
}

bool GameDriver::rayReaches(const Object* tile) const {
    const auto* cam = find("Main Camera")->get<engine::Camera>();
    engine::RaycastHit hit;
    // The null test precedes screenPoint, which reads the tile; a hit beyond a distance of 20 does
    // not count.
    return tile && engine::raycast(rt, cam->screenPointToRay(screenPoint(tile)), 20.0f, hit) &&
           hit.object == tile;
}

bool GameDriver::tappable(const Object* tile) const {
    const Vec2 p = screenPoint(tile);
    // The comparisons are strict, so a point on the screen's border counts as off it.
    return p.x > 0 && p.y > 0 && p.x < rt.screen().width && p.y < rt.screen().height &&
           !engine::uiObjectAt(rt, p) && rayReaches(tile);
}

std::vector<GameDriver::TilePair> GameDriver::reachablePairs() const {
    std::vector<TilePair> pairs = freePairs();
    // One unreachable tile rules out the whole pair. The order of the rest is kept, which
    // reachablePair relies on to return the first.
    std::erase_if(pairs,
                  [&](const TilePair& t) { return !tappable(t.first) || !tappable(t.second); });
    return pairs;
}

GameDriver::TilePair GameDriver::reachablePair() const {
    const std::vector<TilePair> pairs = reachablePairs();
    return pairs.empty() ? TilePair() : pairs.front();
}

bool GameDriver::pair() {
    const auto [a, b] = reachablePair();
    if (!a || !b) return false;
    const int before = MakeCube::CardAmount;
    tapTile(a);
    tapTile(b);
    // The card count decides, not the answers of the two taps, so only a real removal is a
    // success.
    return MakeCube::CardAmount == before - 2;
}

bool GameDriver::clearBoard(const std::function<void()>& between) {
    int attempt = 0;
    // The limit is 600 s of game time, added up by hand: one frame per wait, and 0.7 s per attempt
    // for two tapTile calls of four frames plus 0.3 s each.
    for (float t = 0.0f; t < 600.0f && play() && play()->GameOverType == 0;) {
        if (!boardIdle()) {
            frame();
            t += kFrame;
            continue;
        }
        const auto pairs = reachablePairs();
        if (pairs.empty()) {
            frame();
            t += kFrame;
            continue;
        }
        // A pair the taps do not reach (a tile hidden behind another) is left for later.
        const auto [a, b] = pairs[static_cast<size_t>(attempt++) % pairs.size()];
        // The second tile is tapped only if the first was taken, so a missed first tap does not
        // leave the second selected alone. The counter moves on either way: with three pairs the
        // attempts use indices 0, 1, 2, then 0 again.
        if (tapTile(a)) tapTile(b);
        t += 0.7f;
        if (between) between();
    }
    return play() && play()->GameOverType == 2;
}

bool GameDriver::toMenu() {
    boot("Start");
    return runUntil([&] { return scene() == "Menu"; }, 1.5f);
}

bool GameDriver::toList() {
    run(0.6f);
    tapControl("UIPanel/Play");
    if (!runUntil([&] { return scene() == "LevelRandom"; }, 1.0f)) return false;
    // The list gets a moment to bring up the interstitial before it is looked for.
    run(0.3f);
    if (shown("HouseAds/Interstitial")) tapControl("HouseAds/Interstitial/Close");
    run(0.6f);
    return !shown("HouseAds/Interstitial");
}

bool GameDriver::toGame(int level) {
    // The list has six slots a page: level 14 needs page 2 and is tapped at View3. This does not
    // turn pages, so another open page returns false.
    if (!list() || list()->SelPage != level / 6) return false;
    tapControl("ControlPanel/View" + std::to_string(level % 6 + 1) + "/View");
    // Waiting for play() here lets the next wait use it without a null check.
    if (!runUntil([&] { return scene() == "MainGame" && play(); }, 1.0f)) return false;
    return runUntil([&] { return play()->EnableTouchFlag; }, 10.0f);
}

// The store is the first base, so the runtime exists before the driver binds its reference and
// outlives the driver. The fixed seed and date keep chance and the calendar from changing a test's
// outcome between runs.
GameHarness::GameHarness(unsigned seed, int width, int height) : GameDriver(runtime) {
    rt.random().seed(seed);
    rt.log().echo = false;
    rt.screen().width = width;
    rt.screen().height = height;
    rt.system().fixedDate = true;
    rt.system().date = {2026, 12, 23};
}

GameHarness::~GameHarness() = default;

} // namespace testing_harness
