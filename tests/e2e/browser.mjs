// What the browser scripts share: Debian's headless Chromium with its flags, the web build served
// on a free localhost port, pages that record their errors and console lines, and a small check
// runner with the main every suite runs in. Used by tests/e2e/*.mjs and bench/web.mjs.
import { promises as fs, constants as fsConstants } from "node:fs";
import path from "node:path";

import { chromium } from "playwright-core";

import { startServer } from "../../scripts/serve.mjs";

export { chromium };

// A phone: three device pixels to a CSS pixel, a touch screen, mobile layout.
export const PHONE = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// The same phone at one device pixel to a CSS pixel. SwiftShader draws a phone's 2532 x 1170
// pixels at a few frames a second on two cores, and a page that draws fewer than ten frames a
// second plays slower than the clock; what taps pick, the game's state and the sizes in CSS
// pixels are the same at a ratio of 1 (the screens' controls to the last digit), several times
// faster. What the pixel ratio itself changes (the canvas, the turns and resizes) is checked
// at 3 (tests/e2e/smoke.mjs, tests/e2e/faults.mjs).
export const PHONE_1X = { ...PHONE, deviceScaleFactor: 1 };
export const PORTRAIT = { width: 390, height: 844 };
export const LANDSCAPE = { width: 844, height: 390 };

// The browser: $TS_CHROMIUM, else the first chromium on PATH.
export async function findChromium() {
  if (process.env.TS_CHROMIUM) return process.env.TS_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(dir, name);
      try {
        await fs.access(file, fsConstants.X_OK);
        return file;
      } catch {}
    }
  }
  throw new Error("no chromium on PATH (apt-get install chromium, or set TS_CHROMIUM)");
}

// Options for chromium.launch and launchPersistentContext: WebGL2 on the CPU (SwiftShader),
// frames as fast as they come, and nothing that reaches for the network.
export async function launchOptions() {
  const executablePath = await findChromium();
  const args = [
    "--headless",
    "--enable-unsafe-swiftshader",
    "--use-angle=swiftshader",
    "--disable-gpu-vsync",
    // The machine's network is closed: no background connections, updates or sync.
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
    "--no-first-run",
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return { executablePath, headless: true, args };
}

// Resolves to { browser, launch }, launch being the options it was started with.
export async function launchChromium() {
  const launch = await launchOptions();
  const browser = await chromium.launch(launch);
  return { browser, launch };
}

// Serves `root` on a free port of 127.0.0.1: { base: "http://127.0.0.1:PORT", port, close() }.
export async function serve(root) {
  const server = await startServer({ root, port: 0, hosts: ["127.0.0.1"] });
  return { base: `http://127.0.0.1:${server.port}`, port: server.port, close: server.close, sent: server.sent };
}

// A new context and page that record the page's errors, console lines and request paths.
export async function openPage(browser, contextOptions) {
  const context = await browser.newContext(contextOptions);
  const page = await context.newPage();
  const record = { errors: [], lines: [], requests: [] };
  page.on("pageerror", (e) => record.errors.push(`page error: ${e.message}`));
  page.on("console", (m) => {
    record.lines.push(m.text());
    if (m.type() === "error") record.errors.push(`console error: ${m.text()}`);
  });
  page.on("requestfailed", (r) => record.errors.push(`request failed: ${r.url()} (${r.failure()?.errorText})`));
  page.on("request", (r) => record.requests.push(new URL(r.url()).pathname));
  return { context, page, record };
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function expect(condition, message) {
  if (!condition) throw new Error(message);
}

export function noErrors(record) {
  expect(record.errors.length === 0, record.errors.join("; "));
}

export async function waitForLine(record, text, timeout = 60000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (record.lines.some((l) => l.includes(text))) return;
    await sleep(25);
  }
  throw new Error(`no console line "${text}" within ${timeout} ms`);
}

// The page's count of frames run (web/index.html's Module.tilestackFrames).
export const frames = (page) => page.evaluate(() => (window.Module && Module.tilestackFrames) || 0);

export async function waitForFrames(page, count, timeout = 60000) {
  await page.waitForFunction((n) => window.Module && Module.tilestackFrames >= n, count, { timeout, polling: 20 });
}

// Runs named checks one after another, printing "ok" or "FAIL" with the time each took.
export function checkRunner() {
  const counts = { passed: 0, failed: 0 };
  async function check(name, fn) {
    const started = Date.now();
    try {
      await fn();
      ++counts.passed;
      console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      ++counts.failed;
      console.log(`FAIL ${name}: ${e.stack || e.message}`);
    }
  }
  // The closing line, and whether the run passed (at least one check, none failed).
  function summary() {
    console.log(`${counts.passed} passed, ${counts.failed} failed`);
    return counts.failed === 0 && counts.passed > 0;
  }
  return { check, summary, counts };
}

// One suite's checks in a browser that is already running, its folder served on a port of its
// own (a suite may count what its server sent): resolves to the suite's { check, summary }.
export async function runChecks({ root, checks, after }, { browser, launch }) {
  const server = await serve(root);
  const runner = checkRunner();
  try {
    await checks({ browser, launch, server, base: server.base, check: runner.check });
  } finally {
    await server.close();
  }
  if (after) await after();
  return runner;
}

// The suites that tests/e2e/run.mjs imports register here instead of running on their own.
export const sharedRun = { suites: null };

// The main of a browser suite. `prepare()` reads the command line and checks the build, and
// resolves to { root, checks, after }: the folder to serve, the checks to run with
// { browser, launch, server, base, check }, and what to print once the browser and the server
// are closed. Prints the closing line and exits 0 when at least one check ran and none failed;
// an error outside a check ends the run with status 1, printed under the suite's name. Imported
// by tests/e2e/run.mjs, the suite only registers, to run in that runner's browser.
export function runSuite(name, prepare) {
  if (sharedRun.suites) {
    sharedRun.suites.push({ name, prepare });
    return;
  }
  (async () => {
    const suite = await prepare();
    const { browser, launch } = await launchChromium();
    let runner;
    try {
      runner = await runChecks(suite, { browser, launch });
    } finally {
      await browser.close();
    }
    process.exit(runner.summary() ? 0 : 1);
  })().catch((e) => {
    console.error(`${name}: ${e.stack || e.message}`);
    process.exit(1);
  });
}
