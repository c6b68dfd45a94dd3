#!/usr/bin/env node
// The first visit on a slow network: the loading bar follows the bytes that arrive although the
// server compresses the program, every file is asked for once (the start pack's pictures by the
// page's own fetch, which any browser shares with nothing else), and the first screen in
// Chinese comes whole, with no glyph missing from its texts.
//
//   node tests/e2e/loading.mjs [--build DIR] [--out DIR]
//
// DIR is a web build configured with -DTS_TEST_HOOKS=ON (default build/web-test). The network is
// Chromium's emulation: 1.6 Mbit/s down, 150 ms round trip. Screenshots go to --out (default
// test-results/e2e/loading).
import path from "node:path";

import { LANDSCAPE, PHONE_1X, expect, noErrors, openPage, runSuite, waitForFrames } from "./browser.mjs";
import { decodePng } from "./png.mjs";
import { query, plainSuite, waitFor, waitForScene, waitGameTime } from "./query.mjs";


async function slowNetwork(page, megabits = 1.6) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Network.enable");
  await throttle(cdp, megabits);
  return cdp;
}

function throttle(cdp, megabits) {
  return cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: 150, downloadThroughput: megabits * 1e6 / 8, uploadThroughput: 0.75e6 / 8,
  });
}

// The bar's width every 20 ms until the game's first frame, in page time (a timer, not animation
// frames, which a slow machine draws few of).
function sampleBar() {
  window.testBar = [];
  const timer = setInterval(() => {
    const fill = document.getElementById("fill");
    if (fill) window.testBar.push({ t: performance.now(), width: parseFloat(fill.style.width) || 0 });
    if (window.Module && Module.tilestackFrames > 0) clearInterval(timer);
  }, 20);
}

async function checkBar(browser, base, out) {
  const { context, page, record } = await openPage(browser, { ...PHONE_1X, viewport: LANDSCAPE });
  try {
    await slowNetwork(page);
    await page.addInitScript(sampleBar);
    const encodings = {};
    page.on("response", (r) => { encodings[new URL(r.url()).pathname] = r.headers()["content-encoding"] || ""; });
    await page.goto(`${base}/index.html`);
    await page.waitForFunction(() => document.getElementById("fill")?.style.width &&
                                     parseFloat(document.getElementById("fill").style.width) > 30,
                               null, { timeout: 60000, polling: 50 });
    await page.screenshot({ path: path.join(out, "bar-on-its-way.png") });
    await waitForFrames(page, 1, 120000);
    expect(encodings["/tilestack.wasm"] === "gzip", `the program was sent as "${encodings["/tilestack.wasm"]}", not gzipped`);
    const { samples, wasmEnd } = await page.evaluate(() => ({
      samples: window.testBar,
      wasmEnd: performance.getEntriesByType("resource").find((e) => e.name.endsWith("/tilestack.wasm")).responseEnd,
    }));
    // A sample can trail the last bytes by one tick.
    const early = samples.filter((s) => s.t < wasmEnd - 50);
    expect(early.length > 10, `only ${early.length} samples while the program arrived`);
    const full = early.find((s) => s.width >= 99.5);
    expect(!full, `the bar read ${full?.width} % ${Math.round(wasmEnd - full?.t)} ms before the program was in`);
    const between = early.filter((s) => s.width > 20 && s.width < 90).length;
    expect(between >= 5, `the bar was between 20 and 90 % in ${between} samples only`);
    expect(samples.every((s, i) => i === 0 || s.width >= samples[i - 1].width), "the bar went back");
    expect(samples[samples.length - 1].width >= 99.5, `the bar ended at ${samples[samples.length - 1].width} %`);
    noErrors(record);
  } finally {
    await context.close();
  }
}

// Every file of the first visit once, until the service worker holds them all, with the game
// opened at its folder's address as a player opens it (the worker keeps the page as
// "index.html"); the start pack's pictures by a fetch (not the loader's XMLHttpRequest, which
// some browsers do not match with a preload).
async function checkOnce(browser, base, server) {
  const { context, page, record } = await openPage(browser, { ...PHONE_1X, viewport: LANDSCAPE });
  try {
    const kinds = {};
    page.on("request", (r) => { kinds[new URL(r.url()).pathname] = r.resourceType(); });
    const from = server.sent.length;
    await page.goto(`${base}/?seed=7`);
    await waitForFrames(page, 1);
    await page.waitForFunction(() => Module.tilestackRestPending === false, null, { timeout: 60000 });
    // Polled from here: waitForFunction takes the promise an async check returns for true.
    for (let end = Date.now() + 60000; ; await page.waitForTimeout(100)) {
      const kept = await page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        const names = await caches.keys();
        return !!r?.active && names.length === 1 && (await (await caches.open(names[0])).keys()).length > 0;
      });
      if (kept) break;
      expect(Date.now() < end, "the service worker did not keep the game's files within 60 s");
    }
    const counts = {};
    for (const s of server.sent.slice(from)) {
      const file = s.path.endsWith("/") ? s.path + "index.html" : s.path; // the folder is its page
      counts[file] = (counts[file] || 0) + 1;
    }
    const twice = Object.entries(counts).filter(([, n]) => n > 1);
    expect(twice.length === 0, `asked for more than once: ${twice.map(([p, n]) => `${p} ${n}x`).join(", ")}`);
    expect(kinds["/tilestack-start-en.data"] === "fetch", `the start pack came by ${kinds["/tilestack-start-en.data"]}`);
    noErrors(record);
  } finally {
    await context.close();
  }
}

// The share of the pixels in the parts of two screenshots given as [x0, y0, x1, y1] (0 to 1 of
// the width and height) that differ by more than `tolerance` in some channel.
function partsDiffer(a, b, parts, tolerance = 24) {
  const x = decodePng(a), y = decodePng(b);
  let differ = 0, all = 0;
  for (const [x0, y0, x1, y1] of parts) {
    for (let row = Math.floor(y0 * x.height); row < Math.floor(y1 * x.height); ++row) {
      for (let col = Math.floor(x0 * x.width); col < Math.floor(x1 * x.width); ++col) {
        const p = row * x.width + col;
        ++all;
        for (let c = 0; c < 3; ++c) {
          if (Math.abs(x.pixels[p * x.channels + c] - y.pixels[p * y.channels + c]) > tolerance) {
            ++differ;
            break;
          }
        }
      }
    }
  }
  return differ / all;
}

// The menu in Chinese as it first shows on a slow network, while the other packs are still on
// their way, against the same menu once everything is in: its controls and the banner (the left
// of the screen and its bottom; the turning model on the right moves) must look the same, every
// picture there and every text in the Chinese font.
async function checkChineseMenu(browser, base, out) {
  const { context, page, record } = await openPage(browser, { ...PHONE_1X, viewport: LANDSCAPE });
  try {
    const cdp = await slowNetwork(page);
    await page.goto(`${base}/index.html?lang=ChineseSimplified`);
    await waitForFrames(page, 1, 120000);
    // Slower still once the game draws, so that the other packs are on their way while the menu
    // comes up however slowly this machine draws it.
    await throttle(cdp, 0.2);
    // The menu and its own banner: the start screen's banner goes when the menu has been up a
    // quarter of a second, and the menu's shows once its ad has loaded half a second later (a
    // fast page was pictured in between). As in the screens suite: the menu, 0.6 s of game
    // time, then the banner.
    await waitForScene(page, "Menu");
    await waitGameTime(page, 0.6);
    await waitFor(page, ["HouseAds/Banner"], (q) => q.scene === "Menu" && q.objects["HouseAds/Banner"], "the menu's banner", 60000);
    await waitForFrames(page, (await page.evaluate(() => Module.tilestackFrames)) + 5);
    const pending = await page.evaluate(() => Module.tilestackRestPending);
    const first = await page.screenshot({ path: path.join(out, "menu-zh-first.png") });
    expect(pending, "the other packs were in before the menu showed: nothing was tested");
    await throttle(cdp, 1.6);
    await page.waitForFunction(() => Module.tilestackRestPending === false, null, { timeout: 60000 });
    await page.waitForTimeout(500);
    const later = await page.screenshot({ path: path.join(out, "menu-zh-complete.png") });
    const differ = partsDiffer(first, later, [[0, 0, 0.45, 1], [0, 0.9, 1, 1]]);
    expect(differ < 0.01, `${(100 * differ).toFixed(1)} % of the menu's controls and banner changed once the rest came ` +
                          "(menu-zh-first.png against menu-zh-complete.png)");
    expect((await query(page)).scene === "Menu", "the menu was left");
    noErrors(record);
  } finally {
    await context.close();
  }
}

runSuite("loading", async () => {
  const { args, site } = await plainSuite(process.argv.slice(2), "loading");
  return {
    root: site,
    checks: async ({ browser, base, server, check }) => {
      await check("the loading bar under a compressing server, 1.6 Mbit/s", () => checkBar(browser, base, args.out));
      await check("a first visit asks for each file once", () => checkOnce(browser, base, server));
      await check("the Chinese menu comes whole on a slow network", () => checkChineseMenu(browser, base, args.out));
    },
  };
});
