// What a frame costs the browser as a whole, measured from outside the page: the frames the page
// delivers in a few seconds (animation frames in which it drew), the time from
// one frame to the next, and the CPU time of Chromium's GPU process over the same seconds
// (SwiftShader draws on the CPU there, so that is the GPU's work) divided by the frames.
//
// The yardstick is a trivial page (boxesPage) that draws the same number of boxes as the level
// has tiles, one instanced draw call, flat-shaded with depth, filling about as much of the
// screen as the board does, with the WebGL context a page gets when it asks for nothing.
//
// Used by bench/web.mjs; also on its own:
//   node bench/gpu.mjs --boxes 264 [--viewport 390x844] [--ratio 3] [--seconds 5] [--antialias 0]

export const pause = (ms) => new Promise((r) => setTimeout(r, ms));

export function median(values) {
  const s = [...values].sort((a, b) => a - b);
  if (s.length === 0) return NaN;
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

export function percentile(values, p) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.max(0, Math.ceil((p / 100) * s.length) - 1))];
}

// Seconds of CPU the GPU process has used so far (SystemInfo.getProcessInfo, browser session).
async function gpuCpuSeconds(browserCdp) {
  const { processInfo } = await browserCdp.send("SystemInfo.getProcessInfo");
  const gpu = processInfo.filter((p) => p.type.toLowerCase() === "gpu");
  if (!gpu.length) throw new Error("no GPU process among the browser's processes");
  return gpu.reduce((a, p) => a + p.cpuTime, 0);
}

// Runs in the page: records the time of every animation frame from now on in which the page
// drew with WebGL (a page that skips frames where nothing changes delivers only those it draws).
function startFrameClock() {
  const clock = { times: [], on: true, drew: false };
  window.__frameClock = clock;
  const proto = WebGL2RenderingContext.prototype;
  for (const name of ["drawArrays", "drawElements", "drawArraysInstanced", "drawElementsInstanced", "drawRangeElements"]) {
    const draw = proto[name];
    proto[name] = function (...args) {
      clock.drew = true;
      return draw.apply(this, args);
    };
  }
  const tick = (t) => {
    if (!clock.on) return;
    if (clock.drew) clock.times.push(t);
    clock.drew = false;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// Measures `seconds` of the page as it is: { fps, frames, seconds, gpuMsPerFrame, gpuCores,
// frameMs: { median, p95, max } }. A low frame rate is a figure, never an error; no frame at all
// in that time is reported as 0 frames a second.
export async function measureFrames(page, browserCdp, seconds) {
  await page.evaluate(startFrameClock);
  await pause(300); // the clock's first frames
  const cpu0 = await gpuCpuSeconds(browserCdp);
  const n0 = await page.evaluate(() => window.__frameClock.times.length);
  const wall0 = Date.now();
  await pause(seconds * 1000);
  const cpu1 = await gpuCpuSeconds(browserCdp);
  const wall = (Date.now() - wall0) / 1000;
  const times = await page.evaluate(() => {
    window.__frameClock.on = false;
    return window.__frameClock.times;
  });
  const mine = times.slice(Math.max(0, n0 - 1));
  const gaps = [];
  for (let i = 1; i < mine.length; ++i) gaps.push(mine[i] - mine[i - 1]);
  const frames = gaps.length;
  const span = frames ? (mine[mine.length - 1] - mine[0]) / 1000 : wall;
  const gpuSeconds = cpu1 - cpu0;
  return {
    frames,
    seconds: span,
    fps: frames ? frames / span : 0,
    gpuMsPerFrame: frames ? (gpuSeconds * 1000) / frames : null,
    gpuCores: gpuSeconds / wall,
    frameMs: frames
      ? { median: median(gaps), p95: percentile(gaps, 95), max: Math.max(...gaps) }
      : null,
  };
}

// The trivial page: `count` boxes of the tile's proportions in a few layers, spread over about
// the part of the screen the board takes, drawn by one instanced call each frame.
export function boxesPage(count, { antialias = null } = {}) {
  const attrs = antialias === null ? "" : JSON.stringify({ antialias: !!antialias });
  return `<!doctype html><html><head><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;height:100%;overflow:hidden;background:#123a2d}canvas{position:fixed;left:0;top:0;width:100%;height:100%}</style>
</head><body><canvas id="c"></canvas><script>
const canvas = document.getElementById("c");
const gl = canvas.getContext("webgl2"${attrs ? ", " + attrs : ""});
const vs = \`#version 300 es
layout(location=0) in vec3 p; layout(location=1) in vec3 n; layout(location=2) in vec3 o;
uniform mat4 vp; flat out float shade;
void main() { shade = 0.55 + 0.45 * max(dot(n, normalize(vec3(0.3, 0.5, -0.8))), 0.0);
  gl_Position = vp * vec4(p + o, 1.0); }\`;
const fs = \`#version 300 es
precision mediump float; flat in float shade; out vec4 c;
void main() { c = vec4(vec3(0.95, 0.93, 0.86) * shade, 1.0); }\`;
function sh(t, s) { const x = gl.createShader(t); gl.shaderSource(x, s); gl.compileShader(x); return x; }
const prog = gl.createProgram();
gl.attachShader(prog, sh(gl.VERTEX_SHADER, vs)); gl.attachShader(prog, sh(gl.FRAGMENT_SHADER, fs));
gl.linkProgram(prog); gl.useProgram(prog);
// A box of the tile's size: 0.26 x 0.30 x 0.17.
const hx = 0.13, hy = 0.15, hz = 0.085, v = [], idx = [];
const sides = [[0,1,2],[0,2,1],[1,2,0]];
for (const [a, b, c] of sides) for (const s of [-1, 1]) {
  const base = v.length / 6, h = [hx, hy, hz];
  for (const [i, j] of [[-1,-1],[1,-1],[1,1],[-1,1]]) {
    const q = [0,0,0], nn = [0,0,0];
    q[c] = s * h[c]; q[a] = i * h[a]; q[b] = j * h[b]; nn[c] = s;
    v.push(...q, ...nn);
  }
  idx.push(base, base+1, base+2, base, base+2, base+3);
}
const vao = gl.createVertexArray(); gl.bindVertexArray(vao);
const vb = gl.createBuffer(); gl.bindBuffer(gl.ARRAY_BUFFER, vb);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(v), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0); gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 24, 0);
gl.enableVertexAttribArray(1); gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 24, 12);
const ib = gl.createBuffer(); gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, ib);
gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array(idx), gl.STATIC_DRAW);
const COUNT = ${count};
const layers = 5, perLayer = Math.ceil(COUNT / layers);
const offsets = new Float32Array(COUNT * 3);
function place(aspect) {
  // Each layer a grid a little smaller than the one under it, like a stack of tiles.
  let k = 0;
  for (let l = 0; l < layers && k < COUNT; ++l) {
    const n = Math.min(perLayer, COUNT - k);
    const cols = Math.max(1, Math.round(Math.sqrt(n * (aspect > 1 ? 1.6 : 0.9))));
    const rows = Math.ceil(n / cols);
    for (let i = 0; i < n; ++i, ++k) {
      const x = (i % cols) - (cols - 1) / 2, y = Math.floor(i / cols) - (rows - 1) / 2;
      offsets.set([x * 0.27 + l * 0.05, y * 0.31 + l * 0.05, -l * 0.17], k * 3);
    }
  }
}
const ob = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, ob);
gl.enableVertexAttribArray(2); gl.vertexAttribPointer(2, 3, gl.FLOAT, false, 12, 0);
gl.vertexAttribDivisor(2, 1);
const vpLoc = gl.getUniformLocation(prog, "vp");
gl.enable(gl.DEPTH_TEST); gl.enable(gl.CULL_FACE);
let placedFor = 0;
function frame() {
  const w = Math.round(canvas.clientWidth * devicePixelRatio), h = Math.round(canvas.clientHeight * devicePixelRatio);
  if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
  const aspect = w / h;
  if (placedFor !== aspect) { place(aspect); gl.bindBuffer(gl.ARRAY_BUFFER, ob); gl.bufferData(gl.ARRAY_BUFFER, offsets, gl.STATIC_DRAW); placedFor = aspect; }
  gl.viewport(0, 0, w, h);
  gl.clearColor(0.07, 0.23, 0.18, 1); gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  // Fitted to 90 % of the screen's width or height, whichever is reached first, as the board is.
  const cols = Math.max(1, Math.round(Math.sqrt(perLayer * (aspect > 1 ? 1.6 : 0.9))));
  const width = cols * 0.27 + 0.2, height = Math.ceil(perLayer / cols) * 0.31 + 0.2;
  const sx = 1.8 / Math.max(width, height * aspect), sy = sx * aspect;
  // An orthographic view, slightly turned so that the sides show.
  const c = Math.cos(0.35), s = Math.sin(0.35);
  gl.uniformMatrix4fv(vpLoc, false, new Float32Array([sx, 0, 0, 0, 0, sy * c, s * 0.1, 0, 0, -sy * s, c * 0.1, 0, 0, 0, 0.5, 1]));
  gl.drawElementsInstanced(gl.TRIANGLES, 36, gl.UNSIGNED_SHORT, 0, COUNT);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>`;
}

// On its own: the trivial page at one size and ratio.
async function main() {
  const { launchChromium } = await import("../tests/e2e/browser.mjs");
  const args = { boxes: 264, viewport: "390x844", ratio: 3, seconds: 5, antialias: null };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, "");
    if (!(key in args)) throw new Error(`unknown option ${argv[i]}`);
    args[key] = key === "viewport" ? argv[i + 1] : Number(argv[i + 1]);
  }
  const [width, height] = args.viewport.split("x").map(Number);
  const { browser } = await launchChromium();
  try {
    const browserCdp = await browser.newBrowserCDPSession();
    const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: args.ratio, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    await page.setContent(boxesPage(args.boxes, { antialias: args.antialias }));
    await pause(1000);
    console.log(JSON.stringify(await measureFrames(page, browserCdp, args.seconds)));
    await context.close();
  } finally {
    await browser.close();
  }
}

if (import.meta.url === `file://${process.argv[1]}`) main().catch((e) => { console.error(e); process.exit(1); });
