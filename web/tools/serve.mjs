// Serves a folder of static files over HTTP on 127.0.0.1, as any static host
// would, with the types browsers want for the game's files.
//
//   node serve.mjs DIR [--port N]
//
// Prints the address once it listens; exits 2 when the port is taken.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".wasm": "application/wasm",
  ".png": "image/png", ".ttf": "font/ttf", ".otf": "font/otf", ".ttc": "font/collection",
  ".css": "text/css; charset=utf-8", ".ogg": "audio/ogg", ".wav": "audio/wav",
};

export function serve(root, port, host = "127.0.0.1") {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.join(root, rel);
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
        return;
      }
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Content-Length": st.size,
        // The worker keeps the offline copy; the server always gives the newest.
        "Cache-Control": "no-cache",
      });
      if (req.method === "HEAD") res.end();
      else fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  let dir = null, port = 8080;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === "--port") port = Number(args[++i]);
    else dir = args[i];
  }
  if (!dir || !Number.isInteger(port)) {
    console.error("usage: node serve.mjs DIR [--port N]");
    process.exit(2);
  }
  serve(dir, port).then((server) => {
    console.log(`serving ${path.resolve(dir)} on http://127.0.0.1:${server.address().port}/`);
  }, (err) => {
    console.error(`cannot serve on port ${port}: ${err.message}`);
    process.exit(2);
  });
}
