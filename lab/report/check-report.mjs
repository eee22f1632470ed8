// Opens a written lab report in headless Chromium and checks that every chart
// drew with data, nothing was fetched and the page logged no error.
//
//   node check-report.mjs --chromium PATH --charts N [--screenshot FILE]
//        [--text "must appear"]... REPORT.html
//
// Prints one line per fault and exits 1 when there is any; exits 2 when the
// browser cannot be started.
import { chromium } from "playwright-core";
import { pathToFileURL } from "node:url";
import path from "node:path";

function parseArgs(argv) {
  const args = { texts: [], charts: null, screenshot: null, chromium: null, report: null };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === "--chromium") args.chromium = argv[++i];
    else if (a === "--charts") args.charts = Number(argv[++i]);
    else if (a === "--screenshot") args.screenshot = argv[++i];
    else if (a === "--text") args.texts.push(argv[++i]);
    else args.report = a;
  }
  if (!args.chromium || !args.report || !Number.isInteger(args.charts)) {
    console.error("usage: node check-report.mjs --chromium PATH --charts N [--screenshot FILE] [--text T]... REPORT.html");
    process.exit(2);
  }
  return args;
}

const args = parseArgs(process.argv.slice(2));
const faults = [];

let browser;
try {
  browser = await chromium.launch({
    executablePath: args.chromium,
    // This machine's network is closed: Chromium's own background traffic
    // would only fail, many connections at a time.
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
} catch (err) {
  console.error("cannot start " + args.chromium + ": " + err.message);
  process.exit(2);
}

try {
  const context = await browser.newContext({ viewport: { width: 1240, height: 900 }, deviceScaleFactor: 1 });
  // The page must open offline: anything but the file itself is a fault.
  await context.route("**/*", (route) => {
    const url = route.request().url();
    if (url.startsWith("file:")) return route.continue();
    faults.push("the page fetched " + url);
    return route.abort();
  });
  const page = await context.newPage();
  page.on("console", (msg) => {
    if (msg.type() === "error") faults.push("console error: " + msg.text());
  });
  page.on("pageerror", (err) => faults.push("page error: " + err.message));

  await page.goto(pathToFileURL(path.resolve(args.report)).href, { waitUntil: "load" });
  await page.waitForSelector("body[data-ready]", { timeout: 15000 });
  const ready = await page.getAttribute("body", "data-ready");
  if (ready !== "1") faults.push("the page says it could not draw the report");

  const charts = await page.evaluate(() => {
    return [...document.querySelectorAll("canvas")].map((canvas) => {
      const chart = window.Chart && Chart.getChart(canvas);
      const out = { id: canvas.id, width: canvas.width, height: canvas.height, chart: !!chart, points: 0,
                    datasets: 0, inked: 0 };
      if (!chart) return out;
      chart.data.datasets.forEach((ds, i) => {
        if (!chart.isDatasetVisible(i)) return;
        // Elements the library placed inside the chart area for finite values.
        const placed = chart.getDatasetMeta(i).data.filter((e, j) => {
          const v = ds.data[j];
          const y = v !== null && typeof v === "object" ? v.y : v;
          return Number.isFinite(y) && Number.isFinite(e.x) && Number.isFinite(e.y);
        }).length;
        if (placed > 0) out.datasets += 1;
        out.points += placed;
      });
      // Coloured pixels inside the plot area: the data's marks are drawn in
      // saturated colours, the grid and the text in greys.
      const area = chart.chartArea;
      const ctx = canvas.getContext("2d");
      const img = ctx.getImageData(Math.floor(area.left), Math.floor(area.top),
        Math.max(1, Math.floor(area.right - area.left)), Math.max(1, Math.floor(area.bottom - area.top)));
      const d = img.data;
      for (let p = 0; p < d.length; p += 4) {
        if (d[p + 3] > 100 && Math.max(d[p], d[p + 1], d[p + 2]) - Math.min(d[p], d[p + 1], d[p + 2]) > 40) out.inked += 1;
      }
      out.area = img.width * img.height;
      return out;
    });
  });

  if (charts.length !== args.charts) faults.push("expected " + args.charts + " charts, found " + charts.length);
  for (const c of charts) {
    const name = c.id || "a canvas";
    if (!c.chart) faults.push(name + " holds no chart");
    else if (c.width <= 0 || c.height <= 0) faults.push(name + " has no size (" + c.width + "x" + c.height + ")");
    else if (c.points === 0) faults.push(name + " drew no data point");
    else if (c.inked < 10) faults.push(name + " drew no coloured mark (" + c.inked + " of " + c.area + " pixels)");
  }

  if (args.screenshot) await page.screenshot({ path: args.screenshot, fullPage: true });

  // Texts count once a reader has opened every folded part.
  const text = await page.evaluate(() => {
    document.querySelectorAll("details").forEach((d) => { d.open = true; });
    return document.body.innerText;
  });
  for (const t of args.texts) if (!text.includes(t)) faults.push("the page does not show \"" + t + "\"");
  console.log(JSON.stringify({ report: args.report, charts }));
} catch (err) {
  faults.push("the check failed: " + err.message);
} finally {
  await browser.close();
}

for (const f of faults) console.log("FAULT: " + f);
process.exit(faults.length ? 1 : 0);
