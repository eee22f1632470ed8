// The game's frame in headless Chromium against the native headless frame of
// the same seeded autoplay: frame time p50/p99 of both, the p99 ratio
// browser/native (target at most 1.6), and whether the browser keeps 60
// frames a second, on the steady board (about 180 pieces) and on a full one
// (500 more coins). The native game runs twice: headless (its own work, no
// drawing) and drawn in a window on Xvfb with Mesa's software GL.
//
//   node bench/web/web-frames.mjs --site build-web/site --game build/bin/coinpusher
//        [--seconds 60] [--dpr 2.625] [--boards steady,full] [--chromium PATH]
//
// --dpr sets the emulated phone's device pixels per CSS pixel (412 x 915 CSS
// pixels); 1 draws a seventh of the pixels.
//
// A benchmark, not a test: prints the figures and a JSON line, exits 0 unless
// a run fails. Chromium here draws with SwiftShader (software GL), so the
// browser's figures are a floor for a phone's GPU, not a forecast.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { serve } from "../../web/tools/serve.mjs";
import { CHROMIUM, killBrowser, startBrowser } from "../../tests/web/browser.mjs";

const args = { site: null, game: null, seconds: 60, chromium: CHROMIUM, dpr: 2.625, boards: "steady,full" };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (a === "--site") args.site = process.argv[++i];
  else if (a === "--game") args.game = process.argv[++i];
  else if (a === "--seconds") args.seconds = Number(process.argv[++i]);
  else if (a === "--chromium") args.chromium = process.argv[++i];
  else if (a === "--dpr") args.dpr = Number(process.argv[++i]);
  else if (a === "--boards") args.boards = process.argv[++i];
}
if (!args.site || !args.game || !(args.seconds > 0)) {
  console.error("usage: node web-frames.mjs --site DIR --game NATIVE-BINARY [--seconds S]");
  process.exit(2);
}

const DT = 1 / 60;
// Coins laid at the start so that the autoplay's board holds about 180
// pieces, as the lab's steady board does.
const STEADY_FILL = 130;
// The same game in both: one seed, game time stepped 1/60 s a frame.
const gameArgs = (fill) => ["--autoplay", "--stats", "--seed", "7", "--fixed-dt", String(DT),
  "--seconds", String(args.seconds), ...(fill ? ["--fill", String(fill)] : [])];

// The native game: headless (no window, no GL: the game's own work), or
// drawn in a window on Xvfb with Mesa's software GL at the phone's pixels.
function native(fill, drawn) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "coin-frames-native-"));
  try {
    const w = Math.round(412 * args.dpr), h = Math.round(915 * args.dpr);
    const [cmd, pre] = drawn
      ? ["xvfb-run", ["-a", "-s", `-screen 0 ${w}x${h}x24`, args.game, "--window-size", `${w}x${h}`]]
      : [args.game, ["--headless"]];
    const out = execFileSync(cmd, [...pre, "--data-dir", dir, ...gameArgs(fill)],
      { maxBuffer: 16 << 20, stdio: ["ignore", "pipe", "ignore"] }).toString();
    return JSON.parse(out.trim().split("\n").pop());
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function browser(context, origin, fill) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  // A phone's screen, as the game is played.
  await cdp.send("Emulation.setDeviceMetricsOverride",
    { width: 412, height: 915, deviceScaleFactor: args.dpr, mobile: true });
  let stats = null;
  page.on("console", (msg) => {
    const t = msg.text();
    if (t.startsWith("{\"") && t.includes("frame_ms")) stats = JSON.parse(t);
    else if (process.env.COIN_FRAMES_VERBOSE) console.error("  page: " + t.slice(0, 200));
  });
  // Each run starts from no save, as the native run's fresh folder does.
  await cdp.send("Storage.clearDataForOrigin", { origin, storageTypes: "all" });
  const query = gameArgs(fill).map((a) => "arg=" + encodeURIComponent(a)).join("&");
  const t0 = Date.now();
  await page.goto(`${origin}/?${query}`);
  await page.waitForFunction(() => window.coinFirstFrameMs > 0, null, { timeout: 120000 });
  const first = Date.now();
  const framesAtFirst = await page.evaluate(() =>
    JSON.parse(Module.UTF8ToString(Module._coin_stats_json())).frames);
  // The game ends itself after its game seconds and prints its figures.
  const deadline = Date.now() + (args.seconds * 20 + 120) * 1000;
  let shown = Date.now();
  while (!stats && Date.now() < deadline) {
    await page.waitForTimeout(500);
    if (Date.now() - shown > 10000 && !stats) {
      shown = Date.now();
      const now = await page.evaluate(() => {
        try { return JSON.parse(Module.UTF8ToString(Module._coin_stats_json())); } catch (e) { return { error: String(e) }; }
      });
      console.error(`  browser: ${now.frames} frames, ${now.pieces_on_tray} pieces${now.error ? ", " + now.error : ""}`);
    }
  }
  const wall = (Date.now() - first) / 1000;
  await page.close();
  if (!stats) throw new Error("the browser game printed no figures");
  stats.wall_seconds = wall;
  stats.fps = (stats.frames - framesAtFirst) / wall;
  stats.load_ms = first - t0;
  return stats;
}

const server = await serve(args.site, 0);
const origin = `http://127.0.0.1:${server.address().port}`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "coin-frames-profile-"));
const run = await startBrowser(profile, args.chromium);
const results = {};
try {
  const boards = [["steady", STEADY_FILL], ["full", 500]].filter(([n]) => args.boards.split(",").includes(n));
  for (const [name, fill] of boards) {
    const n = native(fill, false);
    const d = native(fill, true);
    const w = await browser(run.context, origin, fill);
    const r = {
      native_headless_p50_ms: n.frame_ms.median, native_headless_p99_ms: n.frame_ms.p99,
      native_drawn_p50_ms: d.frame_ms.median, native_drawn_p99_ms: d.frame_ms.p99,
      web_p50_ms: w.frame_ms.median, web_p99_ms: w.frame_ms.p99,
      p99_ratio_headless: w.frame_ms.p99 / n.frame_ms.p99,
      p99_ratio_drawn: w.frame_ms.p99 / d.frame_ms.p99,
      web_fps: w.fps, web_frames: w.frames, web_holds_60fps: w.fps >= 58 && w.frame_ms.p99 < 1000 / 60,
      pieces_native: n.pieces_on_tray, pieces_web: w.pieces_on_tray,
      // The physics step alone, which draws nothing: what WebAssembly costs
      // against native code, without the software rasteriser in the way.
      native_step_p50_ms: n.physics_step_ms.median, native_step_p99_ms: n.physics_step_ms.p99,
      web_step_p50_ms: w.physics_step_ms.median, web_step_p99_ms: w.physics_step_ms.p99,
      step_p99_ratio: w.physics_step_ms.p99 / n.physics_step_ms.p99,
    };
    results[name] = r;
    const f = (v) => v.toFixed(2);
    console.log(`${name} board (${r.pieces_web} pieces at the end in the browser, ${r.pieces_native} native):\n` +
      `  native headless p50 ${f(r.native_headless_p50_ms)} ms p99 ${f(r.native_headless_p99_ms)} ms\n` +
      `  native drawn    p50 ${f(r.native_drawn_p50_ms)} ms p99 ${f(r.native_drawn_p99_ms)} ms\n` +
      `  browser         p50 ${f(r.web_p50_ms)} ms p99 ${f(r.web_p99_ms)} ms, ${f(r.web_fps)} frames/s\n` +
      `  p99 ratio browser/native: ${f(r.p99_ratio_headless)} against headless, ${f(r.p99_ratio_drawn)} against drawn (target <= 1.6)\n` +
      `  physics step    p50 ${f(r.native_step_p50_ms)} / ${f(r.web_step_p50_ms)} ms, p99 ${f(r.native_step_p99_ms)} / ${f(r.web_step_p99_ms)} ms (native / browser), p99 ratio ${f(r.step_p99_ratio)}`);
  }
} finally {
  await killBrowser(run);
  server.close();
  // Chromium's helpers may still be writing as it goes.
  try { fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }); } catch { }
}
console.log(JSON.stringify(results));
