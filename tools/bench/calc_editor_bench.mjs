#!/usr/bin/env node
// The spreadsheet editor on a 100-cell and a 1,000,000-cell workbook, in one run: the time from the
// editor's mount to its first grid paint (and, for information, until the whole sheet's statistics
// show), main-thread time per wheel-scroll frame, and the time from Enter to the committed text
// drawn; then, over the real back end through the test host, recalculating edits of a workbook
// with a SUM per row at 10,000 and 1,000,000 cells (calc_trip_probe.js times each in the page)
// beside the dispatcher's own time for the same command, and the page's heap after 40 edits; and
// the first edit of a workbook opened anew once the page is idle (and the host holds the workbook),
// and at once after its first paint.
//
//   npm --prefix frontend run build && node tools/bench/calc_editor_bench.mjs [RUNS] [--no-testhost | --testhost-only] [--baseline DIST]
//
// BENCH_HOST_EDITS (3) sets the edits per size, BENCH_FIRST_EDITS (3) the fresh openings taken for each
// kind of first edit (the median is its figure), BENCH_HOST_SIZES the workbooks' cells (10000,100000,1000000); VELMORA_DIST_BEFORE names another built front end
// whose round trips are timed in the same run for comparison, over VELMORA_TESTHOST_BEFORE if given
// (an earlier build's test host, when the page and the host changed together).
//
// Drives Debian's Chromium (VELMORA_CHROMIUM overrides) headless through the front end's
// playwright-core. The first three figures run over the in-page back end; "Enter to text drawn"
// is the wall time from the key to the end of the frame that shows the text (the recalculation,
// started at the key, answers later). With --baseline (the
// frontend/dist of an earlier build), the wheel-scroll frames over 1,000,000 numbers, short texts and
// long texts, and Enter to text drawn over the numbers, are also taken on that build, the two taking
// turns, each figure with its ratio to it.
import { mkdtemp, rm } from "node:fs/promises";
import { existsSync, readFileSync } from "node:fs";
import { spawn } from "node:child_process";
import { loadavg, tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { seedWorkbook, settle, startBench, sumBook } from "./calc_page.mjs";

const root = resolve(import.meta.dirname, "..", "..");
const dist = process.env.VELMORA_DIST ?? join(root, "frontend", "dist");
const runs = Number(process.argv.find((a) => /^\d+$/.test(a)) ?? 5);
const withHost = !process.argv.includes("--no-testhost");
const baselineAt = process.argv.indexOf("--baseline");
const baselineDist = baselineAt > 0 ? resolve(process.argv[baselineAt + 1]) : null;
const testhost = process.env.VELMORA_TESTHOST ?? join(root, "build", "tools", "velmora-testhost", "velmora-testhost");
const cli = process.env.VELMORA_CLI ?? join(root, "build", "tools", "velmora-cli", "velmora-cli");
const hostRuns = Number(process.env.BENCH_HOST_EDITS ?? 3);
// Fresh openings for each kind of first edit (its median is the figure).
const firstRuns = Math.max(1, Number(process.env.BENCH_FIRST_EDITS ?? 3));

const bench = await startBench();
const { browser, url } = bench;

const frames = (page) => page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));

/** Main-thread milliseconds spent by `act`, two frames included. */
async function timed(page, cdp, act) {
  const read = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  await frames(page);
  const before = await read();
  await act();
  await frames(page);
  return ((await read()) - before) * 1000;
}


/** Main-thread milliseconds per frame of 20 wheel steps over the grid. */
async function wheelFrame(page, cdp) {
  const grid = await page.locator('[data-testid="calc-canvas"]').boundingBox();
  await page.mouse.move(grid.x + 400, grid.y + 300);
  const steps = 20;
  return (
    (await timed(page, cdp, async () => {
      for (let i = 0; i < steps; i++) {
        await page.mouse.wheel(i % 3 === 0 ? 40 : 0, 120);
        await frames(page);
      }
    })) / steps
  );
}

/** Wall time from Enter to the end of the frame that draws the committed text, mean of 5 edits. */
async function enterToText(page) {
  const grid = await page.locator('[data-testid="calc-canvas"]').boundingBox();
  await page.mouse.click(grid.x + 48 + 58, grid.y + 26 + 13 * 3);
  const edits = 5;
  let enter = 0;
  for (let i = 0; i < edits; i++) {
    // The previous edit's round trip (and the recovery snapshot after it) must not fall into this one.
    await settle(page);
    await page.keyboard.type(`v${i}`);
    await frames(page);
    enter += await page.evaluate(
      () =>
        new Promise((ok) => {
          const canvas = document.querySelector('[data-testid="calc-canvas"]');
          const start = performance.now();
          const before = Number(canvas.dataset.paints);
          const input = document.querySelector('[data-testid="calc-inline-editor"]');
          input.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
          const wait = () => {
            if (Number(canvas.dataset.paints) > before) requestAnimationFrame(() => ok(Number(canvas.dataset.paintedAt) - start));
            else requestAnimationFrame(wait);
          };
          requestAnimationFrame(wait);
        }),
    );
  }
  return enter / edits;
}

/**
 * The wheel-scroll frame over a 1,000,000-cell sheet of the given cells, on the front end `on` serves;
 * with `withEnter`, also Enter to text drawn on it.
 */
async function measureTexts(on, cellSource, withEnter = false) {
  const page = await on.browser.newPage({ viewport: { width: 1380, height: 880 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable", { timeDomain: "threadTicks" });
  await page.goto(on.url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  await seedWorkbook(page, ...sizes.large, cellSource);
  await page.click('[data-testid="home-open-btn"]');
  await page.waitForSelector('[data-testid="calc-canvas"][data-paints]', { timeout: 300_000 });
  await settle(page);
  const wheel = await wheelFrame(page, cdp);
  const enter = withEnter ? await enterToText(page) : null;
  await page.close();
  return { wheel, enter };
}

async function measure(rows, cols) {
  const page = await browser.newPage({ viewport: { width: 1380, height: 880 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable", { timeDomain: "threadTicks" });
  await page.goto(url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  await seedWorkbook(page, rows, cols, "return (r * 7 + c * 3) % 100;");
  // The frame in which the statistics first show the whole sheet, noted in the page: a wait from
  // outside adds the automation's own round trips.
  await page.evaluate(() => {
    const look = () => {
      if (document.querySelector('[data-testid="calc-copy-stats-btn"]')?.getAttribute("aria-busy") === "false") window.__figuresAt = performance.now();
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  const open = await timed(page, cdp, async () => {
    await page.click('[data-testid="home-open-btn"]');
    await page.waitForSelector('[data-testid="calc-canvas"][data-paints]', { timeout: 300_000 });
  });
  // From the editor's first render to the end of its first grid frame (the open itself excluded).
  const mount = await page.evaluate(() => {
    const editor = document.querySelector('[data-kind="calc"]');
    const canvas = document.querySelector('[data-testid="calc-canvas"]');
    return Number(canvas.dataset.paintedAt) - Number(editor.dataset.mountedAt);
  });
  // A large sheet's figures are read after the first frame: until then the statistics say so.
  await page.waitForFunction(() => window.__figuresAt !== undefined, null, { timeout: 300_000 });
  const figures = await page.evaluate(() => window.__figuresAt - Number(document.querySelector('[data-kind="calc"]').dataset.mountedAt));
  // Scrolling is timed once the collector is done with what reading the sheet left behind.
  await settle(page);

  const wheel = await wheelFrame(page, cdp);
  const enter = await enterToText(page);
  await page.close();
  return { open, mount, figures, wheel, enter };
}

const probe = readFileSync(join(import.meta.dirname, "calc_trip_probe.js"), "utf8");

/** A test host serving `distDir`, with its own data folder; `close` ends it. */
async function startHost(distDir, home, binary = testhost) {
  const child = spawn(binary, ["--dist", distDir], { env: { ...process.env, XDG_DATA_HOME: home, HOME: home }, stdio: ["ignore", "pipe", "inherit"] });
  const address = await new Promise((ok) => child.stdout.on("data", (d) => ok(d.toString().split("\n")[0].trim())));
  const token = new URL(address).searchParams.get("token");
  const control = (path, init = {}) => fetch(new URL(path, address), { ...init, headers: { "X-Velmora-Token": token } });
  return { address, control, close: () => child.kill() };
}

/**
 * Over the real back end: `edits` recalculating edits of a workbook of `rows` SUM rows, each timed by
 * calc_trip_probe.js, beside the dispatcher's own time for the same recalculate_workbook_cmd; then
 * the page's heap after 40 more edits (large workbook only).
 */
/** `file` opened over a fresh test host serving `distDir`, its grid painted; `close` ends both. */
async function openOnHost(distDir, file, binary) {
  const home = await mkdtemp(join(tmpdir(), "velmora-calc-bench-"));
  const host = await startHost(distDir, home, binary);
  const page = await browser.newPage({ viewport: { width: 1380, height: 880 } });
  // A million cells cross the loopback transport as about 100 MB of JSON each way.
  page.setDefaultTimeout(600_000);
  const close = async () => {
    await page.close();
    host.close();
    await rm(home, { recursive: true, force: true });
  };
  try {
    await page.goto(host.address);
    await page.waitForSelector('.vm-shell[data-initialized="true"]');
    await host.control("/__velmora/test/open-urls", { method: "POST", body: JSON.stringify([`file://${file}`]) });
    await page.waitForSelector('[data-testid="calc-canvas"][data-paints]', { timeout: 600_000 });
  } catch (failure) {
    await close();
    throw failure;
  }
  return { host, page, close };
}

const commandTimes = async (host) => (await host.control("/__velmora/test/command-times")).json();

/** One recalculating edit timed by calc_trip_probe.js, beside the back end's own time for it; `quiet`: ms the page is left quiet before it. */
async function timedEdit(host, page, i, quiet = 3000) {
  const seen = (await commandTimes(host)).length;
  const row = 3 + (i % 5);
  const got = JSON.parse(await page.evaluate(`(async (args) => { ${probe} })(${JSON.stringify({ row, text: String(500 + i), quiet })})`));
  if (got.error) throw new Error(got.error);
  // The first recalculation after the edit is the one its value came from.
  const backEnd = (await commandTimes(host)).slice(seen).find((t) => t.name === "recalculate_workbook_cmd");
  // Where the trip went, on the wall clock from Enter: the host's arrival and answer, and the
  // round trip's worker's own request (in its timeline, which the page's does not hold).
  const since = (at) => (at === undefined || at === null || got.enterWall === undefined ? null : at - got.enterWall);
  const worker = await workerRequest(page, got.enterWall);
  return {
    ...got,
    backEnd: backEnd?.ms ?? NaN,
    argsMB: (backEnd?.argsBytes ?? 0) / 1e6,
    // What crossed for the argument when it came deflated (runs the host held only named).
    bodyKB: backEnd?.bodyBytes === undefined ? undefined : backEnd.bodyBytes / 1024,
    runsRead: backEnd?.runsRead,
    hostArrivedAt: since(backEnd?.arrivedAt),
    hostStartedAt: since(backEnd?.startedAt),
    hostAnsweredAt: since(backEnd?.answeredAt),
    ...(got.requestAt === null && worker !== null
      ? { requestAt: since(worker.start), answerStartAt: since(worker.responseStart), answerEndAt: since(worker.responseEnd) }
      : {}),
  };
}

/** The first command request a worker of `page` made from `wall` on, its times on the wall clock. */
async function workerRequest(page, wall) {
  for (const worker of page.workers()) {
    const found = await worker
      .evaluate((from) => {
        const origin = performance.timeOrigin;
        const e = performance.getEntriesByType("resource").find((r) => r.name.includes("/__velmora/invoke") && origin + r.startTime >= from);
        return e === undefined ? null : { start: origin + e.startTime, responseStart: origin + e.responseStart, responseEnd: origin + e.responseEnd };
      }, wall)
      .catch(() => null);
    if (found !== null) return found;
  }
  return null;
}

/**
 * The first edit once the page is idle: after the grid paints, the page settles and the host holds
 * the workbook (a build that hands it none ahead is edited a minute after settling).
 */
async function idleFirstEdit(distDir, file, binary) {
  const { host, page, close } = await openOnHost(distDir, file, binary);
  try {
    await settle(page);
    const held = async () => (await commandTimes(host)).some((t) => t.name === "held recalculate_workbook_cmd");
    const until = Date.now() + 60_000;
    let holds = await held();
    while (!holds && Date.now() < until) {
      await new Promise((ok) => setTimeout(ok, 250));
      holds = await held();
    }
    return { ...(await timedEdit(host, page, 0)), holds };
  } finally {
    await close();
  }
}

/** The first edit at once after the grid first paints, before the workbook is readied or held. */
async function soonFirstEdit(distDir, file, binary) {
  const { host, page, close } = await openOnHost(distDir, file, binary);
  try {
    const edit = await timedEdit(host, page, 0, 0);
    // The host's reading of the workbook it opened, which an edit that comes meanwhile waits for.
    const held = (await commandTimes(host)).find((t) => t.name === "held recalculate_workbook_cmd");
    const since = (at) => (held === undefined || edit.enterWall === undefined ? null : at - edit.enterWall);
    return { ...edit, heldFrom: since(held?.startedAt), heldTo: since(held?.answeredAt), heldMs: held?.ms ?? null };
  } finally {
    await close();
  }
}

/**
 * A first edit taken on `firstRuns` fresh openings: one alone is one frame's phase and one moment of
 * the machine's load, which swing it more than any cold code does. Answers the opening whose Enter
 * to value is the median, with every opening's figure beside it.
 */
async function firstEdits(take) {
  const all = [];
  for (let i = 0; i < firstRuns; i++) all.push(await take());
  const timed = all.filter((t) => t.enterToValue !== null && !Number.isNaN(t.enterToValue)).sort((a, b) => a.enterToValue - b.enterToValue);
  const chosen = timed.length === 0 ? all[0] : timed[(timed.length - 1) >> 1];
  return { ...chosen, samples: all.map((t) => t.enterToValue), lostKeys: all.reduce((n, t) => n + (t.lostKeys ?? 0), 0) };
}

async function measureHost(distDir, file, rows, edits, withHeap, binary) {
  const { host, page, close } = await openOnHost(distDir, file, binary);
  try {
    const cdp = await page.context().newCDPSession(page);
    const heap = async () => {
      await cdp.send("HeapProfiler.collectGarbage");
      return (await cdp.send("Runtime.getHeapUsage")).usedSize / 2 ** 20;
    };
    const trips = [];
    for (let i = 0; i < edits; i++) trips.push(await timedEdit(host, page, i));
    let opened = null;
    let after = null;
    if (withHeap) {
      opened = await heap();
      for (let i = 0; i < 40; i++) {
        await page.fill('[data-testid="calc-name-box"]', `C${rows + 1 + (i % 5)}`);
        await page.press('[data-testid="calc-name-box"]', "Enter");
        await page.keyboard.type(String(i));
        await page.keyboard.press("Enter");
      }
      await page.waitForFunction(() => !document.querySelector(".vm-toast.error"), null, { timeout: 600_000 });
      await page.evaluate(`(async (args) => { ${probe} })(${JSON.stringify({ row: 9, text: "1" })})`);
      after = await heap();
    }
    return { trips, opened, after };
  } finally {
    await close();
  }
}

/** A first edit's figure on each opening, where there were several. */
const spread = (first) => (first.samples.length < 2 ? "" : ` (median of ${first.samples.map((v) => (v === null ? "-" : v.toFixed(0))).join(" / ")})`);

function hostTable(label, result) {
  const med = (k) => {
    const v = result.trips.map((t) => t[k]).filter((x) => x !== null && !Number.isNaN(x)).sort((a, b) => a - b);
    return v.length === 0 ? NaN : v[v.length >> 1];
  };
  const measured = (k) => result.trips.map((t) => t[k]).filter((x) => x !== null && x !== undefined && !Number.isNaN(x));
  const worst = (k) => (measured(k).length === 0 ? NaN : Math.max(...measured(k)));
  // The floor of a trip: the back end's own time and the one frame that draws the value.
  const ratio = med("enterToValue") / (med("backEnd") + 16.7);
  const taskGoal = result.cells >= 1_000_000 ? 100 : 50;
  console.log(
    `${label}: Enter to value ${med("enterToValue").toFixed(0)} ms, back end ${med("backEnd").toFixed(0)} ms (${ratio.toFixed(2)}x the back end and a frame, goal 1.5x);` +
      ` longest task ${worst("longestTask").toFixed(0)} ms (goal ${taskGoal}), timer pause ${worst("timerPause").toFixed(0)} ms, frame pause ${worst("framePause").toFixed(0)} ms` +
      ` (goal 100); slowest key ${worst("slowestKey").toFixed(0)} ms of ${result.trips.reduce((n, t) => n + t.keys, 0)} (goal 100); argument ${med("argsMB").toFixed(1)} MB`,
  );
  // The first edit after opening also builds the whole argument text once.
  console.log(
    `${label}: each edit, Enter to value / back end ms (host's wait before it): ${result.trips
      .map((t) => `${t.enterToValue?.toFixed(0) ?? "-"}/${t.backEnd.toFixed(0)}${t.hostStartedAt == null ? "" : ` (${(t.hostStartedAt - t.hostArrivedAt).toFixed(0)})`}`)
      .join(", ")}`,
  );
  // On a busy machine the back end's own time swings from edit to edit (the host waits for the
  // processor too): each edit against its own back end moves far less than the medians' ratio.
  const each = result.trips.filter((t) => t.enterToValue !== null && !Number.isNaN(t.backEnd));
  const mid = (v) => (v.length === 0 ? NaN : v.sort((a, b) => a - b)[v.length >> 1]);
  console.log(
    `${label}: per edit, medians: Enter to value ${mid(each.map((t) => t.enterToValue / (t.backEnd + 16.7))).toFixed(2)}x its back end and a frame,` +
      ` ${mid(each.map((t) => t.enterToValue - t.backEnd)).toFixed(0)} ms beside the back end`,
  );
  if (result.trips.some((t) => t.requestAt !== null && t.requestAt !== undefined)) {
    // An earlier host does not say every step: its missing ones read "not told".
    const at = (k) => {
      const v = med(k);
      return v === null || v === undefined || Number.isNaN(v) ? "not told" : v.toFixed(0);
    };
    console.log(
      `${label}: after Enter (medians, ms): request sent ${at("requestAt")}, host has it ${at("hostArrivedAt")}, back end begins ${at("hostStartedAt")}, host answered ${at("hostAnsweredAt")},` +
        ` answer's first byte ${at("answerStartAt")}, answer read ${at("answerEndAt")}, value drawn ${at("enterToValue")}`,
    );
  }
  if (result.idle) {
    const { enterToValue, backEnd, runsRead, holds } = result.idle;
    const warm = med("enterToValue");
    console.log(
      `${label}: first edit once the page is idle${holds ? " and the host holds the workbook" : " (no hold seen)"}: Enter to value ${enterToValue.toFixed(0)} ms${spread(result.idle)},` +
        ` back end ${backEnd.toFixed(0)} ms${runsRead === undefined ? "" : `, ${runsRead} runs read`}; warm median ${warm.toFixed(0)} ms (${(enterToValue / warm).toFixed(2)}x, goal 1.5x)`,
    );
  }
  if (result.soon) {
    const { enterToValue, backEnd, runsRead } = result.soon;
    console.log(
      `${label}: first edit at once after the first paint: Enter to value ${enterToValue.toFixed(0)} ms${spread(result.soon)}, back end ${backEnd.toFixed(0)} ms` +
        `${runsRead === undefined ? "" : `, ${runsRead} runs read`} (${(enterToValue / med("enterToValue")).toFixed(2)}x the warm median, goal 1.5x)`,
    );
  }
  // Where each first edit waited: before its request left, in the host, or between answer and drawing.
  for (const [name, first] of [["idle", result.idle], ["at once", result.soon]]) {
    if (first === undefined) continue;
    const at = (k) => (first[k] === null || first[k] === undefined || Number.isNaN(first[k]) ? "not told" : first[k].toFixed(0));
    console.log(
      `${label}: first edit ${name}, after Enter (ms): request sent ${at("requestAt")}, host has it ${at("hostArrivedAt")}, back end begins ${at("hostStartedAt")},` +
        ` host answered ${at("hostAnsweredAt")}, answer read ${at("answerEndAt")}, value drawn ${at("enterToValue")}; longest task ${at("longestTask")}` +
        (first.bodyKB === undefined ? "" : `; body ${at("bodyKB")} KB`) +
        (first.heldMs === undefined ? "" : `; the host read the opened workbook from ${at("heldFrom")} to ${at("heldTo")} (${at("heldMs")} ms)`),
    );
  }
  if (result.opened !== null) console.log(`${label}: heap ${result.opened.toFixed(0)} MB after the edits, ${result.after.toFixed(0)} MB after 40 more`);
  const figures = ["enterToValue", "backEnd", "longestTask", "timerPause", "framePause", "slowestKey"];
  const missing = figures.filter((k) => Number.isNaN(worst(k)));
  if (missing.length > 0) console.log(`${label}: not measured: ${missing.join(", ")}`);
  const lost = [...result.trips, result.idle, result.soon].reduce((n, t) => n + (t?.lostKeys ?? 0), 0);
  if (lost > 0) console.log(`${label}: ${lost} typed key(s) never shown`);
  const met = ratio <= 1.5 && worst("longestTask") <= taskGoal && worst("slowestKey") <= 100 && lost === 0;
  const firstMet = [result.idle, result.soon].every((first) => first === undefined || first.enterToValue <= 1.5 * med("enterToValue"));
  result.missed = !met || !firstMet;
  return missing.length === 0;
}

const sizes = { small: [10, 10], large: [20_000, 50] };
const seen = { small: [], large: [] };
const hostOnly = process.argv.includes("--testhost-only");
for (let r = 0; r < (hostOnly ? 0 : runs); r++) {
  for (const key of ["small", "large"]) seen[key].push(await measure(...sizes[key]));
}
const median = (list, k) => {
  const v = list.map((m) => m[k]).sort((a, b) => a - b);
  return v.length % 2 === 1 ? v[v.length >> 1] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

const rows = [
  ["first paint after mount", "mount"],
  ["figures shown after mount", "figures"],
  ["open to first paint", "open"],
  ["wheel-scroll frame", "wheel"],
  ["Enter to text drawn", "enter"],
];
if (!hostOnly) console.log(`median of ${runs} runs; ms (wall time from mount and from Enter, main thread for opening and per frame)`);
if (!hostOnly) console.log("action".padEnd(26), "100 cells".padStart(11), "1,000,000".padStart(11), "ratio".padStart(8), "goal".padStart(6));
// Failing means a figure could not be taken; a goal missed is reported beside the figures.
let failed = false;
const missedGoals = [];
for (const [name, key] of hostOnly ? [] : rows) {
  const a = median(seen.small, key);
  const b = median(seen.large, key);
  const ratio = b / a;
  const goal = key !== "open" && key !== "figures";
  if (goal && ratio > 2) missedGoals.push(name);
  console.log(name.padEnd(26), a.toFixed(2).padStart(11), b.toFixed(2).padStart(11), ratio.toFixed(2).padStart(8), (goal ? "2x" : "-").padStart(6));
}

// Long texts are clipped (or run on over empty cells) where short ones fit: the same sheet of each.
if (!hostOnly) {
  const sheets = {
    numbers: "return (r * 7 + c * 3) % 100;",
    short: `return "r" + r + "c" + c;`,
    long: `return "THE FIELDS IN THE FILE WOULD BE REQUIRED FOR THE ROOT TAG OF EVERY RECORD, ROW " + r + " COLUMN " + c;`,
  };
  const base = baselineDist === null ? null : await startBench(baselineDist);
  const mine = { numbers: [], short: [], long: [] };
  const theirs = { numbers: [], short: [], long: [] };
  const enters = { mine: [], theirs: [] };
  for (let r = 0; r < runs; r++) {
    for (const key of base === null ? ["short", "long"] : ["numbers", "short", "long"]) {
      const turns = [[bench, mine], ...(base === null ? [] : [[base, theirs]])];
      // The two builds take turns going first.
      if (r % 2 === 1) turns.reverse();
      for (const [on, into] of turns) {
        const m = await measureTexts(on, sheets[key], key === "numbers");
        into[key].push(m.wheel);
        if (m.enter !== null) enters[into === mine ? "mine" : "theirs"].push(m.enter);
      }
    }
  }
  const mid = (v) => v.slice().sort((a, b) => a - b)[v.length >> 1];
  const ratio = mid(mine.long) / mid(mine.short);
  if (ratio > 1.3) missedGoals.push("wheel-scroll frame over long texts");
  console.log("wheel-scroll frame, 1,000,000 texts: short", mid(mine.short).toFixed(2), "long", mid(mine.long).toFixed(2), "ratio", ratio.toFixed(2), "goal 1.3x");
  if (base !== null) {
    console.log(`wheel-scroll frame, 1,000,000 cells, against ${baselineDist} (median of ${runs}, ms):`);
    console.log("cells".padEnd(10), "baseline".padStart(10), "this build".padStart(11), "ratio".padStart(7));
    for (const key of ["numbers", "short", "long"]) {
      const a = mid(theirs[key]);
      const b = mid(mine[key]);
      console.log(key.padEnd(10), a.toFixed(2).padStart(10), b.toFixed(2).padStart(11), (b / a).toFixed(2).padStart(7));
    }
    const [ea, eb] = [mid(enters.theirs), mid(enters.mine)];
    console.log("Enter, text".padEnd(10), ea.toFixed(2).padStart(10), eb.toFixed(2).padStart(11), (eb / ea).toFixed(2).padStart(7), "(Enter to text drawn, 1,000,000 numbers)");
    console.log("baseline long/short", (mid(theirs.long) / mid(theirs.short)).toFixed(2));
    const samples = (m) => JSON.stringify(Object.fromEntries(Object.entries(m).map(([k, v]) => [k, v.map((x) => Number(x.toFixed(1)))])));
    console.log(`samples: baseline ${samples(theirs)}, this build ${samples(mine)}`);
    await base.close();
  }
}

if (withHost && existsSync(testhost) && existsSync(cli)) {
  const dir = await mkdtemp(join(tmpdir(), "velmora-calc-books-"));
  try {
    const rowsOf = { "10,000": 500, "100,000": 5_000, "1,000,000": 50_000 };
    const chosen = (process.env.BENCH_HOST_SIZES ?? "10000,100000,1000000").split(",").map((n) => Number(n).toLocaleString("en"));
    const books = {};
    for (const size of chosen) books[size] = [await sumBook(cli, dir, rowsOf[size]), rowsOf[size]];
    const dists = { "": dist, ...(process.env.VELMORA_DIST_BEFORE ? { " (before)": process.env.VELMORA_DIST_BEFORE } : {}) };
    console.log(`test host, ${hostRuns} edits each; load average ${loadavg().map((l) => l.toFixed(1)).join(" ")}`);
    for (const [size, [file, rows]] of Object.entries(books)) {
      for (const [tag, d] of Object.entries(dists)) {
        const binary = tag === "" ? testhost : (process.env.VELMORA_TESTHOST_BEFORE ?? testhost);
        const result = await measureHost(d, file, rows, hostRuns, size !== "10,000" && tag === "", binary);
        result.cells = rows * 20;
        result.idle = await firstEdits(() => idleFirstEdit(d, file, binary));
        result.soon = await firstEdits(() => soonFirstEdit(d, file, binary));
        if (!hostTable(`${size} cells${tag}`, result)) failed = true;
        else if (tag === "" && result.missed) missedGoals.push(`${size} cells round trip`);
      }
    }
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
} else if (withHost) {
  console.log(`test host or velmora-cli not found (${testhost}, ${cli}): round trips skipped`);
}
await bench.close();
console.log(missedGoals.length === 0 ? "every goal met" : `goals missed: ${missedGoals.join("; ")}`);
process.exitCode = failed ? 1 : 0;
