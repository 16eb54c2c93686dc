// Analysis tools over the real C++ back end: goal seek's probes, the subtotals', pivots' and
// scenario summary's values come from the engine.
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { clickCell, formulaInput, newWorkbook, resultPill, typeInto } from "./calc_ui";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST]);
const available = missing.length === 0;

const suite = testHostForFile("calc-analysis", available);

testNeeding(missing)("goal seek on B6 = B2*2 to 1000 solves B2 = 500 and the engine shows 1000", async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await newWorkbook(page);
  await typeInto(page, "B2", "100");
  await typeInto(page, "B6", "=B2*2");
  await clickCell(page, "B6");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 200");
  await page.click('[data-testid="ribbon-tab-data"]');
  await page.click('[data-testid="calc-goalseek-btn"]');
  await page.fill('[data-testid="calc-goalseek-target"]', "1000");
  await page.fill('[data-testid="calc-goalseek-changing"]', "B2");
  await page.click('[data-testid="calc-goalseek-solve-btn"]');
  await page.locator('[data-testid="calc-goalseek-modal"]').waitFor({ state: "detached", timeout: 30_000 });
  expect(await page.locator(".vm-toast-stack").textContent()).toContain("B2 = 500");
  await clickCell(page, "B2");
  await expect.poll(() => formulaInput(page)).toBe("500");
  await clickCell(page, "B6");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 1000");
  expect(errors).toEqual([]);
  await page.close();
}, 120_000); // the file's first page is its browser's first: on a busy machine, loading it takes much of a minute

testNeeding(missing)("subtotal values come from the engine and the grand total counts nothing twice", async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await newWorkbook(page);
  for (const [a1, v] of [["A1", "Region"], ["B1", "Amount"], ["A2", "North"], ["B2", "10"], ["A3", "North"], ["B3", "20"], ["A4", "South"], ["B4", "5"]]) await typeInto(page, a1, v);
  await page.click('[data-testid="calc-name-box-menu-btn"]');
  await page.click('[data-testid="calc-name-box-subtotal-btn"]');
  await page.click('[data-testid="calc-subtotal-apply-btn"]');
  await clickCell(page, "B4");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 30,00");
  await clickCell(page, "B7");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 35,00");
  expect(errors).toEqual([]);
  await page.close();
});

/** Goes to a cell through the name box (generated sheets have their own widths) and waits for the engine's value. */
async function expectPill(page: Page, a1: string, expected: string): Promise<void> {
  await page.fill('[data-testid="calc-name-box"]', a1);
  await page.press('[data-testid="calc-name-box"]', "Enter");
  await expect.poll(() => page.inputValue('[data-testid="calc-name-box"]'), { timeout: 10_000 }).toBe(a1);
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe(expected);
}

/** Goes to a cell through the name box and waits for the bar to show its text. */
async function expectBar(page: Page, a1: string, expected: string): Promise<void> {
  await page.fill('[data-testid="calc-name-box"]', a1);
  await page.press('[data-testid="calc-name-box"]', "Enter");
  await expect.poll(() => formulaInput(page), { timeout: 10_000 }).toBe(expected);
}

testNeeding(missing)("pivot totals are the engine's values: the quick summary and a 2D cross-tab", async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await newWorkbook(page);
  const rows = [["Region", "Quarter", "Amount"], ["North", "Q1", "10"], ["North", "Q2", "20"], ["South", "Q1", "5"]];
  for (const [r, values] of rows.entries()) for (const [c, v] of values.entries()) await typeInto(page, `${"ABC"[c]}${r + 1}`, v);
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="calc-pivot-btn"]');
  // Quick summary: Count, Sum and Average per region, grand totals as live formulas.
  await page.waitForSelector('[data-testid="calc-sheet-tab-1"]');
  for (const [a1, v] of [["B4", "= 3,00"], ["C4", "= 35,00"], ["D4", "= 10,00"]]) await expectPill(page, a1, v);

  await page.click('[data-testid="calc-sheet-tab-0"]');
  await page.click('[data-testid="calc-name-box-menu-btn"]');
  await page.click('[data-testid="calc-name-box-pivot-btn"]');
  await page.selectOption('[data-testid="calc-pivot-col-select"]', "1");
  await page.selectOption('[data-testid="calc-pivot-val-select"]', "2");
  await page.click('[data-testid="calc-pivot-builder-apply-btn"]');
  await page.waitForSelector('[data-testid="calc-sheet-tab-2"]');
  for (const [a1, v] of [["D2", "= 30,00"], ["B4", "= 15,00"], ["C4", "= 20,00"], ["D4", "= 35,00"]]) await expectPill(page, a1, v);
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("a scenario summary holds the engine's result under each scenario", async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await newWorkbook(page);
  await typeInto(page, "B2", "100");
  await typeInto(page, "B3", "5");
  await typeInto(page, "B6", "=B2*B3");
  await clickCell(page, "B6");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 500");
  await page.click('[data-testid="calc-name-box-menu-btn"]');
  await page.click('[data-testid="calc-name-box-scenario-btn"]');
  await page.fill('[data-testid="calc-scenario-cells-input"]', "B2 B3");
  await page.click('[data-testid="calc-scenario-capture-btn"]');
  const values = page.locator('[data-testid="calc-scenario-value-input"]');
  await values.nth(0).fill("7");
  await values.nth(1).fill("=B2+1");
  await page.fill('[data-testid="calc-scenario-name-input"]', "Seven");
  await page.click('[data-testid="calc-scenario-add-btn"]');
  await page.click('[data-testid="calc-scenario-summary-btn"]');
  await page.locator('[data-testid="calc-scenario-modal"]').waitFor({ state: "detached", timeout: 30_000 });
  // B6 = 7 * (7 + 1) under the scenario; the sheet itself still holds 100 and 5. The summary's results
  // are values, not formulas: the bar shows them. The scenario's formula for B3 stays a text there.
  for (const [a1, v] of [["C3", "'=B2+1"], ["C4", "56"], ["B4", "500"]]) await expectBar(page, a1, v);
  await page.click('[data-testid="calc-sheet-tab-0"]');
  await expectPill(page, "B6", "= 500");
  expect(errors).toEqual([]);
  await page.close();
});
