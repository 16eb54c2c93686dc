// Helpers for driving the slide editor in the browser tests.
import type { Page } from "playwright-core";

export const SCALE = 0.7;

/** A new tab from the pitch template, with the editor shown. */
export async function openPitchDeck(page: Page): Promise<void> {
  await page.click('[data-testid="home-tpl-pitch"]');
  await page.waitForSelector('[data-testid="slides-active-canvas"]');
}

/** The ids of the elements on the stage, in drawing order. */
export function stageIds(page: Page): Promise<string[]> {
  return page.$$eval('[data-testid="slides-active-canvas"] [data-testid^="slide-el-"]', (els) =>
    els.map((e) => (e.getAttribute("data-testid") ?? "").slice("slide-el-".length)).filter((id) => !id.startsWith("anim-badge-")),
  );
}

/** An element's box on the stage in slide points, read from its drawn position. */
export async function boxPt(page: Page, id: string): Promise<{ x: number; y: number; w: number; h: number }> {
  return page.$eval(`[data-testid="slide-el-${id}"]`, (el, scale) => {
    const s = (el as HTMLElement).style;
    const n = (v: string) => Math.round(parseFloat(v) / scale);
    return { x: n(s.left), y: n(s.top), w: n(s.width), h: n(s.height) };
  }, SCALE);
}

/** Drags with the mouse from the centre of a selector's box by (dx, dy) pixels in several steps. */
export async function dragBy(page: Page, selector: string, dx: number, dy: number, steps = 8): Promise<void> {
  const box = (await page.locator(selector).boundingBox())!;
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx, y + dy, { steps });
  await page.mouse.up();
}

/** The id of the element the last insert added (the newest on the stage with the prefix). */
export async function newest(page: Page, prefix: string): Promise<string> {
  const ids = (await stageIds(page)).filter((id) => id.startsWith(prefix));
  return ids[ids.length - 1];
}

/** A one-pixel PNG, as a chosen file. */
export const PNG_FILE = {
  name: "dot.png",
  mimeType: "image/png",
  buffer: Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==", "base64"),
};

/** A new blank deck whose shown slide is a fresh one with nothing on it. */
export async function openEmptySlide(page: Page): Promise<void> {
  await page.click('[data-testid="home-new-slides"]');
  await page.waitForSelector('[data-testid="slides-active-canvas"]');
  await page.click('[data-testid="slides-new-slide-btn"]');
  await page.keyboard.press("Control+a");
  await page.keyboard.press("Delete");
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="slides-active-canvas"] [data-testid^="slide-el-"]').length === 0);
}

/** Drags a pointer from one page point by (dx, dy), holding it down at the end until `during` ran. */
export async function dragFrom(page: Page, x: number, y: number, dx: number, dy: number, opts: { steps?: number; shift?: boolean; during?: () => Promise<void> } = {}): Promise<void> {
  await page.mouse.move(x, y);
  await page.mouse.down();
  if (opts.shift) await page.keyboard.down("Shift");
  await page.mouse.move(x + dx, y + dy, { steps: opts.steps ?? 6 });
  if (opts.during) await opts.during();
  await page.mouse.up();
  if (opts.shift) await page.keyboard.up("Shift");
}

export async function centreOf(page: Page, selector: string): Promise<{ x: number; y: number }> {
  const b = (await page.locator(selector).boundingBox())!;
  return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
}

/** The active tab's document, read from the saved-state summary is not enough: read the inspector. */
export async function inspectorNumbers(page: Page): Promise<number[]> {
  return page.$$eval('[data-testid="slides-inspector"] input[type="number"]', (els) => els.slice(0, 4).map((e) => Number((e as HTMLInputElement).value)));
}
