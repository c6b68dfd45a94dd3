#!/usr/bin/env node
// Every screen of the screens list (tests/screens/screens.json) on a phone (portrait and
// landscape, at a pixel ratio of 1: the controls' rectangles in CSS px are the same as at 3, to
// the last digit, and SwiftShader draws them several times faster), in English and in Chinese (the
// browser's language zh-CN): the menu with its banner, the help, the interstitial, the level list,
// the play screen, Restart's question (Cancel keeps the game, Restart deals anew), the pause cover
// and the final panel of a level played by taps (with its time and best). On each, every control
// that takes presses is at least 44 CSS px on each side and lies under a folder the list gives for
// that screen, and each listed folder shows a control; in Chinese no shown text has a Latin
// letter. A screenshot of each screen goes to --out.
//
//   node tests/e2e/screens.mjs [--build DIR] [--out DIR] [--only portrait|landscape|small] [--lang en|zh]
//
// small: 568x320, the smallest supported phone, on its own.
//
// DIR is a web build configured with -DTS_TEST_HOOKS=ON (default build/web-test).
import { promises as fs } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { LANDSCAPE, PHONE_1X, PORTRAIT, expect, noErrors, openPage, runSuite } from "./browser.mjs";
import { playToTheEnd, query, removePair, requireTestBuild, tapObject, waitFor, waitForScene, waitGameTime } from "./query.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "..", "..");

const SHAPES = { portrait: PORTRAIT, landscape: LANDSCAPE };
// The smallest supported phone, walked only when asked for (--only small).
const SMALL = { width: 568, height: 320 };
const LANGUAGES = { en: "en-US", zh: "zh-CN" };
const MIN_SIDE = 44; // CSS px

function parseArgs(argv) {
  const args = { build: path.join(repo, "build", "web-test"), out: path.join(repo, "test-results", "e2e", "screens"), only: null, lang: null };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === "--build") args.build = path.resolve(argv[++i]);
    else if (argv[i] === "--out") args.out = path.resolve(argv[++i]);
    else if (argv[i] === "--only") args.only = argv[++i];
    else if (argv[i] === "--lang") args.lang = argv[++i];
    else throw new Error(`unknown option ${argv[i]} (options: --build DIR --out DIR --only SHAPE --lang en|zh)`);
  }
  return args;
}

// The list of screens and the folders of their controls, {lang} filled in.
async function listedScreens(lang) {
  const list = JSON.parse(await fs.readFile(path.join(repo, "tests", "screens", "screens.json"), "utf8"));
  const fill = (folders) => (folders || []).map((f) => f.replace("{lang}", lang));
  return list.screens.map((s) => ({ ...s, controls: fill(s.controls), beneath: fill(s.beneath) }));
}

const under = (p, folder) => p === folder || p.startsWith(`${folder}/`);

// What is wrong on the screen as it stands: controls under 44 px, controls the list does not
// name and listed folders without a control, and in Chinese texts with a Latin letter. `seen`
// counts the controls and texts looked at.
async function problemsNow(page, screen, chinese, seen) {
  const q = await query(page, ["#controls", "#texts"]);
  const problems = [];
  const controls = q.objects["#controls"];
  expect(controls.length > 0, `no controls on ${q.scene}`);
  if (q.scene !== screen.scene) problems.push(`shows scene ${q.scene}, the list says ${screen.scene}`);
  const folders = [...screen.controls, ...screen.beneath];
  for (const c of controls) {
    const [l, t, r, b] = c.rect;
    if (Math.min(r - l, b - t) < MIN_SIDE - 0.01) problems.push(`${c.path} is ${(r - l).toFixed(1)} x ${(b - t).toFixed(1)} px`);
    if (!folders.some((f) => under(c.path, f))) problems.push(`${c.path} is under no folder the list gives`);
  }
  for (const f of folders) if (!controls.some((c) => under(c.path, f))) problems.push(`${f} shows no control`);
  const texts = q.objects["#texts"];
  if (chinese)
    for (const t of texts) if (/[A-Za-z]/.test(t.text)) problems.push(`${t.path} reads "${t.text}"`);
  seen.controls += controls.length;
  seen.texts += texts.length;
  return problems;
}

// How the walk brings each listed screen up, from the one before it; a step resolves once its
// screen shows, to what leaves it (if anything) before the next.
const WALK = Object.fromEntries([
  ["menu", async (page) => {
    await waitForScene(page, "Menu");
    await waitGameTime(page, 0.6);
    await waitFor(page, ["HouseAds/Banner"], (q) => q.objects["HouseAds/Banner"], "the banner", 10000);
  }],
  ["help", async (page, { chinese, width, height }) => {
    await tapObject(page, "UIPanel/Help");
    const dialog = `UIPanel/HelpDialog_${chinese ? "zh" : "en"}`;
    await waitFor(page, [dialog], (q) => q.objects[dialog], "the help", 5000);
    await waitGameTime(page, 0.4);
    return async () => { // a tap anywhere closes it
      await page.touchscreen.tap(width / 2, height / 2);
      await waitFor(page, [dialog], (q) => !q.objects[dialog], "the help to close", 5000);
      await waitGameTime(page, 0.3);
    };
  }],
  ["interstitial", async (page) => {
    await tapObject(page, "UIPanel/Play");
    await waitForScene(page, "LevelRandom");
    const close = "HouseAds/Interstitial/Close";
    await waitFor(page, [close], (q) => q.objects[close]?.top, "the interstitial", 10000);
    return async () => {
      await tapObject(page, close);
      await waitFor(page, [close], (q) => !q.objects[close], "the interstitial to close", 5000);
    };
  }],
  ["level list", async (page) => {
    await waitGameTime(page, 0.3);
  }],
  ["play", async (page) => {
    // A tap on the first level's preview (its model, not its Play button) opens it.
    await tapObject(page, "ControlPanel/View1/Preview");
    await waitForScene(page, "MainGame");
    const start = await waitFor(page, [], (q) => q.play?.canPick && q.play, "the level to start", 60000);
    expect(start.level === 0, `the first preview opened level ${start.level}`);
  }],
  ["restart question", async (page) => {
    // Restart asks first: Cancel goes back to the same game, Restart deals anew.
    const first = await removePair(page);
    await tapObject(page, "Panel/Canvas/PlayControls/Pbx_Restart");
    const panel = "Panel/Canvas/RestartPanel";
    await waitFor(page, [panel], (q) => q.objects[panel], "Restart's question", 5000);
    await waitGameTime(page, 0.3);
    return async () => {
      await tapObject(page, `${panel}/Box/Pbx_RestartNo`);
      const back = await waitFor(page, [panel], (q) => !q.objects[panel] && q.play?.canPick && q.play, "the game after Cancel", 5000);
      expect(back.tiles === first.tiles && back.score === first.score,
             `Cancel left ${back.tiles} tiles and ${back.score} points, not ${first.tiles} and ${first.score}`);
      await tapObject(page, "Panel/Canvas/PlayControls/Pbx_Restart");
      await waitFor(page, [panel], (q) => q.objects[panel], "Restart's question again", 5000);
      await tapObject(page, `${panel}/Box/Pbx_RestartYes`);
      const fresh = await waitFor(page, [], (q) => q.play?.canPick && q.play.tiles === first.tiles + 2 && q.play.score === 0 && q.play,
                                  "a new deal of the level", 60000);
      expect(fresh.level === first.level, `Restart opened level ${fresh.level}, not ${first.level}`);
    };
  }],
  ["pause", async (page) => {
    await tapObject(page, "Panel/Canvas/PlayControls/Pbx_Pause");
    await waitFor(page, ["Panel/Canvas/PausePanel"], (q) => q.objects["Panel/Canvas/PausePanel"], "the pause cover", 5000);
    return async () => {
      await tapObject(page, "Panel/Canvas/PausePanel/Pbx_GoOn");
      await waitFor(page, ["Panel/Canvas/PausePanel"], (q) => !q.objects["Panel/Canvas/PausePanel"], "the pause cover to go", 5000);
    };
  }],
  ["final panel", async (page) => {
    const end = await playToTheEnd(page);
    await waitGameTime(page, 0.5);
    // The result: the score, the time of the clear and the best, New best on a first clear.
    const fp = "Panel/Canvas/FinalPanel/";
    const q = await query(page, [`${fp}FinalTime`, `${fp}FinalBest`, `${fp}FinalNewBest`, "Panel/Canvas/ControlPanel/Text_Time"]);
    expect(/^\d\d:\d\d$/.test(q.objects[`${fp}FinalTime`]?.text ?? ""), `the time reads "${q.objects[`${fp}FinalTime`]?.text}"`);
    expect(q.objects[`${fp}FinalTime`].text === q.objects["Panel/Canvas/ControlPanel/Text_Time"]?.text, "the result's time is not the clock's");
    expect(q.objects[`${fp}FinalBest`]?.text === String(end.score), `best "${q.objects[`${fp}FinalBest`]?.text}" after a first clear of ${end.score}`);
    expect(q.objects[`${fp}FinalNewBest`], "no New best on a first clear");
  }],
]);

async function walk(browser, base, out, shape, lang) {
  const viewport = shape === "small" ? SMALL : SHAPES[shape];
  const chinese = lang === "zh";
  const { context, page, record } = await openPage(browser, { viewport, ...PHONE_1X, locale: LANGUAGES[lang] });
  const problems = [];
  const seen = { controls: 0, texts: 0 };
  try {
    await page.goto(`${base}/index.html?seed=7`);
    const screens = await listedScreens(lang);
    for (const [i, screen] of screens.entries()) {
      const bringUp = WALK[screen.name];
      expect(bringUp, `the walk does not reach the listed ${screen.name}`);
      const leave = await bringUp(page, { chinese, ...viewport });
      await page.screenshot({ path: path.join(out, `${lang}-${shape}-${i + 1}-${screen.name.replace(" ", "-")}.png`) });
      for (const p of await problemsNow(page, screen, chinese, seen)) problems.push(`${screen.name}: ${p}`);
      if (leave) await leave();
    }
    console.log(`     ${lang} ${shape}: ${screens.length} screens, ${seen.controls} controls and ${seen.texts} texts looked at`);
    expect(problems.length === 0, problems.join("\n"));
    noErrors(record);
  } catch (e) {
    await page.screenshot({ path: path.join(out, `${lang}-${shape}-failed.png`) }).catch(() => {});
    throw e;
  } finally {
    await context.close();
  }
}

runSuite("screens", async () => {
  const args = parseArgs(process.argv.slice(2));
  const site = path.join(args.build, "site");
  await requireTestBuild(site);
  await fs.mkdir(args.out, { recursive: true });
  return {
    root: site,
    // The two shapes of a language walk side by side, each in its own context: most of a walk
    // is waiting for the game's animations, not work.
    checks: async ({ browser, base, check }) => {
      for (const lang of Object.keys(LANGUAGES).filter((l) => !args.lang || l === args.lang))
        await Promise.all((args.only === "small" ? ["small"] : Object.keys(SHAPES).filter((s) => !args.only || s === args.only)).map((shape) =>
          check(`${lang} ${shape}: every control at least ${MIN_SIDE} px${lang === "zh" ? ", no Latin letter in any text" : ""}`,
                () => walk(browser, base, args.out, shape, lang))));
    },
  };
});
