#!/usr/bin/env node
// The web game's figures, measured from outside the page in Debian's headless Chromium:
//
//   node bench/web.mjs --site DIR --route FILE --out FILE [--viewport WxH] [--only STEPS]
//
//   (--only first,visit,slow,level,screens,phone picks steps; the first three need no --route)
//   - download size: index.html, tilestack.js, tilestack.wasm and the packs of pictures
//     (tilestack*.data and their loaders, the English pack, not the Chinese one), file by file,
//     compressed as the test server serves them, and the WebAssembly by plain `gzip -9` too;
//   - the first visit in English and in Chinese: the bytes the server sent, as served and as
//     the same files uncompressed (see firstVisit);
//   - navigation to the first drawn frame, from the page's own log line, in five fresh browser
//     contexts (no cache), with no CPU throttling and with Chromium's CPU throttling at 4x;
//   - frame times and draw calls of a level played in the page with the CPU throttled 4x, of all
//     its frames and of the frames that draw;
//   - the largest level on a phone beside a trivial page with the game's anti-aliasing, and
//     the menu and the level list standing still and paged (see phoneFrames, screenFrames).
//
// The page has no way to open a chosen level, so the level is reached the way a player reaches
// it: by taps on the menu's and the level list's buttons. Where those buttons are comes from
// --route, the trace of the native bot opening the same level on a headless screen of the same
// size (tilestack --headless --autoplay N --pairs 1 --trace --size WxH): its "tap PATH at (x, y)"
// lines give the points (pixels, y up) and its "log:" lines the game's log lines each tap must
// bring about, which the page writes to its console too. The viewport has a pixel ratio of 1,
// so that its pixels are the native screen's.
//
// Frame times: an init script wraps requestAnimationFrame and times every callback with
// performance.now() (under throttling that is the slowed-down wall time, as on a slower CPU),
// and counts the WebGL draw calls issued inside it. Writes one JSON object to --out.
import { execFileSync } from "node:child_process";
import { promises as fs } from "node:fs";
import path from "node:path";
import { gzipFile } from "../scripts/serve.mjs";

import { launchChromium, openPage as openRecordedPage, serve } from "../tests/e2e/browser.mjs";
import { boxesPage, measureFrames, median, pause, percentile } from "./gpu.mjs";

function parseArgs(argv) {
  const args = { site: null, route: null, out: null, viewport: "844x390", loads: 5, seconds: 10, gpuSeconds: 6, only: null };
  for (let i = 0; i < argv.length; ++i) {
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
      return argv[++i];
    };
    if (argv[i] === "--site") args.site = path.resolve(value());
    else if (argv[i] === "--route") args.route = path.resolve(value());
    else if (argv[i] === "--out") args.out = path.resolve(value());
    else if (argv[i] === "--viewport") args.viewport = value();
    else if (argv[i] === "--loads") args.loads = Number(value());
    else if (argv[i] === "--seconds") args.seconds = Number(value());
    else if (argv[i] === "--gpu-seconds") args.gpuSeconds = Number(value());
    else if (argv[i] === "--only") args.only = value();
    else throw new Error(`unknown option ${argv[i]}`);
  }
  if (!args.site || !args.out) throw new Error("--site and --out are needed");
  if (!args.route && (!args.only || /level|screens|phone/.test(args.only)))
    throw new Error("--route is needed (but for --only first,visit,slow)");
  const m = /^(\d+)x(\d+)$/.exec(args.viewport);
  if (!m) throw new Error("--viewport wants WxH");
  args.width = Number(m[1]);
  args.height = Number(m[2]);
  return args;
}

// --- download size -----------------------------------------------------------------------------

// The WebAssembly's code (every section but the data segments) and its data segments, bytes.
function wasmParts(bytes) {
  let at = 8, data = 0;
  const leb = () => {
    let r = 0, shift = 0, b;
    do {
      b = bytes[at++];
      r += (b & 127) * 2 ** shift;
      shift += 7;
    } while (b & 128);
    return r;
  };
  while (at < bytes.length) {
    const id = bytes[at++];
    const n = leb();
    if (id === 11) data += n;
    at += n;
  }
  return { code: bytes.length - data, data };
}

async function downloadSize(site) {
  const files = {};
  let raw = 0, gzip = 0;
  for (const name of ["index.html", "tilestack.js", "tilestack.wasm", "tilestack-start-en.js",
                      "tilestack-start-en.data", "tilestack-rest.js", "tilestack-rest.data",
                      "tilestack-en.js", "tilestack-en.data"]) {
    const bytes = await fs.readFile(path.join(site, name)); // a missing file fails the figure
    // Gzipped as the server sends it (the .data packs go out as they are).
    const z = name.endsWith(".data") ? bytes.length : gzipFile(path.join(site, name), bytes).length;
    files[name] = { raw: bytes.length, gzip: z };
    raw += bytes.length;
    gzip += z;
  }
  const wasm = await fs.readFile(path.join(site, "tilestack.wasm"));
  // What a static host's own compression sends: plain gzip at its best level.
  const gzip9 = execFileSync("gzip", ["-9", "-c", path.join(site, "tilestack.wasm")], { maxBuffer: 64 << 20 }).length;
  return { files, raw, gzip, wasm: { ...wasmParts(wasm), gzip: files["tilestack.wasm"].gzip, gzip9 } };
}

// --- the page ----------------------------------------------------------------------------------

// Runs in the page before its own scripts: times every animation-frame callback and counts the
// draw calls made inside it; notes the callback in which a console line contains the marker.
function pageProbe() {
  const probe = { frames: [], draws: 0, marker: null, markerFrame: -1, lines: 0 };
  window.__benchProbe = probe;
  const raf = window.requestAnimationFrame.bind(window);
  let index = 0;
  window.requestAnimationFrame = (callback) =>
    raf((ts) => {
      const me = index++;
      probe.current = me;
      probe.draws = 0;
      const t0 = performance.now();
      try {
        callback(ts);
      } finally {
        const t1 = performance.now();
        probe.frames.push([me, ts, t1 - t0, probe.draws, Module && Module.tilestackFrames]);
        probe.current = -1;
      }
    });
  const gl = WebGL2RenderingContext.prototype;
  for (const name of ["drawArrays", "drawElements", "drawArraysInstanced", "drawElementsInstanced",
                      "drawRangeElements"]) {
    const original = gl[name];
    gl[name] = function (...args) {
      ++probe.draws;
      return original.apply(this, args);
    };
  }
  const log = console.log.bind(console);
  console.log = (...args) => {
    const text = args.join(" ");
    if (probe.marker && probe.markerFrame < 0 && text.includes(probe.marker))
      probe.markerFrame = probe.current;
    log(...args);
  };
}

async function openPage(browser, args, { throttle = 1, probe = false, ratio = 1 } = {}) {
  const { context, page, record } = await openRecordedPage(browser, {
    viewport: { width: args.width, height: args.height },
    deviceScaleFactor: ratio,
    isMobile: true,
    hasTouch: true,
    locale: "en-US",
  });
  if (probe) await page.addInitScript(pageProbe);
  const cdp = await context.newCDPSession(page);
  if (throttle !== 1) await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
  return { context, page, record, cdp };
}

function noErrors(record, what) {
  if (record.errors.length) throw new Error(`${what}: ${record.errors.join("; ")}`);
}

// Waits until every line of `wanted` has shown in the console at index `from` or later.
async function waitForLines(record, from, wanted, timeout) {
  const end = Date.now() + timeout;
  for (;;) {
    const seen = record.lines.slice(from).map((l) => l.trim());
    const missing = wanted.filter((w) => !seen.includes(w));
    if (missing.length === 0) return null;
    if (Date.now() >= end) return missing;
    await pause(10);
  }
}

async function firstFrame(browser, args, base, throttle) {
  const times = [];
  for (let i = 0; i < args.loads; ++i) {
    const { context, page, record } = await openPage(browser, args, { throttle });
    try {
      await page.goto(`${base}/index.html`);
      const end = Date.now() + 30000;
      let line;
      while (!(line = record.lines.find((l) => l.includes("web: first frame")))) {
        if (Date.now() >= end) throw new Error(`no "web: first frame" line within 30 s (throttle ${throttle}x)`);
        await pause(10);
      }
      const m = /web: first frame (\d+) ms after navigation/.exec(line);
      if (!m) throw new Error(`unexpected line "${line}"`);
      times.push(Number(m[1]));
      noErrors(record, "first frame");
    } finally {
      await context.close();
    }
  }
  return { throttle, loads: times, median: median(times), min: Math.min(...times), max: Math.max(...times) };
}

// A first visit as the server sees it: a fresh browser context opens the game in `lang` (a
// system language name for the address's lang), which draws its first frame and then installs
// its service worker; once the worker holds every file, the bytes the server sent for this
// visit (each response's body, gzipped where the server gzips) are added up, file by file, with
// how often each was asked for; `raw` is the same files' bytes as a server that compresses
// nothing sends them.
async function firstVisit(browser, args, server, lang) {
  const { context, page, record } = await openPage(browser, args);
  const from = server.sent.length;
  try {
    await page.goto(`${server.base}/index.html?lang=${lang}`);
    const end = Date.now() + 60000;
    while (!record.lines.some((l) => l.includes("web: first frame"))) {
      if (Date.now() >= end) throw new Error("no first frame within 60 s");
      await pause(20);
    }
    // The worker's cache complete: every file of its list is in it (polled from here, as
    // waitForFunction takes the promise an async check returns for true).
    for (const end = Date.now() + 60000; ; await pause(100)) {
      const kept = await page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        if (!r || !r.active) return false;
        const names = await caches.keys();
        if (names.length !== 1) return false;
        return (await (await caches.open(names[0])).keys()).length > 0;
      });
      if (kept) break;
      if (Date.now() >= end) throw new Error("the service worker kept no files within 60 s");
    }
    await pause(500);
    noErrors(record, "first visit");
  } finally {
    await context.close();
  }
  const files = {};
  let bytes = 0, raw = 0;
  for (const { path: p, bytes: b } of server.sent.slice(from)) {
    const name = p.replace(/^\//, "") || "index.html";
    files[name] ??= { requests: 0, bytes: 0, raw: 0 };
    files[name].requests += 1;
    files[name].bytes += b;
    bytes += b;
    if (b > 0) {
      const size = (await fs.stat(path.join(args.site, name))).size;
      files[name].raw += size;
      raw += size;
    }
  }
  const twice = Object.entries(files).filter(([, f]) => f.requests > 1 && f.bytes > 0).map(([n]) => n);
  return { lang, bytes, raw, files, fetchedTwice: twice };
}

// Navigation to the first drawn frame on a slow phone network (Chromium's emulation): fresh
// contexts, `loads` times.
async function firstFrameSlow(browser, args, base, network) {
  const times = [];
  for (let i = 0; i < Math.min(3, args.loads); ++i) {
    const { context, page, record, cdp } = await openPage(browser, args);
    try {
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", { offline: false, ...network });
      await page.goto(`${base}/index.html`);
      const end = Date.now() + 60000;
      let line;
      while (!(line = record.lines.find((l) => l.includes("web: first frame")))) {
        if (Date.now() >= end) throw new Error("no first frame within 60 s on the slow network");
        await pause(20);
      }
      times.push(Number(/web: first frame (\d+) ms/.exec(line)[1]));
    } finally {
      await context.close();
    }
  }
  return { ...network, loads: times, median: median(times), min: Math.min(...times), max: Math.max(...times) };
}

// The native bot's route to a level: its UI taps (not the taps on tiles), each with the log
// lines that came before it (since the last tap) and after it. A tap that the bot made because
// the interstitial showed ("the interstitial shows") is marked, and so is the tap before it,
// which brought the interstitial up.
function parseRoute(text, height) {
  const taps = [];
  let before = [];
  let level = null;
  let interstitial = false;
  for (const line of text.split("\n")) {
    let m;
    if ((m = /^autoplay: tap (\S+) at \(([-\d.]+), ([-\d.]+)\)$/.exec(line))) {
      if (interstitial && taps.length) taps[taps.length - 1].bringsInterstitial = true;
      taps.push({ path: m[1], x: Number(m[2]), y: height - Number(m[3]), before, after: [],
                  closesInterstitial: interstitial });
      before = [];
      interstitial = false;
    } else if ((m = /^autoplay: level (\d+): tap /.exec(line))) {
      level = Number(m[1]);
      break;
    } else if (line === "autoplay: the interstitial shows") {
      interstitial = true;
    } else if (line.startsWith("log: ")) {
      const l = line.slice(5).trim();
      before.push(l);
      if (taps.length) taps[taps.length - 1].after.push(l);
    }
  }
  if (!taps.length || level === null) throw new Error("the route has no taps up to a level's first tile tap");
  const last = taps[taps.length - 1];
  if (!last.after.length) throw new Error(`the route's last tap (${last.path}) brought no log line`);
  return { taps, level };
}

async function tapAt(cdp, x, y) {
  const point = { x, y, id: 0, radiusX: 4, radiusY: 4, force: 1 };
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
  await pause(60);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

// Taps through the menu and the level list to the route's level, in an open page; `beforeLast`
// runs just before the last tap (the one that opens the level).
async function followRoute(page, record, cdp, args, route, beforeLast) {
    let mark = 0;
    let silent = []; // taps since the last checked one that bring no log line
    for (let i = 0; i < route.taps.length; ++i) {
      const tap = route.taps[i];
      const last = i === route.taps.length - 1;
      const missing = await waitForLines(record, mark, tap.before, 20000);
      if (missing) throw new Error(`before tapping ${tap.path}: no console line "${missing[0]}"`);
      // Enough for the screens' button locks. The tap that brings the interstitial up waits
      // until the interstitial has surely loaded (half a second after the menu asks for it), so
      // that it shows here as it did for the bot.
      await pause(tap.bringsInterstitial ? 1500 : 400);
      if (!tap.after.length) {
        // Closing the interstitial: checked by the next tap, which repeats it when it fails
        // (on a slow machine the interstitial may show only after the first try).
        await tapAt(cdp, tap.x, tap.y);
        silent.push(tap);
        continue;
      }
      if (last && beforeLast) await beforeLast(tap);
      let done = false;
      for (let attempt = 0; attempt < 3 && !done; ++attempt) {
        if (attempt > 0)
          for (const s of silent) {
            await tapAt(cdp, s.x, s.y);
            await pause(400);
          }
        const from = record.lines.length;
        await tapAt(cdp, tap.x, tap.y);
        done = !(await waitForLines(record, from, tap.after.slice(0, 1), 5000));
        if (done) mark = from;
      }
      if (!done) {
        await page.screenshot({ path: args.out.replace(/\.json$/, "") + "-failed.png" });
        throw new Error(`tapping ${tap.path} at (${tap.x}, ${tap.y}) brought no "${tap.after[0]}" (a screen in the way?); console: ${record.lines.slice(-8).join(" | ")}`);
      }
      silent = [];
    }
    const wanted = route.taps[route.taps.length - 1].after;
    const missing = await waitForLines(record, mark, wanted, 20000);
    if (missing) throw new Error(`level ${route.level} did not open: no console line "${missing[0]}"`);
}

async function levelFrames(browser, args, base, route) {
  const { context, page, record, cdp } = await openPage(browser, args, { probe: true });
  try {
    await page.goto(`${base}/index.html?seed=7&lang=English`);
    await followRoute(page, record, cdp, args, route, async (tap) => {
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
      await page.evaluate((m) => (window.__benchProbe.marker = m), tap.after[tap.after.length - 1]);
    });
    await pause(args.seconds * 1000);
    const probe = await page.evaluate(() => ({
      frames: window.__benchProbe.frames,
      markerFrame: window.__benchProbe.markerFrame,
    }));
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    // Every callback as seen: [index, rAF time, ms, draw calls, the page's frame count].
    await fs.writeFile(args.out.replace(/\.json$/, "") + "-frames.json",
                       JSON.stringify({ markerFrame: probe.markerFrame, frames: probe.frames }) + "\n");
    noErrors(record, "level frames");
    if (probe.markerFrame < 0) throw new Error("the level's first log line was not seen in a frame");
    // From the second frame after the one that loaded the level (which builds the scene).
    const frames = probe.frames.filter((f) => f[0] > probe.markerFrame + 1 && f[4] > 0);
    // A low frame rate is a figure like any other; only no frame at all is no figure.
    if (frames.length < 2) throw new Error(`only ${frames.length} frames of the level were seen`);
    const ms = frames.map((f) => f[2]);
    const draws = frames.map((f) => f[3]);
    const span = (frames[frames.length - 1][1] - frames[0][1]) / 1000;
    const loadFrame = probe.frames.find((f) => f[0] === probe.markerFrame);
    // The frames that draw (most frames of a level at rest draw nothing and cost little).
    const drawing = frames.filter((f) => f[3] > 0).map((f) => f[2]);
    return {
      level: route.level,
      throttle: 4,
      viewport: `${args.width}x${args.height}`,
      frames: frames.length,
      seconds: span,
      fps: (frames.length - 1) / span,
      median: median(ms),
      p95: percentile(ms, 95),
      max: Math.max(...ms),
      over8: ms.filter((v) => v > 8).length,
      drawCallsMedian: median(draws),
      drawCallsMax: Math.max(...draws),
      drawing: drawing.length
        ? { frames: drawing.length, median: median(drawing), p95: percentile(drawing, 95), max: Math.max(...drawing),
            over8: drawing.filter((v) => v > 8).length }
        : null,
      loadFrameMs: loadFrame ? loadFrame[2] : null,
    };
  } finally {
    await context.close();
  }
}

// One finger held on the screen's middle and moved left and right by up to a fifth of the width,
// a step every animation frame, until the returned stop() lifts it. The touches are made in the
// page itself, ahead of the game's own frame callback, so that every frame has moved the finger
// however slowly the browser's remote input would arrive on a busy machine.
async function turnToAndFro(page, shape) {
  await page.evaluate(({ width, height }) => {
    const canvas = document.querySelector("canvas");
    const y = height / 2, x0 = width / 2, reach = width / 5;
    const touch = (x) => new Touch({ identifier: 7, target: canvas, clientX: x, clientY: y, pageX: x, pageY: y });
    const send = (type, x) => {
      const t = touch(x);
      canvas.dispatchEvent(new TouchEvent(type, { bubbles: true, cancelable: true, touches: type === "touchend" ? [] : [t],
                                                  targetTouches: type === "touchend" ? [] : [t], changedTouches: [t] }));
    };
    const turn = { on: true, step: 0 };
    window.__turn = turn;
    send("touchstart", x0);
    const tick = () => {
      if (!turn.on) {
        send("touchend", x0 + reach * Math.sin(turn.step / 30));
        return;
      }
      send("touchmove", x0 + reach * Math.sin(++turn.step / 30));
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }, shape);
  return async () => {
    await page.evaluate(() => (window.__turn.on = false));
    await pause(100);
  };
}

// Level 211 (the route's level) on a phone beside the trivial page (bench/gpu.mjs) at the same
// sizes and pixel ratio, drawn with the game's own anti-aliasing (the context attributes the
// game's canvas has) and, for comparison, with the other: delivered frames, frame-to-frame
// times and the GPU process' CPU per frame, all in this browser. At pixel ratio 3 in both phone
// shapes, at 2 in landscape. The page opens the level as the route was traced and is then
// turned into each phone shape (as a phone turns); the tiles have landed by then.
async function phoneFrames(browser, args, base, route) {
  const browserCdp = await browser.newBrowserCDPSession();
  // Landscape first: the route was traced at 844x390, and any ratio lays the screens out the
  // same in CSS pixels (their scale follows the screen's size and ratio alike).
  const landscape = { width: args.width, height: args.height }, portrait = { width: args.height, height: args.width };
  const runs = [{ ratio: 3, shapes: [landscape, portrait] }, { ratio: 2, shapes: [landscape] }];
  const result = { seconds: args.gpuSeconds, runs: [] };
  for (const { ratio, shapes } of runs) {
    const run = { ratio, game: [], boxes: [], boxesOther: [] };
    const { context, page, record, cdp } = await openPage(browser, args, { ratio });
    try {
      await page.goto(`${base}/index.html?seed=7&lang=English`);
      await followRoute(page, record, cdp, args, route);
      await pause(4000); // the fly-in
      run.antialias = await page.evaluate(() => !!document.querySelector("canvas").getContext("webgl2").getContextAttributes().antialias);
      for (const shape of shapes) {
        await page.setViewportSize(shape);
        await pause(1500);
        // A finger turns the stack to and fro all the while, so the game draws every frame (it
        // draws nothing while nothing on screen changes).
        const stop = await turnToAndFro(page, shape);
        const m = await measureFrames(page, browserCdp, args.gpuSeconds);
        await stop();
        run.game.push({ viewport: `${shape.width}x${shape.height}`, ...m });
        await page.screenshot({ path: `${args.out.replace(/\.json$/, "")}-level-${shape.width}x${shape.height}-r${ratio}.png` });
      }
      noErrors(record, "phone frames");
    } finally {
      await context.close();
    }
    for (const [slot, antialias] of [["boxes", run.antialias], ["boxesOther", !run.antialias]]) {
      for (const shape of shapes) {
        const ctx = await browser.newContext({ viewport: shape, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
        try {
          const p = await ctx.newPage();
          await p.setContent(boxesPage(route.tiles ?? 264, { antialias }));
          await pause(1500);
          const m = await measureFrames(p, browserCdp, args.gpuSeconds);
          run[slot].push({ viewport: `${shape.width}x${shape.height}`, antialias, ...m });
        } finally {
          await ctx.close();
        }
      }
    }
    result.runs.push(run);
  }
  return result;
}

// CPU seconds so far of the browser's processes of one type ("gpu", "renderer"), summed.
async function processCpuSeconds(browserCdp, type) {
  const { processInfo } = await browserCdp.send("SystemInfo.getProcessInfo");
  return processInfo.filter((p) => p.type.toLowerCase() === type).reduce((a, p) => a + p.cpuTime, 0);
}

// `measureFrames` with the page's own process (the game's main thread and its compositor)
// beside the GPU process: cores busy in each over the same seconds.
async function measureScreen(page, browserCdp, seconds, during = null) {
  const r0 = await processCpuSeconds(browserCdp, "renderer");
  const t0 = Date.now();
  const stop = during ? during() : null;
  const m = await measureFrames(page, browserCdp, seconds);
  if (stop) await stop();
  const r1 = await processCpuSeconds(browserCdp, "renderer");
  return { ...m, pageCores: (r1 - r0) / ((Date.now() - t0) / 1000) };
}

// Taps (x, y) every `everyMs` until the returned stop() is called, which resolves with the
// number of taps made.
function tapEvery(cdp, x, y, everyMs) {
  let on = true, taps = 0;
  const done = (async () => {
    const start = Date.now();
    while (on) {
      await tapAt(cdp, x, y);
      ++taps;
      await pause(Math.max(0, start + taps * everyMs - Date.now()));
    }
  })();
  return async () => {
    on = false;
    await done;
    return taps;
  };
}

// The screens that stand still most of the time, at pixel ratio 3 in the route's landscape
// shape: the menu as it first shows (its model swinging slowly), the level list standing still
// (its light sweeping over the previews) and the level list paged every 0.3 s. Delivered frames
// (animation frames with a WebGL draw), the GPU process' and the page's CPU.
async function screenFrames(browser, args, base, route) {
  const browserCdp = await browser.newBrowserCDPSession();
  const ratio = 3;
  const result = { ratio, viewport: `${args.width}x${args.height}`, seconds: args.gpuSeconds };
  const { context, page, record, cdp } = await openPage(browser, args, { ratio });
  const shot = (name) => page.screenshot({ path: `${args.out.replace(/\.json$/, "")}-${name}.png` });
  try {
    await page.goto(`${base}/index.html?seed=7&lang=English`);
    // Up to the level list with the interstitial closed: the taps before the first page button.
    const firstPage = route.taps.findIndex((t) => t.path.startsWith("ControlPanel/Page"));
    if (firstPage < 1) throw new Error("the route has no page button after the menu");
    const pageTap = route.taps[firstPage];
    const missing = await waitForLines(record, 0, route.taps[0].before, 20000);
    if (missing) throw new Error(`the menu did not come: no console line "${missing[0]}"`);
    await pause(2000);
    result.menu = await measureScreen(page, browserCdp, args.gpuSeconds);
    await shot("menu");
    await followRoute(page, record, cdp, args, { ...route, taps: route.taps.slice(0, firstPage + 1) });
    await pause(1500);
    result.listStill = await measureScreen(page, browserCdp, args.gpuSeconds);
    await shot("list");
    const from = record.lines.length;
    let taps = 0;
    result.listPaging = await measureScreen(page, browserCdp, args.gpuSeconds, () => {
      const stop = tapEvery(cdp, pageTap.x, pageTap.y, 300);
      return async () => (taps = await stop());
    });
    // Each tap a page: the game's line for it ("sel Left36" and so on) counted.
    const line = pageTap.after[0].replace(/\d+$/, "");
    const pages = record.lines.slice(from).filter((l) => l.trim().startsWith(line)).length;
    Object.assign(result.listPaging, { taps, pages });
    if (pages < taps / 2) throw new Error(`paging: ${pages} pages for ${taps} taps`);
    noErrors(record, "screen frames");
  } finally {
    await context.close();
  }
  return result;
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  // The route is needed by the steps that open a level or the level list.
  const route = args.route ? parseRoute(await fs.readFile(args.route, "utf8"), args.height) : null;
  const result = { download: await downloadSize(args.site) };

  const server = await serve(args.site);
  server.base = server.base ?? `http://127.0.0.1:${server.port}`;
  const { base } = server;
  const { browser } = await launchChromium();
  try {
    result.chromium = browser.version();
    const step = async (name, fn) => {
      try {
        return await fn();
      } catch (e) {
        throw new Error(`${name}: ${e.message}`);
      }
    };
    const want = (what) => !args.only || args.only.split(",").includes(what);
    if (want("first"))
      result.firstFrame = await step("first frame", () => firstFrame(browser, args, base, 1));
    if (want("first"))
      result.firstFrameThrottled = await step("first frame, CPU 4x", () => firstFrame(browser, args, base, 4));
    if (want("visit")) {
      result.firstVisit = await step("first visit", () => firstVisit(browser, args, server, "English"));
      result.firstVisitZh = await step("first visit in Chinese", () =>
        firstVisit(browser, args, server, "ChineseSimplified"));
    }
    if (want("slow"))
      result.firstFrameSlow = await step("first frame, slow network", () =>
        firstFrameSlow(browser, args, base, { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 }));
    if (want("level"))
      result.level = await step(`frames of level ${route.level}, CPU 4x`, () => levelFrames(browser, args, base, route));
    if (want("screens"))
      result.screens = await step("the menu and the level list, pixel ratio 3", () => screenFrames(browser, args, base, route));
    if (want("phone"))
      result.phone = await step(`level ${route.level} on a phone, pixel ratio 3`, () => phoneFrames(browser, args, base, route));
  } finally {
    await browser.close();
    await server.close();
  }
  await fs.writeFile(args.out, JSON.stringify(result, null, 2) + "\n");
}

main().catch((e) => {
  console.error(`bench web: ${e.message}`);
  process.exit(1);
});
