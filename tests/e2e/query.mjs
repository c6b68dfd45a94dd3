// The game's test query (app/web_test_hooks.h) as the browser suites use it: reading the screen's
// controls and the play screen's state, waiting on them, and tapping controls and free pairs of
// tiles with real touches (page.touchscreen.tap). Needs a web build with -DTS_TEST_HOOKS=ON.
import { promises as fs } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { expect, sleep } from "./browser.mjs";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");

// The start of a suite whose only options are --build DIR (a web build with the test query,
// default build/web-test) and --out DIR (its screenshots, default test-results/e2e/NAME): the
// options, and the build's site, checked, with the screenshots' folder made.
export async function plainSuite(argv, name) {
  const args = { build: path.join(repo, "build", "web-test"), out: path.join(repo, "test-results", "e2e", name) };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === "--build" && i + 1 < argv.length) args.build = path.resolve(argv[++i]);
    else if (argv[i] === "--out" && i + 1 < argv.length) args.out = path.resolve(argv[++i]);
    else throw new Error(`unknown option ${argv[i]} (options: --build DIR --out DIR)`);
  }
  const site = path.join(args.build, "site");
  await requireTestBuild(site);
  await fs.mkdir(args.out, { recursive: true });
  return { args, site };
}

// Fails unless the build in `site` answers the test query.
export async function requireTestBuild(site) {
  const js = await fs.readFile(path.join(site, "tilestack.js"), "utf8");
  if (!js.includes("_ts_test_query"))
    throw new Error(`${path.dirname(site)} has no test query: configure it with -DTS_TEST_HOOKS=ON`);
}

// The scene, the named objects' rectangles and texts, the play screen's state; null until the
// game has drawn its first frame (before that the module may not even take calls).
export function query(page, paths = []) {
  return page.evaluate(
    (p) => (window.Module && Module.tilestackFrames
      ? JSON.parse(Module.ccall("ts_test_query", "string", ["string"], [p.join("\n")]))
      : null),
    paths,
  );
}

// Polls the query until `test` returns something truthy; returns that. It gives up once
// `timeout` ms have passed on the clock and as much in the game's own time: on a slow machine a
// frame counts 0.1 s at most, so the game's animations and locks take longer than the clock says,
// and the game is given all of its time. A game whose clock stands gives up a minute later.
export async function waitFor(page, paths, test, what, timeout = 60000) {
  const start = Date.now();
  let last = null;
  let played = 0; // ms of game time seen to pass (a reload starts its clock again)
  let before = null;
  for (;;) {
    last = await query(page, paths);
    const result = last && test(last); // null until the game has installed its query
    if (result) return result;
    if (last) {
      if (before !== null && last.time > before) played += (last.time - before) * 1000;
      before = last.time;
    }
    const waited = Date.now() - start;
    if (waited >= timeout && (played >= timeout || waited >= timeout + 60000)) break;
    await sleep(40);
  }
  throw new Error(`waited ${timeout} ms for ${what}; last answer: ${JSON.stringify(last).slice(0, 600)}`);
}

// Waits until `seconds` of game time have passed: the game's locks count game time, which runs
// slower than the clock when frames are slow (a frame counts 0.1 s at most).
export async function waitGameTime(page, seconds) {
  const from = (await query(page)).time;
  await waitFor(page, [], (q) => q.time >= from + seconds, `${seconds} s of game time`, 60000);
}

export async function waitForScene(page, scene, timeout = 60000) {
  await waitFor(page, [], (q) => q.scene === scene, `scene ${scene}`, timeout);
}

// Taps the middle of a control, once a tap there reaches it (nothing drawn over it).
export async function tapObject(page, objectPath, timeout = 60000) {
  let o;
  try {
    o = await waitFor(page, [objectPath], (q) => q.objects[objectPath]?.top && q.objects[objectPath],
                      `${objectPath} to take taps`, timeout);
  } catch (e) {
    // Say why a player could not press it: gone, off the screen or under another control.
    const q = await query(page, [objectPath]);
    const seen = q.objects[objectPath];
    if (!seen?.centre) throw e;
    const [x, y] = seen.centre;
    const probe = `@${x},${y}`;
    const under = (await query(page, [probe])).objects[probe];
    const where = x < 0 || y < 0 || x >= q.view.width || y >= q.view.height
      ? `its centre ${x},${y} is off the ${q.view.width}x${q.view.height} screen`
      : `a tap on its centre ${x},${y} reaches ${under?.ui ?? "no control"}`;
    throw new Error(`${objectPath} cannot be tapped in ${q.scene}: ${where} (rect ${seen.rect.map(Math.round)})`);
  }
  await page.touchscreen.tap(o.centre[0], o.centre[1]);
  return o;
}

// Waits until a tap would pick, a free pair can be tapped and the board has settled; returns the
// query's answer. A removed tile flies towards the viewer for a second and a tap whose ray it
// crosses on the way picks nothing, so taps wait for the board to settle. Right after a pair the
// board may be about to reshuffle or spread; a board whose free pairs no tap can reach for 4 s of
// game time is stuck for a player too. Resolves to null once the final panel shows.
export async function settledPair(page, timeout = 60000) {
  const end = Date.now() + timeout;
  let noPairSince = null; // game time since when no free pair could be tapped
  let q;
  while (Date.now() < end) {
    q = await query(page);
    const p = q.play;
    expect(p, `left the play screen (scene ${q.scene})`);
    if (p.final) return null;
    if (p.canPick && p.pair && p.flying === 0 && !p.moving) return q;
    if (p.canPick && !p.busy && !p.flying && !p.moving) noPairSince ??= q.time;
    else noPairSince = null;
    expect(noPairSince === null || q.time - noPairSince < 4,
           `no free pair that a tap reaches for 4 s with ${p.tiles} tiles left`);
    await sleep(40);
  }
  throw new Error(`waited ${timeout} ms for a free pair to tap; last answer: ${JSON.stringify(q?.play).slice(0, 600)}`);
}

// Taps the next tile of the free pair in `p` (the query's play state): the first, or its partner
// when the first is already highlighted. Resolves to the play state once the tap has picked
// (a highlight, a removed pair or the end).
export async function tapPair(page, p) {
  const target = p.selected === p.pair[0].name ? p.pair[1] : p.pair[0];
  const picked = (a) => a.play && (a.play.tiles !== p.tiles || a.play.selected !== p.selected || a.play.final) && a.play;
  await page.touchscreen.tap(target.x, target.y);
  try {
    return await waitFor(page, [], picked, "a pick", 4000);
  } catch {
    const probe = `@${target.x},${target.y}`;
    const now = await query(page, [probe]);
    throw new Error(`the tap on ${target.name} (cell ${target.cell}) at ${target.x},${target.y} picked nothing; ` +
                    `a tap there now reaches ${JSON.stringify(now.objects[probe])}; before: ${JSON.stringify(p)}; now: ${JSON.stringify(now.play)}`);
  }
}

// Removes one free pair by two taps; resolves to the play state after it.
export async function removePair(page) {
  let q = await settledPair(page);
  expect(q, "the game ended before a pair could be removed");
  const tiles = q.play.tiles;
  for (;;) {
    const after = await tapPair(page, q.play);
    if (after.tiles < tiles) {
      expect(after.tiles === tiles - 2, `${tiles} tiles became ${after.tiles}`);
      return after;
    }
    q = await settledPair(page);
    expect(q, "the game ended with a tile picked");
  }
}

// Plays the open level to its end by tapping free pairs at the points the query gives; with
// `halfwayShot`, a screenshot goes there once half of the tiles are gone.
export async function playToTheEnd(page, halfwayShot = null) {
  const start = await waitFor(page, [], (q) => q.play?.canPick && q.play, "input to open", 60000);
  const tiles = start.tiles;
  expect(tiles > 0 && tiles % 2 === 0, `${tiles} tiles`);
  let taps = 0;
  let pairs = 0;
  const end = Date.now() + 600000;
  for (;;) {
    expect(Date.now() < end, "the game took more than 600 s");
    const q = await settledPair(page);
    if (!q) break;
    const p = q.play;
    const after = await tapPair(page, p);
    ++taps;
    if (after.tiles < p.tiles) {
      expect(after.tiles === p.tiles - 2, `${p.tiles} tiles became ${after.tiles}`);
      ++pairs;
      if (halfwayShot && after.tiles <= tiles / 2) {
        await page.screenshot({ path: halfwayShot });
        halfwayShot = null;
      }
    }
  }
  const last = await waitFor(page, ["Panel/Canvas/FinalPanel/FinalText", "Panel/Canvas/FinalPanel/Pbf_Next"],
                             (q) => q.play?.final && q.objects["Panel/Canvas/FinalPanel/Pbf_Next"]?.top && q,
                             "the final panel", 10000);
  expect(last.play.tiles === 0 && last.play.over === 2, `final panel with ${last.play.tiles} tiles left`);
  expect(pairs === tiles / 2, `${pairs} pairs removed of ${tiles} tiles`);
  return { tiles, taps, pairs, score: last.play.score, finalText: last.objects["Panel/Canvas/FinalPanel/FinalText"]?.text };
}
