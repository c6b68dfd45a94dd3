#!/usr/bin/env node
// What a phone's browser does to a game in the middle of it, done to the web game in headless
// Chromium (Debian's, found on PATH), each on a game of level 0 (74 tiles) opened on a phone in
// landscape:
//
//   node tests/e2e/faults.mjs [--build DIR] [--out DIR] [--only NAME]
//
//   context   the WebGL context lost and restored (WEBGL_lose_context) three times, the last
//             time while the page is hidden, with a tile picked: score, tiles, clock and pick are
//             kept, the picture comes back (once Go on is tapped after the hidden one), and the
//             game is played to its end by taps;
//   hidden    the page hidden for a minute and shown again, once with the animation frames
//             stopped as Chromium stops them for a hidden page, once with them going on (and a
//             finger held on a tile): no game time passes while hidden, the first frame after is
//             a short one, the game shows paused with its clock standing until Go on, the flight
//             of a removed pair and the hint markers go on where they were, and the held finger
//             picks nothing when it lifts;
//   resize    turned to portrait, to a square window, back to landscape and to a pixel ratio of
//             2 (as a browser's zoom does), each between the two taps of a pair: the pick is kept,
//             the partner is hit where it now is, the hint button can be tapped;
//   cancel    a press on a tile, a one-finger drag that turns the view and a two-finger pinch,
//             each cancelled by the browser (touchcancel) mid-gesture: nothing is picked, the
//             pick is kept, and taps and drags work again;
//   mouse     on a desktop browser (no touch screen) a drag with the left button turns and tilts
//             the view as a finger does, and a click still picks a tile.
//
// DIR is a web build configured with -DTS_TEST_HOOKS=ON (default build/web-test). The page is the
// real one with real touches (the DevTools protocol's Input.dispatchTouchEvent); the test query
// (app/web_test_hooks.h) tells where the free pairs are and what the game's state is, and for
// the hidden page an init script records that state after every animation frame.
//
// Hiding: headless Chromium never hides a page by itself (a minimised window or another tab
// still reads "visible"), so the page is told it is hidden the way the browser tells it —
// document.hidden and visibilityState, and a visibilitychange event — and, for the first case,
// its animation frames are held back as Chromium does for a hidden tab. A minute is not waited
// out: while hidden the page's clock (performance.now and the frames' timestamps) is moved on,
// so that the first frame after it comes a minute after the last one before.
//
// Screenshots go to --out (default test-results/e2e/faults).
import { promises as fs } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import {
  LANDSCAPE, PHONE, PORTRAIT, expect, frames, noErrors, openPage, runSuite, sleep, waitForFrames,
} from "./browser.mjs";
import { pngDifference, pngIsFlat } from "./png.mjs";
import { playToTheEnd, query, removePair, requireTestBuild, settledPair, tapObject, tapPair, waitFor, waitGameTime } from "./query.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "..", "..");

function parseArgs(argv) {
  const args = { build: path.join(repo, "build", "web-test"), out: path.join(repo, "test-results", "e2e", "faults"), only: null };
  for (let i = 0; i < argv.length; ++i) {
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
      return argv[++i];
    };
    if (argv[i] === "--build") args.build = path.resolve(value());
    else if (argv[i] === "--out") args.out = path.resolve(value());
    else if (argv[i] === "--only") args.only = value();
    else throw new Error(`unknown option ${argv[i]} (options: --build DIR --out DIR --only NAME)`);
  }
  return args;
}

// The page's first frame's and a resumed frame's length (engine/platform/web.h kResumeDelta), and
// the longest a frame may count (kMaxDelta).
const RESUME_DELTA = 1 / 60;
const MAX_DELTA = 0.1;
const A_MINUTE = 60000;

// Runs in the page before its own scripts: lets the test hide and show the page, move its clock
// on, and record the game's state after every frame that the game ran.
function pageFaults() {
  const realFrame = window.requestAnimationFrame.bind(window);
  const realNow = performance.now.bind(performance);
  const t = {
    shift: 0,       // ms added to the page's clock
    held: null,     // frame callbacks held back while the frames are stopped
    hiddenAt: 0,
    recording: false,
    states: [],     // ts_test_frame answers, one per frame run
    lastFrame: -1,
  };
  window.testFaults = t;
  performance.now = () => realNow() + t.shift;
  window.requestAnimationFrame = (callback) => {
    const run = (stamp) => {
      callback(stamp + t.shift);
      if (t.recording && window.Module && Module.tilestackFrames !== t.lastFrame) {
        t.lastFrame = Module.tilestackFrames;
        const state = JSON.parse(Module.ccall("ts_test_frame", "string", [], []));
        if (state) t.states.push({ pageFrame: Module.tilestackFrames, ...state });
      }
    };
    if (t.held) {
      t.held.push(run);
      return 0;
    }
    return realFrame(run);
  };
  t.hide = (stopFrames) => {
    t.hiddenAt = realNow();
    if (stopFrames) t.held = [];
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  };
  // Shown again `awayMs` after it was hidden, by the page's clock.
  t.show = (awayMs) => {
    t.shift += Math.max(0, awayMs - (realNow() - t.hiddenAt));
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event("visibilitychange"));
    const held = t.held || [];
    t.held = null;
    for (const run of held) realFrame(run);
  };
}

// SwiftShader draws a phone's 2532 x 1170 pixels at a few frames a second. Only the turns and
// resizes have to do with the pixel ratio; the other checks run at a ratio of 1, several times
// faster.
const SHARP = PHONE;
const FAST = { ...PHONE, deviceScaleFactor: 1 };
// A desktop browser: a mouse and no touch screen.
const DESKTOP = { deviceScaleFactor: 1, isMobile: false, hasTouch: false };

async function openGame(browser, base, phone = FAST) {
  const opened = await openPage(browser, { viewport: LANDSCAPE, ...phone });
  await opened.page.addInitScript(pageFaults);
  await opened.page.goto(`${base}/index.html?seed=7&scene=MainGame`);
  await waitForFrames(opened.page, 1);
  await waitFor(opened.page, [], (q) => q.play?.canPick && q.play, "the level to start", 30000);
  return opened;
}

// Real touches through the DevTools protocol; each point is [x, y] in CSS pixels.
async function touchScreen(page) {
  const cdp = await page.context().newCDPSession(page);
  return (type, points = []) =>
    cdp.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
    });
}

const lineCount = (record, text) => record.lines.filter((l) => l.includes(text)).length;

async function waitForLines(record, text, count, timeout = 60000) {
  const end = Date.now() + timeout;
  while (lineCount(record, text) < count) {
    expect(Date.now() < end, `${lineCount(record, text)} console lines "${text}" within ${timeout} ms, expected ${count}`);
    await sleep(25);
  }
}

// A first tile picked and highlighted, the board settled; resolves to the play state.
async function pickFirst(page) {
  const q = await settledPair(page);
  expect(q && !q.play.selected, `no free pair to pick from: ${JSON.stringify(q?.play).slice(0, 300)}`);
  const after = await tapPair(page, q.play);
  expect(after.selected === q.play.pair[0].name, `the tap picked ${after.selected}, not ${q.play.pair[0].name}`);
  return after;
}

// The state that a fault must leave as it was.
const kept = (p) => ({ tiles: p.tiles, score: p.score, selected: p.selected, hints: p.hints });
function expectKept(before, after, what) {
  const a = JSON.stringify(kept(before)), b = JSON.stringify(kept(after));
  expect(a === b, `${what}: ${a} became ${b}`);
}

const seconds = (clock) => {
  const m = /^(\d+):(\d\d)$/.exec(clock);
  expect(m, `clock text "${clock}"`);
  return Number(m[1]) * 60 + Number(m[2]);
};

// --- the WebGL context lost and restored ---------------------------------------------------------

async function contextLost(browser, base, out) {
  const { context, page, record } = await openGame(browser, base);
  try {
    await removePair(page); // a score to keep
    const picked = await pickFirst(page);
    await waitForFrames(page, (await frames(page)) + 20);
    const before = await page.screenshot({ path: path.join(out, "context-1-before.png") });
    expect(!pngIsFlat(before), "the game draws nothing");

    // The second loss tells that the page listens again after a restore; a phone's browser may
    // also drop the context of a page that is not shown.
    const losses = [{ hidden: false }, { hidden: false }, { hidden: true }];
    for (const [i, loss] of losses.entries()) {
      const round = `loss ${i + 1}${loss.hidden ? " (hidden)" : ""}`;
      // Hidden first, and the clock read once hiding has taken hold (a frame already on its way
      // when the page is hidden may still run).
      if (loss.hidden) {
        await page.evaluate(() => testFaults.hide(true));
        await sleep(200);
      }
      const q0 = (await query(page)).play;
      await page.evaluate(() => {
        window.testLose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
        window.testLose.loseContext();
      });
      await waitForLines(record, "web: WebGL context lost", i + 1);
      // A shown game goes on without drawing: its clock runs, nothing else changes.
      if (loss.hidden) await sleep(1000);
      else await waitGameTime(page, 1.2);
      const q1 = (await query(page)).play;
      expectKept(picked, q1, `${round}, while lost`);
      if (loss.hidden) {
        expect(q1.elapsed === q0.elapsed, `${round}: the clock went from ${q0.elapsed} to ${q1.elapsed} s while hidden`);
      } else {
        expect(q1.elapsed >= q0.elapsed + 1.2, `${round}: the clock went from ${q0.elapsed} to ${q1.elapsed} s while lost`);
        expect(seconds(q1.clock) >= seconds(q0.clock) + 1, `${round}: the clock text went from ${q0.clock} to ${q1.clock}`);
      }

      await page.evaluate(() => window.testLose.restoreContext());
      if (loss.hidden) {
        await sleep(300);
        await page.evaluate(() => testFaults.show(1000));
      }
      await waitForLines(record, "web: WebGL context restored", i + 1);
      await waitForFrames(page, (await frames(page)) + 30);
      // Hiding paused the game: it goes on by Go on.
      if (loss.hidden) {
        await tapObject(page, "Panel/Canvas/PausePanel/Pbx_GoOn");
        await waitForFrames(page, (await frames(page)) + 30);
      }
      const q2 = (await query(page)).play;
      expectKept(picked, q2, `${round}, restored`);
      expect(q2.elapsed >= q1.elapsed, `${round}: the clock went back from ${q1.elapsed} to ${q2.elapsed} s`);
      const lost = await page.evaluate(() => document.getElementById("canvas").getContext("webgl2").isContextLost());
      expect(!lost, `${round}: the context is still lost`);
      // The same board, the same pick: the same picture but for the clock.
      const after = await page.screenshot({ path: path.join(out, `context-${i + 2}-restored.png`) });
      const differ = pngDifference(before, after);
      expect(differ < 0.02, `${round}: ${(differ * 100).toFixed(1)} % of the picture differs after the restore`);
    }

    // The pick's partner, then the rest of the game, by taps.
    const q = await settledPair(page);
    expect(q.play.pair[0].name === picked.selected, `the pair to finish starts with ${q.play.pair[0].name}, not the pick`);
    const paired = await tapPair(page, q.play);
    expect(paired.tiles === picked.tiles - 2, `the partner's tap left ${paired.tiles} tiles of ${picked.tiles}`);
    const game = await playToTheEnd(page);
    expect(game.finalText === String(game.score), `the final panel says ${game.finalText}, the score is ${game.score}`);
    console.log(`     ${paired.tiles + 2} tiles after the losses, played out by ${game.taps} taps, score ${game.score}`);
    await page.screenshot({ path: path.join(out, "context-5-final.png") });
    noErrors(record);
  } finally {
    await context.close();
  }
}

// --- the page hidden for a minute --------------------------------------------------------------

// What goes on while the page is hidden: a removed pair's flight, or the hint markers.
// A finger is held on a free tile of a settled board (a press while tiles fly is not taken).
const HIDDEN_CASES = [
  { name: "frames stopped, a pair in flight", stopFrames: true, timer: "flightLeft", finger: false },
  { name: "frames going on, hint markers shown, a finger held", stopFrames: false, timer: "hintShown", finger: true },
];

async function hidden(browser, base, out) {
  const { context, page, record } = await openGame(browser, base);
  const touch = await touchScreen(page);
  try {
    for (const c of HIDDEN_CASES) {
      const fail = (message) => { throw new Error(`${c.name}: ${message}`); };
      if (c.timer === "flightLeft") {
        const p = await removePair(page);
        if (!(p.flightLeft > 0.4)) fail(`the removed pair flies only ${p.flightLeft} s more`);
      } else {
        await settledPair(page);
        await tapObject(page, "Panel/Canvas/ControlPanel/Pbm_Hint");
        await waitFor(page, [], (q) => q.play.hintShown > 9 && q, "the hint markers", 5000);
      }
      let finger = null;
      if (c.finger) {
        const q = await settledPair(page);
        finger = [q.play.pair[0].x, q.play.pair[0].y];
        await touch("touchStart", [finger]);
      }
      await page.evaluate(() => { testFaults.states = []; testFaults.recording = true; });
      await waitForFrames(page, (await frames(page)) + 3);
      const framesAtHide = await page.evaluate((stop) => { testFaults.hide(stop); return Module.tilestackFrames; }, c.stopFrames);
      const recordedAtHide = await page.evaluate(() => testFaults.states.length);
      await sleep(1500);
      const framesHidden = (await frames(page)) - framesAtHide;
      if (framesHidden !== 0) fail(`${framesHidden} frames ran while the page was hidden`);
      await page.evaluate((ms) => testFaults.show(ms), A_MINUTE);
      await waitForFrames(page, framesAtHide + 30);
      if (finger) await touch("touchEnd");
      // Shown again, the game waits paused (checked below): the player goes on, and the flight
      // and the markers go on from where they stood.
      await tapObject(page, "Panel/Canvas/PausePanel/Pbx_GoOn");
      await waitForFrames(page, (await frames(page)) + 60);
      const states = await page.evaluate(() => { testFaults.recording = false; return testFaults.states; });

      const last = states[recordedAtHide - 1];
      const first = states[recordedAtHide];
      if (!last || !first || last.play === null) fail(`recorded ${states.length} frames, ${recordedAtHide} before hiding`);
      if (first.frame !== last.frame + 1) fail(`frame ${last.frame} was followed by ${first.frame}`);
      if (Math.abs(first.delta - RESUME_DELTA) > 1e-4) fail(`the first frame after a minute hidden counted ${first.delta} s`);
      if (Math.abs(first.time - last.time - first.delta) > 1e-3) fail(`game time went from ${last.time} to ${first.time} s`);
      // Shown again, the game waits paused: its clock stands.
      if (Math.abs(first.play.elapsed - last.play.elapsed) > 1e-3)
        fail(`the clock went from ${last.play.elapsed} to ${first.play.elapsed} s`);
      const longest = Math.max(...states.map((s) => s.delta));
      if (longest > MAX_DELTA + 1e-6) fail(`a frame counted ${longest} s`);
      // The timer waits with the paused game, and goes on from where it was after Go on.
      const before = last.play[c.timer], after = first.play[c.timer];
      if (!(before > 0.2) || Math.abs(before - after) > 1e-3)
        fail(`${c.timer} went from ${before} to ${after} s across the hidden minute`);
      const end = states[states.length - 1].play[c.timer];
      if (c.timer === "hintShown" && !(end < before - 0.5))
        fail(`${c.timer} went only from ${before} to ${end} s after Go on`);
      if (c.timer === "flightLeft") {
        // The flight ends no sooner in game time than it had left, and not in one frame.
        const landed = states.findIndex((s, i) => i >= recordedAtHide && s.play.flying === 0);
        if (landed < 0) fail("the removed pair still flies 60 frames after Go on");
        const took = states[landed].time - last.time;
        if (took < before - 1e-3) fail(`the flight with ${before} s left ended ${took} s later`);
        if (landed - recordedAtHide < 3) fail(`the flight with ${before} s left ended ${landed - recordedAtHide + 1} frames later`);
      }
      if (c.finger) {
        const p = (await query(page)).play;
        if (p.selected || p.tiles !== last.play.tiles) fail(`the finger held while hidden picked: ${JSON.stringify(kept(p))}`);
      }
      // And the game goes on.
      await removePair(page);
    }
    await page.screenshot({ path: path.join(out, "hidden-shown-again.png") });
    noErrors(record);
  } finally {
    await context.close();
  }
}

// --- resized and turned -------------------------------------------------------------------------

// The last one changes the pixel ratio as a browser's zoom does (through the DevTools protocol,
// which Playwright's viewport calls would set back).
const SIZES = [
  { name: "portrait", viewport: PORTRAIT, ratio: 3 },
  { name: "square window", viewport: { width: 600, height: 600 }, ratio: 3 },
  { name: "landscape", viewport: LANDSCAPE, ratio: 3 },
  { name: "landscape at a ratio of 2", viewport: LANDSCAPE, ratio: 2 },
];

async function resized(browser, base, out) {
  const { context, page, record } = await openGame(browser, base, SHARP);
  try {
    for (const s of SIZES) {
      const picked = await pickFirst(page);
      if (s.ratio === SHARP.deviceScaleFactor) {
        await page.setViewportSize(s.viewport);
      } else {
        // Kept while the session lasts, so the session stays open.
        const cdp = await context.newCDPSession(page);
        await cdp.send("Emulation.setDeviceMetricsOverride", {
          ...s.viewport, deviceScaleFactor: s.ratio, mobile: true, screenOrientation: { type: "landscapePrimary", angle: 90 },
        });
      }
      await waitForFrames(page, (await frames(page)) + 10);
      const shape = await page.evaluate(() => ({
        canvas: [document.getElementById("canvas").width, document.getElementById("canvas").height],
        portrait: matchMedia("(orientation: portrait)").matches,
      }));
      const want = [s.viewport.width * s.ratio, s.viewport.height * s.ratio];
      expect(shape.canvas.join() === want.join(), `${s.name}: canvas ${shape.canvas}, expected ${want}`);
      expect(shape.portrait === s.viewport.height >= s.viewport.width, `${s.name}: orientation portrait ${shape.portrait}`);
      const q = await settledPair(page);
      expect(q.view.width === s.viewport.width && q.view.height === s.viewport.height, `${s.name}: the game sees ${q.view.width}x${q.view.height}`);
      expectKept(picked, q.play, `${s.name}, turned`);
      expect(q.play.pair[0].name === picked.selected, `${s.name}: the pair to finish starts with ${q.play.pair[0].name}`);
      const paired = await tapPair(page, q.play);
      expect(paired.tiles === picked.tiles - 2, `${s.name}: the partner's tap left ${paired.tiles} tiles of ${picked.tiles}`);
      const shot = await page.screenshot({ path: path.join(out, `resized-${s.name.replace(/ /g, "-")}.png`) });
      expect(!pngIsFlat(shot), `${s.name}: nothing drawn`);
      if (s.name === "portrait") {
        // The buttons follow the screen: the hint button can be tapped where it now is.
        await settledPair(page);
        const hints = (await query(page)).play.hints;
        await tapObject(page, "Panel/Canvas/ControlPanel/Pbm_Hint");
        await waitFor(page, [], (a) => a.play.hints === hints - 1 && a.play.hintShown > 0, `${s.name}: the hint`, 5000);
      }
    }
    noErrors(record);
  } finally {
    await context.close();
  }
}

// --- touches cancelled --------------------------------------------------------------------------

async function cancelled(browser, base, out) {
  const { context, page, record } = await openGame(browser, base);
  const touch = await touchScreen(page);
  const camera = async () => (await query(page)).play.camera;
  const moved = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) > 0.05;
  // A one-finger drag from `at` that turns the view, to the right (1) or the left (-1; the view
  // turns only so far), ended by `end`.
  const drag = async (at, direction, end) => {
    const from = await camera();
    await touch("touchStart", [at]);
    await waitGameTime(page, 0.4); // a turn begins after a finger is held for 0.3 s
    for (let i = 1; i <= 8; ++i) {
      await touch("touchMove", [[at[0] + direction * i * 15, at[1]]]);
      await waitGameTime(page, 0.05);
    }
    await waitGameTime(page, 0.2);
    expect(moved(from, await camera()), `the drag did not turn the view from ${from}`);
    await touch(end);
    // A release is a pick attempt too, and the next one waits 0.25 s.
    await waitFor(page, [], (q) => q.play.touches === 0 && q, `the ${end} to arrive`, 2000);
    await waitGameTime(page, 0.3);
  };
  try {
    // A press on the pick's partner, cancelled before it lifts, is no tap: the pick stays.
    const picked = await pickFirst(page);
    const start = await settledPair(page);
    const partner = [start.play.pair[1].x, start.play.pair[1].y];
    await touch("touchStart", [partner]);
    await waitGameTime(page, 0.1);
    await touch("touchCancel");
    await waitFor(page, [], (q) => q.play.touches === 0 && q, "the cancelled press to go", 2000);
    await waitGameTime(page, 0.3);
    expectKept(picked, (await query(page)).play, "after the cancelled press");

    // So is a drag from there that turns the view.
    await drag(partner, 1, "touchCancel");
    expectKept(picked, (await query(page)).play, "after the cancelled drag");
    await page.screenshot({ path: path.join(out, "cancel-drag.png") });
    const q = await settledPair(page); // where the partner is now that the view has turned
    const paired = await tapPair(page, q.play);
    expect(paired.tiles === picked.tiles - 2, `the partner's tap left ${paired.tiles} tiles of ${picked.tiles}`);

    // A pinch cancelled halfway.
    const p = (await settledPair(page)).play;
    const cx = LANDSCAPE.width / 2, cy = LANDSCAPE.height / 2;
    await touch("touchStart", [[cx - 30, cy], [cx + 30, cy]]);
    for (let i = 1; i <= 6; ++i) {
      await touch("touchMove", [[cx - 30 - i * 12, cy], [cx + 30 + i * 12, cy]]);
      await waitGameTime(page, 0.05);
    }
    await touch("touchCancel");
    await waitFor(page, [], (a) => a.play.touches === 0 && a, "the cancelled fingers to go", 2000);
    expectKept(p, (await query(page)).play, "after the cancelled pinch");

    // Drags and taps work again.
    const again = await settledPair(page);
    await drag([again.play.pair[0].x, again.play.pair[0].y], -1, "touchEnd");
    await removePair(page);
    await page.screenshot({ path: path.join(out, "cancel-after.png") });
    noErrors(record);
  } finally {
    await context.close();
  }
}

// --- the mouse of a desktop browser ---------------------------------------------------------------

async function mouse(browser, base, out) {
  const { context, page, record } = await openGame(browser, base, DESKTOP);
  const camera = async () => (await query(page)).play.camera;
  const moved = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) > 0.05;
  try {
    await settledPair(page);
    // Drags from the middle of the board: to the right turns the view; down (or up, should the
    // view stand at its lower limit already) tilts it.
    const cx = LANDSCAPE.width / 2, cy = LANDSCAPE.height / 2;
    const drag = async (dx, dy) => {
      const from = await camera();
      await page.mouse.move(cx, cy);
      await page.mouse.down();
      await waitGameTime(page, 0.4); // a turn begins after a finger is held for 0.3 s
      for (let i = 1; i <= 8; ++i) {
        await page.mouse.move(cx + dx * i, cy + dy * i);
        await waitGameTime(page, 0.05);
      }
      await waitGameTime(page, 0.2);
      const turned = moved(from, await camera());
      await page.mouse.up();
      await waitFor(page, [], (a) => a.play.touches === 0 && a, "the button to come up", 2000);
      await waitGameTime(page, 0.3);
      return turned;
    };
    expect(await drag(15, 0), "a mouse drag to the right did not turn the view");
    expect(await drag(0, 10) || await drag(0, -10), "a mouse drag down or up did not tilt the view");
    await page.screenshot({ path: path.join(out, "mouse-drag.png") });
    // A click picks, as before: the first tile of a free pair, or its partner when the first is
    // picked already.
    const p = (await settledPair(page)).play;
    const target = p.selected === p.pair[0].name ? p.pair[1] : p.pair[0];
    await page.mouse.click(target.x, target.y);
    const picked = await waitFor(page, [], (a) => (a.play.selected === target.name || a.play.tiles === p.tiles - 2) && a.play,
                                 `the click on ${target.name} to pick it (before: ${p.selected})`, 4000);
    expect(picked, "no pick");
    noErrors(record);
  } finally {
    await context.close();
  }
}

const CHECKS = [
  ["context", "the WebGL context lost and restored mid-game, also while hidden: state kept, drawn again, played to the end", contextLost],
  ["hidden", "hidden for a minute mid-game: no time passes, nothing jumps, a held finger picks nothing", hidden],
  ["resize", "turned and resized between the taps of a pair: the pick is kept, the partner and the buttons are hit", resized],
  ["cancel", "a press, a drag and a pinch cancelled mid-gesture: nothing picked, the pick kept, touches work again", cancelled],
  ["mouse", "a desktop browser's mouse: a drag turns and tilts the view, a click picks", mouse],
];

runSuite("faults", async () => {
  const args = parseArgs(process.argv.slice(2));
  const site = path.join(args.build, "site");
  try {
    await fs.access(path.join(site, "index.html"));
  } catch {
    throw new Error(`${site} has no index.html: build the target tilestack of ${args.build}`);
  }
  await requireTestBuild(site);
  await fs.mkdir(args.out, { recursive: true });
  if (args.only && !CHECKS.some(([name]) => name === args.only))
    throw new Error(`--only takes ${CHECKS.map(([name]) => name).join(", ")}`);

  return {
    root: site,
    checks: async ({ browser, launch, base, check }) => {
      console.log(`Chromium ${browser.version()} (${launch.executablePath}), ${base}`);
      for (const [name, title, fn] of CHECKS)
        if (!args.only || args.only === name) await check(title, () => fn(browser, base, args.out));
    },
    after: () => console.log(`Screenshots: ${args.out}`),
  };
});
