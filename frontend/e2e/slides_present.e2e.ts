// Presenting and handing out a deck in the real page (Turkish interface): the slide show, QR codes, exports, the
// deck check, the animation pane, diagrams, layouts, outline, sorter, find and comments.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openApp, serveDist, toastTexts, watchErrors, type StaticSite } from "./harness";
import { boxPt, newest, openPitchDeck, stageIds } from "./slides_helpers";

let site: StaticSite;
let browser: Browser;
const dir = mkdtempSync(join(tmpdir(), "velmora-present-"));

beforeAll(async () => {
  site = await serveDist();
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
  rmSync(dir, { recursive: true, force: true });
});

const id = (x: string) => `[data-testid="${x}"]`;
const text = (page: Page, x: string) => page.textContent(id(x));

test("the slide show: hidden slides, builds, digits, screens, the Escape ladder", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.click(id("home-new-slides"));
  await page.waitForSelector(id("slides-active-canvas"));
  const start = await page.locator('[data-testid^="slides-thumb-"]:not([data-testid*="btn"])').count();
  for (let i = start; i < 5; i++) await page.click(id("slides-new-slide-btn"));
  for (const h of [0, 3]) {
    await page.click(id(`slides-thumb-${h}`));
    await page.click(id("slides-hide-btn"));
  }
  // Builds on the third slide: animate all its elements in order.
  await page.click(id("slides-thumb-2"));
  const elements = (await stageIds(page)).length;
  await page.click(id("slides-anim-pane-btn"));
  await page.click(id("slides-anim-auto-btn"));
  await page.click(id("slides-present-btn"));
  await expect.poll(() => text(page, "presenter-slide-badge")).toBe("Slayt 2 / 3");
  await expect.poll(() => text(page, "presenter-build-badge")).toBe(`▶ 0/${elements}`);
  await page.keyboard.press("ArrowRight");
  await expect.poll(() => text(page, "presenter-build-badge")).toBe(`▶ 1/${elements}`);
  await page.keyboard.press("7");
  await expect.poll(() => text(page, "presenter-slide-badge")).toBe("Slayt 3 / 3");
  await page.keyboard.press("b");
  await page.keyboard.press("Home");
  await expect.poll(() => page.getAttribute(id("presenter-screen"), "data-screen")).toBe("black");
  await page.keyboard.press("1");
  await expect.poll(() => page.$(id("presenter-screen"))).toBeNull();
  await expect.poll(() => text(page, "presenter-slide-badge")).toBe("Slayt 1 / 3");

  await page.click(id("presenter-timings-btn"));
  await page.keyboard.press("g");
  await expect.poll(() => page.isVisible(id("presenter-timings-modal"))).toBe(true);
  await expect.poll(() => page.isVisible(id("presenter-grid-overlay"))).toBe(true);
  await page.keyboard.press("Escape");
  await expect.poll(() => page.$(id("presenter-timings-modal"))).toBeNull();
  await page.keyboard.press("Escape");
  await expect.poll(() => page.$(id("presenter-grid-overlay"))).toBeNull();
  await page.keyboard.press("Escape");
  await expect.poll(() => page.$(id("slides-presenter-overlay"))).toBeNull();

  await page.click(id("ribbon-tab-slideshow"));
  await page.click(id("slides-present-start-btn"));
  await expect.poll(() => text(page, "presenter-slide-badge")).toBe("Slayt 1 / 3");
  // The slide fits the window whole.
  const stage = (await page.locator(id("presenter-stage")).boundingBox())!;
  const canvas = (await page.locator(`${id("presenter-stage")} ${id("presenter-ink-layer")}`).boundingBox())!;
  expect(canvas.width).toBeLessThanOrEqual(stage.width);
  expect(canvas.height).toBeLessThanOrEqual(stage.height);
  await page.keyboard.press("Escape");
  await expect.poll(() => page.$(id("slides-presenter-overlay"))).toBeNull();
  // From a hidden slide the show opens at the next visible one.
  await page.click(id("slides-thumb-3"));
  await page.click(id("slides-present-btn"));
  await expect.poll(() => text(page, "presenter-slide-badge")).toBe("Slayt 3 / 3");
  await page.keyboard.press("Escape");
  expect(errors).toEqual([]);
  await page.close();
});

test("timings, their copy and autoplay run on a stopped clock", async () => {
  const context = await browser.newContext({ viewport: { width: 1380, height: 880 }, permissions: ["clipboard-read", "clipboard-write"] });
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.clock.install();
  await page.goto(site.url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  // From here on time moves only when the test moves it.
  await page.clock.pauseAt(Date.now() + 60_000);
  await page.click(id("home-new-slides"));
  await page.waitForSelector(id("slides-active-canvas"));
  await page.click(id("slides-new-slide-btn"));
  await page.click(id("slides-thumb-0"));
  await page.click(id("slides-present-btn"));
  await page.waitForSelector(id("slides-presenter-overlay"));

  await page.clock.runFor(90_000);
  await expect.poll(() => text(page, "presenter-timer-reset")).toBe("01:30");
  await page.keyboard.press("ArrowRight");
  await page.clock.runFor(30_000);
  await expect.poll(() => text(page, "presenter-timer-reset")).toBe("02:00");
  await expect.poll(() => text(page, "presenter-timings-btn")).toBe("00:30");
  await page.click(id("presenter-timings-btn"));
  const rows = () => page.$$eval('[data-testid="presenter-timings-row"]', (els) => els.map((e) => (e.textContent ?? "").replace(/^#\d+.*?(\d\d:\d\d)/, "$1")));
  await expect.poll(() => text(page, "presenter-timings-total")).toBe("Toplam: 02:00");
  expect(await rows()).toEqual(["01:30 (75%)", "00:30 (25%)"]);
  await page.click(id("presenter-timings-copy-btn"));
  await expect.poll(() => text(page, "presenter-timings-copy-btn")).toBe("Kopyalandı!");
  const copied = (await page.evaluate(() => navigator.clipboard.readText())).split("\n");
  expect(copied[0]).toMatch(/^# .+ — Prova Süreleri \(02:00\)$/);
  expect(copied.slice(1).map((l) => l.replace(/^- #(\d) .*: /, "#$1 "))).toEqual(["#1 01:30 (75%)", "#2 00:30 (25%)"]);
  await page.keyboard.press("Escape");
  await expect.poll(() => page.$(id("presenter-timings-modal"))).toBeNull();

  // Autoplay wraps from the last slide to the first, whole slides at a time.
  await page.selectOption(id("presenter-autoplay-interval"), "3");
  await page.click(id("presenter-autoplay-btn"));
  await page.clock.runFor(2_900);
  await expect.poll(() => text(page, "presenter-slide-badge")).toBe("Slayt 2 / 2");
  await page.clock.runFor(200);
  await expect.poll(() => text(page, "presenter-slide-badge")).toBe("Slayt 1 / 2");
  await page.clock.runFor(3_000);
  await expect.poll(() => text(page, "presenter-slide-badge")).toBe("Slayt 2 / 2");
  await page.click(id("presenter-autoplay-btn"));
  await page.clock.runFor(10_000);
  await expect.poll(() => text(page, "presenter-slide-badge")).toBe("Slayt 2 / 2");
  await expect.poll(() => text(page, "presenter-timer-reset")).toBe("02:16");
  await page.click(id("presenter-timer-reset"));
  await expect.poll(() => text(page, "presenter-timer-reset")).toBe("00:00");
  expect(errors).toEqual([]);
  await context.close();
});

function zbar(png: Buffer, inverted = false): string {
  const file = join(dir, `qr-${Date.now()}.png`);
  writeFileSync(file, png);
  return execFileSync("zbarimg", ["--quiet", "--raw", "-Sbinary", ...(inverted ? ["-Stest-inverted"] : []), file]).toString("utf8");
}

test("QR codes are inserted at the corner and read back", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.click(id("home-new-slides"));
  await page.waitForSelector(id("slides-active-canvas"));
  await page.click(id("ribbon-tab-insert"));
  for (const [preset, inverted] of [["classic", false], ["inverted", true]] as const) {
    await page.click(id("slides-qr-btn"));
    await page.fill(id("slides-qr-input"), "https://örnek.example/sunum");
    await page.click(id(`slides-qr-preset-${preset}`));
    await expect.poll(() => text(page, "slides-qr-version")).toBe("V3 · 29×29");
    await page.click(id("slides-qr-insert-btn"));
    const qr = await newest(page, "qr-");
    expect(await boxPt(page, qr)).toEqual({ x: 752, y: 332, w: 168, h: 168 });
    const src = await page.getAttribute(`[data-testid="slide-el-${qr}"] img`, "src");
    expect(zbar(Buffer.from(src!.split(",")[1], "base64"), inverted)).toBe("https://örnek.example/sunum");
  }
  await expect.poll(async () => (await toastTexts(page)).some((t) => t.includes("QR kod slayta eklendi"))).toBe(true);
  expect(errors).toEqual([]);
  await page.close();
});

test("exports: PNG download, handout tab, deck check, diagrams, layouts, outline, sorter, find, comments", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.click(id("home-new-slides"));
  await page.waitForSelector(id("slides-active-canvas"));

  const [download] = await Promise.all([page.waitForEvent("download"), page.click(id("slides-export-png-btn"))]);
  const file = join(dir, download.suggestedFilename());
  await download.saveAs(file);
  expect(download.suggestedFilename()).toMatch(/-slide-1\.png$/);
  expect(execFileSync("identify", ["-format", "%w %h", file]).toString()).toBe("1920 1080");
  const pixel = execFileSync("convert", [file, "-format", "%[pixel:p{3,3}]", "info:"]).toString();
  const shown = await page.$eval(id("slides-active-canvas"), (e) => getComputedStyle(e).backgroundColor);
  const rgb = (s: string) => (s.match(/\d+/g) ?? []).slice(0, 3).map(Number);
  expect(rgb(pixel)).toEqual(rgb(shown));

  // Diagrams and layouts.
  await page.click(id("ribbon-tab-insert"));
  const before = (await stageIds(page)).length;
  await page.click(id("slides-smartart-process"));
  expect((await stageIds(page)).length).toBe(before + 7);
  await page.click(id("ribbon-tab-design"));
  await page.selectOption(id("slides-layout-select"), "blank");
  expect(await stageIds(page)).toEqual([]);
  expect(await page.inputValue(id("slides-layout-select"))).toBe("");
  await page.selectOption(id("slides-layout-select"), "twoCol");
  expect((await stageIds(page)).length).toBe(3);

  // The deck check finds the untitled second slide and jumps there.
  await page.click(id("ribbon-tab-home"));
  await page.click(id("slides-new-slide-btn"));
  await page.click(id("slides-audit-btn"));
  await expect.poll(() => page.isVisible(id("slides-audit-modal"))).toBe(true);
  await page.keyboard.press("Escape");

  // Outline: typing a title renames the slide everywhere.
  await page.click(id("slides-outline-tab"));
  await page.fill(id("slides-outline-title-0"), "İstanbul q1");
  await page.click(id("slides-find-toggle"));
  await page.fill(id("slides-find-input"), "Q1");
  await expect.poll(() => text(page, "slides-find-count")).toBe("1 / 1");
  await page.fill(id("slides-replace-input"), "$1");
  await page.click(id("slides-replace-all-btn"));
  expect(await page.inputValue(id("slides-outline-title-0"))).toBe("İstanbul $1");
  await expect.poll(async () => (await toastTexts(page)).some((t) => t.includes("2 eşleşme değiştirildi"))).toBe(true);

  // Sorter: reverse, then back to normal view.
  await page.click(id("slides-sorter-toggle"));
  await page.click(id("slides-reverse-order-btn"));
  expect(await page.textContent(id("sorter-slide-1"))).toContain("#2 · İstanbul $1");
  await page.dblclick(id("sorter-slide-1"));
  await expect.poll(() => page.$(id("slides-sorter-grid"))).toBeNull();

  // Comments.
  await page.click(id("slides-comments-toggle"));
  await page.fill(id("slides-comment-input"), "<b>check</b>");
  await page.click(id("slides-comment-add-btn"));
  expect(await page.textContent(id("slides-comment-card"))).toContain("<b>check</b>");

  // The speaker handout opens as a text document.
  await page.click(id("ribbon-tab-slideshow"));
  await page.click(id("slides-handout-btn"));
  await page.waitForSelector('[data-kind="writer"]');
  await expect.poll(async () => (await toastTexts(page)).some((t) => t.includes("Verbrel'de açıldı"))).toBe(true);
  expect(errors).toEqual([]);
  await page.close();
});

test("the sorter reorders by dragging, hides, filters with Turkish case and unhides", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await openPitchDeck(page);
  await page.click(id("slides-new-slide-btn"));
  await page.fill(id("slides-inspector-title-input"), "İSTANBUL planı");
  await page.click(id("slides-sorter-toggle"));
  const captions = () =>
    page.$$eval('[data-testid^="sorter-slide-"]', (els) => els.map((e) => e.querySelector(":scope > div:last-child > span")?.textContent ?? ""));
  const before = (await captions()).map((c) => c.replace(/^#\d+ · /, ""));
  expect(before).toHaveLength(4);

  // The first card dropped on the last makes that slide the last one and the current one.
  await page.dragAndDrop(id("sorter-slide-0"), id("sorter-slide-3"));
  await expect.poll(captions).toEqual([before[1], before[2], before[3], before[0]].map((t, i) => `#${i + 1} · ${t}`));
  await expect.poll(() => page.inputValue(id("slides-jump-input"))).toBe("4");

  await page.click(`${id("sorter-slide-1")} ${id("sorter-hide-btn")}`);
  await expect.poll(() => page.$eval(id("sorter-slide-1"), (e) => getComputedStyle(e).opacity)).toBe("0.6");
  await expect.poll(() => text(page, "slides-unhide-all-btn")).toBe("Tümünü Göster (1)");
  // The buttons act without selecting their card.
  expect(await page.inputValue(id("slides-jump-input"))).toBe("4");

  await page.fill(id("slides-sorter-search"), "istanbul");
  await expect.poll(() => text(page, "slides-sorter-count")).toBe("1/4");
  expect(await captions()).toEqual(["#3 · İSTANBUL planı"]);
  await page.fill(id("slides-sorter-search"), "yokböyle");
  await expect.poll(() => page.textContent(id("slides-sorter-grid"))).toContain("Eşleşen slayt yok");
  await page.fill(id("slides-sorter-search"), "");
  await expect.poll(captions).toHaveLength(4);

  await page.click(id("slides-unhide-all-btn"));
  await expect.poll(() => page.$(id("slides-unhide-all-btn"))).toBeNull();
  expect(await page.$eval(id("sorter-slide-1"), (e) => getComputedStyle(e).opacity)).toBe("1");
  // A click makes a slide current and keeps the sorter.
  await page.click(id("sorter-slide-2"));
  await expect.poll(() => page.inputValue(id("slides-jump-input"))).toBe("3");
  await expect.poll(() => page.isVisible(id("slides-sorter-grid"))).toBe(true);
  expect(errors).toEqual([]);
  await page.close();
});

test("the animation pane orders builds and the deck check repairs what it can", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.click(id("home-new-slides"));
  await page.waitForSelector(id("slides-active-canvas"));
  await page.click(id("slides-add-text-btn"));
  await page.click(id("slides-anim-pane-btn"));
  await page.click(id("slides-anim-auto-btn"));
  const orders = () => page.$$eval('[data-testid="slides-anim-pane-order"]', (els) => els.map((e) => e.textContent));
  const labels = () => page.$$eval('[data-testid="slides-anim-pane-item"] button:nth-of-type(1)', (els) => els.map((e) => e.textContent));
  const n = (await orders()).length;
  expect(n).toBeGreaterThanOrEqual(2);
  expect(await orders()).toEqual(Array.from({ length: n }, (_, i) => `▶ ${i + 1}`));
  const first = (await labels())[0];
  await page.locator(id("slides-anim-move-down")).first().click();
  expect((await labels())[1]).toBe(first);
  await page.locator(id("slides-anim-remove")).first().click();
  expect(await orders()).toHaveLength(n - 1);
  expect(await text(page, "slides-anim-pane-btn")).toContain(String(n - 1));
  await page.click(id("slides-anim-clear-all"));
  await expect.poll(() => page.$(id("slides-anim-pane-item"))).toBeNull();

  // A box pushed off the slide is brought back inside by the deck check.
  const fields = page.locator('[data-testid="slides-inspector"] input[type="number"]');
  await fields.nth(0).fill("2000");
  await page.keyboard.press("Tab");
  await page.click(id("slides-audit-btn"));
  const kinds = () => page.$$eval('[data-testid="slides-audit-issue"]', (els) => els.map((e) => e.getAttribute("data-kind")));
  expect(await kinds()).toContain("outOfBounds");
  await page.click(id("slides-audit-fix-all-btn"));
  expect(await kinds()).not.toContain("outOfBounds");
  await page.keyboard.press("Escape");
  await expect.poll(() => page.$(id("slides-audit-modal"))).toBeNull();
  expect(errors).toEqual([]);
  await page.close();
});
