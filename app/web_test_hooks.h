// A query for browser tests, compiled only into web builds configured with -DTS_TEST_HOOKS=ON.
//
// The page calls it as
//   JSON.parse(Module.ccall("ts_test_query", "string", ["string"], [paths.join("\n")]))
// with the paths of the UI objects it wants to know about (one per line, as Runtime::find takes
// them) and gets, in CSS pixels of the page with y down (the points page.touchscreen.tap wants):
//
//   { "scene": "MainGame", "frame": 812, "time": game seconds, "delta": the last frame's seconds,
//     "view": { "width": 844, "height": 390 },
//     "objects": { "<path>": null when not found (or inactive), else
//                  { "rect": [left, top, right, bottom], "centre": [x, y],
//                    "top": whether a tap at the centre reaches this object (or a child):
//                           the centre is on the screen and no other control covers it,
//                    "text": the text of a Text control, when it has one },
//                  "@x,y": what a tap at that point would reach:
//                  { "ui": name of the control that takes it or null,
//                    "hit": name of the object the play screen's picking ray hits or null } },
//     "play": null outside the play screen, else
//             { "level": n, "input": the player's input is open, "over": 0 playing / 2 cleared,
//               "busy": the board animates or reshuffles, "moving": the board still carries
//               tiles to their cells, "flying": removed tiles still flying towards the viewer
//               (a tap whose ray meets one picks nothing), "canPick": the next tap would pick,
//               "final": the final panel is shown, "touches": fingers down,
//               "flightLeft": seconds left of the longest of those flights,
//               "tiles": tiles left, "score": n,
//               "selected": name of the highlighted first pick or null,
//               "hints": hints left, "hintShown": seconds left of the hint markers,
//               "elapsed": game seconds since the clock started (0 before), "clock": the
//               clock text shown,
//               "camera": [x, y, z] of the play camera in the world,
//               "pair": null when no free pair can be tapped, else two
//                       { "name": "MJ:..", "cell": [x, y, z], "x": .., "y": .. } with the same
//                       face (the cell is where the board's grids hold the tile): the points
//                       are whole CSS pixels whose picking ray hits that very tile and no
//                       button; when a first pick is highlighted and has a free partner, the
//                       pair is [that pick, its partner],
//               "feedback": null without the board's feedback, else { "picked": the raised
//                       tile or null, "shaking": the blocked tile that shakes or null,
//                       "shakeLeft": seconds, "flashing": [the two tiles of a mismatch, or
//                       nulls], "flashLeft": seconds } } }
//
// Three more paths answer in "objects": "#tiles" null off the play screen, else { "free":
// every free tile a tap reaches, as [{ "name", "face", "x", "y" }] with tap points as the
// pair's, "blocked": up to eight tiles that are not free, the same way (a point of any part of
// the face that shows) }; "#controls" every control that takes presses
// (interactable buttons and scrollbars) on every canvas, as [{ "path", "rect", "centre",
// "top" }], and "#texts" every shown text control, as [{ "path", "text", "fallback": the text
// drawn instead when the font lacks a character of it, when it has one }].
//
// Module.ccall("ts_test_frame", "string", [], []) answers the same without "objects" and without
// "pair": cheap enough to be asked after every animation frame.
#pragma once

#include <string>

namespace engine {
class Runtime;
}

namespace app {

// Makes the query answer for `rt`, whose page draws into the canvas `canvasSelector`.
void installTestHooks(engine::Runtime& rt, std::string canvasSelector);

} // namespace app
