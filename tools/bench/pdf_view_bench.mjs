#!/usr/bin/env node
// PDF view bench over the test host (the real back end): the time from the open request to the
// painted first page of a 500-page file against a 1-page file, and the time until page 400 of the
// 500-page file is painted after switching to the continuous layout and jumping there (open, switch
// and jump, each timed from the user's action) against the same 1-page figure. Goal: at most 1.5x
// each. It also gives the jump alone against the 1-page file's page painted after switching to the
// layout, and checks the column's canvases after the jump: at most 30 hold pixels, none above 16
// million.
//
//   cd frontend && npm run build && cd .. && node tools/bench/pdf_view_bench.mjs [RUNS] [BASELINE_DIST]
//
// With BASELINE_DIST (the frontend/dist of an earlier build), the same figures are also taken on
// that front end in the same run, runs alternating between the two, and each figure is given as a
// ratio to the baseline's.
//
// Needs the C++ build (build/tools/velmora-testhost/velmora-testhost, VELMORA_TESTHOST overrides)
// and Debian's Chromium (VELMORA_CHROMIUM overrides). Prints the median of RUNS (default 5) fresh
// pages per figure, and the ratios.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const ROOT = resolve(import.meta.dirname, "..", "..");
const DIST = join(ROOT, "frontend", "dist");
const TESTHOST = process.env.VELMORA_TESTHOST ?? join(ROOT, "build", "tools", "velmora-testhost", "velmora-testhost");
const require = createRequire(join(ROOT, "frontend", "package.json"));
const { chromium } = require("playwright-core");
const RUNS = Number(process.argv[2] ?? 5);
const BASELINE = process.argv[3] ?? null;
const KEEP_RENDERED = 30;
const MAX_CANVAS_PIXELS = 16_000_000;

/** A plain PDF of n A4 pages, each saying its number (as the browser flows' fixture). */
function plainPdf(n) {
  const stream = (c) => `<< /Length ${Buffer.byteLength(c, "latin1")} >>\nstream\n${c}\nendstream`;
  const bodies = ["<< /Type /Catalog /Pages 2 0 R >>", "", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"];
  const kids = [];
  for (let i = 0; i < n; i++) {
    kids.push(`${4 + 2 * i} 0 R`);
    bodies.push(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> /Contents ${5 + 2 * i} 0 R >>`);
    bodies.push(stream(`BT\n/F1 14 Tf\n1 0 0 1 72 760 Tm\n(Page ${i + 1} of ${n}) Tj\nET`));
  }
  bodies[1] = `<< /Type /Pages /Kids [${kids.join(" ")}] /Count ${n} >>`;
  let out = "%PDF-1.7\n";
  const offsets = [];
  bodies.forEach((b, i) => {
    offsets.push(Buffer.byteLength(out, "latin1"));
    out += `${i + 1} 0 obj\n${b}\nendobj\n`;
  });
  const xref = Buffer.byteLength(out, "latin1");
  out += `xref\n0 ${bodies.length + 1}\n0000000000 65535 f \n${offsets.map((o) => `${String(o).padStart(10, "0")} 00000 n \n`).join("")}`;
  out += `trailer\n<< /Size ${bodies.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, "latin1");
}

async function startHost(dataHome, dist = DIST) {
  const child = spawn(TESTHOST, ["--dist", dist], { env: { ...process.env, XDG_DATA_HOME: dataHome, HOME: dataHome }, stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((ok, fail) => {
    let text = "";
    child.stdout.on("data", (chunk) => {
      text += chunk.toString("utf8");
      if (text.includes("\n")) ok(text.split("\n")[0].trim());
    });
    child.on("exit", (code) => fail(new Error(`test host ended with ${code}`)));
  });
  const address = new URL(url);
  const token = address.searchParams.get("token") ?? "";
  return {
    url,
    open: (file) => fetch(new URL("/__velmora/test/open-urls", address.origin), { method: "POST", headers: { "X-Velmora-Token": token }, body: JSON.stringify([`file://${file}`]) }),
    close: () => new Promise((ok) => { child.removeAllListeners("exit"); child.once("exit", ok); child.kill("SIGTERM"); }),
  };
}

// Painted: some opaque pixel that is not white (a canvas not yet drawn is transparent).
const PAINTED = (selector) => {
  const canvas = document.querySelector(selector);
  if (!canvas || canvas.width === 0) return false;
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  for (let i = 0; i < data.length; i += 4) if (data[i + 3] > 0 && (data[i] < 200 || data[i + 1] < 200 || data[i + 2] < 200)) return true;
  return false;
};

async function freshPage(browser, host) {
  const page = await browser.newPage({ viewport: { width: 1380, height: 880 } });
  await page.goto(host.url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  return page;
}

/** Milliseconds from the open request to the painted first page; the page is left open. */
async function openAndPaint(browser, host, file) {
  const page = await freshPage(browser, host);
  const t0 = performance.now();
  await host.open(file);
  await page.waitForFunction(PAINTED, '[data-testid="pdf-page-canvas"]', { polling: "raf", timeout: 120_000 });
  return { page, ms: performance.now() - t0 };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/** One round of the figures on one front end: both files, the continuous layout, the jump. */
async function measure(browser, host, files, figures, run) {
  let canvases = null;
  // The small file first in even runs, the large one in odd runs, so neither always runs warm.
  for (const which of run % 2 === 0 ? ["one", "many"] : ["many", "one"]) {
    const { page, ms } = await openAndPaint(browser, host, files[which]);
    (which === "one" ? figures.first1 : figures.first500).push(ms);
    await page.click('[data-testid="pdf-continuous-btn"]');
    const t1 = performance.now();
    await page.waitForSelector('[data-testid="pdf-cont-page-1"][data-rendered="true"]', { timeout: 120_000 });
    (which === "one" ? figures.cont1 : figures.cont500).push(performance.now() - t1);
    if (which === "many") {
      await page.fill('[data-testid="pdf-page-jump-input"]', "400");
      const t2 = performance.now();
      await page.press('[data-testid="pdf-page-jump-input"]', "Enter");
      await page.waitForFunction(PAINTED, '[data-testid="pdf-cont-page-400"] canvas', { polling: "raf", timeout: 120_000 });
      figures.jump400.push(performance.now() - t2);
      canvases = await page.$$eval(".vm-pdf-cont-page canvas", (cs) => {
        const live = cs.filter((c) => c.width > 0 && c.height > 0).map((c) => c.width * c.height);
        return { live: live.length, largest: Math.max(0, ...live) };
      });
    }
    await page.close();
  }
  return canvases;
}

const emptyFigures = () => ({ first1: [], first500: [], cont1: [], cont500: [], jump400: [] });

async function main() {
  const work = mkdtempSync(join(tmpdir(), "velmora-pdf-view-bench-"));
  const files = { one: join(work, "one.pdf"), many: join(work, "many.pdf") };
  writeFileSync(files.one, plainPdf(1));
  writeFileSync(files.many, plainPdf(500));
  const host = await startHost(join(work, "home"));
  const baseHost = BASELINE === null ? null : await startHost(join(work, "home-baseline"), BASELINE);
  const browser = await chromium.launch({ executablePath: process.env.VELMORA_CHROMIUM ?? "/usr/bin/chromium", args: ["--no-sandbox"] });
  const figures = emptyFigures();
  const baseFigures = emptyFigures();
  let canvases = null;
  try {
    for (let run = 0; run < RUNS; run++) {
      // With a baseline, the two front ends take turns going first.
      const order = baseHost === null ? ["this"] : run % 2 === 0 ? ["this", "base"] : ["base", "this"];
      for (const side of order) {
        if (side === "this") canvases = await measure(browser, host, files, figures, run);
        else await measure(browser, baseHost, files, baseFigures, run);
      }
    }
  } finally {
    await browser.close();
    await host.close();
    await baseHost?.close();
    rmSync(work, { recursive: true, force: true });
  }
  const m = Object.fromEntries(Object.entries(figures).map(([k, v]) => [k, median(v)]));
  const reach400 = figures.first500.map((v, i) => v + figures.cont500[i] + figures.jump400[i]);
  const line = (label, ms) => console.log(`${label.padEnd(62)} ${ms.toFixed(0).padStart(6)} ms`);
  line("1-page file: open request → first page painted", m.first1);
  line("500-page file: open request → first page painted", m.first500);
  line("500-page file: open, continuous layout, jump → page 400 painted", median(reach400));
  line("1-page file: switch to continuous → page painted", m.cont1);
  line("500-page file: jump to 400 in the continuous layout → painted", m.jump400);
  const verdict = (r) => `${r.toFixed(2)}x (goal ≤ 1.5x) ${r <= 1.5 ? "ok" : "OVER"}`;
  console.log(`first page, 500 pages / 1 page: ${verdict(m.first500 / m.first1)}`);
  console.log(`page 400 reached in the continuous layout / 1-page first page: ${verdict(median(reach400) / m.first1)}`);
  console.log(`the jump alone / 1-page page after the switch: ${(m.jump400 / m.cont1).toFixed(2)}x`);
  const bounded = canvases.live <= KEEP_RENDERED && canvases.largest <= MAX_CANVAS_PIXELS;
  console.log(`canvases holding pixels after the jump: ${canvases.live} (≤ ${KEEP_RENDERED}), largest ${canvases.largest} px (≤ ${MAX_CANVAS_PIXELS}) ${bounded ? "ok" : "OVER"}`);
  console.log(`runs: ${RUNS}; samples ${JSON.stringify(Object.fromEntries(Object.entries(figures).map(([k, v]) => [k, v.map((x) => Math.round(x))])))}`);
  if (BASELINE !== null) {
    const b = Object.fromEntries(Object.entries(baseFigures).map(([k, v]) => [k, median(v)]));
    const baseReach = median(baseFigures.first500.map((v, i) => v + baseFigures.cont500[i] + baseFigures.jump400[i]));
    console.log(`baseline ${BASELINE}:`);
    const ratio = (label, now, then) => console.log(`${label.padEnd(62)} ${then.toFixed(0).padStart(6)} ms → ${now.toFixed(0).padStart(6)} ms  ${(now / then).toFixed(2)}x`);
    ratio("1-page file: first page painted", m.first1, b.first1);
    ratio("500-page file: first page painted", m.first500, b.first500);
    ratio("500-page file: page 400 reached in the continuous layout", median(reach400), baseReach);
    ratio("500-page file: jump to 400 in the continuous layout", m.jump400, b.jump400);
    console.log(`baseline samples ${JSON.stringify(Object.fromEntries(Object.entries(baseFigures).map(([k, v]) => [k, v.map((x) => Math.round(x))])))}`);
  }
  if (!bounded) process.exitCode = 1;
}

await main();
