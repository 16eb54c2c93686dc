#!/usr/bin/env node
// Where an edit's round trip spends the page's time: one warm recalculating edit of the SUM workbook
// of calc_editor_bench.mjs over the test host, traced in Chromium (tasks of every thread of the
// page's process) with the page's sampling profiler beside it. Prints the main thread's tasks over
// a threshold between Enter and the value drawn, each with what ran in it (script by function,
// collections, style, layout, paint), then the worker's, and the gaps where the main thread waited.
//
//   node tools/bench/calc_trip_trace.mjs [ROWS] [--first | --idle] [--keep FILE]
//
// --first traces the first edit instead, made at once after the grid first paints (before the page
// has readied the workbook and the host holds it); --idle the first edit once the page is idle and
// the host holds the workbook.
// ROWS: 500, 5000 (default) or 50000 (10,000, 100,000, 1,000,000 cells). BENCH_TASK_MS (8) is the
// shortest task listed; --keep writes the raw trace there (it opens in the browser's performance panel).
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { readFileSync } from "node:fs";
import { spawn } from "node:child_process";
import { loadavg, tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { startBench, settle, sumBook } from "./calc_page.mjs";

const root = resolve(import.meta.dirname, "..", "..");
const rows = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) ?? 5000);
const keepAt = process.argv.indexOf("--keep");
const keep = keepAt > 0 ? process.argv[keepAt + 1] : null;
const first = process.argv.includes("--first");
const idle = process.argv.includes("--idle");
const shortest = Number(process.env.BENCH_TASK_MS ?? 8);
const dist = process.env.VELMORA_DIST ?? join(root, "frontend", "dist");
const testhost = process.env.VELMORA_TESTHOST ?? join(root, "build", "tools", "velmora-testhost", "velmora-testhost");
const cli = process.env.VELMORA_CLI ?? join(root, "build", "tools", "velmora-cli", "velmora-cli");
const probe = readFileSync(join(import.meta.dirname, "calc_trip_probe.js"), "utf8");

const CATEGORIES = [
  "devtools.timeline",
  "disabled-by-default-devtools.timeline",
  "v8",
  "v8.execute",
  "blink.user_timing",
  "loading",
  "toplevel",
  "disabled-by-default-devtools.timeline.frame",
  "disabled-by-default-v8.cpu_profiler",
].join(",");

const dir = await mkdtemp(join(tmpdir(), "velmora-calc-trace-"));
const bench = await startBench(dist);
let child = null;
try {
  const file = await sumBook(cli, dir, rows);
  child = spawn(testhost, ["--dist", dist], { env: { ...process.env, XDG_DATA_HOME: dir, HOME: dir }, stdio: ["ignore", "pipe", "inherit"] });
  const address = await new Promise((ok) => child.stdout.on("data", (d) => ok(d.toString().split("\n")[0].trim())));
  const token = new URL(address).searchParams.get("token");
  const control = (path, init = {}) => fetch(new URL(path, address), { ...init, headers: { "X-Velmora-Token": token } });
  const page = await bench.browser.newPage({ viewport: { width: 1380, height: 880 } });
  page.setDefaultTimeout(600_000);
  await page.goto(address);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  await control("/__velmora/test/open-urls", { method: "POST", body: JSON.stringify([`file://${file}`]) });
  await page.waitForSelector('[data-testid="calc-canvas"][data-paints]', { timeout: 600_000 });
  const edit = async (i, quiet) =>
    JSON.parse(await page.evaluate(`(async (args) => { ${probe} })(${JSON.stringify({ row: 3 + i, text: String(500 + i), quiet })})`));
  if (idle) {
    // The first edit once the page is idle and the host holds the workbook.
    await settle(page);
    const until = Date.now() + 60_000;
    const held = async () => (await (await control("/__velmora/test/command-times")).json()).some((t) => t.name === "held recalculate_workbook_cmd");
    while (!(await held()) && Date.now() < until) await new Promise((ok) => setTimeout(ok, 250));
  } else if (!first) {
    await settle(page);
    // One edit untimed: the first after opening readies what later ones reuse.
    await edit(0);
  }
  // What the page hands its workers during the traced edit.
  await page.evaluate(() => {
    const post = Worker.prototype.postMessage;
    window.__posted = [];
    Worker.prototype.postMessage = function (m, ...rest) {
      window.__posted.push(`${performance.now().toFixed(0)} ${m?.op ?? "?"} ${m?.text?.length ?? m?.ids?.length ?? m?.pieces?.length ?? ""}`);
      return post.call(this, m, ...rest);
    };
  });
  await bench.browser.startTracing(page, { categories: CATEGORIES.split(",") });
  const got = await edit(1, first ? 0 : undefined);
  const buffer = await bench.browser.stopTracing();
  if (process.env.BENCH_POSTED) console.log("posted to workers (page ms, op, size):", (await page.evaluate(() => window.__posted)).join("; "));
  if (keep !== null) await writeFile(keep, buffer);
  const times = await (await control("/__velmora/test/command-times")).json();
  const backEnd = times.filter((t) => t.name === "recalculate_workbook_cmd").at(-1);
  report(JSON.parse(buffer.toString()), got, backEnd);
  await page.close();
} finally {
  child?.kill();
  await bench.close();
  await rm(dir, { recursive: true, force: true });
}

/**
 * The sampling profiler's samples in the trace, per thread ("pid:tid"): each a time (µs, trace clock),
 * the function's name and place, and the time to the thread's next sample.
 */
function samplesOf(events) {
  const out = new Map();
  const nodes = new Map();
  const clocks = new Map();
  const started = new Map();
  for (const e of events) {
    if (e.name === "Profile") started.set(`${e.pid}:${e.id}`, { key: `${e.pid}:${e.tid}`, ts: e.args.data.startTime });
    if (e.name !== "ProfileChunk") continue;
    const profile = started.get(`${e.pid}:${e.id}`);
    if (profile === undefined) continue;
    const data = e.args.data;
    const byId = nodes.get(profile.key) ?? new Map();
    nodes.set(profile.key, byId);
    for (const n of data.cpuProfile?.nodes ?? []) {
      const f = n.callFrame;
      byId.set(n.id, `${f.functionName || "(anonymous)"} ${f.url?.split("/").pop() ?? ""}:${(f.lineNumber ?? -1) + 1}`);
    }
    let t = clocks.get(profile.key) ?? profile.ts;
    const list = out.get(profile.key) ?? [];
    out.set(profile.key, list);
    const samples = data.cpuProfile?.samples ?? [];
    samples.forEach((id, i) => {
      t += data.timeDeltas[i];
      list.push({ t, id });
    });
    clocks.set(profile.key, t);
  }
  for (const [key, list] of out) {
    const byId = nodes.get(key);
    list.forEach((s, i) => {
      s.name = byId.get(s.id) ?? "?";
      s.dt = i + 1 < list.length ? Math.min(list[i + 1].t - s.t, 5000) : 0;
    });
  }
  return out;
}

/** Self time (ms) of each function among `samples` within [from, to] (µs), largest first. */
function selfTimes(samples, from, to) {
  const out = new Map();
  for (const s of samples ?? []) if (s.t >= from && s.t <= to) out.set(s.name, (out.get(s.name) ?? 0) + s.dt / 1000);
  return [...out].sort((a, b) => b[1] - a[1]);
}

function report(trace, got, backEnd) {
  const events = trace.traceEvents ?? trace;
  const samples = samplesOf(events);
  const names = new Map();
  for (const e of events) if (e.ph === "M" && e.name === "thread_name") names.set(`${e.pid}:${e.tid}`, e.args.name);
  // The page's renderer: the process whose main thread ran the probe's script.
  const mainKey = [...names].find(([key, n]) => n === "CrRendererMain" && events.some((e) => `${e.pid}:${e.tid}` === key && e.name === "FunctionCall"))?.[0];
  const [pid] = mainKey.split(":");
  const threads = [...names].filter(([key]) => key.startsWith(`${pid}:`));
  const clock = events.filter((e) => `${e.pid}:${e.tid}` === mainKey && e.ph === "X" && e.dur !== undefined);
  console.log(
    `${(rows * 20).toLocaleString("en")} cells: Enter to value ${got.enterToValue?.toFixed(0)} ms, back end ${backEnd?.ms ?? "?"} ms; longest task ${got.longestTask?.toFixed(0)} ms;` +
      ` load ${loadavg().map((l) => l.toFixed(1)).join(" ")}`,
  );
  if (backEnd !== undefined && got.enterWall !== undefined) {
    const at = (t) => (t === undefined || t === null ? "not told" : (t - got.enterWall).toFixed(0));
    console.log(`host: has the request at +${at(backEnd.arrivedAt)} ms, back end begins +${at(backEnd.startedAt)}, answered +${at(backEnd.answeredAt)}`);
  }
  // The trip's window on the trace clock: the probe marks Enter and the value it saw drawn.
  const mark = (name) => events.find((e) => e.name === name && e.cat?.includes("blink.user_timing"))?.ts;
  const tripFrom = mark("calc-trip-enter");
  const tripTo = mark("calc-trip-value") ?? tripFrom + (got.enterToValue ?? 0) * 1000;
  if (tripFrom === undefined) throw new Error("the probe's marks are not in the trace");
  for (const [key, name] of threads) {
    const tasks = events
      .filter((e) => `${e.pid}:${e.tid}` === key && e.ph === "X" && (e.name === "ThreadControllerImpl::RunTask" || e.name === "RunTask") && e.dur >= shortest * 1000)
      .filter((e) => e.ts + e.dur >= tripFrom && e.ts <= tripTo)
      // A task's own RunTask stands inside the scheduler's: the outer one counts.
      .filter((e, i, all) => !all.some((o) => o !== e && o.ts <= e.ts && o.ts + o.dur >= e.ts + e.dur && (o.dur > e.dur || all.indexOf(o) < i)));
    if (tasks.length === 0) continue;
    console.log(`\n${name} (${key}): ${tasks.length} task(s) of ${shortest} ms or more in the trip`);
    for (const task of tasks) {
      const inside = events.filter((e) => `${e.pid}:${e.tid}` === key && e.ph === "X" && e.ts >= task.ts && e.ts + (e.dur ?? 0) <= task.ts + task.dur && e !== task);
      const sums = new Map();
      for (const e of inside) {
        if (!["FunctionCall", "EvaluateScript", "V8.GC_SCAVENGER", "MinorGC", "MajorGC", "V8.GCFinalizeMC", "V8.GC_MARK_COMPACTOR", "UpdateLayoutTree", "Layout", "Paint", "PrePaint", "Layerize", "ParseHTML", "RunMicrotasks", "FireAnimationFrame", "TimerFire", "EventDispatch", "v8.run", "V8.GCIncrementalMarking", "BlinkGC.AtomicPhase", "ResourceReceivedData", "HandlePostMessage", "v8.callFunction"].includes(e.name)) continue;
        const label = e.name === "EventDispatch" ? `EventDispatch ${e.args?.data?.type}` : e.name === "FunctionCall" ? `FunctionCall ${e.args?.data?.functionName || ""}` : e.name;
        sums.set(label, (sums.get(label) ?? 0) + e.dur / 1000);
      }
      const parts = [...sums].sort((a, b) => b[1] - a[1]).slice(0, 8).map(([n, ms]) => `${n} ${ms.toFixed(1)}`);
      const cpu = task.tdur === undefined ? "" : ` (${(task.tdur / 1000).toFixed(1)} ms on the processor)`;
      console.log(`  at +${((task.ts - tripFrom) / 1000).toFixed(0)} ms: ${(task.dur / 1000).toFixed(1)} ms${cpu}; ${parts.join(", ")}`);
      for (const [fn, ms] of selfTimes(samples.get(key), task.ts, task.ts + task.dur).slice(0, 8)) if (ms >= 0.5) console.log(`      ${ms.toFixed(1).padStart(6)} ms  ${fn}`);
    }
  }
  // The main thread's idle stretches over 5 ms within the trip: where it waited for others.
  const busy = clock.filter((e) => (e.name === "ThreadControllerImpl::RunTask" || e.name === "RunTask") && e.ts + e.dur >= tripFrom && e.ts <= tripTo).sort((a, b) => a.ts - b.ts);
  const gaps = [];
  let at = tripFrom;
  for (const e of busy) {
    if (e.ts - at > 5000) gaps.push([at, e.ts]);
    at = Math.max(at, e.ts + e.dur);
  }
  console.log(`\nmain thread idle in the trip (over 5 ms): ${gaps.map(([a, b]) => `+${((a - tripFrom) / 1000).toFixed(0)}..+${((b - tripFrom) / 1000).toFixed(0)}`).join(", ") || "none"}`);
  console.log(`trace window from Enter's key task; value drawn at +${got.enterToValue?.toFixed(0)} ms`);
}
