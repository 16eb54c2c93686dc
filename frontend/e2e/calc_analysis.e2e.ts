// The spreadsheet's analysis tools on the real UI over the in-page back end: suggestions and the
// catalogue, AutoSum and the formula columns, subtotals, column statistics, audit and go-to-special.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openApp, serveDist, type StaticSite } from "./harness";
import { clickCell, formulaInput, nameBox, newWorkbook, typeInto } from "./calc_ui";

let site: StaticSite;
let browser: Browser;

beforeAll(async () => {
  site = await serveDist();
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
});

/** A new workbook with English formulas. */
async function freshBook(): Promise<{ page: Page; errors: string[] }> {
  const opened = await openApp(browser, site.url);
  await newWorkbook(opened.page);
  await opened.page.click('[data-testid="ribbon-tab-formulas"]');
  await opened.page.selectOption('[data-testid="calc-formula-locale-select"]', "en");
  return opened;
}

async function texts(page: Page, a1s: string[]): Promise<string[]> {
  const out: string[] = [];
  for (const a1 of a1s) {
    // Through the name box: generated sheets have their own column widths.
    await page.fill('[data-testid="calc-name-box"]', a1);
    await page.press('[data-testid="calc-name-box"]', "Enter");
    await expect.poll(() => nameBox(page)).toBe(a1);
    // The bar takes the new cell's text after the selection has been drawn.
    await page.waitForTimeout(60);
    out.push(await formulaInput(page));
  }
  return out;
}

async function amounts(page: Page): Promise<void> {
  await typeInto(page, "A1", "Region");
  await typeInto(page, "B1", "Amount");
  await typeInto(page, "A2", "North");
  await typeInto(page, "B2", "10");
  await typeInto(page, "A3", "North");
  await typeInto(page, "B3", "20");
  await typeInto(page, "A4", "South");
  await typeInto(page, "B4", "5");
}

test('"=su" then Tab completes to SUM(; a catalogue pick enters edit mode', async () => {
  const { page, errors } = await freshBook();
  await clickCell(page, "C3");
  await page.click('[data-testid="calc-formula-input"]');
  await page.keyboard.type("=su");
  await expect.poll(() => page.locator('[data-testid="calc-formula-suggestion"]').count()).toBe(3);
  await page.keyboard.press("Tab");
  expect(await formulaInput(page)).toBe("=SUM(");
  await page.keyboard.press("Escape");

  await clickCell(page, "D2");
  await page.click('[data-testid="calc-formula-fx-btn"]');
  await page.fill('[data-testid="calc-func-search-input"]', "xlookup");
  expect(await page.textContent('[data-testid="calc-func-search-count"]')).toBe("1");
  await page.click('[data-testid="calc-func-item"]');
  await page.waitForSelector('[data-testid="calc-inline-editor"]');
  expect(await page.inputValue('[data-testid="calc-inline-editor"]')).toBe('=XLOOKUP(A2, D2:D10, E2:E10, "N/A")');
  expect(await page.locator('[data-testid="calc-func-modal"]').count()).toBe(0);
  expect(errors).toEqual([]);
  await page.close();
});

test("AutoSum, Total Row and % Change write live formulas", async () => {
  const { page, errors } = await freshBook();
  await amounts(page);
  await clickCell(page, "B5");
  await page.click('[data-testid="ribbon-tab-home"]');
  await page.click('[data-testid="calc-autosum-btn"]');
  await expect.poll(() => formulaInput(page)).toBe("=SUM(B2:B4)");
  await clickCell(page, "B5");
  await page.keyboard.press("Delete");

  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="calc-total-row-btn"]');
  await expect.poll(() => nameBox(page)).toBe("A5");
  // Labels follow the interface language (Turkish here), formulas the workbook's.
  expect(await texts(page, ["A5", "B5"])).toEqual(["Toplam", "=SUM(B2:B4)"]);

  await clickCell(page, "B2");
  await page.click('[data-testid="ribbon-tab-formulas"]');
  await page.click('[data-testid="calc-pct-change-btn"]');
  await expect.poll(() => nameBox(page)).toBe("C2");
  expect(await texts(page, ["C1", "C2", "C3", "C4"])).toEqual(["% Değişim", "—", "=IFERROR((B3-B2)/B2,0)", "=IFERROR((B4-B3)/B3,0)"]);
  expect(errors).toEqual([]);
  await page.close();
});

test("subtotals in and out; column statistics of the amounts", async () => {
  const { page, errors } = await freshBook();
  await amounts(page);
  await page.click('[data-testid="calc-name-box-menu-btn"]');
  await page.click('[data-testid="calc-name-box-subtotal-btn"]');
  expect(await page.isDisabled('[data-testid="calc-subtotal-remove-btn"]')).toBe(true);
  await page.click('[data-testid="calc-subtotal-apply-btn"]');
  await expect.poll(async () => (await texts(page, ["A4"]))[0]).toBe("North Total");
  // The bar shows the stored text or its translation; either way the argument blank does not matter.
  const unblanked = (await texts(page, ["B4", "B6", "A7", "B7"])).map((t) => t.replace(/, /g, ","));
  expect(unblanked).toEqual(["=SUBTOTAL(9,B2:B3)", "=SUBTOTAL(9,B5:B5)", "GRAND TOTAL", "=SUBTOTAL(9,B2:B6)"]);

  await page.click('[data-testid="calc-name-box-menu-btn"]');
  await page.click('[data-testid="calc-name-box-subtotal-btn"]');
  await page.click('[data-testid="calc-subtotal-remove-btn"]');
  await expect.poll(async () => (await texts(page, ["A4"]))[0]).toBe("South");
  expect(await texts(page, ["B4", "A5"])).toEqual(["5", ""]);

  await clickCell(page, "B2");
  await page.click('[data-testid="ribbon-tab-data"]');
  await page.click('[data-testid="calc-col-stats-btn"]');
  const modal = page.locator('[data-testid="calc-col-stats-modal"]');
  await modal.waitFor();
  expect(await modal.textContent()).toContain("(B — Amount)");
  expect(await page.textContent('[data-testid="calc-stat-sum"]')).toContain("35");
  expect(await page.textContent('[data-testid="calc-stat-filled"]')).toContain("3");
  await page.keyboard.press("Escape");
  await modal.waitFor({ state: "detached" });
  expect(errors).toEqual([]);
  await page.close();
});

test("the auditor and go-to-special jump to their cells", async () => {
  const { page, errors } = await freshBook();
  await typeInto(page, "A1", "5");
  await typeInto(page, "C4", "=A1*2");
  await typeInto(page, "B2", "hello");
  await page.click('[data-testid="ribbon-tab-formulas"]');
  await page.click('[data-testid="calc-audit-btn"]');
  await page.waitForSelector('[data-testid="calc-audit-modal"]');
  expect(await page.locator('[data-testid="calc-audit-row"]').count()).toBe(1);
  await page.click('[data-testid="calc-audit-row"]');
  await expect.poll(() => nameBox(page)).toBe("C4");

  await page.click('[data-testid="calc-name-box-menu-btn"]');
  await page.click('[data-testid="calc-name-box-special-btn"]');
  await page.click('[data-testid="calc-special-cat-text"]');
  await page.click('[data-testid="calc-special-hit"]');
  await expect.poll(() => nameBox(page)).toBe("B2");
  await page.click('[data-testid="calc-name-box-menu-btn"]');
  await page.click('[data-testid="calc-name-box-special-btn"]');
  await page.click('[data-testid="calc-special-cat-numbers"]');
  await page.click('[data-testid="calc-special-select-all-btn"]');
  await expect.poll(() => nameBox(page)).toBe("A1");
  expect(errors).toEqual([]);
  await page.close();
});

test("both pivots add a recalculated sheet", async () => {
  const { page, errors } = await freshBook();
  await amounts(page);
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="calc-pivot-btn"]');
  await expect.poll(async () => (await texts(page, ["A1"]))[0]).toBe("Category");
  expect(await texts(page, ["A2", "B2", "C2", "A4", "C4"])).toEqual(["North", "2", "30", "GRAND TOTAL", "=SUM(C2:C3)"]);

  await page.click('[data-testid="calc-name-box-menu-btn"]');
  await page.click('[data-testid="calc-name-box-pivot-btn"]');
  // The quick pivot's sheet is active now: its Category column groups the builder's rows.
  await page.selectOption('[data-testid="calc-pivot-val-select"]', "2");
  expect(await page.textContent('[data-testid="calc-pivot-preview-summary"]')).toContain("2");
  await page.click('[data-testid="calc-pivot-builder-apply-btn"]');
  await expect.poll(async () => (await texts(page, ["B1"]))[0]).toBe("Sum (Sum)");
  expect(await texts(page, ["A2", "B2", "B4"])).toEqual(["North", "30", "=SUM(B2:B3)"]);
  expect(errors).toEqual([]);
  await page.close();
});

test("goal seek solves B2 for B6 = B2*2 = 1000", async () => {
  const { page, errors } = await freshBook();
  await typeInto(page, "B2", "100");
  await typeInto(page, "B6", "=B2*2");
  await clickCell(page, "B6");
  await page.click('[data-testid="ribbon-tab-data"]');
  await page.click('[data-testid="calc-goalseek-btn"]');
  expect(await page.inputValue('[data-testid="calc-goalseek-set-cell"]')).toBe("B6");
  await page.fill('[data-testid="calc-goalseek-target"]', "1000");
  await page.fill('[data-testid="calc-goalseek-changing"]', "b2");
  await page.click('[data-testid="calc-goalseek-solve-btn"]');
  await page.locator('[data-testid="calc-goalseek-modal"]').waitFor({ state: "detached" });
  expect(await page.locator(".vm-toast-stack").textContent()).toContain("B2 = 500");
  expect(await texts(page, ["B2"])).toEqual(["500"]);
  expect(errors).toEqual([]);
  await page.close();
});
