#!/usr/bin/env node
// Runs browser suites one after another in one Chromium: each suite file registers its checks
// (runSuite in browser.mjs) instead of starting a browser of its own, and gets the command line
// it would be given alone. Each suite's checks get their own server and their own contexts, so
// they see what they would see alone; only the start of the browser is shared.
//
//   node tests/e2e/run.mjs --build DIR --out DIR [--args SUITE=OPTIONS]... SUITE...
//
// SUITE is a file name of tests/e2e without .mjs (smoke, game, ...). Its screenshots go to
// --out/SUITE, the game suite's to --out itself. `--args "game=--only portrait"` passes options to
// one suite. Prints each suite's result and time, then one closing line over all of them;
// exits 0 when at least one check ran and none failed.
import path from "node:path";
import { parseArgs } from "node:util";
import { fileURLToPath, pathToFileURL } from "node:url";

import { launchChromium, runChecks, sharedRun } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));

function readArgs(argv) {
  const { values, positionals } = parseArgs({
    args: argv,
    allowPositionals: true,
    options: { build: { type: "string" }, out: { type: "string" }, args: { type: "string", multiple: true } },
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
  return { build: path.resolve(values.build), out: path.resolve(values.out), extra, suites: positionals };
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

  let { browser, launch } = await launchChromium();
  const results = [];
  const totals = { passed: 0, failed: 0 };
  const argv = process.argv;
  try {
    for (const s of suites) {
      const started = Date.now();
      if (!browser.isConnected()) ({ browser, launch } = await launchChromium()); // one before crashed it
      const out = s.name === "game" ? args.out : path.join(args.out, s.name);
      console.log(`--- ${s.name} (tests/e2e/${s.name}.mjs)`);
      let ok = false;
      try {
        // The suite reads its options from the command line, as when it runs alone.
        process.argv = [argv[0], s.file, "--build", args.build, "--out", out, ...(args.extra[s.name] || [])];
        const suite = await s.prepare();
        process.argv = argv;
        const runner = await runChecks(suite, { browser, launch });
        ok = runner.summary();
        totals.passed += runner.counts.passed;
        totals.failed += runner.counts.failed;
      } catch (e) {
        process.argv = argv;
        console.log(`FAIL ${s.name}: ${e.stack || e.message}`);
        ++totals.failed;
      }
      results.push(`${ok ? "ok  " : "FAIL"} ${s.name} (tests/e2e/${s.name}.mjs, ${seconds(started)})`);
    }
  } finally {
    await browser.close();
  }
  console.log("\ne2e suites:");
  for (const r of results) console.log(`  ${r}`);
  console.log(`${totals.passed} passed, ${totals.failed} failed`);
  process.exit(totals.failed === 0 && totals.passed > 0 ? 0 : 1);
})().catch((e) => {
  console.error(`run.mjs: ${e.stack || e.message}`);
  process.exit(1);
});
