// A pptx written by hand as another program writes it, over the real back end: its paragraphs stand
// apart on the stage by the room the file gives below one and above the next, given as a share of
// the font's size or in points, as LibreOffice spaces them. Needs python.
import { execFileSync } from "node:child_process";
import { join, resolve } from "node:path";
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const PYTHON = "/usr/bin/python3";
const missing = missingPieces([TESTHOST, PYTHON], []);
const MAKER = resolve(import.meta.dirname, "..", "..", "libs", "velmora-odf", "interop", "spaced_pptx_make.py");

const suite = testHostForFile("deck-spacing", missing.length === 0, {
  prepare: (home) => {
    execFileSync(PYTHON, [MAKER, join(home, "Spaced.pptx")], { stdio: "ignore", timeout: 60_000 });
  },
});

const STAGE = '[data-testid="slides-active-canvas"]';

/** Each text box's room above its paragraphs after the first, in its own font sizes. */
function apart(page: Page): Promise<string[]> {
  return page.$$eval(`${STAGE} [data-testid^="slide-el-s1-"]`, (els) =>
    els.map((e) => {
      const size = parseFloat(getComputedStyle(e).fontSize);
      const lines = Array.from(e.querySelectorAll('[data-testid="slide-spaced-text"] > div'));
      return lines.map((l) => (parseFloat(getComputedStyle(l).paddingTop) / size).toFixed(2)).join(" ");
    }),
  );
}

testNeeding(missing)("paragraphs stand apart by the room the file gives them", { timeout: 120_000 }, async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await suite.host.control("/__velmora/test/open-urls", [`file://${join(suite.home, "Spaced.pptx")}`]);
  await page.waitForSelector(STAGE, { timeout: 15_000 });
  // 50% before and 100% after at 20 points; 50% before at 24; 6 points before and 75% after at 20.
  await expect.poll(() => apart(page)).toEqual(["0.00 1.50 1.50", "0.00 0.50 0.50", "0.00 1.05 1.05"]);
  expect(errors).toEqual([]);
  await page.close();
});
