// The PDF view's keys and marks over the real back end, in both interface languages: the search
// marks its word on the page, Ctrl+A selects the page's text and no one-key command acts while text
// is selected, a new sticky note or text box starts empty and takes the typing at once, and the
// annotation list names kinds in words.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { reviewFixturePdf } from "./pdf_fixture";
import { canvasPainted } from "./pdf_ui";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST]);
const suite = testHostForFile("pdf-keys", missing.length === 0);
const hostTest = testNeeding(missing);

async function chooseLanguage(page: Page, language: string): Promise<void> {
  await page.click('[data-testid="open-settings-btn"]');
  await page.click('[data-testid="settings-tab-general"]');
  await page.selectOption('[data-testid="settings-language-select"]', language);
  await page.click('[data-testid="settings-close-btn"]');
}

/** The review fixture opened from disk in a fresh window, in `language`. */
async function openReview(language: string, name: string) {
  const file = join(suite.home, `${name}.pdf`);
  writeFileSync(file, reviewFixturePdf());
  const opened = await openApp(suite.browser, suite.host.url);
  await chooseLanguage(opened.page, language);
  await suite.host.control("/__velmora/test/open-urls", [`file://${file}`]);
  await opened.page.waitForSelector('[data-testid="pdf-editor"]');
  await expect.poll(() => canvasPainted(opened.page), { timeout: 20_000 }).toBe(true);
  await opened.page.waitForSelector('[data-testid="pdf-text-layer"] span');
  return opened;
}

const boxOf = async (page: Page, selector: string) => (await page.locator(selector).first().boundingBox())!;
const overlaps = (a: { x: number; y: number; width: number; height: number }, b: typeof a) =>
  a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

for (const [language, matches, noMatch] of [
  ["tr", "1/1 · 1 sayfa eşleşmesi", "Eşleşme bulunamadı"],
  ["en", "1/1 · 1 page match(es)", "No matches found"],
] as const) {
  hostTest(`${language}: the search marks every place of its word on the page it shows`, async () => {
    const { page, errors } = await openReview(language, `search-${language}`);
    await page.keyboard.press("Control+f");
    await page.fill('[data-testid="pdf-search-input"]', "abc");
    await expect.poll(() => page.textContent('[data-testid="pdf-search-status"]')).toBe(matches);
    // Page 1 holds "ABC" and "abc", one on each line: two marks, each over its line.
    await expect.poll(() => page.locator('[data-testid="pdf-search-mark"]').count()).toBe(2);
    const marks = await page.locator('[data-testid="pdf-search-mark"]').evaluateAll((els) => els.map((e) => e.getBoundingClientRect().toJSON()));
    const lines = await Promise.all(["Page one: alpha ABC", "Second line abc text"].map((t) => boxOf(page, `[data-testid="pdf-text-layer"] span:has-text("${t}")`)));
    expect(overlaps(marks[0], lines[0]) && !overlaps(marks[0], lines[1])).toBe(true);
    expect(overlaps(marks[1], lines[1]) && !overlaps(marks[1], lines[0])).toBe(true);
    // The mark lies on the word, not over the whole line.
    expect(marks[0].width).toBeLessThan(lines[0].width / 3);
    // The next hit turns to its page (page 3 stands turned) and marks it there, over its word.
    await page.fill('[data-testid="pdf-search-input"]', "page");
    await page.press('[data-testid="pdf-search-input"]', "Enter");
    await expect.poll(() => page.textContent('[data-testid="pdf-status-pages"]')).toMatch(/3 \/ 5$/);
    await expect.poll(() => page.locator('[data-testid="pdf-search-mark"]').count()).toBe(1);
    await expect.poll(async () => overlaps(await boxOf(page, '[data-testid="pdf-search-mark"]'), await boxOf(page, '[data-testid="pdf-text-layer"] span:has-text("Rotated page three")'))).toBe(true);
    await page.fill('[data-testid="pdf-search-input"]', "zzz");
    await expect.poll(() => page.textContent('[data-testid="pdf-search-status"]')).toBe(noMatch);
    expect(await page.locator('[data-testid="pdf-search-mark"]').count()).toBe(0);
    await page.press('[data-testid="pdf-search-input"]', "Escape");
    expect(errors).toEqual([]);
    await page.close();
  });
}

for (const [language, noteKind, boxKind] of [
  ["tr", "Yapışkan not · P1", "Metin kutusu · P1"],
  ["en", "Sticky note · P1", "Text box · P1"],
] as const) {
  hostTest(`${language}: Ctrl+A selects the page's text, keys after a selection do nothing, new notes start empty and take the typing`, async () => {
    const { page, errors } = await openReview(language, `keys-${language}`);
    const count = () => page.textContent('[data-testid="pdf-status-annotations"]').then((t) => Number(/(\d+)$/.exec(t ?? "")?.[1]));
    await page.click('[data-testid="pdf-viewport"]', { position: { x: 4, y: 4 } });
    await page.keyboard.press("Control+a");
    const selected = await page.evaluate(() => String(window.getSelection()));
    expect(selected).toContain("Page one: alpha ABC");
    expect(selected).not.toContain("PDF");
    // A copy of it gives another program the lines one under the other, not run together.
    const copied = await page.evaluate(() => {
      const data = new DataTransfer();
      document.activeElement?.dispatchEvent(new ClipboardEvent("copy", { clipboardData: data, bubbles: true, cancelable: true }));
      return data.getData("text/plain");
    });
    expect(copied).toContain("Page one: alpha ABC\nSecond line abc text");
    // Letters typed now are not commands: no note, no ink, no turn, no zoom.
    const zoom = await page.textContent('[data-testid="pdf-zoom-label"]');
    for (const key of ["p", "i", "m", "t", "h", "r", "+", "w"]) await page.keyboard.press(key);
    expect(await count()).toBe(0);
    expect(await page.getAttribute('[data-testid="pdf-ink-toggle"]', "class")).not.toContain("active");
    expect(await page.getAttribute('[data-testid="pdf-rotate-btn"]', "title")).toMatch(/\(0°\)$/);
    expect(await page.textContent('[data-testid="pdf-zoom-label"]')).toBe(zoom);
    expect(await page.$('[data-testid="pdf-page-right"]')).toBeNull();

    // Once the selection is gone the keys are commands again: M places a note, open and empty.
    await page.click('[data-testid="pdf-viewport"]', { position: { x: 4, y: 4 } });
    await page.evaluate(() => window.getSelection()?.removeAllRanges());
    await page.keyboard.press("m");
    await page.waitForSelector('[data-testid="pdf-note-editor"]');
    expect(await page.inputValue('[data-testid="pdf-note-editor"]')).toBe("");
    await page.keyboard.type("Merhaba not");
    expect(await page.inputValue('[data-testid="pdf-note-editor"]')).toBe("Merhaba not");
    await page.keyboard.press("Escape");
    // The ribbon's text box too.
    await page.click('[data-testid="pdf-add-text-btn"]');
    await page.waitForSelector('[data-testid="pdf-note-editor"]');
    expect(await page.inputValue('[data-testid="pdf-note-editor"]')).toBe("");
    await page.keyboard.type("Kutu metni");
    await page.keyboard.press("Escape");
    expect(await count()).toBe(2);
    const cards = await page.$$eval('[data-testid="pdf-ann-card"]', (els) => els.map((e) => ({ head: e.querySelector("button")?.textContent, text: (e.querySelector("textarea") as HTMLTextAreaElement | null)?.value })));
    expect(cards).toEqual([
      { head: noteKind, text: "Merhaba not" },
      { head: boxKind, text: "Kutu metni" },
    ]);
    // The typing fired no command: still two annotations, no ink, no turn.
    expect(await page.getAttribute('[data-testid="pdf-ink-toggle"]', "class")).not.toContain("active");
    expect(errors).toEqual([]);
    await page.close();
  });
}

hostTest("Ctrl with + (or =), - and 0 and Ctrl+wheel zoom the page; the wheel alone scrolls it", async () => {
  const { page, errors } = await openReview("tr", "zoom");
  const zoom = () => page.textContent('[data-testid="pdf-zoom-label"]');
  await page.keyboard.press("Control+0");
  await expect.poll(zoom).toBe("100%");
  const keys = [
    ["Control+Equal", "115%"],
    ["Control+Shift+Equal", "130%"],
    ["Control+Minus", "115%"],
    ["Control+0", "100%"],
  ] as const;
  for (const [key, want] of keys) {
    await page.keyboard.press(key);
    await expect.poll(zoom).toBe(want);
  }
  const view = await boxOf(page, '[data-testid="pdf-viewport"]');
  await page.mouse.move(view.x + view.width / 2, view.y + view.height / 2);
  await page.keyboard.down("Control");
  await page.mouse.wheel(0, -100);
  await expect.poll(zoom).toBe("115%");
  // A touchpad's pinch comes in small pieces: they make one step together.
  for (let i = 0; i < 3; i++) await page.mouse.wheel(0, 15);
  await expect.poll(zoom).toBe("100%");
  await page.keyboard.up("Control");
  await page.mouse.wheel(0, 100);
  await expect.poll(() => page.$eval('[data-testid="pdf-viewport"]', (el) => el.scrollTop)).toBeGreaterThan(0);
  expect(await zoom()).toBe("100%");
  expect(errors).toEqual([]);
  await page.close();
});
