// The spreadsheet's analysis tools on the real UI over the in-page back end: suggestions and the
// catalogue, AutoSum and the formula columns, subtotals, column statistics, audit and go-to-special,
// pivots, goal seek, scenarios and the chart panel with its SVG file and slides tab.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openApp, serveDist, type StaticSite } from "./harness";
import { clickCell, formulaInput, nameBox, newWorkbook, resultPill, typeInto } from "./calc_ui";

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

/**
 * Each cell's text in the bar, waited for one cell after another. Neighbours in the list must differ:
 * the bar may still show the previous cell's text for a moment.
 */
async function expectTexts(page: Page, cells: Record<string, string>, shown = (text: string) => text): Promise<void> {
  for (const [a1, expected] of Object.entries(cells)) {
    await page.fill('[data-testid="calc-name-box"]', a1);
    await page.press('[data-testid="calc-name-box"]', "Enter");
    await expect.poll(() => nameBox(page)).toBe(a1);
    await expect.poll(async () => shown(await formulaInput(page)), { timeout: 5_000 }).toBe(expected);
  }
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
  await expectTexts(page, { A5: "Toplam", B5: "=SUM(B2:B4)" });

  await clickCell(page, "B2");
  await page.click('[data-testid="ribbon-tab-formulas"]');
  await page.click('[data-testid="calc-pct-change-btn"]');
  await expect.poll(() => nameBox(page)).toBe("C2");
  await expectTexts(page, { C1: "% Değişim", C2: "—", C3: "=IFERROR((B3-B2)/B2,0)", C4: "=IFERROR((B4-B3)/B3,0)" });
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
  await expectTexts(page, { A4: "North Total" });
  // The bar shows the stored text or its translation; either way the argument blank does not matter.
  await expectTexts(page, { B4: "=SUBTOTAL(9,B2:B3)", B6: "=SUBTOTAL(9,B5:B5)", A7: "GRAND TOTAL", B7: "=SUBTOTAL(9,B2:B6)" }, (t) => t.replace(/, /g, ","));

  await page.click('[data-testid="calc-name-box-menu-btn"]');
  await page.click('[data-testid="calc-name-box-subtotal-btn"]');
  await page.click('[data-testid="calc-subtotal-remove-btn"]');
  await expectTexts(page, { A4: "South" });
  await expectTexts(page, { B4: "5", A5: "" });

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
  await expectTexts(page, { A1: "Category" });
  await expectTexts(page, { A2: "North", B2: "2", C2: "30", A4: "GRAND TOTAL", C4: "=SUM(C2:C3)" });

  await page.click('[data-testid="calc-name-box-menu-btn"]');
  await page.click('[data-testid="calc-name-box-pivot-btn"]');
  // The quick pivot's sheet is active now: its Category column groups the builder's rows.
  await page.selectOption('[data-testid="calc-pivot-val-select"]', "2");
  expect(await page.textContent('[data-testid="calc-pivot-preview-summary"]')).toContain("2");
  await page.click('[data-testid="calc-pivot-builder-apply-btn"]');
  await expectTexts(page, { B1: "Sum (Sum)" });
  await expectTexts(page, { A2: "North", B2: "30", B4: "=SUM(B2:B3)" });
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
  await expectTexts(page, { B2: "500" });
  expect(errors).toEqual([]);
  await page.close();
});

test("scenarios: capture, save, show, and a summary sheet of the recalculated results", async () => {
  const { page, errors } = await freshBook();
  await typeInto(page, "B2", "100");
  await typeInto(page, "B3", "5");
  await typeInto(page, "B6", "=B2+B3");
  await clickCell(page, "B2");
  await clickCell(page, "B3", { shift: true });
  await page.click('[data-testid="calc-name-box-menu-btn"]');
  await page.click('[data-testid="calc-name-box-scenario-btn"]');
  expect(await page.inputValue('[data-testid="calc-scenario-cells-input"]')).toBe("B2:B3");
  const values = page.locator('[data-testid="calc-scenario-value-input"]');
  expect([await values.nth(0).inputValue(), await values.nth(1).inputValue()]).toEqual(["100", "5"]);
  expect(await page.isDisabled('[data-testid="calc-scenario-add-btn"]')).toBe(true);
  await page.fill('[data-testid="calc-scenario-name-input"]', "Base");
  await page.click('[data-testid="calc-scenario-add-btn"]');
  await values.nth(0).fill("200");
  await values.nth(1).fill("=B2/4");
  await page.fill('[data-testid="calc-scenario-name-input"]', "High");
  await page.click('[data-testid="calc-scenario-add-btn"]');
  expect(await page.locator('[data-testid="calc-scenario-item"]').allTextContents()).toEqual([expect.stringContaining("B2=100 · B3=5"), expect.stringContaining("B2=200 · B3==B2/4")]);

  await page.locator('[data-testid="calc-scenario-show-btn"]').nth(1).click();
  await expect.poll(() => page.locator(".vm-toast-stack").textContent()).toContain("Senaryoya geçildi: High");
  await page.keyboard.press("Escape");
  await page.locator('[data-testid="calc-scenario-modal"]').waitFor({ state: "detached" });
  await clickCell(page, "B6");
  await expect.poll(() => resultPill(page)).toBe("= 250");

  // Saved scenarios outlive the dialog; the context menu opens it again.
  await clickCell(page, "D8", { button: "right" });
  await page.click('[data-testid="calc-ctx-scenario"]');
  expect(await page.locator('[data-testid="calc-scenario-item"]').count()).toBe(2);
  await page.click('[data-testid="calc-scenario-summary-btn"]');
  await page.locator('[data-testid="calc-scenario-modal"]').waitFor({ state: "detached" });
  await expectTexts(page, { A1: "Cell / Metric" });
  await expectTexts(page, {
    B1: "Current Values", C1: "Base", D1: "High",
    A2: "B2", B2: "200", C2: "100", D2: "200",
    A3: "B3", D3: "'=B2/4",
    A4: "Result Cell (B6)", B4: "250", C4: "105", D4: "250",
  });
  expect(errors).toEqual([]);
  await page.close();
});

/** Renders an SVG file with librsvg and reads one pixel of the picture in the page. */
async function rsvgPixel(page: Page, svgPath: string, at: (size: { w: number; h: number }) => { x: number; y: number }): Promise<number[]> {
  const png = execFileSync("rsvg-convert", ["--format", "png", svgPath]);
  return page.evaluate(
    async ([data, atSource]) => {
      const img = new Image();
      img.src = `data:image/png;base64,${data}`;
      await img.decode();
      const canvas = document.createElement("canvas");
      [canvas.width, canvas.height] = [img.naturalWidth, img.naturalHeight];
      const g = canvas.getContext("2d")!;
      g.drawImage(img, 0, 0);
      const p = (new Function("size", `return (${atSource})(size)`) as (s: { w: number; h: number }) => { x: number; y: number })({ w: img.naturalWidth, h: img.naturalHeight });
      return Array.from(g.getImageData(Math.round(p.x), Math.round(p.y), 1, 1).data);
    },
    [png.toString("base64"), at.toString()] as const,
  );
}

test("chart panel: kinds and series, Export SVG readable by xmllint and librsvg, Send to Slides", async () => {
  const { page, errors } = await freshBook();
  for (const [a1, v] of [["A1", "Region"], ["B1", "Sales"], ["C1", "Cost"], ["A2", "North"], ["B2", "10"], ["C2", "3"], ["A3", "South"], ["B3", "30"], ["C3", "1"], ["A4", 'A<b>&"q"'], ["B4", "20"], ["C4", "0"], ["A5", "Toplam"], ["B5", "60"]]) await typeInto(page, a1, v);
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="calc-chart-toggle-btn"]');
  const bars = page.locator('[data-testid="calc-chart-bar"]');
  await expect.poll(() => bars.count()).toBe(3);
  expect(await page.textContent('[data-testid="calc-chart-toggle-btn"]')).toContain("Grafiği Gizle");

  await page.click('[data-testid="calc-chart-kind-line"]');
  await expect.poll(() => page.locator('[data-testid="calc-chart-dot"]').count()).toBe(3);
  expect(await page.locator('[data-testid="calc-chart-area"]').count()).toBe(0);
  await page.click('[data-testid="calc-chart-kind-area"]');
  await expect.poll(() => page.locator('[data-testid="calc-chart-area"]').count()).toBe(1);
  await page.click('[data-testid="calc-chart-kind-pie"]');
  const legend = page.locator('[data-testid="calc-chart-legend-item"]');
  await expect.poll(() => legend.allTextContents()).toEqual(["North17%", "South50%", 'A<b>&"q"33%']);
  await page.selectOption('[data-testid="calc-chart-series-select"]', "2");
  await expect.poll(() => legend.allTextContents()).toEqual(["North75%", "South25%"]);

  // The file of the bar chart of Sales: well-formed, no theme references, bars in the screen's colour.
  await page.selectOption('[data-testid="calc-chart-series-select"]', "1");
  await page.click('[data-testid="calc-chart-kind-bar"]');
  await expect.poll(() => bars.count()).toBe(3);
  const sheetName = (await page.textContent('[data-testid="calc-sheet-tab-0"]'))!.trim();
  const [download] = await Promise.all([page.waitForEvent("download"), page.click('[data-testid="calc-chart-export-svg"]')]);
  expect(download.suggestedFilename()).toBe(`${sheetName}-bar.svg`);
  const dir = mkdtempSync(join(tmpdir(), "velmora-chart-svg-"));
  try {
    const file = join(dir, "chart.svg");
    await download.saveAs(file);
    const svg = readFileSync(file, "utf8");
    expect(svg).not.toContain("var(");
    expect(svg).toContain("A&lt;b&gt;&amp;\"q\"");
    execFileSync("xmllint", ["--noout", file]);
    const onScreen = await bars.nth(1).evaluate((el) => getComputedStyle(el).fill);
    // South, the tallest bar, runs from y 24 to 120 at x 108 to 160 of the 460-wide view box.
    const pixel = await rsvgPixel(page, file, ({ w }) => ({ x: (134 * w) / 460, y: (72 * w) / 460 }));
    // The bar is drawn at 0.88 opacity: the canvas's premultiplied alpha may move a channel by one.
    const screen = onScreen.match(/\d+/g)!.map(Number);
    pixel.slice(0, 3).forEach((c, i) => expect(Math.abs(c - screen[i])).toBeLessThanOrEqual(2));
    expect(pixel[3]).toBeGreaterThan(200);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }

  // A new workbook carries its tab's title; the chart has none of its own and takes the sheet's name.
  const bookTitle = await page.textContent('.vm-tab.active[data-testid="doc-tab-calc"] .vm-tab-title');
  await page.click('[data-testid="calc-chart-to-slides-btn"]');
  await page.waitForSelector('[data-testid="document"][data-kind="slides"]');
  expect(await page.textContent('.vm-tab.active[data-testid="doc-tab-slides"] .vm-tab-title')).toBe(`${bookTitle} — ${sheetName}`);
  expect(await page.locator(".vm-toast-stack").textContent()).toContain("Grafik yeni Diapreo sunum sekmesine aktarıldı");
  expect(errors).toEqual([]);
  await page.close();
});
