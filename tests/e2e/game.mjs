#!/usr/bin/env node
// The web game played in headless Chromium (Debian's, found on PATH) on a phone with a touch
// screen, in landscape and in portrait, the way a player meets it:
//
//   node tests/e2e/game.mjs [--build DIR] [--out DIR] [--only landscape|portrait|language|install]
//
// DIR is a web build configured with -DTS_TEST_HOOKS=ON (default build/web-test), whose page
// answers the test query of app/web_test_hooks.h: the screen rectangles of buttons and the tap
// points of free pairs of tiles. Everything else is the real page and real touches
// (page.touchscreen.tap): loading with its progress on a slowed network, the menu, a tile style
// and a background chosen, Play, the interstitial closed, paging, a level opened with its View
// button, the level played to the end by taps, the final panel and Next; then, after a reload,
// the settings and the record found again in local storage and on the screens; and a second
// visit with no network. The language check follows the packs of pictures with words of a
// Chinese and an English page. The install check reads the manifest as Chromium does, and
// replaces the installed version by a new one.
//
// Screenshots of every step go to --out (default test-results/e2e).
import { createHash } from "node:crypto";
import { promises as fs } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import {
  LANDSCAPE, PHONE_1X, PORTRAIT, chromium, expect, noErrors, openPage, runSuite, serve, sleep, waitForFrames,
} from "./browser.mjs";
import { playToTheEnd, query, requireTestBuild, tapObject, waitFor, waitForScene, waitGameTime } from "./query.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "..", "..");

function parseArgs(argv) {
  const args = { build: path.join(repo, "build", "web-test"), out: path.join(repo, "test-results", "e2e"), only: null };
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

const SCREENS = { landscape: LANDSCAPE, portrait: PORTRAIT };

// What each orientation plays: a style and a background, a way through the pages of the level
// list to a small level, and the slot that shows it.
const PLANS = {
  landscape: {
    style: ["PBS_Animal", 1],
    background: ["PBB_BgC", 2],
    pages: [["PageLast", 10], ["PageRight", 11], ["PageRight", 12], ["PageRight", 13], ["PageRight", 14]],
    slot: 2, // page 14, second slot: level 85, 72 tiles
  },
  portrait: {
    style: ["PBS_Summer", 2],
    background: ["PBB_BgE", 4],
    pages: [["PageLeft", 36], ["PageFirst", 26], ["PageLeft", 25]],
    slot: 6, // page 25, sixth slot: level 155, 82 tiles
  },
};

const storage = (page, key) => page.evaluate((k) => localStorage.getItem(k), `tilestack:${key}`);

// --- the game from loading to Next, then a reload and an offline start -------------------------

// Loading on a slowed network, so that the progress bar can be seen: status texts and bar widths
// are recorded as the page changes them.
async function load(page, context, url, out, name) {
  await page.addInitScript(() => {
    window.testLoading = { texts: [], widths: [] };
    document.addEventListener("DOMContentLoaded", () => {
      const status = document.getElementById("status");
      const fill = document.getElementById("fill");
      new MutationObserver(() => {
        window.testLoading.texts.push(status.textContent);
        window.testLoading.widths.push(parseFloat(fill.style.width) || 0);
      }).observe(document.getElementById("overlay"), { subtree: true, childList: true, attributes: true, characterData: true });
    });
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  // About 4 Mbit/s: the download takes a few seconds, as on a phone.
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: 40, downloadThroughput: 500000, uploadThroughput: 250000,
  });
  // What the page has said so far, not what it says now: on a slow machine the download may be
  // over by the time the navigation is seen to have begun.
  await page.goto(url, { waitUntil: "commit" });
  await page.waitForFunction(() => window.testLoading?.texts.some((t) => /Loading… \d+(\.\d)? [KM]B of \d+(\.\d)? [KM]B/.test(t)),
                             null, { timeout: 60000, polling: 20 });
  await page.screenshot({ path: path.join(out, `${name}-01-loading.png`) });
  await waitForFrames(page, 1, 60000);
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1,
  });
  await cdp.detach();
  const loading = await page.evaluate(() => ({
    ...window.testLoading,
    overlayGone: document.getElementById("overlay").classList.contains("done"),
  }));
  // What the page said, not how often: a slow machine may show only a few of its steps. Some
  // text told a part of the download, and the bar (below) never went back and reached its end.
  const bytes = (n, unit) => Number(n) * (unit === "MB" ? 1048576 : 1024);
  const progress = loading.texts.filter((t) => /of \d+(\.\d)? [KM]B/.test(t));
  const amounts = progress.map((t) => {
    const m = /(\d+(?:\.\d)?) ([KM]B) of (\d+(?:\.\d)?) ([KM]B)/.exec(t);
    return m && { loaded: bytes(m[1], m[2]), total: bytes(m[3], m[4]) };
  });
  const all = loading.texts.join(" | ");
  expect(amounts.length > 0 && amounts.every(Boolean), `no progress text read: ${all}`);
  expect(amounts.some((a) => a.loaded < a.total), `no text showed a part of the download: ${all}`);
  expect(Math.max(...loading.widths) >= 99, `the bar stopped at ${Math.max(...loading.widths)} %`);
  for (let i = 1; i < loading.widths.length; ++i)
    expect(loading.widths[i] >= loading.widths[i - 1], `the bar went back: ${loading.widths.join(",")}`);
  await page.waitForFunction(() => document.getElementById("overlay").classList.contains("done"), null, { timeout: 15000 });
  return progress;
}

const styleMarker = "UIPanel/StyleGroup/PBS_SelectImg";
const backgroundMarker = "UIPanel/BackgroundGroup/PBS_SelectImg";
const near = (a, b) => Math.abs(a.centre[0] - b.centre[0]) <= 2 && Math.abs(a.centre[1] - b.centre[1]) <= 2;

async function markersOn(page, style, background) {
  const paths = [styleMarker, backgroundMarker, `UIPanel/StyleGroup/${style}`, `UIPanel/BackgroundGroup/${background}`];
  const q = await waitFor(page, paths, (a) => paths.every((p) => a.objects[p]) && a, "the menu's choices");
  return near(q.objects[styleMarker], q.objects[paths[2]]) && near(q.objects[backgroundMarker], q.objects[paths[3]]);
}

// From the menu through Play and the interstitial into the level list.
async function menuToList(page, out, name) {
  await tapObject(page, "UIPanel/Play");
  await waitForScene(page, "LevelRandom");
  const close = "HouseAds/Interstitial/Close";
  await waitFor(page, [close], (q) => q.objects[close]?.top, "the interstitial", 10000);
  if (out) await page.screenshot({ path: path.join(out, `${name}-05-interstitial.png`) });
  await tapObject(page, close);
  await waitFor(page, [close], (q) => !q.objects[close], "the interstitial to close", 5000);
}

async function playThrough(browser, base, out, name) {
  const viewport = SCREENS[name];
  const plan = PLANS[name];
  const { context, page, record } = await openPage(browser, { viewport, ...PHONE_1X });
  try {
    const progress = await load(page, context, `${base}/index.html?seed=7`, out, name);
    console.log(`     loading: ${progress[0]} … ${progress[progress.length - 1]}`);
    const shape = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
    const ratio = PHONE_1X.deviceScaleFactor;
    expect(shape[0] === viewport.width * ratio && shape[1] === viewport.height * ratio, `canvas ${shape}`);
    await sleep(350); // the loading screen fades out in 0.25 s
    await page.screenshot({ path: path.join(out, `${name}-02-first-frame.png`) });

    // The menu: a tile style and a background by taps; the markers follow.
    await waitForScene(page, "Menu");
    await waitForFrames(page, (await page.evaluate(() => Module.tilestackFrames)) + 30);
    await page.screenshot({ path: path.join(out, `${name}-03-menu.png`) });
    expect(await markersOn(page, "PBS_Mahjong", "PBB_BgA"), "a first start marks mahjong and background A");
    const [style, styleValue] = plan.style;
    const [background, backgroundValue] = plan.background;
    await tapObject(page, `UIPanel/StyleGroup/${style}`);
    await waitGameTime(page, 0.2); // the choice buttons' lock
    await tapObject(page, `UIPanel/BackgroundGroup/${background}`);
    await waitGameTime(page, 0.2);
    expect(await markersOn(page, style, background), `the markers are not on ${style} and ${background}`);
    expect((await storage(page, "SelStyle")) === null, "the style was stored before Play");
    await page.screenshot({ path: path.join(out, `${name}-04-choices.png`) });

    // Play: the choices are stored, the interstitial shows over the list and closes.
    await menuToList(page, out, name);
    expect((await storage(page, "SelStyle")) === String(styleValue), `SelStyle ${await storage(page, "SelStyle")}`);
    expect((await storage(page, "SelBackground")) === String(backgroundValue), `SelBackground ${await storage(page, "SelBackground")}`);

    // Paging by the page buttons, each checked on the first slot's level number.
    for (const [button, pageNo] of plan.pages) {
      await tapObject(page, `ControlPanel/${button}`);
      const first = String(pageNo * 6 + 1);
      await waitFor(page, ["ControlPanel/View1/Name"], (q) => q.objects["ControlPanel/View1/Name"]?.text === first,
                    `${button} to show level ${first} first`, 5000);
      await waitGameTime(page, 0.25); // the page buttons' lock
    }
    const pageNo = plan.pages[plan.pages.length - 1][1];
    const level = pageNo * 6 + plan.slot - 1;
    const slotName = `ControlPanel/View${plan.slot}/Name`;
    const q = await query(page, [slotName]);
    expect(q.objects[slotName]?.text === String(level + 1), `slot ${plan.slot} shows ${q.objects[slotName]?.text}`);
    await waitForFrames(page, (await page.evaluate(() => Module.tilestackFrames)) + 20);
    await page.screenshot({ path: path.join(out, `${name}-06-list.png`) });

    // View opens the slot's level and stores the page.
    await tapObject(page, `ControlPanel/View${plan.slot}/View`);
    await waitForScene(page, "MainGame");
    expect((await storage(page, "SelPageC")) === String(pageNo), `SelPageC ${await storage(page, "SelPageC")}`);
    const opened = await waitFor(page, [], (a) => a.play?.canPick && a.play, "the level to start", 60000);
    expect(opened.level === level, `opened level ${opened.level}, expected ${level}`);
    await page.screenshot({ path: path.join(out, `${name}-07-game.png`) });

    // The game, by taps, to the final panel.
    const started = Date.now();
    const game = await playToTheEnd(page, path.join(out, `${name}-08-playing.png`));
    console.log(`     level ${level}: ${game.pairs} pairs by ${game.taps} taps in ${((Date.now() - started) / 1000).toFixed(1)} s, score ${game.score}`);
    expect(game.finalText === String(game.score), `the final panel says ${game.finalText}, the score is ${game.score}`);
    await waitForFrames(page, (await page.evaluate(() => Module.tilestackFrames)) + 20);
    await page.screenshot({ path: path.join(out, `${name}-09-final.png`) });
    expect((await storage(page, `RecordScore0_${level}`)) === String(game.score), `RecordScore0_${level} ${await storage(page, `RecordScore0_${level}`)}`);
    expect((await storage(page, `RecordCount0_${level}`)) === "1", `RecordCount0_${level} ${await storage(page, `RecordCount0_${level}`)}`);

    // Next: the following level.
    await tapObject(page, "Panel/Canvas/FinalPanel/Pbf_Next");
    await waitFor(page, [], (a) => a.play && a.play.level === level + 1 && a.play.input, `level ${level + 1} to start`, 60000);
    await page.screenshot({ path: path.join(out, `${name}-10-next.png`) });

    // A reload: the settings and the record are read back from local storage.
    await page.reload();
    await waitForFrames(page, 1);
    await waitForScene(page, "Menu");
    const stored = await page.evaluate(() => Object.fromEntries(
      Object.keys(localStorage).filter((k) => k.startsWith("tilestack:")).map((k) => [k, localStorage.getItem(k)])));
    const want = {
      "tilestack:SelStyle": String(styleValue),
      "tilestack:SelBackground": String(backgroundValue),
      "tilestack:SelPageC": String(pageNo),
      [`tilestack:RecordScore0_${level}`]: String(game.score),
      [`tilestack:RecordCount0_${level}`]: "1",
    };
    for (const [k, v] of Object.entries(want)) expect(stored[k] === v, `after the reload ${k} = ${stored[k]}, expected ${v}`);
    expect(await markersOn(page, style, background), "after the reload the menu does not mark the stored choices");
    await page.screenshot({ path: path.join(out, `${name}-11-reloaded-menu.png`) });
    await waitGameTime(page, 0.6); // Play's lock after the menu opens
    await menuToList(page, null, name);
    const value = `ControlPanel/View${plan.slot}/Value`;
    const list = await waitFor(page, [slotName, value], (a) => a.objects[slotName]?.text === String(level + 1) && a,
                               `the list to open on page ${pageNo}`, 5000);
    expect(list.objects[value]?.text === String(game.score), `the slot shows the best score ${list.objects[value]?.text}`);
    await waitForFrames(page, (await page.evaluate(() => Module.tilestackFrames)) + 20);
    await page.screenshot({ path: path.join(out, `${name}-12-reloaded-list.png`) });

    // A visit with no network: the service worker starts the game from its cache.
    const sw = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      return { state: registration.active?.state, controlled: !!navigator.serviceWorker.controller, caches: await caches.keys() };
    });
    expect(sw.state === "activated" && sw.controlled, `service worker ${JSON.stringify(sw)}`);
    await context.setOffline(true);
    await page.reload();
    await waitForFrames(page, 1, 60000);
    expect(await page.evaluate(() => navigator.onLine === false), "the page is not offline");
    await waitForScene(page, "Menu");
    expect(await markersOn(page, style, background), "offline, the menu does not mark the stored choices");
    await waitForFrames(page, (await page.evaluate(() => Module.tilestackFrames)) + 30);
    await page.screenshot({ path: path.join(out, `${name}-13-offline.png`) });
    noErrors(record);
  } catch (e) {
    await page.screenshot({ path: path.join(out, `${name}-failed.png`) }).catch(() => {});
    console.log(record.lines.slice(-25).map((l) => `     | ${l}`).join("\n"));
    throw e;
  } finally {
    await context.close();
  }
}

// --- installable: the manifest as Chromium reads it; a new version replaces the old ------------

function pngSize(bytes) {
  expect(bytes.subarray(1, 4).toString("latin1") === "PNG", "not a PNG");
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

// In a profile of its own: Chromium installs nothing from an incognito context, which every
// context of a launched browser is.
async function checkManifest(launch, base, site) {
  const profile = await fs.mkdtemp(path.join(os.tmpdir(), "tilestack-profile-"));
  const context = await chromium.launchPersistentContext(profile, { ...launch, viewport: SCREENS.landscape, ...PHONE_1X });
  const page = context.pages()[0] ?? (await context.newPage());
  const record = { errors: [], lines: [] };
  page.on("pageerror", (e) => record.errors.push(`page error: ${e.message}`));
  page.on("console", (m) => m.type() === "error" && record.errors.push(`console error: ${m.text()}`));
  try {
    await page.goto(`${base}/index.html`);
    await waitForFrames(page, 1);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    const got = await cdp.send("Page.getAppManifest");
    expect(got.errors.length === 0, `manifest errors: ${JSON.stringify(got.errors)}`);
    const manifest = JSON.parse(got.data);
    expect(manifest.name === "Tilestack" && manifest.short_name, `name ${manifest.name}, short name ${manifest.short_name}`);
    expect(manifest.display === "fullscreen" && manifest.orientation === "landscape", `display ${manifest.display}, ${manifest.orientation}`);
    expect(/^#[0-9a-f]{6}$/i.test(manifest.theme_color) && /^#[0-9a-f]{6}$/i.test(manifest.background_color), "colours");
    expect(new URL(manifest.start_url, got.url).href === `${base}/`, `start_url ${manifest.start_url}`);
    for (const icon of manifest.icons) {
      const [w, h] = pngSize(await fs.readFile(path.join(site, icon.src)));
      expect(icon.sizes === `${w}x${h}`, `${icon.src} is ${w}x${h}, the manifest says ${icon.sizes}`);
    }
    expect(manifest.icons.some((i) => i.purpose === "maskable"), "no maskable icon");
    const installability = await cdp.send("Page.getInstallabilityErrors");
    expect(installability.installabilityErrors.length === 0,
           `not installable: ${installability.installabilityErrors.map((e) => e.errorId).join(", ")}`);
    await cdp.detach();
    noErrors(record);
  } finally {
    await context.close();
    await fs.rm(profile, { recursive: true, force: true });
  }
}

// --- the pictures with words in the page's language alone ---------------------------------------

// A Chinese page fetches the Chinese packs (tilestack-start-zh, tilestack-zh) and never the
// English ones, its worker keeps them, and it starts offline in Chinese; an English page never
// asks for a Chinese pack. What the server sent is the measure (the worker's requests too).
async function checkLanguagePacks(browser, server, out) {
  const pack = (lang) => new RegExp(`^/tilestack-(start-)?${lang}\\.(js|data)$`);
  for (const [name, own, other] of [["ChineseSimplified", "zh", "en"], ["English", "en", "zh"]]) {
    const { context, page, record } = await openPage(browser, { viewport: LANDSCAPE, ...PHONE_1X });
    const from = server.sent.length;
    try {
      await page.goto(`${server.base}/index.html?seed=7&lang=${name}`);
      await waitForScene(page, "Menu");
      await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 60000 });
      const kept = await page.evaluate(async () => {
        const names = await caches.keys();
        return (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname);
      });
      const sent = server.sent.slice(from).map((s) => s.path);
      expect(sent.filter((p) => pack(own).test(p)).length === 4, `${name}: its packs sent ${sent.filter((p) => pack(own).test(p))}`);
      expect(!sent.some((p) => pack(other).test(p)), `${name}: the other language's packs were sent: ${sent.filter((p) => pack(other).test(p))}`);
      expect(kept.filter((p) => pack(own).test(p)).length === 4 && !kept.some((p) => pack(other).test(p)),
             `${name}: the worker keeps ${kept.filter((p) => /tilestack-/.test(p))}`);
      if (own === "zh") {
        await context.setOffline(true);
        await page.reload();
        await waitForScene(page, "Menu");
        await waitForFrames(page, (await page.evaluate(() => Module.tilestackFrames)) + 30);
        await page.screenshot({ path: path.join(out, "language-zh-offline-menu.png") });
      }
      noErrors(record); // a picture or the font's metrics missing is an error of the game's log
    } finally {
      await context.close();
    }
  }
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

// A copy of the site is served, installed, then changed into a new version the way a new build
// changes it (a new sw.js version, a changed page).
async function checkUpdate(browser, site, out) {
  const copy = await fs.mkdtemp(path.join(os.tmpdir(), "tilestack-site-"));
  await fs.cp(site, copy, { recursive: true });
  const server = await serve(copy);
  const { base } = server;
  const { context, page, record } = await openPage(browser, { viewport: SCREENS.landscape, ...PHONE_1X });
  try {
    const swText = await fs.readFile(path.join(copy, "sw.js"), "utf8");
    const oldVersion = /const VERSION = "([0-9a-f]+)"/.exec(swText)?.[1];
    expect(oldVersion, "sw.js carries no version");
    await page.goto(`${base}/index.html`);
    await waitForFrames(page, 1);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const files = JSON.parse(/const FILES = (\[.*\]);/.exec(swText)[1]);
    // An English page's worker keeps every file but the Chinese packs, in a cache of its
    // version and language.
    const cached = await page.evaluate(async (name) => (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname.slice(1)).sort(),
                                       `tilestack-${oldVersion}-en`);
    const onDisk = (await fs.readdir(copy)).filter((f) => f !== "sw.js").sort();
    const kept = onDisk.filter((f) => !/^tilestack-(start-)?zh\./.test(f));
    expect(JSON.stringify(files.slice().sort()) === JSON.stringify(onDisk), `sw.js lists ${files}, the site holds ${onDisk}`);
    expect(JSON.stringify(cached) === JSON.stringify(kept), `cached ${cached}, the site holds ${onDisk}`);

    // The new build: another version, a page that says so.
    // (sw.js carries each file's SHA-256, as the build writes it.)
    const newVersion = "0123456789abcdef";
    const pageText = await fs.readFile(path.join(copy, "index.html"), "utf8");
    const newPage = pageText.replace("<title>Tilestack</title>", "<title>Tilestack (new)</title>");
    const sha256 = (text) => createHash("sha256").update(text).digest("hex");
    await fs.writeFile(path.join(copy, "index.html"), newPage);
    await fs.writeFile(path.join(copy, "sw.js"),
                       swText.replace(oldVersion, newVersion).replace(sha256(pageText), sha256(newPage)));

    // The next visit still runs the installed version, installs the new one, which takes over
    // once the game has started; the old cache goes.
    await page.reload();
    await waitForFrames(page, 1);
    expect((await page.title()) === "Tilestack", "the second visit did not start from the installed version");
    for (const end = Date.now() + 60000; (await cacheNames(page)).join() !== `tilestack-${newVersion}-en`;) {
      expect(Date.now() < end, `caches ${await cacheNames(page)} after 20 s`);
      await sleep(100);
    }
    const entries = await page.evaluate(async (name) => (await (await caches.open(name)).keys()).length, `tilestack-${newVersion}-en`);
    expect(entries === kept.length, `the new cache holds ${entries} files`);
    const framesThen = await page.evaluate(() => Module.tilestackFrames);
    await waitForFrames(page, framesThen + 30); // the running game goes on
    const controller = await page.evaluate(() => navigator.serviceWorker.controller?.state);
    expect(controller === "activated", `controller ${controller}`);
    noErrors(record);

    // The third visit is the new version, and works offline too.
    await context.setOffline(true);
    await page.reload();
    await waitForFrames(page, 1);
    expect((await page.title()) === "Tilestack (new)", `title ${await page.title()}`);
    expect((await cacheNames(page)).join() === `tilestack-${newVersion}-en`, "old caches left");
    await waitForScene(page, "Menu");
    await page.screenshot({ path: path.join(out, "install-new-version-offline.png") });
    noErrors(record);
  } finally {
    await context.close();
    await server.close();
    await fs.rm(copy, { recursive: true, force: true });
  }
}

runSuite("game", async () => {
  const args = parseArgs(process.argv.slice(2));
  const site = path.join(args.build, "site");
  for (const file of ["index.html", "tilestack.wasm", "sw.js", "manifest.webmanifest"]) {
    try {
      await fs.access(path.join(site, file));
    } catch {
      throw new Error(`${path.join(site, file)} is missing: build the target tilestack of ${args.build}`);
    }
  }
  await requireTestBuild(site);
  await fs.mkdir(args.out, { recursive: true });

  const wanted = (name) => !args.only || args.only === name;
  return {
    root: site,
    checks: async ({ browser, launch, server, base, check }) => {
      console.log(`Chromium ${browser.version()} (${launch.executablePath}), ${base}`);
      // The two shapes side by side, each in its own context (its own storage and worker).
      await Promise.all(["landscape", "portrait"].filter(wanted).map((name) =>
        check(`a game on a phone in ${name}: menu, list, a level by taps, records after a reload, offline`,
              () => playThrough(browser, base, args.out, name))));
      if (wanted("language"))
        await check("a Chinese page gets the Chinese pictures alone and starts offline; an English page never the Chinese",
                    () => checkLanguagePacks(browser, server, args.out));
      if (wanted("install")) {
        await check("installable: the manifest and its icons as Chromium reads them", () => checkManifest(launch, base, site));
        await check("a new version replaces the installed one", () => checkUpdate(browser, site, args.out));
      }
    },
    after: () => console.log(`Screenshots: ${args.out}`),
  };
});
