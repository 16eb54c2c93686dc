#!/usr/bin/env node
// The spreadsheet's analysis tools on a 100,000-cell and a 1,000,000-cell workbook, in one run: wall
// time from the user's action to the frame that shows its result, for column statistics (the
// figures shown), the quick pivot and the 2D pivot (the new sheet painted; for the 2D builder also
// its preview after a column field is chosen), and subtotals in and out (the changed grid painted).
// Ten times the cells may take at most 12 times as long, 14 where a sort is involved.
//
//   npm --prefix frontend run build && node tools/bench/calc_analysis_bench.mjs [RUNS]
//
// Over the in-page back end; a new or changed sheet is drawn before its recalculation round trip
// starts, so the round trip is not part of these figures.
import { click, compareSizes, markPaints, openWorkbook, paintedAfter, settle, startBench, timedInPage } from "./calc_page.mjs";

const runs = Number(process.argv.find((a) => /^\d+$/.test(a)) ?? 2);
const bench = await startBench();

/** Forty regions in runs of rows, a quarter, then numbers. */
const CELL = `
  if (r === 0) return c === 0 ? "Region" : c === 1 ? "Quarter" : "Value " + c;
  if (c === 0) return "Region " + Math.floor(((r - 1) * 40) / this.rows);
  if (c === 1) return "Q" + (1 + (r % 4));
  return (r * 7 + c * 3) % 1000;`;

const selectValue = (testId, value) =>
  `const el = document.querySelector('[data-testid="${testId}"]');
   Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(el, ${JSON.stringify(value)});
   el.dispatchEvent(new Event("change", { bubbles: true }));`;

async function backToFirstSheet(page) {
  await page.click('[data-testid="calc-sheet-tab-0"]');
  await settle(page);
}

async function measure(rows, cols) {
  const page = await openWorkbook(bench, rows, cols, CELL.replace("this.rows", String(rows)));
  // Each figure is told on stderr as it is taken: a large run takes minutes.
  const out = new Proxy({}, {
    set(target, key, value) {
      console.error(`${rows * cols} cells: ${String(key)} ${value.toFixed(1)} ms`);
      target[key] = value;
      return true;
    },
  });

  // Column statistics of C (numbers: a median, so a sort).
  await page.fill('[data-testid="calc-name-box"]', "C2");
  await page.press('[data-testid="calc-name-box"]', "Enter");
  await page.click('[data-testid="ribbon-tab-data"]');
  await settle(page);
  out.stats = await timedInPage(page, click("calc-col-stats-btn"), `return document.querySelector('[data-testid="calc-stat-sum"]') !== null;`);
  await page.keyboard.press("Escape");
  await page.waitForSelector('[data-testid="calc-col-stats-modal"]', { state: "detached" });

  await page.click('[data-testid="ribbon-tab-insert"]');
  await settle(page);
  out.quickPivot = await timedInPage(page, markPaints + click("calc-pivot-btn"), paintedAfter);
  await settle(page);
  await backToFirstSheet(page);

  await page.click('[data-testid="calc-name-box-menu-btn"]');
  await page.click('[data-testid="calc-name-box-pivot-btn"]');
  await page.waitForSelector('[data-testid="calc-pivot-builder-apply-btn"]');
  await settle(page);
  out.pivotPreview = await timedInPage(
    page,
    `window.__before = document.querySelector('[data-testid="calc-pivot-preview-summary"]').textContent;` + selectValue("calc-pivot-col-select", "1"),
    `return document.querySelector('[data-testid="calc-pivot-preview-summary"]').textContent !== window.__before;`,
  );
  out.pivotCreate = await timedInPage(page, markPaints + click("calc-pivot-builder-apply-btn"), paintedAfter);
  await settle(page);
  await backToFirstSheet(page);

  await page.click('[data-testid="calc-name-box-menu-btn"]');
  await page.click('[data-testid="calc-name-box-subtotal-btn"]');
  await page.waitForSelector('[data-testid="calc-subtotal-apply-btn"]');
  await settle(page);
  out.subtotals = await timedInPage(page, markPaints + click("calc-subtotal-apply-btn"), paintedAfter);
  await settle(page);
  await page.click('[data-testid="calc-name-box-menu-btn"]');
  await page.click('[data-testid="calc-name-box-subtotal-btn"]');
  await page.waitForSelector('[data-testid="calc-subtotal-remove-btn"]:not([disabled])');
  await settle(page);
  out.subtotalsOut = await timedInPage(page, markPaints + click("calc-subtotal-remove-btn"), paintedAfter);
  await page.close();
  return { ...out };
}

const failed = await compareSizes(
  runs,
  { "100,000": [2_000, 50], "1,000,000": [20_000, 50] },
  measure,
  [
    ["Column Stats (figures shown)", "stats", 14],
    ["Pivot Summary (sheet painted)", "quickPivot", 12],
    ["2D pivot preview (column field)", "pivotPreview", 12],
    ["2D pivot Create (sheet painted)", "pivotCreate", 12],
    ["Subtotals apply (grid painted)", "subtotals", 14],
    ["Subtotals Remove All", "subtotalsOut", 14],
  ],
  "wall ms from the action to the frame showing its result",
);
await bench.close();
process.exitCode = failed ? 1 : 0;
