// Driving the spreadsheet grid as a user does: cells by their A1 name, at the default sizes.
import type { Page } from "playwright-core";

function parse(a1: string): { row: number; col: number } {
  const m = /^([A-Z]+)(\d+)$/.exec(a1)!;
  let col = 0;
  for (const ch of m[1]) col = col * 26 + (ch.charCodeAt(0) - 64);
  return { row: Number(m[2]) - 1, col: col - 1 };
}

/** Page coordinates of a cell's centre (no scrolling, default sizes, zoom 100 %). */
export async function cellPoint(page: Page, a1: string, dx = 0, dy = 0): Promise<{ x: number; y: number }> {
  const box = (await page.locator('[data-testid="calc-canvas"]').boundingBox())!;
  const { row, col } = parse(a1);
  return { x: box.x + 48 + col * 116 + 58 + dx, y: box.y + 26 + row * 26 + 13 + dy };
}

export async function clickCell(page: Page, a1: string, options: { button?: "left" | "right"; shift?: boolean } = {}): Promise<void> {
  const p = await cellPoint(page, a1);
  if (options.shift) await page.keyboard.down("Shift");
  await page.mouse.click(p.x, p.y, { button: options.button ?? "left" });
  if (options.shift) await page.keyboard.up("Shift");
}

/** Types into the active cell and commits with Enter. */
export async function typeInto(page: Page, a1: string, text: string): Promise<void> {
  await clickCell(page, a1);
  await page.keyboard.type(text);
  await page.keyboard.press("Enter");
}

export async function dragCells(page: Page, from: { x: number; y: number }, to: { x: number; y: number }): Promise<void> {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2, { steps: 3 });
  await page.mouse.move(to.x, to.y, { steps: 3 });
  await page.mouse.up();
}

export const nameBox = (page: Page) => page.inputValue('[data-testid="calc-name-box"]');
export const formulaInput = (page: Page) => page.inputValue('[data-testid="calc-formula-input"]');
export const resultPill = (page: Page) => page.textContent('[data-testid="calc-formula-result-pill"]');
export const statsText = (page: Page) => page.textContent('[data-testid="calc-copy-stats-btn"]');

/** A new blank workbook tab from the home hub. */
export async function newWorkbook(page: Page): Promise<void> {
  await page.click('[data-testid="home-new-calc"]');
  await page.waitForSelector('[data-testid="calc-canvas"]');
  await page.click('[data-testid="calc-grid"]', { position: { x: 5, y: 5 } }).catch(() => undefined);
}

/** How many of the grid canvas's pixels inside a box (CSS pixels from the canvas's corner) lie
 *  within `tolerance` of a colour in each channel. */
export function pixelsOf(page: Page, box: { x: number; y: number; w: number; h: number }, hex: string, tolerance = 12): Promise<number> {
  return page.evaluate(
    ({ box, hex, tolerance }) => {
      const canvas = document.querySelector<HTMLCanvasElement>('[data-testid="calc-canvas"]')!;
      const ratio = canvas.width / canvas.getBoundingClientRect().width;
      const data = canvas.getContext("2d")!.getImageData(box.x * ratio, box.y * ratio, box.w * ratio, box.h * ratio).data;
      const want = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
      let count = 0;
      for (let i = 0; i < data.length; i += 4) {
        if (want.every((v, c) => Math.abs(data[i + c] - v) <= tolerance)) count++;
      }
      return count;
    },
    { box, hex, tolerance },
  );
}
