// Draws the balance lab's report from the data embedded in the page. Runs
// offline: Chart.js is inlined before this script.
(function () {
  "use strict";

  const COLORS = {
    blue: "#2f6fde",
    blueBand: "rgba(47, 111, 222, 0.16)",
    orange: "#e07b1a",
    orangeBand: "rgba(224, 123, 26, 0.16)",
    green: "#1f8a4c",
    greenBand: "rgba(31, 138, 76, 0.16)",
    grey: "#9aa5b8",
    red: "#c8342b",
    purple: "#7a4cc2",
    ink: "#1d2433",
  };

  const fmtInt = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });
  const fmt1 = new Intl.NumberFormat("en-US", { minimumFractionDigits: 1, maximumFractionDigits: 1 });
  const fmt2 = new Intl.NumberFormat("en-US", { minimumFractionDigits: 2, maximumFractionDigits: 2 });
  const fmtCash = new Intl.NumberFormat("en-US", { maximumFractionDigits: 2 });
  const fmt3 = new Intl.NumberFormat("en-US", { minimumFractionDigits: 3, maximumFractionDigits: 3 });

  const charts = [];

  // A finite number, or null for anything else (null and "" included, which
  // Number() would read as 0).
  function num(v) {
    if (typeof v === "number") return Number.isFinite(v) ? v : null;
    if (typeof v !== "string" || v.trim() === "") return null;
    const n = Number(v);
    return Number.isFinite(n) ? n : null;
  }

  function el(tag, attrs, ...children) {
    const node = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs || {})) {
      if (k === "class") node.className = v;
      else node.setAttribute(k, v);
    }
    for (const c of children) {
      if (c === null || c === undefined) continue;
      node.append(c instanceof Node ? c : String(c));
    }
    return node;
  }

  // Linear interpolation between the sorted values' ranks.
  function quantile(sorted, q) {
    if (sorted.length === 0) return null;
    const pos = (sorted.length - 1) * q;
    const lo = Math.floor(pos);
    const hi = Math.ceil(pos);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (pos - lo);
  }

  function spread(values) {
    const sorted = values.filter((v) => v !== null).sort((a, b) => a - b);
    return {
      n: sorted.length,
      median: quantile(sorted, 0.5),
      p10: quantile(sorted, 0.1),
      p90: quantile(sorted, 0.9),
      min: sorted.length ? sorted[0] : null,
      max: sorted.length ? sorted[sorted.length - 1] : null,
    };
  }

  function count(n, one, many) {
    return fmtInt.format(n) + " " + (n === 1 ? one : many);
  }

  function minutesText(seconds) {
    if (seconds === null) return "–";
    return fmt1.format(seconds / 60) + " min";
  }

  function durationText(seconds) {
    if (seconds === null) return "–";
    if (seconds < 120) return fmt1.format(seconds) + " s";
    const m = Math.floor(seconds / 60);
    const s = Math.round(seconds - m * 60);
    return m + " min " + s + " s";
  }

  function percentText(share) {
    if (share === null) return "–";
    const p = share * 100;
    if (p === 0) return "0 %";
    // A share computed as 1e-58 is none a reader can tell from 0.
    if (Math.abs(p) < 0.001) return (p < 0 ? "> −" : "< ") + "0.001 %";
    if (Math.abs(p) >= 1) return fmt2.format(p) + " %";
    return p.toPrecision(3) + " %";
  }

  // "Vo_FeatureBigCoin" reads "Big coin", "flip_cards" reads "Flip cards".
  function prettyName(key) {
    let s = String(key).replace(/^Vo_Feature/, "").replace(/^Vo_/, "");
    s = s.replace(/_/g, " ").replace(/([a-z0-9])([A-Z])/g, "$1 $2").trim();
    if (!s) return String(key);
    return s.charAt(0).toUpperCase() + s.slice(1).toLowerCase();
  }

  function section(parent, title) {
    parent.append(el("h2", { class: "section-title" }, title));
  }

  function tile(parent, label, value, note, tone) {
    parent.append(
      el("div", { class: "tile" + (tone ? " " + tone : "") },
        el("div", { class: "label" }, label),
        el("div", { class: "value" }, value),
        note ? el("div", { class: "note" }, note) : null));
  }

  // A card holding one chart; returns the canvas, or null with a note when
  // there is nothing to draw.
  function chartCard(grid, id, title, what, hasData, wide, rows) {
    const card = el("section", { class: "card" + (wide ? " wide" : ""), "data-chart-card": id },
      el("h3", {}, title), el("p", { class: "what" }, what));
    grid.append(card);
    if (!hasData) {
      card.append(el("div", { class: "empty" }, "No data for this chart in these runs."));
      return null;
    }
    const canvas = el("canvas", { id: "chart-" + id, role: "img", "aria-label": title });
    const box = el("div", { class: "chart-box" }, canvas);
    // A bar a row: a long list gets the height to name every bar.
    if (rows && rows > 9) box.style.height = rows * 24 + 80 + "px";
    card.append(box);
    return canvas;
  }

  function draw(canvas, config) {
    if (!canvas) return;
    charts.push(new Chart(canvas, config));
  }

  function axis(title, extra) {
    return Object.assign({ title: { display: true, text: title }, grid: { color: "#edf0f5" } }, extra || {});
  }

  function timeAxis(maxMinutes) {
    return axis("Simulated play time (minutes)", { type: "linear", min: 0, max: maxMinutes || undefined });
  }

  // Legend entries for the band's lower edge are hidden: the upper edge
  // names the band.
  const bandLegend = {
    labels: { filter: (item, data) => !data.datasets[item.datasetIndex].hiddenInLegend },
  };

  // A line needs two points to show; a single sample is drawn as a dot.
  function lonePointRadius(series) {
    return series.length < 2 ? 4 : 0;
  }

  function bandDatasets(label, series, color, band, yAxisID) {
    const common = { pointRadius: 0, borderWidth: 0, yAxisID: yAxisID || "y" };
    return [
      Object.assign({ label: label + " 10 %", data: series.map((p) => ({ x: p.x, y: p.p10 })),
        borderColor: "transparent", backgroundColor: band, fill: false, hiddenInLegend: true }, common),
      Object.assign({ label: label + ", 10–90 % of runs", data: series.map((p) => ({ x: p.x, y: p.p90 })),
        borderColor: "transparent", backgroundColor: band, fill: "-1" }, common),
      { label: label + ", median", data: series.map((p) => ({ x: p.x, y: p.median })),
        borderColor: color, backgroundColor: color, borderWidth: 2.5, pointRadius: lonePointRadius(series),
        yAxisID: yAxisID || "y", fill: false },
    ];
  }

  // ---- play ----

  // Each run's samples on a 10 s grid of simulated time (the last sample of a
  // run may fall between grid points; it is kept at its own time).
  function sampleSeries(runs, valueOf) {
    const byTime = new Map();
    for (const run of runs) {
      const samples = Array.isArray(run.samples) ? run.samples : [];
      const seen = new Map();
      for (const s of samples) {
        const t = num(s && s.t);
        if (t === null) continue;
        const v = valueOf(s);
        if (v === null) continue;
        seen.set(t, v);
      }
      for (const [t, v] of seen) {
        if (!byTime.has(t)) byTime.set(t, []);
        byTime.get(t).push(v);
      }
    }
    const times = [...byTime.keys()].sort((a, b) => a - b);
    return times.map((t) => Object.assign({ x: t / 60 }, spread(byTime.get(t))));
  }

  function finalOf(run) {
    if (run.final && typeof run.final === "object") return run.final;
    const samples = Array.isArray(run.samples) ? run.samples : [];
    return samples.length ? samples[samples.length - 1] : {};
  }

  function rtpOf(counts) {
    const dropped = num(counts && counts.dropped);
    const won = num(counts && counts.won);
    if (dropped === null || won === null || dropped <= 0) return null;
    return won / dropped;
  }

  function meanCounts(runs, field) {
    const totals = new Map();
    let n = 0;
    for (const run of runs) {
      const counts = run[field];
      if (!counts || typeof counts !== "object") continue;
      n += 1;
      for (const [k, v] of Object.entries(counts)) {
        const c = num(v);
        if (c === null) continue;
        totals.set(k, (totals.get(k) || 0) + c);
      }
    }
    const rows = [...totals.entries()].map(([k, v]) => ({ key: k, mean: n ? v / n : 0 }));
    rows.sort((a, b) => b.mean - a.mean || a.key.localeCompare(b.key));
    return { runs: n, rows };
  }

  // Nice bin widths for the run-out histogram, in minutes.
  function binWidth(maxMinutes) {
    for (const w of [0.5, 1, 2, 5, 10, 15, 30, 60]) {
      if (maxMinutes / w <= 15) return w;
    }
    return Math.ceil(maxMinutes / 15);
  }

  function renderPlay(data, figures, root) {
    const settings = data.settings || {};
    const runs = (Array.isArray(data.runs) ? data.runs : []).filter((r) => r && typeof r === "object");
    const okRuns = runs.filter((r) => r.status === "ok");
    const failed = runs.filter((r) => r.status !== "ok");
    let lastT = 0;
    for (const r of runs) for (const s of r.samples || []) lastT = Math.max(lastT, num(s && s.t) || 0);
    const minutes = num(settings.minutes) || lastT / 60;

    const parts = [count(runs.length, "run", "runs") + " of " + fmt1.format(minutes).replace(/\.0$/, "") +
      " simulated minutes"];
    if (num(settings.seed) !== null) parts.push("first seed " + settings.seed);
    if (num(settings.jobs) !== null) parts.push(settings.jobs + " jobs");
    if (settings.game) parts.push("game " + settings.game);
    if (settings.game_settings && typeof settings.game_settings === "object")
      for (const [k, v] of Object.entries(settings.game_settings)) parts.push(k + " = " + JSON.stringify(v));
    document.getElementById("subtitle").textContent = parts.join(" · ");

    const rtp = spread(okRuns.map((r) => rtpOf(finalOf(r))));
    const ranOut = okRuns.map((r) => num(r.ran_out_at));
    const ranOutSpread = spread(ranOut);
    const neverRanOut = ranOut.filter((v) => v === null).length;
    const wall = num(data.wall_seconds);

    const tiles = el("div", { class: "tiles" });
    root.append(tiles);
    tile(tiles, "Return to player (median)", rtp.median === null ? "–" : fmt3.format(rtp.median),
      rtp.n ? "coins won per coin dropped; 10–90 %: " + fmt3.format(rtp.p10) + " – " + fmt3.format(rtp.p90) : "no run dropped a coin");
    tile(tiles, "A new player's 100 coins last", ranOutSpread.n ? minutesText(ranOutSpread.median) : "never ran out",
      ranOutSpread.n ? "median of the " + count(ranOutSpread.n, "run", "runs") + " that ran out; " + neverRanOut + " never did"
        : "in " + okRuns.length + " finished runs");
    tile(tiles, "Runs finished", fmtInt.format(okRuns.length) + " / " + fmtInt.format(runs.length),
      failed.length ? failed.length + " failed (see below)" : "none failed", failed.length ? "bad" : "good");
    tile(tiles, "Wall time", durationText(wall), num(settings.jobs) !== null ? "on " + settings.jobs + " jobs" : null);

    renderEconomy(figures, root);

    section(root, "Charts");
    const grid = el("div", { class: "grid" });
    root.append(grid);

    const rtpSeries = sampleSeries(runs, rtpOf).filter((p) => p.n > 0);
    draw(chartCard(grid, "rtp", "Return to player over play time",
      "Coins won back at the front per coin dropped so far, across runs: the median and the band holding 80 % of runs.",
      rtpSeries.length > 0, true), {
      type: "line",
      data: { datasets: bandDatasets("Return to player", rtpSeries, COLORS.blue, COLORS.blueBand) },
      options: {
        plugins: { legend: bandLegend },
        scales: { x: timeAxis(minutes), y: axis("Coins won per coin dropped") },
      },
    });

    const coinSeries = sampleSeries(runs, (s) => num(s.coins));
    const cashSeries = sampleSeries(runs, (s) => num(s.cash));
    draw(chartCard(grid, "balance", "Coins and cash over time",
      "The player's balances at each sample: medians across runs, coins with their 10–90 % band.",
      coinSeries.length > 0), {
      type: "line",
      data: {
        datasets: bandDatasets("Coins", coinSeries, COLORS.orange, COLORS.orangeBand).concat([{
          label: "Cash, median", data: cashSeries.map((p) => ({ x: p.x, y: p.median })),
          borderColor: COLORS.green, backgroundColor: COLORS.green, borderWidth: 2,
          pointRadius: lonePointRadius(cashSeries),
          borderDash: [6, 4], yAxisID: "cash",
        }]),
      },
      options: {
        plugins: { legend: bandLegend },
        scales: {
          x: timeAxis(minutes),
          y: axis("Coins", { position: "left", beginAtZero: true }),
          cash: axis("Cash", { position: "right", beginAtZero: true, grid: { drawOnChartArea: false } }),
        },
      },
    });

    const levelSeries = sampleSeries(runs, (s) => num(s.level));
    draw(chartCard(grid, "level", "Level pace",
      "The player's level over play time: median across runs and the 10–90 % band.",
      levelSeries.length > 0), {
      type: "line",
      data: { datasets: bandDatasets("Level", levelSeries, COLORS.purple, "rgba(122, 76, 194, 0.16)")
        .map((d) => Object.assign(d, { stepped: true })) },
      options: {
        plugins: { legend: bandLegend },
        scales: { x: timeAxis(minutes), y: axis("Level", { beginAtZero: false, ticks: { precision: 0 } }) },
      },
    });

    const width = binWidth(minutes || 1);
    const bins = Math.max(1, Math.ceil((minutes || 1) / width));
    const counts = new Array(bins).fill(0);
    for (const v of ranOut) {
      if (v === null) continue;
      counts[Math.min(bins - 1, Math.floor(v / 60 / width))] += 1;
    }
    const binLabels = counts.map((_, i) => fmt1.format(i * width).replace(/\.0$/, "") + "–" +
      fmt1.format((i + 1) * width).replace(/\.0$/, ""));
    draw(chartCard(grid, "ranout", "How long a new player's 100 coins last",
      "Finished runs by the simulated minute in which the player first had too few coins to tap.",
      okRuns.length > 0), {
      type: "bar",
      data: {
        labels: binLabels.concat(["never"]),
        datasets: [{
          label: "Runs",
          data: counts.concat([neverRanOut]),
          backgroundColor: counts.map(() => COLORS.orange).concat([COLORS.green]),
        }],
      },
      options: {
        plugins: { legend: { display: false } },
        scales: {
          x: axis("Ran out of coins in minute (or never)"),
          y: axis("Runs", { beginAtZero: true, ticks: { precision: 0 } }),
        },
      },
    });

    const features = meanCounts(okRuns, "features");
    draw(chartCard(grid, "features", "Feature pieces per run",
      "How often each feature piece came up in a run, the mean of " + count(features.runs, "finished run", "finished runs") + ".",
      features.rows.length > 0, false, features.rows.length), {
      type: "bar",
      data: {
        labels: features.rows.map((r) => prettyName(r.key)),
        datasets: [{ label: "Per run", data: features.rows.map((r) => r.mean), backgroundColor: COLORS.blue }],
      },
      options: {
        indexAxis: "y",
        plugins: { legend: { display: false } },
        scales: {
          x: axis("Times per run (mean)", { beginAtZero: true }),
          y: { grid: { display: false }, ticks: { autoSkip: false } },
        },
      },
    });

    const bonus = meanCounts(okRuns, "bonus_games");
    draw(chartCard(grid, "bonus", "Bonus games per run",
      "How often each bonus game was played in a run, the mean of " + count(bonus.runs, "finished run", "finished runs") + ".",
      bonus.rows.length > 0), {
      type: "bar",
      data: {
        labels: bonus.rows.map((r) => prettyName(r.key)),
        datasets: [{ label: "Per run", data: bonus.rows.map((r) => r.mean), backgroundColor: COLORS.purple }],
      },
      options: {
        plugins: { legend: { display: false } },
        scales: { x: axis("Bonus game"), y: axis("Games per run (mean)", { beginAtZero: true }) },
      },
    });

    const sources = [["won", "Won back at the front"], ["slot", "Slot machine"], ["features", "Feature pieces"],
      ["bonus_games", "Bonus games"], ["videos", "Videos"], ["calendar", "Calendar"], ["shop", "Shop"],
      ["quests", "Quests"], ["level_up", "Level-ups"], ["offline", "Offline bonus"], ["regen", "Regeneration"],
      ["gift", "Welcome gift"]];
    const lastSamples = okRuns.map((r) => (Array.isArray(r.samples) && r.samples.length
      ? r.samples[r.samples.length - 1] : null)).filter((s) => s && typeof s === "object");
    const sourceMeans = sources.map(([key]) => {
      const values = lastSamples.map((s) => num(s[key])).filter((v) => v !== null);
      return values.length ? values.reduce((a, b) => a + b, 0) / values.length : 0;
    });
    draw(chartCard(grid, "sources", "Where the coins came from",
      "Coins gained from each source over a whole run, the mean of " +
      count(lastSamples.length, "finished run", "finished runs") + ". The slot machine's coins land on the tray, so they are won again at the front.", lastSamples.length > 0), {
      type: "bar",
      data: {
        labels: sources.map(([, label]) => label),
        datasets: [{ label: "Coins per run", data: sourceMeans, backgroundColor: COLORS.green }],
      },
      options: {
        indexAxis: "y",
        plugins: { legend: { display: false } },
        scales: { x: axis("Coins per run (mean)", { beginAtZero: true }), y: { grid: { display: false } } },
      },
    });

    section(root, "Summary");
    const wallPerRun = spread(runs.map((r) => num(r.wall_seconds)));
    const summary = [
      ["Runs", fmtInt.format(runs.length)],
      ["Finished", fmtInt.format(okRuns.length)],
      ["Failed (crashed, timed out or not started)", fmtInt.format(failed.length)],
      ["Return to player, median", rtp.median === null ? "–" : fmt3.format(rtp.median)],
      ["Return to player, 10–90 % of runs", rtp.n ? fmt3.format(rtp.p10) + " – " + fmt3.format(rtp.p90) : "–"],
      ["Return to player, lowest – highest", rtp.n ? fmt3.format(rtp.min) + " – " + fmt3.format(rtp.max) : "–"],
      ["100 coins last, median of runs that ran out", minutesText(ranOutSpread.median)],
      ["Runs that never ran out of coins", fmtInt.format(neverRanOut)],
      ["Wall time, all runs", durationText(wall)],
      ["Wall time of one run, median", durationText(wallPerRun.median)],
    ];
    root.append(el("div", { class: "card table-card", id: "summary" },
      el("table", {}, el("tbody", {}, ...summary.map(([k, v]) =>
        el("tr", {}, el("th", {}, k), el("td", { class: "num" }, v)))))));

    section(root, "Failed runs");
    if (failed.length === 0) {
      root.append(el("div", { class: "notice good" }, "Every run finished."));
    } else {
      root.append(el("div", { class: "card table-card", id: "failed-runs" },
        el("table", {},
          el("thead", {}, el("tr", {}, el("th", { class: "num" }, "Seed"), el("th", {}, "Status"),
            el("th", { class: "num" }, "Exit code"), el("th", { class: "num" }, "Wall time"),
            el("th", { class: "num" }, "Samples"), el("th", {}, "Last output"))),
          el("tbody", {}, ...failed.map((r) => el("tr", { class: "off" },
            el("td", { class: "num" }, r.seed === undefined ? "–" : String(r.seed)),
            // "reason" is the lab's own line on why the run failed, where it gives one.
            el("td", {}, el("span", { class: "badge off" }, String(r.status || "unknown").replace(/_/g, " ")),
              r.reason ? el("div", { class: "reason" }, String(r.reason)) : null),
            el("td", { class: "num" }, num(r.exit_code) === null ? "–" : String(r.exit_code)),
            el("td", { class: "num" }, durationText(num(r.wall_seconds))),
            el("td", { class: "num" }, Array.isArray(r.samples) ? String(r.samples.length) : "0"),
            el("td", {}, r.last_output
              ? el("details", {}, el("summary", {}, "show"), el("pre", { class: "output" }, String(r.last_output)))
              : "(none)")))))));
    }

    section(root, "Every run");
    root.append(el("div", { class: "card table-card" }, el("details", {},
      el("summary", {}, runs.length === 1 ? "Show the run" : "Show the " + runs.length + " runs"),
      el("table", {},
        el("thead", {}, el("tr", {}, ...["Seed", "Status", "Coins", "Cash", "Level", "Dropped", "Won", "Lost",
          "Return", "Ran out at"].map((h, i) => el("th", { class: i === 1 ? "" : "num" }, h)))),
        el("tbody", {}, ...runs.map((r) => {
          const f = finalOf(r);
          // Cash comes in fractions; the counts are whole.
          const cells = [[f.coins, fmtInt], [f.cash, fmtCash], [f.level, fmtInt], [f.dropped, fmtInt],
            [f.won, fmtInt], [f.lost, fmtInt]].map(([v, format]) =>
            el("td", { class: "num" }, num(v) === null ? "–" : format.format(num(v))));
          const rr = rtpOf(f);
          return el("tr", { class: r.status === "ok" ? "" : "off" },
            el("td", { class: "num" }, String(r.seed)), el("td", {}, String(r.status).replace(/_/g, " ")), ...cells,
            el("td", { class: "num" }, rr === null ? "–" : fmt3.format(rr)),
            // A run that stopped early may have run out later: only a finished run "never" did.
            el("td", { class: "num" }, num(r.ran_out_at) !== null ? minutesText(num(r.ran_out_at))
              : r.status === "ok" ? "never" : "–"));
        }))))));
  }

  // ---- economy figures (worked out by the lab, embedded beside the data) ----

  function spreadText(sp, format) {
    if (!sp || num(sp.median) === null) return ["–", "–", "–"];
    return [format(sp.median), format(sp.p10) + " – " + format(sp.p90), format(sp.min) + " – " + format(sp.max)];
  }

  function yesOf(c) {
    if (!c || !num(c.of)) return "–";
    return fmtInt.format(c.yes) + " / " + fmtInt.format(c.of);
  }

  function spanLabel(span) {
    return "minute " + fmtInt.format(num(span.from)) + "–" + fmt1.format(num(span.to)).replace(/\.0$/, "");
  }

  // A bar a ten-minute span: the median return with its 10–90 % whisker.
  function spanChart(grid, figures) {
    const spans = Array.isArray(figures.spans) ? figures.spans : [];
    const has = spans.some((sp) => sp.return && num(sp.return.median) !== null);
    draw(chartCard(grid, "spans", "Return by ten-minute span",
      "Coins won at the front per coin dropped within each span, across games: the median and the 10–90 % whisker; " +
      "the line marks 1, a machine that gives back what it takes.", has), {
      type: "bar",
      data: {
        labels: spans.map(spanLabel),
        datasets: [{
          label: "Return, median (whisker: 10–90 % of games)",
          data: spans.map((sp) => num(sp.return && sp.return.median)),
          backgroundColor: spans.map((sp) => (num(sp.return && sp.return.median) > 1 ? COLORS.orange : COLORS.blue)),
          intervals: spans.map((sp) => [num(sp.return && sp.return.p10), num(sp.return && sp.return.p90)]),
        }],
      },
      options: {
        plugins: { legend: { display: false } },
        scales: { x: axis("Span of play", { grid: { display: false } }),
          y: axis("Coins won per coin dropped", { beginAtZero: true }) },
      },
      plugins: [intervalWhiskers, oneLine],
    });
  }

  // A dashed line at a return of 1.
  const oneLine = {
    id: "oneLine",
    afterDatasetsDraw(chart) {
      const y = chart.scales.y;
      if (!y || y.max < 1 || y.min > 1) return;
      const ctx = chart.ctx;
      const at = y.getPixelForValue(1);
      ctx.save();
      ctx.strokeStyle = COLORS.red;
      ctx.setLineDash([5, 4]);
      ctx.lineWidth = 1.2;
      ctx.beginPath();
      ctx.moveTo(chart.chartArea.left, at);
      ctx.lineTo(chart.chartArea.right, at);
      ctx.stroke();
      ctx.restore();
    },
  };

  function renderEconomy(figures, root) {
    section(root, "Economy");
    if (!figures || !num(figures.games)) {
      root.append(el("div", { class: "notice bad" }, "No finished game to work the economy's figures out from."));
      return;
    }
    const low = num(figures.low_coins) || 20;
    const r3 = (v) => fmt3.format(v);
    const pct = (v) => percentText(v);
    const time = (v) => durationText(v);
    const whole = (v) => fmtInt.format(v);
    const rows = [];
    for (const sp of Array.isArray(figures.spans) ? figures.spans : [])
      rows.push(["Return, " + spanLabel(sp), spreadText(sp.return, r3)]);
    rows.push(["Return from minute 10 to the end", spreadText(figures.return_from_10, r3)]);
    rows.push(["Lost at the sides per coin dropped, from minute 10", spreadText(figures.lost_per_drop_from_10, r3)]);
    rows.push(["Won at the front per piece lost at the sides, from minute 10", spreadText(figures.front_over_sides_from_10, (v) => fmt2.format(v))]);
    rows.push(["Share of time below " + low + " coins", spreadText(figures.low_share, pct)]);
    rows.push(["Share of time at 0 coins", spreadText(figures.zero_share, pct)]);
    rows.push(["Longest wait at 0 coins", spreadText(figures.longest_zero_s, time)]);
    rows.push(["Lowest balance in the first 30 minutes", spreadText(figures.lowest_by_30, whole)]);
    rows.push(["Coins at minute 3", spreadText(figures.coins_at_3, whole)]);
    rows.push(["Coins at the end", spreadText(figures.end_coins, whole)]);
    rows.push(["Level at the end", spreadText(figures.end_level, whole)]);
    root.append(el("div", { class: "card table-card", id: "economy" }, el("table", {},
      el("thead", {}, el("tr", {}, el("th", {}, "Per game, across " + count(figures.games, "finished game", "finished games")),
        el("th", { class: "num" }, "Median"), el("th", { class: "num" }, "10–90 %"), el("th", { class: "num" }, "Lowest – highest"))),
      el("tbody", {}, ...rows.map(([label, cells]) =>
        el("tr", {}, el("th", {}, label), ...cells.map((c) => el("td", { class: "num" }, c))))))));
    const counts = [
      ["The front won more than the sides lost, from minute 10", yesOf(figures.front_beats_sides_from_10)],
      ["Ran low (below " + low + " coins) in the first 30 minutes", yesOf(figures.ran_low_by_30)],
      ["Above the first 100 coins at minute 3", yesOf(figures.grew_by_3)],
      ["Waited more than 2 minutes at 0 coins at a stretch", yesOf(figures.waited_over_2_min)],
    ];
    root.append(el("div", { class: "card table-card", id: "economy-games", style: "margin-top: 16px" },
      el("table", {}, el("thead", {}, el("tr", {}, el("th", {}, "Games that"), el("th", { class: "num" }, "Games"))),
        el("tbody", {}, ...counts.map(([label, v]) =>
          el("tr", {}, el("th", {}, label), el("td", { class: "num" }, v)))))));
    const grid = el("div", { class: "grid", style: "margin-top: 16px" });
    root.append(grid);
    spanChart(grid, figures);
  }

  // ---- sweep ----

  const SWEEP_COLORS = [COLORS.blue, COLORS.orange, COLORS.green, COLORS.purple, COLORS.red, "#0f9bb0",
    "#b0540f", "#5a6b8c", "#c2418f", "#6e8f1f"];

  function renderSweep(data, root) {
    const settings = data.settings || {};
    const values = (Array.isArray(data.values) ? data.values : []).filter((v) => v && typeof v === "object");
    const param = String(settings.param || "value");
    const parts = [param + " over " + count(values.length, "value", "values")];
    if (num(settings.runs) !== null) parts.push(count(num(settings.runs), "game", "games") + " each");
    if (num(settings.minutes) !== null) parts.push(fmt1.format(num(settings.minutes)).replace(/\.0$/, "") + " simulated minutes");
    if (num(settings.seed) !== null) parts.push("first seed " + settings.seed);
    document.getElementById("subtitle").textContent = parts.join(" · ");
    const shared = settings.game_settings && typeof settings.game_settings === "object" ? Object.entries(settings.game_settings) : [];

    const tiles = el("div", { class: "tiles" });
    root.append(tiles);
    const failed = values.reduce((n, v) => n + (num(v.failed) || 0), 0);
    tile(tiles, "Values played", fmtInt.format(values.length), param);
    tile(tiles, "Same seeds for each", num(settings.runs) === null ? "–" : fmtInt.format(settings.runs),
      shared.length ? "with " + shared.map(([k, v]) => k + " = " + JSON.stringify(v)).join(", ") : "on the shipped settings");
    tile(tiles, "Games failed", fmtInt.format(failed), failed ? "see each value's report" : "none failed", failed ? "bad" : "good");
    tile(tiles, "Wall time", durationText(num(data.wall_seconds)), num(settings.jobs) !== null ? "on " + settings.jobs + " jobs" : null);

    section(root, "Side by side");
    const spanCount = Math.max(0, ...values.map((v) => (v.figures && Array.isArray(v.figures.spans) ? v.figures.spans.length : 0)));
    const med = (sp, format) => (sp && num(sp.median) !== null ? format(sp.median) : "–");
    const r3 = (v) => fmt3.format(v);
    const head = [param, "Games"];
    // Every value plays as long: the first one's spans name them all.
    const firstSpans = values.length && values[0].figures && Array.isArray(values[0].figures.spans) ? values[0].figures.spans : [];
    const spanName = (k) => (firstSpans[k] ? fmtInt.format(num(firstSpans[k].from)) + "–" +
      fmt1.format(num(firstSpans[k].to)).replace(/\.0$/, "") : String(k * 10) + "–" + String(k * 10 + 10));
    for (let k = 0; k < spanCount; k++) head.push("Return " + spanName(k));
    head.push("Return from 10 (10–90 %)", "Front per side loss", "Front beat sides", "Time below 20",
      "Time at 0", "Longest wait at 0", "Ran low by 30", "Above 100 at 3", "Coins at end (10–90 %)", "Level at end");
    root.append(el("div", { class: "card table-card", id: "sweep-table" }, el("table", {},
      el("thead", {}, el("tr", {}, ...head.map((h, i) => el("th", { class: i === 0 ? "" : "num" }, h)))),
      el("tbody", {}, ...values.map((v) => {
        const f = v.figures || {};
        const cells = [fmtInt.format(num(f.games) || 0) + (num(v.failed) ? " (" + v.failed + " failed)" : "")];
        for (let k = 0; k < spanCount; k++) cells.push(med(f.spans && f.spans[k] && f.spans[k].return, r3));
        const rf = f.return_from_10;
        cells.push(rf && num(rf.median) !== null ? r3(rf.median) + " (" + r3(rf.p10) + "–" + r3(rf.p90) + ")" : "–");
        cells.push(med(f.front_over_sides_from_10, (x) => fmt2.format(x)));
        cells.push(yesOf(f.front_beats_sides_from_10));
        cells.push(med(f.low_share, percentText));
        cells.push(med(f.zero_share, percentText));
        cells.push(f.longest_zero_s && num(f.longest_zero_s.max) !== null ? "up to " + durationText(f.longest_zero_s.max) : "–");
        cells.push(yesOf(f.ran_low_by_30));
        cells.push(yesOf(f.grew_by_3));
        const ec = f.end_coins;
        cells.push(ec && num(ec.median) !== null ? fmtInt.format(ec.median) + " (" + fmtInt.format(ec.p10) + "–" + fmtInt.format(ec.p90) + ")" : "–");
        cells.push(med(f.end_level, (x) => fmtInt.format(x)));
        const label = JSON.stringify(v.value);
        return el("tr", { class: num(v.failed) ? "off" : "" },
          el("td", {}, v.folder ? el("a", { href: String(v.folder) + "/report.html" }, label) : label),
          ...cells.map((c) => el("td", { class: "num" }, c)));
      })))));

    section(root, "Charts");
    const grid = el("div", { class: "grid" });
    root.append(grid);
    const spanLabels = [];
    for (let k = 0; k < spanCount; k++) spanLabels.push("minute " + spanName(k));
    const color = (i) => SWEEP_COLORS[i % SWEEP_COLORS.length];
    draw(chartCard(grid, "sweep-spans", "Return by ten-minute span, each value",
      "The median over the games of coins won at the front per coin dropped within each span; the dashed line marks 1.",
      spanCount > 0), {
      type: "line",
      data: {
        labels: spanLabels,
        datasets: values.map((v, i) => ({
          label: param + " = " + JSON.stringify(v.value),
          data: spanLabels.map((_, k) => num(v.figures && v.figures.spans && v.figures.spans[k] &&
            v.figures.spans[k].return && v.figures.spans[k].return.median)),
          borderColor: color(i), backgroundColor: color(i), borderWidth: 2.5, pointRadius: 3, fill: false,
        })),
      },
      options: { scales: { x: axis("Span of play"), y: axis("Coins won per coin dropped", { beginAtZero: true }) } },
      plugins: [oneLine],
    });
    const hasCoins = values.some((v) => Array.isArray(v.coins_by_minute) && v.coins_by_minute.some((p) => num(p.median) !== null));
    draw(chartCard(grid, "sweep-coins", "Coins over time, each value",
      "The median balance of the games at each minute.", hasCoins), {
      type: "line",
      data: {
        datasets: values.map((v, i) => ({
          label: param + " = " + JSON.stringify(v.value),
          data: (Array.isArray(v.coins_by_minute) ? v.coins_by_minute : []).filter((p) => num(p.median) !== null)
            .map((p) => ({ x: num(p.minute), y: num(p.median) })),
          borderColor: color(i), backgroundColor: color(i), borderWidth: 2, pointRadius: 0, fill: false,
        })),
      },
      options: { scales: { x: timeAxis(num(settings.minutes)), y: axis("Coins", { beginAtZero: true }) } },
    });
  }

  // ---- odds ----

  // Draws each observed share's interval as a whisker over its bar.
  const intervalWhiskers = {
    id: "intervalWhiskers",
    afterDatasetsDraw(chart) {
      const ds = chart.data.datasets.findIndex((d) => d.intervals);
      if (ds < 0 || !chart.isDatasetVisible(ds)) return;
      const meta = chart.getDatasetMeta(ds);
      const y = chart.scales.y;
      const ctx = chart.ctx;
      ctx.save();
      ctx.strokeStyle = COLORS.ink;
      ctx.lineWidth = 1.5;
      meta.data.forEach((bar, i) => {
        const iv = chart.data.datasets[ds].intervals[i];
        if (!iv || iv[0] === null || iv[1] === null) return;
        const top = y.getPixelForValue(iv[1]);
        const bottom = y.getPixelForValue(iv[0]);
        const half = Math.min(8, bar.width / 3);
        ctx.beginPath();
        ctx.moveTo(bar.x, top);
        ctx.lineTo(bar.x, bottom);
        ctx.moveTo(bar.x - half, top);
        ctx.lineTo(bar.x + half, top);
        ctx.moveTo(bar.x - half, bottom);
        ctx.lineTo(bar.x + half, bottom);
        ctx.stroke();
      });
      ctx.restore();
    },
  };

  function intervalText(o) {
    return percentText(num(o.ci_low)) + " – " + percentText(num(o.ci_high));
  }

  function outcomeOk(o) {
    return o.ok !== false;
  }

  function renderOdds(data, root) {
    const settings = data.settings || {};
    const tables = (Array.isArray(data.tables) ? data.tables : []).filter((t) => t && typeof t === "object");
    const parts = [count(tables.length, "random table", "random tables")];
    if (num(settings.draws) !== null) parts.push(count(num(settings.draws), "draw", "draws") + " per table");
    if (num(settings.seed) !== null) parts.push("seed " + settings.seed);
    document.getElementById("subtitle").textContent = parts.join(" · ");

    const off = [];
    let outcomes = 0;
    for (const t of tables) {
      for (const o of Array.isArray(t.outcomes) ? t.outcomes : []) {
        outcomes += 1;
        if (!outcomeOk(o)) off.push({ table: t, outcome: o });
      }
    }
    const tablesOff = tables.filter((t) => t.ok === false).length;

    const tiles = el("div", { class: "tiles" });
    root.append(tiles);
    tile(tiles, "Tables as promised", fmtInt.format(tables.length - tablesOff) + " / " + fmtInt.format(tables.length),
      tablesOff ? tablesOff + " with an outcome off" : "every outcome within its interval", tablesOff ? "bad" : "good");
    tile(tiles, "Outcomes compared", fmtInt.format(outcomes), "promised share against observed");
    tile(tiles, "Outcomes off", fmtInt.format(off.length), "promised share outside the 99.9 % interval",
      off.length ? "bad" : "good");
    tile(tiles, "Wall time", durationText(num(data.wall_seconds)), null);

    section(root, "Outcomes off");
    if (off.length === 0) {
      root.append(el("div", { class: "notice good" },
        "Every promised share lies inside the 99.9 % interval of its observed share."));
    } else {
      root.append(el("div", { class: "notice bad" },
        (off.length === 1 ? "1 outcome's promised share lies" : off.length + " outcomes' promised shares lie") +
        " outside the 99.9 % interval of what was drawn."));
      root.append(el("div", { class: "card table-card", id: "outcomes-off" }, el("table", {},
        el("thead", {}, el("tr", {}, el("th", {}, "Table"), el("th", {}, "Outcome"),
          el("th", { class: "num" }, "Promised"), el("th", { class: "num" }, "Observed"),
          el("th", { class: "num" }, "99.9 % interval"), el("th", { class: "num" }, "Count"))),
        el("tbody", {}, ...off.map(({ table, outcome }) => el("tr", { class: "off" },
          el("td", {}, String(table.title || table.name)), el("td", {}, String(outcome.label)),
          el("td", { class: "num" }, percentText(num(outcome.promised))),
          el("td", { class: "num" }, percentText(num(outcome.observed))),
          el("td", { class: "num" }, intervalText(outcome)),
          el("td", { class: "num" }, num(outcome.count) === null ? "–" : fmtInt.format(outcome.count))))))));
    }

    section(root, "Tables");
    const gap = (t) => {
      let worst = null;
      for (const o of Array.isArray(t.outcomes) ? t.outcomes : []) {
        const d = o && num(o.observed) !== null && num(o.promised) !== null ? num(o.observed) - num(o.promised) : null;
        if (d !== null && (worst === null || Math.abs(d) > Math.abs(worst))) worst = d;
      }
      return worst;
    };
    root.append(el("div", { class: "card table-card", id: "tables-overview" }, el("table", {},
      el("thead", {}, el("tr", {}, el("th", {}, "Table"), el("th", { class: "num" }, "Outcomes"),
        el("th", { class: "num" }, "Draws"), el("th", { class: "num" }, "Largest gap (observed − promised)"),
        el("th", {}, ""))),
      el("tbody", {}, ...tables.map((t, index) => el("tr", { class: t.ok === false ? "off" : "" },
        el("td", {}, el("a", { href: "#odds-" + index }, String(t.title || t.name || "Table " + (index + 1)))),
        el("td", { class: "num" }, Array.isArray(t.outcomes) ? String(t.outcomes.length) : "0"),
        el("td", { class: "num" }, num(t.draws) === null ? "–" : fmtInt.format(num(t.draws))),
        el("td", { class: "num" }, gap(t) === null ? "–" : (gap(t) > 0 ? "+" : "") + percentText(gap(t))),
        el("td", {}, el("span", { class: "badge " + (t.ok === false ? "off" : "ok") },
          t.ok === false ? "off" : "as promised"))))))));
    const grid = el("div", { class: "grid tables", style: "margin-top: 16px" });
    root.append(grid);
    tables.forEach((t, index) => {
      const list = (Array.isArray(t.outcomes) ? t.outcomes : []).filter((o) => o && typeof o === "object");
      const id = "odds-" + index;
      const card = el("section", { class: "card" + (list.length > 6 ? " wide" : ""), "data-chart-card": id, id },
        el("div", { class: "card-head" }, el("h3", {}, String(t.title || t.name || "Table " + (index + 1))),
          el("span", { class: "badge " + (t.ok === false ? "off" : "ok") }, t.ok === false ? "off" : "as promised")),
        el("p", { class: "what" }, el("span", { class: "code" }, String(t.name || "")),
          num(t.draws) === null ? "" : " · " + fmtInt.format(t.draws) + " draws",
          t.ok === false ? " · red bars: the promised share lies outside the observed share's interval" : ""));
      grid.append(card);
      if (list.length === 0) {
        card.append(el("div", { class: "empty" }, "This table has no outcomes."));
        return;
      }
      const canvas = el("canvas", { id: "chart-" + id, role: "img", "aria-label": String(t.title || t.name) });
      card.append(el("div", { class: "chart-box" }, canvas));
      const pct = (v) => (num(v) === null ? null : num(v) * 100);
      draw(canvas, {
        type: "bar",
        data: {
          labels: list.map((o) => String(o.label)),
          datasets: [
            { label: "Promised", data: list.map((o) => pct(o.promised)), backgroundColor: COLORS.grey },
            {
              label: "Observed (whisker: 99.9 % interval)",
              data: list.map((o) => pct(o.observed)),
              backgroundColor: list.map((o) => (outcomeOk(o) ? COLORS.blue : COLORS.red)),
              intervals: list.map((o) => [pct(o.ci_low), pct(o.ci_high)]),
            },
          ],
        },
        options: {
          plugins: {
            // The observed bars are red where off; the legend keeps the usual colour.
            legend: {
              labels: {
                generateLabels: (chart) => Chart.defaults.plugins.legend.labels.generateLabels(chart).map((item) =>
                  Object.assign(item, item.datasetIndex === 1 ? { fillStyle: COLORS.blue, strokeStyle: COLORS.blue } : {})),
              },
            },
            tooltip: {
              callbacks: {
                label: (item) => item.dataset.label.replace(/ \(.*\)$/, "") + ": " +
                  percentText(item.raw === null ? null : item.raw / 100) +
                  (item.datasetIndex === 1 ? " (" + intervalText(list[item.dataIndex]) + ")" : ""),
              },
            },
          },
          scales: {
            x: axis("Outcome", { grid: { display: false } }),
            y: axis("Share of draws (%)", { beginAtZero: true }),
          },
        },
        plugins: [intervalWhiskers],
      });
      // The chart says it at a glance; the figures fold away unless the table is off.
      const folded = el("details", t.ok === false ? { open: "" } : {},
        el("summary", {}, "The " + count(list.length, "outcome", "outcomes") + " in figures"));
      card.append(folded);
      folded.append(el("div", { class: "table-card" }, el("table", {},
        el("thead", {}, el("tr", {}, el("th", {}, "Outcome"), el("th", { class: "num" }, "Promised"),
          el("th", { class: "num" }, "Observed"), el("th", { class: "num" }, "99.9 % interval"),
          el("th", { class: "num" }, "Count"), el("th", {}, ""))),
        el("tbody", {}, ...list.map((o) => el("tr", { class: outcomeOk(o) ? "" : "off" },
          el("td", {}, String(o.label)),
          el("td", { class: "num" }, percentText(num(o.promised))),
          el("td", { class: "num" }, percentText(num(o.observed))),
          el("td", { class: "num" }, intervalText(o)),
          el("td", { class: "num" }, num(o.count) === null ? "–" : fmtInt.format(o.count)),
          el("td", {}, el("span", { class: "badge " + (outcomeOk(o) ? "ok" : "off") },
            outcomeOk(o) ? "ok" : "off"))))))));
    });
  }

  function main() {
    Chart.defaults.animation = false;
    Chart.defaults.responsive = true;
    Chart.defaults.maintainAspectRatio = false;
    Chart.defaults.font.family = getComputedStyle(document.body).fontFamily;
    Chart.defaults.color = "#3d4657";
    Chart.defaults.plugins.legend.labels.boxWidth = 14;

    const data = JSON.parse(document.getElementById("lab-data").textContent);
    const figuresNode = document.getElementById("lab-figures");
    const figures = figuresNode ? JSON.parse(figuresNode.textContent) : null;
    const root = document.getElementById("report");
    if (data.kind === "odds") renderOdds(data, root);
    else if (data.kind === "sweep") renderSweep(data, root);
    else renderPlay(data, figures, root);
    document.getElementById("footer").textContent =
      "Written by coinpusher-lab from its data.json (version " + (data.version === undefined ? "?" : data.version) +
      "); charts drawn by Chart.js " + Chart.version + ".";
    window.labReportCharts = charts;
    document.body.dataset.ready = "1";
  }

  try {
    main();
  } catch (err) {
    const root = document.getElementById("report");
    root.prepend(el("div", { class: "notice bad" }, "This report could not be drawn: " + err.message));
    console.error(err);
    document.body.dataset.ready = "error";
  }
})();
