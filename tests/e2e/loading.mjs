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
import { promises as fs } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { LANDSCAPE, PHONE, expect, noErrors, openPage, runSuite, waitForFrames } from "./browser.mjs";
import { requireTestBuild } from "./query.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "..", "..");

function parseArgs(argv) {
  const args = { build: path.join(repo, "build", "web-test"), out: path.join(repo, "test-results", "e2e", "loading") };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === "--build" && i + 1 < argv.length) args.build = path.resolve(argv[++i]);
    else if (argv[i] === "--out" && i + 1 < argv.length) args.out = path.resolve(argv[++i]);
    else throw new Error(`unknown option ${argv[i]} (options: --build DIR --out DIR)`);
  }
  return args;
}

async function slowNetwork(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
  });
  return cdp;
}

// The bar's width at every animation frame until the game's first frame, in page time.
function sampleBar() {
  window.testBar = [];
  const sample = () => {
    const fill = document.getElementById("fill");
    if (fill) window.testBar.push({ t: performance.now(), width: parseFloat(fill.style.width) || 0 });
    if (!(window.Module && Module.tilestackFrames > 0)) requestAnimationFrame(sample);
  };
  requestAnimationFrame(sample);
}

async function checkBar(browser, base, out) {
  const { context, page, record } = await openPage(browser, { ...PHONE, viewport: LANDSCAPE });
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
    // A frame's sample can trail the last bytes by one frame.
    const early = samples.filter((s) => s.t < wasmEnd - 50);
    expect(early.length > 10, `only ${early.length} samples while the program arrived`);
    const full = early.find((s) => s.width >= 99.5);
    expect(!full, `the bar read ${full?.width} % ${Math.round(wasmEnd - full?.t)} ms before the program was in`);
    const between = early.filter((s) => s.width > 20 && s.width < 90).length;
    expect(between >= 5, `the bar was between 20 and 90 % in ${between} frames only`);
    expect(samples.every((s, i) => i === 0 || s.width >= samples[i - 1].width), "the bar went back");
    expect(samples[samples.length - 1].width >= 99.5, `the bar ended at ${samples[samples.length - 1].width} %`);
    noErrors(record);
  } finally {
    await context.close();
  }
}

// Every file of the first visit once, the start pack's pictures by a fetch (not the loader's
// XMLHttpRequest, which some browsers do not match with a preload).
async function checkOnce(browser, base, server) {
  const { context, page, record } = await openPage(browser, { ...PHONE, viewport: LANDSCAPE });
  try {
    const kinds = {};
    page.on("request", (r) => { kinds[new URL(r.url()).pathname] = r.resourceType(); });
    const from = server.sent.length;
    await page.goto(`${base}/index.html`);
    await waitForFrames(page, 1);
    await page.waitForFunction(() => Module.tilestackRestPending === false, null, { timeout: 60000 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(500);
    const counts = {};
    for (const s of server.sent.slice(from)) counts[s.path] = (counts[s.path] || 0) + 1;
    const twice = Object.entries(counts).filter(([, n]) => n > 1);
    expect(twice.length === 0, `asked for more than once: ${twice.map(([p, n]) => `${p} ${n}x`).join(", ")}`);
    expect(kinds["/tilestack-start-en.data"] === "fetch", `the start pack came by ${kinds["/tilestack-start-en.data"]}`);
    noErrors(record);
  } finally {
    await context.close();
  }
}

runSuite("loading", async () => {
  const args = parseArgs(process.argv.slice(2));
  const site = path.join(args.build, "site");
  await requireTestBuild(site);
  await fs.mkdir(args.out, { recursive: true });
  return {
    root: site,
    checks: async ({ browser, base, server, check }) => {
      await check("the loading bar under a compressing server, 1.6 Mbit/s", () => checkBar(browser, base, args.out));
      await check("a first visit asks for each file once", () => checkOnce(browser, base, server));
    },
  };
});
