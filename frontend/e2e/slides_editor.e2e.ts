// The slide editor on the in-page back end, driven through its real interface.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser } from "playwright-core";
import { launchBrowser, openApp, serveDist, toastTexts, type StaticSite } from "./harness";
import { boxPt, dragBy, newest, openPitchDeck, stageIds } from "./slides_helpers";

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

test("text typed onto a selected text box, with or without a key press, starts its editing with every letter", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.click('[data-testid="home-new-slides"]');
  const title = page.locator('[data-testid^="slide-el-"]').first();
  const before = (await title.textContent()) ?? "";
  await title.click();
  // An input method or on-screen keyboard: an insertText input event and no key event.
  await page.keyboard.insertText("Çay");
  const editor = page.locator('[data-testid="slide-text-editor"]');
  await expect.poll(() => editor.inputValue()).toBe(`${before}Çay`);
  await page.keyboard.type(" saati");
  await expect.poll(() => editor.inputValue()).toBe(`${before}Çay saati`);
  // A plain key press does the same on another element.
  await page.click('[data-testid="slides-active-canvas"]', { position: { x: 4, y: 4 } });
  const subtitle = page.locator('[data-testid^="slide-el-"]').nth(1);
  const subBefore = (await subtitle.textContent()) ?? "";
  await subtitle.click();
  await page.keyboard.type("Ğ");
  await expect.poll(() => editor.inputValue()).toBe(`${subBefore}Ğ`);
  expect(errors).toEqual([]);
  await page.close();
});

test("a template deck: insert a text box, drag it, and one undo takes the whole drag back", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await openPitchDeck(page);
  const before = await stageIds(page);
  await page.click('[data-testid="slides-add-text-btn"]');
  const id = await newest(page, "txt-");
  expect(await stageIds(page)).toHaveLength(before.length + 1);
  expect(await boxPt(page, id)).toEqual({ x: 120, y: 180, w: 420, h: 90 });

  await dragBy(page, `[data-testid="slide-el-${id}"]`, 70, 35, 10);
  // 100 × 50 points on; a smart guide may pull it a few points onto another element's edge.
  const moved = await boxPt(page, id);
  expect(Math.abs(moved.x - 220)).toBeLessThan(8);
  expect(Math.abs(moved.y - 230)).toBeLessThan(8);

  await page.keyboard.press("Control+z");
  await expect.poll(() => boxPt(page, id)).toMatchObject({ x: 120, y: 180 });
  await page.keyboard.press("Control+z");
  await expect.poll(() => stageIds(page)).toEqual(before);
  expect(errors).toEqual([]);
  await page.close();
});
