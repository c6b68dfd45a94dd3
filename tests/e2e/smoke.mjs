#!/usr/bin/env node
// Smoke check of the web build in headless Chromium (Debian's, found on PATH) with a touch screen.
//
//   node tests/e2e/smoke.mjs [--build DIR] [--out DIR]
//
// DIR is the web build folder (default build/web) with the site (target tilestack) and the front
// end's own tests (target ts_web_tests) built. The check
//   - runs the front end's GoogleTest suite in the browser (wasm-tests/),
//   - opens the game on a phone in portrait (390 x 844 at a ratio of 3) and in landscape, waits
//     for drawn frames, takes a screenshot, drags, pinches and long-presses, and checks that the
//     page neither scrolls, zooms nor opens a menu,
//   - loses and restores the WebGL context and checks that drawing goes on,
//   - opens the page in a browser without WebGL2 and checks the message,
// with no page errors anywhere. It prints the gzip download size of the site and the time from
// navigation to the first frame. Screenshots go to --out (default <build>/e2e).
import { promises as fs } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

import {
  LANDSCAPE, PHONE, PORTRAIT, expect, frames, noErrors, openPage, runSuite, waitForFrames, waitForLine,
} from "./browser.mjs";
import { pngIsFlat } from "./png.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "..", "..");

function parseArgs(argv) {
  const args = { build: path.join(repo, "build", "web"), out: null };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === "--build" && i + 1 < argv.length) args.build = path.resolve(argv[++i]);
    else if (argv[i] === "--out" && i + 1 < argv.length) args.out = path.resolve(argv[++i]);
    else throw new Error(`unknown option ${argv[i]} (options: --build DIR --out DIR)`);
  }
  args.out ??= path.join(args.build, "e2e");
  return args;
}

// Touch gestures through the DevTools protocol, as a touch screen would send them.
async function gestures(page, viewport) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) =>
    cdp.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
    });
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  const cx = viewport.width / 2;
  const cy = viewport.height / 2;

  // A one-finger drag upwards (would scroll a page).
  await touch("touchStart", [[cx, cy]]);
  for (let i = 1; i <= 10; ++i) {
    await touch("touchMove", [[cx, cy - i * 20]]);
    await pause(16);
  }
  await touch("touchEnd", []);
  // A pinch outwards (would zoom a page).
  await touch("touchStart", [[cx - 20, cy], [cx + 20, cy]]);
  for (let i = 1; i <= 10; ++i) {
    await touch("touchMove", [[cx - 20 - i * 10, cy], [cx + 20 + i * 10, cy]]);
    await pause(16);
  }
  await touch("touchEnd", []);
  // A long press (would open the context menu) and a double tap (would zoom).
  await touch("touchStart", [[cx, cy]]);
  await pause(1200);
  await touch("touchEnd", []);
  for (let i = 0; i < 2; ++i) {
    await touch("touchStart", [[cx, cy]]);
    await touch("touchEnd", []);
    await pause(60);
  }
  await pause(300);
  await cdp.detach();
  // Headless Chromium opens no menu on a long press; a right click asks for one all the same.
  await page.mouse.click(cx, cy, { button: "right" });
}

async function checkGame(browser, base, out, name, viewport, result) {
  const { context, page, record } = await openPage(browser, { viewport, ...PHONE });
  // Every context menu that reached the window, and whether it was kept from the browser.
  await page.addInitScript(() => {
    window.testMenus = [];
    window.addEventListener("contextmenu", (e) => window.testMenus.push(e.defaultPrevented));
  });
  try {
    const started = Date.now();
    await page.goto(`${base}/site/index.html`);
    await waitForFrames(page, 1);
    result.firstFrameMs ??= Date.now() - started;
    await waitForLine(record, "web: first frame");
    const line = record.lines.find((l) => l.includes("web: first frame"));
    result.firstFrameLine ??= line;

    // A second of frames: the start scene hands over to the menu after 0.75 s.
    await waitForFrames(page, 60);
    const shape = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return {
        width: c.width,
        height: c.height,
        overlayGone: document.getElementById("overlay").classList.contains("done"),
      };
    });
    expect(shape.width === viewport.width * 3 && shape.height === viewport.height * 3,
           `canvas ${shape.width}x${shape.height}, expected ${viewport.width * 3}x${viewport.height * 3}`);
    expect(shape.overlayGone, "the loading screen is still shown");
    await page.screenshot({ path: path.join(out, `${name}.png`) });

    const before = await frames(page);
    await gestures(page, viewport);
    const after = await page.evaluate(() => ({
      scrollX: window.scrollX,
      scrollY: window.scrollY,
      scale: window.visualViewport ? window.visualViewport.scale : 1,
      menus: window.testMenus,
      frames: Module.tilestackFrames,
    }));
    expect(after.scrollX === 0 && after.scrollY === 0, `page scrolled to ${after.scrollX},${after.scrollY}`);
    expect(after.scale === 1, `page zoomed to ${after.scale}`);
    expect(after.menus.length > 0, "no context menu was asked for");
    expect(after.menus.every((prevented) => prevented), "a context menu was let through");
    expect(after.frames > before, "no frames while touching");
    noErrors(record);
  } finally {
    await context.close();
  }
}

// On the renderer's test scene, which draws something of every kind, when the build has it.
async function checkContextLoss(browser, base, out) {
  const { context, page, record } = await openPage(browser, { viewport: PORTRAIT, ...PHONE });
  try {
    await page.goto(`${base}/site/index.html?scene=RenderTest`);
    await waitForFrames(page, 10);
    const drawsSomething = !record.lines.some((l) => l.includes("no scene RenderTest"));
    if (drawsSomething)
      expect(!pngIsFlat(await page.screenshot({ path: path.join(out, "before-loss.png") })),
             "the test scene draws nothing");
    await page.evaluate(() => {
      window.testLose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
      window.testLose.loseContext();
    });
    await waitForLine(record, "web: WebGL context lost");
    const whileLost = await frames(page);
    await waitForFrames(page, whileLost + 10); // the game goes on without drawing
    await page.evaluate(() => window.testLose.restoreContext());
    await waitForLine(record, "web: WebGL context restored");
    await waitForFrames(page, (await frames(page)) + 30);
    const lost = await page.evaluate(() => document.getElementById("canvas").getContext("webgl2").isContextLost());
    expect(!lost, "the context is still lost");
    const restored = await page.screenshot({ path: path.join(out, "restored.png") });
    if (drawsSomething) expect(!pngIsFlat(restored), "nothing drawn after the restore");
    noErrors(record);
  } finally {
    await context.close();
  }
}

async function checkNoWebGL2(browser, base, out) {
  const { context, page, record } = await openPage(browser, { viewport: PORTRAIT, ...PHONE });
  await page.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      return type === "webgl2" ? null : getContext.call(this, type, ...rest);
    };
  });
  try {
    await page.goto(`${base}/site/index.html`);
    await page.waitForSelector("#overlay.failed", { timeout: 15000 });
    const text = await page.textContent("#message");
    expect(/WebGL 2/.test(text), `message: ${text}`);
    await page.waitForTimeout(300);
    expect(!record.requests.some((p) => p.endsWith(".wasm") || p.endsWith("tilestack.js")),
           "the game was loaded anyway");
    await page.screenshot({ path: path.join(out, "no-webgl2.png") });
    noErrors(record);
  } finally {
    await context.close();
  }
}

async function checkWasmTests(browser, base) {
  const { context, page, record } = await openPage(browser, { viewport: PORTRAIT, ...PHONE, locale: "zh-TW" });
  try {
    await page.goto(`${base}/wasm-tests/index.html`);
    await page.waitForFunction(() => window.testsExit !== undefined, null, { timeout: 120000 });
    const exit = await page.evaluate(() => window.testsExit);
    const summary = record.lines.filter((l) => /^\[ *(PASSED|FAILED) *\]/.test(l));
    console.log(summary.map((l) => `     ${l}`).join("\n"));
    if (exit !== 0) console.log(record.lines.map((l) => `     | ${l}`).join("\n"));
    expect(exit === 0, `exit ${exit}`);
    expect(record.errors.filter((e) => e.startsWith("page error")).length === 0, record.errors.join("; "));
  } finally {
    await context.close();
  }
}

async function sizes(site) {
  const rows = [];
  for (const name of (await fs.readdir(site)).sort()) {
    const file = path.join(site, name);
    if (!(await fs.stat(file)).isFile()) continue;
    const bytes = await fs.readFile(file);
    rows.push({ name, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length });
  }
  return rows;
}

runSuite("smoke", async () => {
  const args = parseArgs(process.argv.slice(2));
  const site = path.join(args.build, "site");
  for (const file of [path.join(site, "index.html"), path.join(site, "tilestack.wasm"),
                      path.join(args.build, "wasm-tests", "ts_web_tests.wasm")]) {
    try {
      await fs.access(file);
    } catch {
      throw new Error(`${file} is missing: build the targets tilestack and ts_web_tests of ${args.build}`);
    }
  }
  await fs.mkdir(args.out, { recursive: true });

  const result = {};
  return {
    root: args.build,
    checks: async ({ browser, launch, base, check }) => {
      console.log(`Chromium ${browser.version()} (${launch.executablePath}), ${base}`);
      await check("front end tests in the browser (wasm-tests)", () => checkWasmTests(browser, base));
      await check("game on a phone, portrait", () => checkGame(browser, base, args.out, "portrait", PORTRAIT, result));
      await check("game on a phone, landscape", () => checkGame(browser, base, args.out, "landscape", LANDSCAPE, result));
      await check("lost WebGL context is restored", () => checkContextLoss(browser, base, args.out));
      await check("readable message without WebGL2", () => checkNoWebGL2(browser, base, args.out));
    },
    after: async () => {
      const rows = await sizes(site);
      const total = rows.reduce((a, r) => ({ raw: a.raw + r.raw, gzip: a.gzip + r.gzip }), { raw: 0, gzip: 0 });
      console.log("Download (site):");
      for (const r of rows) console.log(`  ${r.name.padEnd(16)} ${String(r.raw).padStart(10)} B  gzip ${String(r.gzip).padStart(9)} B`);
      console.log(`  ${"total".padEnd(16)} ${String(total.raw).padStart(10)} B  gzip ${String(total.gzip).padStart(9)} B`);
      if (result.firstFrameMs !== undefined)
        console.log(`First frame: ${result.firstFrameMs} ms from goto (page: "${result.firstFrameLine}")`);
      console.log(`Screenshots: ${args.out}`);
    },
  };
});
