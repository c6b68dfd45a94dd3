#!/usr/bin/env node
// A small static file server for the web build (Node's http module only).
//
//   node scripts/serve.mjs [--root DIR] [--port N] [--host ADDRESS]
//
// Serves DIR (default build/web/site) on http://localhost:8080, on the loopback addresses only
// unless --host says otherwise (e.g. --host 0.0.0.0 to try the game on a phone on the same
// network: the addresses to open there are printed). Files go out gzipped to browsers that take it (as a web server would send them), and
// with "no-cache": the browser keeps them but asks each time, so a rebuild shows on the next
// reload. Also a module: startServer({ root, port, hosts }) resolves to { port, close(), sent },
// `sent` listing every response as { path, bytes } (the bytes that went out, headers aside).
import { promises as fs } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { spawnSync } from "node:child_process";
import { gunzipSync, gzipSync } from "node:zlib";

// Worth compressing: text and the WebAssembly; pictures and the packed pictures are compressed
// already.
const COMPRESS = new Set([".html", ".js", ".mjs", ".wasm", ".json", ".webmanifest", ".css", ".svg", ".txt"]);

// A file gzipped as small as we can: by zopfli (Debian's zopfli; about 5 % smaller than zlib's
// best, and any browser reads it), else by zlib at level 9. A static host would keep such a
// copy beside each file; here it is made once per file and version.
export function gzipFile(file, raw) {
  const z = spawnSync("zopfli", ["--i1", "-c", file], { maxBuffer: 256 << 20 });
  if (z.status === 0 && z.stdout.length > 0) {
    try {
      if (gunzipSync(z.stdout).equals(raw)) return z.stdout;
    } catch { /* not what zlib reads: the fallback below */ }
  }
  return gzipSync(raw, { level: 9 });
}

// Each file's bytes, and gzipped ones where worth it, kept while its size and time stay.
const cache = new Map();
async function body(file, stat) {
  const hit = cache.get(file);
  if (hit && hit.mtimeMs === stat.mtimeMs && hit.size === stat.size) return hit;
  const raw = await fs.readFile(file);
  const entry = { mtimeMs: stat.mtimeMs, size: stat.size, raw,
                  gzip: COMPRESS.has(path.extname(file).toLowerCase()) ? gzipFile(file, raw) : null };
  cache.set(file, entry);
  return entry;
}

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json; charset=utf-8",
  ".webmanifest": "application/manifest+json; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".ico": "image/x-icon",
  ".txt": "text/plain; charset=utf-8",
};

function send(res, status, text) {
  res.writeHead(status, { "Content-Type": "text/plain; charset=utf-8", "Cache-Control": "no-store" });
  res.end(text + "\n");
}

async function handle(root, req, res, sent) {
  if (req.method !== "GET" && req.method !== "HEAD") return send(res, 405, "Method not allowed");
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
  } catch {
    return send(res, 400, "Bad request");
  }
  // Resolved inside the root, whatever the request says ("..", encoded slashes).
  let file = path.join(root, path.normalize("/" + pathname));
  if (file !== root && !file.startsWith(root + path.sep)) return send(res, 403, "Forbidden");
  let stat;
  try {
    stat = await fs.stat(file);
    if (stat.isDirectory()) {
      if (!pathname.endsWith("/")) {
        res.writeHead(301, { Location: pathname + "/" });
        return res.end();
      }
      file = path.join(file, "index.html");
      stat = await fs.stat(file);
    }
  } catch {
    return send(res, 404, "Not found");
  }
  if (!stat.isFile()) return send(res, 404, "Not found");
  const entry = await body(file, stat);
  const gzip = entry.gzip && /\bgzip\b/.test(req.headers["accept-encoding"] || "");
  const out = gzip ? entry.gzip : entry.raw;
  const etag = `"${stat.size.toString(16)}-${Math.round(stat.mtimeMs * 1000).toString(16)}${gzip ? "-gz" : ""}"`;
  const headers = {
    "Content-Type": TYPES[path.extname(file).toLowerCase()] || "application/octet-stream",
    "Content-Length": out.length,
    "Cache-Control": "no-cache",
    "Last-Modified": new Date(stat.mtimeMs).toUTCString(),
    "ETag": etag,
    "Vary": "Accept-Encoding",
    "X-Content-Type-Options": "nosniff",
  };
  if (gzip) headers["Content-Encoding"] = "gzip";
  // Asked again for a file the browser holds: "not modified", nothing sent. The tag carries the
  // file's time to the millisecond (Last-Modified has whole seconds, so a file changed within
  // the second it was fetched would read as not modified).
  if (req.headers["if-none-match"] === etag) {
    res.writeHead(304, { "Cache-Control": "no-cache", "ETag": etag });
    sent.push({ path: pathname, bytes: 0 });
    return res.end();
  }
  res.writeHead(200, headers);
  if (req.method === "HEAD") return res.end();
  sent.push({ path: pathname, bytes: out.length });
  res.end(out);
}

// Listens on every address of `hosts` (the loopback ones by default) with the same port; with
// port 0 the first listener picks a free one for all. Resolves once all are listening.
export async function startServer({ root, port = 8080, hosts = ["127.0.0.1", "::1"] } = {}) {
  root = path.resolve(root);
  const servers = [];
  const sent = [];
  for (const host of hosts) {
    const server = http.createServer((req, res) => {
      handle(root, req, res, sent).catch(() => send(res, 500, "Server error"));
    });
    try {
      await new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(port, host, resolve);
      });
    } catch (e) {
      // A machine without IPv6 has no ::1; the other addresses still serve.
      if (servers.length > 0 && (e.code === "EADDRNOTAVAIL" || e.code === "EAFNOSUPPORT")) continue;
      for (const s of servers) s.close();
      throw e;
    }
    if (port === 0) port = server.address().port;
    servers.push(server);
  }
  return {
    port,
    sent,
    close: () =>
      Promise.all(
        servers.map((s) => new Promise((resolve) => { s.closeAllConnections?.(); s.close(resolve); })),
      ),
  };
}

// This machine's own addresses on its networks (not the loopback ones), IPv4 first.
function networkAddresses(withIpv6) {
  const found = [];
  for (const list of Object.values(os.networkInterfaces())) {
    for (const a of list || []) {
      if (a.internal) continue;
      if (a.family === "IPv4" || a.family === 4) found.push(a.address);
      else if (withIpv6 && !a.address.startsWith("fe80:")) found.push(`[${a.address}]`);
    }
  }
  return found;
}

async function main(argv) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  let root = path.join(here, "..", "build", "web", "site");
  let port = 8080;
  let hosts;
  for (let i = 0; i < argv.length; ++i) {
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
      return argv[++i];
    };
    if (argv[i] === "--root") root = value();
    else if (argv[i] === "--port") port = Number(value());
    else if (argv[i] === "--host") hosts = [value()];
    else throw new Error(`unknown option ${argv[i]} (options: --root DIR --port N --host ADDRESS)`);
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error("--port needs 0 to 65535");
  try {
    await fs.access(path.join(root, "index.html"));
  } catch {
    throw new Error(`${root} has no index.html (build the web game first: ./play --web)`);
  }
  const server = await startServer({ root, port, hosts });
  const host = hosts ? hosts[0] : "localhost";
  const wildcard = host === "0.0.0.0" || host === "::";
  const shown = wildcard || host === "127.0.0.1" || host === "::1" ? "localhost" : host;
  console.log(`Serving ${path.resolve(root)} on http://${shown}:${server.port} (Ctrl+C stops)`);
  // Every address also listens: the ones a phone on the same network can open.
  if (wildcard) {
    for (const address of networkAddresses(host === "::"))
      console.log(`  on the local network: http://${address}:${server.port}`);
  }
  const stop = () => server.close().then(() => process.exit(0));
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv.slice(2)).catch((e) => {
    console.error(`serve: ${e.message}`);
    process.exit(1);
  });
}
