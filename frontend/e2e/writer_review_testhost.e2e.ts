// The text editor's review tools over the real C++ back end: a CSV opened from disk feeds a mail
// merge, and comments and tracked changes come back from a recovery snapshot.
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { TESTHOST } from "./harness";
import { testHostPerTest } from "./hosted";
import { selectionReached } from "./writer_ui";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST]);
const available = missing.length === 0;
const withHost = testHostPerTest("review", available);

const activeTitle = (page: Page) => page.textContent(".vm-tab.active .vm-tab-title");

testNeeding(missing)("a CSV opened from disk feeds the mail merge of a template: one copy per row with its values", async () => {
  await withHost(async (host, home, page) => {
    const csv = join(home, "kisiler.csv");
    writeFileSync(csv, "Ad,Şehir,Tutar\nAda Yıldız,İzmir,1250\nBora Kaya,Ankara,980\n");
    const template = join(home, "mektup.md");
    writeFileSync(template, "# Bildirim\n\nSayın {{Ad}}, {{Şehir}} şubemiz {{Tutar}} TL tahsil etti.\n");

    await host.control("/__velmora/test/open-urls", [`file://${csv}`]);
    await expect.poll(() => activeTitle(page), { timeout: 15_000 }).toBe("kisiler.csv");
    await host.control("/__velmora/test/open-urls", [`file://${template}`]);
    await page.waitForSelector(".ProseMirror h1");

    await page.click('[data-testid="ribbon-tab-insert"]');
    await page.click('[data-testid="writer-variables-btn"]');
    await page.click('[data-testid="writer-mailmerge-tab"]');
    await page.locator('[data-testid="writer-variables-modal"] button', { hasText: "kisiler.csv" }).click();
    await expect.poll(() => page.textContent('[data-testid="writer-mailmerge-run-btn"]')).toBe("Toplu Belge Üret (2)");
    await page.click('[data-testid="writer-mailmerge-run-btn"]');
    await expect.poll(() => activeTitle(page)).toMatch(/ — Birleştirilmiş \(2\)$/);
    await page.waitForSelector(".ProseMirror .vm-page-break");
    expect(await page.locator(".ProseMirror > h1").allTextContents()).toEqual(["Bildirim", "Bildirim"]);
    expect(await page.locator(".ProseMirror > p").allTextContents()).toEqual([
      "Sayın Ada Yıldız, İzmir şubemiz 1250 TL tahsil etti.",
      "Sayın Bora Kaya, Ankara şubemiz 980 TL tahsil etti.",
    ]);
  });
});

testNeeding(missing)("comments, resolved flags and tracked changes survive a recovery round trip", async () => {
  await withHost(async (host, home, page) => {
    const file = join(home, "taslak.md");
    writeFileSync(file, "# Taslak\n\neski metin burada\n");
    // Through the open dialog: a file handed over by URL would open again on the reload.
    await host.control("/__velmora/test/dialog-answer", file);
    await page.click('[data-testid="titlebar-open-btn"]');
    await page.waitForSelector(".ProseMirror h1");

    // Two comments, the first one resolved.
    await page.click('[data-testid="writer-comments-toggle"]');
    for (const text of ["Birinci not", "İkinci not"]) {
      await page.fill('[data-testid="writer-comment-input"]', text);
      await page.click('[data-testid="writer-comment-add-btn"]');
    }
    await page.locator('[data-testid="writer-comment-card"]', { hasText: "Birinci not" }).locator('button[title="Çözüldü"]').click();
    await expect.poll(() => page.textContent('[data-testid="writer-status-comments-btn"]')).toBe("1/2");

    // A tracked insertion and a marked deletion.
    await page.click('[data-testid="ribbon-tab-review"]');
    await page.click('[data-testid="writer-track-changes-btn"]');
    await page.click(".ProseMirror > p");
    await page.keyboard.press("End");
    await page.keyboard.type(" yeni");
    await page.keyboard.press("Home");
    await page.keyboard.press("Shift+ArrowRight");
    await page.keyboard.press("Shift+ArrowRight");
    await page.keyboard.press("Shift+ArrowRight");
    await page.keyboard.press("Shift+ArrowRight");
    await selectionReached(page, 4);
    await page.click('[data-testid="writer-mark-deleted-btn"]');
    await expect.poll(() => page.textContent('[data-testid="writer-revisions-toggle"]')).toBe("2");

    // Once the snapshot timer has written the last edit, the page starts again and restores.
    const snapshots = () =>
      readdirSync(home, { recursive: true, encoding: "utf8" })
        .filter((f) => /(^|\/)recovery\/[^/]+\.json$/.test(f))
        .map((f) => readFileSync(join(home, f), "utf8"));
    await expect.poll(() => snapshots().some((text) => text.includes('"revision":"del"')), { timeout: 15_000 }).toBe(true);
    await page.reload();
    await page.waitForSelector('.vm-shell[data-initialized="true"]');
    await page.click('[data-testid="home-recovery-restore"]');
    await page.waitForSelector(".ProseMirror h1");
    await expect.poll(() => page.textContent('[data-testid="writer-status-comments-btn"]')).toBe("1/2");
    expect(await page.locator(".ProseMirror ins").allTextContents()).toEqual([" yeni"]);
    expect(await page.locator(".ProseMirror del").allTextContents()).toEqual(["eski"]);
    await page.click('[data-testid="writer-status-comments-btn"]');
    const cards = page.locator('[data-testid="writer-comment-card"]');
    expect(await cards.allTextContents()).toEqual([expect.stringContaining("İkinci not"), expect.stringContaining("Birinci not")]);
    expect(await cards.nth(1).evaluate((el) => getComputedStyle(el).opacity)).toBe("0.65");
  });
});
