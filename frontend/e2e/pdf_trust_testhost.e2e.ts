// What a person must be able to trust in the PDF view, over the real back end: a seal line that
// only claims a certificate is not shown as verified; Highlight and Redact mark only what was
// chosen; a sticky note takes its typing without firing page commands; every organizer card and
// thumbnail gets its picture; the wheel turns pages to the end of a long file; a
// password-protected file says, before the save writes, that its marks stay Velmora's own; and
// a file encrypted without a password to open it saves its marks where other programs draw them
// and has its pages turned and dropped as its owner allows; signatures other programs made are
// listed with their verdict.
import { createHash } from "node:crypto";
import { execFileSync, spawnSync } from "node:child_process";
import { copyFileSync, existsSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { openApp, TESTHOST, toastTexts } from "./harness";
import { testHostForFile } from "./hosted";
import { plainPdf } from "./pdf_fixture";
import { canvasPainted, drawBox, statusPages } from "./pdf_ui";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST], ["qpdf", "openssl", "pdfsig", "pdftoppm", "pdfinfo", "pdftotext"]);
const suite = testHostForFile("pdftrust", missing.length === 0);

async function openFile(page: Page, file: string, title: string, password?: string) {
  await suite.host.control("/__velmora/test/open-urls", [`file://${file}`]);
  await expect.poll(() => page.textContent('.vm-tab[role="tab"][aria-selected="true"]'), { timeout: 15_000 }).toContain(title);
  await page.waitForSelector('[data-testid="pdf-editor"]');
  if (password !== undefined) {
    await page.waitForSelector('[data-testid="pdf-password-input"]', { timeout: 20_000 });
    await page.fill('[data-testid="pdf-password-input"]', password);
    await page.click('[data-testid="pdf-password-ok-btn"]');
  }
  await expect.poll(() => canvasPainted(page), { timeout: 20_000 }).toBe(true);
}

const annotationCount = (page: Page) => page.textContent('[data-testid="pdf-status-annotations"]');

testNeeding(missing)("a line that claims a certificate signature is not verified, and says why", { timeout: 60_000 }, async () => {
  const pdf = plainPdf(2);
  const record = {
    id: "0f8fad5b-d9cb-469f-a165-70867728950e",
    signer_name: "Chief",
    reason: "Approved",
    location: "HQ",
    signed_at: "2026-01-01T00:00:00+00:00",
    signed_byte_len: pdf.length,
    sha256_hex: createHash("sha256").update(pdf).digest("hex"),
    algorithm: "PKCS#12 X.509 + SHA-256",
    certificate_subject: "CN = Chief Executive, O = Big Bank",
    page_index: 0,
  };
  const file = join(suite.home, "forged.pdf");
  writeFileSync(file, Buffer.concat([pdf, Buffer.from(`%VELMORA-SIG-V1:${JSON.stringify(record)}\n`)]));
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openFile(page, file, "forged");
  await page.waitForSelector('[data-testid="pdf-signature-card"]');
  expect(await page.textContent('[data-testid="pdf-seal-badge"]')).toContain("Doğrulanmadı");
  expect(await page.textContent('[data-testid="pdf-seal-kind"]')).toBe("Doğrulanmadı: dosyada olmayan bir sertifika imzası olduğunu öne sürüyor");
  expect(await page.textContent('[data-testid="pdf-seal-panel"]')).not.toContain("Big Bank");
  expect(await page.textContent('[data-testid="pdf-seal-status-badge"]')).toBe("Bozulmuş / Geçersiz (1)");
  // Checked again on demand, the answer stays.
  await page.click('[data-testid="pdf-verify-btn"]');
  await expect.poll(() => toastTexts(page)).toEqual(expect.arrayContaining(["Dijital İmzalar: 1"]));
  expect(await page.textContent('[data-testid="pdf-seal-kind"]')).toBe("Doğrulanmadı: dosyada olmayan bir sertifika imzası olduğunu öne sürüyor");
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("a certificate signature stays total after a save with no change; a later note goes after it, and the reopened file says what the signature covers", { timeout: 120_000 }, async () => {
  const file = join(suite.home, "signed.pdf");
  writeFileSync(file, plainPdf(2));
  const key = join(suite.home, "key.pem");
  const cert = join(suite.home, "cert.pem");
  const p12 = join(suite.home, "sign.p12");
  execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=Deniz Aksoy"], { stdio: "ignore" });
  execFileSync("openssl", ["pkcs12", "-export", "-inkey", key, "-in", cert, "-out", p12, "-passout", "pass:gizli"], { stdio: "ignore" });
  const pdfsig = (path: string) => spawnSync("pdfsig", [path]).stdout.toString();
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openFile(page, file, "signed");
  await page.click('[data-testid="pdf-sign-open-btn"]');
  await page.fill('[data-testid="pdf-signer-name"]', "Deniz Aksoy");
  await page.fill('[data-testid="pdf-p12-path"]', p12);
  await page.fill('[data-testid="pdf-p12-password"]', "gizli");
  await page.click('[data-testid="pdf-apply-signature-btn"]');
  await expect.poll(() => page.$$('[data-testid="pdf-signature-card"]').then((c) => c.length), { timeout: 30_000 }).toBe(1);

  const saved = join(suite.home, "signed-saved.pdf");
  await suite.host.control("/__velmora/test/dialog-answer", saved);
  await page.click('[data-testid="pdf-save-btn"]');
  await expect.poll(() => existsSync(saved), { timeout: 30_000 }).toBe(true);
  const whole = pdfsig(saved);
  expect(whole).toContain("Signature is Valid.");
  expect(whole).toContain("Total document signed");
  // Saved again with nothing changed: still the file as signed.
  const bytes = readFileSync(saved);
  await suite.host.control("/__velmora/test/dialog-answer", saved);
  await page.click('[data-testid="pdf-save-btn"]');
  await expect.poll(() => page.$('.vm-tab[role="tab"][aria-selected="true"] .vm-tab-dirty'), { timeout: 30_000 }).toBeNull();
  expect(readFileSync(saved).equals(bytes)).toBe(true);

  await page.click('[data-testid="pdf-add-note-btn"]');
  await page.keyboard.type("Sonra");
  await page.keyboard.press("Escape");
  const later = join(suite.home, "signed-later.pdf");
  await suite.host.control("/__velmora/test/dialog-answer", later);
  await page.click('[data-testid="pdf-save-btn"]');
  await expect.poll(() => existsSync(later), { timeout: 30_000 }).toBe(true);
  const partial = pdfsig(later);
  expect(partial).toContain("Signature is Valid.");
  expect(partial).toContain("Not total document signed");
  // Opened afresh (a copy, not the tab that saved it), the card says what the signature covers.
  const copy = join(suite.home, "signed-copy.pdf");
  copyFileSync(later, copy);
  await openFile(page, copy, "signed-copy");
  await expect.poll(() => page.textContent('[data-testid="pdf-seal-badge"]'), { timeout: 15_000 }).toContain("Doğrulanmış Mühür");
  expect(await page.textContent('[data-testid="pdf-seal-coverage"]')).toBe("İmza, dosyayı imzalandığı hâliyle kapsar; sonrasında değişiklikler kaydedildi");
  expect(await page.textContent('[data-testid="pdf-seal-kind"]')).toBe("Dijital olarak imzalandı · CN = Deniz Aksoy");
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("signatures other programs made are listed with their signer, time and verdict, as pdfsig reads them", { timeout: 90_000 }, async () => {
  const scripts = resolve(import.meta.dirname, "..", "..", "libs", "velmora-pdf", "tests", "interop");
  const key = join(suite.home, "other.key");
  const cert = join(suite.home, "other.pem");
  execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=Ada Lovelace"], { stdio: "ignore" });
  const plain = join(suite.home, "unsigned.pdf");
  writeFileSync(plain, plainPdf(2));
  const sign = (from: string, to: string, subFilter: string, field: string) =>
    execFileSync("/usr/bin/python3", [join(scripts, "sign_elsewhere.py"), from, to, cert, key, subFilter, field], { stdio: "ignore" });
  // Signed twice: the first signature covers the file before the second was added.
  const once = join(suite.home, "once.pdf");
  const twice = join(suite.home, "twice.pdf");
  sign(plain, once, "adbe.pkcs7.detached", "First");
  sign(once, twice, "ETSI.CAdES.detached", "Second");
  const altered = join(suite.home, "altered.pdf");
  writeFileSync(altered, readFileSync(once).toString("latin1").replace("(Other Signer)", "(Other Signor)"), "latin1");
  const oracle = (path: string) => spawnSync("pdfsig", [path]).stdout.toString();
  expect(oracle(twice)).toMatch(/First[\s\S]*Not total document signed[\s\S]*Signature is Valid\.[\s\S]*Second[\s\S]*Total document signed[\s\S]*Signature is Valid\./);
  expect(oracle(altered)).toContain("Digest Mismatch.");

  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openFile(page, twice, "twice");
  await expect.poll(() => page.$$('[data-testid="pdf-signature-card"]').then((c) => c.length), { timeout: 15_000 }).toBe(2);
  const cards = await page.$$('[data-testid="pdf-signature-card"]');
  for (const card of cards) {
    expect(await card.$eval('[data-testid="pdf-seal-badge"]', (e) => e.textContent)).toContain("Doğrulanmış Mühür");
    expect(await card.$eval('[data-testid="pdf-seal-kind"]', (e) => e.textContent)).toBe("Dijital olarak imzalandı · CN = Ada Lovelace");
    expect(await card.$eval('[data-testid="pdf-seal-trust"]', (e) => e.textContent)).toBe("İmzalayana güvenilmiyor: sertifikayı bu sistemin güvendiği bir makam vermemiş");
    expect(await card.$eval('[data-testid="pdf-seal-time"]', (e) => e.textContent)).toContain(String(new Date().getUTCFullYear()));
    expect(await card.textContent()).toContain("Ada Lovelace");
  }
  expect(await cards[0].$('[data-testid="pdf-seal-coverage"]')).not.toBeNull();
  expect(await cards[1].$('[data-testid="pdf-seal-coverage"]')).toBeNull();
  expect(await page.textContent('[data-testid="pdf-seal-status-badge"]')).toBe("Doğrulanmış Mühür (2)");

  await openFile(page, altered, "altered");
  await expect.poll(() => page.textContent('[data-testid="pdf-seal-badge"]'), { timeout: 15_000 }).toContain("Bozulmuş / Geçersiz");
  expect(await page.textContent('[data-testid="pdf-seal-kind"]')).toBe("Sertifika imzası doğrulanmadı");
  expect(await page.$('[data-testid="pdf-seal-trust"]')).toBeNull();
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("Highlight and Redact with nothing chosen mark nothing; a typed sticky note is saved with its text and fires no command", { timeout: 90_000 }, async () => {
  const file = join(suite.home, "notes.pdf");
  writeFileSync(file, plainPdf(3));
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openFile(page, file, "notes");

  for (const button of ["pdf-redact-btn", "pdf-highlight-btn"]) {
    await page.click(`[data-testid="${button}"]`);
    await expect.poll(() => toastTexts(page)).toEqual(expect.arrayContaining(["Önce metin seçin ya da bir kutu çizin"]));
    expect(await annotationCount(page)).toBe("Anotasyonlar: 0");
  }
  await page.keyboard.press("h");
  expect(await annotationCount(page)).toBe("Anotasyonlar: 0");
  // A drawn box is chosen: Redact takes it.
  await drawBox(page, [0.1, 0.05], [0.5, 0.12]);
  await page.click('[data-testid="pdf-redact-btn"]');
  expect(await page.$$('[data-testid="pdf-redaction-box"]')).toHaveLength(1);
  await page.click('[data-testid="pdf-undo-ann-btn"]');

  const view = () =>
    page.evaluate(() => ({
      pages: document.querySelector('[data-testid="pdf-status-pages"]')?.textContent,
      canvases: document.querySelectorAll('[data-testid="pdf-page-canvas"]').length,
      night: document.querySelector('[data-testid="pdf-viewport"]')?.getAttribute("data-night-read"),
      sepia: document.querySelector('[data-testid="pdf-viewport"]')?.getAttribute("data-sepia-read"),
      starred: document.querySelector('[data-testid="pdf-starred-strip"]') !== null,
      grid: document.querySelector('[data-testid="pdf-alignment-grid"]') !== null,
      zoom: document.querySelector('[data-testid="pdf-zoom-label"]')?.textContent,
      transform: (document.querySelector('[data-testid="pdf-page-canvas"]') as HTMLElement | null)?.style.transform,
    }));
  const before = await view();
  await page.click('[data-testid="pdf-add-note-btn"]');
  await page.keyboard.type("Newcomer note");
  expect(await page.inputValue('[data-testid="pdf-note-editor"]')).toBe("Newcomer note");
  expect(await view()).toEqual(before);
  expect(await annotationCount(page)).toBe("Anotasyonlar: 1");
  expect(await page.$('[data-testid="pdf-ink-layer"].active')).toBeNull();
  await page.keyboard.press("Escape");
  expect(await page.$('[data-testid="pdf-note-editor"]')).toBeNull();

  const saved = join(suite.home, "noted.pdf");
  await suite.host.control("/__velmora/test/dialog-answer", saved);
  await page.click('[data-testid="pdf-save-btn"]');
  await expect.poll(() => existsSync(saved), { timeout: 30_000 }).toBe(true);
  const qdf = execFileSync("qpdf", ["--qdf", "--object-streams=disable", saved, "-"], { maxBuffer: 1 << 28 }).toString("latin1");
  expect(qdf).toContain("/Contents (Newcomer note)");
  expect(errors).toEqual([]);
  await page.close();
});

/** Whether every picture under `selector` shows more than white paper. */
function picturesDrawn(page: Page, selector: string): Promise<boolean[]> {
  return page.$$eval(selector, (boxes) =>
    boxes.map((box) => {
      const img = box.querySelector("img");
      if (!img || !img.complete || img.naturalWidth === 0) return false;
      const canvas = document.createElement("canvas");
      [canvas.width, canvas.height] = [img.naturalWidth, img.naturalHeight];
      const ctx = canvas.getContext("2d")!;
      ctx.drawImage(img, 0, 0);
      const data = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
      for (let i = 0; i < data.length; i += 4) if (data[i] < 200) return true;
      return false;
    }),
  );
}

testNeeding(missing)("every organizer card and sidebar thumbnail gets its picture", { timeout: 180_000 }, async () => {
  const file = join(suite.home, "cards.pdf");
  writeFileSync(file, plainPdf(40));
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openFile(page, file, "cards");

  // Sidebar thumbnails past the first few, brought into view.
  for (const n of [20, 40]) {
    await page.locator(`[data-testid="pdf-thumb-page-${n}"]`).scrollIntoViewIfNeeded();
    await expect.poll(() => picturesDrawn(page, `[data-testid="pdf-thumb-page-${n}"]`), { timeout: 20_000 }).toEqual([true]);
  }

  await page.click('[data-testid="pdf-organize-btn"]');
  await page.waitForSelector('[data-testid="pdf-organizer-modal"]');
  const cards = page.locator('[data-testid="pdf-organizer-card"]');
  expect(await cards.count()).toBe(40);
  await expect
    .poll(
      async () => {
        const drawn = await picturesDrawn(page, '[data-testid="pdf-organizer-card"] .vm-pdf-org-thumb');
        const blank = drawn.flatMap((ok, i) => (ok ? [] : [i]));
        // Cards still waiting are brought into view.
        if (blank.length > 0) await cards.nth(blank[0]).scrollIntoViewIfNeeded();
        return blank;
      },
      { timeout: 120_000, interval: 500 },
    )
    .toEqual([]);
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("the wheel in the single-page view turns to the last page of 352 and back", { timeout: 240_000 }, async () => {
  const file = join(suite.home, "long.pdf");
  writeFileSync(file, plainPdf(352));
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openFile(page, file, "long");
  await expect.poll(() => statusPages(page), { timeout: 20_000 }).toBe("Sayfalar: 1 / 352");
  const viewport = (await page.locator('[data-testid="pdf-viewport"]').boundingBox())!;
  await page.mouse.move(viewport.x + viewport.width / 2, viewport.y + viewport.height / 2);
  for (let i = 0; i < 4000 && (await statusPages(page)) !== "Sayfalar: 352 / 352"; i++) await page.mouse.wheel(0, 100);
  expect(await statusPages(page)).toBe("Sayfalar: 352 / 352");
  // And back up past the page's start.
  for (let i = 0; i < 40 && (await statusPages(page)) === "Sayfalar: 352 / 352"; i++) await page.mouse.wheel(0, -100);
  expect(await statusPages(page)).toBe("Sayfalar: 351 / 352");
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("a highlight on a password-protected file: the save says, before writing, that other programs will not see it", { timeout: 90_000 }, async () => {
  const plain = join(suite.home, "open.pdf");
  writeFileSync(plain, plainPdf(2));
  const file = join(suite.home, "locked.pdf");
  execFileSync("qpdf", ["--encrypt", "kilit", "sahip", "256", "--", plain, file]);
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openFile(page, file, "locked", "kilit");
  await drawBox(page, [0.1, 0.05], [0.5, 0.12]);
  await page.click('[data-testid="pdf-highlight-btn"]');
  expect(await annotationCount(page)).toBe("Anotasyonlar: 1");

  const saved = join(suite.home, "locked-marked.pdf");
  await suite.host.control("/__velmora/test/dialog-answer", saved);
  await page.click('[data-testid="pdf-save-btn"]');
  expect(await page.textContent('[data-testid="pdf-question-text"]')).toBe(
    "Bu PDF parolayla korunuyor: ek açıklamaları yalnızca Velmora'nın okuduğu yere kaydedilir, başka programlar bunları göstermez.",
  );
  expect(existsSync(saved)).toBe(false);
  await page.click('[data-testid="pdf-question-ok"]');
  await expect.poll(() => existsSync(saved), { timeout: 30_000 }).toBe(true);

  // Once per file: the next save writes without asking.
  const first = statSync(saved).mtimeMs;
  await suite.host.control("/__velmora/test/dialog-answer", saved);
  await page.click('[data-testid="pdf-save-btn"]');
  await expect.poll(() => statSync(saved).mtimeMs, { timeout: 30_000 }).toBeGreaterThan(first);
  expect(await page.$('[data-testid="pdf-question-modal"]')).toBeNull();
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("a highlight on a file encrypted without a password to open it: saved without a notice, drawn by poppler, the file still encrypted", { timeout: 90_000 }, async () => {
  const plain = join(suite.home, "open-for-all.pdf");
  writeFileSync(plain, plainPdf(2));
  for (const { name, forbids } of [
    { name: "owner-only", forbids: false },
    { name: "no-notes", forbids: true },
  ]) {
    const file = join(suite.home, `${name}.pdf`);
    execFileSync("qpdf", ["--encrypt", "", "sahip", "256", ...(forbids ? ["--annotate=n"] : []), "--", plain, file]);
    const { page, errors } = await openApp(suite.browser, suite.host.url);
    await openFile(page, file, name);
    await drawBox(page, [0.4, 0.4], [0.7, 0.5]);
    await page.click('[data-testid="pdf-highlight-btn"]');
    expect(await annotationCount(page)).toBe("Anotasyonlar: 1");
    const saved = join(suite.home, `${name}-marked.pdf`);
    await suite.host.control("/__velmora/test/dialog-answer", saved);
    await page.click('[data-testid="pdf-save-btn"]');
    if (forbids) {
      // Its owner forbids annotating: the marks stay ours, and the person hears so.
      await page.waitForSelector('[data-testid="pdf-question-modal"]');
      await page.click('[data-testid="pdf-question-ok"]');
    }
    await expect.poll(() => (existsSync(saved) ? statSync(saved).size : 0), { timeout: 30_000 }).toBeGreaterThan(0);
    expect(await page.$('[data-testid="pdf-question-modal"]')).toBeNull();
    expect(spawnSync("qpdf", ["--check", saved]).status).toBe(0);
    expect(execFileSync("pdfinfo", [saved]).toString()).toMatch(/Encrypted:\s+yes/);
    // Poppler's picture of the box's middle: the highlight's tint over the paper, or the paper.
    const ppm = execFileSync("pdftoppm", ["-r", "36", "-f", "1", "-l", "1", saved]);
    const header = ppm.toString("latin1", 0, 40).split(/\s+/);
    const [width, height] = [Number(header[1]), Number(header[2])];
    const start = ppm.indexOf(Buffer.from("255\n")) + 4;
    const at = start + (Math.round(0.45 * height) * width + Math.round(0.55 * width)) * 3;
    const [r, g, b] = [ppm[at], ppm[at + 1], ppm[at + 2]];
    if (forbids) expect([r, g, b]).toEqual([255, 255, 255]);
    else expect(r > 230 && g > 200 && b < 220, `tint ${r},${g},${b}`).toBe(true);
    expect(errors).toEqual([]);
    await page.close();
  }
});

testNeeding(missing)("the pages of a file encrypted without a password to open it turn and go in the organizer, and the saved file stays encrypted", { timeout: 90_000 }, async () => {
  const plain = join(suite.home, "three.pdf");
  writeFileSync(plain, plainPdf(3));
  const file = join(suite.home, "restricted.pdf");
  execFileSync("qpdf", ["--encrypt", "", "sahip", "256", "--print=none", "--", plain, file]);
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openFile(page, file, "restricted");
  await page.click('[data-testid="pdf-organize-btn"]');
  await page.waitForSelector('[data-testid="pdf-organizer-modal"]');
  await page.locator('[data-testid="pdf-organizer-rotate-btn"]').nth(0).click();
  await page.locator('[data-testid="pdf-organizer-delete-btn"]').nth(1).click();
  await page.click('[data-testid="pdf-organizer-apply-btn"]');
  await expect.poll(() => statusPages(page), { timeout: 20_000 }).toBe("Sayfalar: 1 / 2");

  const saved = join(suite.home, "restricted-organized.pdf");
  await suite.host.control("/__velmora/test/dialog-answer", saved);
  await page.click('[data-testid="pdf-save-btn"]');
  await expect.poll(() => (existsSync(saved) ? statSync(saved).size : 0), { timeout: 30_000 }).toBeGreaterThan(0);
  const info = execFileSync("pdfinfo", ["-f", "1", "-l", "2", saved]).toString();
  expect(info).toMatch(/Pages:\s+2\n/);
  expect(info).toMatch(/Page\s+1 rot:\s+90\n/);
  expect(info).toMatch(/Page\s+2 rot:\s+0\n/);
  expect(info).toMatch(/Encrypted:\s+yes \(print:no/);
  expect(execFileSync("pdftotext", [saved, "-"]).toString()).toMatch(/Page 1 of 3[\s\S]*Page 3 of 3/);
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("the organizer says when a tagged file's tags are left out, and only then", { timeout: 90_000 }, async () => {
  // A tagged file: the catalog marks its content and holds a structure tree.
  const untagged = join(suite.home, "untagged.pdf");
  writeFileSync(
    untagged,
    Buffer.from(plainPdf(3).toString("latin1").replace("<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Catalog /Pages 2 0 R /MarkInfo << /Marked true >> /StructTreeRoot << /Type /StructTreeRoot >> >>"), "latin1"),
  );
  const file = join(suite.home, "tagged.pdf");
  spawnSync("qpdf", [untagged, file]);
  expect(execFileSync("pdfinfo", [file]).toString()).toMatch(/Tagged:\s+yes/);
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openFile(page, file, "tagged");
  const notice = "Dosyanın etiketleri (yardımcı teknolojiler için okuma yapısı) çıkarıldı: silinen, yinelenen ya da eklenen sayfaları tanımlıyorlardı";
  await page.click('[data-testid="pdf-organize-btn"]');
  await page.waitForSelector('[data-testid="pdf-organizer-modal"]');
  await page.locator('[data-testid="pdf-organizer-rotate-btn"]').nth(0).click();
  await page.click('[data-testid="pdf-organizer-apply-btn"]');
  await expect.poll(() => toastTexts(page), { timeout: 20_000 }).toEqual(expect.arrayContaining(["PDF yeniden düzenlendi (3 sayfa)"]));
  expect(await toastTexts(page)).not.toContain(notice);

  await page.click('[data-testid="pdf-organize-btn"]');
  await page.waitForSelector('[data-testid="pdf-organizer-modal"]');
  await page.locator('[data-testid="pdf-organizer-delete-btn"]').nth(1).click();
  await page.click('[data-testid="pdf-organizer-apply-btn"]');
  await expect.poll(() => toastTexts(page), { timeout: 20_000 }).toEqual(expect.arrayContaining([notice, "PDF yeniden düzenlendi (2 sayfa)"]));
  expect(errors).toEqual([]);
  await page.close();
});
