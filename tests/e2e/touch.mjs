#!/usr/bin/env node
// Touch play on a phone (portrait and landscape, at a pixel ratio of 1: see PHONE_1X) with real
// multi-touch events: on the largest level a pinch and a two-finger pan bring the leftmost tile of
// the middle row to 44 CSS pixels or more and a tap there picks it; the view button and a double
// tap on the background bring the start view back. On the same level at its start view, a tap on a
// blocked tile far from the free ones shakes it, a tap just off a free tile's edge picks that
// tile, and a second pick of another face flashes both. Real taps around free tiles (levels 1 and
// 212) pick the tile they land on, else the nearest; after pairs the view fits the tiles left,
// also after a reload and Continue.
//
//   node tests/e2e/touch.mjs [--build DIR] [--out DIR] [--only portrait|landscape]
//
// DIR is a web build configured with -DTS_TEST_HOOKS=ON (default build/web-test). Screenshots
// go to --out (default test-results/e2e/touch).
import { promises as fs } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { LANDSCAPE, PHONE_1X, PORTRAIT, expect, noErrors, openPage, runSuite, sleep } from "./browser.mjs";
import { query, removePair, requireTestBuild, tapObject, waitFor, waitForScene, waitGameTime } from "./query.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "..", "..");

const LEVEL = 211; // the largest level: page 35, second slot

function parseArgs(argv) {
  const args = { build: path.join(repo, "build", "web-test"), out: path.join(repo, "test-results", "e2e", "touch"), only: null };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === "--build") args.build = path.resolve(argv[++i]);
    else if (argv[i] === "--out") args.out = path.resolve(argv[++i]);
    else if (argv[i] === "--only") args.only = argv[++i];
    else throw new Error(`unknown option ${argv[i]} (options: --build DIR --out DIR --only SHAPE)`);
  }
  return args;
}

// Fingers by the browser's own touch input: each step a list of points, the last lifts all.
async function fingers(cdp, steps, pauseMs = 30) {
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: steps[0].map(([x, y], id) => ({ x, y, id })) });
  for (const points of steps.slice(1)) {
    await sleep(pauseMs);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  }
  await sleep(pauseMs);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

// Two fingers `gap0` apart around c0 go to `gap1` apart around c1 in `n` steps.
function twoFingerSteps([x0, y0], [x1, y1], gap0, gap1, n = 12) {
  const steps = [];
  for (let i = 0; i <= n; ++i) {
    const k = i / n, x = x0 + (x1 - x0) * k, y = y0 + (y1 - y0) * k, g = (gap0 + (gap1 - gap0) * k) / 2;
    steps.push([[x - g, y], [x + g, y]]);
  }
  return steps;
}

// What taps along the row y reach: [x, name of the hit object or null] for every CSS pixel.
async function row(page, y, width) {
  const probes = Array.from({ length: width }, (_, x) => `@${x},${Math.round(y)}`);
  const q = await query(page, probes);
  return probes.map((p, x) => [x, q.objects[p]?.ui ? "ui" : q.objects[p]?.hit ?? null]);
}

// The span [first, last] of CSS pixels of row y whose taps reach the tile `name`, or null.
async function span(page, y, width, name) {
  const xs = (await row(page, y, width)).filter(([, n]) => n === name).map(([x]) => x);
  return xs.length ? [xs[0], xs[xs.length - 1]] : null;
}

// From the menu to a level of the list: pages back from the first page until its first slot
// names each of `pages`, then the level's slot.
async function toLevel(page, { level = LEVEL, pages = ["217", "211"], slot = 2 } = {}) {
  await waitForScene(page, "Menu");
  await waitGameTime(page, 0.6);
  await tapObject(page, "UIPanel/Play");
  await waitForScene(page, "LevelRandom");
  const close = "HouseAds/Interstitial/Close";
  await waitFor(page, [close], (q) => q.objects[close]?.top, "the interstitial", 10000);
  await tapObject(page, close);
  await waitFor(page, [close], (q) => !q.objects[close], "the interstitial to close", 5000);
  for (const first of pages) {
    await tapObject(page, "ControlPanel/PageLeft");
    await waitFor(page, ["ControlPanel/View1/Name"], (q) => q.objects["ControlPanel/View1/Name"]?.text === first,
                  `the page from level ${first}`, 5000);
    await waitGameTime(page, 0.25);
  }
  await tapObject(page, `ControlPanel/View${slot}/View`);
  await waitForScene(page, "MainGame");
  const p = await waitFor(page, [], (q) => q.play?.canPick && q.play, "the level to start", 60000);
  expect(p.level === level, `opened level ${p.level}`);
  return p;
}

const near = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) < 1e-3;

async function touchPlay(browser, base, out, name, viewport) {
  const { context, page, record } = await openPage(browser, { viewport, ...PHONE_1X });
  const cdp = await context.newCDPSession(page);
  const { width, height } = viewport;
  try {
    await page.goto(`${base}/index.html?seed=7`);
    const start = await toLevel(page);
    await page.screenshot({ path: path.join(out, `${name}-1-start.png`) });

    // The leftmost tile of the middle row, and its width at the start view.
    const y = Math.round(height * (name === "portrait" ? 0.5 : 0.55));
    const first = (await row(page, y, width)).find(([, n]) => n && n.startsWith("MJ:"));
    expect(first, `no tile on row ${y}`);
    const tile = first[1];
    const before = await span(page, y, width, tile);
    const startWidth = before[1] - before[0] + 1;

    // A pinch about the middle of that row, then two fingers moving together to the right
    // until the tile is in the middle of the screen.
    await fingers(cdp, twoFingerSteps([width / 2, y], [width / 2, y], 40, 0.6 * Math.min(width, height)));
    await waitGameTime(page, 0.3);
    let now = null;
    for (let i = 0; i < 12; ++i) {
      now = await span(page, y, width, tile);
      const x = now ? (now[0] + now[1]) / 2 : -width; // still off to the left
      if (Math.abs(x - width / 2) < 20) break;
      const move = Math.max(-150, Math.min(150, width / 2 - x));
      const from = Math.max(80, Math.min(width - 80, width / 2 - move / 2));
      await fingers(cdp, twoFingerSteps([from, y], [from + move, y], 120, 120));
      await waitGameTime(page, 0.3);
    }
    expect(now, `${tile} was not brought back on row ${y}`);
    const zoomedWidth = now[1] - now[0] + 1;
    console.log(`     ${name}: ${tile} ${startWidth} CSS px wide at the start view, ${zoomedWidth} after the pinch and pan`);
    expect(zoomedWidth >= 44, `${tile} is ${zoomedWidth} CSS px wide`);
    await page.screenshot({ path: path.join(out, `${name}-2-zoomed.png`) });
    await page.touchscreen.tap((now[0] + now[1]) / 2, y);
    const picked = await waitFor(page, [], (q) => q.play?.selected && q.play, "a pick", 4000);
    expect(picked.selected === tile, `the tap picked ${picked.selected}, not ${tile}`);
    await waitGameTime(page, 0.2);
    await page.screenshot({ path: path.join(out, `${name}-3-picked.png`) });

    // The view button: back to the start view.
    expect(!near(picked.camera, start.camera), "the pinch did not move the camera");
    await tapObject(page, "Panel/Canvas/ControlPanel/Pbm_View");
    await waitFor(page, [], (q) => q.play && near(q.play.camera, start.camera) && q, "the start view", 5000);

    // A one-finger drag turns the view; a double tap on the background brings it back.
    const drag = [];
    for (let i = 0; i <= 30; ++i) drag.push([[width / 2 + 3 * i, y + i]]);
    await fingers(cdp, [[[width / 2, y]], [[width / 2, y]], ...drag], 30);
    await waitGameTime(page, 0.3);
    const turned = (await query(page)).play;
    expect(!near(turned.camera, start.camera), "the drag did not turn the view");
    await doubleTapBackground(page, viewport);
    await waitFor(page, [], (a) => a.play && near(a.play.camera, start.camera) && a, "the start view after a double tap", 5000);
    await page.screenshot({ path: path.join(out, `${name}-4-back.png`) });
    noErrors(record);
  } catch (e) {
    await page.screenshot({ path: path.join(out, `${name}-failed.png`) }).catch(() => {});
    console.log(record.lines.slice(-20).map((l) => `     | ${l}`).join("\n"));
    throw e;
  } finally {
    await context.close();
  }
}

// A double tap on the background: a point clear of the controls and of every tile's reach.
async function doubleTapBackground(page, { width, height }) {
  const probes = [];
  for (let py = height - 8; py > 0; py -= 12) for (let px = 8; px < width; px += 16) probes.push(`@${px},${py}`);
  const q = await query(page, ["#tiles", ...probes]);
  const tiles = [...q.objects["#tiles"].free, ...q.objects["#tiles"].blocked];
  const clear = (x, y) => tiles.every((t) => Math.hypot(t.x - x, t.y - y) > 70);
  const empty = probes.find((p) => {
    const [x, y] = p.slice(1).split(",").map(Number);
    return q.objects[p] && !q.objects[p].ui && !q.objects[p].hit && clear(x, y);
  });
  expect(empty, "no background to tap");
  const [bx, by] = empty.slice(1).split(",").map(Number);
  await page.touchscreen.tap(bx, by);
  await sleep(120);
  await page.touchscreen.tap(bx, by);
}

// A tap on the background just beside a free tile: [x, y] a sixth of the tile's width off its
// left or right edge on the row through its tap point, with background for two such steps
// there (no other tile nearer on that row), or null.
async function besideTile(page, tile, width) {
  const cells = await row(page, tile.y, width);
  const xs = cells.filter(([, n]) => n === tile.name).map(([x]) => x);
  if (!xs.length) return null;
  const off = Math.max(2, Math.round((xs[xs.length - 1] - xs[0] + 1) / 6));
  const open = (from, to) => from >= 0 && to < width && cells.slice(from, to + 1).every(([, n]) => n === null);
  if (open(xs[0] - 2 * off, xs[0] - 1)) return [xs[0] - off, tile.y];
  const last = xs[xs.length - 1];
  if (open(last + 1, last + 2 * off)) return [last + off, tile.y];
  return null;
}

async function tapFeedback(browser, base, out, name, viewport) {
  const { context, page, record } = await openPage(browser, { viewport, ...PHONE_1X });
  try {
    await page.goto(`${base}/index.html?seed=7`);
    await toLevel(page);
    const ready = () => waitFor(page, [], (q) => q.play?.canPick && q.play, "the tap lock to open", 5000);
    const tiles = async () => (await query(page, ["#tiles"])).objects["#tiles"];

    // A tap just off a free tile's edge picks it.
    let picked = null;
    for (const tile of (await tiles()).free) {
      const at = await besideTile(page, tile, viewport.width);
      if (!at) continue;
      const probe = `@${at[0]},${at[1]}`;
      const there = (await query(page, [probe])).objects[probe];
      expect(!there.ui && !there.hit, `${probe} is not background: ${JSON.stringify(there)}`);
      await page.touchscreen.tap(at[0], at[1]);
      const p = await waitFor(page, [], (a) => a.play?.selected && a.play, `a pick by the tap at ${at} beside ${tile.name}`, 4000);
      expect(p.selected === tile.name, `the tap at ${at} beside ${tile.name} picked ${p.selected}`);
      picked = tile;
      break;
    }
    expect(picked, "no free tile with background beside it");
    await waitGameTime(page, 0.3);
    await ready();

    // Another face: both tiles flash.
    const other = (await tiles()).free.find((t) => t.face !== picked.face);
    expect(other, "no free tile of another face");
    await page.touchscreen.tap(other.x, other.y);
    const flash = await waitFor(page, [], (a) => a.play?.feedback?.flashing?.[0] && a.play, "a flash", 4000);
    const flashing = [...flash.feedback.flashing].sort().join(" ");
    expect(flashing === [picked.name, other.name].sort().join(" "), `${flashing} flashed, not ${picked.name} and ${other.name}`);
    await page.screenshot({ path: path.join(out, `${name}-6-mismatch.png`) });
    await waitGameTime(page, 0.7);
    await ready();

    // Zoomed in, a blocked tile beyond a fingertip's reach (24 CSS px) of every free tile shakes,
    // and the pick stays.
    const cdp = await context.newCDPSession(page);
    const { width, height } = viewport;
    for (let i = 0; i < 2; ++i) {
      await fingers(cdp, twoFingerSteps([width / 2, height / 2], [width / 2, height / 2], 40, 0.7 * Math.min(width, height)));
      await waitGameTime(page, 0.3);
    }
    // (The game's own answer of what a tap there gives the board finds the tile.)
    const probeOf = (t) => `@${t.x},${t.y}`;
    const now = await tiles();
    const seen = (await query(page, now.blocked.map(probeOf))).objects;
    const blocked = now.blocked.find((t) => seen[probeOf(t)]?.pick === t.name);
    expect(blocked, `no blocked tile beyond the reach of the free ones: ${JSON.stringify(seen)}`);
    const before = (await query(page)).play.selected;
    await page.touchscreen.tap(blocked.x, blocked.y);
    const shake = await waitFor(page, [], (a) => a.play?.feedback?.shaking && a.play, "a shake", 4000);
    expect(shake.feedback.shaking === blocked.name, `${shake.feedback.shaking} shook, not ${blocked.name}`);
    expect(shake.selected === before, `the blocked tap picked ${shake.selected}`);
    await page.screenshot({ path: path.join(out, `${name}-5-shake.png`) });
    noErrors(record);
  } catch (e) {
    await page.screenshot({ path: path.join(out, `${name}-feedback-failed.png`) }).catch(() => {});
    console.log(record.lines.slice(-20).map((l) => `     | ${l}`).join("\n"));
    throw e;
  } finally {
    await context.close();
  }
}

// Random numbers from a small seeded generator, so each run taps alike: uniform in (0, 1), and
// normal (Box-Muller).
const uniform = (state) => ((state.s = (Math.imul(state.s, 1664525) + 1013904223) >>> 0) + 0.5) / 4294967296;
const gaussian = (state) => Math.sqrt(-2 * Math.log(uniform(state))) * Math.cos(2 * Math.PI * uniform(state));

// The board and the view at rest: nothing flies or moves, the view is not easing, taps pick.
const atRest = (page, what) =>
  waitFor(page, [], (q) => q.play?.canPick && !q.play.flying && !q.play.moving && !q.play.view?.easing && q.play, what, 8000);

// Real taps aimed at free tiles' tap points with a normal offset of 8 CSS px in x and y: the
// tap picks the aimed tile, another free tile or neither. A tap whose ray reached a free tile
// picks that very tile, and a pick of another tile by a tap that reached none (the reach's
// pick) is the nearest; the share aimed is printed for the closing figure.
async function aimByTouch(browser, base, out, name, viewport, { level, pages, slot }, taps) {
  const { context, page, record } = await openPage(browser, { viewport, ...PHONE_1X });
  try {
    await page.goto(`${base}/index.html?seed=7`);
    await toLevel(page, { level, pages, slot });
    const random = { s: 1234 + level };
    const count = { aimed: 0, other: 0, neither: 0 };
    for (let i = 0; i < taps; ++i) {
      const before = await atRest(page, "the board at rest");
      const q = await query(page, ["#tiles"]);
      const free = q.objects["#tiles"].free;
      const faceOf = (n) => free.find((t) => t.name === n)?.face;
      // Not the picked tile, nor one of its face (a pair would leave the board).
      const choices = free.filter((t) => t.name !== before.selected && t.face !== faceOf(before.selected));
      expect(choices.length, "no free tile to aim at");
      const t = choices[Math.floor(choices.length * uniform(random))];
      const x = Math.round(t.x + 8 * gaussian(random)), y = Math.round(t.y + 8 * gaussian(random));
      if (x < 1 || y < 1 || x >= viewport.width - 1 || y >= viewport.height - 1) continue;
      const probe = `@${x},${y}`;
      const there = (await query(page, [probe])).objects[probe];
      if (there.ui) continue; // a control takes the tap
      await page.touchscreen.tap(x, y);
      await waitGameTime(page, 0.35);
      const after = (await query(page)).play;
      const picked = after.tiles < before.tiles ? "(a pair)" : after.selected !== before.selected ? after.selected : null;
      const onFree = there.hit && free.some((f) => f.name === there.hit);
      if (onFree) expect(picked === there.hit, `a tap at ${probe} on ${there.hit} picked ${picked}`);
      if (picked === t.name) ++count.aimed;
      else if (picked) ++count.other;
      else ++count.neither;
    }
    const n = count.aimed + count.other + count.neither;
    console.log(`     ${name}, level ${level}: ${n} real taps, aimed ${(100 * count.aimed / n).toFixed(0)} %, ` +
                `another free tile ${(100 * count.other / n).toFixed(0)} %, neither ${(100 * count.neither / n).toFixed(0)} %`);
    expect(n >= taps / 2, `only ${n} taps landed`);
    expect(count.aimed >= 0.6 * n, `aimed ${count.aimed} of ${n}`);
    noErrors(record);
  } catch (e) {
    await page.screenshot({ path: path.join(out, `${name}-aim-failed.png`) }).catch(() => {});
    console.log(record.lines.slice(-20).map((l) => `     | ${l}`).join("\n"));
    throw e;
  } finally {
    await context.close();
  }
}

// The view fits the tiles left: their faces on screen, across most of its width or height.
function expectFitted(v, { width, height }, what) {
  const [x0, y0, x1, y1] = v.extent;
  expect(v.atFit, `${what}: the view is not at its fit`);
  expect(x0 >= -1 && y0 >= -1 && x1 <= width + 1 && y1 <= height + 1, `${what}: tiles off screen ${v.extent}`);
  expect(x1 - x0 > 0.8 * width || y1 - y0 > 0.55 * height, `${what}: the tiles left fill ${v.extent}`);
}

// Pairs by real taps until the fit changes; the play state after.
async function pairsUntilTheFitMoves(page, what) {
  const from = (await atRest(page, "the board at rest")).view.fit;
  for (let i = 0; i < 40; ++i) {
    await removePair(page);
    const p = await atRest(page, "the board at rest after a pair");
    if (p.view.fit.some((v, k) => Math.abs(v - from[k]) > 1e-3)) return p;
  }
  throw new Error(`${what}: forty pairs and the fit never moved`);
}

// The view follows the board: pairs taken by taps until the tiles left draw together, and the
// view fits them; zoomed by a pinch it stays; continued after a reload the saved view comes
// back, and the view button and a double tap return to the fit of the tiles left.
async function viewFollows(browser, base, out, name, viewport) {
  const { context, page, record } = await openPage(browser, { viewport, ...PHONE_1X });
  const cdp = await context.newCDPSession(page);
  const { width, height } = viewport;
  try {
    await page.goto(`${base}/index.html?seed=7`);
    await toLevel(page, { level: 0, pages: [], slot: 1 });
    let p = await pairsUntilTheFitMoves(page, "following");
    expectFitted(p.view, viewport, "after pairs");
    await page.screenshot({ path: path.join(out, `${name}-7-fitted-after-pairs.png`) });
    p = await pairsUntilTheFitMoves(page, "following");
    expectFitted(p.view, viewport, "after more pairs");
    await page.screenshot({ path: path.join(out, `${name}-8-fitted-later.png`) });

    // Zoomed out (so that every tile stays on screen): the view stays where the fingers left
    // it, pair after pair.
    await fingers(cdp, twoFingerSteps([width / 2, height / 2], [width / 2, height / 2], 160, 100));
    const zoomed = (await atRest(page, "the board at rest after the pinch")).camera;
    p = await pairsUntilTheFitMoves(page, "zoomed");
    expect(!p.view.follows && near(p.camera, zoomed), `the zoomed view moved: ${p.camera} from ${zoomed}`);

    // Loaded again: Continue gives the saved zoomed view back; a double tap returns to the fit.
    await page.goto(`${base}/index.html?seed=7`);
    await waitForScene(page, "Menu");
    await tapObject(page, "UIPanel/Continue");
    await waitForScene(page, "MainGame");
    p = await atRest(page, "the continued game to open");
    expect(near(p.camera, zoomed) && !p.view.atFit, `continued at ${p.camera}, saved ${zoomed}`);
    await doubleTapBackground(page, viewport);
    p = await waitFor(page, [], (q) => q.play?.view?.atFit && q.play, "the fit after a double tap", 5000);
    expectFitted(p.view, viewport, "a double tap after Continue");
    // And the view button, after another pinch.
    await fingers(cdp, twoFingerSteps([width / 2, height / 2], [width / 2, height / 2], 60, 0.5 * Math.min(width, height)));
    await atRest(page, "the board at rest after the pinch");
    await tapObject(page, "Panel/Canvas/ControlPanel/Pbm_View");
    p = await waitFor(page, [], (q) => q.play?.view?.atFit && q.play, "the fit after the view button", 5000);
    expectFitted(p.view, viewport, "the view button after Continue");
    await page.screenshot({ path: path.join(out, `${name}-9-continued-fit.png`) });
    noErrors(record);
  } catch (e) {
    await page.screenshot({ path: path.join(out, `${name}-fit-failed.png`) }).catch(() => {});
    console.log(record.lines.slice(-20).map((l) => `     | ${l}`).join("\n"));
    throw e;
  } finally {
    await context.close();
  }
}

runSuite("touch", async () => {
  const args = parseArgs(process.argv.slice(2));
  const site = path.join(args.build, "site");
  await requireTestBuild(site);
  await fs.mkdir(args.out, { recursive: true });
  return {
    root: site,
    // The two shapes go side by side, each in its own contexts: most of a check is waiting for
    // the game's animations, not work.
    checks: async ({ browser, base, check }) => {
      const shapes = [["portrait", PORTRAIT], ["landscape", LANDSCAPE]].filter(([n]) => !args.only || n === args.only);
      await Promise.all(shapes.map(async ([name, viewport]) => {
        await check(`touch on a phone in ${name}: pinch and pan to a 44 px tile, a tap on it, back to the start view`,
                    () => touchPlay(browser, base, args.out, name, viewport));
        await check(`touch on a phone in ${name}: a blocked tap shakes, a tap just off a free tile picks it, a mismatch flashes`,
                    () => tapFeedback(browser, base, args.out, name, viewport));
        for (const at of [{ level: 0, pages: [], slot: 1 }, { level: LEVEL, pages: ["217", "211"], slot: 2 }])
          await check(`touch on a phone in ${name}: real taps around free tiles of level ${at.level} pick the tile they land on, else the nearest`,
                      () => aimByTouch(browser, base, args.out, name, viewport, at, 16));
        await check(`touch on a phone in ${name}: the view fits the tiles left after pairs and after Continue`,
                    () => viewFollows(browser, base, args.out, name, viewport));
      }));
    },
  };
});
