// A deck LibreOffice made opens over the real back end as it looks there: its title and subtitle
// apart where its layout puts them, on its own white background; its handout PDF is named after the
// file; saved unedited, its slides go back as the file had them. Needs soffice and unzip.
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { ARTIFACTS, openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { missingPieces, testNeeding } from "./requires";
import { boxPt, stageIds } from "./slides_helpers";

const FIXTURE = resolve(import.meta.dirname, "..", "..", "libs", "velmora-ooxml", "interop", "lo_layout_deck.fodp");
const missing = missingPieces([TESTHOST], ["soffice", "unzip"]);
let deck: string;

const suite = testHostForFile("foreign", missing.length === 0, {
  prepare: (home) => {
    copyFileSync(FIXTURE, join(home, "Quarterly.fodp"));
    execFileSync("soffice", [`-env:UserInstallation=file://${join(home, "profile")}`, "--headless", "--convert-to", "pptx", "--outdir", home, join(home, "Quarterly.fodp")], { stdio: "ignore" });
    deck = join(home, "Quarterly.pptx");
    copyFileSync(deck, join(home, "Kept.pptx"));
  },
  timeout: 120_000,
});

/** RGB at fractions of the slide canvas's screenshot, read back through a canvas in the page. */
async function canvasPixels(page: Page, points: Array<[number, number]>): Promise<number[][]> {
  const png = (await page.locator('[data-testid="slides-active-canvas"]').screenshot()).toString("base64");
  return page.evaluate(
    async ({ png, points }) => {
      const img = new Image();
      img.src = `data:image/png;base64,${png}`;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext("2d")!;
      g.drawImage(img, 0, 0);
      return points.map(([fx, fy]) => Array.from(g.getImageData(Math.floor(fx * (img.width - 1)), Math.floor(fy * (img.height - 1)), 1, 1).data).slice(0, 3));
    },
    { png, points },
  );
}

testNeeding(missing)("a LibreOffice deck opens with its title and subtitle apart on its white background", async () => {
  expect(existsSync(deck)).toBe(true);
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await suite.host.control("/__velmora/test/open-urls", [`file://${deck}`]);
  await page.waitForSelector('[data-testid="slides-active-canvas"]', { timeout: 15_000 });
  await expect.poll(() => stageIds(page)).toHaveLength(2);
  const [title, subtitle] = await Promise.all((await stageIds(page)).map((id) => boxPt(page, id)));
  // Where the file puts them (4 cm and 8 cm down the slide, 113 and 227 points), not piled up.
  expect(Math.abs(title.y - 113)).toBeLessThanOrEqual(2);
  expect(Math.abs(subtitle.y - 227)).toBeLessThanOrEqual(2);
  expect(subtitle.y).toBeGreaterThanOrEqual(title.y + title.h - 1);
  expect(await page.textContent('[data-testid="slides-active-canvas"]')).toContain("Quarterly review");

  await page.screenshot({ path: join(ARTIFACTS, "foreign-deck.png") });
  // The corners and the gap between the boxes are the deck's white, not the dark default theme.
  for (const rgb of await canvasPixels(page, [[0.01, 0.02], [0.99, 0.02], [0.01, 0.98], [0.99, 0.98], [0.5, 0.1]])) {
    for (const c of rgb) expect(c).toBeGreaterThan(245);
  }

  // The handout PDF tab is named after the file, not after a title the file kept.
  await page.click('[data-testid="ribbon-tab-slideshow"]');
  await page.click('[data-testid="slides-handout-pdf-btn"]');
  await page.waitForSelector('[data-kind="pdf"]');
  await expect.poll(() => page.textContent('.vm-tab[role="tab"][aria-selected="true"]')).toContain("Quarterly (Handout)");
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("saved unedited, each slide of a LibreOffice deck goes back as the file had it", async () => {
  const file = join(suite.home, "Kept.pptx");
  const part = (name: string) => execFileSync("unzip", ["-p", file, name]).toString("utf8");
  const slides = [1, 2, 3, 4].map((n) => `ppt/slides/slide${n}.xml`);
  const before = slides.map(part);
  // Slide 2 holds a connector with an arrowhead and a group, which the deck cannot hold itself.
  expect(before[1]).toContain("tailEnd");
  expect(before[1]).toContain("<p:grpSp>");
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await suite.host.control("/__velmora/test/open-urls", [`file://${file}`]);
  await page.waitForSelector('[data-testid="slides-active-canvas"]', { timeout: 15_000 });
  await expect.poll(() => stageIds(page)).toHaveLength(2);
  const saved = () => {
    try {
      return readFileSync(join(suite.home, "Dranvik", "Velmora", "logs", "velmora.log"), "utf8");
    } catch {
      return "";
    }
  };
  await page.keyboard.press("Control+s");
  await expect.poll(saved, { timeout: 15_000 }).toMatch(/Saved Kept\.pptx/);
  expect(slides.map(part)).toEqual(before);
  expect(errors).toEqual([]);
  await page.close();
});
