// The browser build's own checks (web/check/PageMain.cpp) on a page in
// headless Chromium: the compatibility headers' and the line breaker's texts
// equal the native probe's, the store commits inline, reports a failed
// commit and retries it, and keeps its data over a reload from IndexedDB,
// and the HTTP client answers 200, 404, POST, time-out, refusal and cancel
// against a server started here.
//
//   node web-checks.mjs --bin BUILD-WEB/bin --probe NATIVE/coin_webprobe [--dump DIR]
//
// --dump writes both builds' texts into DIR (native-*.txt, web-*.txt).
//
// Prints one line per fault and exits 1 when there is any; exits 77 (a
// skipped test) when Chromium cannot start or COIN_WEB_TEST=0.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { CHROMIUM, killBrowser, startBrowser } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const args = { bin: null, probe: null, chromium: CHROMIUM, dump: null };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (a === "--bin") args.bin = process.argv[++i];
  else if (a === "--probe") args.probe = process.argv[++i];
  else if (a === "--chromium") args.chromium = process.argv[++i];
  else if (a === "--dump") args.dump = process.argv[++i];
}
if (process.env.COIN_WEB_TEST === "0") {
  console.log("skipped: COIN_WEB_TEST=0");
  process.exit(77);
}
for (const f of ["coin_webcheck.js", "coin_webcheck.wasm"]) {
  if (!args.bin || !fs.existsSync(path.join(args.bin, f))) {
    console.error(`no ${f} in ${args.bin}: build it with scripts/web/build.sh (./test does)`);
    process.exit(1);
  }
}
if (!args.probe) {
  console.error("usage: node web-checks.mjs --bin DIR --probe FILE");
  process.exit(2);
}

const faults = [];
const fault = (t) => { faults.push(t); console.log("FAULT: " + t); };

// What the page fetches: the same bytes PageMain.cpp's Bytes() makes.
function bytes() {
  const b = Buffer.alloc(4096);
  for (let i = 0; i < b.length; i++) b[i] = (i * 7 + (i >> 8)) & 0xff;
  return b;
}
const PAGE = path.join(here, "../../web/check/page.html");
const server = http.createServer((req, res) => {
  const url = new URL(req.url, "http://x");
  const file = (f, type) => {
    const body = fs.readFileSync(f);
    res.writeHead(200, { "Content-Type": type, "Content-Length": body.length, "Cache-Control": "no-store" });
    res.end(body);
  };
  if (url.pathname === "/") return file(PAGE, "text/html; charset=utf-8");
  if (url.pathname === "/coin_webcheck.js") return file(path.join(args.bin, "coin_webcheck.js"), "text/javascript");
  if (url.pathname === "/coin_webcheck.wasm") return file(path.join(args.bin, "coin_webcheck.wasm"), "application/wasm");
  if (url.pathname === "/bytes") {
    res.writeHead(200, { "Content-Type": "application/octet-stream" });
    return res.end(bytes());
  }
  if (url.pathname === "/echo" && req.method === "POST") {
    const parts = [];
    req.on("data", (d) => parts.push(d));
    req.on("end", () => {
      res.writeHead(200, { "Content-Type": "application/octet-stream" });
      res.end(Buffer.concat([Buffer.from(`${req.headers["content-type"]} ${req.headers["x-coin-check"]}\n`),
        Buffer.concat(parts)]));
    });
    return;
  }
  if (url.pathname === "/hang") {
    const timer = setTimeout(() => { res.writeHead(200); res.end("late"); }, Number(url.searchParams.get("ms")) || 1000);
    req.on("close", () => clearTimeout(timer));
    return;
  }
  if (url.pathname === "/favicon.ico") return res.writeHead(204).end();
  res.writeHead(404, { "Content-Type": "text/plain" }).end("not here");
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const origin = `http://127.0.0.1:${server.address().port}`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "coin-web-checks-"));

// The first line where two texts part, with its neighbours, for the report.
function firstDifferences(what, native, web) {
  const a = native.split("\n"), b = web.split("\n");
  let shown = 0;
  for (let i = 0; i < Math.max(a.length, b.length) && shown < 8; i++) {
    if (a[i] !== b[i]) {
      fault(`${what} line ${i + 1}: native "${a[i]}", browser "${b[i]}"`);
      shown++;
    }
  }
  if (a.length !== b.length) fault(`${what}: native ${a.length} lines, browser ${b.length}`);
}

async function runPhase(page, phase) {
  await page.goto(`${origin}/?phase=${phase}`);
  await page.waitForFunction(() => window.coinChecks && window.coinChecks.done, null, { timeout: 120000 })
    .catch((e) => fault(`${phase}: the page did not finish: ${e.message.split("\n")[0]}`));
  const lines = await page.evaluate(() => window.coinChecks.lines);
  for (const l of lines) if (!/^(PASS|DONE) /.test(l)) fault(`${phase}: ${l}`);
  const passed = lines.filter((l) => l.startsWith("PASS ")).length;
  console.log(`${phase}: ${passed} checks passed`);
  if (!lines.some((l) => l.startsWith("DONE "))) fault(`${phase}: the page did not finish`);
  return passed;
}

let run;
try {
  run = await startBrowser(profile, args.chromium);
} catch (e) {
  console.log(`skipped: cannot start ${args.chromium}: ${e.message}`);
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  process.exit(77);
}
try {
  const page = run.context.pages()[0] || await run.context.newPage();
  page.on("console", (msg) => {
    // emscripten's fetch logs a failed request as an error: the checks
    // make such requests on purpose and judge their outcome themselves.
    if (msg.type() === "error" && !/^Failed to load resource|^XHR failed|net::ERR_/.test(msg.text()))
      fault("console error: " + msg.text());
  });
  page.on("pageerror", (e) => fault("page error: " + e.message));
  if ((await runPhase(page, "write")) < 10) fault("write: fewer checks ran than the page has");
  for (const what of ["compat", "breaks"]) {
    const native = execFileSync(args.probe, [what], { maxBuffer: 64 << 20 }).toString("utf8");
    const web = await page.evaluate((f) => Module.FS.readFile(f, { encoding: "utf8" }), `/${what}.txt`);
    if (args.dump) {
      fs.mkdirSync(args.dump, { recursive: true });
      fs.writeFileSync(path.join(args.dump, `native-${what}.txt`), native);
      fs.writeFileSync(path.join(args.dump, `web-${what}.txt`), web);
    }
    if (native.length < 1000) fault(`${what}: the native probe wrote only ${native.length} bytes`);
    if (native !== web) firstDifferences(what, native, web);
    else console.log(`${what}: ${native.split("\n").length - 1} lines the same in both builds`);
  }
  // A fresh page of the same origin: the save comes back from IndexedDB.
  await runPhase(page, "reload");
} catch (e) {
  fault("the run stopped: " + (e.stack || e.message));
} finally {
  await killBrowser(run);
  server.closeAllConnections();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
}
console.log(faults.length ? `${faults.length} fault(s)` : "the browser build's checks passed");
process.exit(faults.length ? 1 : 0);
