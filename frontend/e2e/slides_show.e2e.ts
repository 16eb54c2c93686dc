// The slide show in the real page (Turkish interface): builds revealed in order 1/1/3, the ink pen and
// laser pointer, white and black screens, and the all-slides grid.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openApp, serveDist, type StaticSite } from "./harness";
import { newest, openEmptySlide } from "./slides_helpers";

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

const id = (x: string) => `[data-testid="${x}"]`;
const text = (page: Page, x: string) => page.textContent(id(x));
const LABELS = ["Bir", "İki", "Üç"];

/**
 * A deck of three slides whose second holds three text boxes built in orders 1, 1 and 3; the second
 * slide is shown.
 */
async function buildDeck(page: Page): Promise<void> {
  await openEmptySlide(page);
  const fields = page.locator('[data-testid="slides-inspector"] input[type="number"]');
  for (const [i, order] of [1, 1, 3].entries()) {
    await page.click(id("slides-add-text-btn"));
    const box = await newest(page, "txt-");
    // Apart from each other, so that each can be clicked.
    await fields.nth(1).fill(String(30 + i * 150));
    await page.keyboard.press("Tab");
    await page.selectOption(id("slides-anim-select"), "fade");
    await page.fill(id("slides-anim-order"), String(order));
    await expect.poll(() => page.textContent(id(`slide-el-anim-badge-${box}`))).toBe(`▶ ${order}`);
    await page.dblclick(id(`slide-el-${box}`));
    await page.fill(id("slide-text-editor"), LABELS[i]);
    await page.click(id("slides-active-canvas"), { position: { x: 2, y: 2 } });
    await expect.poll(() => page.textContent(id(`slide-el-${box}`))).toBe(`${LABELS[i]}▶ ${order}`);
  }
  await page.click(id("slides-new-slide-btn"));
  await page.click(id("slides-thumb-1"));
}

/** The show's three boxes as "label:opacity", in slide order. */
function builds(page: Page): Promise<string[]> {
  return page.$$eval(
    '[data-testid="presenter-stage"] > div > div > div',
    (els, labels) => els.filter((e) => labels.includes((e.textContent ?? "").trim())).map((e) => `${(e.textContent ?? "").trim()}:${(e as HTMLElement).style.opacity}`),
    LABELS,
  );
}

/** Pixels of the ink layer that hold paint, and whether one of them is exactly the given colour. */
function ink(page: Page, rgb: [number, number, number] = [0, 0, 0]): Promise<{ painted: number; hasColour: boolean }> {
  return page.$eval(
    `${id("presenter-stage")} ${id("presenter-ink-layer")}`,
    (c, want) => {
      const canvas = c as HTMLCanvasElement;
      const data = canvas.getContext("2d")!.getImageData(0, 0, canvas.width, canvas.height).data;
      let painted = 0;
      let hasColour = false;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i + 3] === 0) continue;
        painted++;
        if (data[i + 3] === 255 && data[i] === want[0] && data[i + 1] === want[1] && data[i + 2] === want[2]) hasColour = true;
      }
      return { painted, hasColour };
    },
    rgb,
  );
}

/** Draws a stroke on the ink layer from (x, y) by (dx, dy), relative to the layer's top left corner. */
async function stroke(page: Page, x: number, y: number, dx: number, dy: number): Promise<void> {
  const box = (await page.locator(`${id("presenter-stage")} ${id("presenter-ink-layer")}`).boundingBox())!;
  await page.mouse.move(box.x + x, box.y + y);
  await page.mouse.down();
  await page.mouse.move(box.x + x + dx, box.y + y + dy, { steps: 8 });
  await page.mouse.up();
}

test("builds 1/1/3, ink, laser, white and black screens, and the grid", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await buildDeck(page);
  await page.click(id("slides-present-btn"));
  await expect.poll(() => text(page, "presenter-slide-badge")).toBe("Slayt 2 / 3");
  expect(await text(page, "presenter-build-badge")).toBe("▶ 0/2");
  expect(await builds(page)).toEqual(["Bir:0", "İki:0", "Üç:0"]);

  // The pen draws in the chosen colour; a build step keeps the drawing.
  await page.keyboard.press("p");
  await expect.poll(() => page.getAttribute(id("presenter-ink-toggle"), "aria-pressed")).toBe("true");
  expect(await page.$eval(id("presenter-stage"), (e) => getComputedStyle(e).cursor)).toBe("crosshair");
  await stroke(page, 40, 40, 200, 30);
  await expect.poll(() => ink(page, [251, 113, 133])).toMatchObject({ hasColour: true });

  await page.keyboard.press("ArrowRight");
  await expect.poll(() => builds(page)).toEqual(["Bir:1", "İki:1", "Üç:0"]);
  expect(await text(page, "presenter-build-badge")).toBe("▶ 1/2");
  expect((await ink(page)).painted).toBeGreaterThan(0);
  await page.click(id("presenter-ink-colour-38bdf8"));
  await stroke(page, 40, 120, 200, 0);
  await expect.poll(() => ink(page, [56, 189, 248])).toMatchObject({ hasColour: true });
  await page.click(id("presenter-ink-clear"));
  await expect.poll(async () => (await ink(page)).painted).toBe(0);

  await page.keyboard.press("Space");
  await expect.poll(() => builds(page)).toEqual(["Bir:1", "İki:1", "Üç:1"]);
  expect(await text(page, "presenter-build-badge")).toBe("▶ 2/2");
  // A drawing goes with its slide: leaving and coming back shows the builds hidden and no ink.
  await stroke(page, 40, 40, 120, 60);
  await expect.poll(async () => (await ink(page)).painted).toBeGreaterThan(0);
  await page.keyboard.press("ArrowRight");
  await expect.poll(() => text(page, "presenter-slide-badge")).toBe("Slayt 3 / 3");
  expect(await page.$(id("presenter-build-badge"))).toBeNull();
  await page.keyboard.press("ArrowLeft");
  await expect.poll(() => text(page, "presenter-slide-badge")).toBe("Slayt 2 / 3");
  expect(await text(page, "presenter-build-badge")).toBe("▶ 0/2");
  expect(await builds(page)).toEqual(["Bir:0", "İki:0", "Üç:0"]);
  expect((await ink(page)).painted).toBe(0);

  // The laser takes over from the pen; its dot follows the pointer over the stage only.
  await page.keyboard.press("l");
  await expect.poll(() => page.getAttribute(id("presenter-laser-toggle"), "aria-pressed")).toBe("true");
  expect(await page.getAttribute(id("presenter-ink-toggle"), "aria-pressed")).toBe("false");
  expect(await page.$eval(id("presenter-stage"), (e) => getComputedStyle(e).cursor)).toBe("none");
  const stage = (await page.locator(id("presenter-stage")).boundingBox())!;
  const at = { x: stage.x + stage.width / 3, y: stage.y + stage.height / 3 };
  await page.mouse.move(at.x, at.y);
  await page.mouse.move(at.x + 10, at.y + 5, { steps: 2 });
  await expect.poll(() => page.$(id("presenter-laser-dot"))).not.toBeNull();
  const dot = (await page.locator(id("presenter-laser-dot")).boundingBox())!;
  expect(Math.abs(dot.x + dot.width / 2 - (at.x + 10))).toBeLessThanOrEqual(1);
  expect(Math.abs(dot.y + dot.height / 2 - (at.y + 5))).toBeLessThanOrEqual(1);
  const title = (await page.locator(id("presenter-title")).boundingBox())!;
  await page.mouse.move(title.x + 4, title.y + title.height / 2, { steps: 4 });
  await expect.poll(() => page.$(id("presenter-laser-dot"))).toBeNull();
  await page.keyboard.press("L");
  await expect.poll(() => page.getAttribute(id("presenter-laser-toggle"), "aria-pressed")).toBe("false");
  await page.mouse.move(at.x, at.y, { steps: 4 });
  expect(await page.$(id("presenter-laser-dot"))).toBeNull();

  // W and B switch the screen, again switches it off; a click on the screen removes it too.
  const screen = () => page.$eval(id("presenter-screen"), (e) => `${e.getAttribute("data-screen")} ${getComputedStyle(e).backgroundColor}`).catch(() => "none");
  await page.keyboard.press("w");
  await expect.poll(screen).toBe("white rgb(255, 255, 255)");
  expect(await page.isVisible(id("presenter-hud"))).toBe(true);
  await page.keyboard.press("W");
  await expect.poll(screen).toBe("none");
  await page.keyboard.press("b");
  await expect.poll(screen).toBe("black rgb(0, 0, 0)");
  await page.keyboard.press("w");
  await expect.poll(screen).toBe("white rgb(255, 255, 255)");
  await page.click(id("presenter-screen"));
  await expect.poll(screen).toBe("none");

  // The grid lists the visible slides; a card goes there and closes it.
  await page.keyboard.press("g");
  await expect.poll(() => page.$$(`${id("presenter-grid-overlay")} [data-testid^="presenter-grid-card-"]`).then((c) => c.length)).toBe(3);
  expect(await page.textContent(id("presenter-grid-overlay"))).toContain("Tüm Görünür Slaytlar (3)");
  await page.click(id("presenter-grid-card-0"));
  await expect.poll(() => page.$(id("presenter-grid-overlay"))).toBeNull();
  expect(await text(page, "presenter-slide-badge")).toBe("Slayt 1 / 3");
  await page.keyboard.press("Escape");
  await expect.poll(() => page.$(id("slides-presenter-overlay"))).toBeNull();
  expect(errors).toEqual([]);
  await page.close();
});
