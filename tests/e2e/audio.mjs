#!/usr/bin/env node
// Sound in the browser when Web Audio misbehaves: a call that throws turns the sound off with one
// line in the log and the game plays on; a context that starts running late (some browsers take
// up to two seconds after the first tap) still plays the sounds asked for before it ran.
//
//   node tests/e2e/audio.mjs [--build DIR] [--out DIR]
//
// DIR is a web build configured with -DTS_TEST_HOOKS=ON (default build/web-test). Every buffer
// source started is counted in the page, apart from the game's own counts.
import path from "node:path";

import { LANDSCAPE, PHONE_1X, expect, frames, noErrors, openPage, runSuite, sleep, waitForFrames } from "./browser.mjs";
import { removePair, plainSuite, waitFor } from "./query.mjs";


// Counts every buffer source that starts, before the page's own scripts run.
function countStarts() {
  window.testStarts = 0;
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...rest) {
    ++window.testStarts;
    return start.apply(this, rest);
  };
}

// The ways Web Audio fails, each put in place before the page's scripts run.
const FAULTS = {
  "the AudioContext cannot be made": () => {
    window.AudioContext = function () { throw new DOMException("no audio device", "NotSupportedError"); };
  },
  "createBuffer throws": () => {
    AudioContext.prototype.createBuffer = () => { throw new DOMException("out of memory", "NotSupportedError"); };
  },
  "createBufferSource throws": () => {
    AudioContext.prototype.createBufferSource = () => { throw new DOMException("closed", "InvalidStateError"); };
  },
};

async function openGame(browser, base, fault) {
  const opened = await openPage(browser, { ...PHONE_1X, viewport: LANDSCAPE });
  await opened.context.addInitScript(countStarts);
  if (fault) await opened.context.addInitScript(fault);
  await opened.page.goto(`${base}/index.html?seed=5&scene=MainGame`);
  await waitForFrames(opened.page, 1);
  await waitFor(opened.page, [], (q) => q.play?.canPick, "input to open");
  return opened;
}

async function checkFault(browser, base, out, name, fault) {
  const { context, page, record } = await openGame(browser, base, fault);
  try {
    // Two pairs: the first sounds meet the fault; the game must go on to the second.
    await removePair(page);
    await removePair(page);
    const before = await frames(page);
    await sleep(300);
    expect((await frames(page)) > before, "the frames stopped");
    const said = record.lines.filter((l) => l.includes("Web Audio failed"));
    expect(said.length === 1, `${said.length} lines about the failure: ${said.join(" | ")}`);
    expect(/goes on without sound/.test(said[0]), said[0]);
    await page.screenshot({ path: path.join(out, `${name.replace(/\W+/g, "-")}.png`) });
    noErrors(record);
  } finally {
    await context.close();
  }
}

// The context runs only once the game has asked for two sounds (the first pair's picks; at most
// 30 s after it is first asked to run), however slowly the test's taps come.
async function checkLateStart(browser, base) {
  const late = () => {
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...rest) {
        super(...rest);
        super.suspend();
      }
      resume() {
        if (!this.testGate)
          this.testGate = new Promise((r) => {
            const end = performance.now() + 30000;
            const poll = setInterval(() => {
              if (Module.tilestackAudio?.played >= 2 || performance.now() > end) {
                clearInterval(poll);
                r();
              }
            }, 20);
          }).then(() => {
            window.testAskedBeforeRunning = Module.tilestackAudio.played;
            return super.resume();
          });
        return this.testGate;
      }
    };
  };
  const { context, page, record } = await openGame(browser, base, late);
  try {
    await removePair(page);
    await page.waitForFunction(() => window.testAskedBeforeRunning !== undefined, null, { timeout: 40000 });
    await sleep(500);
    const seen = await page.evaluate(() => ({
      before: window.testAskedBeforeRunning, asked: Module.tilestackAudio.played, started: window.testStarts,
    }));
    expect(seen.before >= 2, `only ${seen.before} sounds asked for before the context ran (the test's taps were slow)`);
    expect(seen.started === seen.asked, `${seen.started} sounds started of ${seen.asked} asked for`);
    noErrors(record);
  } finally {
    await context.close();
  }
}

runSuite("audio", async () => {
  const { args, site } = await plainSuite(process.argv.slice(2), "audio");
  return {
    root: site,
    checks: async ({ browser, base, check }) => {
      for (const [name, fault] of Object.entries(FAULTS))
        await check(`${name}: one line, play goes on`, () => checkFault(browser, base, args.out, name, fault));
      await check("sounds asked for before the context runs are played", () => checkLateStart(browser, base));
    },
  };
});
