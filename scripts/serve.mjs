#!/usr/bin/env node
// A small static file server for the web build (Node's http module only).
//
//   node scripts/serve.mjs [--root DIR] [--port N] [--host ADDRESS]
//
// Serves DIR (default build/web/site) on http://localhost:8080, on the loopback addresses only
// unless --host says otherwise (e.g. --host 0.0.0.0 to try the game on a phone on the same
// network). Files go out as they are, with no caching, so a rebuild shows on the next reload.
// Also a module: startServer({ root, port, hosts }) resolves to { port, close() }.
import { createReadStream, promises as fs } from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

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

async function handle(root, req, res) {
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
  res.writeHead(200, {
    "Content-Type": TYPES[path.extname(file).toLowerCase()] || "application/octet-stream",
    "Content-Length": stat.size,
    "Cache-Control": "no-cache",
    "X-Content-Type-Options": "nosniff",
  });
  if (req.method === "HEAD") return res.end();
  createReadStream(file)
    .on("error", () => res.destroy())
    .pipe(res);
}

// Listens on every address of `hosts` (the loopback ones by default) with the same port; with
// port 0 the first listener picks a free one for all. Resolves once all are listening.
export async function startServer({ root, port = 8080, hosts = ["127.0.0.1", "::1"] } = {}) {
  root = path.resolve(root);
  const servers = [];
  for (const host of hosts) {
    const server = http.createServer((req, res) => {
      handle(root, req, res).catch(() => send(res, 500, "Server error"));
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
    close: () =>
      Promise.all(
        servers.map((s) => new Promise((resolve) => { s.closeAllConnections?.(); s.close(resolve); })),
      ),
  };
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
  const shown = hosts && hosts[0] !== "127.0.0.1" && hosts[0] !== "::1" ? hosts[0] : "localhost";
  console.log(`Serving ${path.resolve(root)} on http://${shown}:${server.port} (Ctrl+C stops)`);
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
