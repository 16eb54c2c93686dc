#!/usr/bin/env node
// The spreadsheet editor on a 100-cell and a 1,000,000-cell workbook, in one run: the time from the
// editor's mount to its first grid paint (and, for information, until the whole sheet's statistics
// show), main-thread time per wheel-scroll frame, and the time from Enter to the committed text
// drawn; then, over the real back end through the test host, the large
// round trip (Enter to the engine's value shown) and the page's heap after 40 edits.
//
//   npm --prefix frontend run build && node tools/bench/calc_editor_bench.mjs [RUNS] [--no-testhost | --testhost-only]
//
// Drives Debian's Chromium (VELMORA_CHROMIUM overrides) headless through the front end's
// playwright-core. The first three figures run over the in-page back end; "Enter to text drawn"
// is the wall time from the key to the end of the frame that shows the text, before the
// recalculation round trip (which the editor starts only after that frame).
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { existsSync } from "node:fs";
import { spawn } from "node:child_process";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { seedWorkbook, settle, startBench } from "./calc_page.mjs";

const root = resolve(import.meta.dirname, "..", "..");
const dist = join(root, "frontend", "dist");
const runs = Number(process.argv.find((a) => /^\d+$/.test(a)) ?? 5);
const withHost = !process.argv.includes("--no-testhost");
const testhost = process.env.VELMORA_TESTHOST ?? join(root, "build", "tools", "velmora-testhost", "velmora-testhost");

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

/** The wheel-scroll frame over a 1,000,000-cell sheet of the given texts. */
async function measureTexts(cellSource) {
  const page = await browser.newPage({ viewport: { width: 1380, height: 880 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable", { timeDomain: "threadTicks" });
  await page.goto(url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  await seedWorkbook(page, ...sizes.large, cellSource);
  await page.click('[data-testid="home-open-btn"]');
  await page.waitForSelector('[data-testid="calc-canvas"][data-paints]', { timeout: 300_000 });
  await settle(page);
  const wheel = await wheelFrame(page, cdp);
  await page.close();
  return wheel;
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
  const grid = await page.locator('[data-testid="calc-canvas"]').boundingBox();

  // Enter to the committed text drawn, on a cell in view.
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
  await page.close();
  return { open, mount, figures, wheel, enter: enter / edits };
}

/** Over the real back end: Enter to the engine's value in the statistics, and the heap after 40 edits. */
async function measureHost(rows, cols) {
  const home = await mkdtemp(join(tmpdir(), "velmora-calc-bench-"));
  const file = join(home, "book.csv");
  const lines = [];
  for (let r = 0; r < rows; r++) lines.push(Array.from({ length: cols }, (_, c) => (r * 7 + c * 3) % 100).join(","));
  await writeFile(file, lines.join("\n") + "\n");
  const child = spawn(testhost, ["--dist", dist], { env: { ...process.env, XDG_DATA_HOME: home, HOME: home }, stdio: ["ignore", "pipe", "inherit"] });
  const address = await new Promise((ok) => child.stdout.on("data", (d) => ok(d.toString().split("\n")[0].trim())));
  const token = new URL(address).searchParams.get("token");
  try {
    return await hostRun(address, token, file, rows);
  } finally {
    child.kill();
    await rm(home, { recursive: true, force: true });
  }
}

async function hostRun(address, token, file, rows) {
  const page = await browser.newPage({ viewport: { width: 1380, height: 880 } });
  // A million cells cross the loopback transport as about 100 MB of JSON each way.
  page.setDefaultTimeout(600_000);
  const cdp = await page.context().newCDPSession(page);
  await page.goto(address);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  await fetch(new URL("/__velmora/test/open-urls", address), { method: "POST", headers: { "X-Velmora-Token": token }, body: JSON.stringify([`file://${file}`]) });
  await page.waitForSelector('[data-testid="calc-canvas"][data-paints]', { timeout: 600_000 });
  const heap = async () => {
    await cdp.send("HeapProfiler.collectGarbage");
    return (await cdp.send("Runtime.getHeapUsage")).usedSize / 2 ** 20;
  };
  const opened = await heap();
  const goTo = async (a1) => {
    await page.fill('[data-testid="calc-name-box"]', a1);
    await page.press('[data-testid="calc-name-box"]', "Enter");
  };
  const target = `A${rows + 1}`;
  await goTo(target);
  // The statistics of a one-cell selection cover the whole sheet: they change when the formula's
  // value arrives. Both moments are taken in the page: the automation's own replies lag by seconds
  // while the browser copies a large request.
  await page.evaluate(() => {
    const stats = document.querySelector('[data-testid="calc-copy-stats-btn"]');
    const text = stats.textContent;
    window.__benchEnter = null;
    window.__benchValue = null;
    document.addEventListener("keydown", (e) => {
      if (e.key === "Enter" && window.__benchEnter === null) window.__benchEnter = performance.now();
    }, true);
    new MutationObserver(() => {
      if (stats.textContent !== text && window.__benchValue === null) window.__benchValue = performance.now();
    }).observe(stats, { childList: true, characterData: true, subtree: true });
  });
  await page.keyboard.type(`=SUM(A1:A${rows})`);
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => window.__benchValue !== null, null, { timeout: 600_000, polling: 200 });
  const roundTrip = await page.evaluate(() => window.__benchValue - window.__benchEnter);
  for (let i = 0; i < 40; i++) {
    await goTo(`B${rows + 1 + (i % 5)}`);
    await page.keyboard.type(String(i));
    await page.keyboard.press("Enter");
  }
  await page.evaluate(() => new Promise((ok) => setTimeout(ok, 0)));
  // Wait until the last edit's value is the engine's (the queue has drained).
  await goTo(`B${rows + 5}`);
  await page.waitForFunction(() => !document.querySelector(".vm-toast.error"), null, { timeout: 600_000 });
  await page.waitForTimeout(2000);
  const after = await heap();
  await page.close();
  return { roundTrip, opened, after };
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
let failed = false;
for (const [name, key] of hostOnly ? [] : rows) {
  const a = median(seen.small, key);
  const b = median(seen.large, key);
  const ratio = b / a;
  const goal = key !== "open" && key !== "figures";
  if (goal && ratio > 2) failed = true;
  console.log(name.padEnd(26), a.toFixed(2).padStart(11), b.toFixed(2).padStart(11), ratio.toFixed(2).padStart(8), (goal ? "2x" : "-").padStart(6));
}

// Long texts are clipped (or run on over empty cells) where short ones fit: the same sheet of each.
if (!hostOnly) {
  const short = [];
  const long = [];
  const longText = `return "THE FIELDS IN THE FILE WOULD BE REQUIRED FOR THE ROOT TAG OF EVERY RECORD, ROW " + r + " COLUMN " + c;`;
  for (let r = 0; r < runs; r++) {
    short.push(await measureTexts(`return "r" + r + "c" + c;`));
    long.push(await measureTexts(longText));
  }
  const mid = (v) => v.slice().sort((a, b) => a - b)[v.length >> 1];
  const ratio = mid(long) / mid(short);
  if (ratio > 1.3) failed = true;
  console.log("wheel-scroll frame, 1,000,000 texts: short", mid(short).toFixed(2), "long", mid(long).toFixed(2), "ratio", ratio.toFixed(2), "goal 1.3x");
}

if (withHost && existsSync(testhost)) {
  const host = await measureHost(...sizes.large);
  console.log(`test host, 1,000,000 cells: Enter to the engine's value ${(host.roundTrip / 1000).toFixed(1)} s; heap ${host.opened.toFixed(0)} MB after opening, ${host.after.toFixed(0)} MB after 40 edits`);
} else if (withHost) {
  console.log(`test host not found at ${testhost}: round trip and heap skipped`);
}
await bench.close();
process.exitCode = failed ? 1 : 0;
