#!/usr/bin/env node
// The game in progress in the browser on a phone: a reload in the middle of a level gives the
// same board back through the menu's Continue, and so does Home; hiding the page pauses the game
// and saves it;
// Undo, Pause and Sound answer real touches; the sounds reach Web Audio and a pair buzzes.
//
//   node tests/e2e/resume.mjs [--build DIR] [--out DIR]
//
// DIR is a web build configured with -DTS_TEST_HOOKS=ON (default build/web-test). The board is
// compared through the saved game itself: the page is hidden before and after the reload, each
// time the game writes what it has (level, cells, faces, score, combination, hints, history)
// to local storage, and the two must be the same but for the clock and the view's last digits.
// Screenshots go to --out (default test-results/e2e/resume).
import path from "node:path";

import { LANDSCAPE, PHONE_1X, PORTRAIT, expect, noErrors, openPage, runSuite, waitForFrames } from "./browser.mjs";
import { query, removePair, plainSuite, tapObject, waitFor, waitForScene, waitGameTime } from "./query.mjs";

const ITEM = "tilestack.savedgame";

// The page told it is hidden, then shown again, as the browser tells it.
async function hideAndShow(page) {
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  const saved = await page.evaluate((k) => localStorage.getItem(k), ITEM);
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event("visibilitychange"));
  });
  return saved;
}

// The saved game's lines by key, without what moves on by itself (clock, view) and the checksum.
function board(text) {
  expect(text, "nothing saved");
  const lines = text.split("\n").filter((l) => l && !/^(clock|view|sum|chain) /.test(l));
  return lines.join("\n");
}

async function checkReload(browser, base, out, name, viewport) {
  const { context, page, record } = await openPage(browser, { ...PHONE_1X, viewport });
  try {
    // Every navigator.vibrate call is counted (Chromium has none to feel).
    await context.addInitScript(() => {
      window.testVibrations = [];
      navigator.vibrate = (ms) => (window.testVibrations.push(ms), true);
    });
    await page.goto(`${base}/index.html?seed=11&scene=MainGame`);
    await waitForFrames(page, 1);
    await waitFor(page, [], (q) => q.play?.canPick, "input to open");
    for (let i = 0; i < 4; ++i) await removePair(page);
    await page.screenshot({ path: path.join(out, `${name}-1-four-pairs.png`) });

    // The sounds went to Web Audio (started by the first touch) and each pair buzzed.
    const audio = await page.evaluate(() => ({
      buffers: Object.keys(Module.tilestackAudio?.buffers || {}).length,
      played: Module.tilestackAudio?.played || 0,
      state: Module.tilestackAudio?.ctx.state,
      vibrations: window.testVibrations.length,
    }));
    expect(audio.buffers === 9, `${audio.buffers} sounds in Web Audio`);
    expect(audio.played >= 8, `${audio.played} sounds played for four pairs`);
    expect(audio.vibrations === 4, `${audio.vibrations} vibrations for four pairs`);

    // Undo through its control, then a pair again.
    const before = await query(page);
    await tapObject(page, "Panel/Canvas/PlayControls/Pbx_Undo");
    await waitFor(page, [], (q) => q.play?.tiles === before.play.tiles + 2, "the undone pair back");
    await removePair(page);

    // Hidden: the game pauses and saves; the cover waits for Go on.
    const left = await hideAndShow(page);
    await waitFor(page, ["Panel/Canvas/PausePanel/Pbx_GoOn"], (q) => q.objects["Panel/Canvas/PausePanel/Pbx_GoOn"]?.top,
                  "the pause cover after the page was hidden");
    await page.screenshot({ path: path.join(out, `${name}-2-paused.png`) });
    const paused = await query(page);
    await waitGameTime(page, 1.5);
    expect((await query(page)).play.clock === paused.play.clock, "the clock ran while paused");
    expect(/\nlevel 0\n/.test(left) && /\nsteps 4\n/.test(left),
           `saved: ${left.split("\n").filter((l) => /^(level|steps|score) /.test(l)).join(", ")}`);
    const state = (await query(page)).play;

    // Loaded again mid-game (as after a discarded tab): the menu offers Continue, which gives the
    // same board back.
    await page.goto(`${base}/index.html?seed=12`);
    await waitForFrames(page, 1);
    await waitForScene(page, "Menu");
    await page.screenshot({ path: path.join(out, `${name}-3-menu-continue.png`) });
    await tapObject(page, "UIPanel/Continue");
    await waitForScene(page, "MainGame");
    const back = await waitFor(page, [], (q) => q.play?.canPick && q.play, "the continued game to open", 60000);
    expect(back.level === state.level && back.tiles === state.tiles && back.score === state.score &&
           back.hints === state.hints, `continued ${JSON.stringify(back)}, left ${JSON.stringify(state)}`);
    expect(back.camera.every((v, i) => Math.abs(v - state.camera[i]) < 1e-3), "the view moved");
    expect(Math.abs(back.elapsed - paused.play.elapsed) < 1.5, `clock ${back.elapsed} after ${paused.play.elapsed}`);
    await page.screenshot({ path: path.join(out, `${name}-4-continued.png`) });
    const again = await hideAndShow(page);
    expect(board(again) === board(left), `the board came back otherwise:\n${board(again).slice(0, 400)}\n--- left:\n${board(left).slice(0, 400)}`);
    await tapObject(page, "Panel/Canvas/PausePanel/Pbx_GoOn");
    await waitFor(page, [], (q) => q.play?.canPick, "input after Go on");

    // Home keeps the game: from the list back to the menu, Continue brings back the same board.
    await removePair(page);
    const atHome = (await query(page)).play;
    await tapObject(page, "Panel/Canvas/ControlPanel/Pbm_Home");
    await waitForScene(page, "LevelRandom");
    const kept = await page.evaluate((k) => localStorage.getItem(k), ITEM);
    expect(kept !== null, "Home ended the saved game");
    await page.screenshot({ path: path.join(out, `${name}-5-list-after-home.png`) });
    await waitGameTime(page, 0.6);
    await tapObject(page, "ControlPanel/Home");
    await waitForScene(page, "Menu");
    await page.screenshot({ path: path.join(out, `${name}-6-menu-after-home.png`) });
    await tapObject(page, "UIPanel/Continue");
    await waitForScene(page, "MainGame");
    const home = await waitFor(page, [], (q) => q.play?.canPick && q.play, "the game continued after Home", 60000);
    expect(home.level === atHome.level && home.tiles === atHome.tiles && home.score === atHome.score,
           `continued ${JSON.stringify(home)}, left by Home ${JSON.stringify(atHome)}`);
    expect(board(await hideAndShow(page)) === board(kept), "the board continued after Home is not the one left");
    await page.screenshot({ path: path.join(out, `${name}-7-continued-after-home.png`) });
    noErrors(record);
  } finally {
    await context.close();
  }
}

// A saved game that does not read back: dropped with a log line, the menu as always.
async function checkForeign(browser, base, out) {
  const { context, page, record } = await openPage(browser, { ...PHONE_1X, viewport: LANDSCAPE });
  try {
    await context.addInitScript((k) => {
      if (!sessionStorage.getItem("seeded")) {
        sessionStorage.setItem("seeded", "1");
        localStorage.setItem(k, "tilestack saved game\nversion 1\nlevel 3\n(cut)");
        localStorage.setItem("tilestack:SelStyle", "2");
      }
    }, ITEM);
    await page.goto(`${base}/index.html`);
    await waitForFrames(page, 1);
    await waitForScene(page, "Menu");
    await waitFor(page, [], () => record.lines.some((l) => l.includes("Saved game dropped: cut short")), "the log line");
    const q = await query(page, ["UIPanel/Continue"]);
    expect(!q.objects["UIPanel/Continue"]?.top, "Continue offered for a broken saved game");
    expect((await page.evaluate((k) => localStorage.getItem(k), ITEM)) === null, "the broken saved game stays");
    expect((await page.evaluate(() => localStorage.getItem("tilestack:SelStyle"))) === "2", "the settings were lost");
    await page.screenshot({ path: path.join(out, "foreign-menu.png") });
    noErrors(record);
  } finally {
    await context.close();
  }
}

runSuite("resume", async () => {
  const { args, site } = await plainSuite(process.argv.slice(2), "resume");
  return {
    root: site,
    checks: async ({ browser, base, check }) => {
      await check("a reload mid-game continues the same board, landscape",
                  () => checkReload(browser, base, args.out, "landscape", LANDSCAPE));
      await check("a reload mid-game continues the same board, portrait",
                  () => checkReload(browser, base, args.out, "portrait", PORTRAIT));
      await check("a saved game that does not read back is dropped", () => checkForeign(browser, base, args.out));
    },
  };
});
