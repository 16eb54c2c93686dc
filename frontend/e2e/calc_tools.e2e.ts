// The spreadsheet's formats and data tools on the real UI over the in-page back end: number formats
// from the ribbon, find and replace, filters, sorts, fills, and what the clipboard then reads.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openApp, serveDist, type StaticSite } from "./harness";
import { cellPoint, clickCell, formulaInput, newWorkbook, typeInto } from "./calc_ui";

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

async function freshBook(): Promise<{ page: Page; errors: string[] }> {
  const opened = await openApp(browser, site.url);
  await opened.page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(site.url).origin });
  await newWorkbook(opened.page);
  return opened;
}

/** Waits until Ctrl+C of a range puts `expected` on the clipboard (values may await the engine). */
async function expectCopied(page: Page, from: string, expected: string): Promise<void> {
  await clickCell(page, from);
  await expect
    .poll(async () => {
      await page.keyboard.press("Control+c");
      return page.evaluate(() => navigator.clipboard.readText());
    })
    .toBe(expected);
}

async function column(page: Page, a1s: string[]): Promise<string[]> {
  const out: string[] = [];
  for (const a1 of a1s) {
    await clickCell(page, a1);
    out.push(await formulaInput(page));
  }
  return out;
}

/** RGBA of the canvas at a point of the page. */
async function pixel(page: Page, at: { x: number; y: number }): Promise<number[]> {
  const box = (await page.locator('[data-testid="calc-canvas"]').boundingBox())!;
  return page.evaluate(
    ({ x, y }) => {
      const canvas = document.querySelector<HTMLCanvasElement>('[data-testid="calc-canvas"]')!;
      const ratio = canvas.width / canvas.clientWidth;
      return Array.from(canvas.getContext("2d")!.getImageData(Math.round(x * ratio), Math.round(y * ratio), 1, 1).data);
    },
    { x: at.x - box.x, y: at.y - box.y },
  );
}

test("₺ and decimals from the ribbon show in the copied text", async () => {
  const { page, errors } = await freshBook();
  await typeInto(page, "A1", "1234.5");
  await typeInto(page, "A2", "0.25");
  await clickCell(page, "A1");
  await page.click('[data-testid="calc-currency-try-btn"]');
  await expectCopied(page, "A1", "₺1.234,50");
  await page.click('[data-testid="calc-inc-dec-btn"]');
  await expectCopied(page, "A1", "₺1.234,500");
  await page.click('[data-testid="calc-dec-dec-btn"]');
  await page.click('[data-testid="calc-dec-dec-btn"]');
  await page.click('[data-testid="calc-dec-dec-btn"]');
  await expectCopied(page, "A1", "₺1.235");
  await clickCell(page, "A2");
  await page.selectOption('[data-testid="calc-number-format-select"]', "hh:mm");
  await expectCopied(page, "A2", "06:00");
  expect(errors).toEqual([]);
  await page.close();
});

test("find with Next, then Replace All", async () => {
  const { page, errors } = await freshBook();
  await typeInto(page, "A1", "apple");
  await typeInto(page, "B3", "Apple pie");
  await typeInto(page, "C2", "pear");
  await clickCell(page, "D5");
  await page.keyboard.press("Control+f");
  await page.fill('[data-testid="calc-find-input"]', "apple");
  await expect.poll(() => page.textContent('[data-testid="calc-find-count"]')).toBe("2 eşleşme");
  await page.press('[data-testid="calc-find-input"]', "Enter");
  expect(await page.inputValue('[data-testid="calc-name-box"]')).toBe("A1");
  await page.click('[data-testid="calc-find-next-btn"]');
  expect(await page.inputValue('[data-testid="calc-name-box"]')).toBe("B3");
  // The bar is not printed with the cells.
  await page.emulateMedia({ media: "print" });
  expect([await page.isVisible('[data-testid="calc-find-bar"]'), await page.isVisible('[data-testid="calc-canvas"]')]).toEqual([false, true]);
  await page.emulateMedia({ media: "screen" });
  await page.fill('[data-testid="calc-replace-input"]', "plum");
  await page.click('[data-testid="calc-replace-all-btn"]');
  await expect.poll(() => page.textContent('[data-testid="calc-find-count"]')).toBe("0 eşleşme");
  expect(await column(page, ["A1", "B3", "C2"])).toEqual(["plum", "plum pie", "pear"]);
  // Ctrl+F from the grid brings the keys back to the open bar; Escape hides it and the grid takes
  // the keys again, so typing goes into the cell found.
  await clickCell(page, "D5");
  await page.keyboard.press("Control+f");
  await page.keyboard.type("pear");
  await page.keyboard.press("Enter");
  expect(await page.inputValue('[data-testid="calc-name-box"]')).toBe("C2");
  await page.keyboard.press("Escape");
  expect(await page.$('[data-testid="calc-find-bar"]')).toBeNull();
  await page.keyboard.type("fig");
  await page.keyboard.press("Enter");
  expect(await column(page, ["C2"])).toEqual(["fig"]);
  expect(errors).toEqual([]);
  await page.close();
});

test("a column filter veils failing rows until Clear All Filters", async () => {
  const { page, errors } = await freshBook();
  await typeInto(page, "A1", "Fruit");
  await typeInto(page, "A2", "apple");
  await typeInto(page, "A3", "pear");
  const probe = await cellPoint(page, "B3");
  const before = await pixel(page, probe);
  await clickCell(page, "A1");
  await page.click('[data-testid="ribbon-tab-data"]');
  await page.click('[data-testid="calc-col-filter-btn"]');
  await page.waitForSelector('[data-testid="calc-col-filter-modal"]');
  const boxes = page.locator('[data-testid="calc-filter-checkbox"]');
  expect(await boxes.count()).toBe(2);
  await boxes.nth(1).uncheck();
  await page.click('[data-testid="calc-filter-apply-btn"]');
  await expect.poll(() => page.textContent('[data-testid="calc-col-filter-btn"]')).toBe("Sütun Filtresi (1)");
  await expect.poll(() => pixel(page, probe)).not.toEqual(before);
  const kept = await pixel(page, await cellPoint(page, "B2"));
  expect(kept).toEqual(before);
  await page.click('[data-testid="calc-clear-filters-btn"]');
  await expect.poll(() => pixel(page, probe)).toEqual(before);
  expect(errors).toEqual([]);
  await page.close();
});

test("Sort A→Z and the custom sort", async () => {
  const { page, errors } = await freshBook();
  await typeInto(page, "A1", "item 10");
  await typeInto(page, "A2", "item 2");
  await typeInto(page, "A3", "5");
  await clickCell(page, "A1");
  await page.click('[data-testid="ribbon-tab-data"]');
  await page.click('[data-testid="calc-sort-asc-btn"]');
  await expect.poll(() => column(page, ["A1", "A2", "A3"])).toEqual(["5", "item 10", "item 2"]);
  await page.click('[data-testid="calc-sort-desc-btn"]');
  await expect.poll(() => column(page, ["A1", "A2", "A3"])).toEqual(["item 2", "item 10", "5"]);
  await page.click('[data-testid="calc-multisort-btn"]');
  await page.waitForSelector('[data-testid="calc-multisort-modal"]');
  await page.click('[data-testid="calc-multisort-apply-btn"]');
  await expect.poll(() => column(page, ["A1", "A2", "A3"])).toEqual(["5", "item 2", "item 10"]);
  expect(errors).toEqual([]);
  await page.close();
});

test("the fill series dialog, Ctrl+D and Ctrl+E", async () => {
  const { page, errors } = await freshBook();
  await clickCell(page, "A1");
  await page.click('[data-testid="ribbon-tab-data"]');
  await page.click('[data-testid="calc-fill-series-btn"]');
  await page.fill('[data-testid="calc-series-step"]', "0.1");
  await page.fill('[data-testid="calc-series-count"]', "3");
  await page.click('[data-testid="calc-series-apply-btn"]');
  // The editor writes numbers as the Turkish interface does.
  await expect.poll(() => column(page, ["A1", "A2", "A3", "A4"])).toEqual(["1", "1,1", "1,2", ""]);

  await typeInto(page, "C1", "=A1*2");
  await clickCell(page, "C1");
  await clickCell(page, "C3", { shift: true });
  await page.keyboard.press("Control+d");
  await clickCell(page, "C3");
  await expect.poll(() => formulaInput(page)).toBe("=A3*2");
  await expectCopied(page, "C3", "2,4");

  await typeInto(page, "E1", "Code");
  await typeInto(page, "E2", "ab-12");
  await typeInto(page, "E3", "cd-34");
  await typeInto(page, "F2", "12");
  await clickCell(page, "F3");
  await page.keyboard.press("Control+e");
  await expect.poll(() => formulaInput(page)).toBe("34");
  expect(errors).toEqual([]);
  await page.close();
});

test("a rule from the dialog colours a cell; a dropdown option is chosen in the grid", async () => {
  const { page, errors } = await freshBook();
  await typeInto(page, "A1", "-4");
  await typeInto(page, "A2", "7");
  const paper = await pixel(page, await cellPoint(page, "A1", -40, -8));
  await clickCell(page, "A1");
  await clickCell(page, "A2", { shift: true });
  await page.click('[data-testid="ribbon-tab-data"]');
  await page.click('[data-testid="calc-cond-open-btn"]');
  await page.click('[data-testid="calc-cond-preset-neg"]');
  await page.keyboard.press("Escape");
  await clickCell(page, "E5");
  // #fecaca behind the negative number, the positive one untouched.
  await expect.poll(async () => (await pixel(page, await cellPoint(page, "A1", -40, -8))).slice(0, 3)).toEqual([254, 202, 202]);
  expect(await pixel(page, await cellPoint(page, "A2", -40, -8))).toEqual(paper);

  await clickCell(page, "C2");
  await page.click('[data-testid="calc-validation-btn"]');
  await page.fill('[data-testid="calc-validation-options-input"]', "Low; High");
  await page.click('[data-testid="calc-validation-add-btn"]');
  await expect.poll(() => page.locator('[data-testid="calc-validation-rule-row"]').count()).toBe(1);
  await page.keyboard.press("Escape");
  await page.click('[data-testid="calc-validation-trigger"]');
  await page.locator('[data-testid="calc-validation-option"]', { hasText: "High" }).click();
  await expect.poll(() => formulaInput(page)).toBe("High");
  expect(errors).toEqual([]);
  await page.close();
});

test("paste special adds a copied number; text to columns and deduplicate", async () => {
  const { page, errors } = await freshBook();
  await typeInto(page, "A1", "10");
  await typeInto(page, "B1", "1");
  await typeInto(page, "B2", "2");
  await clickCell(page, "A1");
  await page.keyboard.press("Control+c");
  await clickCell(page, "B1");
  await clickCell(page, "B2", { shift: true });
  await clickCell(page, "B2", { button: "right" });
  await page.click('[data-testid="calc-ctx-paste-special"]');
  await page.click('[data-testid="calc-ps-op-add"]');
  await page.click('[data-testid="calc-ps-apply-btn"]');
  await expect.poll(() => column(page, ["B1", "B2"])).toEqual(["11", "12"]);

  await typeInto(page, "D5", "Name");
  await typeInto(page, "D6", "ada;1,5");
  await typeInto(page, "D7", "ada;1,5");
  await typeInto(page, "D8", "bob;2");
  await clickCell(page, "D6");
  await page.click('[data-testid="ribbon-tab-data"]');
  await page.click('[data-testid="calc-split-col-btn"]');
  await expect.poll(() => column(page, ["D6", "E6", "E8"])).toEqual(["ada", "1,5", "2"]);
  await expectCopied(page, "E6", "1,5");
  // The table around D6 is D5:E8: the kept rows close up inside it, B1:B2 beside it stay.
  await page.click('[data-testid="calc-dedup-btn"]');
  await expect.poll(() => column(page, ["D5", "D6", "D7", "D8", "E7", "B2"])).toEqual(["Name", "ada", "bob", "", "2", "12"]);
  expect(errors).toEqual([]);
  await page.close();
});
