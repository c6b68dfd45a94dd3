#!/usr/bin/env node
// The saved game and the records survive a killed browser: Chromium itself (its whole process
// group, with a profile folder of its own) is sent SIGKILL at a random moment 0.5 to 6 s after a
// pair or a win, then started again on the same profile, and every item the game had stored by
// half a second before the kill must be there as it was (or as a later write left it).
//
//   node tests/e2e/durable.mjs [--build DIR] [--out DIR] [--kills N] [--wins N] [--seed N]
//
// DIR is a web build configured with -DTS_TEST_HOOKS=ON (default build/web-test). Of the N kills
// (default 5), --wins (default 1) come after the level is won, spread among the others; each of
// the others comes after one to three pairs of the same game, continued from the menu after each
// start. The game is played with the mouse (a finger to the game), at 844x390 CSS px.
import { spawn } from "node:child_process";
import { promises as fs } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { chromium, launchOptions, serve, sleep, expect, checkRunner, waitForFrames } from "./browser.mjs";
import { query, requireTestBuild, settledPair, waitFor, waitForScene } from "./query.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "..", "..");

function parseArgs(argv) {
  const args = { build: path.join(repo, "build", "web-test"), out: path.join(repo, "test-results", "e2e", "durable"),
                 kills: 5, wins: 1, seed: 1 };
  for (let i = 0; i < argv.length; ++i) {
    const next = () => {
      if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
      return argv[++i];
    };
    if (argv[i] === "--build") args.build = path.resolve(next());
    else if (argv[i] === "--out") args.out = path.resolve(next());
    else if (argv[i] === "--kills") args.kills = Number(next());
    else if (argv[i] === "--wins") args.wins = Number(next());
    else if (argv[i] === "--seed") args.seed = Number(next());
    else throw new Error(`unknown option ${argv[i]} (options: --build DIR --out DIR --kills N --wins N --seed N)`);
  }
  expect(Number.isInteger(args.kills) && args.kills >= 1, "--kills needs a whole number from 1");
  expect(Number.isInteger(args.wins) && args.wins >= 0 && args.wins <= args.kills, "--wins needs 0 to --kills");
  return args;
}

// A small generator of its own, so that a run's delays come again with its seed.
function random(seed) {
  let s = seed >>> 0 || 1;
  return () => {
    s ^= s << 13; s >>>= 0; s ^= s >>> 17; s ^= s << 5; s >>>= 0;
    return s / 4294967296;
  };
}

// In the page before its scripts: every change to a game's item of local storage, with its time
// (Date.now(), the clock the test keeps too), the value it replaced and whether the game made it
// (or the storage's own start, which puts back what the browser lost, before the game runs).
function logWrites() {
  window.testWrites = [];
  const proto = Storage.prototype;
  const set = proto.setItem, remove = proto.removeItem, get = proto.getItem;
  const note = (storage, key, value) => {
    if (storage === window.localStorage && String(key).startsWith("tilestack"))
      window.testWrites.push({ t: Date.now(), key: String(key), value, old: get.call(storage, key),
                               game: !!(window.Module && Module.calledRun) });
  };
  proto.setItem = function (key, value) {
    note(this, key, String(value));
    return set.call(this, key, value);
  };
  proto.removeItem = function (key) {
    note(this, key, null);
    return remove.call(this, key);
  };
}

// The game's items as the game found them when it started: each item's value before the game's
// first change to it, else its value now.
async function foundAtLoad(page) {
  return page.evaluate(() => {
    const found = {};
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key.startsWith("tilestack")) found[key] = localStorage.getItem(key);
    }
    const first = new Set();
    for (const w of window.testWrites) {
      if (!w.game || first.has(w.key)) continue;
      first.add(w.key);
      if (w.old === null) delete found[w.key];
      else found[w.key] = w.old;
    }
    return found;
  });
}

// Chromium on `profile`, connected over its DevTools port; resolves to { browser, page, child }.
async function startBrowser(profile) {
  const launch = await launchOptions();
  const child = spawn(launch.executablePath,
                      [...launch.args, `--user-data-dir=${profile}`, "--remote-debugging-port=0", "about:blank"],
                      { detached: true, stdio: ["ignore", "ignore", "pipe"] });
  const endpoint = await new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error(`Chromium did not start: ${text.slice(-400)}`)), 20000);
    child.stderr.on("data", (chunk) => {
      text += chunk;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    child.once("exit", (code) => reject(new Error(`Chromium exited (${code}): ${text.slice(-400)}`)));
  });
  child.stderr.resume();
  const browser = await chromium.connectOverCDP(endpoint);
  const context = browser.contexts()[0];
  await context.addInitScript(logWrites);
  const page = context.pages()[0] || (await context.newPage());
  await page.setViewportSize({ width: 844, height: 390 });
  const record = { errors: [] };
  page.on("pageerror", (e) => record.errors.push(e.message));
  return { browser, page, child, record };
}

// SIGKILL to the browser's whole process group; resolves once the browser process is gone.
async function killBrowser(child) {
  const gone = new Promise((resolve) => child.once("exit", resolve));
  process.kill(-child.pid, "SIGKILL");
  await gone;
  await sleep(100); // the group's other processes end with it
}

async function clickAt(page, x, y) {
  await page.mouse.click(x, y);
}

async function clickObject(page, objectPath) {
  const o = await waitFor(page, [objectPath], (q) => q.objects[objectPath]?.top && q.objects[objectPath],
                          `${objectPath} to take clicks`);
  await clickAt(page, o.centre[0], o.centre[1]);
}

// Removes `count` pairs (all that are left with Infinity) by clicking free pairs; resolves to
// the number removed and whether the level was won.
async function removePairs(page, count) {
  let removed = 0;
  while (removed < count) {
    const q = await settledPair(page);
    if (!q) return { removed, won: true };
    const p = q.play;
    const target = p.selected === p.pair[0].name ? p.pair[1] : p.pair[0];
    await clickAt(page, target.x, target.y);
    const after = await waitFor(page, [], (a) => a.play && (a.play.tiles !== p.tiles || a.play.selected !== p.selected ||
                                                            a.play.final) && a.play, "a pick", 4000);
    if (after.tiles < p.tiles) ++removed;
  }
  return { removed, won: false };
}

async function playRound(page, kind, rand) {
  if (kind === "win") {
    const { removed } = await removePairs(page, Infinity);
    // The record is written as the final panel comes up.
    await waitFor(page, [], (q) => q.play?.final && q.play.over === 2, "the final panel", 10000);
    return `won after ${removed} more pairs`;
  }
  const want = 1 + Math.floor(rand() * 3);
  const { removed, won } = await removePairs(page, want);
  return won ? `won after ${removed} pairs` : `${removed} pairs`;
}

// Which values of each item the next start may find: for an item the round changed, its value
// as of half a second before the kill, or any value written after that.
function allowedAfter(writes, before, killedAt) {
  const allowed = new Map();
  const settledBy = killedAt - 500;
  for (const key of new Set(writes.map((w) => w.key))) {
    const mine = writes.filter((w) => w.key === key);
    const older = mine.filter((w) => w.t <= settledBy);
    const values = new Set(mine.filter((w) => w.t > settledBy).map((w) => w.value));
    values.add(older.length ? older[older.length - 1].value : (before[key] ?? null));
    allowed.set(key, values);
  }
  return allowed;
}

async function run(args, base) {
  const profile = await fs.mkdtemp(path.join(os.tmpdir(), "tilestack-durable-"));
  const rand = random(args.seed);
  // The win rounds spread evenly among the kills, the last kill a win when there is one.
  const wins = new Set(Array.from({ length: args.wins }, (_, i) => args.kills - 1 - Math.floor(i * args.kills / args.wins)));
  const lost = [];
  let allowed = null;
  let state = null; // what the last start found
  try {
    for (let round = 0; round < args.kills; ++round) {
      const { browser, page, child, record } = await startBrowser(profile);
      let killed = false;
      try {
        await page.goto(`${base}/index.html?seed=${args.seed + round}`);
        await waitForFrames(page, 1);
        await waitForScene(page, "Menu");
        state = await foundAtLoad(page);
        if (allowed) {
          for (const [key, values] of allowed) {
            const found = state[key] ?? null;
            if (!values.has(found))
              lost.push(`kill ${round - 1}: ${key} came back as ${JSON.stringify(found)?.slice(0, 80)}, ` +
                        `not as any of ${[...values].map((v) => JSON.stringify(v)?.slice(0, 80)).join(" | ")}`);
          }
        }
        // Go on with the saved game, or start the level anew after a win.
        const menu = await query(page, ["UIPanel/Continue"]);
        if (menu.objects["UIPanel/Continue"]?.top) {
          await clickObject(page, "UIPanel/Continue");
          await waitForScene(page, "MainGame");
        } else {
          await page.goto(`${base}/index.html?seed=${args.seed + round}&scene=MainGame`);
          await waitForFrames(page, 1);
        }
        await waitFor(page, [], (q) => q.play?.canPick, "input to open", 60000);
        const kind = wins.has(round) ? "win" : "pairs";
        const what = await playRound(page, kind, rand);
        const writes = await page.evaluate(() => window.testWrites);
        const last = writes.length ? writes[writes.length - 1].t : Date.now();
        const delay = 500 + rand() * 5500;
        await sleep(Math.max(0, last + delay - Date.now()));
        const final = await page.evaluate(() => window.testWrites);
        expect(record.errors.length === 0, `page errors: ${record.errors.join("; ")}`);
        const killedAt = Date.now();
        await killBrowser(child);
        killed = true;
        allowed = allowedAfter(final, state, killedAt);
        console.log(`     kill ${round}: ${what}, ${Math.round(killedAt - last)} ms after the last write ` +
                    `(${final.length} writes of ${allowed.size} items)`);
      } finally {
        if (!killed) {
          await browser.close().catch(() => {});
          try { process.kill(-child.pid, "SIGKILL"); } catch {}
        }
      }
    }
    // The last kill's items, read by one more start.
    const { browser, page, child } = await startBrowser(profile);
    try {
      await page.goto(`${base}/index.html`);
      await waitForFrames(page, 1);
      await waitForScene(page, "Menu");
      state = await foundAtLoad(page);
      for (const [key, values] of allowed) {
        const found = state[key] ?? null;
        if (!values.has(found)) lost.push(`kill ${args.kills - 1}: ${key} came back as ${JSON.stringify(found)?.slice(0, 80)}`);
      }
      if (args.wins > 0) {
        const count = Number(state["tilestack:RecordCount0_0"] || 0);
        expect(count >= 1, `no win counted after ${args.wins} wins (RecordCount0_0 = ${count})`);
      }
    } finally {
      await browser.close().catch(() => {});
      try { process.kill(-child.pid, "SIGKILL"); } catch {}
    }
  } finally {
    await fs.rm(profile, { recursive: true, force: true });
  }
  return lost;
}

(async () => {
  const args = parseArgs(process.argv.slice(2));
  const site = path.join(args.build, "site");
  await requireTestBuild(site);
  await fs.mkdir(args.out, { recursive: true });
  const server = await serve(site);
  const { check, summary } = checkRunner();
  try {
    await check(`${args.kills} kills of the browser (${args.wins} after a win) lose nothing stored`, async () => {
      const lost = await run(args, server.base);
      const kills = new Set(lost.map((l) => l.split(":")[0]));
      expect(lost.length === 0, `${kills.size} of ${args.kills} kills lost something:\n${lost.join("\n")}`);
    });
  } finally {
    await server.close();
  }
  process.exit(summary() ? 0 : 1);
})().catch((e) => {
  console.error(`durable: ${e.stack || e.message}`);
  process.exit(1);
});
