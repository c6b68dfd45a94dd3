// The autoplay bot: plays the real game from the outside, the way a player does.
//
// It starts at the start scene and only ever taps: Play in the menu, the interstitial's Close
// when it shows, the level list's page buttons until the level's page is shown, the View
// button of the level's slot, then free tiles of one face at their projected screen points,
// and at the end Next (the following level), Again (the same level again) or Home. Taps are
// fed to engine::Input between frames as the platform feeds a finger (or, with `mouse`, a
// mouse that moves over the point first); the game turns them into button clicks and picking
// rays as it does for a player.
//
// Like a player it reads what the screen shows: which controls are on top, the numbers on
// the level list, the faces and the dark (blocked) look of the tiles from the board's grids,
// the highlighted first pick, whether tiles are still moving, whether the board takes taps
// (its busy timers and the play screen's picking lock). Before every tap it casts the same
// ray the game will cast and taps only a point where the intended tile is the first thing hit
// (another point of its faces, or another pair, when something covers it).
//
// One JSON line per level goes to `out`:
//   {"level":N,"cleared":true,"score":S,"pairs":P,"reshuffles":R,"spreads":K,
//    "seconds":T,"frames":F}
// level: catalogue number (0-based); score: the final panel's score; pairs: pairs the bot
// made; reshuffles: the board's automatic reshuffle runs while the game ran; spreads: its
// spreading moves (the "yyyyyyy " log lines); seconds: game time from input opening to the
// final panel; frames: frames spent on the level, from leaving the previous one (for the
// first level, from launch) to the final panel. A level that is not cleared within
// `levelSeconds` is reported with "cleared":false and left by Home; the pair limit ends the
// run mid-level with "cleared":false,"stopped":true.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Runtime;
}

namespace app {

struct AutoplayOptions {
    std::vector<int> levels;     // catalogue numbers, in playing order
    int pairs = 0;               // stop after this many pairs in all (0: play every level out)
    float levelSeconds = 900.0f; // game time a level may take from its input opening
    bool mouse = false;          // move the pointer onto a point before pressing it (desktop)
    bool trace = false;          // the bot's steps and the game's log lines to stderr
    bool hintAtStop = false;     // at the pair limit, tap Hint before stopping
};

// "all", one level number or a comma-separated list ("0,5,85"); numbers below `levelCount`.
// False (and `levels` unchanged) when the text is none of these.
bool parseAutoplayLevels(std::string_view text, int levelCount, std::vector<int>& levels);

class Autoplay {
  public:
    // The runtime must have the game's content registered and its start scene loading.
    Autoplay(engine::Runtime& rt, AutoplayOptions options, std::FILE* out = stdout);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Takes the runtime's afterFrame hook (the bot looks and feeds input between frames) and
    // its log (lines are counted, echoed to stderr only when tracing).
    void attach();

    bool done() const;
    // Every level played was cleared (or the pair limit was reached) and nothing failed.
    bool succeeded() const;

    // Called once, after the frame in which the bot finished.
    std::function<void()> onDone;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace app
