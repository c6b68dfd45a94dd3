// The running game under faults, through the real input path of the headless build: storms of
// random taps, drags and pinches on every screen, the window resized and turned in the middle of
// each screen, touches cancelled by the system, an advertising provider that fails every load or
// calls back late, and a preference file that cannot be written. After each the game must still
// follow its rules in every frame and answer an ordinary tap on a real button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ads/ads.h"
#include "content/content.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/backgrounds.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "game/levels/layout_decoder.h"
#include "game/levels/level_tables.h"
#include "game/levelselect/level_rand_script.h"
#include "game/levelselect/quick_show_proc.h"
#include "game/menu/menu_script.h"
#include "game/play/play_script.h"
#include "game/startup/start_script.h"
#include "harness/game_harness.h"

namespace fs = std::filesystem;
using engine::Object;
using engine::Runtime;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using game::LevelRandScript;
using game::MakeCube;
using game::MenuScript;
using game::PlayScript;
using game::StartScript;
using testing_harness::GameDriver;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kTapFinger = 7; // the finger of the ordinary taps between storms

// The tile count of every level, decoded once.
int tilesOf(int level) {
    static const std::vector<int> counts = [] {
        std::vector<int> v;
        game::LocGrid loc;
        for (int n = 0; n < 222; ++n)
            v.push_back(game::DecodeLayout(game::LevelLayout(n), loc).CardDefAmount);
        return v;
    }();
    return level >= 0 && level < 222 ? counts[static_cast<size_t>(level)] : -1;
}

// The levels with the fewest and the most tiles.
std::pair<int, int> smallestAndLargestLevel() {
    int small = 0, large = 0;
    for (int n = 0; n < 222; ++n) {
        if (tilesOf(n) < tilesOf(small)) small = n;
        if (tilesOf(n) > tilesOf(large)) large = n;
    }
    return {small, large};
}

std::string recordKey(const char* what, int level) {
    return std::string(what) + "0_" + std::to_string(level);
}

// ---- driving the game ----------------------------------------------------------------------

// Every active button of the screen, by its object.
std::vector<Object*> buttons(Runtime& rt) {
    std::vector<Object*> out;
    for (engine::Canvas* c : engine::Canvas::all(rt)) {
        if (!c->object().activeInHierarchy()) continue;
        engine::forEachUiObject(*c, [&](Object& o) {
            if (auto* b = o.get<engine::Button>(); b && b->enabled && b->interactable)
                out.push_back(&o);
        });
    }
    return out;
}

// The buttons of `paths` that a finger cannot press: gone, reaching out of the screen, or
// covered at their centre by another control (the banner, say).
std::vector<std::string> unreachable(Runtime& rt, const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    const float w = static_cast<float>(rt.screen().width);
    const float h = static_cast<float>(rt.screen().height);
    for (const std::string& path : paths) {
        Object* o = rt.find(path);
        if (!o || !o->get<engine::Button>()) {
            out.push_back(path + " (gone)");
            continue;
        }
        const Vec4 r = o->get<engine::UiRect>()->screenRect();
        if (r.x < -1.0f || r.y < -1.0f || r.z > w + 1.0f || r.w > h + 1.0f) {
            out.push_back(path + " (off the screen)");
            continue;
        }
        Object* top = engine::uiObjectAt(rt, testing_harness::controlCentre(*o));
        while (top && top != o) top = top->parent();
        if (!top) out.push_back(path + " (covered)");
    }
    return out;
}

std::vector<std::string> menuButtons() {
    std::vector<std::string> v = {"UIPanel/Play", "UIPanel/Help", "UIPanel/StyleGroup/PBS_Mahjong",
                                  "UIPanel/StyleGroup/PBS_Animal", "UIPanel/StyleGroup/PBS_Summer"};
    for (char c = 'A'; c <= 'E'; ++c)
        v.push_back(std::string("UIPanel/BackgroundGroup/PBB_Bg") + c);
    return v;
}

std::vector<std::string> listButtons() {
    std::vector<std::string> v = {"ControlPanel/Home",      "ControlPanel/PageFirst",
                                  "ControlPanel/PageLeft",  "ControlPanel/Random",
                                  "ControlPanel/PageRight", "ControlPanel/PageLast"};
    for (int i = 1; i <= 6; ++i) v.push_back("ControlPanel/View" + std::to_string(i) + "/View");
    return v;
}

const std::vector<std::string> kPlayButtons = {"Panel/Canvas/ControlPanel/Pbm_Home",
                                               "Panel/Canvas/ControlPanel/Pbm_Hint"};

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// ---- the rules that hold in every frame ----------------------------------------------------

// Checked after every frame; keeps the first rule broken, with the frame and the screen.
class Rules {
  public:
    explicit Rules(GameDriver& d) : d_(d), scores_(222, 0), counts_(222, 0) { readRecords(true); }

    std::string broken;
    std::map<std::string, int> framesOn; // frames spent on each screen
    size_t maxObjects = 0;
    int writes = 0; // "Write c " lines: records written

    void check() {
        ++frame_;
        Runtime& rt = d_.rt;
        ++framesOn[rt.sceneName()];
        maxObjects = std::max(maxObjects, rt.objectCount());
        // The largest screen, the level list with six large previews, has some 1400 objects;
        // anything that piles up per tap would pass this bound within a storm.
        if (rt.objectCount() > 2500) fail(std::to_string(rt.objectCount()) + " objects");
        scanLog();
        if (frame_ % 30 == 0) readRecords(false);
        if (!broken.empty()) return;
        if (frame_ > 2) checkStartUp();
        const std::string& scene = rt.sceneName();
        if (scene == "Menu") {
            if (MenuScript* m = d_.menu()) checkMenu(*m);
        } else if (scene == "LevelRandom") {
            if (LevelRandScript* l = d_.list()) checkList(*l);
        } else if (scene == "MainGame") {
            PlayScript* p = d_.play();
            MakeCube* b = d_.board();
            if (p && b) checkPlay(*p, *b);
        }
    }
    // The final reading of the records, after the last frame.
    void finish() { readRecords(false); }

  private:
    void fail(const std::string& what) {
        if (!broken.empty()) return;
        broken = "frame " + std::to_string(frame_) + " on " + d_.rt.sceneName() + ": " + what;
    }
    void scanLog() {
        const auto& lines = d_.rt.log().lines();
        for (; logSeen_ < lines.size(); ++logSeen_) {
            const std::string& l = lines[logSeen_];
            if (l.rfind("Write c ", 0) == 0) ++writes;
            for (const char* e : {"instantiate: no template", "receiver cannot take",
                                  "loadScene: no scene", "cannot become a child"})
                if (l.find(e) != std::string::npos) fail("engine error: " + l);
        }
    }
    // A stored best score or win count never goes down.
    void readRecords(bool first) {
        engine::Prefs& prefs = d_.rt.prefs();
        for (int n = 0; n < 222; ++n) {
            const int s = prefs.getInt(recordKey("RecordScore", n));
            const int c = prefs.getInt(recordKey("RecordCount", n));
            if (!first && (s < scores_[n] || c < counts_[n]))
                fail("the record of level " + std::to_string(n) + " went down");
            scores_[n] = s;
            counts_[n] = c;
        }
    }
    void checkStartUp() {
        StartScript* s = d_.start();
        if (!s) return fail("the start-up object is gone");
        static const std::set<int> steps = {0, 2000, 2100, 2101, 2200, 3100, 3101, 3200};
        if (!steps.count(s->StepCount)) fail("advertising step " + std::to_string(s->StepCount));
        int banners = 0, inters = 0;
        for (ads::Ad* a : ads::houseProvider().live()) {
            banners += dynamic_cast<ads::BannerView*>(a) != nullptr;
            inters += dynamic_cast<ads::InterstitialAd*>(a) != nullptr;
        }
        if (banners > 1 || inters > 1) fail("two banners or two interstitials held");
        if (d_.shown("HouseAds/Interstitial") && d_.scene() != "LevelRandom")
            fail("the interstitial shows on " + d_.scene());
        if (MenuScript::SelStyle < 0 || MenuScript::SelStyle > 2 || MenuScript::SelBackground < 0 ||
            MenuScript::SelBackground > 4 || MenuScript::SelPageC < 0 ||
            MenuScript::SelPageC > 36 || MenuScript::SelLevelC < 0 ||
            MenuScript::SelLevelC >= MenuScript::DefMaxLevelC)
            fail("selection state out of range");
    }
    void checkMenu(const MenuScript& m) {
        if (m.MainPage != 0 && m.MainPage != 1 && m.MainPage != 4)
            fail("menu page " + std::to_string(m.MainPage));
        if (m.BusyTime > 0.5f + 1e-4f) fail("menu lock above 0.5 s");
        if (Object* help = m.DialogHelpObject.get();
            help && help->activeSelf() != (m.MainPage == 4))
            fail("the help dialog shows while the page is " + std::to_string(m.MainPage));
        // Each marker stands on the button of the current choice.
        const engine::ObjectRef& style = MenuScript::SelStyle == 2   ? m.StyleSummerObject
                                         : MenuScript::SelStyle == 1 ? m.StyleAnimalObject
                                                                     : m.StylMahjongObject;
        if (style && m.StyleSelectObject &&
            glm::distance(style->position(), m.StyleSelectObject->position()) > 2.0f)
            fail("the style marker is off its button");
    }
    void checkList(const LevelRandScript& l) {
        if (l.SelPage < 0 || l.SelPage > 36 || l.SelPage != MenuScript::SelPageC)
            fail("list page " + std::to_string(l.SelPage));
        if (l.BusyTime > 0.5f + 1e-4f) fail("list lock above 0.5 s");
        static const std::set<int> steps = {1000, 4000, 4001, 5000, 5001, 9900, 9999};
        if (!steps.count(LevelRandScript::RunStep))
            fail("list step " + std::to_string(LevelRandScript::RunStep));
        if (LevelRandScript::RunStep == 4001 || LevelRandScript::RunStep == 5001)
            for (int i = 0; i < 6; ++i) {
                Object* slot = d_.find("L" + std::to_string(i + 1) + " Camera");
                auto* q = slot ? slot->get<game::QuickShowProc>() : nullptr;
                if (!q || q->Level1 != l.SelPage * 6 + i + 1)
                    fail("slot " + std::to_string(i + 1) + " does not show its page's level");
            }
    }
    void checkPlay(const PlayScript& p, MakeCube& b) {
        if (d_.rt.sceneLoads() != gameLoad_) { // a new game
            gameLoad_ = d_.rt.sceneLoads();
            gameWrites_ = writes;
            ended_ = false;
            score_ = 0;
        }
        if (MakeCube::SeledCount != 0 && MakeCube::SeledCount != 1)
            fail("SeledCount " + std::to_string(MakeCube::SeledCount));
        if (PlayScript::HintCount < 0 || PlayScript::HintCount > 5)
            fail("HintCount " + std::to_string(PlayScript::HintCount));
        if (p.GameOverType != 0 && p.GameOverType != 2)
            fail("GameOverType " + std::to_string(p.GameOverType));
        if (ended_ && p.GameOverType != 2) fail("an ended game runs again");
        ended_ = p.GameOverType == 2;
        if (p.SelMenuFunction < 0 || p.SelMenuFunction > 5) fail("command out of range");
        if (p.KeyBusyTime > 0.75f + 1e-4f) fail("button lock above 0.75 s");
        // The score only goes down with an undo, which puts tiles back.
        if (PlayScript::CurrentScore < score_ && MakeCube::CardAmount <= cards_)
            fail("the score went down");
        score_ = PlayScript::CurrentScore;
        cards_ = MakeCube::CardAmount;
        if (writes - gameWrites_ > 1) fail("the record was written twice in one game");
        if (d_.shown("Panel/Canvas/FinalPanel") != (p.RunStep == 10002))
            fail("the final panel shows at step " + std::to_string(p.RunStep));
        if (p.RunStep == 1007 && d_.shown("AdsSdk/HouseAds/Banner"))
            fail("a banner shows during play");
        if (Object* cam = d_.find("Main Camera")) {
            const Vec3 pivot =
                d_.find("CameraPivot") ? d_.find("CameraPivot")->position() : Vec3(0);
            const float dist = glm::distance(cam->position(), pivot);
            if (!finite(cam->position()) || dist < 1.0f || dist > 40.0f)
                fail("the camera left the stack: distance " + std::to_string(dist));
        }
        if (p.RunStep < 1002) return; // the level is laid out at step 1001
        if (MakeCube::CardDefAmount != tilesOf(p.SelLevel0)) fail("CardDefAmount");
        const int cards = MakeCube::CardAmount;
        if (cards % 2 != 0 || cards < 0 || cards > MakeCube::CardDefAmount)
            fail("CardAmount " + std::to_string(cards));
        // The pair count is re-evaluated the frame after a removal.
        if (b.MaskCanbeSelectTime <= 0.0f &&
            (MakeCube::enPairAmounmt < 0 || MakeCube::enPairAmounmt > cards / 2))
            fail("enPairAmounmt " + std::to_string(MakeCube::enPairAmounmt));
        // The tiles on the board are the CardAmount objects named after their cells.
        int tiles = 0;
        for (Object* o : d_.rt.objects()) {
            if (o->destroyPending() || !game::IsTileName(o->name)) continue;
            ++tiles;
            const std::optional<game::Cell> c = game::TileCell(o->name);
            if (!c || b.childCubeObjIdx(c->x, c->y, c->z) <= 0 ||
                b.childCubeObj[b.childCubeObjIdx(c->x, c->y, c->z)].get() != o)
                fail("tile " + o->name + " is not in its cell");
        }
        if (tiles != cards)
            fail(std::to_string(tiles) + " tiles for CardAmount " + std::to_string(cards));
    }

    GameDriver& d_;
    long long frame_ = 0;
    size_t logSeen_ = 0;
    std::vector<int> scores_, counts_;
    int gameLoad_ = -1; // the scene load that made the game being checked
    int gameWrites_ = 0;
    bool ended_ = false;
    int score_ = 0;
    int cards_ = 0;
};

// ---- the storm -------------------------------------------------------------------------------

// A thousand input events per second of game time: taps (some down and up within one frame),
// one-finger drags, two-finger pinches, mouse clicks, Page keys, touches cancelled by the system
// (now and then all of them, some followed by a late "ended" for the same finger). Spells of
// chaos, with up to ten fingers at once, alternate with spells of one finger at a time, whose
// spare events are extra move samples (as a fast touch screen reports several per frame): only
// a lone finger picks tiles and presses buttons. Many taps aim at a real button or a free tile,
// and while a tile is picked, half of the lone taps go to the tiles that match it, so the
// storm also clears pairs. Every position stays out of the `keepOut` controls (the buttons that
// leave the screen), so a storm can stay on one screen. Each storm has its own seed; TS_STORM_SEED
// shifts them all, to try other storms.
class Storm {
  public:
    Storm(GameDriver& d, unsigned seed, std::vector<std::string> keepOut)
        : seed(seed + shift()), d_(d), rng_(this->seed), keepOut_(std::move(keepOut)) {}

    const unsigned seed;
    long long events = 0, taps = 0, drags = 0, pinches = 0, clicks = 0, cancels = 0;

    // Feeds this frame's events (call before each frame).
    void feed() {
        refresh();
        if (--spell_ <= 0) {
            solo_ = !solo_;
            spell_ = frames(30, 180);
        }
        // Events left over in a frame (a lone finger that lifts waits for the next frame, so
        // that its release is the frame's only touch) are made up in the next ones.
        budget_ = std::min(budget_ + 1000.0 * kDt, 100.0);
        const int quota = static_cast<int>(budget_);
        used_ = 0;
        lifted_ = false;
        engine::Input& in = d_.rt.input();
        if (chance(0.002)) { // focus lost: the system drops every touch
            in.cancelAll();
            live_.clear();
            mouse_ = false;
            ++cancels;
            ++used_;
        }
        for (size_t i = 0; i < live_.size();) {
            if (advance(live_[i], quota))
                ++i;
            else
                live_.erase(live_.begin() + static_cast<long>(i));
        }
        for (int tries = 0; used_ < quota && tries < 4 * quota && !(solo_ && lifted_); ++tries) {
            if (solo_ && !live_.empty())
                sample(live_.front());
            else
                spawn();
        }
        budget_ -= used_;
        events += used_;
    }
    // Lifts every finger and the mouse button, as a player stops.
    void liftAll() {
        engine::Input& in = d_.rt.input();
        for (Gesture& g : live_)
            for (int f = 0; f < g.fingers; ++f) {
                if (g.kind == Kind::Mouse)
                    in.pointerUp(g.pos[f]);
                else
                    in.touchEnded(g.id[f], g.pos[f]);
            }
        live_.clear();
        mouse_ = false;
    }

  private:
    static unsigned shift() {
        const char* s = std::getenv("TS_STORM_SEED");
        return s && *s ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : 0u;
    }

    enum class Kind { Tap, Drag, Pinch, Mouse };
    struct Gesture {
        Kind kind;
        int fingers = 1;
        int id[2] = {0, 0};
        Vec2 pos[2];
        Vec2 vel{0.0f};
        int left = 0; // frames until it ends
    };

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    int frames(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }

    // Where the controls and tiles are: every third frame, and at once on a new screen.
    void refresh() {
        Runtime& rt = d_.rt;
        if (++sinceRefresh_ < 3 && rt.sceneLoads() == loads_) return;
        sinceRefresh_ = 0;
        loads_ = rt.sceneLoads();
        w_ = static_cast<float>(rt.screen().width);
        h_ = static_cast<float>(rt.screen().height);
        zones_.clear();
        for (const std::string& path : keepOut_)
            if (Object* o = rt.find(path); o && o->get<engine::UiRect>())
                zones_.push_back(o->get<engine::UiRect>()->screenRect() + Vec4(-6, -6, 6, 6));
        targets_.clear();
        controls_.clear();
        for (Object* o : buttons(rt)) controls_.push_back(testing_harness::controlCentre(*o));
        partners_.clear();
        if (d_.scene() != "MainGame") return;
        Object* camObj = rt.find("Main Camera");
        auto* cam = camObj ? camObj->get<engine::Camera>() : nullptr;
        MakeCube* board = d_.board();
        if (!cam || !board) return;
        // The free tiles, and those that would pair with the picked one.
        const int picked =
            MakeCube::SeledCount == 1
                ? board->childCubeObjType(board->TouchLocX0, board->TouchLocY0, board->TouchLocZ0)
                : -1;
        for (Object* o : rt.objects()) {
            if (o->destroyPending() || !game::IsTileName(o->name)) continue;
            const std::optional<game::Cell> c = game::TileCell(o->name);
            if (!c || !board->childCubeObjType.contains(c->x, c->y, c->z) ||
                !board->CheckOneCanbeSelect(c->x, c->y, c->z))
                continue;
            const Vec3 p = cam->worldToScreenPoint(o->position());
            targets_.push_back(Vec2(p.x, p.y));
            if (picked > 0 && board->childCubeObjType(c->x, c->y, c->z) == picked)
                partners_.push_back(Vec2(p.x, p.y));
        }
    }
    bool allowed(Vec2 p) const {
        if (p.x < 0 || p.y < 0 || p.x > w_ || p.y > h_) return false;
        for (const Vec4& z : zones_)
            if (p.x >= z.x && p.x <= z.z && p.y >= z.y && p.y <= z.w) return false;
        return true;
    }
    std::optional<Vec2> place() {
        for (int i = 0; i < 8; ++i) {
            auto any = [&](const std::vector<Vec2>& v) {
                return v[static_cast<size_t>(frames(0, static_cast<int>(v.size()) - 1))] +
                       Vec2(uniform(-4, 4), uniform(-4, 4));
            };
            Vec2 p(uniform(0, w_), uniform(0, h_));
            if (solo_ && !partners_.empty() && chance(0.5))
                p = any(partners_);
            else if (chance(solo_ ? 0.6 : 0.3)) {
                // Controls and tiles are aimed at apart, so that a board of hundreds of free
                // tiles still leaves its few buttons pressed now and then.
                const bool control = targets_.empty() || (!controls_.empty() && chance(0.3));
                if (control && !controls_.empty())
                    p = any(controls_);
                else if (!targets_.empty())
                    p = any(targets_);
            }
            if (allowed(p)) return p;
        }
        return std::nullopt;
    }
    int fingersDown() const {
        int n = 0;
        for (const Gesture& g : live_) n += g.kind == Kind::Mouse ? 0 : g.fingers;
        return n;
    }

    void spawn() {
        engine::Input& in = d_.rt.input();
        if (chance(0.004)) {
            in.keyDown(chance(0.5) ? engine::Key::PageUp : engine::Key::PageDown);
            ++used_;
            return;
        }
        const std::optional<Vec2> at = place();
        if (!at) return;
        Gesture g;
        const double k = std::uniform_real_distribution<double>(0, 1)(rng_);
        if (solo_)
            g.kind = k < 0.8 ? Kind::Tap : k < 0.95 ? Kind::Drag : Kind::Mouse;
        else
            g.kind = k < 0.6    ? Kind::Tap
                     : k < 0.85 ? Kind::Drag
                     : k < 0.95 ? Kind::Pinch
                                : Kind::Mouse;
        if (g.kind == Kind::Mouse && (mouse_ || fingersDown() > 0)) g.kind = Kind::Tap;
        if (g.kind == Kind::Pinch) g.fingers = 2;
        const bool full = g.kind != Kind::Mouse && fingersDown() + g.fingers > 10;
        if (full) { // no finger left for a long gesture: a tap down and up at once
            g.kind = Kind::Tap;
            g.fingers = 1;
        }
        g.pos[0] = *at;
        switch (g.kind) {
        case Kind::Tap:
            g.left = solo_ ? frames(1, 6) : full || chance(0.5) ? 0 : frames(1, 18);
            ++taps;
            break;
        case Kind::Drag:
            g.left = solo_ ? frames(6, 30) : frames(6, 60);
            g.vel = Vec2(uniform(-1500, 1500), uniform(-1500, 1500));
            ++drags;
            break;
        case Kind::Pinch: {
            g.left = frames(6, 60);
            const float a = uniform(0.0f, 6.2832f), r = uniform(10.0f, 200.0f);
            const Vec2 dir(std::cos(a), std::sin(a));
            g.pos[1] = *at + dir * r;
            if (!allowed(g.pos[1])) return;
            g.vel = dir * uniform(-600.0f, 600.0f); // spreading or squeezing
            ++pinches;
            break;
        }
        case Kind::Mouse:
            g.left = frames(1, 12);
            ++clicks;
            break;
        }
        for (int f = 0; f < g.fingers; ++f) {
            g.id[f] = nextId_++;
            if (g.kind == Kind::Mouse) {
                in.pointerDown(g.pos[f]);
                mouse_ = true;
            } else {
                in.touchBegan(g.id[f], g.pos[f]);
            }
            ++used_;
        }
        if (g.left == 0) {
            end(g);
            return;
        }
        live_.push_back(g);
    }

    void end(const Gesture& g) {
        engine::Input& in = d_.rt.input();
        for (int f = 0; f < g.fingers; ++f) {
            Vec2 p = g.pos[f];
            if (g.kind == Kind::Tap && allowed(p + Vec2(1.5f, -1.0f))) p += Vec2(1.5f, -1.0f);
            if (g.kind == Kind::Mouse) {
                in.pointerUp(p);
                mouse_ = false;
            } else {
                in.touchEnded(g.id[f], p);
            }
            ++used_;
        }
        lifted_ = true;
    }

    // Moves the fingers of a gesture to `next` if every one may go there.
    bool moveTo(Gesture& g, const Vec2* next) {
        for (int f = 0; f < g.fingers; ++f)
            if (!allowed(next[f])) return false;
        engine::Input& in = d_.rt.input();
        for (int f = 0; f < g.fingers; ++f) {
            g.pos[f] = next[f];
            if (g.kind == Kind::Mouse)
                in.pointerMove(next[f]);
            else
                in.touchMoved(g.id[f], next[f]);
            ++used_;
        }
        return true;
    }

    // An extra move sample of a lone gesture: a tap trembles, a drag goes on a little.
    void sample(Gesture& g) {
        Vec2 next[2] = {g.pos[0], g.pos[1]};
        if (g.kind == Kind::Tap)
            next[0] += Vec2(uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f));
        else
            next[0] += g.vel * (kDt / 4);
        if (!moveTo(g, next)) ++used_; // a sample that stays put is an event too
    }

    // One frame of a live gesture; false once it has ended.
    bool advance(Gesture& g, int quota) {
        engine::Input& in = d_.rt.input();
        if (--g.left <= 0) {
            end(g);
            return false;
        }
        if (g.kind != Kind::Mouse && chance(0.01)) { // the system takes the touch away
            for (int f = 0; f < g.fingers; ++f) {
                in.touchCanceled(g.id[f]);
                if (chance(0.3)) in.touchEnded(g.id[f], g.pos[f]); // and ends it late
                ++used_;
            }
            ++cancels;
            lifted_ = true;
            return false;
        }
        if (used_ >= quota || g.kind == Kind::Tap) return true;
        Vec2 next[2] = {g.pos[0] + g.vel * kDt, g.pos[1]};
        if (g.kind == Kind::Pinch) {
            next[0] = g.pos[0] - g.vel * kDt;
            next[1] = g.pos[1] + g.vel * kDt;
        }
        if (g.kind == Kind::Drag && chance(0.1))
            g.vel = Vec2(uniform(-1500, 1500), uniform(-1500, 1500));
        if (!moveTo(g, next)) g.vel = -g.vel; // bounces off the edges and the kept-out controls
        return true;
    }

    GameDriver& d_;
    std::mt19937 rng_;
    std::vector<std::string> keepOut_;
    std::vector<Vec4> zones_;
    std::vector<Vec2> controls_; // buttons
    std::vector<Vec2> targets_;  // free tiles
    std::vector<Vec2> partners_; // free tiles with the face of the picked one
    std::vector<Gesture> live_;
    float w_ = 0, h_ = 0;
    int sinceRefresh_ = 3, loads_ = -1;
    double budget_ = 0.0;
    int used_ = 0;
    int nextId_ = 1000;
    bool mouse_ = false;
    bool solo_ = false;
    bool lifted_ = false; // a finger went up or away in this frame
    int spell_ = 0;
};

// Screens in pixels with their pixel ratio: a portrait window, portrait and landscape phones
// at three pixels to the point, a small window, and back.
struct ScreenSize {
    int w, h;
    float ratio;
};
const std::vector<ScreenSize> kTurns = {
    {720, 1280, 1.0f}, {1170, 2532, 3.0f}, {2532, 1170, 3.0f}, {640, 360, 1.0f}, {1280, 720, 1.0f}};

std::string sizeText(ScreenSize s) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%dx%d at %g", s.w, s.h, s.ratio);
    return buf;
}

// ---- fixtures --------------------------------------------------------------------------------

class RobustTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_harness::resetProcessStatics();
        g.rt.log().captureLimit = 10'000'000;
        d.finger = kTapFinger;
        d.afterFrame = [this] { rules.check(); };
    }
    void TearDown() override { testing_harness::resetProcessStatics(); }
    // Storms the game for `seconds` of game time, checking the rules after every frame;
    // `turning` also turns the window to the next of kTurns every five seconds.
    Storm storm(float seconds, std::vector<std::string> keepOut, unsigned seed,
                bool turning = false) {
        Storm s(d, seed, std::move(keepOut));
        int frame = 0;
        for (float t = 0.0f; t < seconds - 1e-6f; t += kDt) {
            if (turning && ++frame % 300 == 0) {
                const ScreenSize& next = kTurns[static_cast<size_t>(frame / 300) % kTurns.size()];
                d.resize(next.w, next.h, next.ratio);
            }
            s.feed();
            d.frame();
        }
        s.liftAll();
        d.frame();
        rules.finish();
        return s;
    }
    void report(const char* screen, const Storm& s) {
        std::printf("[ storm    ] %-13s seed %u: %lld events: %lld taps, %lld drags, %lld "
                    "pinches, %lld clicks, %lld cancels; at most %zu objects\n",
                    screen, s.seed, s.events, s.taps, s.drags, s.pinches, s.clicks, s.cancels,
                    rules.maxObjects);
        RecordProperty(std::string(screen) + "_events", static_cast<int>(s.events));
    }

    testing_harness::GameHarness g;
    GameDriver& d = g;
    Rules rules{d};
};

const std::vector<std::string> kFinalButtons = {
    "Panel/Canvas/FinalPanel/Pbf_Home", "Panel/Canvas/FinalPanel/Pbf_Again",
    "Panel/Canvas/FinalPanel/Pbf_Next", "Panel/Canvas/ControlPanel/Pbm_Home"};

std::vector<std::string> listExits() {
    std::vector<std::string> v = {"ControlPanel/Home", "ControlPanel/Random"};
    for (int i = 1; i <= 6; ++i)
        for (const char* b : {"/View", "/Preview"})
            v.push_back("ControlPanel/View" + std::to_string(i) + b);
    return v;
}

// ---- input storms ------------------------------------------------------------------------

constexpr float kStormSeconds = 60.0f;

TEST_F(RobustTest, StormOnTheStartSceneAndTheMenu) {
    content::registerAll(g.rt);
    g.rt.loadScene("Start");
    Storm s(d, 11, {"UIPanel/Play"});
    float menuAt = -1.0f;
    for (float t = 0.0f; t < kStormSeconds; t += kDt) {
        s.feed();
        d.frame();
        if (menuAt < 0 && d.scene() == "Menu") menuAt = t;
    }
    s.liftAll();
    d.frame();
    rules.finish();
    report("start+menu", s);
    EXPECT_EQ(rules.broken, "");
    // The hand-over to the menu keeps its time under the storm.
    EXPECT_NEAR(menuAt, 0.75f, 2 * kDt);
    ASSERT_EQ(d.scene(), "Menu");

    d.run(1.0f);
    if (d.menu()->MainPage == 4) { // the storm left the help open: a tap closes it
        d.tapControl("UIPanel/HelpDialog_en");
        EXPECT_NE(d.menu()->MainPage, 4);
        d.run(0.4f);
    }
    const int style = MenuScript::SelStyle;
    d.tapControl("UIPanel/Play");
    EXPECT_TRUE(d.runUntil([&] { return d.scene() == "LevelRandom"; }, 1.0f));
    // The choices the storm made are the ones stored.
    EXPECT_EQ(g.prefs.getInt("SelStyle"), style);
    EXPECT_EQ(g.prefs.getInt("SelBackground"), MenuScript::SelBackground);
    EXPECT_EQ(rules.broken, "");
}

TEST_F(RobustTest, StormOnTheLevelList) {
    ASSERT_TRUE(d.toMenu());
    ASSERT_TRUE(d.toList());
    const Storm s = storm(kStormSeconds, listExits(), 12);
    report("LevelRandom", s);
    EXPECT_EQ(rules.broken, "");
    ASSERT_EQ(d.scene(), "LevelRandom");
    EXPECT_GT(g.rt.log().count("sel Left"), 10u); // the storm did turn pages

    d.run(1.0f);
    if (d.shown("HouseAds/Interstitial")) d.tapControl("HouseAds/Interstitial/Close");
    const int page = d.list()->SelPage;
    d.tapControl("ControlPanel/PageRight");
    EXPECT_TRUE(d.runUntil([&] { return d.list()->SelPage == (page + 1) % 37; }, 1.0f));
    d.run(0.3f);
    d.tapControl("ControlPanel/Home");
    EXPECT_TRUE(d.runUntil([&] { return d.scene() == "Menu"; }, 1.0f));
    EXPECT_EQ(rules.broken, "");
}

TEST_F(RobustTest, StormOnAGameInPlay) {
    const int level = smallestAndLargestLevel().second;
    g.prefs.setInt("SelPageC", level / 6);
    ASSERT_TRUE(d.toMenu());
    ASSERT_TRUE(d.toList());
    ASSERT_TRUE(d.toGame(level));
    const Storm s =
        storm(kStormSeconds,
              {"Panel/Canvas/ControlPanel/Pbm_Home", kFinalButtons[0], kFinalButtons[1],
               kFinalButtons[2], "Panel/Canvas/PlayControls/Pbx_Pause",
               "Panel/Canvas/PlayControls/Pbx_Restart", "Panel/Canvas/PlayControls/Pbx_Undo"},
              15);
    report("MainGame play", s);
    EXPECT_EQ(rules.broken, "");
    ASSERT_EQ(d.scene(), "MainGame");
    EXPECT_GT(PlayScript::CurrentScore, 0) << "the storm's taps paired no tiles";
    EXPECT_LT(PlayScript::HintCount, 5) << "the storm's taps used no hints";

    d.run(1.0f);
    if (d.play()->GameOverType == 0) {
        // The board settles and takes an ordinary pick.
        ASSERT_TRUE(d.runUntil([&] { return d.boardIdle(); }, 4.0f));
        // Back to the fitted view (the storm may have zoomed or panned the board away), then a
        // free tile that a tap reaches: another tile may still stand before it.
        d.tapControl("Panel/Canvas/ControlPanel/Pbm_View");
        d.run(1.5f);
        auto* cam = g.find("Main Camera")->get<engine::Camera>();
        engine::Object* tile = nullptr;
        for (const auto& [a, b] : d.reachablePairs()) {
            engine::RaycastHit hit;
            if (engine::raycast(g.rt, cam->screenPointToRay(d.screenPoint(a)), 20.0f, hit) &&
                hit.object == a) {
                tile = a;
                break;
            }
        }
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(d.tapTile(tile));
        d.tapControl("Panel/Canvas/ControlPanel/Pbm_Home");
    } else {
        d.tapControl("Panel/Canvas/FinalPanel/Pbf_Home");
    }
    EXPECT_TRUE(d.runUntil([&] { return d.scene() == "LevelRandom"; }, 1.0f));
    EXPECT_EQ(rules.broken, "");
}

TEST_F(RobustTest, StormOnAGameAfterItsEnd) {
    const int level = smallestAndLargestLevel().first;
    g.prefs.setInt("SelPageC", level / 6);
    ASSERT_TRUE(d.toMenu());
    ASSERT_TRUE(d.toList());
    ASSERT_TRUE(d.toGame(level));
    ASSERT_TRUE(d.clearBoard());
    ASSERT_TRUE(d.runUntil([&] { return d.play()->RunStep == 10002; }, 1.5f));
    const int score = PlayScript::CurrentScore;
    const int best = g.prefs.getInt(recordKey("RecordScore", level));
    EXPECT_EQ(best, score);
    EXPECT_EQ(g.prefs.getInt(recordKey("RecordCount", level)), 1);

    const Storm s = storm(kStormSeconds, kFinalButtons, 14);
    report("MainGame end", s);
    EXPECT_EQ(rules.broken, "");
    ASSERT_EQ(d.scene(), "MainGame");
    EXPECT_EQ(d.play()->GameOverType, 2);
    EXPECT_EQ(PlayScript::CurrentScore, score);
    EXPECT_EQ(rules.writes, 1);
    EXPECT_EQ(g.prefs.getInt(recordKey("RecordScore", level)), best);
    EXPECT_EQ(g.prefs.getInt(recordKey("RecordCount", level)), 1);
    EXPECT_EQ(g.find("Panel/Canvas/FinalPanel/FinalText")->get<engine::Text>()->text,
              std::to_string(score));

    d.run(1.0f);
    const int loads = g.rt.sceneLoads();
    d.tapControl("Panel/Canvas/FinalPanel/Pbf_Again");
    EXPECT_TRUE(d.runUntil([&] { return g.rt.sceneLoads() == loads + 1; }, 1.0f));
    d.frame();
    EXPECT_EQ(PlayScript::HintCount, 5);
    EXPECT_EQ(PlayScript::CurrentScore, 0);
    EXPECT_EQ(rules.broken, "");
}

// No control is spared: the storm goes wherever its taps take the game, with touches held
// across every scene load, and the window turns every five seconds.
TEST_F(RobustTest, StormWanderingThroughAllScreens) {
    content::registerAll(g.rt);
    g.rt.loadScene("Start");
    const Storm s = storm(kStormSeconds, {}, 15, true);
    report("wandering", s);
    EXPECT_EQ(rules.broken, "");
    for (const char* screen : {"Menu", "LevelRandom", "MainGame"})
        EXPECT_GT(rules.framesOn[screen], 0) << screen;
    std::printf("[ storm    ] wandering: %d scene loads; frames on Menu %d, LevelRandom %d, "
                "MainGame %d\n",
                g.rt.sceneLoads(), rules.framesOn["Menu"], rules.framesOn["LevelRandom"],
                rules.framesOn["MainGame"]);

    // Wherever it ended, the way back to the menu works by ordinary taps.
    d.run(1.0f);
    if (d.scene() == "MainGame") {
        // A dialog the storm left open answers first, as a player's way back would.
        if (d.shown("Panel/Canvas/PausePanel")) {
            d.tapControl("Panel/Canvas/PausePanel/Pbx_GoOn");
            d.run(0.3f);
        }
        if (d.shown("Panel/Canvas/RestartPanel")) {
            d.tapControl("Panel/Canvas/RestartPanel/Box/Pbx_RestartNo");
            d.run(0.3f);
        }
        ASSERT_TRUE(d.runUntil([&] { return d.play()->KeyBusyTime <= 0.0f; }, 1.0f));
        d.tapControl(d.play()->GameOverType == 2 ? "Panel/Canvas/FinalPanel/Pbf_Home"
                                                 : "Panel/Canvas/ControlPanel/Pbm_Home");
        ASSERT_TRUE(d.runUntil([&] { return d.scene() == "LevelRandom"; }, 1.0f));
        d.run(0.6f);
    }
    if (d.scene() == "LevelRandom") {
        if (d.shown("HouseAds/Interstitial")) d.tapControl("HouseAds/Interstitial/Close");
        d.tapControl("ControlPanel/Home");
        ASSERT_TRUE(d.runUntil([&] { return d.scene() == "Menu"; }, 1.0f));
    }
    ASSERT_EQ(d.scene(), "Menu");
    EXPECT_EQ(rules.broken, "");
}

// ---- the window resized and turned ------------------------------------------------------

TEST_F(RobustTest, TurningTheStartSceneDoesNotDelayTheMenu) {
    content::registerAll(g.rt);
    g.rt.loadScene("Start");
    float menuAt = -1.0f;
    size_t turn = 0;
    for (float t = 0.0f; t < 1.5f && menuAt < 0; t += kDt) {
        if (static_cast<int>(t / kDt) % 8 == 3) {
            d.resize(kTurns[turn % kTurns.size()].w, kTurns[turn % kTurns.size()].h,
                     kTurns[turn % kTurns.size()].ratio);
            ++turn;
        }
        d.frame();
        if (d.scene() == "Menu") menuAt = t;
    }
    EXPECT_NEAR(menuAt, 0.75f, 2 * kDt);
    d.run(0.2f);
    EXPECT_EQ(unreachable(g.rt, menuButtons()), std::vector<std::string>{});
    EXPECT_EQ(rules.broken, "");
}

TEST_F(RobustTest, TurningTheMenuKeepsTheChoicesAndEveryButtonOnTheScreen) {
    ASSERT_TRUE(d.toMenu());
    d.run(0.6f);
    d.tapControl("UIPanel/StyleGroup/PBS_Animal");
    int background = 0;
    for (auto size : kTurns) {
        SCOPED_TRACE(sizeText(size));
        d.resize(size.w, size.h, size.ratio);
        d.run(0.3f);
        EXPECT_EQ(unreachable(g.rt, menuButtons()), std::vector<std::string>{});
        EXPECT_EQ(MenuScript::SelStyle, 1);
        // A choice made on the turned screen lands, and its marker with it.
        background = (background + 2) % 5;
        const std::string button =
            std::string("UIPanel/BackgroundGroup/PBB_Bg") + game::BackgroundLetter(background);
        d.tapControl(button);
        EXPECT_EQ(MenuScript::SelBackground, background);
        d.frame();
        EXPECT_LT(glm::distance(d.find(button)->position(),
                                d.find("UIPanel/BackgroundGroup/PBS_SelectImg")->position()),
                  2.0f);
    }
    // The help dialog stays open through a turn and still closes by a tap.
    d.run(0.6f);
    d.tapControl("UIPanel/Help");
    ASSERT_EQ(d.menu()->MainPage, 4);
    d.resize(720, 1280);
    d.run(0.3f);
    const Vec4 r = d.rectOf("UIPanel/HelpDialog_en");
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.z <= 720 && r.w <= 1280);
    d.tapControl("UIPanel/HelpDialog_en");
    EXPECT_EQ(d.menu()->MainPage, 0);
    // A press held through a turn does not jam the buttons.
    d.run(0.4f);
    const Vec2 p = d.centre("UIPanel/Play");
    g.rt.input().touchBegan(kTapFinger, p);
    d.frame();
    d.resize(1280, 720);
    d.run(0.2f);
    g.rt.input().touchEnded(kTapFinger, p);
    d.run(0.6f);
    if (d.scene() == "Menu") d.tapControl("UIPanel/Play");
    EXPECT_TRUE(d.runUntil([&] { return d.scene() == "LevelRandom"; }, 1.0f));
    EXPECT_EQ(g.prefs.getInt("SelStyle"), 1);
    EXPECT_EQ(g.prefs.getInt("SelBackground"), background);
    EXPECT_EQ(rules.broken, "");
}

TEST_F(RobustTest, TurningTheLevelListKeepsThePageTheInterstitialAndTheButtons) {
    ASSERT_TRUE(d.toMenu());
    d.run(1.0f); // the interstitial has loaded
    d.tapControl("UIPanel/Play");
    ASSERT_TRUE(d.runUntil([&] { return d.scene() == "LevelRandom"; }, 1.0f));
    d.run(0.2f);
    ASSERT_TRUE(d.shown("HouseAds/Interstitial"));
    d.resize(720, 1280);
    d.run(0.2f);
    EXPECT_EQ(unreachable(g.rt, {"HouseAds/Interstitial/Close"}), std::vector<std::string>{});
    d.tapControl("HouseAds/Interstitial/Close");
    d.frame();
    EXPECT_FALSE(d.shown("HouseAds/Interstitial"));
    d.run(0.3f);
    d.tapControl("ControlPanel/PageRight");
    d.run(0.3f);
    d.tapControl("ControlPanel/PageRight");
    d.run(0.3f);
    ASSERT_EQ(d.list()->SelPage, 2);
    for (auto size : kTurns) {
        SCOPED_TRACE(sizeText(size));
        d.resize(size.w, size.h, size.ratio);
        d.run(0.3f);
        EXPECT_EQ(unreachable(g.rt, listButtons()), std::vector<std::string>{});
        EXPECT_EQ(d.list()->SelPage, 2);
        for (int i = 1; i <= 6; ++i) {
            const Vec4 v = d.find("L" + std::to_string(i) + " Camera")->get<engine::Camera>()->rect;
            EXPECT_TRUE(v.x >= 0 && v.y >= 0 && v.x + v.z <= 1.0001f && v.y + v.w <= 1.0001f)
                << "slot " << i;
        }
        d.tapControl("ControlPanel/PageRight");
        d.run(0.3f);
        EXPECT_EQ(d.list()->SelPage, 3);
        d.tapControl("ControlPanel/PageLeft");
        d.run(0.3f);
        EXPECT_EQ(d.list()->SelPage, 2);
    }
    d.run(0.3f);
    d.tapControl("ControlPanel/View3/View");
    EXPECT_TRUE(d.runUntil([&] { return d.scene() == "MainGame"; }, 1.0f));
    EXPECT_EQ(MenuScript::SelLevelC, 14);
    EXPECT_EQ(rules.broken, "");
}

TEST_F(RobustTest, TurningAGameKeepsItsPickScoreClockAndRecord) {
    const int level = smallestAndLargestLevel().first;
    g.prefs.setInt("SelPageC", level / 6);
    ASSERT_TRUE(d.toMenu());
    ASSERT_TRUE(d.toList());
    d.tapControl("ControlPanel/View" + std::to_string(level % 6 + 1) + "/View");
    ASSERT_TRUE(d.runUntil([&] { return d.scene() == "MainGame" && d.play(); }, 1.0f));
    // Turned again and again while the tiles fly in: the game still opens its input.
    size_t turn = 0;
    for (float t = 0.0f; t < 6.0f && !d.play()->EnableTouchFlag; t += 0.25f) {
        d.resize(kTurns[turn % kTurns.size()].w, kTurns[turn % kTurns.size()].h,
                 kTurns[turn % kTurns.size()].ratio);
        ++turn;
        d.run(0.25f);
    }
    ASSERT_TRUE(d.play()->EnableTouchFlag);
    d.resize(1280, 720);
    d.run(0.5f);

    d.tapControl("Panel/Canvas/ControlPanel/Pbm_Hint");
    ASSERT_EQ(PlayScript::HintCount, 4);
    MakeCube::ShowHintTime = 0.0f; // the hint's markers need not stay for the test
    d.run(1.1f);
    for (auto size : kTurns) {
        SCOPED_TRACE(sizeText(size));
        ASSERT_TRUE(d.runUntil([&] { return d.boardIdle(); }, 4.0f));
        const auto pairs = d.reachablePairs();
        ASSERT_FALSE(pairs.empty());
        auto [a, b] = pairs.front();
        const std::string first = a->name;
        const int score = PlayScript::CurrentScore, cards = MakeCube::CardAmount;
        const std::string clock = d.play()->FinalTimeFormatted;
        ASSERT_TRUE(d.tapTile(a));
        // Turned between the two picks of a pair: the first stays picked, the second is
        // found where it is now on the screen.
        d.resize(size.w, size.h, size.ratio);
        d.run(1.1f);
        EXPECT_EQ(unreachable(g.rt, kPlayButtons), std::vector<std::string>{});
        EXPECT_EQ(MakeCube::SeledCount, 1);
        EXPECT_EQ(d.board()->SeledName0, first);
        EXPECT_NE(d.play()->FinalTimeFormatted, clock); // the clock runs on
        EXPECT_TRUE(d.tapTile(b));
        EXPECT_EQ(MakeCube::CardAmount, cards - 2);
        EXPECT_GT(PlayScript::CurrentScore, score);
        EXPECT_EQ(PlayScript::HintCount, 4);
        if (d.play()->GameOverType != 0) break;
    }
    // A window shrunk to one pixel (the canvas of a hidden page) for a second: when it comes
    // back, the game is as it was and takes picks again.
    if (d.play()->GameOverType == 0) {
        const int score = PlayScript::CurrentScore, cards = MakeCube::CardAmount;
        d.resize(1, 1);
        d.run(1.0f);
        d.resize(1280, 720);
        d.run(0.3f);
        EXPECT_EQ(PlayScript::CurrentScore, score);
        EXPECT_EQ(MakeCube::CardAmount, cards);
        EXPECT_EQ(unreachable(g.rt, kPlayButtons), std::vector<std::string>{});
    }
    // A drag whose finger is still down when the window turns.
    if (d.play()->GameOverType == 0) {
        const Vec2 p(0.5f * g.rt.screen().width, 0.45f * g.rt.screen().height);
        g.rt.input().touchBegan(kTapFinger, p);
        d.run(0.4f);
        for (int i = 1; i <= 10; ++i) {
            g.rt.input().touchMoved(kTapFinger, p + Vec2(6.0f * i, 0.0f));
            d.frame();
            if (i == 5) d.resize(720, 1280);
        }
        g.rt.input().touchEnded(kTapFinger, p + Vec2(60.0f, 0.0f));
        d.run(0.5f);
    }
    // The rest of the game, turning the window after every pair.
    ASSERT_TRUE(d.clearBoard([&] {
        d.resize(kTurns[turn % kTurns.size()].w, kTurns[turn % kTurns.size()].h,
                 kTurns[turn % kTurns.size()].ratio);
        ++turn;
    }));
    ASSERT_TRUE(d.runUntil([&] { return d.play()->RunStep == 10002; }, 1.5f));
    const int score = PlayScript::CurrentScore;
    for (auto size : kTurns) {
        SCOPED_TRACE(sizeText(size));
        d.resize(size.w, size.h, size.ratio);
        d.run(0.3f);
        EXPECT_EQ(unreachable(g.rt, {kFinalButtons[0], kFinalButtons[1], kFinalButtons[2]}),
                  std::vector<std::string>{});
        EXPECT_EQ(g.find("Panel/Canvas/FinalPanel/FinalText")->get<engine::Text>()->text,
                  std::to_string(score));
    }
    EXPECT_EQ(rules.writes, 1);
    EXPECT_EQ(g.prefs.getInt(recordKey("RecordScore", level)), score);
    const int loads = g.rt.sceneLoads();
    d.tapControl("Panel/Canvas/FinalPanel/Pbf_Again");
    EXPECT_TRUE(d.runUntil([&] { return g.rt.sceneLoads() == loads + 1; }, 1.0f));
    EXPECT_EQ(rules.broken, "");
}

// ---- touches cancelled by the system ---------------------------------------------------------

enum class Cancel { One, All, OneThenEnded, MouseThenAll };

const Cancel kCancels[] = {Cancel::One, Cancel::All, Cancel::OneThenEnded, Cancel::MouseThenAll};

const char* cancelName(Cancel c) {
    switch (c) {
    case Cancel::One:
        return "touch cancelled";
    case Cancel::All:
        return "all touches cancelled";
    case Cancel::OneThenEnded:
        return "touch cancelled, then ended late";
    case Cancel::MouseThenAll:
        return "mouse press, focus lost";
    }
    return "";
}

// Presses at `p` and lets the system take the press away before it is released.
void pressAndCancel(GameDriver& d, Vec2 p, Cancel how) {
    engine::Input& in = d.rt.input();
    if (how == Cancel::MouseThenAll)
        in.pointerDown(p);
    else
        in.touchBegan(kTapFinger, p);
    d.frame();
    d.frame();
    d.frame();
    if (how == Cancel::One || how == Cancel::OneThenEnded) in.touchCanceled(kTapFinger);
    if (how == Cancel::All || how == Cancel::MouseThenAll) in.cancelAll();
    d.frame();
    if (how == Cancel::OneThenEnded) in.touchEnded(kTapFinger, p);
    if (how == Cancel::MouseThenAll) in.pointerUp(p); // the button comes up after the loss
    d.frame();
    d.frame();
}

TEST_F(RobustTest, CancelledPressesClickNoButtonOnAnyScreen) {
    const int level = smallestAndLargestLevel().first;
    g.prefs.setInt("SelPageC", level / 6);
    ASSERT_TRUE(d.toMenu());
    d.run(1.0f);
    // Each control: no cancelled press acts and none leaves it held; then a tap acts.
    auto check = [&](const std::string& path, const std::function<bool()>& acted) {
        SCOPED_TRACE(path);
        for (Cancel how : kCancels) {
            SCOPED_TRACE(cancelName(how));
            pressAndCancel(d, d.centre(path), how);
            EXPECT_FALSE(acted());
            EXPECT_FALSE(d.find(path)->get<engine::Button>()->pressed());
        }
        d.tapControl(path);
        EXPECT_TRUE(d.runUntil(acted, 1.0f));
    };
    check("UIPanel/StyleGroup/PBS_Summer", [] { return MenuScript::SelStyle == 2; });
    d.run(0.3f);
    check("UIPanel/Play", [&] { return d.scene() == "LevelRandom"; });
    d.run(0.2f);
    ASSERT_TRUE(d.shown("HouseAds/Interstitial"));
    check("HouseAds/Interstitial/Close", [&] { return !d.shown("HouseAds/Interstitial"); });
    d.run(0.3f);
    const int page = d.list()->SelPage;
    check("ControlPanel/PageRight", [&] { return d.list()->SelPage == page + 1; });
    d.run(0.3f);
    d.tapControl("ControlPanel/PageLeft");
    d.run(0.3f);
    ASSERT_TRUE(d.toGame(level));
    d.run(0.3f);
    check("Panel/Canvas/ControlPanel/Pbm_Hint", [] { return PlayScript::HintCount == 4; });
    MakeCube::ShowHintTime = 0.0f;
    d.run(1.0f);
    ASSERT_TRUE(d.clearBoard());
    ASSERT_TRUE(d.runUntil([&] { return d.play()->RunStep == 10002; }, 1.5f));
    d.run(0.6f);
    check("Panel/Canvas/FinalPanel/Pbf_Next",
          [&] { return MenuScript::SelLevelC == level + 1 || MenuScript::SelLevelC == 0; });
    EXPECT_EQ(rules.writes, 1);
    EXPECT_EQ(rules.broken, "");
}

// Records the camera requests that reach "Main Camera" (the rig receives them too).
struct CameraRequests : engine::Component {
    std::vector<std::pair<std::string, float>> got;
    CameraRequests() {
        for (const char* m : {"CamRotX", "CamRotY", "CamZoom"})
            onFloat(m, [this, m](float v) { got.emplace_back(m, v); });
    }
    float largest(const std::string& m) const {
        float a = 0.0f;
        for (auto& [name, v] : got)
            if (name == m) a = std::max(a, std::abs(v));
        return a;
    }
};

TEST_F(RobustTest, CancelledTouchesOnTheBoardPickNothingAndLeaveNoStaleGesture) {
    const int level = smallestAndLargestLevel().second;
    g.prefs.setInt("SelPageC", level / 6);
    ASSERT_TRUE(d.toMenu());
    ASSERT_TRUE(d.toList());
    ASSERT_TRUE(d.toGame(level));
    auto& cam = g.find("Main Camera")->add<CameraRequests>();
    d.run(0.5f);

    // A tap on a free tile that the system cancels picks nothing.
    auto pairs = d.reachablePairs();
    ASSERT_FALSE(pairs.empty());
    Object* tile = pairs.front().first;
    for (Cancel how : kCancels) {
        SCOPED_TRACE(cancelName(how));
        pressAndCancel(d, d.screenPoint(tile), how);
        d.run(0.3f);
        EXPECT_EQ(MakeCube::SeledCount, 0);
    }
    EXPECT_TRUE(d.tapTile(tile));

    // An empty spot of the view to drag on: no control, no tile under it.
    Vec2 spot(-1.0f);
    for (float y = 0.3f; y < 0.8f && spot.x < 0; y += 0.05f)
        for (float x = 0.3f; x < 0.8f && spot.x < 0; x += 0.05f) {
            const Vec2 p(x * g.rt.screen().width, y * g.rt.screen().height);
            engine::RaycastHit hit;
            const auto ray = g.find("Main Camera")->get<engine::Camera>()->screenPointToRay(p);
            if (!engine::uiObjectAt(g.rt, p) && !engine::raycast(g.rt, ray, 20.0f, hit)) spot = p;
        }
    ASSERT_GE(spot.x, 0.0f);
    engine::Input& in = g.rt.input();
    for (bool landAtOnce : {false, true}) {
        SCOPED_TRACE(landAtOnce ? "next finger in the same frame" : "next finger later");
        // A drag turns the view, then the system cancels it.
        in.touchBegan(kTapFinger, spot);
        d.run(0.4f);
        for (int i = 1; i <= 10; ++i) {
            in.touchMoved(kTapFinger, spot + Vec2(8.0f * i, 0.0f));
            d.frame();
        }
        EXPECT_GT(cam.largest("CamRotX"), 0.0f);
        in.touchCanceled(kTapFinger);
        const int picked = MakeCube::SeledCount, cards = MakeCube::CardAmount;
        if (!landAtOnce) {
            d.run(0.5f);
            EXPECT_EQ(MakeCube::SeledCount, picked);
            EXPECT_EQ(MakeCube::CardAmount, cards);
        }
        // A new finger far away: its first turn is measured from where it landed, not from
        // where the cancelled drag was.
        cam.got.clear();
        const Vec2 far = spot + Vec2(-250.0f, 120.0f);
        in.touchBegan(kTapFinger + 1, far);
        d.run(0.4f);
        EXPECT_EQ(cam.got.size(), 0u);
        in.touchMoved(kTapFinger + 1, far + Vec2(10.0f, 0.0f));
        d.run(0.2f);
        EXPECT_LE(cam.largest("CamRotX"), 1.5f * 10.0f + 1e-3f);
        EXPECT_LE(cam.largest("CamRotY"), 1e-3f);
        in.touchEnded(kTapFinger + 1, far + Vec2(10.0f, 0.0f));
        d.run(0.5f);
    }

    // A pinch whose first finger is cancelled: no more zooming, and the second finger, which
    // never was the primary pointer, picks nothing when it lifts.
    const int picked = MakeCube::SeledCount, cards = MakeCube::CardAmount;
    in.touchBegan(kTapFinger, spot);
    in.touchBegan(kTapFinger + 1, spot + Vec2(60.0f, 0.0f));
    d.run(0.2f);
    for (int i = 1; i <= 10; ++i) {
        in.touchMoved(kTapFinger + 1, spot + Vec2(60.0f + 6.0f * i, 0.0f));
        d.frame();
    }
    EXPECT_GT(cam.largest("CamZoom"), 0.0f);
    in.touchCanceled(kTapFinger);
    d.frame();
    cam.got.clear();
    for (int i = 1; i <= 10; ++i) {
        in.touchMoved(kTapFinger + 1, spot + Vec2(120.0f + 6.0f * i, 0.0f));
        d.frame();
    }
    in.touchEnded(kTapFinger + 1, spot + Vec2(180.0f, 0.0f));
    d.run(0.5f);
    EXPECT_EQ(cam.largest("CamZoom"), 0.0f);
    EXPECT_EQ(MakeCube::SeledCount, picked);
    EXPECT_EQ(MakeCube::CardAmount, cards);

    // Ordinary play goes on.
    ASSERT_TRUE(d.runUntil([&] { return d.boardIdle(); }, 4.0f));
    pairs = d.reachablePairs();
    ASSERT_FALSE(pairs.empty());
    EXPECT_TRUE(d.tapTile(pairs.front().first));
    d.tapControl("Panel/Canvas/ControlPanel/Pbm_Home");
    EXPECT_TRUE(d.runUntil([&] { return d.scene() == "LevelRandom"; }, 1.0f));
    EXPECT_EQ(rules.broken, "");
}

// ---- an advertising provider that fails or is late --------------------------------------

struct AdFault {
    const char* name;
    bool failLoads;
    float extraDelay; // seconds added to every callback
};

class RobustAdsTest : public RobustTest, public ::testing::WithParamInterface<AdFault> {};

// A whole visit: menu, list, a game cleared by taps, its result, back to the list and the menu,
// and into the list again. The rules (no interstitial outside the list, no banner in play, one
// banner and one interstitial at most) hold in every frame.
TEST_P(RobustAdsTest, TheGameGoesOnAndLosesNothing) {
    const AdFault fault = GetParam();
    ads::houseProvider().failLoads = fault.failLoads;
    ads::houseProvider().extraDelay = fault.extraDelay;
    bool bannerSeen = false, interstitialSeen = false;
    d.afterFrame = [&] {
        rules.check();
        bannerSeen = bannerSeen || d.shown("AdsSdk/HouseAds/Banner");
        interstitialSeen = interstitialSeen || d.shown("HouseAds/Interstitial");
    };
    const int level = smallestAndLargestLevel().first;
    g.prefs.setInt("SelPageC", level / 6);

    ASSERT_TRUE(d.toMenu());
    d.run(1.0f);
    d.tapControl("UIPanel/StyleGroup/PBS_Summer");
    d.run(0.3f);
    ASSERT_TRUE(d.toList());
    d.tapControl("ControlPanel/PageRight");
    ASSERT_TRUE(d.runUntil([&] { return d.list()->SelPage == level / 6 + 1; }, 1.0f));
    d.run(0.3f);
    d.tapControl("ControlPanel/PageLeft");
    d.run(0.3f);
    ASSERT_TRUE(d.toGame(level));
    ASSERT_TRUE(d.clearBoard());
    ASSERT_TRUE(d.runUntil([&] { return d.play()->RunStep == 10002; }, 1.5f));
    const int score = PlayScript::CurrentScore;
    // The result, with a banner if one comes (a late SDK also fills late).
    d.run(fault.extraDelay < 60.0f ? std::max(5.0f, fault.extraDelay + 1.5f) : 5.0f);
    const bool bannerWithResult = d.shown("AdsSdk/HouseAds/Banner");
    d.tapControl("Panel/Canvas/FinalPanel/Pbf_Home");
    ASSERT_TRUE(d.runUntil([&] { return d.scene() == "LevelRandom"; }, 1.0f));
    d.run(0.6f);
    d.tapControl("ControlPanel/Home");
    ASSERT_TRUE(d.runUntil([&] { return d.scene() == "Menu"; }, 1.0f));
    ASSERT_TRUE(d.toList());
    d.run(1.0f);

    EXPECT_EQ(rules.broken, "");
    EXPECT_EQ(d.start()->StepCount, 0) << "the advertising steps are stuck";
    EXPECT_FALSE(StartScript::InterstitialShowFlag || StartScript::InterstitialReloadFlag ||
                 StartScript::InterstitialCloseFlag || StartScript::BannerViewReloadFlag ||
                 StartScript::BannerViewCloseFlag);
    EXPECT_EQ(g.prefs.getInt("SelStyle"), 2);
    EXPECT_EQ(g.prefs.getInt("SelPageC"), level / 6);
    EXPECT_EQ(g.prefs.getInt(recordKey("RecordScore", level)), score);
    EXPECT_EQ(g.prefs.getInt(recordKey("RecordCount", level)), 1);
    int loaded = 0, failed = 0;
    for (const std::string& line : ads::callLog()) {
        loaded += line.find(".loaded ") != std::string::npos;
        failed += line.find(".failed ") != std::string::npos;
    }
    if (fault.failLoads) {
        EXPECT_EQ(loaded, 0);
        EXPECT_GT(failed, 2);
        EXPECT_FALSE(bannerSeen);
        EXPECT_FALSE(interstitialSeen);
    } else if (fault.extraDelay > 60.0f) { // nothing arrives within the visit
        EXPECT_FALSE(ads::sdk::initialized());
        EXPECT_EQ(loaded, 0);
        EXPECT_FALSE(bannerSeen);
    } else { // late, but in time for the result
        EXPECT_TRUE(bannerWithResult);
        EXPECT_GT(loaded, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Robust, RobustAdsTest,
                         ::testing::Values(AdFault{"EveryLoadFails", true, 0.0f},
                                           AdFault{"CallbacksThreeSecondsLate", false, 3.0f},
                                           AdFault{"CallbacksTwoMinutesLate", false, 120.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// An SDK whose start completes while a game is being set up: the banner it asks for on
// completion must not appear over the game (the play screen had the banner closed), and the
// banner comes back with the result.
INSTANTIATE_TEST_SUITE_P(LateStart, RobustAdsTest,
                         ::testing::Values(AdFault{"CallbacksFiveSecondsLate", false, 5.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a preference file that cannot be written ------------------------------------------------

// The desktop store in a folder that cannot take a new file (as a user without the right to
// write there: root is switched to another effective user), or on a full disk (a file size
// limit, which holds for root as well). Undone when it goes out of scope.
class Unwritable {
  public:
    Unwritable(const std::string& kind, const std::string& folder) : kind_(kind) {
        if (kind_ == "ReadOnly") {
            folder_ = folder;
            ::chmod(folder.c_str(), 0555);
            if (::geteuid() == 0) switched_ = ::seteuid(65534) == 0;
            ok_ = ::geteuid() != 0;
        } else {
            ::getrlimit(RLIMIT_FSIZE, &saved_);
            struct rlimit small = saved_;
            small.rlim_cur = 16;
            oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
            ok_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
        }
    }
    ~Unwritable() {
        if (kind_ == "ReadOnly") {
            if (switched_ && ::seteuid(0) != 0) std::abort();
            ::chmod(folder_.c_str(), 0755);
        } else {
            ::setrlimit(RLIMIT_FSIZE, &saved_);
            std::signal(SIGXFSZ, oldHandler_);
        }
    }
    bool ok() const { return ok_; }

  private:
    std::string kind_, folder_;
    bool switched_ = false, ok_ = false;
    struct rlimit saved_ {};
    void (*oldHandler_)(int) = nullptr;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class RobustStoreTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        testing_harness::resetProcessStatics();
        std::string pattern = (fs::temp_directory_path() / "robust-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        top_ = pattern;
        ::chmod(top_.c_str(), 0755);
        folder_ = top_ + "/tilestack";
        fs::create_directory(folder_);
        path_ = folder_ + "/prefs.txt";
    }
    void TearDown() override {
        testing_harness::resetProcessStatics();
        std::error_code ec;
        fs::remove_all(top_, ec);
    }
    std::string top_, folder_, path_;
};

// While the store cannot be written the game runs on the values in memory: the failure is
// logged once, every screen works, the new record and settings show for the rest of the run,
// and the file keeps what it held. Once the store can take writes again, the next change
// writes everything the run holds.
TEST_P(RobustStoreTest, AStoreThatCannotBeWrittenIsLoggedOnceAndTheGameGoesOn) {
    const int level = smallestAndLargestLevel().first;
    const std::string score = recordKey("RecordScore", level);
    const std::string count = recordKey("RecordCount", level);
    const std::string other = level == 221 ? "RecordScore0_220" : "RecordScore0_221";
    const std::string stored = "# tilestack preferences 1\n" + score + "=25\n" + count +
                               "=3\nSelStyle=1\nSelPageC=" + std::to_string(level / 6) + "\n" +
                               other + "=830\n";
    {
        std::ofstream out(path_, std::ios::binary);
        out << stored;
    }
    ::chmod(path_.c_str(), 0644);

    Runtime* running = nullptr;
    engine::FilePrefs prefs(path_, [&](const std::string& line) {
        if (running) running->log().write(line);
    });
    Runtime rt(prefs);
    running = &rt;
    rt.random().seed(12345);
    rt.log().echo = false;
    rt.log().captureLimit = 10'000'000;
    rt.system().fixedDate = true;
    GameDriver d(rt);
    d.finger = kTapFinger;
    Rules rules(d);
    d.afterFrame = [&] { rules.check(); };

    // What the run shows, gathered while the store is unwritable and checked afterwards (a
    // failed check could not be written to a report file under the size limit).
    struct Seen {
        bool ok = false, menu = false, list = false, game = false, cleared = false;
        int styleRead = -1, page = -1, gameScore = -1, listBest = -1, listWins = -1;
        int styleAfter = -1;
        std::string finalText;
    } seen;
    {
        Unwritable fault(GetParam(), folder_);
        seen.ok = fault.ok();
        if (seen.ok) {
            seen.menu = d.toMenu();
            seen.styleRead = MenuScript::SelStyle;
            d.run(0.6f);
            d.tap(d.centre("UIPanel/StyleGroup/PBS_Summer"));
            d.run(0.3f);
            seen.list = d.toList();
            seen.page = d.list() ? d.list()->SelPage : -1;
            seen.game = d.toGame(level);
            seen.cleared = seen.game && d.clearBoard() &&
                           d.runUntil([&] { return d.play()->RunStep == 10002; }, 1.5f);
            seen.gameScore = PlayScript::CurrentScore;
            if (Object* t = d.find("Panel/Canvas/FinalPanel/FinalText"))
                seen.finalText = t->get<engine::Text>()->text;
            d.run(0.6f);
            d.tap(d.centre("Panel/Canvas/FinalPanel/Pbf_Home"));
            d.runUntil([&] { return d.scene() == "LevelRandom"; }, 1.0f);
            d.run(0.2f);
            seen.listBest = LevelRandScript::RecordScore[static_cast<size_t>(level)];
            seen.listWins = LevelRandScript::RecordCount[static_cast<size_t>(level)];
            d.run(0.6f);
            d.tap(d.centre("ControlPanel/Home"));
            d.runUntil([&] { return d.scene() == "Menu"; }, 1.0f);
            d.frame();
            seen.styleAfter = MenuScript::SelStyle;
        }
    }
    if (!seen.ok) GTEST_SKIP() << "cannot make the store unwritable here";
    EXPECT_TRUE(seen.menu && seen.list && seen.game && seen.cleared);
    EXPECT_EQ(seen.styleRead, 1);
    EXPECT_EQ(seen.page, level / 6);
    EXPECT_GE(seen.gameScore, 10);
    EXPECT_EQ(seen.finalText, std::to_string(seen.gameScore));
    EXPECT_EQ(seen.listBest, seen.gameScore); // the new best, from memory
    EXPECT_EQ(seen.listWins, 4);
    EXPECT_EQ(seen.styleAfter, 2);
    EXPECT_EQ(rules.broken, "");
    EXPECT_EQ(rt.log().count("prefs: cannot write " + path_), 1u);
    EXPECT_EQ(rt.log().count("prefs: "), 1u);
    EXPECT_EQ(readFile(path_), stored);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"prefs.txt"});

    // Room again: the next setting the player changes writes all that waited.
    d.run(0.6f);
    d.tapControl("UIPanel/BackgroundGroup/PBB_BgC");
    d.run(0.3f);
    d.tapControl("UIPanel/Play");
    ASSERT_TRUE(d.runUntil([&] { return d.scene() == "LevelRandom"; }, 1.0f));
    engine::FilePrefs again(path_, nullptr);
    EXPECT_EQ(again.getInt(score), seen.gameScore);
    EXPECT_EQ(again.getInt(count), 4);
    EXPECT_EQ(again.getInt("SelStyle"), 2);
    EXPECT_EQ(again.getInt("SelBackground"), 2);
    EXPECT_EQ(again.getInt("SelPageC"), level / 6);
    EXPECT_EQ(again.getInt(other), 830);
}

INSTANTIATE_TEST_SUITE_P(Robust, RobustStoreTest, ::testing::Values("ReadOnly", "Full"),
                         [](const auto& info) { return info.param; });

} // namespace
