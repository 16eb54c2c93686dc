// Deck-wide work in the slide editor on the in-page back end: inspector, themes, backgrounds, logo,
// master, slide operations with the filmstrip, notes, jump, zoom, keys, and a tab switch.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openApp, serveDist, toastTexts, type StaticSite } from "./harness";
import { boxPt, inspectorNumbers, newest, openEmptySlide, openPitchDeck, PNG_FILE, stageIds } from "./slides_helpers";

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

const el = (id: string) => `[data-testid="slide-el-${id}"]`;
const canvasStyle = (page: Page) => page.$eval('[data-testid="slides-active-canvas"]', (e) => getComputedStyle(e).backgroundImage + "|" + getComputedStyle(e).backgroundColor);
const jump = (page: Page) => page.inputValue('[data-testid="slides-jump-input"]');

test("the inspector edits geometry, style, text and layers", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await openEmptySlide(page);
  await page.click('[data-testid="slides-add-text-btn"]');
  const id = await newest(page, "txt-");
  const fields = page.locator('[data-testid="slides-inspector"] input[type="number"]');
  await fields.nth(0).fill("");
  await fields.nth(2).fill("10");
  expect(await inspectorNumbers(page)).toEqual([0, 180, 24, 90]);
  await fields.nth(1).fill("1e999");
  expect((await boxPt(page, id)).y).toBe(0);
  await page.click('[data-testid="slides-fit-canvas-btn"]');
  expect(await boxPt(page, id)).toEqual({ x: 0, y: 0, w: 960, h: 540 });
  await page.click('[data-testid="slides-rotate-90-btn"]');
  expect(await page.$eval(el(id), (e) => (e as HTMLElement).style.transform)).toBe("rotate(90deg)");
  await page.click('[data-testid="slides-rotate-reset-btn"]');
  await page.click('[data-testid="slides-opacity-preset-50"]');
  expect(await page.$eval(el(id), (e) => (e as HTMLElement).style.opacity)).toBe("0.5");
  await page.click('[data-testid="slides-style-accent"]');
  expect(await page.$eval(el(id), (e) => getComputedStyle(e).backgroundColor)).toBe("rgb(56, 189, 248)");

  // Text tools: numbered list, then Turkish title case.
  await page.dblclick(el(id));
  await page.fill('[data-testid="slide-text-editor"]', "istanbul\nizmir");
  await page.click('[data-testid="slides-active-canvas"] >> nth=0', { position: { x: 2, y: 2 }, force: true });
  await page.click(el(id));
  await page.click('[data-testid="slides-number-list-btn"]');
  await page.click('[data-testid="slides-case-title-btn"]');
  expect(await page.textContent(el(id))).toBe("1. İstanbul\n2. İzmir");

  // Layers: a second element on top; moving it down renumbers both.
  await page.click('[data-testid="slides-add-text-btn"]');
  await page.click('[data-testid="slides-active-canvas"]', { position: { x: 2, y: 2 } });
  await page.keyboard.press("Escape");
  const rows = () => page.$$eval('[data-testid="slides-layer-item"]', (els) => els.map((e) => (e.textContent ?? "").replace(/\s+/g, " ")));
  expect((await rows())[0]).toContain("z2");
  await page.click('[data-testid="slides-layer-down-btn"] >> nth=0');
  expect((await rows()).map((r) => r.match(/z\d+/)![0])).toEqual(["z2", "z1"]);
  expect(await rows()).toEqual([expect.stringContaining("1. İstanbul"), expect.stringContaining("Yeni Metin")]);
  await page.click('[data-testid="slides-layer-lock-btn"] >> nth=0');
  expect(await page.$$('[data-testid="slides-layer-delete-btn"]')).toHaveLength(1);
  await page.click('[data-testid="slides-unlock-all-btn"]');
  expect(await page.$$('[data-testid="slides-layer-delete-btn"]')).toHaveLength(2);
  expect(errors).toEqual([]);
  await page.close();
});

test("themes, backgrounds, the brand logo and the master", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await openPitchDeck(page);
  await page.click('[data-testid="ribbon-tab-design"]');
  await page.selectOption('[data-testid="slides-theme-select"]', "Nordic Slate");
  await expect.poll(() => canvasStyle(page)).toBe("none|rgb(248, 250, 252)");
  await page.click('[data-testid="slides-bg-gradient-1"]');
  expect(await canvasStyle(page)).toContain("linear-gradient(135deg, rgb(15, 23, 42), rgb(49, 46, 129))");
  await page.setInputFiles('[data-testid="slides-bg-image-input"]', PNG_FILE);
  await expect.poll(() => page.getAttribute('[data-testid="slides-active-canvas"]', "data-has-bg-image")).toBe("true");
  await page.click('[data-testid="slides-bg-image-btn"]');
  expect(await page.getAttribute('[data-testid="slides-active-canvas"]', "data-has-bg-image")).toBeNull();
  await page.click('[data-testid="slides-apply-bg-all-btn"]');

  await page.setInputFiles('[data-testid="slides-logo-input"]', PNG_FILE);
  await expect.poll(() => stageIds(page)).toContain("brand-logo-0");
  expect(await boxPt(page, "brand-logo-0")).toEqual({ x: 856, y: 16, w: 84, h: 40 });
  await expect.poll(() => toastTexts(page)).toContain("Marka logosu 3 slayta uygulandı");
  await page.click('[data-testid="slides-thumb-2"]');
  expect(await stageIds(page)).toContain("brand-logo-2");
  await page.click('[data-testid="slides-brand-logo-btn"]');
  expect((await stageIds(page)).some((id) => id.startsWith("brand-logo-"))).toBe(false);

  await page.click('[data-testid="slides-master-btn"]');
  await page.fill('[data-testid="slides-master-name"]', "  ");
  await page.fill('[data-testid="slides-master-footer"]', "  Dranvik 2026  ");
  await page.check('[data-testid="slides-master-numbers"]');
  await page.check('[data-testid="slides-master-reset-bgs"]');
  await page.fill('[data-testid="slides-master-color-background"]', "#203040");
  await page.click('[data-testid="slides-master-apply-btn"]');
  expect(await page.textContent('[data-testid="slide-footer-badge"]')).toBe("Dranvik 2026");
  expect(await page.textContent('[data-testid="slide-number-badge"]')).toBe("3 / 3");
  expect(await page.textContent('[data-testid="slides-master-btn"]')).toBe("Nordic Slate");
  expect(await canvasStyle(page)).toBe("none|rgb(32, 48, 64)");
  // Escape closes the master without applying.
  await page.click('[data-testid="slides-master-btn"]');
  await page.fill('[data-testid="slides-master-name"]', "Başka");
  await page.keyboard.press("Escape");
  expect(await page.$('[data-testid="slides-master-modal"]')).toBeNull();
  expect(await page.textContent('[data-testid="slides-master-btn"]')).toBe("Nordic Slate");
  expect(errors).toEqual([]);
  await page.close();
});

test("slide operations, filmstrip drag, notes, jump, zoom and keys; a tab switch resets the editor", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await openPitchDeck(page);
  await page.click('[data-testid="slides-new-slide-btn"]');
  expect(await jump(page)).toBe("4");
  expect(await page.textContent(el(await newest(page, "el-")))).toContain("Ana fikir");
  await page.click('[data-testid="slides-dup-slide-btn"]');
  expect(await jump(page)).toBe("5");
  await expect.poll(() => toastTexts(page)).toContain("Etkin slayt çoğaltıldı");
  await page.click('[data-testid="slides-delete-slide-btn"]');
  expect(await jump(page)).toBe("4");
  await page.click('[data-testid="slides-move-up-btn"]');
  expect(await jump(page)).toBe("3");

  // Transitions: nothing plays until the preview; then each slide change plays the new slide's.
  const wrapperClass = () => page.$eval('[data-testid="slides-active-canvas"]', (e) => e.parentElement!.className);
  expect(await wrapperClass()).toBe("");
  await page.click('[data-testid="ribbon-tab-transitions"]');
  await page.click('[data-testid="slides-transition-zoom"]');
  await page.click('[data-testid="slides-preview-transition-btn"]');
  expect(await wrapperClass()).toBe("vm-transition-zoom");
  await page.click('[data-testid="slides-transition-all-btn"]');
  await page.click('[data-testid="slides-thumb-0"]');
  expect(await wrapperClass()).toBe("vm-transition-zoom");
  await page.click('[data-testid="slides-thumb-2"]');
  await page.click('[data-testid="ribbon-tab-home"]');

  // Dragging the first card onto the third moves that slide to place 3.
  const titleOf = async (i: number) => ((await page.textContent(`[data-testid="slides-thumb-${i}"]`)) ?? "").replace(/^#\d+/, "");
  const first = await titleOf(1);
  await page.dragAndDrop('[data-testid="slides-thumb-0"]', '[data-testid="slides-thumb-2"]');
  await expect.poll(() => jump(page)).toBe("3");
  expect(await titleOf(0)).toBe(first);

  // Notes: one typing run is one undo step; the counter follows.
  await page.fill("#vm-slide-notes-input", "");
  await page.click('[data-testid="slides-active-canvas"]', { position: { x: 2, y: 2 } });
  await page.click("#vm-slide-notes-input");
  await page.keyboard.type("bir iki üç");
  expect(await page.textContent('[data-testid="slides-notes-wc"]')).toBe("3 kelime · 10 karakter");
  await page.click('[data-testid="slides-active-canvas"]', { position: { x: 2, y: 2 } });
  await page.keyboard.press("Control+z");
  await expect.poll(() => page.inputValue("#vm-slide-notes-input")).toBe("");

  // Jump: out of range restores, in range shows; keys move between slides.
  await page.fill('[data-testid="slides-jump-input"]', "99");
  await page.keyboard.press("Enter");
  expect(await jump(page)).toBe("3");
  await page.fill('[data-testid="slides-jump-input"]', "1");
  await page.keyboard.press("Enter");
  expect(await jump(page)).toBe("1");
  await page.keyboard.press("End");
  expect(await jump(page)).toBe("4");
  await page.keyboard.press("PageUp");
  expect(await jump(page)).toBe("3");
  await page.keyboard.press("Home");
  expect(await jump(page)).toBe("1");

  // Zoom: "−" stops at 55 %; the percentage button resets it.
  for (let i = 0; i < 6; i++) await page.click('[data-testid="slides-zoom-out"]');
  expect(await page.textContent('[data-testid="slides-zoom-reset"]')).toBe("55%");
  // The box settles after the last click's re-render; layout snaps it to a sub-pixel grid.
  await expect
    .poll(async () => (await page.locator('[data-testid="slides-active-canvas"]').boundingBox())!.width)
    .toBeCloseTo(960 * 0.385, 0);
  await page.click('[data-testid="slides-zoom-reset"]');

  // Keys on elements: select all, nudge, duplicate, delete.
  await page.click('[data-testid="slides-active-canvas"]', { position: { x: 2, y: 2 } });
  await page.keyboard.press("Control+a");
  const ids = await stageIds(page);
  expect(await page.$$('[data-multi-selected="true"]')).toHaveLength(ids.length);
  const x0 = (await boxPt(page, ids[0])).x;
  await page.keyboard.press("Shift+ArrowRight");
  expect((await boxPt(page, ids[0])).x).toBe(x0 + 16);
  await page.keyboard.press("Escape");
  await page.click(el(ids[0]));
  await page.keyboard.press("Control+d");
  expect(await stageIds(page)).toHaveLength(ids.length + 1);
  await page.keyboard.press("Delete");
  expect(await stageIds(page)).toHaveLength(ids.length);

  // Lock an element, then switch to the hub and back: no selection, no locks.
  await page.click(el(ids[0]));
  await page.click('[data-testid="slides-lock-el-btn"]');
  await page.click('[data-testid="nav-home-btn"]');
  await page.click(".vm-tab >> nth=0");
  await page.waitForSelector('[data-testid="slides-active-canvas"]');
  expect(await jump(page)).toBe("1");
  expect(await page.$('[data-testid="slide-rotate-handle"]')).toBeNull();
  await page.click(el(ids[0]));
  expect(await page.textContent('[data-testid="slides-lock-el-btn"]')).toBe("Kilitle");
  expect(errors).toEqual([]);
  await page.close();
});
