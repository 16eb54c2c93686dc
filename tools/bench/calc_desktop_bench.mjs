#!/usr/bin/env node
// Recalculating edits in the desktop window (WebKitGTK under Xvfb): the workbooks of
// calc_editor_bench.mjs (a SUM per row, 10,000, 100,000 and 1,000,000 cells) given to the real binary on its
// command line, each edit timed inside the page by calc_trip_probe.js through the shell's test-script
// hook, beside the command's own time as the shell logs it (G_MESSAGES_DEBUG) and when, after Enter,
// that time began and ended. The first edit is made at once after the grid first paints and is
// reported beside the warm ones that follow.
//
//   node tools/bench/calc_desktop_bench.mjs [EDITS]
//
// VELMORA_BIN (build/app/velmora) is the binary; VELMORA_BIN_BEFORE names another build timed in the
// same run (one that logs no command times is set beside this build's). BENCH_ROWS (500, 5000,
// 50000, or several joined by commas) times those sizes only; BENCH_SHELL_LOG=<file> keeps the shells' output there.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { existsSync, readFileSync } from "node:fs";
import { spawn } from "node:child_process";
import { loadavg, tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { sumBook } from "./calc_page.mjs";

const root = resolve(import.meta.dirname, "..", "..");
const edits = Number(process.argv.find((a) => /^\d+$/.test(a)) ?? 3);
const bin = process.env.VELMORA_BIN ?? join(root, "build", "app", "velmora");
const cli = process.env.VELMORA_CLI ?? join(root, "build", "tools", "velmora-cli", "velmora-cli");
const probe = readFileSync(join(import.meta.dirname, "calc_trip_probe.js"), "utf8");

/**
 * The page's side: waits for the opened workbook's grid, then times a first edit made at once after
 * it paints and `edits` edits after it (each once the page is quiet).
 */
function script(count) {
  return `
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
while (!document.querySelector('[data-testid="calc-canvas"][data-paints]')) await sleep(20);
const out = [];
for (let i = 0; i <= ${count}; i++) {
  out.push(JSON.parse(await (async (args) => { ${probe} })({ row: 3 + i, text: String(500 + i), ...(i === 0 ? { quiet: 0 } : {}) })));
}
return JSON.stringify(out);
`;
}

/** Runs `binary` on `file` under Xvfb; resolves with the probe's edits and the logged command times. */
async function measure(binary, file, dir) {
  const home = await mkdtemp(join(dir, "home-"));
  const scriptFile = join(home, "script.js");
  await writeFile(scriptFile, script(edits));
  const env = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: join(home, "data"),
    XDG_CACHE_HOME: join(home, "cache"),
    XDG_CONFIG_HOME: join(home, "config"),
    NO_AT_BRIDGE: "1",
    G_MESSAGES_DEBUG: "all",
    VELMORA_SHELL_TEST_SCRIPT: scriptFile,
  };
  const child = spawn("xvfb-run", ["-a", "-s", "-screen 0 1380x900x24 -nolisten tcp", "dbus-run-session", "--", binary, file], {
    env,
    stdio: ["ignore", "pipe", "pipe"],
    detached: true,
  });
  let log = "";
  const take = (d) => (log += d.toString());
  child.stdout.on("data", take);
  child.stderr.on("data", take);
  const deadline = Date.now() + 1_800_000;
  while (!/test script(?: failed)?: .*\n/.test(log) && Date.now() < deadline && child.exitCode === null) await new Promise((ok) => setTimeout(ok, 500));
  try {
    process.kill(-child.pid, "SIGTERM");
  } catch {
    // already gone
  }
  if (process.env.BENCH_SHELL_LOG) await writeFile(process.env.BENCH_SHELL_LOG, log, { flag: "a" });
  const line = /test script: (.*)\n/.exec(log);
  if (line === null) throw new Error(`no answer from the page:\n${log.slice(-2000)}`);
  const times = [...log.matchAll(/recalculate_workbook_cmd answered: (\d+) ms/g)].map((m) => Number(m[1]));
  const [first, ...trips] = JSON.parse(line[1]);
  placeBackEnd([first, ...trips], log);
  return { trips, times: times.slice(1), first, firstBackEnd: times[0] };
}

/**
 * Sets on each edit when the back end started and ended after Enter (ms), from the shell's log
 * lines, stamped to the millisecond on the wall clock in local time.
 */
function placeBackEnd(trips, log) {
  const answers = [...log.matchAll(/velmora-DEBUG: (\d\d):(\d\d):(\d\d)\.(\d{3}): recalculate_workbook_cmd answered: (\d+) ms/g)];
  for (const t of trips) {
    if (t.enterWall === undefined || t.enterToValue === null) continue;
    const day = new Date(t.enterWall);
    for (const [, h, m, s, ms, took] of answers) {
      const at = new Date(day.getFullYear(), day.getMonth(), day.getDate(), Number(h), Number(m), Number(s), Number(ms)).getTime();
      if (at < t.enterWall || at > t.enterWall + t.enterToValue) continue;
      t.backEndFrom = at - Number(took) - t.enterWall;
      t.backEndTo = at - t.enterWall;
      break;
    }
  }
}

const dir = await mkdtemp(join(tmpdir(), "velmora-calc-desktop-"));
try {
  const builds = { "": bin, ...(process.env.VELMORA_BIN_BEFORE ? { " (before)": process.env.VELMORA_BIN_BEFORE } : {}) };
  for (const b of Object.values(builds)) if (!existsSync(b)) throw new Error(`no binary at ${b}`);
  console.log(`desktop window, ${edits} edits each; load average ${loadavg().map((l) => l.toFixed(1)).join(" ")}`);
  const sizes = [["10,000", 500], ["100,000", 5_000], ["1,000,000", 50_000]].filter(
    ([, rows]) => !process.env.BENCH_ROWS || process.env.BENCH_ROWS.split(",").includes(String(rows)),
  );
  for (const [size, rows] of sizes) {
    const file = await sumBook(cli, dir, rows);
    let backEnd = NaN;
    for (const [tag, b] of Object.entries(builds)) {
      const { trips, times, first, firstBackEnd } = await measure(b, file, dir);
      const mid = (v) => v.slice().sort((x, y) => x - y)[v.length >> 1];
      if (times.length > 0) backEnd = mid(times);
      const enter = mid(trips.map((t) => t.enterToValue));
      const worst = (k) => {
        const seen = trips.map((t) => t[k]).filter((x) => x !== null && x !== undefined);
        return seen.length === 0 ? NaN : Math.max(...seen);
      };
      console.log(
        `${size} cells${tag}: Enter to value ${enter.toFixed(0)} ms, back end ${backEnd.toFixed(0)} ms (${(enter / (backEnd + 16.7)).toFixed(2)}x the back end and a frame, goal 1.5x);` +
          ` timer pause ${worst("timerPause").toFixed(0)} ms, frame pause ${worst("framePause").toFixed(0)} ms (goal 100);` +
          ` slowest key ${worst("slowestKey").toFixed(0)} ms of ${trips.reduce((n, t) => n + t.keys, 0)} (goal 100)`,
      );
      const placed = trips.filter((t) => t.backEndTo !== undefined);
      if (placed.length > 0) {
        const at = (k) => mid(placed.map((t) => t[k])).toFixed(0);
        // The back end starts once the page's thread has let the worker's request go (WebKit sends a
        // worker's requests through it), and the value shows in a frame after the answer.
        console.log(`${size} cells${tag}: after Enter (medians, ms): back end starts ${at("backEndFrom")}, ends ${at("backEndTo")}, value drawn ${at("enterToValue")}`);
        // Each edit against its own back end: on a busy machine that time swings from edit to edit.
        const each = placed.map((t) => ({ value: t.enterToValue, back: t.backEndTo - t.backEndFrom }));
        console.log(
          `${size} cells${tag}: per edit, medians: Enter to value ${mid(each.map((e) => e.value / (e.back + 16.7))).toFixed(2)}x its back end and a frame,` +
            ` ${mid(each.map((e) => e.value - e.back)).toFixed(0)} ms beside the back end`,
        );
      }
      console.log(`${size} cells${tag}: each edit, Enter to value ms: ${trips.map((t) => t.enterToValue?.toFixed(0)).join(", ")}; back end ms: ${times.join(", ")}`);
      const from = (k) => (first[k] === undefined || first[k] === null ? "not told" : first[k].toFixed(0));
      console.log(
        `${size} cells${tag}: first edit at once after the first paint: Enter to value ${from("enterToValue")} ms (${(first.enterToValue / enter).toFixed(2)}x the warm median, goal 1.5x),` +
          ` back end ${firstBackEnd ?? "not told"} ms, starts ${from("backEndFrom")}, ends ${from("backEndTo")}; longest task ${from("longestTask")} ms`,
      );
    }
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}
