// The PDF view over the real back end: fixtures open from disk (also as an object-stream copy and a
// Cairo rewrite), pages, bookmarks, links and fields show, the scan marks e-mail text, annotations
// (with an image stamp whose line passes 1 KB) save into a file qpdf accepts and other readers
// draw, and come back on reopen (drawn once, not again by PDF.js); files that are no PDF are
// refused with the back end's reason.
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { deflateSync } from "node:zlib";
import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { openApp, TESTHOST, toastTexts } from "./harness";
import { testHostForFile } from "./hosted";
import { assemblePdf, reviewFixturePdf } from "./pdf_fixture";
import { boxPercent, canvasPainted, drawBox, statusPages } from "./pdf_ui";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST], ["qpdf", "pdftotext", "pdftocairo"]);
const available = missing.length === 0;

const suite = testHostForFile("pdf", available);

/** A noisy 48 x 48 PNG: its data URL alone is well over 1 KB. */
function noisyPng(): Buffer {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (b: Buffer) => {
    let c = 0xffffffff;
    for (const x of b) c = crcTable[(c ^ x) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type: string, data: Buffer) => {
    const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), 8 + data.length);
    return out;
  };
  const size = 48;
  const raw = Buffer.alloc(size * (1 + size * 3));
  let seed = 7;
  for (let y = 0; y < size; y++) {
    raw[y * (1 + size * 3)] = 0;
    for (let i = 1; i <= size * 3; i++) raw[y * (1 + size * 3) + i] = (seed = (seed * 1103515245 + 12345) & 0x7fffffff) & 0xff;
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", ihdr), chunk("IDAT", deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]);
}

async function openFile(page: Page, file: string, title: string) {
  await suite.host.control("/__velmora/test/open-urls", [`file://${file}`]);
  await expect.poll(() => page.textContent('.vm-tab[role="tab"][aria-selected="true"]'), { timeout: 15_000 }).toContain(title);
  await page.waitForSelector('[data-testid="pdf-editor"]');
  await expect.poll(() => canvasPainted(page), { timeout: 20_000 }).toBe(true);
}

testNeeding(missing)("fixtures read, navigate, search and scan; annotations save and reopen", { timeout: 180_000 }, async () => {
  const source = join(suite.home, "review.pdf");
  writeFileSync(source, reviewFixturePdf());
  const objStreams = join(suite.home, "objstreams.pdf");
  execFileSync("qpdf", ["--object-streams=generate", source, objStreams]);
  const cairo = join(suite.home, "cairo.pdf");
  execFileSync("pdftocairo", ["-pdf", source, cairo]);
  const { page, errors } = await openApp(suite.browser, suite.host.url);

  // Through the Open dialog: the object-stream copy shows its five pages.
  await suite.host.control("/__velmora/test/dialog-answer", objStreams);
  await page.keyboard.press("Control+o");
  await page.waitForSelector('[data-testid="pdf-editor"]');
  await expect.poll(() => statusPages(page), { timeout: 20_000 }).toBe("Sayfalar: 1 / 5");

  await openFile(page, cairo, "cairo");
  await expect.poll(() => statusPages(page)).toBe("Sayfalar: 1 / 5");

  await openFile(page, source, "review");
  await expect.poll(() => statusPages(page)).toBe("Sayfalar: 1 / 5");
  // Only the safe link of a hittable size; both fields.
  await expect.poll(() => page.$$eval('[data-testid="pdf-link-hotspot"]', (l) => l.map((a) => a.getAttribute("href"))), { timeout: 10_000 }).toEqual(["https://example.org/docs"]);
  expect(await page.getAttribute('[data-testid="pdf-link-hotspot"]', "rel")).toBe("noopener noreferrer");
  expect(await page.$$eval('[data-testid="pdf-form-field"]', (f) => f.map((e) => (e as HTMLInputElement).type).sort())).toEqual(["checkbox", "text"]);

  await page.click('[data-testid="pdf-next-btn"]');
  expect(await statusPages(page)).toBe("Sayfalar: 2 / 5");
  await page.fill('[data-testid="pdf-page-jump-input"]', "9");
  await page.press('[data-testid="pdf-page-jump-input"]', "Enter");
  expect(await statusPages(page)).toBe("Sayfalar: 2 / 5");
  await page.fill('[data-testid="pdf-page-jump-input"]', "4");
  await page.press('[data-testid="pdf-page-jump-input"]', "Enter");
  expect(await statusPages(page)).toBe("Sayfalar: 4 / 5");
  await page.click('[data-testid="pdf-two-page-btn"]');
  await page.click('[data-testid="pdf-next-btn"]');
  expect(await statusPages(page)).toBe("Sayfalar: 5 / 5");
  expect(await page.$('[data-testid="pdf-page-right"]')).toBeNull();
  await page.click('[data-testid="pdf-two-page-btn"]');

  // The /Rotate 90 page stands landscape.
  await page.fill('[data-testid="pdf-page-jump-input"]', "3");
  await page.press('[data-testid="pdf-page-jump-input"]', "Enter");
  await expect.poll(() => page.$eval('[data-testid="pdf-page-canvas"]', (c) => (c as HTMLCanvasElement).width > (c as HTMLCanvasElement).height), { timeout: 10_000 }).toBe(true);

  await page.click('[data-testid="pdf-sidebar-outline-tab"]');
  await expect.poll(() => page.$$eval('[data-testid="pdf-outline-entry"]', (e) => e.map((x) => x.textContent))).toEqual(["Chapter One P1", "Chapter Two P3", "Offset Section P4"]);
  await page.click('[data-testid="pdf-outline-entry"]:has-text("Offset Section")');
  expect(await statusPages(page)).toBe("Sayfalar: 4 / 5");

  await page.keyboard.press("Control+f");
  await page.fill('[data-testid="pdf-search-input"]', "abc");
  await expect.poll(() => page.textContent('[data-testid="pdf-search-status"]')).toBe("1/1 · 1 sayfa eşleşmesi");
  await page.keyboard.press("Escape");

  // The e-mail preset marks the address; the box covers the address's text on the page.
  await page.click('[data-testid="pdf-autoredact-btn"]');
  await page.click('[data-testid="pdf-autoredact-preset-email"]');
  await expect.poll(() => page.$$eval('[data-testid="pdf-autoredact-hit"]', (h) => h.map((e) => e.textContent))).toEqual(["P2 ali.veli@ornek.com.tr"]);
  await page.click('[data-testid="pdf-autoredact-preset-custom"]');
  await page.click('[data-testid="pdf-autoredact-regex"]');
  await page.fill('[data-testid="pdf-autoredact-query"]', "(");
  await page.click('[data-testid="pdf-autoredact-scan-btn"]');
  expect(await page.textContent('[data-testid="pdf-autoredact-error"]')).toBe("Geçersiz düzenli ifade deseni.");
  await page.fill('[data-testid="pdf-autoredact-query"]', "(a+)+$");
  await page.click('[data-testid="pdf-autoredact-scan-btn"]');
  await page.waitForSelector('[data-testid="pdf-autoredact-nohits"]', { timeout: 25_000 });
  await page.click('[data-testid="pdf-autoredact-preset-email"]');
  await page.waitForSelector('[data-testid="pdf-autoredact-hit"]');
  await page.click('[data-testid="pdf-autoredact-apply-btn"]');
  await page.click('[data-testid="pdf-sidebar-thumbs-tab"]');
  await page.click('[data-testid="pdf-thumb-page-2"]');
  await page.waitForSelector('[data-testid="pdf-redaction-box"]');
  // The box lies on the address's glyphs as the text layer places them. Page 2's text comes with its
  // drawing, which a busy machine finishes after the boxes are shown.
  await page.waitForSelector('[data-testid="pdf-text-layer"] span:has-text("ali.veli")', { timeout: 20_000 });
  const address = await page.evaluate(() => {
    const span = Array.from(document.querySelectorAll('[data-testid="pdf-text-layer"] span')).find((e) => e.textContent?.includes("ali.veli"))!;
    const text = span.textContent!;
    const range = document.createRange();
    range.setStart(span.firstChild!, text.indexOf("ali.veli"));
    range.setEnd(span.firstChild!, text.indexOf("ali.veli") + "ali.veli@ornek.com.tr".length);
    const r = range.getBoundingClientRect();
    return { x: r.x, y: r.y, right: r.right, bottom: r.bottom };
  });
  const redBox = (await page.locator('[data-testid="pdf-redaction-box"]').boundingBox())!;
  expect(Math.abs(redBox.x - address.x)).toBeLessThanOrEqual(1);
  expect(Math.abs(redBox.x + redBox.width - address.right)).toBeLessThanOrEqual(1);
  expect(redBox.y).toBeLessThanOrEqual((address.y + address.bottom) / 2);
  expect(redBox.y + redBox.height).toBeGreaterThanOrEqual((address.y + address.bottom) / 2);
  await page.click('[data-testid="pdf-clear-all-ann-btn"]');

  // Annotate page 1 and save as a new file.
  await page.click('[data-testid="pdf-thumb-page-1"]');
  await drawBox(page, [0.08, 0.16], [0.6, 0.205]);
  await page.keyboard.press("h");
  await page.click('[data-testid="pdf-stamp-confidential"]');
  const png = join(suite.home, "stamp.png");
  writeFileSync(png, noisyPng());
  await page.setInputFiles('[data-testid="pdf-add-image-input"]', png);
  await page.waitForSelector('[data-ann-class="imageStamp"] img');
  const before = await boxPercent(page, '[data-ann-class="highlight"]');
  const saved = join(suite.home, "review-annotated.pdf");
  await suite.host.control("/__velmora/test/dialog-answer", saved);
  await page.click('[data-testid="pdf-save-btn"]');
  await expect.poll(() => existsSync(saved), { timeout: 15_000 }).toBe(true);
  await expect.poll(() => toastTexts(page)).toEqual(expect.arrayContaining([expect.stringContaining("review-annotated.pdf")]));
  expect(spawnSync("qpdf", ["--check", saved]).status).toBe(0);
  // Every line of the page text is still there, and other readers see the stamp too.
  const savedText = execFileSync("pdftotext", [saved, "-"]).toString();
  for (const line of execFileSync("pdftotext", [source, "-"]).toString().split("\n")) expect(savedText).toContain(line);
  expect(savedText).toContain("GİZLİ");

  await openFile(page, saved, "review-annotated");
  await expect.poll(() => page.$$eval('[data-testid="pdf-ann-card"]', (c) => c.length), { timeout: 10_000 }).toBe(3);
  expect(await boxPercent(page, '[data-ann-class="highlight"]')).toEqual(before);
  expect(await page.textContent('[data-testid="pdf-rubber-stamp"]')).toBe("GİZLİ");
  expect(await page.$('[data-ann-class="imageStamp"] img')).not.toBeNull();
  expect(errors).toEqual([]);
  await page.close();
});

/** Strongly red pixels of the page canvas under an element of the view (the canvas alone, not the element). */
function redCanvasPixelsUnder(page: Page, selector: string): Promise<number> {
  return page.evaluate((sel) => {
    const canvas = document.querySelector('[data-testid="pdf-page-canvas"]') as HTMLCanvasElement;
    const c = canvas.getBoundingClientRect();
    const r = document.querySelector(sel)!.getBoundingClientRect();
    const k = canvas.width / c.width;
    const [x0, y0] = [Math.max(0, Math.floor((r.x - c.x) * k)), Math.max(0, Math.floor((r.y - c.y) * k))];
    const data = canvas.getContext("2d")!.getImageData(x0, y0, Math.ceil(r.width * k), Math.ceil(r.height * k)).data;
    let red = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i + 3] > 0 && data[i] > 150 && data[i + 1] < 90 && data[i + 2] < 90) red++;
    return red;
  }, selector);
}

// Other readers draw the annotation objects a save writes (checked with poppler elsewhere); this
// view draws them from its annotation list, so PDF.js must not paint them into the canvas again.
testNeeding(missing)("annotations saved into the file are drawn once when it is reopened", { timeout: 120_000 }, async () => {
  const source = join(suite.home, "once.pdf");
  writeFileSync(source, reviewFixturePdf());
  const stamp = '[data-testid="pdf-rubber-stamp"]';
  const first = await openApp(suite.browser, suite.host.url);
  await openFile(first.page, source, "once");
  await first.page.click('[data-testid="pdf-stamp-confidential"]');
  await first.page.waitForSelector(stamp);
  const before = await redCanvasPixelsUnder(first.page, stamp);
  const saved = join(suite.home, "once-saved.pdf");
  await suite.host.control("/__velmora/test/dialog-answer", saved);
  await first.page.click('[data-testid="pdf-save-btn"]');
  await expect.poll(() => existsSync(saved), { timeout: 15_000 }).toBe(true);
  await expect.poll(() => first.page.$('.vm-tab[role="tab"][aria-selected="true"] .vm-tab-dirty'), { timeout: 15_000 }).toBeNull();
  expect(execFileSync("qpdf", ["--json", "--json-key=qpdf", saved]).toString()).toContain('"/IT": "/VelmoraAnnotation"');
  await first.page.close();

  // A fresh window: the tab of the first one holds the bytes it had before the save.
  const second = await openApp(suite.browser, suite.host.url);
  await openFile(second.page, saved, "once-saved");
  await second.page.waitForSelector(stamp);
  expect(await second.page.$$eval(stamp, (s) => s.map((e) => e.textContent))).toEqual(["GİZLİ"]);
  // The stamp is red: drawn a second time into the canvas it would add hundreds of red pixels.
  expect(Math.abs((await redCanvasPixelsUnder(second.page, stamp)) - before)).toBeLessThanOrEqual(20);
  expect(first.errors).toEqual([]);
  expect(second.errors).toEqual([]);
  await second.page.close();
});

testNeeding(missing)("a .pdf of other bytes or a damaged PDF is refused with the back end's reason", async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  const tabs = () => page.locator('.vm-tab[role="tab"]').count();
  const before = await tabs();
  const fake = join(suite.home, "not-a.pdf");
  writeFileSync(fake, "plain text, no PDF\n");
  await suite.host.control("/__velmora/test/open-urls", [`file://${fake}`]);
  await expect
    .poll(() => toastTexts(page), { timeout: 15_000 })
    .toEqual(expect.arrayContaining(["not-a.pdf geçerli bir PDF dosyası değil.\nPDF error: Invalid PDF document: File does not begin with %PDF- header"]));

  // The header is there, the body is not a PDF that any repair could read.
  const damaged = join(suite.home, "damaged.pdf");
  writeFileSync(damaged, `%PDF-1.7\n${"broken ".repeat(400)}\n%%EOF\n`);
  await suite.host.control("/__velmora/test/open-urls", [`file://${damaged}`]);
  await expect
    .poll(() => toastTexts(page), { timeout: 15_000 })
    .toEqual(expect.arrayContaining([expect.stringMatching(/^damaged\.pdf hasarlı, okunamadı\.\nPDF error: Invalid PDF document: the file cannot be read as PDF \(.+\)$/)]));
  expect(await tabs()).toBe(before);
  expect(errors).toEqual([]);
  await page.close();
});

// A page tree whose inner node lists the root again: the pages reachable without the loop open,
// the file repaired, and the notice says so; the view counts those pages.
testNeeding(missing)("a PDF whose page tree loops opens repaired with the pages reachable without the loop", async () => {
  const content = (text: string) => `BT /F1 24 Tf 72 700 Td (${text}) Tj ET`;
  const stream = (c: string) => `<< /Length ${c.length} >>\nstream\n${c}\nendstream`;
  const looped = join(suite.home, "looped.pdf");
  writeFileSync(
    looped,
    Buffer.from(
      assemblePdf([
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [5 0 R 4 0 R] /Count 2 /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Pages /Parent 2 0 R /Kids [7 0 R 2 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>",
        stream(content("Alpha page")),
        "<< /Type /Page /Parent 4 0 R /Contents 8 0 R >>",
        stream(content("Beta page")),
      ]),
      "latin1",
    ),
  );
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openFile(page, looped, "looped");
  await expect.poll(() => toastTexts(page)).toEqual(expect.arrayContaining(["Dosyanın sayfa ağacı bozuktu ve onarıldı: okunabilen 2 sayfa açıldı."]));
  await expect.poll(() => statusPages(page)).toMatch(/1 \/ 2$/);
  await page.keyboard.press("End");
  await expect.poll(() => page.textContent('[data-testid="pdf-text-layer"]')).toContain("Beta page");
  expect(errors).toEqual([]);
  await page.close();
});
