#!/usr/bin/env node
// Start time and peak memory of the desktop game and of two other mahjong solitaire programs,
// each started the same way on the X display this runs on (the bench runs it under xvfb-run and
// dbus-run-session):
//
//   node bench/desktop.mjs --tilestack PATH --out FILE [--runs N] [--settle S] [--idle S]
//                          [--only NAME] [--shader-cache warm|cold]
//
// Every program starts through `stdbuf -oL` (so that its log lines come out as they are
// written), in its own process group, with a home and XDG folders of its own under a temporary
// folder, kept across its runs. One run first for each, not counted (caches, first-run files),
// then N runs each, taken in turns. Mesa's shader cache (MESA_SHADER_CACHE_DIR) is a folder in
// that home: with --shader-cache warm (the default) it is kept from run to run, as on a machine
// that has run the program before; with cold it is removed before every start, as on a first
// start after an install or a driver update. Per run, the same for all three:
//   - mapped: from the spawn to its first top-level window being mapped, as seen by
//     `xev -root -event substructure` (MapNotify, the window's _NET_WM_PID read with xprop);
//   - first drawing: from the spawn to the first poll of the window's contents (xwd, one after
//     another from the map on, about 10 ms each) that finds more than one colour in it: a
//     window cleared to a single colour is still blank;
//   - ready, the first menu frame: for Tilestack, its line "tilestack: first frame of Menu on
//     screen" (stderr), written once the menu's first frame is swapped to the window (the
//     start scene's 0.75 s come before it), with the menu scene's creation on the way (its log
//     line "Lang = ", as menuCreatedMs); for the others, whose game is their first screen, the
//     first drawing;
//   - idle CPU, in the first counted run only: the cores busy (utime + stime of the whole
//     process from /proc/PID/stat, every thread, the GL driver's among them) over `idle`
//     seconds after the peak memory read;
//   - peak memory: VmHWM of /proc/PID/status, read `settle` seconds after ready, and at that
//     moment, from /proc/PID/smaps, the resident part of Mesa's libraries (the GL driver, LLVM,
//     libGL/EGL) as mesaKb.
// Then the process group gets SIGTERM (SIGKILL after 5 s). Writes one JSON object to --out;
// exits non-zero, naming the program, when a start cannot be measured. --only measures one
// program alone (for trying changes out; bench/run measures all three).
import { spawn, execFile } from "node:child_process";
import { promises as fs } from "node:fs";
import os from "node:os";
import path from "node:path";

function parseArgs(argv) {
  const args = { tilestack: null, out: null, runs: 5, settle: 2, idle: 10, only: null, shaderCache: "warm" };
  for (let i = 0; i < argv.length; ++i) {
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
      return argv[++i];
    };
    if (argv[i] === "--tilestack") args.tilestack = path.resolve(value());
    else if (argv[i] === "--out") args.out = path.resolve(value());
    else if (argv[i] === "--runs") args.runs = Number(value());
    else if (argv[i] === "--settle") args.settle = Number(value());
    else if (argv[i] === "--idle") args.idle = Number(value());
    else if (argv[i] === "--only") args.only = value();
    else if (argv[i] === "--shader-cache") args.shaderCache = value();
    else throw new Error(`unknown option ${argv[i]}`);
  }
  if (!args.tilestack || !args.out) throw new Error("--tilestack and --out are needed");
  if (!["warm", "cold"].includes(args.shaderCache)) throw new Error("--shader-cache wants warm or cold");
  return args;
}

const now = () => Number(process.hrtime.bigint()) / 1e6; // ms
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

function run(file, args) {
  return new Promise((resolve) => {
    execFile(file, args, { timeout: 5000 }, (error, stdout) => resolve(error ? null : stdout));
  });
}

// Calls `f(line, t)` for every whole line of a stream, t the time its chunk reached us.
function onLines(stream, f) {
  let buffer = "";
  stream.on("data", (chunk) => {
    const t = now();
    buffer += chunk.toString();
    let nl;
    while ((nl = buffer.indexOf("\n")) >= 0) {
      const line = buffer.slice(0, nl);
      buffer = buffer.slice(nl + 1);
      f(line, t);
    }
  });
}

// Top-level windows being mapped, with the time each MapNotify reached us.
class MapWatcher {
  constructor() {
    this.listeners = new Set();
    this.proc = spawn("xev", ["-root", "-event", "substructure"], { stdio: ["ignore", "pipe", "pipe"] });
    this.ready = new Promise((resolve, reject) => {
      this.proc.once("spawn", resolve);
      this.proc.once("error", reject);
    });
    let mapAt = null;
    onLines(this.proc.stdout, (line, t) => {
      if (line.startsWith("MapNotify event")) {
        mapAt = t;
        return;
      }
      const m = mapAt !== null && /window (0x[0-9a-f]+), override (YES|NO)/.exec(line);
      if (m) {
        for (const l of this.listeners) l(m[1], mapAt, m[2] === "YES");
        mapAt = null;
      }
    });
  }
  // Resolves with the time the first window of process `pid` was mapped.
  firstWindowOf(pid, timeoutMs) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.listeners.delete(listener);
        reject(new Error(`no window mapped within ${timeoutMs / 1000} s`));
      }, timeoutMs);
      const listener = async (window, t, override) => {
        if (override) return;
        const out = await run("xprop", ["-id", window, "_NET_WM_PID"]);
        const m = out && /= (\d+)/.exec(out);
        if (m && Number(m[1]) === pid && this.listeners.has(listener)) {
          this.listeners.delete(listener);
          clearTimeout(timer);
          resolve({ t, window });
        }
      };
      this.listeners.add(listener);
    });
  }
  close() {
    this.proc.kill();
  }
}

// "WxH" of a window, from xwininfo.
async function windowSize(window) {
  const out = await run("xwininfo", ["-id", window]);
  const w = out && /Width: (\d+)/.exec(out), h = out && /Height: (\d+)/.exec(out);
  return w && h ? `${w[1]}x${h[1]}` : null;
}

// Whether a window shows anything yet: its contents read with xwd, and more than 1 % of its
// pixels unlike its first pixel (a window cleared to one colour, as every toolkit and GL window
// is before it draws, is blank). Null when the window cannot be read.
function xwd(window) {
  return new Promise((resolve) => {
    execFile("xwd", ["-id", window, "-silent"], { encoding: "buffer", maxBuffer: 256 << 20, timeout: 5000 },
      (error, stdout) => resolve(error ? null : stdout));
  });
}
function drawnOn(dump) {
  if (!dump || dump.length < 100) return null;
  const u32 = (i) => dump.readUInt32BE(i * 4);
  const headerSize = u32(0), bitsPerPixel = u32(11), bytesPerLine = u32(12), ncolors = u32(19);
  const width = u32(4), height = u32(5);
  if (bitsPerPixel !== 32 && bitsPerPixel !== 24) return null;
  const bpp = bitsPerPixel / 8, start = headerSize + ncolors * 12;
  if (start + bytesPerLine * height > dump.length || width * height === 0) return null;
  const px = (x, y) => dump.readUIntLE(start + y * bytesPerLine + x * bpp, 3);
  const first = px(0, 0);
  let other = 0;
  for (let y = 0; y < height; y += 2)
    for (let x = 0; x < width; x += 2) if (px(x, y) !== first) ++other;
  return other > 0.01 * Math.ceil(width / 2) * Math.ceil(height / 2);
}

// Resolves with the time (ms since t0) a poll first found the window drawn on: its xwd call's
// end, so at most one poll (about 10 ms) late.
async function firstDrawing(window, t0, timeoutMs, stopped) {
  while (now() - t0 < timeoutMs && !stopped()) {
    const dump = await xwd(window);
    const t = now();
    if (drawnOn(dump)) return t - t0;
  }
  throw new Error(`the window showed nothing but one colour within ${timeoutMs / 1000} s`);
}

// CPU seconds of the whole process (all its threads, the GL driver's among them) so far.
async function cpuSeconds(pid) {
  const stat = await fs.readFile(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return (Number(fields[11]) + Number(fields[12])) / clockTicks; // utime, stime
}
let clockTicks = 100;

async function peakKb(pid) {
  const status = await fs.readFile(`/proc/${pid}/status`, "utf8");
  const m = /VmHWM:\s+(\d+) kB/.exec(status);
  if (!m) throw new Error("no VmHWM in /proc/PID/status");
  return Number(m[1]);
}

// Resident kB now in the mappings of Mesa's libraries: the GL driver (dri/*.so), LLVM, which
// llvmpipe compiles its shaders with, and libGL/libGLX/libEGL/libGLESv2/libglapi/libgallium.
const mesaLibrary = /\/(dri\/[^/]+\.so|libLLVM[^/]*\.so|lib(GL|GLX|GLX_mesa|EGL|EGL_mesa|GLESv2|glapi|gallium)[^/]*\.so)[^/]*$/;
async function mesaKb(pid) {
  const smaps = await fs.readFile(`/proc/${pid}/smaps`, "utf8");
  let inMesa = false, kb = 0;
  for (const line of smaps.split("\n")) {
    if (/^[0-9a-f]+-[0-9a-f]+ /.test(line)) inMesa = mesaLibrary.test(line.trim().split(/\s+/)[5] || "");
    else if (inMesa && line.startsWith("Rss:")) kb += Number(line.split(/\s+/)[1]);
  }
  return kb;
}

async function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((resolve) => child.once("exit", resolve));
  try {
    process.kill(-child.pid, "SIGTERM");
  } catch {}
  const t = setTimeout(() => {
    try {
      process.kill(-child.pid, "SIGKILL");
    } catch {}
  }, 5000);
  await exited;
  clearTimeout(t);
}

async function startOnce(watcher, program, home, settleS, idleS, coldCache) {
  const env = { ...process.env };
  for (const k of ["TILESTACK_PREFS", "TILESTACK_ASSETS", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                   "XDG_CACHE_HOME", "XDG_STATE_HOME"])
    delete env[k];
  Object.assign(env, {
    HOME: home,
    XDG_DATA_HOME: path.join(home, ".local", "share"),
    XDG_CONFIG_HOME: path.join(home, ".config"),
    XDG_CACHE_HOME: path.join(home, ".cache"),
    XDG_STATE_HOME: path.join(home, ".local", "state"),
    MESA_SHADER_CACHE_DIR: path.join(home, "mesa-shader-cache"),
    MESA_GLSL_CACHE_DIR: path.join(home, "mesa-shader-cache"),
  });
  if (coldCache) await fs.rm(env.MESA_SHADER_CACHE_DIR, { recursive: true, force: true });
  const t0 = now();
  const child = spawn("stdbuf", ["-oL", program.command, ...(program.args || [])], {
    env,
    cwd: home,
    detached: true, // its own process group, ended as a whole
    stdio: ["ignore", "pipe", "pipe"],
  });
  // The lines of both streams (the game logs on stdout; its desktop front end's own lines,
  // the ready line among them, are on stderr), each with the time it reached us.
  const output = [];
  let readyLine = null, createdLine = null;
  const lineSeen = new Promise((resolve) => {
    const watch = (stream) =>
      onLines(stream, (line, t) => {
        output.push(line);
        if (program.createdLine && createdLine === null && line.includes(program.createdLine))
          createdLine = t;
        if (program.readyLine && readyLine === null && line.includes(program.readyLine)) {
          readyLine = t;
          resolve(t);
        }
      });
    watch(child.stdout);
    watch(child.stderr);
  });
  const exited = new Promise((_, reject) =>
    child.once("exit", (code, signal) =>
      reject(new Error(`exited (${signal || code}) before it was measured; its output: ${output.slice(-5).join(" | ")}`))));
  exited.catch(() => {});
  try {
    const mapped = await Promise.race([watcher.firstWindowOf(child.pid, 30000), exited]);
    let gone = false;
    exited.catch(() => (gone = true));
    const drawnMs = await Promise.race([firstDrawing(mapped.window, t0, 30000, () => gone), exited]);
    let ready = t0 + drawnMs;
    if (program.readyLine) {
      const timeout = pause(30000).then(() => {
        throw new Error(`no "${program.readyLine}" line within 30 s`);
      });
      ready = await Promise.race([lineSeen, exited, timeout]);
    }
    await Promise.race([pause(settleS * 1000), exited]);
    const kb = await peakKb(child.pid);
    const mesa = await mesaKb(child.pid);
    const m = { mappedMs: mapped.t - t0, firstDrawnMs: drawnMs, readyMs: ready - t0, peakKb: kb,
                mesaKb: mesa, window: await windowSize(mapped.window) };
    if (idleS > 0) {
      // Cores busy at the idle first screen, whole process, after it has settled.
      const c0 = await cpuSeconds(child.pid), w0 = now();
      await Promise.race([pause(idleS * 1000), exited]);
      m.idleCores = (await cpuSeconds(child.pid) - c0) / ((now() - w0) / 1000);
    }
    if (program.createdLine) {
      if (createdLine === null) throw new Error(`no "${program.createdLine}" line before "${program.readyLine}"`);
      m.menuCreatedMs = createdLine - t0;
    }
    return m;
  } finally {
    await stop(child);
  }
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  if (!process.env.DISPLAY) throw new Error("no DISPLAY (run under xvfb-run)");
  const ticks = await run("getconf", ["CLK_TCK"]);
  if (!ticks || !(Number(ticks) > 0)) throw new Error("no clock tick rate (getconf CLK_TCK)");
  clockTicks = Number(ticks);
  const programs = [
    { name: "Tilestack", command: args.tilestack, readyLine: "tilestack: first frame of Menu on screen",
      createdLine: "Lang = ", ready: "first menu frame on screen" },
    { name: "GNOME Mahjongg", command: "/usr/games/gnome-mahjongg", ready: "first drawing (its game is its first screen)" },
    { name: "KMahjongg", command: "/usr/games/kmahjongg", ready: "first drawing (its game is its first screen)" },
  ].filter((p) => !args.only || p.name === args.only);
  if (programs.length === 0) throw new Error(`--only ${args.only}: no such program`);
  const root = await fs.mkdtemp(path.join(os.tmpdir(), "ts-bench-desktop-"));
  const watcher = new MapWatcher();
  await watcher.ready;
  await pause(300); // xev has selected its events
  const result = { runs: args.runs, settleSeconds: args.settle, idleSeconds: args.idle, shaderCache: args.shaderCache, programs: {} };
  try {
    for (const p of programs) {
      p.home = path.join(root, p.name.replace(/\W+/g, "-"));
      await fs.mkdir(p.home, { recursive: true });
      result.programs[p.name] = { command: p.command, ready: p.ready, runs: [] };
    }
    // Memory at equal window sizes: Tilestack opens its window at the size KMahjongg's window
    // has in its first (uncounted) start, so the others go first.
    const order = [...programs.filter((p) => p.name !== "Tilestack"), ...programs.filter((p) => p.name === "Tilestack")];
    for (let r = -1; r < args.runs; ++r) {
      for (const p of order) {
        let m;
        try {
          m = await startOnce(watcher, p, p.home, args.settle, r === 0 ? args.idle : 0, args.shaderCache === "cold");
        } catch (e) {
          throw new Error(`${p.name}, ${r < 0 ? "first start" : `start ${r + 1}`}: ${e.message}`);
        }
        if (r >= 0) result.programs[p.name].runs.push(m);
        if (r < 0 && p.name === "KMahjongg" && m.window) {
          const ts = programs.find((x) => x.name === "Tilestack");
          if (ts) ts.args = ["--size", m.window];
        }
        await pause(300);
      }
    }
    for (const p of programs) {
      const o = result.programs[p.name];
      o.mappedMs = median(o.runs.map((x) => x.mappedMs));
      o.firstDrawnMs = median(o.runs.map((x) => x.firstDrawnMs));
      const idle = o.runs.filter((x) => x.idleCores !== undefined).map((x) => x.idleCores);
      if (args.idle > 0 && idle.length === 0) throw new Error(`${p.name}: no idle CPU measured`);
      if (idle.length) o.idleCores = median(idle);
      o.readyMs = median(o.runs.map((x) => x.readyMs));
      o.peakKb = median(o.runs.map((x) => x.peakKb));
      o.mesaKb = median(o.runs.map((x) => x.mesaKb));
      o.window = o.runs[o.runs.length - 1].window;
      if (p.createdLine) o.menuCreatedMs = median(o.runs.map((x) => x.menuCreatedMs));
    }
  } finally {
    watcher.close();
    await fs.rm(root, { recursive: true, force: true });
  }
  await fs.writeFile(args.out, JSON.stringify(result, null, 2) + "\n");
}

main().catch((e) => {
  console.error(`bench desktop: ${e.message}`);
  process.exit(1);
});
