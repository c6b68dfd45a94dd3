#!/usr/bin/env node
// Runs browser suites in one Chromium, a few at a time: each suite file registers its checks
// (runSuite in browser.mjs) instead of starting a browser of its own, and gets the command line
// it would be given alone. Each suite's checks get their own server and their own contexts, so
// they see what they would see alone; only the browser is shared. Most of a suite's time is the
// game's animations and locks running at the game's own speed, so suites side by side finish
// sooner than one after another, as long as the pages keep their frame rate.
//
//   node tests/e2e/run.mjs --build DIR --out DIR [--jobs N] [--args SUITE=OPTIONS]... SUITE...
//
// SUITE is a file name of tests/e2e without .mjs (smoke, game, ...); they start in the order
// given, so give the longest first. Its screenshots go to --out/SUITE, the game suite's to --out
// itself. `--args "game=--only portrait"` passes options to one suite. --jobs: suites at once
// (default $TS_E2E_JOBS, else one more than the cores this process may use, at most 4); 1 runs
// them one after another. A suite's lines are printed together when it ends, then its result
// and time; one closing line over all of them. Exits 0 when at least one check ran and none
// failed.
import { AsyncLocalStorage } from "node:async_hooks";
import os from "node:os";
import path from "node:path";
import { format, parseArgs } from "node:util";
import { fileURLToPath, pathToFileURL } from "node:url";

import { launchChromium, runChecks, sharedRun } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));

function readArgs(argv) {
  const { values, positionals } = parseArgs({
    args: argv,
    allowPositionals: true,
    options: {
      build: { type: "string" }, out: { type: "string" }, jobs: { type: "string" },
      args: { type: "string", multiple: true },
    },
  });
  // --args SUITE=OPTIONS
  const extra = {};
  for (const given of values.args || []) {
    const at = given.indexOf("=");
    if (at < 1) throw new Error(`--args ${given}: give SUITE=OPTIONS`);
    extra[given.slice(0, at)] = given.slice(at + 1).split(/\s+/).filter(Boolean);
  }
  if (!values.build || !values.out || positionals.length === 0)
    throw new Error("usage: run.mjs --build DIR --out DIR [--args SUITE=OPTIONS]... SUITE...");
  const jobs = Number(values.jobs ?? process.env.TS_E2E_JOBS ?? Math.min(4, os.availableParallelism() + 1));
  if (!Number.isInteger(jobs) || jobs < 1) throw new Error(`--jobs ${values.jobs}: give a whole number from 1`);
  return { build: path.resolve(values.build), out: path.resolve(values.out), extra, jobs, suites: positionals };
}

const seconds = (from) => `${((Date.now() - from) / 1000).toFixed(0)} s`;

(async () => {
  const args = readArgs(process.argv.slice(2));
  sharedRun.suites = [];
  const suites = [];
  for (const name of args.suites) {
    const file = path.join(here, `${name}.mjs`);
    await import(pathToFileURL(file).href);
    const registered = sharedRun.suites.pop();
    if (!registered) throw new Error(`${file} registered no suite`);
    suites.push({ ...registered, file, name });
  }

  // Each suite's options are read one suite at a time: a suite reads them from the command
  // line, as when it runs alone.
  const argv = process.argv;
  for (const s of suites) {
    const out = s.name === "game" ? args.out : path.join(args.out, s.name);
    process.argv = [argv[0], s.file, "--build", args.build, "--out", out, ...(args.extra[s.name] || [])];
    try {
      s.suite = await s.prepare();
    } catch (e) {
      s.error = e;
    } finally {
      process.argv = argv;
    }
  }

  // What a suite prints goes to its own lines, printed together when it ends.
  const lines = new AsyncLocalStorage();
  const print = console.log;
  console.log = (...a) => {
    const own = lines.getStore();
    if (own) own.push(format(...a));
    else print(...a);
  };

  let { browser, launch } = await launchChromium();
  let relaunching = null;
  // A suite before may have crashed the browser: the next starts a new one (once for all).
  const liveBrowser = async () => {
    if (!browser.isConnected()) {
      relaunching ??= launchChromium().then((b) => {
        ({ browser, launch } = b);
        relaunching = null;
      });
      await relaunching;
    }
    return { browser, launch };
  };
  const results = [];
  const totals = { passed: 0, failed: 0 };
  const runOne = async (s) => {
    const started = Date.now();
    const own = [`--- ${s.name} (tests/e2e/${s.name}.mjs)`];
    let ok = false;
    await lines.run(own, async () => {
      try {
        if (s.error) throw s.error;
        const runner = await runChecks(s.suite, await liveBrowser());
        ok = runner.summary();
        totals.passed += runner.counts.passed;
        totals.failed += runner.counts.failed;
      } catch (e) {
        console.log(`FAIL ${s.name}: ${e.stack || e.message}`);
        ++totals.failed;
      }
    });
    print(own.join("\n"));
    results.push({ at: suites.indexOf(s), line: `${ok ? "ok  " : "FAIL"} ${s.name} (tests/e2e/${s.name}.mjs, ${seconds(started)})` });
  };
  try {
    const queue = [...suites];
    const worker = async () => {
      for (let s; (s = queue.shift());) await runOne(s);
    };
    await Promise.all(Array.from({ length: Math.min(args.jobs, suites.length) }, worker));
  } finally {
    console.log = print;
    await browser.close();
  }
  console.log("\ne2e suites:");
  for (const r of results.sort((a, b) => a.at - b.at)) console.log(`  ${r.line}`);
  console.log(`${totals.passed} passed, ${totals.failed} failed`);
  process.exit(totals.failed === 0 && totals.passed > 0 ? 0 : 1);
})().catch((e) => {
  console.error(`run.mjs: ${e.stack || e.message}`);
  process.exit(1);
});
