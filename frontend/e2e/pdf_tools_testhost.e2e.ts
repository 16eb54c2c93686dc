// The PDF tools over the real back end: the page organizer copies pages (order, rotation, a blank
// page, a merged file, extract into a new tab) into files qpdf accepts, annotations follow their
// pages, and saving burns redaction boxes so the covered text leaves the file.
import { execFileSync, spawnSync } from "node:child_process";
import { copyFileSync, existsSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { openApp, TESTHOST, toastTexts } from "./harness";
import { testHostForFile } from "./hosted";
import { assemblePdf, plainPdf, reviewFixturePdf, sizedPdf } from "./pdf_fixture";
import { canvasPainted, drawBox, statusPages } from "./pdf_ui";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST], ["qpdf", "pdftotext", "pdfinfo"]);
const available = missing.length === 0;

const suite = testHostForFile("pdftools", available);

async function openFile(page: Page, file: string, title: string) {
  await suite.host.control("/__velmora/test/open-urls", [`file://${file}`]);
  await expect.poll(() => page.textContent('.vm-tab[role="tab"][aria-selected="true"]'), { timeout: 15_000 }).toContain(title);
  await page.waitForSelector('[data-testid="pdf-editor"]');
  await expect.poll(() => canvasPainted(page), { timeout: 20_000 }).toBe(true);
}

const pageText = (file: string, n: number) => execFileSync("pdftotext", ["-f", String(n), "-l", String(n), file, "-"]).toString();
const qpdfOk = (file: string) => spawnSync("qpdf", ["--check", file]).status;
const cards = (page: Page) => page.$$eval('[data-testid="pdf-organizer-card"]', (cs) => cs.map((c) => `${c.getAttribute("data-source")}:${c.getAttribute("data-page")}:${c.getAttribute("data-rotation")}`));
const nth = (page: Page, testId: string, i: number) => page.locator(`[data-testid="${testId}"]`).nth(i);

/** Save PDF (which always asks where) into `file`; with `burn`, the question before burning redactions is answered yes. */
async function savePdfAs(page: Page, file: string, burn = false) {
  const before = existsSync(file) ? statSync(file).mtimeMs : 0;
  await suite.host.control("/__velmora/test/dialog-answer", file);
  await page.click('[data-testid="pdf-save-btn"]');
  if (burn) await page.click('[data-testid="pdf-question-ok"]');
  await expect.poll(() => (existsSync(file) ? statSync(file).mtimeMs : 0), { timeout: 30_000 }).toBeGreaterThan(before);
  await expect.poll(() => page.$('.vm-tab[role="tab"][aria-selected="true"] .vm-tab-dirty')).toBeNull();
}

async function typePage(page: Page, n: number) {
  await page.fill('[data-testid="pdf-page-jump-input"]', String(n));
  await page.press('[data-testid="pdf-page-jump-input"]', "Enter");
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
}

testNeeding(missing)("page texts: PDF → Writer tab, TXT download, comparison with pasted text and a refused file", { timeout: 120_000 }, async () => {
  const file = join(suite.home, "texts.pdf");
  writeFileSync(file, reviewFixturePdf());
  const notPdf = join(suite.home, "fake2.pdf");
  writeFileSync(notPdf, "plain words");
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openFile(page, file, "texts");

  const download = page.waitForEvent("download");
  await page.click('[data-testid="pdf-export-txt-btn"]');
  const txt = await download;
  expect(txt.suggestedFilename()).toBe("texts.txt");
  const saved = join(suite.home, "texts.txt");
  await txt.saveAs(saved);
  const lines = readFileSync(saved, "utf8").split("\n");
  expect(lines[0]).toBe("--- Sayfalar 1 / 5 ---");
  expect(lines[1]).toContain("Page one: alpha ABC");

  await page.click('[data-testid="pdf-compare-btn"]');
  await page.waitForSelector('[data-testid="pdf-compare-modal"]');
  expect(await page.textContent('[data-testid="pdf-compare-diff-list"]')).toBe("Karşılaştırmak için bir PDF seçin veya metin yapıştırın.");
  await page.fill('[data-testid="pdf-compare-paste-input"]', "Page one: alpha ABC\nSecond line abc text\n---\nOld contact line");
  await expect.poll(() => page.textContent('[data-testid="pdf-compare-summary"]'), { timeout: 15_000 }).toMatch(/^\d sayfa değişti · \+\d+ \/ -\d+$/);
  const headings = await page.$$eval('[data-testid="pdf-compare-page"] b', (b) => b.map((e) => e.textContent));
  expect(headings.slice(-4)).toEqual(["Sayfalar 2 · MODIFIED", "Sayfalar 3 · ADDED", "Sayfalar 4 · ADDED", "Sayfalar 5 · ADDED"]);
  expect(await page.textContent('[data-testid="pdf-compare-diff-list"]')).toContain("− Old contact line");
  // Each refusal says its own reason: not a PDF at all, or a password the file needs.
  const locked = join(suite.home, "locked.pdf");
  writeFileSync(join(suite.home, "unlocked.pdf"), plainPdf(1));
  execFileSync("qpdf", ["--encrypt", "open", "owner", "256", "--", join(suite.home, "unlocked.pdf"), locked]);
  for (const [file, reason] of [
    [notPdf, "dosya bozuk ya da PDF değil"],
    [locked, "parola korumalı ve parola girilmedi"],
  ]) {
    await page.setInputFiles('[data-testid="pdf-compare-file-input"]', file);
    await expect.poll(() => page.textContent('[data-testid="pdf-compare-error"]').catch(() => null), { timeout: 15_000 }).toBe(`Seçilen PDF dosyası okunamadı: ${reason}.`);
  }
  await page.keyboard.press("Escape");

  await page.click('[data-testid="pdf-to-writer-btn"]');
  await expect.poll(() => page.textContent('.vm-tab[role="tab"][aria-selected="true"]'), { timeout: 15_000 }).toContain("texts (Writer)");
  await expect.poll(() => toastTexts(page)).toEqual(expect.arrayContaining(["5 sayfalık PDF metni Verbrel sekmesine aktarıldı"]));
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("reading aids: night and sepia exclude each other, grid, a full-width measurement, the loupe, document info", { timeout: 120_000 }, async () => {
  const file = join(suite.home, "aids.pdf");
  writeFileSync(file, reviewFixturePdf());
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openFile(page, file, "aids");
  const viewport = '[data-testid="pdf-viewport"]';
  await page.click('[data-testid="pdf-night-mode-btn"]');
  expect(await page.getAttribute(viewport, "data-night-read")).toBe("true");
  await page.click('[data-testid="pdf-sepia-mode-btn"]');
  expect([await page.getAttribute(viewport, "data-night-read"), await page.getAttribute(viewport, "data-sepia-read")]).toEqual(["false", "true"]);
  await page.click('[data-testid="pdf-grid-toggle"]');
  expect(await page.$('[data-testid="pdf-alignment-grid"]')).not.toBeNull();

  await page.click('[data-testid="pdf-measure-btn"]');
  const box = (await page.locator('[data-testid="pdf-measure-overlay"]').boundingBox())!;
  const y = box.y + box.height / 2;
  await page.mouse.move(box.x + 1, y);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2, y, { steps: 3 });
  await page.mouse.move(box.x + box.width + 30, y, { steps: 3 });
  await page.mouse.up();
  await expect.poll(() => page.textContent('[data-testid="pdf-measure-readout"]')).toMatch(/^209\.\d mm · ΔX 209\.\d mm · ΔY 0\.0 mm · 0\.0°$/);
  await page.selectOption('[data-testid="pdf-measure-unit-select"]', "pt");
  expect(await page.textContent('[data-testid="pdf-measure-readout"] b')).toMatch(/^59[45]\.\d pt$/);

  await page.click('[data-testid="pdf-loupe-btn"]');
  expect(await page.$('[data-testid="pdf-measure-overlay"]')).toBeNull();
  const lensArea = (await page.locator('[data-testid="pdf-loupe-overlay"]').boundingBox())!;
  await page.mouse.move(lensArea.x + 120, lensArea.y + 90);
  await page.mouse.move(lensArea.x + 130, lensArea.y + 95, { steps: 2 });
  expect(await page.isVisible('[data-testid="pdf-loupe-lens"]')).toBe(true);
  await expect.poll(() => canvasPainted(page, '[data-testid="pdf-loupe-lens"]')).toBe(true);
  await page.click('[data-testid="pdf-loupe-close-btn"]');

  await page.click('[data-testid="pdf-info-btn"]');
  const rows = await page.$$eval('[data-testid="pdf-info-rows"] tr', (r) => r.map((e) => e.textContent));
  expect(rows.slice(0, 3)).toEqual(["PDF SürümüPDF 1.7", `Dosya Boyutu${(statSync(file).size / 1024).toFixed(1)} KB`, "Sayfalar5"]);
  expect(await page.$('[data-testid="pdf-info-save-btn"]')).toBeNull();
  await page.fill('[data-testid="pdf-info-title-input"]', " ");
  await page.fill('[data-testid="pdf-info-author-input"]', "Deniz");
  await page.click('[data-testid="pdf-info-save-btn"]');
  await expect.poll(() => toastTexts(page)).toEqual(expect.arrayContaining(["PDF belge özellikleri güncellendi"]));
  await page.click('[data-testid="pdf-info-btn"]');
  expect(await page.inputValue('[data-testid="pdf-info-title-input"]')).toBe("aids.pdf");
  expect(await page.inputValue('[data-testid="pdf-info-author-input"]')).toBe("Deniz");
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("saving burns redaction boxes: the covered text leaves the file, the rest is copied", { timeout: 180_000 }, async () => {
  const source = join(suite.home, "source.pdf");
  writeFileSync(source, reviewFixturePdf());
  const file = join(suite.home, "redact.pdf");
  copyFileSync(source, file);
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openFile(page, file, "redact");

  await page.click('[data-testid="pdf-autoredact-btn"]');
  // The preset scans the bytes the view holds; ask again until the scan has answered.
  await expect
    .poll(
      async () => {
        if (await page.isEnabled('[data-testid="pdf-autoredact-apply-btn"]')) return true;
        const scanning = (await page.textContent('[data-testid="pdf-autoredact-modal"]'))?.includes("Taranıyor");
        if (!scanning) await page.click('[data-testid="pdf-autoredact-preset-email"]');
        return false;
      },
      { timeout: 60_000, interval: 2_000 },
    )
    .toBe(true);
  expect(await page.$$eval('[data-testid="pdf-autoredact-hit"]', (h) => h.map((e) => e.textContent))).toEqual(["P2 ali.veli@ornek.com.tr"]);
  await page.click('[data-testid="pdf-autoredact-apply-btn"]');
  // The text export leaves out what the box covers, before anything is burnt.
  const download = page.waitForEvent("download");
  await page.click('[data-testid="pdf-export-txt-btn"]');
  const txt = join(suite.home, "redact.txt");
  await (await download).saveAs(txt);
  const exported = readFileSync(txt, "utf8");
  expect(exported).toContain("Contact:");
  expect(exported).not.toContain("ali.veli");
  // A hand-placed box on page 4 under a 90° view.
  await typePage(page, 4);
  await page.click('[data-testid="pdf-rotate-btn"]');
  await drawBox(page, [0.3, 0.3], [0.6, 0.5]);
  await page.click('[data-testid="pdf-redact-btn"]');

  // Before burning, the person is told what a burn does to those pages; declined, no file is asked for.
  await page.click('[data-testid="pdf-save-btn"]');
  expect(await page.textContent('[data-testid="pdf-question-text"]')).toBe(
    "Karartma kutusu olan her sayfa resme dönüşür: kutuların altındaki metin silinir, bu sayfalardaki diğer metin de artık aranamaz ve kopyalanamaz.",
  );
  await page.click('[data-testid="pdf-question-cancel"]');
  expect(await page.$$eval('[data-testid="pdf-redaction-box"]', (b) => b.length)).toBe(1);
  await savePdfAs(page, file, true);
  expect(qpdfOk(file)).toBe(0);
  expect(execFileSync("pdftotext", [file, "-"]).toString()).not.toContain("ali.veli");
  for (const n of [1, 3, 5]) expect(pageText(file, n)).toBe(pageText(source, n));
  const qdf = execFileSync("qpdf", ["--qdf", "--object-streams=disable", file, "-"], { maxBuffer: 1 << 30 }).toString("latin1");
  expect(qdf).not.toContain("ali.veli");
  expect(qdf).not.toContain("(Contact");
  // Black where the address was (page 2 at 72 dpi: the line's glyphs sit about 72-82 pt from the top).
  const ppm = execFileSync("pdftoppm", ["-r", "72", "-f", "2", "-l", "2", file], { maxBuffer: 1 << 28 });
  const header = ppm.toString("latin1", 0, 20).split(/\s+/);
  const [width, dataStart] = [Number(header[1]), ppm.indexOf(Buffer.from("255\n")) + 4];
  const pixel = (x: number, y: number) => [...ppm.subarray(dataStart + (y * width + x) * 3, dataStart + (y * width + x) * 3 + 3)];
  expect(pixel(200, 77).every((c) => c < 40)).toBe(true);
  expect(pixel(300, 400).every((c) => c > 220)).toBe(true);
  // Page 2 is a picture now: the words around the box went with it, page 4 too.
  expect(pageText(file, 2).trim()).toBe("");
  expect(pageText(file, 4).trim()).toBe("");
  expect(await page.$('[data-testid="pdf-redaction-box"]')).toBeNull();
  // One undo step gives the boxes back.
  await page.keyboard.press("Control+z");
  await expect.poll(() => page.$$eval('[data-testid="pdf-redaction-box"]', (b) => b.length), { timeout: 10_000 }).toBe(1);
  expect(errors).toEqual([]);
  await page.close();
});

/** Page sizes in whole points, as pdfinfo lists them. */
function pageSizes(file: string): string[] {
  const info = execFileSync("pdfinfo", ["-f", "1", "-l", "99", file]).toString();
  return [...info.matchAll(/Page +\d+ size: +([\d.]+) x ([\d.]+)/g)].map((m) => `${Math.round(Number(m[1]))}x${Math.round(Number(m[2]))}`);
}

/** RGB of a point of page n rendered at 72 dpi. */
function pixelAt(file: string, n: number, x: number, y: number): number[] {
  const ppm = execFileSync("pdftoppm", ["-r", "72", "-f", String(n), "-l", String(n), file], { maxBuffer: 1 << 28 });
  const width = Number(ppm.toString("latin1", 0, 20).split(/\s+/)[1]);
  const start = ppm.indexOf(Buffer.from("255\n")) + 4 + (y * width + x) * 3;
  return [...ppm.subarray(start, start + 3)];
}

/** The picture tab a rebuild opened, saved through Save PDF into `file`. */
async function savedRebuild(page: Page, title: string, notice: string, file: string) {
  await expect.poll(() => page.textContent('.vm-tab[role="tab"][aria-selected="true"]'), { timeout: 60_000 }).toContain(title);
  await expect.poll(() => toastTexts(page)).toEqual(expect.arrayContaining([notice]));
  await expect.poll(() => canvasPainted(page), { timeout: 20_000 }).toBe(true);
  await savePdfAs(page, file);
  expect(qpdfOk(file)).toBe(0);
  expect(execFileSync("pdftotext", [file, "-"]).toString().trim()).toBe("");
}

testNeeding(missing)("flatten, crop and the page PNG: picture pages of the stated sizes, marks burnt in and turned with the view", { timeout: 240_000 }, async () => {
  const mixed = join(suite.home, "mixed.pdf");
  writeFileSync(mixed, sizedPdf([[595, 842], [842, 595]]));
  const a4 = join(suite.home, "a4.pdf");
  writeFileSync(a4, sizedPdf([[595.28, 841.89]]));
  const three = join(suite.home, "three.pdf");
  writeFileSync(three, plainPdf(3));
  const { page, errors } = await openApp(suite.browser, suite.host.url);

  // A redaction box on page 1 (its middle at 184 x 256 points), the page as PNG, then flattened.
  await openFile(page, mixed, "mixed");
  await drawBox(page, [0.12, 0.28], [0.5, 0.328]);
  await page.click('[data-testid="pdf-redact-btn"]');
  await page.waitForSelector('[data-testid="pdf-redaction-box"]');
  const download = page.waitForEvent("download");
  await page.click('[data-testid="pdf-export-png-btn"]');
  const png = await download;
  expect(png.suggestedFilename()).toBe("mixed-p1.png");
  const pngFile = join(suite.home, "mixed-p1.png");
  await png.saveAs(pngFile);
  const dataUrl = `data:image/png;base64,${readFileSync(pngFile).toString("base64")}`;
  const shown = await page.evaluate(async (url) => {
    const image = new Image();
    image.src = url;
    await image.decode();
    const canvas = document.createElement("canvas");
    [canvas.width, canvas.height] = [image.width, image.height];
    const ctx = canvas.getContext("2d")!;
    ctx.drawImage(image, 0, 0);
    const at = (x: number, y: number) => [...ctx.getImageData(Math.round(x * image.width), Math.round(y * image.height), 1, 1).data.slice(0, 3)];
    return { ratio: image.width / image.height, box: at(0.31, 0.304), blank: at(0.8, 0.8) };
  }, dataUrl);
  expect(shown.ratio).toBeCloseTo(595 / 842, 2);
  expect(shown.box.every((c) => c < 40)).toBe(true);
  expect(shown.blank.every((c) => c > 220)).toBe(true);

  await page.click('[data-testid="pdf-flatten-pdf-btn"]');
  const flat = join(suite.home, "flat.pdf");
  await savedRebuild(page, "mixed (Düzleştirilmiş).pdf", "Kalıcı olarak düzleştirilmiş PDF oluşturuldu (2 sayfa)", flat);
  expect(pageSizes(flat)).toEqual(["595x842", "595x842"]);
  expect(pixelAt(flat, 1, 184, 256).every((c) => c < 40)).toBe(true);
  // The landscape page is scaled to the width and centred: white above it.
  expect(pixelAt(flat, 2, 300, 20).every((c) => c > 220)).toBe(true);

  // Under a 90° view an A4 portrait file flattens to landscape pages, the box turned with them.
  await openFile(page, three, "three");
  await drawBox(page, [0.12, 0.28], [0.5, 0.328]);
  await page.click('[data-testid="pdf-redact-btn"]');
  await page.click('[data-testid="pdf-rotate-btn"]');
  await page.click('[data-testid="pdf-flatten-pdf-btn"]');
  const turned = join(suite.home, "turned.pdf");
  await savedRebuild(page, "three (Düzleştirilmiş).pdf", "Kalıcı olarak düzleştirilmiş PDF oluşturuldu (3 sayfa)", turned);
  expect(pageSizes(turned)).toEqual(["842x595", "842x595", "842x595"]);
  expect(pixelAt(turned, 1, 586, 184).every((c) => c < 40)).toBe(true);
  expect(pixelAt(turned, 1, 184, 256).every((c) => c > 220)).toBe(true);

  // Cropping page 2 only of three equal pages (back on their tab, whose view starts upright): all
  // keep page 1's size.
  await page.click('.vm-tab[role="tab"]:has-text("three.pdf")');
  await expect.poll(() => canvasPainted(page), { timeout: 20_000 }).toBe(true);
  await page.click('[data-testid="pdf-crop-btn"]');
  await page.fill('[data-testid="pdf-crop-range"]', "2");
  await page.click('[data-testid="pdf-crop-apply-btn"]');
  const ranged = join(suite.home, "ranged.pdf");
  await savedRebuild(page, "three (Kırpılmış).pdf", "Kırpılmış PDF oluşturuldu (3 sayfa)", ranged);
  expect(pageSizes(ranged)).toEqual(["595x842", "595x842", "595x842"]);

  // Cropping 10 per cent on all sides of an A4 page; the dialog's bounds on the way.
  await openFile(page, a4, "a4");
  await page.click('[data-testid="pdf-crop-btn"]');
  await page.click('[data-testid="pdf-crop-preset-0"]');
  expect(await page.isDisabled('[data-testid="pdf-crop-apply-btn"]')).toBe(true);
  await page.fill('[data-testid="pdf-crop-left"]', "50");
  expect(await page.inputValue('[data-testid="pdf-crop-left"]')).toBe("35");
  await page.click('[data-testid="pdf-crop-preset-10"]');
  expect(await page.textContent('[data-testid="pdf-crop-preview"]')).toBe("80% × 80%");
  await page.click('[data-testid="pdf-crop-apply-btn"]');
  const cropped = join(suite.home, "cropped.pdf");
  await savedRebuild(page, "a4 (Kırpılmış).pdf", "Kırpılmış PDF oluşturuldu (1 sayfa)", cropped);
  expect(pageSizes(cropped)).toEqual(["476x673"]);
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("organize: reorder, rotate, delete, blank, merge, apply, save, reopen; extract into a tab", { timeout: 180_000 }, async () => {
  const file = join(suite.home, "org.pdf");
  writeFileSync(file, reviewFixturePdf());
  const merged = join(suite.home, "ek.pdf");
  writeFileSync(merged, plainPdf(2));
  const notPdf = join(suite.home, "fake.pdf");
  writeFileSync(notPdf, "hello, not a PDF");
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openFile(page, file, "org");

  // A highlight on page 3, which will move to position 2.
  await typePage(page, 3);
  await drawBox(page, [0.08, 0.16], [0.6, 0.205]);
  await page.keyboard.press("h");
  await page.waitForSelector('[data-ann-class="highlight"]');

  await page.click('[data-testid="pdf-organize-btn"]');
  await page.waitForSelector('[data-testid="pdf-organizer-modal"]');
  expect(await cards(page)).toEqual(["0:1:0", "0:2:0", "0:3:0", "0:4:0", "0:5:0"]);
  await nth(page, "pdf-organizer-up-btn", 4).click(); // 1 2 3 5 4
  await nth(page, "pdf-organizer-rotate-btn", 0).click();
  await nth(page, "pdf-organizer-delete-btn", 1).click(); // 1 3 5 4
  await page.fill('[data-testid="pdf-organizer-range"]', "4-2");
  await page.press('[data-testid="pdf-organizer-range"]', "Enter");
  expect(await page.$$eval('[data-testid="pdf-organizer-check"]', (c) => c.map((e) => (e as HTMLInputElement).checked))).toEqual([false, true, true, true]);
  await page.click('[data-testid="pdf-organizer-select-clear"]');
  await page.click('[data-testid="pdf-organizer-blank-btn"]');
  await page.setInputFiles('[data-testid="pdf-organizer-merge-input"]', notPdf);
  await expect.poll(() => toastTexts(page)).toEqual(expect.arrayContaining(["Invalid PDF document: File does not begin with %PDF- header"]));
  await page.setInputFiles('[data-testid="pdf-organizer-merge-input"]', merged);
  await expect.poll(() => cards(page), { timeout: 15_000 }).toEqual(["0:1:90", "0:3:0", "0:5:0", "0:4:0", "-1:1:0", "1:1:0", "1:2:0"]);
  await page.click('[data-testid="pdf-organizer-apply-btn"]');
  await expect.poll(() => toastTexts(page), { timeout: 20_000 }).toEqual(expect.arrayContaining(["PDF yeniden düzenlendi (7 sayfa)"]));
  expect(await page.$('[data-testid="pdf-organizer-modal"]')).toBeNull();
  await expect.poll(() => statusPages(page), { timeout: 20_000 }).toBe("Sayfalar: 1 / 7");

  await savePdfAs(page, file);
  expect(qpdfOk(file)).toBe(0);
  const words = ["Page one", "Rotated page three", "Last page five", "Offset box secret", "", "Page 1 of 2", "Page 2 of 2"];
  words.forEach((w, i) => {
    const text = pageText(file, i + 1);
    if (w === "") expect(text.trim()).toBe("");
    else expect(text).toContain(w);
  });
  expect(readFileSync(file).toString("latin1")).not.toContain("ali.veli");
  expect(execFileSync("pdfinfo", ["-f", "1", "-l", "1", file]).toString()).toMatch(/Page +1 rot: +90/);

  // Reopened, the highlight is on page 2 (where page 3 went), and each bookmark leads to its
  // page's new place.
  await openFile(page, file, "org");
  await typePage(page, 2);
  await expect.poll(() => page.textContent('[data-testid="pdf-page-ann-badge"]'), { timeout: 10_000 }).toContain("P2: 1");
  await page.click('[data-testid="pdf-sidebar-outline-tab"]');
  await expect.poll(() => page.$$eval('[data-testid="pdf-outline-entry"]', (e) => e.map((x) => x.textContent)), { timeout: 10_000 }).toEqual(["Chapter One P1", "Chapter Two P2", "Offset Section P4"]);
  await page.click('[data-testid="pdf-outline-entry"]:has-text("Offset Section")');
  expect(await statusPages(page)).toBe("Sayfalar: 4 / 7");
  await page.click('[data-testid="pdf-sidebar-thumbs-tab"]');

  // Extract pages 2 and 6 into a new tab, then save it.
  await page.click('[data-testid="pdf-organize-btn"]');
  await nth(page, "pdf-organizer-check", 1).check();
  await nth(page, "pdf-organizer-check", 5).check();
  await page.click('[data-testid="pdf-organizer-extract-btn"]');
  await expect.poll(() => page.textContent('.vm-tab[role="tab"][aria-selected="true"]'), { timeout: 20_000 }).toContain("org (2p).pdf");
  await expect.poll(() => statusPages(page), { timeout: 20_000 }).toBe("Sayfalar: 1 / 2");
  const extracted = join(suite.home, "extracted.pdf");
  await savePdfAs(page, extracted);
  expect(qpdfOk(extracted)).toBe(0);
  expect(pageText(extracted, 1)).toContain("Rotated page three");
  expect(pageText(extracted, 2)).toContain("Page 1 of 2");
  await openFile(page, extracted, "extracted");
  await expect.poll(() => page.textContent('[data-testid="pdf-page-ann-badge"]'), { timeout: 10_000 }).toContain("P1: 1");
  expect(errors).toEqual([]);
  await page.close();
});

// A file whose owner forbids a change: the tool that would make it says so in the interface's
// language and reports no success; a seal once said "sealed" and a burn named page reorganising.
testNeeding(missing)("tools on a file whose owner forbids the change refuse, naming the owner", { timeout: 180_000 }, async () => {
  const plain = join(suite.home, "owned-plain.pdf");
  writeFileSync(plain, plainPdf(2));
  const owner = "dosyanın sahibi bu değişikliğe izin vermiyor";
  const cases: [string, string[], (page: Page) => Promise<void>, string][] = [
    ["seal", ["--form=n"], async (page) => {
      await page.click('[data-testid="pdf-sign-open-btn"]');
      await page.fill('[data-testid="pdf-signer-name"]', "Ada Yılmaz");
      await page.click('[data-testid="pdf-apply-signature-btn"]');
    }, owner],
    ["organize", ["--assemble=n"], async (page) => {
      await page.click('[data-testid="pdf-organize-btn"]');
      await page.waitForSelector('[data-testid="pdf-organizer-modal"]');
      await nth(page, "pdf-organizer-rotate-btn", 0).click();
      await page.click('[data-testid="pdf-organizer-apply-btn"]');
    }, owner],
    ["redact", ["--assemble=n"], async (page) => {
      await drawBox(page, [0.1, 0.05], [0.6, 0.15]);
      await page.click('[data-testid="pdf-redact-btn"]');
      await page.waitForSelector('[data-testid="pdf-redaction-box"]');
      // The burn comes before the save dialog: a refused one asks for no place to save.
      await page.click('[data-testid="pdf-save-btn"]');
      await page.click('[data-testid="pdf-question-ok"]');
    }, `Karartmalar bu PDF'e işlenemiyor: ${owner}`],
  ];
  for (const [tool, restriction, act, reason] of cases) {
    const file = join(suite.home, `owned-${tool}.pdf`);
    execFileSync("qpdf", ["--encrypt", "", "owner", "256", ...restriction, "--", plain, file]);
    const { page, errors } = await openApp(suite.browser, suite.host.url);
    await openFile(page, file, `owned-${tool}`);
    await act(page);
    await expect.poll(() => toastTexts(page), { timeout: 20_000 }).toEqual(expect.arrayContaining([reason]));
    const shown = await toastTexts(page);
    expect(shown.filter((t) => /mühürlendi|imzalandı|yeniden düzenlendi|kaydedildi/i.test(t)), tool).toEqual([]);
    expect(await page.$$('[data-testid="pdf-signature-card"]'), tool).toHaveLength(0);
    if (tool === "redact") expect(await page.$$('[data-testid="pdf-redaction-box"]')).toHaveLength(1);
    expect(errors, tool).toEqual([]);
    await page.close();
  }
});

// The sensitive-data scan says why it found nothing where the reason is not simply the text: a
// scanned file (LibreOffice's PDF of a page's picture) has no text to search, and an address in a
// form field is no text of the page. It once said "no matching text" of both.
testNeeding([...missing, ...missingPieces([], ["soffice", "pdftoppm"])])("the scan names a scanned file and matches in form fields as the reasons for no hits", { timeout: 180_000 }, async () => {
  const plain = join(suite.home, "to-scan.pdf");
  writeFileSync(plain, plainPdf(1));
  execFileSync("pdftoppm", ["-png", "-r", "60", "-singlefile", plain, join(suite.home, "scanned")]);
  execFileSync("soffice", [`-env:UserInstallation=file://${join(suite.home, "lo-scan")}`, "--headless", "--convert-to", "pdf", "--outdir", suite.home, join(suite.home, "scanned.png")], { stdio: "ignore", timeout: 120_000 });
  const form = join(suite.home, "form.pdf");
  writeFileSync(
    form,
    assemblePdf([
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] /DA (/F1 12 Tf 0 g) >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 6 0 R >> >> /Contents 4 0 R /Annots [5 0 R] >>",
      "<< /Length 43 >>\nstream\nBT /F1 14 Tf 72 760 Td (Contact form) Tj ET\nendstream",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (email) /V (ada@example.com) /Rect [72 700 300 720] /F 4 /P 3 0 R /DA (/F1 12 Tf 0 g) >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]),
    "latin1",
  );
  for (const [file, title, reason] of [
    [join(suite.home, "scanned.pdf"), "scanned", "Bu PDF'te aranacak metin yok: sayfaları, taranmış sayfalar gibi resim. Gizlenecek yerlerin üzerine karartma kutularını elle çizin."],
    [form, "form", "1 eşleşme form alanlarında; tarama bunları kutulayamaz. Bu alanların üzerine karartma kutularını elle çizin."],
  ]) {
    const { page, errors } = await openApp(suite.browser, suite.host.url);
    await openFile(page, file, title);
    await page.click('[data-testid="pdf-autoredact-btn"]');
    await page.click('[data-testid="pdf-autoredact-preset-email"]');
    await expect.poll(() => page.textContent('[data-testid="pdf-autoredact-nohits"]').catch(() => null), { timeout: 25_000 }).toBe(reason);
    expect(await page.isDisabled('[data-testid="pdf-autoredact-apply-btn"]')).toBe(true);
    expect(errors, title).toEqual([]);
    await page.close();
  }
});

testNeeding(missing)("seals: without and with a PKCS#12 certificate (a wrong password refused), saved, reopened verified, tampered after a changed byte", { timeout: 180_000 }, async () => {
  const file = join(suite.home, "seal.pdf");
  writeFileSync(file, reviewFixturePdf());
  const key = join(suite.home, "key.pem");
  const cert = join(suite.home, "cert.pem");
  const p12 = join(suite.home, "seal.p12");
  execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=Deniz Aksoy"], { stdio: "ignore" });
  execFileSync("openssl", ["pkcs12", "-export", "-inkey", key, "-in", cert, "-out", p12, "-passout", "pass:gizli"], { stdio: "ignore" });
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openFile(page, file, "seal");
  expect(await page.textContent('[data-testid="pdf-no-signatures"]')).toBe("Bu PDF'te henüz mühür ya da imza yok.");
  // A redaction box on the last page: the seal must cover the file with it burnt in.
  await typePage(page, 5);
  await drawBox(page, [0.1, 0.05], [0.6, 0.15]);
  await page.click('[data-testid="pdf-redact-btn"]');
  await page.waitForSelector('[data-testid="pdf-redaction-box"]');

  await page.click('[data-testid="pdf-sign-open-btn"]');
  expect(await page.isDisabled('[data-testid="pdf-apply-signature-btn"]')).toBe(true);
  await page.fill('[data-testid="pdf-signer-name"]', "Ada Yılmaz");
  await page.click('[data-testid="pdf-apply-signature-btn"]');
  await page.click('[data-testid="pdf-question-ok"]');
  await expect.poll(() => page.$$('[data-testid="pdf-signature-card"]').then((c) => c.length), { timeout: 30_000 }).toBe(1);
  expect(await page.$('[data-testid="pdf-sign-modal"]')).toBeNull();
  expect(await page.$('[data-testid="pdf-redaction-box"]')).toBeNull();
  // Without a certificate it is a seal, and says so: tamper evidence, no signature.
  await expect.poll(() => toastTexts(page)).toEqual(expect.arrayContaining(["PDF mühürlendi: SHA-256 mührü sonraki her değişikliği gösterir (değişiklik kanıtı, dijital imza değildir)"]));
  expect(await page.textContent('[data-testid="pdf-seal-kind"]')).toBe("Mühürlendi · değişiklik kanıtı, dijital imza değildir");

  await page.click('[data-testid="pdf-sign-open-btn"]');
  await page.fill('[data-testid="pdf-signer-name"]', "Deniz Aksoy");
  await page.fill('[data-testid="pdf-p12-path"]', p12);
  await page.fill('[data-testid="pdf-p12-password"]', "yanlis");
  await page.click('[data-testid="pdf-apply-signature-btn"]');
  await expect.poll(() => toastTexts(page), { timeout: 15_000 }).toEqual(expect.arrayContaining([expect.stringMatching(/^PDF error: /)]));
  expect(await page.$('[data-testid="pdf-sign-modal"]')).not.toBeNull();
  await page.fill('[data-testid="pdf-p12-password"]', "gizli");
  await page.click('[data-testid="pdf-apply-signature-btn"]');
  await expect.poll(() => page.$$('[data-testid="pdf-signature-card"]').then((c) => c.length), { timeout: 15_000 }).toBe(2);
  expect(await page.textContent('[data-testid="pdf-seal-status-badge"]')).toBe("Doğrulanmış Mühür (2)");
  // With one it is signed.
  await expect.poll(() => toastTexts(page)).toEqual(expect.arrayContaining(["PDF, SHA-256 doğrulama mührüyle imzalandı"]));
  expect(await page.$$eval('[data-testid="pdf-seal-kind"]', (k) => k.map((e) => e.textContent))).toEqual([
    "Mühürlendi · değişiklik kanıtı, dijital imza değildir",
    expect.stringMatching(/^Dijital olarak imzalandı · .*Deniz Aksoy/),
  ]);

  const saved = join(suite.home, "sealed.pdf");
  await savePdfAs(page, saved);
  expect(qpdfOk(saved)).toBe(0);
  expect(pageText(saved, 5)).not.toContain("Last page");
  for (const n of [1, 2, 3, 4]) expect(pageText(saved, n)).toBe(pageText(file, n));
  await openFile(page, saved, "sealed");
  await expect.poll(() => page.$$eval('[data-testid="pdf-seal-badge"]', (b) => b.map((e) => e.textContent?.trim())), { timeout: 15_000 }).toEqual(["Doğrulanmış Mühür", "Doğrulanmış Mühür"]);

  // A byte changed before the seal lines: both seals are broken.
  const bytes = readFileSync(saved);
  const at = bytes.indexOf("alpha");
  bytes[at] = "A".charCodeAt(0);
  const tampered = join(suite.home, "tampered.pdf");
  writeFileSync(tampered, bytes);
  await openFile(page, tampered, "tampered");
  await expect.poll(() => page.textContent('[data-testid="pdf-seal-status-badge"]'), { timeout: 15_000 }).toBe("Bozulmuş / Geçersiz (2)");
  await page.click('[data-testid="pdf-verify-btn"]');
  await expect.poll(() => toastTexts(page)).toEqual(expect.arrayContaining(["Dijital İmzalar: 2"]));

  // The audit certificate of the tampered file, saved as PDF; then the review summary tab.
  const certificate = join(suite.home, "certificate.pdf");
  await suite.host.control("/__velmora/test/dialog-answer", certificate);
  await page.click('[data-testid="pdf-export-cert-btn"]');
  await expect.poll(() => existsSync(certificate), { timeout: 20_000 }).toBe(true);
  expect(qpdfOk(certificate)).toBe(0);
  const certText = execFileSync("pdftotext", [certificate, "-"]).toString();
  // pdftotext spaces words by their gaps on the page; compare without white space. The plain
  // seal's mark is an annotation; the certificate's signature field draws its own.
  const flat = certText.replace(/\s+/g, "");
  for (const want of ["Velmora — PDF Audit & Signature Certificate", "SHA-256 Seals (2)", "TAMPERED", "Ada Yılmaz", "Review Annotations & Stamps (1)"]) expect(flat).toContain(want.replace(/\s+/g, ""));
  expect(certText).not.toMatch(/ryptographic/);
  await page.click('[data-testid="pdf-review-report-btn"]');
  await expect.poll(() => page.textContent('.vm-tab[role="tab"][aria-selected="true"]'), { timeout: 15_000 }).toContain("İnceleme Özeti");
  expect(errors).toEqual([]);
  await page.close();
});
