// The spreadsheet editor over the in-page back end: typing, editing keys, point mode, navigation,
// selection, fill handle, border drags, sheet bar, name box, protection and the clipboard, read as a
// user reads them (name box, formula bar, result pill, statistics, clipboard).
import { mkdirSync } from "node:fs";
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";
import { ARTIFACTS, launchBrowser, openApp, serveDist, type StaticSite } from "./harness";
import { cellPoint, clickCell, formulaInput, nameBox, newWorkbook, pixelsOf, resultPill, statsText, typeInto } from "./calc_ui";

let site: StaticSite;
let browser: Browser;

beforeAll(async () => {
  site = await serveDist();
  browser = await launchBrowser();
  mkdirSync(ARTIFACTS, { recursive: true });
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
});

test("typing values and a formula shows the computed result", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newWorkbook(page);
  await typeInto(page, "B2", "5");
  expect(await nameBox(page)).toBe("B3");
  await page.keyboard.type("7");
  await page.keyboard.press("Enter");
  await page.keyboard.type("=B2+B3");
  await page.keyboard.press("Enter");
  await clickCell(page, "B4");
  await expect.poll(() => resultPill(page)).toBe("= 12");
  expect(await formulaInput(page)).toBe("=B2+B3");
  expect(errors).toEqual([]);
  await page.close();
});

test("text that arrives without a key press starts the cell with all of it", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newWorkbook(page);
  // An input method or on-screen keyboard: an insertText input event, no key event before it.
  await clickCell(page, "A1");
  await page.keyboard.insertText("Çay");
  await page.waitForSelector('[data-testid="calc-inline-editor"]');
  await page.keyboard.type(" saati");
  await page.keyboard.press("Enter");
  await clickCell(page, "A1");
  expect(await formulaInput(page)).toBe("Çay saati");
  // A composition: nothing shows in the cell until it ends, then all of it does.
  await clickCell(page, "A2");
  const sink = page.locator('[data-testid="calc-input-sink"]');
  await sink.dispatchEvent("compositionstart", { data: "" });
  await sink.evaluate((el: HTMLTextAreaElement) => {
    el.value = "ğü";
    el.dispatchEvent(new InputEvent("input", { inputType: "insertCompositionText", data: "ğü", isComposing: true, bubbles: true }));
  });
  expect(await page.$('[data-testid="calc-inline-editor"]')).toBeNull();
  await sink.dispatchEvent("compositionend", { data: "ğü" });
  await page.keyboard.press("Enter");
  await clickCell(page, "A2");
  expect(await formulaInput(page)).toBe("ğü");
  // Undo with the grid focused still undoes the last cell.
  await page.keyboard.press("Control+z");
  await expect.poll(() => formulaInput(page)).toBe("");
  expect(errors).toEqual([]);
  await page.close();
});

test("typing into a selected cell opens its editor where the keys already are; each edit undoes only its own typing", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newWorkbook(page);
  await typeInto(page, "A1", "abc");
  await clickCell(page, "A2");
  // Every focus change from the first key on, in the page's own order.
  await page.evaluate(() => {
    const w = window as unknown as { focusMoves: string[] };
    w.focusMoves = [];
    for (const type of ["focusin", "focusout"]) document.addEventListener(type, (e) => w.focusMoves.push(`${type} ${(e.target as HTMLElement).dataset.testid}`), true);
  });
  const held = await page.evaluateHandle(() => document.activeElement);
  for (const start of [() => page.keyboard.type("x"), () => page.keyboard.press("F2"), () => page.keyboard.press("Enter")]) {
    await start();
    await page.waitForSelector('[data-testid="calc-inline-editor"]');
    expect(await page.evaluate((el) => el === document.activeElement && el?.getAttribute("data-testid"), held)).toBe("calc-inline-editor");
    await page.keyboard.press("Escape");
  }
  expect(await page.evaluate(() => (window as unknown as { focusMoves: string[] }).focusMoves)).toEqual([]);
  // The field's undo holds this edit's typing alone, never the text of the cell edited before.
  await page.keyboard.type("yz");
  await page.keyboard.press("Control+z");
  await page.keyboard.press("Control+z");
  await page.keyboard.press("Control+z");
  expect(await page.inputValue('[data-testid="calc-inline-editor"]')).not.toContain("abc");
  await page.keyboard.press("Escape");
  expect(await formulaInput(page)).toBe("");
  await clickCell(page, "A1");
  expect(await formulaInput(page)).toBe("abc");
  expect(errors).toEqual([]);
  await page.close();
});

test("F2 edits in place, Escape throws the typed text away; point mode appends a clicked reference", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newWorkbook(page);
  await typeInto(page, "B2", "5");
  await typeInto(page, "B3", "7");
  await clickCell(page, "B2");
  await page.keyboard.press("F2");
  await page.keyboard.type("9");
  expect(await page.inputValue('[data-testid="calc-inline-editor"]')).toBe("59");
  await page.keyboard.press("Escape");
  expect(await page.$('[data-testid="calc-inline-editor"]')).toBeNull();
  // The bar shows the cell's own text at once, and F2 edits that text, not the discarded one.
  expect(await formulaInput(page)).toBe("5");
  for (const start of [() => page.keyboard.type("8"), () => page.click('[data-testid="calc-formula-input"]')]) {
    await start();
    await page.keyboard.type("4");
    await page.keyboard.press("Escape");
    expect(await page.$('[data-testid="calc-inline-editor"]')).toBeNull();
    expect(await formulaInput(page)).toBe("5");
    expect(await nameBox(page)).toBe("B2");
  }
  await page.keyboard.press("F2");
  await page.keyboard.type("5");
  await page.keyboard.press("Enter");
  await clickCell(page, "B2");
  expect(await formulaInput(page)).toBe("55");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowUp");
  expect(await formulaInput(page)).toBe("55");

  await clickCell(page, "B5");
  await page.keyboard.type("=SUM(");
  await clickCell(page, "B2");
  expect(await page.inputValue('[data-testid="calc-inline-editor"]')).toBe("=SUM(B2");
  await page.keyboard.type(":");
  await clickCell(page, "B3");
  await page.keyboard.type(")");
  await page.keyboard.press("Enter");
  await clickCell(page, "B5");
  await expect.poll(() => resultPill(page)).toBe("= 62");
  expect(errors).toEqual([]);
  await page.close();
});

test("arrows, Mod+arrows, Tab, PageDown, Mod+End and drag-select move the selection", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newWorkbook(page);
  for (const [a1, v] of [["A1", "1"], ["A2", "2"], ["A3", "3"], ["C7", "x"]] as const) await typeInto(page, a1, v);
  await clickCell(page, "A1");
  await page.keyboard.press("Control+ArrowDown");
  expect(await nameBox(page)).toBe("A3");
  await page.keyboard.press("Control+ArrowDown");
  expect(await nameBox(page)).toBe("A7");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Shift+ArrowRight");
  expect(await nameBox(page)).toBe("B7:C7");
  await page.keyboard.press("PageDown");
  expect(await nameBox(page)).toBe("B22");
  await page.keyboard.press("Control+End");
  expect(await nameBox(page)).toBe("C7");
  await page.keyboard.press("Control+Home");
  expect(await nameBox(page)).toBe("A1");

  const from = await cellPoint(page, "A1");
  const to = await cellPoint(page, "B3");
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 4 });
  await page.mouse.up();
  expect(await nameBox(page)).toBe("A1:B3");
  expect(await statsText(page)).toMatch(/(Count|Sayı): 3 · (Sum|Toplam): 6/);
  expect(errors).toEqual([]);
  await page.close();
});

test("the fill handle continues a progression; a border drag is one undo step", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newWorkbook(page);
  await typeInto(page, "A1", "1");
  await typeInto(page, "A2", "3");
  await clickCell(page, "A1");
  await clickCell(page, "A2", { shift: true });
  // The handle sits on the selection's bottom-right corner.
  const corner = await cellPoint(page, "A2", 58, 13);
  const target = await cellPoint(page, "A5");
  await page.mouse.move(corner.x - 1, corner.y - 1);
  await page.mouse.down();
  await page.mouse.move(target.x, target.y, { steps: 5 });
  await page.mouse.up();
  expect(await nameBox(page)).toBe("A1:A5");
  await clickCell(page, "A5");
  await expect.poll(() => formulaInput(page)).toBe("9");

  const box = (await page.locator('[data-testid="calc-canvas"]').boundingBox())!;
  const border = { x: box.x + 48 + 2 * 116, y: box.y + 13 };
  const probe = { x: box.x + 300, y: box.y + 26 + 13 };
  await page.mouse.move(border.x, border.y);
  await page.mouse.down();
  await page.mouse.move(border.x + 10, border.y, { steps: 2 });
  await page.mouse.move(border.x + 30, border.y, { steps: 2 });
  await page.mouse.up();
  await page.mouse.click(probe.x, probe.y);
  expect(await nameBox(page)).toBe("B1");
  await page.keyboard.press("Control+z");
  await page.mouse.click(probe.x, probe.y);
  expect(await nameBox(page)).toBe("C1");
  expect(errors).toEqual([]);
  await page.close();
});

test("sheet bar, name box and protection", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newWorkbook(page);
  await page.click('[data-testid="calc-add-sheet-btn"]');
  expect(await page.$$eval(".vm-sheet-tab", (els) => els.length)).toBe(2);
  expect(await page.getAttribute(".vm-sheet-tab.active", "data-testid")).toBe("calc-sheet-tab-1");
  await page.click('[data-testid="calc-sheet-rename-btn"]');
  await page.fill('[data-testid="calc-sheet-rename-input"]', "Veri");
  await page.keyboard.press("Enter");
  expect(await page.textContent(".vm-sheet-tab.active")).toBe("Veri");

  await page.click('[data-testid="calc-name-box"]');
  await page.fill('[data-testid="calc-name-box"]', "c7");
  await page.keyboard.press("Enter");
  expect(await nameBox(page)).toBe("C7");
  await page.fill('[data-testid="calc-name-box"]', "B0");
  await page.keyboard.press("Enter");
  expect(await nameBox(page)).toBe("C7");

  await page.click('[data-testid="ribbon-tab-view"]');
  await page.click('[data-testid="calc-protect-btn"]');
  await page.waitForSelector('[data-testid="calc-protected-banner"]');
  await clickCell(page, "A1");
  await page.keyboard.type("x");
  expect(await page.$('[data-testid="calc-inline-editor"]')).toBeNull();
  const toasts = await page.$$eval(".vm-toast", (els) => els.map((e) => e.textContent ?? ""));
  expect(toasts.some((t) => /protected|korumalı/.test(t)), toasts.join(" / ")).toBe(true);
  expect(await page.getAttribute('[data-testid="calc-formula-input"]', "readonly")).not.toBeNull();
  await page.click('[data-testid="calc-unprotect-btn"]');
  await clickCell(page, "A1");
  await page.keyboard.type("y");
  expect(await page.inputValue('[data-testid="calc-inline-editor"]')).toBe("y");
  expect(errors).toEqual([]);
  await page.close();
});

test("copy puts display text on the clipboard; paste inside the app writes the formula moved along and selects what it pasted", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(site.url).origin });
  await newWorkbook(page);
  await typeInto(page, "A1", "4");
  await typeInto(page, "B1", "=A1*3");
  await clickCell(page, "A1");
  await clickCell(page, "B1", { shift: true });
  await page.keyboard.press("Control+c");
  await expect.poll(() => page.evaluate(() => navigator.clipboard.readText())).toBe("4\t12");
  await clickCell(page, "A3");
  await page.keyboard.press("Control+v");
  // The pasted block is left selected.
  await expect.poll(() => nameBox(page)).toBe("A3:B3");
  await clickCell(page, "B3");
  await expect.poll(() => formulaInput(page)).toBe("=A3*3");
  await expect.poll(() => resultPill(page)).toBe("= 12");
  // One cell pasted over a selection fills all of it, each copy moved to its own cell.
  await page.keyboard.press("Control+c");
  await expect.poll(() => page.evaluate(() => navigator.clipboard.readText())).toBe("12");
  await clickCell(page, "B5");
  await clickCell(page, "C6", { shift: true });
  await page.keyboard.press("Control+v");
  await expect.poll(() => nameBox(page)).toBe("B5:C6");
  await clickCell(page, "C6");
  await expect.poll(() => formulaInput(page)).toBe("=B6*3");
  expect(errors).toEqual([]);
  await page.close();
});

test("cells copied from a sheet paste into a text document as a table", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(site.url).origin });
  await newWorkbook(page);
  for (const [a1, v] of [["A1", "Ad"], ["B1", "Tutar"], ["A2", "<elma>"], ["B2", "4"], ["A3", "armut"], ["B3", "=B2*3"]]) await typeInto(page, a1, v);
  await clickCell(page, "A1");
  await clickCell(page, "B3", { shift: true });
  await page.keyboard.press("Control+c");
  await expect.poll(() => page.evaluate(() => navigator.clipboard.readText())).toBe("Ad\tTutar\n<elma>\t4\narmut\t12");
  await page.click('[data-testid="nav-home-btn"]');
  await page.click('[data-testid="home-new-writer"]');
  await page.waitForSelector(".ProseMirror");
  await page.click(".ProseMirror");
  await page.keyboard.press("Control+v");
  await expect.poll(() => page.$$eval(".ProseMirror table tr", (rows) => rows.map((r) => Array.from(r.querySelectorAll("td, th"), (c) => c.textContent)))).toEqual([
    ["Ad", "Tutar"],
    ["<elma>", "4"],
    ["armut", "12"],
  ]);
  expect(errors).toEqual([]);
  await page.close();
});

test("a seeded sheet with frozen rows, a merge, wrapped text, a sparkline and a hidden column draws as expected", async () => {
  const { page, errors } = await openApp(browser, site.url);
  const style = (over: Record<string, unknown>) => ({
    bold: false, italic: false, underline: false, fontFamily: null, fontSizePt: 11, textColor: null, fillColor: null,
    hAlign: "general", vAlign: "middle", wrapText: false, borderAll: false, formatCode: null, ...over,
  });
  const cell = (row: number, col: number, raw: string, value: unknown, st: unknown = null) => ({ row, col, raw, formula: raw.startsWith("=") ? raw : null, value, style: st });
  const cells = [
    cell(0, 0, "Bölge", { type: "text", v: "Bölge" }, style({ bold: true, fillColor: "#0e6785", textColor: "#ffffff" })),
    cell(0, 1, "Satış", { type: "text", v: "Satış" }, style({ bold: true, fillColor: "#0e6785", textColor: "#ffffff" })),
    cell(0, 2, "Eğilim", { type: "text", v: "Eğilim" }, style({ bold: true, fillColor: "#0e6785", textColor: "#ffffff" })),
    cell(1, 0, "Kuzey ve uzun bir açıklama satırı", { type: "text", v: "Kuzey ve uzun bir açıklama satırı" }, style({ wrapText: true })),
    cell(1, 1, "1200", { type: "number", v: 1200 }, style({ formatCode: "General" })),
    cell(1, 2, "=SPARKLINE(B2:B9)", { type: "text", v: "▁▃▅▂▇█" }),
    cell(2, 2, "▲▼▪▲", { type: "text", v: "▲▼▪▲" }),
    cell(3, 0, "Birleşik", { type: "text", v: "Birleşik" }, style({ hAlign: "center" })),
    // Column E is hidden: its magenta cell must not show; F's green one follows D directly.
    cell(1, 4, "gizli", { type: "text", v: "gizli" }, style({ fillColor: "#ff00ff" })),
    cell(1, 5, "görünür", { type: "text", v: "görünür" }, style({ fillColor: "#16a34a" })),
    ...Array.from({ length: 40 }, (_, i) => cell(5 + i, 1, String(i * 10), { type: "number", v: i * 10 })),
  ];
  const sheet = {
    id: "s1", name: "Özet", cells, colWidths: { "0": 160 }, rowHeights: { "1": 44 }, merges: [{ startRow: 3, startCol: 0, endRow: 4, endCol: 1 }],
    freezeRows: 1, freezeCols: 0, conditionalRules: [], charts: [], comments: { "1:1": "Hedef aşıldı" },
    dataValidations: [{ id: "dv-1", range: { startRow: 1, startCol: 3, endRow: 2, endCol: 3 }, options: ["Evet", "Hayır"] }], protected: false,
    hiddenRows: [], hiddenCols: [4],
  };
  const workbook = {
    metadata: { title: "Özet", author: "", subject: "", keywords: "", createdAt: null, modifiedAt: null, language: null },
    activeSheet: 0, formulaLocale: "tr", sheets: [sheet], definedNames: {}, passthrough: [],
  };
  await page.evaluate((doc) => {
    const h = (window as unknown as { __vmTest: { seedFile(p: string, f: string, d: unknown): void; queueOpenDialog(p: string): void } }).__vmTest;
    h.seedFile("/docs/Özet.xlsx", "xlsx", doc);
    h.queueOpenDialog("/docs/Özet.xlsx");
  }, { kind: "calc", payload: workbook });
  await page.click('[data-testid="home-open-btn"]');
  await page.waitForSelector('[data-testid="calc-canvas"][data-paints]');
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  // Column A is 160 px wide, the others 116; row 1 is 26 px high under the 26-px header, row 2 44 px.
  const row2 = { y: 54, h: 40 };
  const colC = { x: 48 + 160 + 116, w: 116 };
  const colF = { x: 48 + 160 + 116 * 2 + 116 };
  const headerFill = { x: 60, y: 30, w: 130, h: 18 };
  // The sparkline is drawn as a line in the accent colour, not as its block characters.
  expect(await pixelsOf(page, { x: colC.x + 2, y: row2.y, w: colC.w - 4, h: row2.h }, "#0e6785", 40)).toBeGreaterThan(20);
  expect(await pixelsOf(page, { x: 0, y: 0, w: 900, h: 400 }, "#ff00ff")).toBe(0);
  const greenAfterD = () => pixelsOf(page, { x: colF.x + 6, y: row2.y, w: 100, h: row2.h }, "#16a34a");
  expect(await greenAfterD()).toBeGreaterThan(1000);
  expect(await pixelsOf(page, headerFill, "#0e6785")).toBeGreaterThan(1200);
  // Clicking inside the merge selects all of it; scrolling keeps the frozen header row.
  const grid = (await page.locator('[data-testid="calc-canvas"]').boundingBox())!;
  // Column A is 160 px wide and row 2 is 44 px high: B5 is at x 48 + 160 + 58, y 26 + 26 + 44 + 26 + 26 + 13.
  await page.mouse.click(grid.x + 266, grid.y + 161);
  expect(await nameBox(page)).toBe("A4:B5");
  await page.mouse.click(grid.x + 266, grid.y + 26 + 26 + 22);
  await page.waitForSelector('[data-testid="calc-note-bar"]');
  // B2's general format, as files name it, reads as the first choice in the interface's words.
  const format = () => page.$eval('[data-testid="calc-number-format-select"]', (s) => Array.from((s as HTMLSelectElement).options, (o) => `${o.selected ? "*" : ""}${o.text}`));
  expect((await format()).filter((o) => o.startsWith("*") || o === "General")).toEqual(["*Genel"]);
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  await page.locator('[data-testid="document"]').screenshot({ path: `${ARTIFACTS}/calc-grid.png` });
  // The note's bar left the grid where the click found it.
  expect((await page.locator('[data-testid="calc-canvas"]').boundingBox())!.y).toBe(grid.y);
  // A cell under a validation rule offers its list; choosing commits the value.
  await page.mouse.click(grid.x + 48 + 160 + 116 + 116 + 40, grid.y + 26 + 26 + 22);
  await page.click('[data-testid="calc-validation-trigger"]');
  await page.click('[data-testid="calc-validation-option"] >> text=Hayır');
  expect(await page.$('[data-testid="calc-validation-dropdown"]')).toBeNull();
  await expect.poll(() => formulaInput(page)).toBe("Hayır");
  // Scrolled, the frozen header row stays where it was.
  const now = (await page.locator('[data-testid="calc-canvas"]').boundingBox())!;
  await page.mouse.move(now.x + 400, now.y + 300);
  await page.mouse.wheel(0, 300);
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  // Row 2 has scrolled away under the header row, which is still drawn where it was.
  expect(await greenAfterD()).toBe(0);
  expect(await pixelsOf(page, headerFill, "#0e6785")).toBeGreaterThan(1200);
  await page.mouse.click(now.x + 266, now.y + 26 + 13);
  expect(await nameBox(page)).toBe("B1");
  expect(errors).toEqual([]);
  await page.close();
});

// The edit of B2 and its answer (C2 = B2*2) change row 2; Enter and Tab move the selection too.
// In the top row (B1, C1) the column header's line is part of the row drawn again.
const formulaBarCommit = async (page: Page) => {
  await page.fill('[data-testid="calc-formula-input"]', "7");
  await page.click('[data-testid="calc-formula-commit-btn"]');
};
test.each<[string, (page: Page) => Promise<void>, string, number]>([
  ["the formula bar's commit (the active cell stays)", formulaBarCommit, "1", 2],
  ["Enter (a row down)", (page) => page.keyboard.press("Enter"), "1,2,3", 2],
  ["Shift+Tab (a column back: the column header too)", (page) => page.keyboard.press("Shift+Tab"), "1,2,header", 2],
  ["the formula bar's commit in the top row", formulaBarCommit, "0", 1],
])("a change of a few cells by %s draws only their rows, and the canvas is then as a whole frame draws it", async (_name, commit, rows, row) => {
  const { page, errors } = await openApp(browser, site.url);
  await newWorkbook(page);
  // Texts that run on over their neighbours around and inside the row that changes.
  await typeInto(page, "A1", "a long text running over the next cells");
  await typeInto(page, "D2", "another long text running on to the right");
  await typeInto(page, "A3", "a third long text under the changed row");
  await typeInto(page, `B${row}`, "5");
  await typeInto(page, `C${row}`, `=B${row}*2`);
  await clickCell(page, `B${row}`);
  if (commit !== formulaBarCommit) await page.keyboard.type("7");
  const canvas = page.locator('[data-testid="calc-canvas"]');
  await canvas.evaluate((el) => {
    const seen: string[] = [];
    (window as unknown as { repainted: string[] }).repainted = seen;
    new MutationObserver(() => seen.push(el.dataset.repainted ?? "")).observe(el, { attributeFilter: ["data-repainted"] });
  });
  await commit(page);
  // The sheet's total once the answer is in (7 + 14), then no frame for a while.
  await expect.poll(() => statsText(page)).toContain("21");
  const paints = () => canvas.getAttribute("data-paints");
  for (let last = await paints(), quiet = false; !quiet; ) {
    await page.waitForTimeout(400);
    const now = await paints();
    quiet = now === last;
    last = now;
  }
  const seen = await page.evaluate(() => (window as unknown as { repainted: string[] }).repainted);
  expect(seen).toContain(rows);
  expect(seen).not.toContain("all");
  const pixels = () => canvas.evaluate((el: HTMLCanvasElement) => el.toDataURL());
  const drawn = await pixels();
  // The same view drawn whole: a resize and back.
  const size = page.viewportSize()!;
  const width = () => canvas.evaluate((el: HTMLCanvasElement) => el.width);
  const before = await width();
  await page.setViewportSize({ width: size.width - 40, height: size.height });
  await expect.poll(width).toBeLessThan(before);
  await page.setViewportSize(size);
  await expect.poll(pixels).toBe(drawn);
  expect(await canvas.getAttribute("data-repainted")).toBe("all");
  expect(errors).toEqual([]);
  await page.close();
});

test("context menu: a duplicated row shifts its formula, a note is saved on the cell", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newWorkbook(page);
  await typeInto(page, "A1", "1");
  await typeInto(page, "A2", "=A1*2");
  await clickCell(page, "A2", { button: "right" });
  await page.click('[data-testid="calc-ctx-dup-row"]');
  expect(await page.$('[data-testid="calc-context-menu"]')).toBeNull();
  expect(await nameBox(page)).toBe("A3");
  await expect.poll(() => formulaInput(page)).toBe("=A2*2");
  await expect.poll(() => resultPill(page)).toBe("= 4");

  await clickCell(page, "A1", { button: "right" });
  await page.click('[data-testid="calc-ctx-note"]');
  await page.fill('[data-testid="calc-note-input"]', "  kontrol et  ");
  await page.keyboard.press("Enter");
  await expect.poll(() => page.textContent('[data-testid="calc-note-bar"]')).toContain("kontrol et");
  await clickCell(page, "B1");
  expect(await page.$('[data-testid="calc-note-bar"]')).toBeNull();
  expect(errors).toEqual([]);
  await page.close();
});

test("a note's bar coming up below the grid leaves the cell of the grid's last row above it", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newWorkbook(page);
  const canvas = page.locator('[data-testid="calc-canvas"]');
  // Rows are 26 px high under a 26-px header row: the last row shown whole.
  const row = Math.floor(((await canvas.boundingBox())!.height - 26) / 26);
  await clickCell(page, `B${row}`);
  await clickCell(page, `B${row}`, { button: "right" });
  await page.click('[data-testid="calc-ctx-note"]');
  await page.fill('[data-testid="calc-note-input"]', "kontrol et");
  await page.keyboard.press("Enter");
  await page.waitForSelector('[data-testid="calc-note-bar"]');
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  // The grid's key sink stands on the active cell.
  const cell = (await page.locator('[data-testid="calc-input-sink"]').boundingBox())!;
  const grid = (await canvas.boundingBox())!;
  expect({ cell: await nameBox(page), shown: cell.y + cell.height <= grid.y + grid.height }).toEqual({ cell: `B${row}`, shown: true });
  expect(errors).toEqual([]);
  await page.close();
});

test("a large sheet is drawn before it is read through; its statistics, formula count and errors follow, never a wrong figure", async () => {
  const { page, errors } = await openApp(browser, site.url);
  const rows = 10_000;
  // Seven number columns and a formula column; two formula errors far down.
  const value = (r: number, c: number) => (r * 13 + c * 7) % 1000;
  let count = 0;
  let sum = 0;
  for (let r = 0; r < rows; r++) for (let c = 0; c < 7; c++) (count++, (sum += value(r, c)));
  await page.evaluate(
    ([rows]) => {
      // Every text the statistics, the sheet badge and the error button show, from the first render on.
      const seen = { stats: new Set<string>(), badge: new Set<string>(), err: new Set<string>() };
      (window as unknown as { __seen: typeof seen }).__seen = seen;
      const read = () => {
        const stats = document.querySelector('[data-testid="calc-copy-stats-btn"]');
        if (stats === null) return;
        seen.stats.add(stats.textContent ?? "");
        seen.badge.add(document.querySelector('[data-testid="calc-sheet-count-badge"]')?.textContent ?? "");
        seen.err.add(document.querySelector('[data-testid="calc-next-err-btn"]')?.textContent ?? "");
      };
      new MutationObserver(read).observe(document.body, { subtree: true, childList: true, characterData: true });
      const cells = [];
      for (let r = 0; r < rows; r++) {
        for (let c = 0; c < 7; c++) {
          const v = (r * 13 + c * 7) % 1000;
          cells.push({ row: r, col: c, raw: String(v), formula: null, value: { type: "number", v }, style: null });
        }
        const bad = r === 7000 || r === 9998;
        cells.push({ row: r, col: 7, raw: bad ? "=1/0" : "=A1", formula: bad ? "=1/0" : "=A1", value: bad ? { type: "error", code: "div0" } : { type: "text", v: "t" }, style: null });
      }
      const sheet = {
        id: "s1", name: "Big", cells, colWidths: {}, rowHeights: {}, merges: [], freezeRows: 0, freezeCols: 0, conditionalRules: [], charts: [],
        comments: {}, dataValidations: [], protected: false, hiddenRows: [], hiddenCols: [],
      };
      const workbook = {
        metadata: { title: "Big", author: "", subject: "", keywords: "", createdAt: null, modifiedAt: null, language: null },
        activeSheet: 0, formulaLocale: "en", sheets: [sheet], definedNames: {}, passthrough: [],
      };
      const h = (window as unknown as { __vmTest: { seedFile(p: string, f: string, d: unknown): void; queueOpenDialog(p: string): void } }).__vmTest;
      h.seedFile("/docs/big.xlsx", "xlsx", { kind: "calc", payload: workbook });
      h.queueOpenDialog("/docs/big.xlsx");
    },
    [rows],
  );
  await page.click('[data-testid="home-open-btn"]');
  await page.waitForSelector('[data-testid="calc-canvas"][data-paints]');
  const total = Math.round(sum).toLocaleString("tr-TR");
  const statsDone = new RegExp(`^(Count|Sayı): ${count} · (Sum|Toplam): ${total.replace(/\./g, "\\.")} · `);
  await expect.poll(() => statsText(page), { timeout: 30_000 }).toMatch(statsDone);
  const badge = () => page.textContent('[data-testid="calc-sheet-count-badge"]');
  await expect.poll(badge).toMatch(new RegExp(`^${rows * 8} .* · ${rows} fx$`));
  await expect.poll(() => page.textContent('[data-testid="calc-next-err-btn"]')).toBe("#ERR (2) →");
  const seen = await page.evaluate(() => {
    const s = (window as unknown as { __seen: Record<string, Set<string>> }).__seen;
    return { stats: [...s.stats], badge: [...s.badge], err: [...s.err] };
  });
  // Before the figures are read the bars say so or show nothing: no figure other than the final one.
  for (const text of seen.stats) expect(text).toMatch(new RegExp(`^(Counting…|Sayılıyor…)$|${statsDone.source}`));
  for (const text of seen.badge) expect(text).toMatch(new RegExp(`^${rows * 8} [^·]*$|^${rows * 8} .* · ${rows} fx$`));
  for (const text of seen.err) expect(["", "#ERR (2) →"]).toContain(text);
  await page.click('[data-testid="calc-next-err-btn"]');
  expect(await nameBox(page)).toBe("H7001");
  await clickCell(page, "B3");
  await page.keyboard.press("Control+End");
  expect(await nameBox(page)).toBe(`H${rows}`);
  expect(errors).toEqual([]);
  await page.close();
});

test("keys that move the active cell scroll only as far as it takes to show it", async () => {
  /** Where the active cell stands in the grid's frame, in whole default cells from the headers. */
  const standing = async (page: Page) => {
    const canvas = page.locator('[data-testid="calc-canvas"]');
    const grid = (await canvas.boundingBox())!;
    const cell = (await page.locator('[data-testid="calc-input-sink"]').boundingBox())!;
    const col = (cell.x - grid.x - 48) / 116;
    const row = (cell.y - grid.y - 26) / 26;
    // Whole inside the grid, at the default cell sizes.
    const shown = col >= 0 && row >= 0 && 48 + (col + 1) * 116 <= grid.width + 0.5 && 26 + (row + 1) * 26 <= grid.height + 0.5;
    return { col, row, shown };
  };
  // `stands` is where the target cell must stay (0-based column and row on screen), or "shown"
  // where the view has to move: then the cell must be whole inside the grid.
  const cases: { name: string; cells: string[]; from: string; keys: string[]; to: string; stands: { col: number | "shown"; row: number | "shown" } }[] = [
    { name: "Ctrl+End on a three-column sheet", cells: ["A1", "B2", "C3"], from: "A1", keys: ["Control+End"], to: "C3", stands: { col: 2, row: 2 } },
    { name: "Ctrl+Right to a column in view", cells: ["A1", "B1", "C1"], from: "A1", keys: ["Control+ArrowRight"], to: "C1", stands: { col: 2, row: 0 } },
    { name: "Ctrl+Down to a row in view", cells: ["A1", "A2", "A3"], from: "A1", keys: ["Control+ArrowDown"], to: "A3", stands: { col: 0, row: 2 } },
    { name: "Ctrl+Up and Ctrl+Left back to the corner", cells: ["A1", "B2", "C3"], from: "C3", keys: ["Control+ArrowUp", "Control+ArrowLeft"], to: "A1", stands: { col: 0, row: 0 } },
    { name: "Ctrl+Down to a row far below", cells: ["A1", "A90"], from: "A1", keys: ["Control+ArrowDown", "Control+ArrowDown"], to: "A90", stands: { col: 0, row: "shown" } },
    { name: "Ctrl+Right to a column far right", cells: ["A1", "AB1"], from: "A1", keys: ["Control+ArrowRight", "Control+ArrowRight"], to: "AB1", stands: { col: "shown", row: 0 } },
    { name: "Ctrl+End to a corner far below in column C", cells: ["A1", "C90"], from: "A1", keys: ["Control+End"], to: "C90", stands: { col: 2, row: "shown" } },
    { name: "ArrowDown from the last row shown", cells: [], from: "A40", keys: ["ArrowDown"], to: "A41", stands: { col: 0, row: "shown" } },
    { name: "Enter after an entry in the last row shown", cells: [], from: "A40", keys: ["5", "Enter"], to: "A41", stands: { col: 0, row: "shown" } },
    { name: "Tab from the last column shown", cells: [], from: "M1", keys: ["Tab"], to: "N1", stands: { col: "shown", row: 0 } },
  ];
  const seen: Record<string, unknown>[] = [];
  const wanted: Record<string, unknown>[] = [];
  const errors: string[] = [];
  for (const c of cases) {
    const opened = await openApp(browser, site.url);
    const page = opened.page;
    await newWorkbook(page);
    const goTo = async (a1: string) => {
      await page.fill('[data-testid="calc-name-box"]', a1);
      await page.press('[data-testid="calc-name-box"]', "Enter");
    };
    for (const a1 of c.cells) {
      await goTo(a1);
      await page.keyboard.type("1");
      await page.keyboard.press("Enter");
    }
    await goTo(c.from);
    for (const key of c.keys) await page.keyboard.press(key);
    await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
    const at = await standing(page);
    seen.push({ name: c.name, cell: await nameBox(page), col: c.stands.col === "shown" ? at.shown : at.col, row: c.stands.row === "shown" ? at.shown : at.row });
    wanted.push({ name: c.name, cell: c.to, col: c.stands.col === "shown" ? true : c.stands.col, row: c.stands.row === "shown" ? true : c.stands.row });
    errors.push(...opened.errors);
    await page.close();
  }
  expect(seen).toEqual(wanted);
  expect(errors).toEqual([]);
});
