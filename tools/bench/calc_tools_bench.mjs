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
import { click, compareSizes, markPaints, openWorkbook, paintedAfter, settle, startBench, timedInPage, typeInto } from "./calc_page.mjs";

const runs = Number(process.argv.find((a) => /^\d+$/.test(a)) ?? 2);
const bench = await startBench();

/** A text column of repeating names, then numbers. */
const CELL = `
  const names = ["elma", "armut", "çilek", "ıhlamur", "incir", "zeytin", "kiraz", "üzüm"];
  return c === 0 ? names[(r * 5) % names.length] + " " + (r % 97) : (r * 7 + c * 3) % 1000;`;

async function measure(rows, cols) {
  const page = await openWorkbook(bench, rows, cols, CELL);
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

const failed = await compareSizes(
  runs,
  { "100,000": [2_000, 50], "1,000,000": [20_000, 50] },
  measure,
  [
    ["find (count shown)", "find", 12],
    ["row filter (veil drawn)", "filter", 12],
    ["Sort A→Z", "sort", 14],
    ["Custom Sort (2 keys)", "multiSort", 14],
    ["Highlight Dupes", "highlight", 12],
  ],
  "wall ms from the action to the frame showing its result",
);
await bench.close();
process.exitCode = failed ? 1 : 0;
