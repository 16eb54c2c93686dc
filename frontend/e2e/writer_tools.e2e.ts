// The text editor's tools in a plain browser over the in-page back end: tables, pictures,
// clean-up, equations and symbols, quick insert, snippets, objects and Markdown paste.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openApp, serveDist, toastTexts, type StaticSite } from "./harness";
import { clickCell, formulaInput } from "./calc_ui";
import { selectionReached } from "./writer_ui";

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

async function newDocument(page: Page): Promise<void> {
  await page.click('[data-testid="home-new-writer"]');
  await page.waitForSelector(".ProseMirror");
  await page.click(".ProseMirror > p:last-of-type");
  await page.keyboard.press("Control+End");
}

const columnTexts = (page: Page, col: number) =>
  page.$$eval(`.ProseMirror table tr > :nth-child(${col})`, (els) => els.map((e) => (e.textContent ?? "").trim()));

/** A 40 × 20 PNG. */
const PNG = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAACgAAAAUCAIAAABwJOjsAAAAJElEQVR4nGMwaDgwIIhh1OJRi0ctHrV41OJRi0ctHrV45FgMABHpfj0PDcD5AAAAAElFTkSuQmCC", "base64");

test("grid picker, table toolbar (sum, sort, shading, preset, header row, merge and split)", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="writer-insert-table-btn"]');
  await page.hover('[data-testid="writer-table-grid-picker"] [data-row="2"][data-col="5"]');
  expect(await page.textContent('[data-testid="writer-table-grid-picker"]')).toContain("2 × 5");
  await page.click('[data-testid="writer-table-grid-picker"] [data-row="2"][data-col="5"]');
  expect(await page.$$eval(".ProseMirror table th", (els) => els.map((e) => e.textContent))).toEqual(["Sütun 1", "Sütun 2", "Sütun 3", "Sütun 4", "Sütun 5"]);
  expect(await page.$$eval(".ProseMirror table tr", (els) => els.length)).toBe(2);
  expect(await page.$('[data-testid="writer-table-grid-picker"]')).toBeNull();
  await page.keyboard.press("Control+z");
  expect(await page.$(".ProseMirror table")).toBeNull();

  await page.click('[data-testid="writer-insert-table-btn"]');
  await page.click('[data-testid="writer-table-grid-picker"] [data-row="4"][data-col="2"]');
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");
  await page.keyboard.type("10");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");
  await page.keyboard.type("9");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");
  await page.click('[data-testid="writer-table-autosum"]');
  expect(await columnTexts(page, 1)).toEqual(["Sütun 1", "10", "9", "19"]);
  expect(await toastTexts(page)).toContain("Tablo toplamı eklendi: 19 (2 hücre)");
  await page.click('[data-testid="writer-table-sort"]');
  expect(await columnTexts(page, 1)).toEqual(["Sütun 1", "9", "10", "19"]);
  await page.click('[data-testid="writer-table-sort"]');
  expect(await columnTexts(page, 1)).toEqual(["Sütun 1", "19", "10", "9"]);
  expect(await toastTexts(page)).toContain("Tablo satırları sıralandı (Z→A)");

  await page.click(".ProseMirror table tr:nth-child(3) td:nth-child(2)");
  await page.click('[aria-label="Cell shading Mint"]');
  expect(await page.$eval(".ProseMirror table tr:nth-child(3) td:nth-child(2)", (e) => e.style.backgroundColor)).toBe("rgb(220, 252, 231)");
  await page.click('[data-testid="writer-table-preset-emerald"]');
  expect(await page.$$eval(".ProseMirror table tr", (rows) => rows.map((r) => (r.children[0] as HTMLElement).style.backgroundColor))).toEqual([
    "rgb(209, 250, 229)",
    "",
    "rgb(240, 253, 244)",
    "",
  ]);
  await page.click('[data-testid="writer-table-header-row"]');
  expect(await page.$$(".ProseMirror table th")).toHaveLength(0);

  // Drag across two cells of a row, merge them, then split them again.
  const a = await page.locator(".ProseMirror table tr:nth-child(2) td:nth-child(1)").boundingBox();
  const b = await page.locator(".ProseMirror table tr:nth-child(2) td:nth-child(2)").boundingBox();
  await page.mouse.move(a!.x + 5, a!.y + a!.height / 2);
  await page.mouse.down();
  await page.mouse.move(b!.x + b!.width / 2, b!.y + b!.height / 2, { steps: 5 });
  await page.mouse.up();
  await page.click('[data-testid="writer-table-toolbar"] button:has-text("Birleştir")');
  expect(await page.$$eval(".ProseMirror table [colspan='2']", (els) => els.length)).toBe(1);
  await page.click('[data-testid="writer-table-split"]');
  expect(await page.$$eval(".ProseMirror table [colspan='2']", (els) => els.length)).toBe(0);
  expect(errors).toEqual([]);
  await page.close();
});

test("Text → Table turns delimited lines into a table with a bold header", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  await page.keyboard.type("Ad;Yaş");
  await page.keyboard.press("Enter");
  await page.keyboard.type("Ali;30");
  await page.keyboard.press("Shift+ArrowUp");
  await page.keyboard.press("Shift+Home");
  await selectionReached(page, 13);
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="writer-text-to-table-btn"]');
  expect(await page.$$eval(".ProseMirror table tr:first-child strong", (els) => els.map((e) => e.textContent))).toEqual(["Ad", "Yaş"]);
  expect(await columnTexts(page, 2)).toEqual(["Yaş", "30"]);
  expect(await toastTexts(page)).toContain("2 satırlık biçimli tablo oluşturuldu");
  // A plain line has no delimiter: only the hint.
  await page.click(".ProseMirror h1");
  await page.keyboard.press("End");
  await page.click('[data-testid="writer-text-to-table-btn"]');
  expect(await toastTexts(page)).toContain("Tabloya çevirmek için sekmeli, virgüllü veya ; ayrılmış satırları seçin");
  expect(errors).toEqual([]);
  await page.close();
});

/** Pastes 5,000 lines "Ad i;3i" into a new document. */
async function pasteLines(page: Page): Promise<void> {
  await newDocument(page);
  const lines = Array.from({ length: 5000 }, (_, i) => `Ad ${i};${i * 3}`).join("\n");
  await page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData("text/plain", text);
    document.querySelector(".ProseMirror")!.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
  }, lines);
  await expect.poll(() => page.textContent(".ProseMirror")).toContain("Ad 4999;14997");
}

/** Table rows drawn with their cells; rows far from the view of a long table are drawn empty. */
const drawnRows = (page: Page) => page.$$eval(".ProseMirror table tr", (rows) => rows.filter((r) => r.children.length > 0).length);

test("Text → Table on thousands of lines builds in slices with its progress shown; one undo takes it back", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await pasteLines(page);
  // The whole document: the heading above the lines becomes the header row.
  await page.keyboard.press("Control+a");
  // Every text the progress bar shows, also those gone before a check could see them.
  await page.evaluate(() => {
    const seen: string[] = [];
    (window as unknown as { __tableBuild: string[] }).__tableBuild = seen;
    new MutationObserver(() => {
      const bar = document.querySelector('[data-testid="writer-table-build"]');
      if (bar && seen[seen.length - 1] !== bar.textContent) seen.push(bar.textContent ?? "");
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="writer-text-to-table-btn"]');
  await expect.poll(() => page.$$eval(".ProseMirror table tr", (rows) => rows.length), { timeout: 30_000 }).toBe(5001);
  await page.waitForSelector('[data-testid="writer-table-build"]', { state: "detached" });
  const shown = await page.evaluate(() => (window as unknown as { __tableBuild: string[] }).__tableBuild);
  expect(shown[0]).toBe("Tablo oluşturuluyor: 100 / 5.001 satır");
  expect(await toastTexts(page)).toContain("5001 satırlık biçimli tablo oluşturuldu");
  // Rows far from the view are drawn empty, and whole for printing.
  const drawn = () => drawnRows(page);
  expect(await drawn()).toBeLessThan(1000);
  await page.evaluate(() => window.dispatchEvent(new Event("beforeprint")));
  expect(await drawn()).toBe(5001);
  expect(await columnTexts(page, 2).then((c) => [c[2500], ...c.slice(-2)])).toEqual(["7497", "14994", "14997"]);
  await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
  expect(await drawn()).toBeLessThan(1000);
  // Scrolled to the middle, the rows in view are drawn whole.
  await page.evaluate(() => {
    const table = document.querySelector(".ProseMirror table")!;
    let scroller = table.parentElement!;
    while (scroller.scrollHeight <= scroller.clientHeight + 1) scroller = scroller.parentElement!;
    scroller.scrollTop += table.getBoundingClientRect().top + table.getBoundingClientRect().height / 2 - scroller.clientHeight / 2;
  });
  const inView = () =>
    page.$$eval(".ProseMirror table tr", (rows) =>
      rows.flatMap((r, i) => {
        const box = r.getBoundingClientRect();
        return box.height > 0 && box.bottom > 0 && box.top < innerHeight ? [{ i, text: r.textContent ?? "" }] : [];
      }),
    );
  await expect.poll(async () => (await inView()).filter((r) => r.i > 2000 && r.i < 3000 && r.text === `Ad ${r.i - 1}${(r.i - 1) * 3}`).length).toBeGreaterThan(3);
  expect(await drawn()).toBeLessThan(1000);
  // Rows far from the view are not laid out, yet the last one takes keys and keeps the columns.
  // Ctrl+End goes past the table that ends the document; the up arrow comes back into its last cell.
  await page.keyboard.press("Control+End");
  await expect.poll(() => columnTexts(page, 2).then((c) => c.slice(-2))).toEqual(["14994", "14997"]);
  await page.keyboard.press("ArrowUp");
  await page.keyboard.type("!");
  await expect.poll(() => columnTexts(page, 2).then((c) => c[c.length - 1])).toBe("14997!");
  const last = await page.$eval(".ProseMirror table", (t) => ({
    table: t.clientWidth,
    cells: Array.from(t.querySelector("tr:last-child")!.children, (c) => c.getBoundingClientRect().width),
  }));
  expect(last.cells[0]).toBeGreaterThan(0);
  expect(Math.abs(last.cells[0] - last.cells[1])).toBeLessThan(1);
  expect(Math.abs(last.cells[0] + last.cells[1] - last.table)).toBeLessThan(2);
  await page.keyboard.press("Control+Home");
  // Cells of a long table are not positioned, but a selected one still holds its shading.
  await page.click(".ProseMirror table.vm-writer-long-table tr:nth-child(3) td:first-child");
  await page.keyboard.press("End");
  await page.keyboard.press("Shift+ArrowRight");
  const shading = await page.$eval(".ProseMirror td.selectedCell", (cell) => ({
    cell: cell.getBoundingClientRect().width,
    shade: parseFloat(getComputedStyle(cell, "::after").width),
  }));
  expect(shading.shade).toBeGreaterThan(0);
  expect(shading.shade).toBeLessThanOrEqual(shading.cell);
  await page.keyboard.press("Control+z");
  await expect.poll(() => columnTexts(page, 2).then((c) => c[c.length - 1])).toBe("14997");
  await page.keyboard.press("Control+z");
  await expect.poll(() => page.$(".ProseMirror table")).toBeNull();
  expect(await page.textContent(".ProseMirror")).toContain("Ad 4999;14997");
  expect(errors).toEqual([]);
  await page.close();
});

test("rows deleted from a long table leave no shown row empty; cells merged across a row keep far rows empty; split and undo stay prompt", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await pasteLines(page);
  await page.keyboard.press("Control+a");
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="writer-text-to-table-btn"]');
  await expect.poll(() => page.$$eval(".ProseMirror table tr", (rows) => rows.length), { timeout: 30_000 }).toBe(5001);
  await page.waitForSelector('[data-testid="writer-table-build"]', { state: "detached" });
  expect(await drawnRows(page)).toBeLessThan(1000);
  await page.click(".ProseMirror table.vm-writer-long-table tr:nth-child(3) td:first-child");
  // Rows deleted above move rows drawn empty into the shown stretch; they are drawn whole before the next frame.
  const deleteRow = page.locator('[data-testid="writer-table-toolbar"] button', { hasText: /^-Satır$/ });
  await deleteRow.click();
  await deleteRow.click();
  const emptyShown = () =>
    page.$$eval(".ProseMirror table tr", (rows) => rows.filter((r) => r.children.length === 0 && getComputedStyle(r).display !== "none").length);
  await expect.poll(emptyShown).toBe(0);
  await page.keyboard.press("End");
  await page.keyboard.press("Shift+ArrowRight");
  await page.click('[data-testid="writer-table-toolbar"] button:has-text("Birleştir")');
  // The merged cell spans the row's two columns; the rows far from it stay drawn empty.
  const mergedCell = ".ProseMirror table td[colspan='2']";
  await page.waitForSelector(mergedCell);
  const widths = await page.evaluate((sel) => {
    const merged = document.querySelector(sel)!;
    const row = merged.parentElement!;
    const next = (row.nextElementSibling ?? row.previousElementSibling)!.firstElementChild!;
    return { merged: merged.getBoundingClientRect().width, single: next.getBoundingClientRect().width };
  }, mergedCell);
  expect(widths.merged).toBeGreaterThan(widths.single * 1.8);
  expect(await drawnRows(page)).toBeLessThan(1000);
  await expect.poll(emptyShown).toBe(0);
  // Undoing the merge and splitting the cell leave a cell selection that ends after its row: the
  // browser placing it walked every hidden row below, for half a minute here.
  const merged = () => page.$$eval(".ProseMirror table [colspan='2']", (els) => els.length);
  await page.keyboard.press("Control+z");
  await expect.poll(merged).toBe(0);
  await page.keyboard.press("Control+Shift+z");
  await expect.poll(merged).toBe(1);
  await page.click('[data-testid="writer-table-split"]');
  await expect.poll(merged).toBe(0);
  expect(await page.$$eval(".ProseMirror td.selectedCell", (els) => els.map((e) => e.textContent))).toEqual(["Ad 39", ""]);
  // The rows either side of the selection's row are shown with it.
  const editing = await page.$$eval(".ProseMirror table tr.vm-writer-row-editing", (rows) =>
    rows.map((r) => [Array.prototype.indexOf.call(r.parentElement!.children, r), getComputedStyle(r).display]),
  );
  expect(editing).toEqual([[1, "grid"], [2, "grid"], [3, "grid"]]);
  expect(errors).toEqual([]);
  await page.close();
});

test("a picture chosen twice, sized by the width buttons and removed", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  await page.click('[data-testid="ribbon-tab-insert"]');
  const file = { name: "nokta.png", mimeType: "image/png", buffer: PNG };
  await page.setInputFiles('[data-testid="writer-image-input"]', file);
  await expect.poll(() => page.$$eval(".ProseMirror img", (els) => els.length)).toBe(1);
  await page.setInputFiles('[data-testid="writer-image-input"]', file);
  await expect.poll(() => page.$$eval(".ProseMirror img", (els) => els.length)).toBe(2);
  expect(await page.getAttribute(".ProseMirror img", "alt")).toBe("nokta.png");
  // The first picture stands where newDocument clicked the empty paragraph it took: a click there
  // within half a second is the second half of a double click, which selects nothing.
  await page.waitForTimeout(600);
  await page.click(".ProseMirror img >> nth=0");
  await page.click('[data-testid="writer-image-width-140"]');
  expect(await page.$eval(".ProseMirror img", (e) => e.style.maxWidth)).toBe("140pt");
  await page.click('[data-testid="writer-image-remove"]');
  expect(await page.$$eval(".ProseMirror img", (els) => els.length)).toBe(1);
  expect(errors).toEqual([]);
  await page.close();
});

test("keys after an inserted picture land beside it, not in the table below; a click on either picture selects it", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  await page.keyboard.type("Lead words");
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="writer-insert-table-btn"]');
  await page.click('[data-testid="writer-table-grid-picker"] [data-row="1"][data-col="2"]');
  await page.click(".ProseMirror > p:has-text('Lead words')");
  await page.keyboard.press("End");
  const file = { name: "nokta.png", mimeType: "image/png", buffer: PNG };
  await page.setInputFiles('[data-testid="writer-image-input"]', file);
  await expect.poll(() => page.$$eval(".ProseMirror img", (els) => els.length)).toBe(1);
  await page.keyboard.type("XY");
  await page.keyboard.press("Enter");
  await page.setInputFiles('[data-testid="writer-image-input"]', file);
  await expect.poll(() => page.$$eval(".ProseMirror img", (els) => els.length)).toBe(2);
  await page.keyboard.type("Z");
  const blocks = () =>
    page.$$eval(".ProseMirror > *", (els) => els.map((e) => (e.tagName === "TABLE" ? "table" : e.matches("img") ? "img" : e.textContent)).filter((x) => x !== ""));
  expect(await blocks()).toEqual(["Yeni Belge", "Lead wordsXY", "img", "Z", "img", "table"]);
  for (const nth of [0, 1]) {
    await page.click(".ProseMirror > p:has-text('Lead words')");
    expect(await page.$('[data-testid="writer-image-width-140"]')).toBeNull();
    await page.click(`.ProseMirror img >> nth=${nth}`);
    await page.click('[data-testid="writer-image-width-140"]');
    expect((await page.$$eval(".ProseMirror img", (els) => els.map((e) => e.style.maxWidth)))[nth]).toBe("140pt");
  }
  expect(errors).toEqual([]);
  await page.close();
});

test("a click on a picture or into a table brings up its bar and leaves the page where it was", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  await page.keyboard.type("Lead words");
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="writer-insert-table-btn"]');
  await page.click('[data-testid="writer-table-grid-picker"] [data-row="2"][data-col="2"]');
  await page.click(".ProseMirror > p:has-text('Lead words')");
  await page.keyboard.press("End");
  await page.setInputFiles('[data-testid="writer-image-input"]', { name: "nokta.png", mimeType: "image/png", buffer: PNG });
  await expect.poll(() => page.$$eval(".ProseMirror img", (els) => els.length)).toBe(1);
  await page.click(".ProseMirror > p:has-text('Lead words')");
  const cases = [
    { target: ".ProseMirror img", bar: "writer-image-toolbar" },
    { target: ".ProseMirror > p:has-text('Lead words')", bar: null },
    { target: ".ProseMirror table tr:last-child > :first-child", bar: "writer-table-toolbar" },
  ];
  for (const { target, bar } of cases) {
    const before = (await page.locator(target).boundingBox())!;
    await page.mouse.click(before.x + Math.min(10, before.width / 2), before.y + before.height / 2);
    if (bar !== null) await page.waitForSelector(`[data-testid="${bar}"]`);
    else await page.waitForSelector(".vm-writer-tool-bar", { state: "detached" });
    expect({ target, y: (await page.locator(target).boundingBox())!.y }).toEqual({ target, y: before.y });
  }
  expect(errors).toEqual([]);
  await page.close();
});

test("the bars around the page stay off paper: table tools, find, link and page setup", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  await page.keyboard.type("Printed words");
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="writer-insert-table-btn"]');
  await page.click('[data-testid="writer-table-grid-picker"] [data-row="2"][data-col="2"]');
  await page.keyboard.press("Control+f");
  await page.click('[data-testid="writer-link-toggle"]');
  await page.click('[data-testid="ribbon-tab-layout"]');
  await page.click('[data-testid="writer-page-setup-toggle"]');
  const bars = ["writer-table-toolbar", "writer-find-bar", "writer-link-bar", "writer-page-setup-bar"];
  const shown = () => Promise.all(bars.map(async (b) => `${b}:${await page.isVisible(`[data-testid="${b}"]`)}`));
  expect(await shown()).toEqual(bars.map((b) => `${b}:true`));
  await page.emulateMedia({ media: "print" });
  expect(await shown()).toEqual(bars.map((b) => `${b}:false`));
  expect(await page.isVisible(".ProseMirror table")).toBe(true);
  expect(await page.isVisible(".ProseMirror > p:has-text('Printed words')")).toBe(true);
  expect(errors).toEqual([]);
  await page.close();
});

test("a click into a table at the bottom edge of the view leaves its line and the caret above the table's bar", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  for (let i = 0; i < 30; i++) await page.keyboard.press("Enter");
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="writer-insert-table-btn"]');
  await page.click('[data-testid="writer-table-grid-picker"] [data-row="3"][data-col="2"]');
  await page.keyboard.press("Control+End");
  for (let i = 0; i < 30; i++) await page.keyboard.press("Enter");
  await page.keyboard.press("Control+Home");
  await page.waitForSelector(".vm-writer-tool-bar", { state: "detached" });
  const line = ".ProseMirror table tr:last-child > :first-child > p";
  // The view's bottom edge, and the last row scrolled just above it.
  const edge = () => page.$eval(".vm-writer-scroll", (el) => el.getBoundingClientRect().top + el.clientTop + el.clientHeight);
  await page.$eval(
    ".vm-writer-scroll",
    (el, cell) => {
      const box = document.querySelector(cell)!.getBoundingClientRect();
      el.scrollTop += box.bottom - (el.getBoundingClientRect().top + el.clientTop + el.clientHeight) + 4;
    },
    line,
  );
  const box = (await page.locator(line).boundingBox())!;
  await page.mouse.click(box.x + 10, box.y + box.height / 2);
  await page.waitForSelector('[data-testid="writer-table-toolbar"]');
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  const caret = await page.evaluate(() => getSelection()!.getRangeAt(0).getBoundingClientRect().bottom);
  const after = (await page.locator(line).boundingBox())!;
  const bottom = await edge();
  expect({ line: after.y + after.height <= bottom, caret: caret <= bottom }).toEqual({ line: true, caret: true });
  await page.keyboard.type("seen");
  await expect.poll(() => page.locator(line).textContent()).toBe("seen");
  const typed = (await page.locator(line).boundingBox())!;
  expect(typed.y + typed.height).toBeLessThanOrEqual(await edge());
  expect(errors).toEqual([]);
  await page.close();
});

test("a case change over two paragraphs and a list item keeps them apart; Control+Z restores; Alt+ArrowUp moves a block", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  await page.keyboard.type("istanbul bir");
  await page.keyboard.press("Enter");
  await page.keyboard.type("iki");
  await page.keyboard.press("Enter");
  await page.keyboard.type("ılık");
  await page.click('[data-testid="writer-bullet-btn"]');
  await page.keyboard.press("End");
  await page.keyboard.press("Shift+ArrowUp");
  await page.keyboard.press("Shift+ArrowUp");
  await page.keyboard.press("Shift+Home");
  await selectionReached(page, 21);
  await page.selectOption('[data-testid="writer-case-select"]', "upper");
  const texts = () => page.$$eval(".ProseMirror > p, .ProseMirror li", (els) => els.map((e) => e.textContent).filter((x) => x !== ""));
  expect(await texts()).toEqual(["İSTANBUL BİR", "İKİ", "ILIK"]);
  expect(await page.$$eval(".ProseMirror ul li", (els) => els.length)).toBe(1);
  expect(await page.inputValue('[data-testid="writer-case-select"]')).toBe("");
  await page.keyboard.press("Control+z");
  expect(await texts()).toEqual(["istanbul bir", "iki", "ılık"]);
  // The mini toolbar's title case.
  await page.click(".ProseMirror > p:has-text('iki')");
  await page.keyboard.press("End");
  await page.keyboard.press("Shift+Home");
  await page.click('[data-testid="writer-mini-toolbar"] button[title="Her Kelime Büyük"]');
  expect(await texts()).toEqual(["istanbul bir", "İki", "ılık"]);
  // Alt+ArrowUp moves the paragraph above the previous one.
  await page.keyboard.press("Alt+ArrowUp");
  expect(await texts()).toEqual(["İki", "istanbul bir", "ılık"]);
  expect(errors).toEqual([]);
  await page.close();
});

test("clean-up commands: typography, blank compaction, paragraph sort, heading numbers and contents", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  await page.keyboard.type("b -- c...");
  await page.keyboard.press("Enter");
  await page.keyboard.press("Enter");
  await page.keyboard.type("a");
  await page.click('[data-testid="ribbon-tab-review"]');
  await page.click('[data-testid="writer-typography-btn"]');
  expect(await page.textContent(".ProseMirror")).toContain("b — c…");
  expect(await toastTexts(page)).toContain("2 tipografi iyileştirmesi uygulandı");
  await page.click('[data-testid="writer-compact-blanks-btn"]');
  await expect.poll(() => toastTexts(page)).toContain("1 boş paragraf kaldırıldı");
  await page.click('[data-testid="ribbon-tab-home"]');
  await page.click('[data-testid="writer-sort-az-btn"]');
  await expect.poll(() => page.$$eval(".ProseMirror > p", (els) => els.map((e) => e.textContent))).toEqual(["a", "b — c…"]);
  await page.click('[data-testid="ribbon-tab-view"]');
  await page.click('[data-testid="writer-number-headings-btn"]');
  await expect.poll(() => page.textContent(".ProseMirror h1")).toBe("1. Yeni Belge");
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="writer-insert-toc-btn"]');
  await expect.poll(() => page.textContent(".ProseMirror > blockquote:first-child")).toBe("İçindekiler Tablosu• 1. Yeni Belge");
  expect(errors).toEqual([]);
  await page.close();
});

test("the slash menu: /tab and Enter inserts a 3 × 3 table; keys move the highlight", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  await page.keyboard.type("/");
  await page.waitForSelector('[data-testid="writer-slash-menu"]');
  expect(await page.$$eval('[data-testid^="writer-slash-item-"]', (els) => els.length)).toBe(17);
  await page.keyboard.press("ArrowUp");
  expect(await page.getAttribute('[data-testid="writer-slash-item-chipBlocked"]', "aria-selected")).toBe("true");
  await page.keyboard.type("tab");
  await expect.poll(() => page.$$eval('[data-testid^="writer-slash-item-"]', (els) => els.map((e) => e.getAttribute("data-testid")))).toEqual(["writer-slash-item-table"]);
  await page.keyboard.press("Enter");
  expect(await page.$('[data-testid="writer-slash-menu"]')).toBeNull();
  expect(await page.$$eval(".ProseMirror table tr", (rows) => rows.map((r) => r.children.length))).toEqual([3, 3, 3]);
  expect(await page.textContent(".ProseMirror")).not.toContain("/tab");
  // In the table's last cell: a slash right after a letter does not open it; Escape closes an open one.
  await page.click(".ProseMirror table tr:last-child td:last-child");
  await page.keyboard.type("a/b");
  expect(await page.$('[data-testid="writer-slash-menu"]')).toBeNull();
  await page.keyboard.type(" /");
  await page.waitForSelector('[data-testid="writer-slash-menu"]');
  await page.keyboard.press("Escape");
  expect(await page.$('[data-testid="writer-slash-menu"]')).toBeNull();
  // A status chip: bold and coloured, then one plain space.
  await page.keyboard.type(" /onay");
  await page.keyboard.press("Enter");
  expect(await page.$$eval(".ProseMirror table strong", (els) => els.map((e) => e.textContent))).toEqual([" ● ONAYLANDI "]);
  await page.keyboard.type("x");
  expect(await page.$$eval(".ProseMirror table strong", (els) => els.map((e) => e.textContent))).toEqual([" ● ONAYLANDI "]);
  expect(errors).toEqual([]);
  await page.close();
});

test("a new table's header label gives way to typing; Ctrl+End after a final table makes a paragraph below it", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  await page.keyboard.type("/tab");
  await page.keyboard.press("Enter");
  await page.waitForSelector(".ProseMirror table");
  // The cursor enters the first header cell with its label selected: typing replaces it.
  await page.keyboard.type("Ad");
  expect(await page.$$eval(".ProseMirror table th", (els) => els.map((e) => e.textContent))).toEqual(["Ad", "Sütun 2", "Sütun 3"]);
  expect(await page.evaluate(() => document.querySelector(".ProseMirror")!.lastElementChild!.tagName)).toBe("TABLE");
  await page.keyboard.press("Control+End");
  await page.waitForSelector('[data-testid="writer-gap-cursor"]', { state: "attached" });
  await page.keyboard.type("Son satır");
  const tail = () => page.evaluate(() => Array.from(document.querySelector(".ProseMirror")!.children).slice(-2).map((e) => `${e.tagName}:${e.textContent}`));
  await expect.poll(tail).toEqual([expect.stringMatching(/^TABLE:/), "P:Son satır"]);
  // Undone, the table ends the document again; the down arrow from its last cell reaches the gap too.
  await page.keyboard.press("Control+z");
  await expect.poll(tail).toEqual([expect.stringMatching(/^H1:/), expect.stringMatching(/^TABLE:/)]);
  await page.click(".ProseMirror table tr:last-child td:last-child");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.type("!");
  await expect.poll(tail).toEqual([expect.stringMatching(/^TABLE:/), "P:!"]);
  expect(errors).toEqual([]);
  await page.close();
});

test("autocorrect turns --> and a space into an arrow, not after a letter, and not while switched off", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  await page.keyboard.type("--> x-->  (c) ");
  expect(await page.textContent(".ProseMirror > p:last-of-type")).toBe("→ x-->  © ");
  await page.keyboard.press("Control+z");
  expect(await page.textContent(".ProseMirror > p:last-of-type")).toBe("→ x-->  (c)");
  await page.click('[data-testid="ribbon-tab-layout"]');
  await page.click('[data-testid="writer-page-setup-toggle"]');
  await page.click('[data-testid="writer-autocorrect-toggle"]');
  await page.click(".ProseMirror > p:last-of-type");
  await page.keyboard.press("End");
  await page.keyboard.type(" != ");
  expect(await page.textContent(".ProseMirror > p:last-of-type")).toBe("→ x-->  (c) != ");
  expect(errors).toEqual([]);
  await page.close();
});

test("an equation preset is appended as a centred paragraph; the symbol search finds ok", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="writer-equation-btn"]');
  await page.click('[data-testid="writer-eq-preset-pythagoras"]');
  expect(await page.textContent('[data-testid="writer-equation-preview"]')).toBe("a² + b² = c²");
  await page.fill('[data-testid="writer-equation-input"]', "   ");
  expect(await page.textContent('[data-testid="writer-equation-preview"]')).toBe("—");
  expect(await page.isDisabled('[data-testid="writer-equation-insert-btn"]')).toBe(true);
  await page.click('[data-testid="writer-eq-preset-euler"]');
  await page.click('[data-testid="writer-equation-insert-btn"]');
  await expect.poll(() => page.textContent(".ProseMirror > p:last-of-type")).toBe("eⁱπ + 1 = 0");
  expect(await page.getAttribute(".ProseMirror > p:last-of-type", "style")).toContain("center");
  expect(await page.$$eval(".ProseMirror > p:last-of-type em", (els) => els.length)).toBe(1);
  expect(await toastTexts(page)).toContain("Denklem belgeye eklendi");

  await page.click(".ProseMirror h1");
  await page.keyboard.press("End");
  await page.click('[data-testid="writer-symbols-btn"]');
  await page.fill('[data-testid="writer-symbols-search"]', "ok");
  expect(await page.$$eval('[data-testid^="writer-sym-"]', (els) => els.map((e) => e.textContent))).toEqual(["…", "→", "←", "↑", "↓"]);
  await page.click('[data-testid="writer-sym-→"]');
  expect(await page.$('[data-testid="writer-symbols-modal"]')).toBeNull();
  expect(await page.textContent(".ProseMirror h1")).toBe("Yeni Belge→");
  expect(errors).toEqual([]);
  await page.close();
});

test("a snippet is kept across a reload and inserted with its line feeds", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  await page.click('[data-testid="writer-snippets-btn"]');
  await page.fill('[data-testid="writer-snippet-name-input"]', "İmza");
  await page.fill('[data-testid="writer-snippet-body-input"]', "   ");
  expect(await page.isDisabled('[data-testid="writer-snippet-save-btn"]')).toBe(true);
  await page.fill('[data-testid="writer-snippet-body-input"]', "Saygılarımla,\nAyşe Yılmaz");
  await page.click('[data-testid="writer-snippet-save-btn"]');
  expect(await page.$$eval('[data-testid="writer-snippet-card"]', (els) => els.length)).toBe(1);
  await page.reload();
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  await newDocument(page);
  await page.click('[data-testid="writer-snippets-btn"]');
  await page.click('[data-testid="writer-snippet-insert-btn"]');
  await expect.poll(() => page.$eval(".ProseMirror > p:last-of-type", (e) => (e as HTMLElement).innerText)).toBe("Saygılarımla,\nAyşe Yılmaz");
  expect(await toastTexts(page)).toContain("Hızlı parça belgeye eklendi");
  expect(errors).toEqual([]);
  await page.close();
});

test("Markdown paste of a chat answer; a javascript: link stays text; the objects modal flags, unlinks and sends a table", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="writer-md-paste-btn"]');
  const answer = [
    "## Özet",
    "Bu **önemli** ve *acil* bir `not`.",
    "- [Kaynak](https://example.com/a)",
    "- [tıkla](javascript:alert(1))",
    "<script>alert(1)</script>",
    "",
    "| Ürün | Tutar |",
    "|---|---:|",
    "| Kalem | 1.234,5 |",
    "```js",
    "let x = 1;",
    "```",
  ].join("\n");
  await page.fill('[data-testid="writer-md-input"]', answer);
  expect(await page.textContent('[data-testid="writer-md-ready"]')).toBe("6 biçimli blok hazır");
  await page.click('[data-testid="writer-md-insert-btn"]');
  await expect.poll(() => page.textContent(".ProseMirror h2")).toBe("Özet");
  expect(await page.$$eval(".ProseMirror a", (els) => els.map((e) => e.getAttribute("href")))).toEqual(["https://example.com/a"]);
  expect(await page.textContent(".ProseMirror")).toContain("[tıkla](javascript:alert(1))");
  expect(await page.textContent(".ProseMirror")).toContain("<script>alert(1)</script>");
  expect(await page.$$(".ProseMirror script")).toHaveLength(0);
  expect(await page.textContent(".ProseMirror pre")).toBe("let x = 1;");
  expect(await toastTexts(page)).toContain("6 Markdown bloğu belgeye eklendi");

  // A suspect link made through the link bar at the top level.
  await page.click(".ProseMirror h1");
  await page.keyboard.press("End");
  await page.keyboard.press("Enter");
  await page.keyboard.type("dosya");
  for (let i = 0; i < 5; i++) await page.keyboard.press("Shift+ArrowLeft");
  await selectionReached(page, 5);
  await page.click('[data-testid="writer-link-toggle"]');
  await page.fill('[data-testid="writer-link-input"]', "ftp://files.example");
  await page.click('[data-testid="writer-link-apply-btn"]');
  await page.click('[data-testid="ribbon-tab-view"]');
  await page.click('[data-testid="writer-objects-btn"]');
  const rows = page.locator('[data-testid="writer-objects-link-row"]');
  expect(await rows.count()).toBe(1);
  expect(await rows.first().textContent()).toBe("!dosya — ftp://files.example");
  expect(await page.$$eval('[data-testid="writer-objects-table-row"]', (els) => els.map((e) => e.textContent))).toEqual(["#1 · 2×2 — Ürün →"]);
  await page.click('[data-testid="writer-objects-unlink-all-btn"]');
  await expect.poll(() => page.$$eval(".ProseMirror a", (els) => els.length)).toBe(0);
  expect(await toastTexts(page)).toContain("2 bağlantı düz metne dönüştürüldü");
  await page.click('[data-testid="writer-objects-btn"]');
  expect(await page.textContent('[data-testid="writer-objects-links"]')).toContain("Bu kategoride öğe bulunamadı.");
  await page.click('[data-testid="writer-objects-to-calc-btn"]');
  await page.waitForSelector('[data-testid="document"][data-kind="calc"]');
  expect(await toastTexts(page)).toContain("Tablo canlı Cifrano çalışma kitabında açıldı");
  // The workbook holds the table: its header row as text, the Turkish-written amount as a number.
  await page.waitForSelector('[data-testid="calc-canvas"][data-paints]');
  const cellAt = async (a1: string) => {
    await clickCell(page, a1);
    return formulaInput(page);
  };
  expect([await cellAt("A1"), await cellAt("B1"), await cellAt("A2"), await cellAt("B2"), await cellAt("A3")]).toEqual(["Ürün", "Tutar", "Kalem", "1234,5", ""]);
  expect(errors).toEqual([]);
  await page.close();
});
