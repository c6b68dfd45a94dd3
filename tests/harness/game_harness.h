// Scenario harness: boots the headless game with an in-memory preference store and drives it
// through its real input path (touches and keys fed between frames, as a platform would).
//
// GameDriver drives any runtime: frames (with a hook after each), taps on points, controls and
// tiles, drags and pinches, waits for a state, and the ways a player goes from screen to screen.
// GameHarness is a driver that owns its runtime and preference store.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/board/board_query.h"
#include "harness/process_statics.h"

namespace game {
class LevelRandScript;
class MakeCube;
class MenuScript;
class PlayExtras;
class PlayScript;
class StartScript;
} // namespace game

namespace testing_harness {

inline constexpr float kFrame = 1.0f / 60.0f;

// The centre of a control's screen rectangle, (-1, -1) when it has none.
engine::Vec2 controlCentre(const engine::Object& control);

class GameDriver {
  public:
    explicit GameDriver(engine::Runtime& runtime) : rt(runtime) {}
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    engine::Runtime& rt;
    std::function<void()> afterFrame; // runs after every frame the driver runs
    int finger = 0;                   // the finger of taps and drags

    // Registers the game's content and loads a scene (the start scene by default); the load
    // happens when the next frame runs.
    void boot(const std::string& scene = "Start");
    void load(const std::string& scene);
    // Opens "MainGame" on `level` in tile style `style` straight away, as the level list would,
    // from the statics of a fresh process (resetProcessStatics).
    void openLevel(int level = 0, int style = 0);

    // --- time ---
    void frame(float dt = kFrame);
    void step(int frames = 1, float dt = kFrame);
    // Runs frames of `dt` until `seconds` of game time have passed.
    void run(float seconds, float dt = kFrame);
    // Runs until `done` holds, at most `seconds`; whether it held.
    bool runUntil(const std::function<bool()>& done, float seconds, float dt = kFrame);

    // --- input ---
    // A quick tap: a finger lands at p (pixels, y up), stays `hold` seconds, and lifts.
    void tap(engine::Vec2 p, float hold = 0.05f, float dt = kFrame);
    // A quick tap at the centre of the control at `path` (a failure when it is not shown).
    void tapControl(const std::string& path);
    // tapControl, then 0.3 s for the press to take effect. A name alone ("Pbx_Undo") is a
    // control of the play screen's bottom row.
    void pressControl(const std::string& nameOrPath);
    // Taps a tile where it is on the screen now and waits out the picking lock (0.3 s);
    // whether the board took the tap (the tile picked, or its pair removed).
    bool tapTile(engine::Object* tile);
    // A one-finger drag from a to b over `seconds`.
    void drag(engine::Vec2 a, engine::Vec2 b, float seconds, float dt = kFrame);
    // Two fingers `fromGap` pixels apart on a level line through `centre` move to `toGap`
    // apart over `seconds`, and lift.
    void pinch(engine::Vec2 centre, float fromGap, float toGap, float seconds, float dt = kFrame);
    void press(engine::Key k, float dt = kFrame);
    void resize(int width, int height, float pixelRatio = 1.0f);

    // --- what the screen shows ---
    engine::Object* find(std::string_view path) const { return rt.find(path); }
    bool shown(std::string_view path) const { return find(path) != nullptr; }
    bool logged(std::string_view text) { return rt.log().contains(text); }
    const std::string& scene() const { return rt.sceneName(); }
    // The screen rectangle of a control (x0, y0, x1, y1; y up), -1 everywhere when none.
    engine::Vec4 rectOf(std::string_view path) const;
    // The centre of a control's rectangle, (-1, -1) when there is none.
    engine::Vec2 centre(std::string_view path) const;
    // Where the play camera shows an object.
    engine::Vec2 screenPoint(const engine::Object* o) const;

    game::MakeCube* board() const;
    game::PlayScript* play() const;
    game::PlayExtras* extras() const;
    game::MenuScript* menu() const;
    game::LevelRandScript* list() const;
    game::StartScript* start() const;

    // --- the board ---
    // No timer of the board runs and no tile moves.
    bool boardIdle() const;
    // Runs until input is open and the board has settled, then 0.3 s more; whether it came.
    bool untilPlaying(float seconds = 10.0f);
    // Runs until the board has settled (game::MakeCube::Settled); whether it did.
    bool untilSettled(float seconds = 5.0f);
    // The board's record of a tile object (none for an object that is no standing tile).
    std::optional<game::BoardTile> tileOf(const engine::Object* tile) const;
    // The first standing tile, in the board's scan order, that `which` accepts; null when none.
    engine::Object* findTile(const std::function<bool(const game::BoardTile&)>& which) const;
    // A ray through the tile's screen point meets that tile first (nothing stands before it).
    bool rayReaches(const engine::Object* tile) const;
    // A tap at the tile's screen point reaches it: on the screen, clear of the controls, and
    // first on its ray.
    bool tappable(const engine::Object* tile) const;
    // Two free tiles with the same face, in the board's scan order.
    using TilePair = std::pair<engine::Object*, engine::Object*>;
    std::vector<TilePair> freePairs() const;
    // The free pairs whose tiles a tap reaches (tappable).
    std::vector<TilePair> reachablePairs() const;
    // The first of them, {null, null} when there is none.
    TilePair reachablePair() const;
    // Removes the first reachable pair by two taps; false when there is none or the taps did not
    // remove it.
    bool pair();
    // Clears the board by tapping reachable pairs, as a player would; `between` runs after
    // every pair. Whether the game reached its end.
    bool clearBoard(const std::function<void()>& between = nullptr);

    // --- the way a player goes from screen to screen ---
    // Boots the game and waits for the menu.
    bool toMenu();
    // From the menu by Play; the interstitial, if it shows, is closed by its button.
    bool toList();
    // From the list by the slot of `level`, whose page the list opened on, until input opens.
    bool toGame(int level);
};

class GameHarnessStore {
  public:
    engine::MemoryPrefs prefs;
    engine::Runtime runtime{prefs};
};

// A driver with its own runtime: seeded, quiet, a fixed date and a screen of width x height.
class GameHarness : public GameHarnessStore, public GameDriver {
  public:
    explicit GameHarness(unsigned seed = 12345, int width = 1280, int height = 720);
    ~GameHarness();
};

} // namespace testing_harness
