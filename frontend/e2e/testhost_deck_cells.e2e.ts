// A deck LibreOffice made, as pptx, over the real back end: its table shows the head cell across
// two columns and a cell down two rows, each cell on its own fill with its words in their own
// colour, weight and slant, the gold cells with wide margins of their own; a cell typed into keeps
// all that, and LibreOffice reads the pptx save with the same merges, fills and margins. Needs soffice.
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST], ["soffice"]);
const FIXTURE = resolve(import.meta.dirname, "..", "..", "libs", "velmora-odf", "interop", "cells_deck.fodp");

const soffice = (home: string, ...args: string[]) =>
  execFileSync("soffice", [`-env:UserInstallation=file://${join(home, "profile")}`, "--headless", ...args], { stdio: "ignore", timeout: 120_000 });

const suite = testHostForFile("deck-cells", missing.length === 0, {
  prepare: (home) => {
    copyFileSync(FIXTURE, join(home, "Cells.fodp"));
    soffice(home, "--convert-to", "pptx", "--outdir", home, join(home, "Cells.fodp"));
  },
  timeout: 150_000,
});

const STAGE = '[data-testid="slides-active-canvas"]';

/** Each shown cell: its text (or field value), reach, fill, words' colour, weight and slant. */
function cells(page: Page): Promise<string[]> {
  return page.$$eval(`${STAGE} [data-testid="slide-table-cell"]`, (els) =>
    els.map((e) => {
      const td = e as HTMLTableCellElement;
      const input = td.querySelector("input");
      const s = getComputedStyle(td);
      const weight = Number(s.fontWeight) >= 600 ? " bold" : "";
      const slant = s.fontStyle === "italic" ? " italic" : "";
      return `${input ? input.value : td.textContent} ${td.colSpan}x${td.rowSpan} ${s.backgroundColor} ${s.color}${weight}${slant}`;
    }),
  );
}

const SHOWN = [
  "Wide head 2x1 rgb(31, 78, 121) rgb(255, 255, 255) bold",
  "Gold 1x1 rgb(255, 217, 102) rgb(0, 0, 0)",
  "Tall 1x2 rgb(198, 224, 180) rgb(192, 0, 0) italic",
  "b1 1x1 rgb(255, 255, 255) rgb(0, 0, 0)",
  "c1 1x1 rgb(255, 255, 255) rgb(0, 0, 0)",
  "b2 1x1 rgb(255, 255, 255) rgb(0, 0, 0)",
  "c2 1x1 rgb(255, 217, 102) rgb(0, 0, 0)",
];

/** A style's element in a flat file, up to its end. */
function styleXml(flat: string, name: string): string {
  const at = flat.indexOf(`<style:style style:name="${name}"`);
  return at < 0 ? "" : flat.slice(at, flat.indexOf("</style:style>", at));
}

testNeeding(missing)("merged cells, fills and words' looks show and stay through a cell's edit and the pptx save", { timeout: 240_000 }, async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await suite.host.control("/__velmora/test/open-urls", [`file://${join(suite.home, "Cells.pptx")}`]);
  await page.waitForSelector(STAGE, { timeout: 15_000 });
  await expect.poll(() => cells(page)).toEqual(SHOWN);
  // The gold cells' own left margin (1.5 cm) against a plain cell's (LibreOffice's 0.25 cm).
  const padding = (word: string) =>
    page.$eval(`${STAGE} [data-testid="slide-table-cell"]:has-text("${word}")`, (e) => parseFloat(getComputedStyle(e).paddingLeft));
  const [gold, c2, plain] = [await padding("Gold"), await padding("c2"), await padding("b1")];
  expect([gold / plain, c2 / plain].map((r) => Math.round(r))).toEqual([6, 6]);

  // Select the table, then type into the cell "b1".
  await page.click(`${STAGE} [data-testid="slide-table-cell"]:has-text("b1")`);
  const field = page.locator('[data-testid="slide-table-cell-1-1"]');
  await field.waitFor({ timeout: 10_000 });
  await field.click();
  await page.keyboard.press("End");
  await page.keyboard.type("x");
  await page.click(STAGE, { position: { x: 2, y: 2 } });
  await expect.poll(() => cells(page)).toEqual(SHOWN.map((c) => c.replace(/^b1 /, "b1x ")));

  const log = join(suite.home, "Dranvik", "Velmora", "logs", "velmora.log");
  await page.keyboard.press("Control+s");
  await expect.poll(() => (existsSync(log) ? readFileSync(log, "utf8") : ""), { timeout: 15_000 }).toMatch(/Saved Cells\.pptx/);
  expect(errors).toEqual([]);
  await page.close();

  soffice(suite.home, "--convert-to", "fodp", "--outdir", join(suite.home, "back"), join(suite.home, "Cells.pptx"));
  const back = readFileSync(join(suite.home, "back", "Cells.fodp"), "utf8");
  expect(back).toContain("b1x");
  const table = back.slice(back.indexOf("<table:table"), back.indexOf("</table:table>"));
  expect(table.match(/<table:covered-table-cell/g)?.length).toBe(2);
  const cell = (attr: string) => new RegExp(`<table:table-cell table:style-name="([^"]+)" ${attr}`).exec(table)?.[1] ?? "";
  expect(styleXml(back, cell('table:number-columns-spanned="2"'))).toContain('draw:fill-color="#1f4e79"');
  expect(styleXml(back, cell('table:number-rows-spanned="2"'))).toContain('draw:fill-color="#c6e0b4"');
  const goldStyle = /<table:table-cell table:style-name="([^"]+)"[^>]*>(?:\s*<[^>]*>)*\s*Gold</.exec(table)?.[1] ?? "";
  expect(styleXml(back, goldStyle)).toContain('fo:padding-left="1.5cm"');
});
