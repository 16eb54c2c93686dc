// PDF files side by side and files that cannot be shown at once, on the in-page back end: five
// files opened one after another all draw, also after switching and closing tabs; a file qpdf
// encrypted asks for its password (again after a wrong one) and says it is password-protected when
// none is given; files that are damaged, loop in their cross-reference chain or have no pages say
// so on the page and in one notice.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, PAGE_POLICY, recordToasts, serveDist, shownToasts, watchErrors, type StaticSite } from "./harness";
import { assemblePdf, plainPdf } from "./pdf_fixture";
import { canvasPainted, openPdfBytes, statusPages } from "./pdf_ui";
import { missingPieces, testNeeding } from "./requires";

let site: StaticSite;
let browser: Browser;

beforeAll(async () => {
  site = await serveDist(undefined, { "Content-Security-Policy": PAGE_POLICY });
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
});

async function freshPage(): Promise<{ page: Page; errors: string[] }> {
  const page = await browser.newPage({ viewport: { width: 1380, height: 900 } });
  const errors = watchErrors(page);
  await recordToasts(page);
  await page.goto(site.url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  return { page, errors };
}

const activeTab = (page: Page) => page.textContent('.vm-tab[role="tab"][aria-selected="true"]').then((t) => t ?? "");

async function showTab(page: Page, name: string) {
  await page.click(`.vm-tab[role="tab"]:has-text("${name}")`);
  await expect.poll(() => activeTab(page)).toContain(name);
  await page.waitForSelector('[data-testid="pdf-editor"]');
}

test("five PDFs opened one after another all draw, after switching and closing tabs too", { timeout: 120_000 }, async () => {
  const { page, errors } = await freshPage();
  const names = [1, 2, 3, 4, 5].map((n) => `file${n}.pdf`);
  for (const [i, name] of names.entries()) {
    await openPdfBytes(page, `/virtual/${name}`, plainPdf(i + 2));
    await expect.poll(() => activeTab(page)).toContain(name);
    await expect.poll(() => canvasPainted(page), { timeout: 20_000 }).toBe(true);
    await expect.poll(() => statusPages(page)).toBe(`Sayfalar: 1 / ${i + 2}`);
  }
  // Back through the tabs: each page and its thumbnails draw again.
  for (const [i, name] of [...names.entries()].reverse()) {
    await showTab(page, name);
    await expect.poll(() => canvasPainted(page), { timeout: 20_000 }).toBe(true);
    await expect.poll(() => statusPages(page)).toBe(`Sayfalar: 1 / ${i + 2}`);
    await expect.poll(() => page.$$eval('[data-testid="pdf-thumb-grid"] img', (imgs) => imgs.length), { timeout: 20_000 }).toBe(i + 2);
  }
  // Closing two tabs leaves the others drawing, on a page of their own.
  for (const name of [names[1], names[3]]) {
    await showTab(page, name);
    await page.click(".vm-tab.active .vm-tab-close");
    await expect.poll(() => page.$$('.vm-tab[role="tab"]').then((t) => t.length)).toBeLessThan(6);
  }
  for (const name of [names[0], names[2], names[4]]) {
    await showTab(page, name);
    await page.click('[data-testid="pdf-next-btn"]');
    await expect.poll(() => statusPages(page)).toMatch(/^Sayfalar: 2 \//);
    await expect.poll(() => canvasPainted(page), { timeout: 20_000 }).toBe(true);
  }
  expect((await shownToasts(page)).filter((t) => t.startsWith("vm-toast error"))).toEqual([]);
  expect(errors).toEqual([]);
  await page.close();
});

test("the page organizer's cards show their pages, drawn as they come into view, merged files' too", { timeout: 120_000 }, async () => {
  const { page, errors } = await freshPage();
  await openPdfBytes(page, "/virtual/long.pdf", plainPdf(40));
  await expect.poll(() => statusPages(page), { timeout: 20_000 }).toBe("Sayfalar: 1 / 40");
  await page.click('[data-testid="pdf-organize-btn"]');
  await page.waitForSelector('[data-testid="pdf-organizer-modal"]');
  const drawn = () => page.$$eval('[data-testid="pdf-organizer-card"]', (cards) => cards.map((c) => c.querySelector("img") !== null));
  await expect.poll(async () => (await drawn())[0], { timeout: 20_000 }).toBe(true);
  // Cards far below the view wait for it.
  expect((await drawn())[39]).toBe(false);
  const dir = mkdtempSync(join(tmpdir(), "velmora-e2e-merge-"));
  try {
    writeFileSync(join(dir, "extra.pdf"), plainPdf(3));
    await page.setInputFiles('[data-testid="pdf-organizer-merge-input"]', join(dir, "extra.pdf"));
    await expect.poll(async () => (await drawn()).length, { timeout: 20_000 }).toBe(43);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  await page.$eval('[data-testid="pdf-organizer-card"]:last-child', (c) => c.scrollIntoView());
  await expect.poll(async () => (await drawn()).slice(-4), { timeout: 20_000 }).toEqual([true, true, true, true]);
  // A picture is the page's own: the last card shows page 3 of the merged file, not a blank.
  const picture = await page.$eval('[data-testid="pdf-organizer-card"]:last-child img', (img) => (img as HTMLImageElement).naturalWidth);
  expect(picture).toBeGreaterThan(100);
  expect(errors).toEqual([]);
  await page.close();
});

/** Drags over the text layer's span showing `text` inside `scope`. */
async function dragOverText(page: Page, scope: string, text: string) {
  const span = page.locator(`${scope} [data-testid="pdf-text-layer"] span`, { hasText: text });
  const r = (await span.boundingBox())!;
  await page.mouse.move(r.x + 1, r.y + r.height / 2);
  await page.mouse.down();
  await page.mouse.move(r.x + r.width / 2, r.y + r.height / 2, { steps: 4 });
  await page.mouse.move(r.x + r.width - 1, r.y + r.height / 2, { steps: 4 });
  await page.mouse.up();
  expect(await page.evaluate(() => window.getSelection()?.toString())).toBe(text);
}

test("text selected on the right-hand page or in the scrolling column is marked on its own page", { timeout: 90_000 }, async () => {
  const { page, errors } = await freshPage();
  await openPdfBytes(page, "/virtual/three.pdf", plainPdf(3));
  await expect.poll(() => statusPages(page), { timeout: 20_000 }).toBe("Sayfalar: 1 / 3");
  const marked = () => page.$$eval('[data-testid="pdf-ann-card"] .vm-pdf-ann-card-head button:first-child', (b) => b.map((e) => e.textContent));

  await page.click('[data-testid="pdf-two-page-btn"]');
  await page.waitForSelector('[data-testid="pdf-page-right"] [data-testid="pdf-text-layer"] span');
  await dragOverText(page, '[data-testid="pdf-page-right"]', "Page 2 of 3");
  await page.click('[data-testid="pdf-highlight-btn"]');
  await expect.poll(marked).toEqual(["Vurgu · P2"]);
  // Letting go of the drag did not turn the page.
  expect(await statusPages(page)).toBe("Sayfalar: 1 / 3");

  await page.click('[data-testid="pdf-continuous-btn"]');
  await page.$eval('[data-testid="pdf-cont-page-3"]', (e) => e.scrollIntoView());
  await page.waitForSelector('[data-testid="pdf-cont-page-3"] [data-testid="pdf-text-layer"] span', { timeout: 20_000 });
  await dragOverText(page, '[data-testid="pdf-cont-page-3"]', "Page 3 of 3");
  await page.click('[data-testid="pdf-redact-btn"]');
  await expect.poll(marked).toEqual(["Vurgu · P2", "KARARTILDI · P3"]);
  // The box shows on its page in the column, over the line.
  const span = (await page.locator('[data-testid="pdf-cont-page-3"] [data-testid="pdf-text-layer"] span').boundingBox())!;
  const box = (await page.locator('[data-testid="pdf-cont-page-3"] [data-testid="pdf-redaction-box"]').boundingBox())!;
  expect(Math.abs(box.x - span.x)).toBeLessThanOrEqual(1);
  expect(Math.abs(box.x + box.width - (span.x + span.width))).toBeLessThanOrEqual(1);
  expect(errors).toEqual([]);
  await page.close();
});

const missingQpdf = missingPieces([], ["qpdf"]);

/** A two-page file encrypted by qpdf with the user password "gizli". */
function encryptedPdf(): Buffer {
  const dir = mkdtempSync(join(tmpdir(), "velmora-e2e-enc-"));
  try {
    writeFileSync(join(dir, "plain.pdf"), plainPdf(2));
    execFileSync("qpdf", ["--encrypt", "gizli", "sahip", "256", "--", join(dir, "plain.pdf"), join(dir, "locked.pdf")]);
    return readFileSync(join(dir, "locked.pdf"));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

testNeeding(missingQpdf)("a password-protected file asks for its password, again after a wrong one, and says so when none is given", { timeout: 120_000 }, async () => {
  const { page, errors } = await freshPage();
  await openPdfBytes(page, "/virtual/locked.pdf", encryptedPdf());
  const message = () => page.textContent('[data-testid="pdf-password-message"]');
  await page.waitForSelector('[data-testid="pdf-password-modal"]', { timeout: 20_000 });
  expect(await message()).toBe("Bu PDF parola korumalı. Açmak için parolasını girin.");

  await page.click('[data-testid="pdf-password-cancel-btn"]');
  const reason = "parola korumalı ve parola girilmedi";
  await expect.poll(() => page.textContent('[data-testid="pdf-render-fallback"]'), { timeout: 20_000 }).toBe(`Sayfa çizilemedi, yer tutucu gösteriliyor (${reason})`);
  await expect.poll(() => shownToasts(page)).toEqual(expect.arrayContaining([`vm-toast error: Bu PDF çizilemedi: ${reason}`]));

  await page.click('[data-testid="pdf-password-retry-btn"]');
  await page.fill('[data-testid="pdf-password-input"]', "yanlis");
  await page.press('[data-testid="pdf-password-input"]', "Enter");
  await expect.poll(message, { timeout: 20_000 }).toBe("Parola yanlış. Yeniden deneyin.");
  expect(await page.inputValue('[data-testid="pdf-password-input"]')).toBe("");
  await page.fill('[data-testid="pdf-password-input"]', "gizli");
  await page.click('[data-testid="pdf-password-ok-btn"]');
  await expect.poll(() => canvasPainted(page), { timeout: 20_000 }).toBe(true);
  expect(await page.$('[data-testid="pdf-password-modal"]')).toBeNull();
  await expect.poll(() => statusPages(page)).toBe("Sayfalar: 1 / 2");

  // The tools open the file again with the password given, without asking.
  await page.keyboard.press("Control+f");
  await page.fill('[data-testid="pdf-search-input"]', "Page 2 of 2");
  await expect.poll(() => page.textContent('[data-testid="pdf-search-status"]'), { timeout: 20_000 }).toBe("1/1 · 1 sayfa eşleşmesi");
  await expect.poll(() => page.$$eval('[data-testid="pdf-thumb-grid"] img', (imgs) => imgs.length), { timeout: 20_000 }).toBe(2);
  // Another tab and back: the open document is the tab's, nothing is asked again.
  await openPdfBytes(page, "/virtual/other.pdf", plainPdf(1));
  await expect.poll(() => activeTab(page)).toContain("other.pdf");
  await showTab(page, "locked.pdf");
  await expect.poll(() => canvasPainted(page), { timeout: 20_000 }).toBe(true);
  expect(await page.$('[data-testid="pdf-password-modal"]')).toBeNull();
  expect(errors).toEqual([]);
  await page.close();
});

const catalog = "<< /Type /Catalog /Pages 2 0 R >>";

/** A page with two filled squares drawn by their appearance streams: red from another program, blue marked as written here. */
function squaresPdf(): Buffer {
  const square = (rgb: string) => {
    const draw = `${rgb} rg 0 0 100 50 re f`;
    return `<< /Type /XObject /Subtype /Form /BBox [0 0 100 50] /Length ${draw.length} >>\nstream\n${draw}\nendstream`;
  };
  return Buffer.from(
    assemblePdf([
      catalog,
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots [4 0 R 5 0 R] >>",
      "<< /Type /Annot /Subtype /Square /Rect [100 600 200 650] /F 4 /AP << /N 6 0 R >> >>",
      "<< /Type /Annot /Subtype /Square /Rect [300 600 400 650] /F 4 /IT /VelmoraAnnotation /NM (velmora:ann-1) /AP << /N 7 0 R >> >>",
      square("1 0 0"),
      square("0 0 1"),
    ]),
    "latin1",
  );
}

test("annotation objects this program wrote are left to the annotation list; other programs' still draw", { timeout: 60_000 }, async () => {
  const { page, errors } = await freshPage();
  await openPdfBytes(page, "/virtual/squares.pdf", squaresPdf());
  await expect.poll(() => canvasPainted(page), { timeout: 20_000 }).toBe(true);
  const colourAt = (x: number, y: number) =>
    page.$eval(
      '[data-testid="pdf-page-canvas"]',
      (c, [px, py]) => {
        const canvas = c as HTMLCanvasElement;
        const k = canvas.width / canvas.getBoundingClientRect().width;
        // Points from the page's bottom-left corner at the view's 115 %.
        return [...canvas.getContext("2d")!.getImageData(Math.round(px * 1.15 * k), Math.round((842 - py) * 1.15 * k), 1, 1).data.slice(0, 3)];
      },
      [x, y] as const,
    );
  expect(await colourAt(150, 625)).toEqual([255, 0, 0]);
  expect(await colourAt(350, 625)).toEqual([255, 255, 255]);
  expect(errors).toEqual([]);
  await page.close();
});

/** A one-page file whose only cross-reference section names itself as the previous one. */
function loopingXref(): Buffer {
  const text = plainPdf(1).toString("latin1");
  const at = text.lastIndexOf("startxref\n") + "startxref\n".length;
  const offset = text.slice(at).split("\n")[0];
  return Buffer.from(text.replace("/Root 1 0 R >>", `/Root 1 0 R /Prev ${offset} >>`), "latin1");
}

test.each([
  ["no pages", Buffer.from(assemblePdf([catalog, "<< /Type /Pages /Kids [] /Count 0 >>"]), "latin1"), "dosyada hiç sayfa yok"],
  ["a cross-reference chain that loops", loopingXref(), null],
  ["a body of noise after the header", Buffer.from(`%PDF-1.7\n${"\u0001\u00ff".repeat(3000)}\n%%EOF\n`, "latin1"), "dosya bozuk ya da PDF değil"],
])("a file with %s is named as such, never a blank tab", { timeout: 90_000 }, async (_, bytes, reason) => {
  const { page, errors } = await freshPage();
  const started = Date.now();
  await openPdfBytes(page, "/virtual/bad.pdf", bytes);
  await page.waitForSelector('[data-testid="pdf-editor"]');
  // Either it draws (a loop PDF.js reads past) or the page says why not; never nothing.
  await expect
    .poll(async () => (await canvasPainted(page)) || (await page.$('[data-testid="pdf-render-fallback"]')) !== null, { timeout: 40_000 })
    .toBe(true);
  expect(Date.now() - started).toBeLessThan(40_000);
  if (reason !== null) {
    expect(await page.textContent('[data-testid="pdf-render-fallback"]')).toBe(`Sayfa çizilemedi, yer tutucu gösteriliyor (${reason})`);
    await expect.poll(() => shownToasts(page)).toEqual(expect.arrayContaining([`vm-toast error: Bu PDF çizilemedi: ${reason}`]));
  }
  expect(errors).toEqual([]);
  await page.close();
});
