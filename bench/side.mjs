#!/usr/bin/env node
// Puts crops of two screenshots side by side, to judge a rendering change by eye:
//   node bench/side.mjs BEFORE.png AFTER.png OUT.png [X Y W H]
// The crop (device pixels) defaults to the whole picture.
import { promises as fs } from "node:fs";
import { deflateSync } from "node:zlib";

import { decodePng } from "../tests/e2e/png.mjs";

function crc32(buf) {
  let c = ~0;
  for (const b of buf) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

function encodePng(width, height, rgb) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", ihdr),
                        chunk("IDAT", deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]);
}

const [before, after, out, ...box] = process.argv.slice(2);
const a = decodePng(await fs.readFile(before));
const b = decodePng(await fs.readFile(after));
const [x, y, w, h] = box.length === 4 ? box.map(Number) : [0, 0, a.width, a.height];
const gap = 8;
const width = 2 * w + gap;
const rgb = Buffer.alloc(width * h * 3, 255);
for (const [img, left] of [[a, 0], [b, w + gap]])
  for (let r = 0; r < h; ++r)
    for (let c = 0; c < w; ++c) {
      const sx = x + c, sy = y + r;
      if (sx >= img.width || sy >= img.height) continue;
      const from = (sy * img.width + sx) * img.channels, to = (r * width + left + c) * 3;
      rgb[to] = img.pixels[from];
      rgb[to + 1] = img.pixels[from + 1];
      rgb[to + 2] = img.pixels[from + 2];
    }
await fs.writeFile(out, encodePng(width, h, rgb));
