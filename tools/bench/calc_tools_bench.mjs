#!/usr/bin/env node
// The spreadsheet's data tools on a 100,000-cell and a 1,000,000-cell workbook, in one run: wall
// time from the user's action to the end of the frame that shows its result, for find (the match
// count shown), the row filter (veiled rows drawn), Sort A→Z, Custom Sort and Highlight Dupes
// (the end of the paint that shows the changed grid). Ten times the cells may take at most 12 times as long (sorts 14).
//
//   npm --prefix frontend run build && node tools/bench/calc_tools_bench.mjs [RUNS]
//
// Drives Debian's Chromium (VELMORA_CHROMIUM overrides) headless through the front end's
// playwright-core, over the in-page back end. A changed sheet is drawn before the recalculation
// round trip starts, so the round trip is not part of these figures.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { extname, join, normalize, resolve } from "node:path";

const root = resolve(import.meta.dirname, "..", "..");
const dist = join(root, "frontend", "dist");
const require = createRequire(join(root, "frontend", "package.json"));
const { chromium } = require("playwright-core");
const runs = Number(process.argv.find((a) => /^\d+$/.test(a)) ?? 2);

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml" };
const server = createServer(async (req, res) => {
  const path = decodeURIComponent(new URL(req.url ?? "/", "http://x").pathname);
  const file = normalize(join(dist, path === "/" ? "index.html" : path));
  try {
    const body = await readFile(file);
    res.writeHead(200, { "Content-Type": TYPES[extname(file)] ?? "application/octet-stream" });
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: process.env.VELMORA_CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
});

/** A workbook of `rows` × `cols`: a text column of repeating names, then numbers. */
async function seed(page, rows, cols) {
  await page.evaluate(
    ([rows, cols]) => {
      const names = ["elma", "armut", "çilek", "ıhlamur", "incir", "zeytin", "kiraz", "üzüm"];
      const cells = [];
      for (let r = 0; r < rows; r++) {
        const name = `${names[(r * 5) % names.length]} ${r % 97}`;
        cells.push({ row: r, col: 0, raw: name, formula: null, value: { type: "text", v: name }, style: null });
        for (let c = 1; c < cols; c++) {
          const v = (r * 7 + c * 3) % 1000;
          cells.push({ row: r, col: c, raw: String(v), formula: null, value: { type: "number", v }, style: null });
        }
      }
      const sheet = {
        id: "s1", name: "Sheet1", cells, colWidths: {}, rowHeights: {}, merges: [], freezeRows: 0, freezeCols: 0,
        conditionalRules: [], charts: [], comments: {}, dataValidations: [], protected: false, hiddenRows: [], hiddenCols: [],
      };
      const workbook = {
        metadata: { title: "Bench", author: "", subject: "", keywords: "", createdAt: null, modifiedAt: null, language: null },
        activeSheet: 0, formulaLocale: "en", sheets: [sheet], definedNames: {}, passthrough: [],
      };
      window.__vmTest.seedFile("/bench/tools.xlsx", "xlsx", { kind: "calc", payload: workbook });
      window.__vmTest.queueOpenDialog("/bench/tools.xlsx");
    },
    [rows, cols],
  );
}

/**
 * Runs `trigger` in the page and resolves with the wall time until `done()` answers: a time stamp
 * (the end of the paint that showed the result), or true (now).
 */
function timedInPage(page, trigger, done) {
  return page.evaluate(
    ([triggerSource, doneSource]) =>
      new Promise((ok) => {
        const trigger = new Function(triggerSource);
        const done = new Function(doneSource);
        const start = performance.now();
        trigger();
        const wait = () => {
          const v = done();
          if (v) ok((typeof v === "number" ? v : performance.now()) - start);
          else requestAnimationFrame(wait);
        };
        requestAnimationFrame(wait);
      }),
    [trigger, done],
  );
}

/** Lets the recalculation round trip of the last change finish (it runs after the timed paint). */
const settle = async (page) => {
  for (let i = 0; i < 2; i++) {
    await page.waitForTimeout(1000);
    await page.evaluate(() => new Promise((ok) => requestIdleCallback(() => requestIdleCallback(() => ok()))));
  }
};

const paintedAfter = `const c = document.querySelector('[data-testid="calc-canvas"]'); return Number(c.dataset.paints) > Number(c.dataset.mark) && Number(c.dataset.paintedAt);`;
const markPaints = `const c = document.querySelector('[data-testid="calc-canvas"]'); c.dataset.mark = c.dataset.paints;`;
const typeInto = (testId, text) =>
  `const el = document.querySelector('[data-testid="${testId}"]');
   Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(el, ${JSON.stringify(text)});
   el.dispatchEvent(new Event("input", { bubbles: true }));`;
const click = (testId) => `document.querySelector('[data-testid="${testId}"]').click();`;

async function measure(rows, cols) {
  const page = await browser.newPage({ viewport: { width: 1380, height: 880 } });
  page.setDefaultTimeout(600_000);
  await page.goto(url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  await seed(page, rows, cols);
  await page.click('[data-testid="home-open-btn"]');
  await page.waitForSelector('[data-testid="calc-canvas"][data-paints]');
  await settle(page);
  const out = {};

  await page.keyboard.press("Escape");
  await page.click('[data-testid="ribbon-tab-home"]');
  await page.click('[data-testid="calc-find-toggle"]');
  await page.waitForSelector('[data-testid="calc-find-input"]');
  await settle(page);
  out.find = await timedInPage(page, typeInto("calc-find-input", "kiraz 1"), `return /\\d/.test(document.querySelector('[data-testid="calc-find-count"]')?.textContent ?? "");`);
  await page.click('[data-testid="calc-find-toggle"]');

  await page.click('[data-testid="ribbon-tab-data"]');
  await settle(page);
  out.filter = await timedInPage(page, markPaints + typeInto("calc-filter-input", "incir"), paintedAfter);
  await page.fill('[data-testid="calc-filter-input"]', "");
  await settle(page);

  out.sort = await timedInPage(page, markPaints + click("calc-sort-asc-btn"), paintedAfter);
  await settle(page);

  await page.click('[data-testid="calc-multisort-btn"]');
  await page.waitForSelector('[data-testid="calc-multisort-apply-btn"]');
  await page.selectOption('[data-testid="calc-sort-col2"]', "2");
  await settle(page);
  out.multiSort = await timedInPage(page, markPaints + click("calc-multisort-apply-btn"), paintedAfter);
  await settle(page);

  out.highlight = await timedInPage(page, markPaints + click("calc-highlight-dups-btn"), paintedAfter);
  await page.close();
  return out;
}

const sizes = { small: [2_000, 50], large: [20_000, 50] };
const best = { small: null, large: null };
for (let r = 0; r < runs; r++) {
  for (const key of ["small", "large"]) {
    const m = await measure(...sizes[key]);
    const b = best[key];
    best[key] = b === null ? m : Object.fromEntries(Object.keys(m).map((k) => [k, Math.min(b[k], m[k])]));
  }
}

const rows = [
  ["find (count shown)", "find", 12],
  ["row filter (veil drawn)", "filter", 12],
  ["Sort A→Z", "sort", 14],
  ["Custom Sort (2 keys)", "multiSort", 14],
  ["Highlight Dupes", "highlight", 12],
];
console.log(`best of ${runs} runs; wall ms from the action to the frame showing its result`);
console.log("action".padEnd(26), "100,000".padStart(11), "1,000,000".padStart(11), "ratio".padStart(8), "goal".padStart(6));
let failed = false;
for (const [name, key, goal] of rows) {
  const a = best.small[key];
  const b = best.large[key];
  const ratio = b / a;
  if (ratio > goal) failed = true;
  console.log(name.padEnd(26), a.toFixed(1).padStart(11), b.toFixed(1).padStart(11), ratio.toFixed(2).padStart(8), `${goal}x`.padStart(6));
}
await browser.close();
server.close();
process.exitCode = failed ? 1 : 0;
