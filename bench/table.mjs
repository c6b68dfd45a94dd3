#!/usr/bin/env node
// Makes the bench's one table (markdown) from the figures measured in this run, in DIR:
//   ts_bench.json, ts_render_bench.json, ts_frame_bench.json   Google Benchmark's JSON output
//   bot.jsonl, bot.wall-ms                                      the bot's lines and wall time
//   bot-file.jsonl, bot-file.wall-ms                            the same with a preference file
//   web.json                                                    bench/web.mjs
//   desktop.json, desktop-cold.json                             bench/desktop.mjs (warm, cold)
//   machine.json, loads.txt, loadavg-end.json                   date, cores, CPU, load
//
//   node bench/table.mjs --dir DIR --elapsed SECONDS --largest N
//
// Prints the table and writes it to DIR/results.md. A figure that is missing from its file
// stops it with a message naming the figure: nothing is filled in.
import { promises as fs } from "node:fs";
import path from "node:path";

function parseArgs(argv) {
  const args = { dir: null, elapsed: null, largest: null };
  for (let i = 0; i < argv.length; ++i) {
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
      return argv[++i];
    };
    if (argv[i] === "--dir") args.dir = path.resolve(value());
    else if (argv[i] === "--elapsed") args.elapsed = Number(value());
    else if (argv[i] === "--largest") args.largest = Number(value());
    else throw new Error(`unknown option ${argv[i]}`);
  }
  if (!args.dir || !Number.isFinite(args.elapsed) || !Number.isInteger(args.largest))
    throw new Error("--dir, --elapsed and --largest are needed");
  return args;
}

async function readJson(dir, name) {
  try {
    return JSON.parse(await fs.readFile(path.join(dir, name), "utf8"));
  } catch (e) {
    throw new Error(`${name}: ${e.message}`);
  }
}

function need(value, what) {
  if (value === undefined || value === null || (typeof value === "number" && !Number.isFinite(value)))
    throw new Error(`no figure for ${what}`);
  return value;
}

// A Google Benchmark result by name, in microseconds: the manual time of the ones that time
// themselves (wall clock around the code under test), else the CPU time per iteration.
function benchmark(results, name) {
  const b = results.benchmarks.find((x) => x.name === name || x.name === `${name}/manual_time`);
  need(b, name);
  const toUs = { ns: 1e-3, us: 1, ms: 1e3, s: 1e6 }[b.time_unit];
  const manual = b.name.endsWith("/manual_time");
  return { us: need(manual ? b.real_time : b.cpu_time, name) * toUs, counters: b };
}

// Three significant digits, in the unit that suits.
function sig(v) {
  return v >= 100 ? v.toFixed(0) : v >= 10 ? v.toFixed(1) : v.toFixed(2);
}
function time(us) {
  if (us < 1000) return `${sig(us)} µs`;
  if (us < 1e6) return `${sig(us / 1000)} ms`;
  return `${sig(us / 1e6)} s`;
}
const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;
const mib = (kb) => `${(kb / 1024).toFixed(1)} MiB`;
const yes = (ok) => (ok ? "yes" : "**no**");

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const dir = args.dir;
  const board = await readJson(dir, "ts_bench.json");
  const render = await readJson(dir, "ts_render_bench.json");
  const frame = await readJson(dir, "ts_frame_bench.json");
  const web = await readJson(dir, "web.json");
  const desktop = await readJson(dir, "desktop.json");
  const desktopCold = await readJson(dir, "desktop-cold.json");
  const machine = await readJson(dir, "machine.json");
  const loadEnd = await readJson(dir, "loadavg-end.json");
  const botLines = (await fs.readFile(path.join(dir, "bot.jsonl"), "utf8")).trim().split("\n").map((l) => JSON.parse(l));
  const botWallMs = Number((await fs.readFile(path.join(dir, "bot.wall-ms"), "utf8")).trim());
  need(botWallMs, "the bot's wall time");
  const botFileLines = (await fs.readFile(path.join(dir, "bot-file.jsonl"), "utf8")).trim().split("\n").map((l) => JSON.parse(l));
  const botFileWallMs = Number((await fs.readFile(path.join(dir, "bot-file.wall-ms"), "utf8")).trim());
  need(botFileWallMs, "the bot's wall time with a preference file");
  // The 1-minute load before each step; above the limit the machine was busy.
  const loads = (await fs.readFile(path.join(dir, "loads.txt"), "utf8")).trim().split("\n").map((l) => Number(l.split(" ")[0]));
  const limit = need(machine.loadLimit, "the load limit");
  const highest = Math.max(...loads);
  const loaded = highest > limit;

  const rows = [];
  const row = (what, figure, target = "", met = "") => rows.push([what, figure, target, met]);

  // The board.
  const reshuffle = benchmark(board, "BM_ReshuffleRunFailing500").us;
  const literal = benchmark(board, "BM_ReshuffleRunFailing500Literal").us;
  const ratio = literal / reshuffle;
  const moving = benchmark(board, "BM_FrameDuringReshuffleMotion").us;
  const ending = benchmark(board, "BM_FrameEndingReshuffleMotion").us;
  const heaviest = Math.max(moving, ending);
  row("Board: reshuffle run failing all 500 attempts, largest level (264 tiles)", time(reshuffle), "≤ 2 ms", yes(reshuffle <= 2000));
  row("Board: the same run, literal baseline (attempt by attempt, no extra allocations)", `${time(literal)} (${ratio.toFixed(1)}× slower)`, "≥ 20×", yes(ratio >= 20));
  const typical = benchmark(board, "BM_ReshuffleRunTypical").us;
  const typicalLiteral = benchmark(board, "BM_ReshuffleRunTypicalLiteral").us;
  row("Board: typical reshuffle run (level as dealt: the first attempt finds a pair)", time(typical));
  row("Board: the same, literal baseline", `${time(typicalLiteral)} (${(typicalLiteral / typical).toFixed(1)}× slower)`);
  row("Board: frame during a reshuffle motion", time(moving), "≤ 50 µs", yes(moving <= 50));
  row("Board: frame that ends the motion (snap, rename, looks)" + (ending >= moving ? ", the heaviest" : ""),
      time(ending), "≤ 50 µs", yes(ending <= 50));

  // Drawing and the whole frame, native.
  const build = benchmark(render, "BM_BuildLargestBoard");
  const buildLooks = benchmark(render, "BM_BuildLargestBoardChangingLooks").us;
  const boardCalls = need(build.counters.board_draw_calls, "the board's draw calls");
  const allCalls = need(build.counters.draw_calls, "the frame's draw calls");
  const instances = need(build.counters.instances, "instances");
  row("Native: draw calls, largest board (264 tiles, mixed looks)",
      `${boardCalls} for the board, ${allCalls} in all (${instances} instances)`, "≤ 12 (board)", yes(boardCalls <= 12));
  row("Native: building that frame's draw list", time(build.us), "≤ 2 ms", yes(build.us <= 2000));
  row("Native: the same, every tile changing its look", time(buildLooks), "≤ 2 ms", yes(buildLooks <= 2000));
  const flyIn = benchmark(frame, "BM_FrameWhileTilesFlyIn").us;
  const shuffling = benchmark(frame, "BM_FrameWhileAReshuffleMovesTiles").us;
  row("Native: whole play-screen frame (logic + draw list), largest level, tiles flying in", time(flyIn), "≤ 4 ms", yes(flyIn <= 4000));
  row("Native: the same while a reshuffle moves the tiles", time(shuffling), "≤ 4 ms", yes(shuffling <= 4000));

  // The browser.
  const lv = need(web.level, "the browser's frames");
  need(lv.median, "the browser's frame time");
  row(`Browser, CPU throttled 4×: frame CPU time (rAF callback), level ${lv.level} (largest), ${lv.viewport} CSS px at ratio 1, ${sig(lv.seconds)} s from its start, every frame`,
      `median ${sig(lv.median)} ms, p95 ${sig(lv.p95)} ms, max ${sig(lv.max)} ms; ${lv.over8} of ${lv.frames} frames over 8 ms (${sig(lv.fps)} frames/s)`);
  const dr = need(lv.drawing, "the frames that draw");
  row("Browser, CPU throttled 4×: the same, the frames that draw (a WebGL draw in the callback)",
      `median ${sig(dr.median)} ms, p95 ${sig(dr.p95)} ms, max ${sig(dr.max)} ms; ${dr.over8} of ${dr.frames} over 8 ms`,
      "≤ 8 ms (p95)", yes(dr.p95 <= 8));
  row("Browser, CPU throttled 4×: WebGL draw calls per frame, same frames (board and controls)",
      `median ${lv.drawCallsMedian}, max ${lv.drawCallsMax}`);
  // The largest level on a phone, beside the trivial page drawn as the game draws, in the same
  // browser.
  const phone = need(web.phone, "the phone figures");
  const aa = (on) => (on ? "with MSAA" : "without MSAA");
  const frames = (m) => m.frameMs ? `frame to frame median ${sig(m.frameMs.median)} ms, p95 ${sig(m.frameMs.p95)} ms` : "no frame";
  const gpu = (m) => m.gpuMsPerFrame === null ? "no frame" : `${sig(m.gpuMsPerFrame)} ms`;
  for (const run of phone.runs) {
    for (let i = 0; i < run.game.length; ++i) {
      const g = run.game[i], b = need(run.boxes[i], "the trivial page"), o = need(run.boxesOther[i], "the trivial page, other AA");
      row(`Browser, level ${lv.level} at ${g.viewport} CSS px, pixel ratio ${run.ratio}, ${sig(g.seconds)} s, the game ${aa(run.antialias)}: delivered frames (${frames(g)})`,
          `${sig(g.fps)} frames/s; trivial page (${lv.level === 211 ? 264 : "same count of"} boxes, instanced, flat-shaded) ${aa(run.antialias)} ${sig(b.fps)} frames/s; ${aa(!run.antialias)} ${sig(o.fps)} frames/s`,
          "≥ 70 % of the trivial page's, same AA", yes(g.fps >= 0.7 * b.fps));
      row("Browser, same: GPU process CPU per frame",
          `${gpu(g)} (${sig(g.gpuCores)} cores busy); trivial page ${aa(run.antialias)} ${gpu(b)}, ${aa(!run.antialias)} ${gpu(o)}`,
          "≤ 2× the trivial page's, same AA", yes(g.gpuMsPerFrame !== null && b.gpuMsPerFrame !== null && g.gpuMsPerFrame <= 2 * b.gpuMsPerFrame));
    }
  }
  // The screens that mostly stand still.
  const sc = need(web.screens, "the menu and the level list");
  const busy = (m) => m.gpuCores + m.pageCores;
  const screen = (m) => `${sig(m.fps)} frames/s drawn, GPU process ${m.gpuMsPerFrame === null ? "no frame" : `${sig(m.gpuMsPerFrame)} ms a frame`}, ` +
    `${sig(m.gpuCores)} cores busy there and ${sig(m.pageCores)} in the page (${sig(busy(m))} in all)`;
  const menuIdle = need(sc.menu, "the idle menu"), still = need(sc.listStill, "the level list standing still"), paging = need(sc.listPaging, "the level list paged");
  row(`Browser, ${sc.viewport} CSS px, pixel ratio ${sc.ratio}: the menu as it first shows (its model swinging), ${sig(menuIdle.seconds)} s`, screen(menuIdle));
  row("Browser, same: the level list standing still (its light sweeping over the previews)", screen(still),
      "no more cores than the idle menu", yes(busy(still) <= busy(menuIdle)));
  row(`Browser, same: the level list paged every 0.3 s (${paging.pages} pages for ${paging.taps} taps)`, screen(paging),
      "≥ 30 frames/s", yes(paging.fps >= 30));
  const dl = need(web.download, "the web download");
  const visits = [need(web.firstVisit, "the first visit"), need(web.firstVisitZh, "the first visit in Chinese")];
  const visitText = (v, name) => {
    const twice = v.fetchedTwice.length ? `fetched twice: ${v.fetchedTwice.join(", ")}` : "each file once";
    return `${name} ${v.bytes.toLocaleString("en")} B (uncompressed ${need(v.raw, "the uncompressed first visit").toLocaleString("en")} B), ` +
      `${Object.keys(v.files).length} files, ${twice}`;
  };
  row("Web: first visit in English and in Chinese, bytes as served (gzip by zopfli where the server compresses; the service worker's fetches included) and by a server that compresses nothing",
      `${visitText(visits[0], "English")}; ${visitText(visits[1], "Chinese")}`, "≤ 1.0 MB however served, each file once",
      yes(visits.every((v) => v.bytes <= 1e6 && v.raw <= 1e6 && !v.fetchedTwice.length)));
  row("Web: the WebAssembly, code (all but its data segments) and gzipped whole as served (zopfli) and by plain `gzip -9` (a static host's own compression)",
      `code ${(dl.wasm.code / 1024).toFixed(0)} KiB, data segments ${(dl.wasm.data / 1024).toFixed(0)} KiB; ${(dl.wasm.gzip / 1024).toFixed(1)} KiB as served, ${(need(dl.wasm.gzip9, "gzip -9") / 1024).toFixed(1)} KiB by gzip -9`,
      "code ≤ 450 KB, ≤ 170 KB gzipped either way", yes(dl.wasm.code <= 450e3 && dl.wasm.gzip <= 170e3 && dl.wasm.gzip9 <= 170e3));
  const ff = need(web.firstFrame, "the first frame");
  const ff4 = need(web.firstFrameThrottled, "the first frame with CPU 4x");
  const slow = need(web.firstFrameSlow, "the first frame on a slow network");
  row(`Web: navigation to first drawn frame, headless Chromium, localhost, median of ${ff.loads.length} fresh loads`,
      `${sig(need(ff.median, "first frame"))} ms (${ff.min}–${ff.max})`, "≤ 150 ms", yes(ff.median <= 150));
  row("Web: the same with the CPU throttled 4×", `${sig(need(ff4.median, "first frame 4x"))} ms (${ff4.min}–${ff4.max})`);
  row(`Web: the same on a ${(slow.downloadThroughput * 8 / 1e6).toFixed(1)} Mbit/s, ${slow.latency} ms RTT network (Chromium's emulation), median of ${slow.loads.length}`,
      `${sig(need(slow.median, "slow first frame"))} ms (${slow.min}–${slow.max})`, "≤ 2.5 s", yes(slow.median <= 2500));

  // The desktop build and the other two: the same start (first window mapped) and the same
  // memory figure for all three; Tilestack's first menu frame beside them.
  const ts = need(desktop.programs["Tilestack"], "Tilestack's start");
  const others = ["GNOME Mahjongg", "KMahjongg"].map((n) => [n, need(desktop.programs[n], `${n}'s start`)]);
  const n = desktop.runs;
  const fasterThanAll = others.every(([, o]) => ts.mappedMs < o.mappedMs);
  // Memory against KMahjongg, the other GL game (GNOME Mahjongg draws without GL here).
  const kmahjongg = need(desktop.programs["KMahjongg"], "KMahjongg's start");
  const smallerThanKMahjongg = ts.peakKb < kmahjongg.peakKb;
  const mesa = (o, who) => `${mib(need(o.mesaKb, `${who}'s Mesa libraries`))} of it in Mesa's GL driver and LLVM`;
  row(`Desktop start under Xvfb, median of ${n}: launch to first window mapped (xev MapNotify), Tilestack`,
      `${sig(need(ts.mappedMs, "Tilestack's window"))} ms`, "faster than both", yes(fasterThanAll));
  for (const [name, o] of others)
    row(`Desktop start: ${name} ${need(machine.versions?.[name], `${name}'s version`)}, launch to first window mapped`,
        `${sig(need(o.mappedMs, `${name}'s start`))} ms`);
  // First drawing: the first poll of the window's contents (xwd) that finds more than one colour.
  const drawn = need(ts.firstDrawnMs, "Tilestack's first drawing");
  row(`Desktop first drawing, median of ${n}, Mesa's shader cache warm: launch to the first window contents of more than one colour (xwd polled from the map on, about 10 ms a poll), Tilestack`,
      `${sig(drawn)} ms`, "≤ 120 ms", yes(drawn <= 120));
  for (const [name, o] of others)
    row(`Desktop first drawing: ${name}`, `${sig(need(o.firstDrawnMs, `${name}'s first drawing`))} ms`);
  const menu = need(ts.readyMs, "Tilestack's first menu frame");
  // The start scene shows the title for 0.75 s by design before the menu comes: the target is
  // for the rest of the way, the figure shows both.
  const menuFaster = others.every(([, o]) => menu - 750 < need(o.readyMs, `${o.command}'s first frame`));
  row("Desktop first menu frame: Tilestack, launch to its first menu frame on screen (swapped to the window), against the others' first drawing (their game is their first screen)",
      `${sig(menu)} ms: the start scene's own 0.75 s wait included, ${sig(menu - 750)} ms without it ` +
      `(menu scene created at ${sig(need(ts.menuCreatedMs, "Tilestack's menu scene"))} ms)`,
      "faster than both, the title's designed 0.75 s aside", yes(menuFaster));
  for (const [name, o] of others)
    row(`Desktop first menu frame: ${name} (its first drawing)`, `${sig(o.readyMs)} ms`);
  // Idle: cores busy at the first screen (Tilestack's menu with its turning model).
  const idle = need(ts.idleCores, "Tilestack's idle CPU");
  row(`Desktop idle CPU under Xvfb (Mesa llvmpipe): cores busy over ${desktop.idleSeconds} s from ${desktop.settleSeconds} s after the first menu frame (the others' first drawing), whole process, Tilestack at its menu`,
      `${idle.toFixed(3)} cores`, "≤ 0.25", yes(idle <= 0.25));
  for (const [name, o] of others)
    row(`Desktop idle CPU: ${name}`, `${need(o.idleCores, `${name}'s idle CPU`).toFixed(3)} cores`);
  row(`Desktop peak memory (VmHWM ${desktop.settleSeconds} s after the start: Tilestack's first menu frame, the others' first drawing), median of ${n}, Mesa's shader cache warm, windows of equal size (Tilestack's opened at KMahjongg's): Tilestack`,
      `${mib(need(ts.peakKb, "Tilestack's memory"))} (${mesa(ts, "Tilestack")}), window ${ts.window}`, "smaller than KMahjongg's", yes(smallerThanKMahjongg));
  for (const [name, o] of others)
    row(`Desktop peak memory: ${name}`, `${mib(need(o.peakKb, `${name}'s memory`))} (${mesa(o, name)}), window ${o.window}`);

  // The same starts with Mesa's shader cache emptied before each (a first start).
  const tsCold = need(desktopCold.programs["Tilestack"], "Tilestack's cold start");
  const kmCold = need(desktopCold.programs["KMahjongg"], "KMahjongg's cold start");
  const drawnCold = need(tsCold.firstDrawnMs, "Tilestack's cold first drawing");
  row(`Desktop first drawing, median of ${desktopCold.runs}, Mesa's shader cache emptied before each start: Tilestack`,
      `${sig(drawnCold)} ms`, "≤ 120 ms", yes(drawnCold <= 120));
  for (const name of ["GNOME Mahjongg", "KMahjongg"])
    row(`Desktop first drawing, cold shader cache: ${name}`, `${sig(need(desktopCold.programs[name]?.firstDrawnMs, `${name}'s cold first drawing`))} ms`);
  row(`Desktop peak memory, median of ${desktopCold.runs}, Mesa's shader cache emptied before each start, as above: Tilestack`,
      `${mib(need(tsCold.peakKb, "Tilestack's cold memory"))} (${mesa(tsCold, "Tilestack")}), window ${tsCold.window}`, "smaller than KMahjongg's", yes(tsCold.peakKb < kmCold.peakKb));
  for (const name of ["GNOME Mahjongg", "KMahjongg"]) {
    const o = need(desktopCold.programs[name], `${name}'s cold start`);
    row(`Desktop peak memory, cold shader cache: ${name}`, `${mib(need(o.peakKb, `${name}'s cold memory`))} (${mesa(o, name)}), window ${o.window}`);
  }

  // The bot.
  const cleared = botLines.filter((l) => l.cleared).length;
  const pairs = botLines.reduce((a, l) => a + l.pairs, 0);
  const reshuffles = botLines.reduce((a, l) => a + l.reshuffles, 0);
  const spreads = botLines.reduce((a, l) => a + l.spreads, 0);
  row("Bot: all levels, release, 60 frames per simulated second, seed 7, wall time, preferences in memory (no --prefs)",
      `${sig(botWallMs / 1000)} s (${cleared} of ${botLines.length} cleared, ${pairs} pairs, ${reshuffles} automatic reshuffles, ${spreads} spreads)`,
      "≤ 3 s", yes(botWallMs <= 3000));
  const fileCleared = botFileLines.filter((l) => l.cleared).length;
  row("Bot: the same with a preference file on the bench's disk (--prefs in build/bench: the game in progress saved after every pair, the records after every cleared level)",
      `${sig(botFileWallMs / 1000)} s (${fileCleared} of ${botFileLines.length} cleared)`, "≤ 3 s", yes(botFileWallMs <= 3000));

  // A busy machine's figures are marked as such, row by row.
  if (loaded) for (const r of rows) if (r[3]) r[3] += " (loaded)";
  const caption =
    `Tilestack benchmarks, ${machine.date}: ${machine.nproc} cores (nproc), ${machine.cpu}, ` +
    `load average ${machine.loadavg} at the start, ${loadEnd} at the end (1, 5 and 15 minutes), the highest 1-minute load before a step ${highest.toFixed(2)} ` +
    `against a limit of ${limit} (a quarter of the cores)` +
    (loaded ? ": LOADED, the machine was busy with other work and these figures are not a quiet machine's" : ": a quiet machine") +
    `; release builds; Chromium ${web.chromium}; ` +
    `every figure measured in this run of bench/run (${Math.round(args.elapsed)} s in all). ` +
    `The largest level is level ${args.largest} (0-based; the most pairs in the bot's run).`;
  const lines = [`**${caption}**`, "", "| measurement | figure | target | met |", "|---|---|---|---|"];
  for (const r of rows) lines.push(`| ${r.join(" | ")} |`);
  const text = lines.join("\n") + "\n";
  await fs.writeFile(path.join(dir, "results.md"), text);
  process.stdout.write(text);
}

main().catch((e) => {
  console.error(`bench table: ${e.message}`);
  process.exit(1);
});
