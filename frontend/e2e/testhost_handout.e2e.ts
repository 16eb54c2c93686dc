// Handouts over the real back end: the speaker handout tab saves as Markdown, and the handout PDF
// tab holds a PDF that qpdf accepts, two visible slides a page.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "vitest";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { openPitchDeck } from "./slides_helpers";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST]);
const available = missing.length === 0;
const TITLES = ["Shown One", "Hidden Two", "Shown Three", "Hidden Four", "Shown Five"];

const suite = testHostForFile("handout", available);

testNeeding(missing)("the handout saves as Markdown and the handout PDF is a valid PDF of the visible slides", async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openPitchDeck(page);
  // Five slides, the second and fourth hidden: three visible slides fill two pages (the whole deck
  // would need three).
  for (let i = 0; i < 2; i++) await page.click('[data-testid="slides-new-slide-btn"]');
  for (const [i, title] of TITLES.entries()) {
    await page.click(`[data-testid="slides-thumb-${i}"]`);
    await page.fill('[data-testid="slides-inspector-title-input"]', title);
    if (title.startsWith("Hidden")) await page.click('[data-testid="slides-hide-btn"]');
  }
  await page.click('[data-testid="ribbon-tab-slideshow"]');
  await page.click('[data-testid="slides-present-start-btn"]');
  await expect.poll(() => page.textContent('[data-testid="presenter-slide-badge"]')).toMatch(/\/ \d+$/);
  const visible = Number(/\/ (\d+)/.exec((await page.textContent('[data-testid="presenter-slide-badge"]')) ?? "")![1]);
  expect(visible).toBe(3);
  await page.keyboard.press("Escape");

  await page.click('[data-testid="slides-handout-pdf-btn"]');
  await page.waitForSelector('[data-kind="pdf"]');
  const pdf = join(suite.home, "handout.pdf");
  await suite.host.control("/__velmora/test/dialog-answer", pdf);
  await page.keyboard.press("Control+Shift+s");
  await expect.poll(() => existsSync(pdf), { timeout: 15_000 }).toBe(true);
  execFileSync("qpdf", ["--check", pdf]);
  const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync("pdfinfo", [pdf]).toString())![1]);
  expect(pages).toBe(Math.max(1, Math.ceil(visible / 2)));
  const words = execFileSync("pdftotext", [pdf, "-"]).toString();
  for (const title of TITLES) expect(words.includes(title)).toBe(!title.startsWith("Hidden"));

  await page.click('[data-testid="doc-tab-slides"]');
  await page.click('[data-testid="ribbon-tab-slideshow"]');
  await page.click('[data-testid="slides-handout-btn"]');
  await page.waitForSelector('[data-kind="writer"]');
  const md = join(suite.home, "handout.md");
  await suite.host.control("/__velmora/test/dialog-answer", md);
  await page.keyboard.press("Control+Shift+s");
  await expect.poll(() => existsSync(md), { timeout: 15_000 }).toBe(true);
  const markdown = readFileSync(md, "utf8");
  expect(markdown).toContain("Speaker Handout");
  expect(markdown).toContain("#1 · ");
  expect(markdown).toContain(`#${visible} · `);
  expect(markdown).not.toContain(`#${visible + 1} · `);
  for (const title of TITLES) expect(markdown.includes(title)).toBe(!title.startsWith("Hidden"));
  expect(errors).toEqual([]);
  await page.close();
});
