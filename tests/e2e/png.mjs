// Reading the browser's screenshots: 8-bit RGB or RGBA PNGs, not interlaced, as Chromium writes
// them.
import { inflateSync } from "node:zlib";

// { width, height, channels, pixels }: `pixels` holds the rows top to bottom, `channels` bytes
// a pixel.
export function decodePng(png) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!(body[8] === 8 && channels && body[12] === 0)) throw new Error("unexpected PNG format");
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  let previous = Buffer.alloc(stride);
  for (let r = 0; r < height; ++r) {
    const filter = raw[r * (stride + 1)];
    const row = pixels.subarray(r * stride, (r + 1) * stride);
    raw.copy(row, 0, r * (stride + 1) + 1, (r + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? row[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      row[i] = (row[i] + add) & 255;
    }
    previous = row;
  }
  return { width, height, channels, pixels };
}

// Whether the picture is one flat colour: a canvas that draws nothing but its clear colour.
export function pngIsFlat(png) {
  const { channels, pixels } = decodePng(png);
  for (let i = channels; i < pixels.length; ++i) if (pixels[i] !== pixels[i % channels]) return false;
  return true;
}

// The share (0 to 1) of the pixels of two pictures of the same size whose colour differs by
// more than `tolerance` in some channel.
export function pngDifference(a, b, tolerance = 24) {
  const x = decodePng(a), y = decodePng(b);
  if (x.width !== y.width || x.height !== y.height) throw new Error(`${x.width}x${x.height} against ${y.width}x${y.height}`);
  let differ = 0;
  for (let p = 0; p < x.width * x.height; ++p)
    for (let c = 0; c < 3; ++c)
      if (Math.abs(x.pixels[p * x.channels + c] - y.pixels[p * y.channels + c]) > tolerance) {
        ++differ;
        break;
      }
  return differ / (x.width * x.height);
}
