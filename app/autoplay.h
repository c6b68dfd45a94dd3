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
//
// With `looks` every game starts from the menu: before Play the bot taps the game's tile style
// and background (lookOfGame) and checks that the markers moved onto them and that the play
// screen took them; after the game it goes Home to the level list and Home again to the menu.
// Its lines then begin with "game" (1-based), "style" and "background".
//
// With `soak` as well, the bot takes a sample each time the menu is shown again after a game,
// 0.5 s after it came up (the same moment of every game): live objects, the registered
// templates, materials, pictures and meshes, the holds on them from outside the registry, and
// the heap in use. The debug log's capture, a bounded buffer for tests, is emptied first so
// that its filling up does not read as growth. Each game's line carries its sample:
//   ..."objects":O,"templates":T,"materials":M,"pictures":P,"meshes":K,"references":R,
//   "heap":H}
// and a last line sums the run up (see SoakReport): for each figure X of the sample its
// X_first, X_last, X_min, X_max and X_growth (last less first), then the warm-up, the heap's
// growth after it, the tolerance and the verdict:
//   {"soak":true,"games":N,"objects_first":..,...,"heap_growth":..,"warmup":W,
//    "heap_growth_after_warmup":G,"heap_tolerance":L,"grew":false}
// with "why":"..." added when something grew.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Runtime;
}

namespace app {

struct AutoplayOptions {
    std::vector<int> levels; // catalogue numbers, in playing order (in turn, for `games`)
    int games = 0;           // with `looks`: games to play (0: one for each of `levels`)
    bool looks = false;      // every game from the menu, with its own style and background
    bool soak = false;       // with `looks`: sample and judge the memory after every game
    long long heapTolerance = 16 * 1024; // bytes the soak's heap may rise after its warm-up
    int pairs = 0;               // stop after this many pairs in all (0: play every level out)
    float levelSeconds = 900.0f; // game time a level may take from its input opening
    bool mouse = false;          // move the pointer onto a point before pressing it (desktop)
    bool trace = false;          // the bot's steps and the game's log lines to stderr
    bool hintAtStop = false;     // at the pair limit, tap Hint before stopping
};

// "all", one level number or a comma-separated list ("0,5,85"); numbers below `levelCount`.
// False (and `levels` unchanged) when the text is none of these.
bool parseAutoplayLevels(std::string_view text, int levelCount, std::vector<int>& levels);

// The tile style and background (rows of their tables) of game `game` (0-based) of a run that
// takes `levelCount` levels in turn: both change with every game and shift once per round of
// the levels, so a level meets other styles and backgrounds in the next round.
struct Look {
    int style = 0, background = 0;
};
Look lookOfGame(int game, int levelCount);

// What the soak looks at after a game.
struct SoakSample {
    long long objects = 0;
    long long templates = 0, materials = 0, pictures = 0, meshes = 0;
    long long references = 0; // holds on materials, pictures and meshes outside the registry
    long long heap = 0;       // bytes in use: ASan's count under ASan, else glibc's
};
SoakSample takeSoakSample(engine::Runtime& rt);
long long heapInUse();

// The run summed up. Objects, resources and references must be exactly what they were after
// the first game, after every game. The heap may move a little (strings and containers that
// keep the capacity their longest content needed, the records the store gains for a level
// played for the first time), so it is judged after `warmup` games: no sample after that may
// exceed the highest one seen up to then by more than `heapTolerance` bytes. After its warm-up
// ASan's count comes back to the byte; glibc's moves by a kilobyte or two with what its caches
// hold. The default of 16 KiB covers that and still catches 25 bytes a game kept over the 667
// games a 1000-game soak judges.
struct SoakFigure {
    long long first = 0, last = 0, min = 0, max = 0;
};
struct SoakReport {
    int games = 0;
    SoakFigure objects, templates, materials, pictures, meshes, references, heap;
    int warmup = 0;              // games before the heap is judged
    long long heapGrowth = 0;    // highest heap after the warm-up less the highest up to it
    long long heapTolerance = 0; // bytes
    bool grew = false;
    std::string why; // what grew, when something did
};
// The figures of a sample by name, in the order they are printed.
struct SoakFigureOf {
    const char* name;
    long long SoakSample::*value;
    SoakFigure SoakReport::*figure;
};
inline const std::array<SoakFigureOf, 7> kSoakFigures = {{
    {"objects", &SoakSample::objects, &SoakReport::objects},
    {"templates", &SoakSample::templates, &SoakReport::templates},
    {"materials", &SoakSample::materials, &SoakReport::materials},
    {"pictures", &SoakSample::pictures, &SoakReport::pictures},
    {"meshes", &SoakSample::meshes, &SoakReport::meshes},
    {"references", &SoakSample::references, &SoakReport::references},
    {"heap", &SoakSample::heap, &SoakReport::heap},
}};

// The games whose samples are given (after game 1, 2, ...). The warm-up is the first third of
// the run, or 12 games, or one round of the levels, whichever is longest while it leaves half
// the run to judge: the ads layer's call record fills up to its bound in some ten games, and
// the store gets the records of every level in the first round.
// (Inline, so that tests judge made-up samples without the executable.)
inline SoakReport judgeSoak(const std::vector<SoakSample>& afterGames, int levelCount,
                            long long heapTolerance) {
    SoakReport r;
    r.games = static_cast<int>(afterGames.size());
    r.heapTolerance = heapTolerance;
    if (afterGames.empty()) return r;
    for (const SoakFigureOf& f : kSoakFigures) {
        SoakFigure& fig = r.*f.figure;
        fig.first = fig.min = fig.max = afterGames.front().*f.value;
        fig.last = afterGames.back().*f.value;
        for (const SoakSample& s : afterGames) {
            fig.min = std::min(fig.min, s.*f.value);
            fig.max = std::max(fig.max, s.*f.value);
        }
        // Every count is exactly the same at the same moment of every game.
        if (f.value != &SoakSample::heap && !r.grew &&
            (fig.min != fig.first || fig.max != fig.first)) {
            r.grew = true;
            for (size_t g = 0; g < afterGames.size(); ++g)
                if (afterGames[g].*f.value != fig.first) {
                    r.why = std::string(f.name) + " " + std::to_string(fig.first) +
                            " after game 1, " + std::to_string(afterGames[g].*f.value) +
                            " after game " + std::to_string(g + 1);
                    break;
                }
        }
    }
    r.warmup =
        std::max({1, r.games / 3, std::min(12, r.games / 2), std::min(levelCount, r.games / 2)});
    long long early = afterGames.front().heap, late = early;
    for (size_t g = 0; g < afterGames.size(); ++g) {
        if (static_cast<int>(g) < r.warmup)
            early = std::max(early, afterGames[g].heap);
        else
            late = std::max(late, afterGames[g].heap);
    }
    r.heapGrowth = r.games > r.warmup ? late - early : 0;
    if (r.heapGrowth > heapTolerance && !r.grew) {
        r.grew = true;
        r.why = "heap rose by " + std::to_string(r.heapGrowth) + " bytes after game " +
                std::to_string(r.warmup) + " (tolerance " + std::to_string(heapTolerance) + ")";
    }
    return r;
}

std::string soakSummaryLine(const SoakReport& r);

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
    // Every level played was cleared (or the pair limit was reached), nothing failed and, in a
    // soak, nothing grew.
    bool succeeded() const;

    // Called once, after the frame in which the bot finished.
    std::function<void()> onDone;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace app
