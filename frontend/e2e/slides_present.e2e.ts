// Presenting and handing out a deck in the real page (Turkish interface): the slide show, QR codes, exports, the
// deck check, the animation pane, diagrams, layouts, outline, sorter, find and comments.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openApp, serveDist, toastTexts, type StaticSite } from "./harness";
import { boxPt, newest, stageIds } from "./slides_helpers";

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
  expect(await text(page, "presenter-slide-badge")).toBe("Slayt 2 / 3");
  expect(await text(page, "presenter-build-badge")).toBe(`▶ 0/${elements}`);
  await page.keyboard.press("ArrowRight");
  expect(await text(page, "presenter-build-badge")).toBe(`▶ 1/${elements}`);
  await page.keyboard.press("7");
  expect(await text(page, "presenter-slide-badge")).toBe("Slayt 3 / 3");
  await page.keyboard.press("b");
  await page.keyboard.press("Home");
  expect(await page.getAttribute(id("presenter-screen"), "data-screen")).toBe("black");
  await page.keyboard.press("1");
  expect(await page.$(id("presenter-screen"))).toBeNull();
  expect(await text(page, "presenter-slide-badge")).toBe("Slayt 1 / 3");

  await page.click(id("presenter-timings-btn"));
  await page.keyboard.press("g");
  expect(await page.isVisible(id("presenter-timings-modal"))).toBe(true);
  expect(await page.isVisible(id("presenter-grid-overlay"))).toBe(true);
  await page.keyboard.press("Escape");
  expect(await page.$(id("presenter-timings-modal"))).toBeNull();
  await page.keyboard.press("Escape");
  expect(await page.$(id("presenter-grid-overlay"))).toBeNull();
  await page.keyboard.press("Escape");
  expect(await page.$(id("slides-presenter-overlay"))).toBeNull();

  await page.click(id("ribbon-tab-slideshow"));
  await page.click(id("slides-present-start-btn"));
  expect(await text(page, "presenter-slide-badge")).toBe("Slayt 1 / 3");
  // The slide fits the window whole.
  const stage = (await page.locator(id("presenter-stage")).boundingBox())!;
  const canvas = (await page.locator(`${id("presenter-stage")} ${id("presenter-ink-layer")}`).boundingBox())!;
  expect(canvas.width).toBeLessThanOrEqual(stage.width);
  expect(canvas.height).toBeLessThanOrEqual(stage.height);
  await page.keyboard.press("Escape");
  expect(errors).toEqual([]);
  await page.close();
});

test("autoplay and the timer run on the clock", async () => {
  const page = await browser.newPage({ viewport: { width: 1380, height: 880 } });
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.clock.install();
  await page.goto(site.url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  await page.click(id("home-new-slides"));
  await page.waitForSelector(id("slides-active-canvas"));
  await page.click(id("slides-new-slide-btn"));
  await page.click(id("slides-thumb-0"));
  await page.click(id("slides-present-btn"));
  await page.selectOption(id("presenter-autoplay-interval"), "3");
  await page.click(id("presenter-autoplay-btn"));
  await page.clock.runFor(3100);
  expect(await text(page, "presenter-slide-badge")).toBe("Slayt 2 / 2");
  await page.clock.runFor(3000);
  expect(await text(page, "presenter-slide-badge")).toBe("Slayt 1 / 2");
  expect(await text(page, "presenter-timer-reset")).toBe("00:06");
  expect(errors).toEqual([]);
  await page.close();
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
    expect(await text(page, "slides-qr-version")).toBe("V3 · 29×29");
    await page.click(id("slides-qr-insert-btn"));
    const qr = await newest(page, "qr-");
    expect(await boxPt(page, qr)).toEqual({ x: 752, y: 332, w: 168, h: 168 });
    const src = await page.getAttribute(`[data-testid="slide-el-${qr}"] img`, "src");
    expect(zbar(Buffer.from(src!.split(",")[1], "base64"), inverted)).toBe("https://örnek.example/sunum");
  }
  expect((await toastTexts(page)).some((t) => t.includes("QR kod slayta eklendi"))).toBe(true);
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
  expect(await page.isVisible(id("slides-audit-modal"))).toBe(true);
  await page.keyboard.press("Escape");

  // Outline: typing a title renames the slide everywhere.
  await page.click(id("slides-outline-tab"));
  await page.fill(id("slides-outline-title-0"), "İstanbul q1");
  await page.click(id("slides-find-toggle"));
  await page.fill(id("slides-find-input"), "Q1");
  expect(await text(page, "slides-find-count")).toBe("1 / 1");
  await page.fill(id("slides-replace-input"), "$1");
  await page.click(id("slides-replace-all-btn"));
  expect(await page.inputValue(id("slides-outline-title-0"))).toBe("İstanbul $1");
  expect((await toastTexts(page)).some((t) => t.includes("2 eşleşme değiştirildi"))).toBe(true);

  // Sorter: reverse, then back to normal view.
  await page.click(id("slides-sorter-toggle"));
  await page.click(id("slides-reverse-order-btn"));
  expect(await page.textContent(id("sorter-slide-1"))).toContain("#2 · İstanbul $1");
  await page.dblclick(id("sorter-slide-1"));
  expect(await page.$(id("slides-sorter-grid"))).toBeNull();

  // Comments.
  await page.click(id("slides-comments-toggle"));
  await page.fill(id("slides-comment-input"), "<b>check</b>");
  await page.click(id("slides-comment-add-btn"));
  expect(await page.textContent(id("slides-comment-card"))).toContain("<b>check</b>");

  // The speaker handout opens as a text document.
  await page.click(id("ribbon-tab-slideshow"));
  await page.click(id("slides-handout-btn"));
  await page.waitForSelector('[data-kind="writer"]');
  expect((await toastTexts(page)).some((t) => t.includes("Verbrel'de açıldı"))).toBe(true);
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
  expect(await page.$(id("slides-anim-pane-item"))).toBeNull();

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
  expect(await page.$(id("slides-audit-modal"))).toBeNull();
  expect(errors).toEqual([]);
  await page.close();
});
