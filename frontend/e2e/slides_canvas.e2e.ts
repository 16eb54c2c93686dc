// The stage on the in-page back end: every insert, drags with grid and guides, each resize corner,
// rotation, a group of three, locks, text editing and both context menus near a window corner.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser } from "playwright-core";
import { launchBrowser, openApp, serveDist, toastTexts, type StaticSite } from "./harness";
import { boxPt, centreOf, dragBy, dragFrom, newest, openEmptySlide, PNG_FILE, SCALE, stageIds } from "./slides_helpers";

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

test("every insert lands on the slide; drags snap to the grid, then to guides", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await openEmptySlide(page);

  await page.click('[data-testid="slides-add-text-btn"]');
  const text = await newest(page, "txt-");
  expect(await boxPt(page, text)).toEqual({ x: 120, y: 180, w: 420, h: 90 });

  // Grid on: 17 points to the right rounds to the nearest 12.
  await page.click('[data-testid="slides-status-grid-btn"]');
  await dragBy(page, el(text), 17 * SCALE, 0);
  expect((await boxPt(page, text)).x).toBe(132);

  // Grid off: a centre 5 points from the slide's centre line snaps onto it, with the guide shown.
  await page.click('[data-testid="slides-status-grid-btn"]');
  const c = await centreOf(page, el(text));
  let guideSeen = false;
  await dragFrom(page, c.x, c.y, 143 * SCALE, 0, {
    during: async () => {
      guideSeen = (await page.$('[data-testid="slide-guide-x"]')) !== null;
    },
  });
  expect(guideSeen).toBe(true);
  expect((await boxPt(page, text)).x).toBe(270);
  expect(await page.$('[data-testid="slide-guide-x"]')).toBeNull();

  // The insert tab's contents and shapes, and a picture through the file chooser.
  await page.click('[data-testid="ribbon-tab-insert"]');
  for (const id of ["add-table", "add-chart", "add-rect", "add-ellipse", "add-triangle", "add-diamond", "add-star", "add-arrow", "add-callout", "add-line"]) {
    await page.click(`[data-testid="slides-${id}-btn"]`);
  }
  await page.setInputFiles('[data-testid="slides-image-input"]', PNG_FILE);
  await expect.poll(async () => (await stageIds(page)).filter((id) => id.startsWith("img-")).length).toBe(1);
  const ids = await stageIds(page);
  const count = (prefix: string) => ids.filter((id) => id.startsWith(prefix)).length;
  expect([count("txt-"), count("tbl-"), count("cht-"), count("shp-"), count("img-")]).toEqual([1, 1, 1, 8, 1]);
  expect(new Set(ids).size).toBe(ids.length);
  expect(await page.$$eval(`${el(await newest(page, "img-"))} img`, (imgs) => imgs.map((i) => (i as HTMLImageElement).src.slice(0, 22)))).toEqual(["data:image/png;base64,"]);
  expect(await page.$$('[data-testid="slides-active-canvas"] [data-testid="slide-el-' + (await newest(page, "cht-")) + '"] svg rect')).toHaveLength(4);
  expect(errors).toEqual([]);
  await page.close();
});

test("each resize corner and rotation with and without Shift", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await openEmptySlide(page);
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="slides-add-rect-btn"]');
  const id = await newest(page, "shp-");
  expect(await boxPt(page, id)).toEqual({ x: 260, y: 180, w: 240, h: 120 });
  const corner = async (c: string, dx: number, dy: number) => {
    const p = await centreOf(page, `[data-testid="slide-resize-${c}"]`);
    await dragFrom(page, p.x, p.y, dx * SCALE, dy * SCALE);
  };
  await corner("se", 100, 50);
  expect(await boxPt(page, id)).toEqual({ x: 260, y: 180, w: 340, h: 170 });
  await corner("nw", -60, -40);
  expect(await boxPt(page, id)).toEqual({ x: 200, y: 140, w: 400, h: 210 });
  await corner("ne", -100, 30);
  expect(await boxPt(page, id)).toEqual({ x: 200, y: 170, w: 300, h: 180 });
  await corner("sw", 500, 0);
  expect(await boxPt(page, id)).toEqual({ x: 460, y: 170, w: 40, h: 180 });

  const rotation = () => page.$eval(el(id), (e) => (e as HTMLElement).style.transform);
  const centre = await centreOf(page, el(id));
  const handle = await centreOf(page, '[data-testid="slide-rotate-handle"]');
  const angle = (deg: number) => ({ x: centre.x + 120 * Math.sin((deg * Math.PI) / 180) - handle.x, y: centre.y - 120 * Math.cos((deg * Math.PI) / 180) - handle.y });
  const to20 = angle(20);
  await dragFrom(page, handle.x, handle.y, to20.x, to20.y);
  expect(await rotation()).toBe("rotate(20deg)");
  const h2 = await centreOf(page, '[data-testid="slide-rotate-handle"]');
  const to50 = { x: centre.x + 120 * Math.sin((50 * Math.PI) / 180) - h2.x, y: centre.y - 120 * Math.cos((50 * Math.PI) / 180) - h2.y };
  await dragFrom(page, h2.x, h2.y, to50.x, to50.y, { shift: true });
  expect(await rotation()).toBe("rotate(45deg)");
  // The whole rotation gesture is one undo step.
  await page.keyboard.press("Control+z");
  await expect.poll(rotation).toBe("rotate(20deg)");
  expect(errors).toEqual([]);
  await page.close();
});

test("a group of three moves together; locks hold; text edits; menus stay inside a small window", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await openEmptySlide(page);
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="slides-add-ellipse-btn"]');
  const a = await newest(page, "shp-");
  // Move each new one apart so that they do not overlap.
  await dragBy(page, el(a), -200 * SCALE, -150 * SCALE);
  await page.click('[data-testid="slides-add-diamond-btn"]');
  const b = await newest(page, "shp-");
  await dragBy(page, el(b), 200 * SCALE, -150 * SCALE);
  await page.click('[data-testid="slides-add-star-btn"]');
  const c = await newest(page, "shp-");
  await dragBy(page, el(c), 0, 150 * SCALE);
  const before = await Promise.all([a, b, c].map((id) => boxPt(page, id)));

  await page.click(el(a));
  // The bar of the selected elements comes over the stage and leaves the slide under the pointer.
  const slideTop = async () => (await page.locator('[data-testid="slides-active-canvas"]').boundingBox())!.y;
  const top = await slideTop();
  await page.click(el(b), { modifiers: ["Shift"] });
  await page.waitForSelector('[data-testid="slides-multi-bar"]');
  expect(await slideTop()).toBe(top);
  // Neither it nor the find bar is printed with the slide.
  await page.click('[data-testid="ribbon-tab-home"]');
  await page.click('[data-testid="slides-find-toggle"]');
  const bars = ["slides-multi-bar", "slides-find-bar"];
  const shown = () => Promise.all(bars.map(async (b) => `${b}:${await page.isVisible(`[data-testid="${b}"]`)}`));
  expect(await shown()).toEqual(bars.map((b) => `${b}:true`));
  await page.emulateMedia({ media: "print" });
  expect(await shown()).toEqual(bars.map((b) => `${b}:false`));
  expect(await page.isVisible(el(b))).toBe(true);
  await page.emulateMedia({ media: "screen" });
  await page.click('[data-testid="slides-find-toggle"]');
  await page.click(el(c), { modifiers: ["Shift"] });
  await page.click('[data-testid="slides-group-btn"]');
  await expect.poll(() => toastTexts(page)).toContain("3 öğe gruplandı");
  await page.click('[data-testid="slides-active-canvas"]', { position: { x: 5, y: 5 } });
  await page.click(el(b));
  expect(await page.$$('[data-multi-selected="true"]')).toHaveLength(3);

  // Lock c through the element menu, then drag a: b follows, c stays.
  await page.click(el(c), { button: "right" });
  await page.click('[data-testid="slides-ctx-lock"]');
  await dragBy(page, el(a), 20 * SCALE, 10 * SCALE);
  const after = await Promise.all([a, b, c].map((id) => boxPt(page, id)));
  expect(after[0].x - before[0].x).toBe(after[1].x - before[1].x);
  expect(after[0].x).not.toBe(before[0].x);
  expect(after[2]).toEqual(before[2]);
  // A locked element does not move and cannot be deleted.
  await dragBy(page, el(c), 40, 0);
  expect(await boxPt(page, c)).toEqual(before[2]);
  await page.click(el(c));
  await page.keyboard.press("Delete");
  await expect.poll(() => toastTexts(page)).toContain("Öğe kilitli (taşıma/silme kapalı)");
  expect(await stageIds(page)).toContain(c);

  // Text editing: a double-click opens the editor, the typed run is one undo step.
  await page.click('[data-testid="ribbon-tab-home"]');
  await page.click('[data-testid="slides-add-text-btn"]');
  const t = await newest(page, "txt-");
  await page.dblclick(el(t));
  await page.fill('[data-testid="slide-text-editor"]', "");
  await page.keyboard.type("Merhaba");
  await page.click('[data-testid="slides-active-canvas"]', { position: { x: 5, y: 5 } });
  expect(await page.textContent(el(t))).toBe("Merhaba");
  await page.keyboard.press("Control+z");
  await expect.poll(() => page.textContent(el(t))).toBe("Yeni Metin Kutusu (çift tıklayıp düzenle)");

  // Both menus near the bottom-right corner of a small window stay 12 pixels inside it.
  await page.setViewportSize({ width: 900, height: 560 });
  for (const toggle of ["inspector", "filmstrip"]) await page.click(`[data-testid="slides-toggle-${toggle}-btn"]`);
  await page.click('[data-testid="slides-notes-toggle"]');
  const slideBox = (await page.locator('[data-testid="slides-active-canvas"]').boundingBox())!;
  const areaBox = (await page.locator(".vm-slides-canvas-area").boundingBox())!;
  const view = page.viewportSize()!;
  const x = Math.min(slideBox.x + slideBox.width, areaBox.x + areaBox.width) - 20;
  const y = Math.min(slideBox.y + slideBox.height, areaBox.y + areaBox.height) - 20;
  expect(view.width - x).toBeLessThan(200);
  const inside = async (testId: string) => {
    // Notices sit in the same corner: wait until the last one has gone.
    await expect.poll(() => page.locator(".vm-toast").count(), { timeout: 5000 }).toBe(0);
    await page.mouse.click(x, y, { button: "right" });
    const menu = (await page.locator(`[data-testid="${testId}"]`).boundingBox())!;
    expect(menu.x + menu.width).toBeLessThanOrEqual(view.width - 12 + 0.5);
    expect(menu.y + menu.height).toBeLessThanOrEqual(view.height - 12 + 0.5);
    await page.keyboard.press("Escape");
    await expect.poll(() => page.$(`[data-testid="${testId}"]`)).toBeNull();
  };
  await inside("slides-canvas-context-menu");
  // With the text box filling the slide the same point lies on an element.
  await page.click(el(t));
  await page.click('[data-testid="slides-toggle-inspector-btn"]');
  await page.click('[data-testid="slides-fit-canvas-btn"]');
  await page.click('[data-testid="slides-toggle-inspector-btn"]');
  await inside("slides-context-menu");
  expect(errors).toEqual([]);
  await page.close();
});
