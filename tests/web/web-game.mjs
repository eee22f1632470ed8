// Plays the browser game in headless Chromium with a phone's screen and
// touch: the page loads without errors, the first-run pages are tapped
// through, taps on the tray drop coins, and the balance and the board are as
// left after a reload, after the browser is killed and started again, and
// with the server gone (the offline worker serves the game); every clip of
// the site's sounds is loaded from Ogg Vorbis, online and offline.
//
//   node web-game.mjs --site DIR [--chromium PATH] [--screenshot FILE]
//
// Prints one line per fault and exits 1 when there is any; exits 77 (a
// skipped test) when Chromium cannot start or COIN_WEB_TEST=0.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "../../web/tools/serve.mjs";
import { CHROMIUM, killBrowser, startBrowser as launch } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const args = { site: null, chromium: CHROMIUM, screenshot: null };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (a === "--site") args.site = process.argv[++i];
  else if (a === "--chromium") args.chromium = process.argv[++i];
  else if (a === "--screenshot") args.screenshot = process.argv[++i];
}
if (process.env.COIN_WEB_TEST === "0") {
  console.log("skipped: COIN_WEB_TEST=0");
  process.exit(77);
}
if (!args.site || !fs.existsSync(path.join(args.site, "index.html"))) {
  console.error(`no site at ${args.site}: build it with scripts/web/build.sh (./test does)`);
  process.exit(1);
}

// A phone: 412 x 915 CSS pixels at 2.625 device pixels each, with touch.
const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, mobile: true };
const REF_W = 1080, REF_H = 1920;
const faults = [];
const fault = (t) => { faults.push(t); console.log("FAULT: " + t); };
// The clips the site ships; the game says at start how many it loaded.
const SOUNDS = JSON.parse(fs.readFileSync(path.join(args.site, "site.json"), "utf8")).sounds || [];
let soundLog = [];

let server = await serve(args.site, 0);
const origin = `http://127.0.0.1:${server.address().port}`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "coin-web-profile-"));

const startBrowser = () => launch(profile, args.chromium);

async function openGame(context) {
  const page = context.pages()[0] || await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setDeviceMetricsOverride", PHONE);
  await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  page.on("console", (msg) => {
    if (msg.type() !== "error") return;
    const url = msg.location().url || "";
    // The game's own requests to its servers fail here (no network).
    if (/^Failed to load resource/.test(msg.text()) && !url.startsWith(origin)) return;
    fault("console error: " + msg.text() + (url ? " (" + url + ")" : ""));
  });
  page.on("pageerror", (e) => fault("page error: " + e.message));
  page.on("console", (msg) => {
    if (/\bsounds: |\bsounds\/|no audio device/.test(msg.text())) soundLog.push(msg.text());
  });
  await page.goto(origin + "/");
  await page.waitForFunction(() => window.coinFirstFrameMs > 0, null, { timeout: 120000 });
  return { page, cdp };
}

const stats = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._coin_stats_json())));
const ui = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._coin_ui_json())));

async function tap(cdp, rx, ry) {
  const x = rx / REF_W * PHONE.width, y = ry / REF_H * PHONE.height;
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
  await new Promise((r) => setTimeout(r, 80));
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

// Taps whatever page is open over the board until the board is bare; with
// `first`, waits for the first page to come.
async function tapThroughPages(page, cdp, seconds, first = false) {
  const end = Date.now() + seconds * 1000;
  let bare = 0, taps = 0;
  while (Date.now() < end && (bare < 4 || (first && taps === 0))) {
    const open = (await ui(page)).elements.filter((e) =>
      e.interactable && !/\/MainUIPanel\/btn_/.test(e.path));
    if (open.length === 0) { bare++; } else {
      bare = 0;
      const e = open[open.length - 1];
      await tap(cdp, e.rect[0] + e.rect[2] / 2, e.rect[1] + e.rect[3] / 2);
      taps++;
    }
    await page.waitForTimeout(700);
  }
  return taps;
}

// The balance and the board once the board is laid out and the save has
// settled.
async function settle(page) {
  await page.waitForFunction(() =>
    JSON.parse(Module.UTF8ToString(Module._coin_stats_json())).pieces_on_tray > 0, null,
    { timeout: 60000 });
  await page.waitForTimeout(2500);
  const s = await stats(page);
  return { coins: s.coins, pieces: s.pieces_on_tray, level: s.level };
}

function sameBoard(what, before, after) {
  if (after.coins !== before.coins) fault(`${what}: the balance was ${before.coins}, now ${after.coins}`);
  if (after.level !== before.level) fault(`${what}: the level was ${before.level}, now ${after.level}`);
  // Pieces still moving when the board was saved may fall in the meantime.
  if (Math.abs(after.pieces - before.pieces) > 3)
    fault(`${what}: the tray held ${before.pieces} pieces, now ${after.pieces}`);
}

// Whether a screenshot shows more than a few colours.
async function notBlank(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = 64; c.height = 128;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0, 64, 128);
    const d = g.getImageData(0, 0, 64, 128).data;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4) colours.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | d[i + 2] >> 4);
    return colours.size;
  }, png.toString("base64"));
}

// Every clip the site ships was loaded from its file, none left to a silent
// stand-in; reads what the game logged since the last check.
function soundsLoaded(what) {
  const said = soundLog;
  soundLog = [];
  const loaded = said.map((t) => /sounds: (\d+) clips from \/sounds\b/.exec(t)).find(Boolean);
  if (SOUNDS.length === 0) fault("the site ships no sounds");
  if (!loaded || Number(loaded[1]) !== SOUNDS.length)
    fault(`${what}: ${loaded ? loaded[1] : "no"} of the site's ${SOUNDS.length} clips loaded`);
  for (const t of said)
    if (/silent stand-in|skipped|no audio device|HTTP/.test(t)) fault(`${what}: ${t}`);
  return loaded ? Number(loaded[1]) : 0;
}

let run;
try {
  run = await startBrowser();
} catch (e) {
  console.log(`skipped: cannot start ${args.chromium}: ${e.message}`);
  server.close();
  process.exit(77);
}
try {
  let { page, cdp } = await openGame(run.context);
  const firstFrame = await page.evaluate(() => window.coinFirstFrameMs);
  console.log(`first frame ${Math.round(firstFrame)} ms after the page started loading`);
  console.log(`sounds: ${soundsLoaded("on the first visit")} clips from Ogg Vorbis`);
  const taps = await tapThroughPages(page, cdp, 60, true);
  let s = await stats(page);
  console.log(`first-run pages: ${taps} taps; balance ${s.coins}`);
  if (taps === 0) fault("no first-run page was shown");
  if (!(s.coins > 0)) fault(`no coins after the first-run pages (${s.coins})`);

  // Taps across the tray, where the coins lie, drop coins there.
  const coinsBefore = s.coins;
  for (let i = 0; i < 8; i++) {
    await tap(cdp, 300 + (i % 4) * 160, 1150);
    await page.waitForTimeout(350);
  }
  await tapThroughPages(page, cdp, 10);
  s = await stats(page);
  console.log(`after 8 taps on the tray: balance ${s.coins}, dropped ${s.coins_dropped}`);
  if (!(s.coins_dropped > 0)) fault("taps on the tray dropped no coin");
  if (!(s.coins < coinsBefore)) fault(`the balance did not fall: ${coinsBefore} -> ${s.coins}`);

  const left = await settle(page);
  await page.reload();
  await page.waitForFunction(() => window.coinFirstFrameMs > 0, null, { timeout: 120000 });
  const reloaded = await settle(page);
  console.log(`left ${JSON.stringify(left)}, after a reload ${JSON.stringify(reloaded)}`);
  sameBoard("after a reload", left, reloaded);

  // Killed, as a crash would end it, and started again on the same profile.
  const beforeKill = await settle(page);
  await killBrowser(run);
  run = await startBrowser();
  ({ page, cdp } = await openGame(run.context));
  const restarted = await settle(page);
  console.log(`after the browser was killed and started again ${JSON.stringify(restarted)}`);
  sameBoard("after the browser was killed", beforeKill, restarted);

  // The server gone: the worker's copy opens the game.
  const beforeOffline = await settle(page);
  soundLog = [];
  await new Promise((r) => { server.closeAllConnections(); server.close(r); });
  await page.reload();
  await page.waitForFunction(() => window.coinFirstFrameMs > 0, null, { timeout: 120000 });
  const offline = await settle(page);
  soundsLoaded("with the server stopped");
  console.log(`with the server stopped ${JSON.stringify(offline)}`);
  sameBoard("with the server stopped", beforeOffline, offline);

  // At the phone's own pixels (Playwright does not know of the emulation).
  const png = Buffer.from((await cdp.send("Page.captureScreenshot", { format: "png" })).data, "base64");
  const colours = await notBlank(page, png);
  if (colours < 20) fault(`the screenshot is blank (${colours} colours)`);
  if (args.screenshot) fs.writeFileSync(args.screenshot, png);
} catch (e) {
  fault("the run stopped: " + (e.stack || e.message));
} finally {
  await killBrowser(run);
  server.close();
  fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
}
console.log(faults.length ? `${faults.length} fault(s)` : "the browser game passed");
process.exit(faults.length ? 1 : 0);
