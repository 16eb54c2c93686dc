// A deck LibreOffice made, as odp, over the real back end: its dashed rectangle, dotted ellipse,
// dash-dotted line and dashed rectangle in centimetres show dashed on the stage and the solid
// rectangle solid; moved and saved as odp, LibreOffice names the same dashes in the pptx it makes
// of the save. Needs soffice and unzip.
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST], ["soffice", "unzip"]);
const FIXTURE = resolve(import.meta.dirname, "..", "..", "libs", "velmora-odf", "interop", "dashes_deck.fodp");

const soffice = (home: string, ...args: string[]) =>
  execFileSync("soffice", [`-env:UserInstallation=file://${join(home, "profile")}`, "--headless", ...args], { stdio: "ignore", timeout: 120_000 });

const suite = testHostForFile("deck-dashes", missing.length === 0, {
  prepare: (home) => {
    copyFileSync(FIXTURE, join(home, "Dashes.fodp"));
    soffice(home, "--convert-to", "odp", "--outdir", home, join(home, "Dashes.fodp"));
  },
  timeout: 150_000,
});

const STAGE = '[data-testid="slides-active-canvas"]';

/** How each element's outline is drawn, in order: its frame's border style, or its drawing's dashes. */
function outlines(page: Page): Promise<string[]> {
  return page.$$eval(`${STAGE} [data-testid^="slide-el-"]`, (els) =>
    els
      .filter((e) => !e.getAttribute("data-testid")?.startsWith("slide-el-anim-badge-"))
      .map((e) => {
        const drawn = e.querySelector("svg line, svg polygon, svg path");
        return drawn ? `drawn ${drawn.getAttribute("stroke-dasharray") ?? "solid"}` : `border ${getComputedStyle(e as HTMLElement).borderTopStyle}`;
      }),
  );
}

/** The dash LibreOffice's pptx gives each shape's outline, in order; "" for a solid one. */
function pptxDashes(path: string): string[] {
  const slide = execFileSync("unzip", ["-p", path, "ppt/slides/slide1.xml"], { encoding: "utf8" });
  return [...slide.matchAll(/<p:spPr>([\s\S]*?)<\/p:spPr>/g)].map((m) => /<a:prstDash val="(\w+)"/.exec(m[1])?.[1] ?? (m[1].includes("<a:custDash") ? "custom" : ""));
}

testNeeding(missing)("dashed outlines show dashed and keep their dashes through an odp save", { timeout: 240_000 }, async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await suite.host.control("/__velmora/test/open-urls", [`file://${join(suite.home, "Dashes.odp")}`]);
  await page.waitForSelector(STAGE, { timeout: 15_000 });
  // The line draws a long dash, a gap, a dot and a gap, in its own widths.
  await expect
    .poll(() => outlines(page))
    .toEqual(["border dashed", "border dotted", expect.stringMatching(/^drawn \d+(\.\d+)? \d+(\.\d+)? \d+(\.\d+)? \d+(\.\d+)?$/), "border dashed", "border solid"]);

  await page.click(`${STAGE} [data-testid^="slide-el-slide-"] >> nth=4`);
  await page.keyboard.press("ArrowRight");
  const log = join(suite.home, "Dranvik", "Velmora", "logs", "velmora.log");
  await page.keyboard.press("Control+s");
  await expect.poll(() => (existsSync(log) ? readFileSync(log, "utf8") : ""), { timeout: 15_000 }).toMatch(/Saved Dashes\.odp/);
  expect(errors).toEqual([]);
  await page.close();

  soffice(suite.home, "--convert-to", "pptx", "--outdir", join(suite.home, "back"), join(suite.home, "Dashes.odp"));
  expect(pptxDashes(join(suite.home, "back", "Dashes.pptx"))).toEqual(["dash", "sysDot", "lgDashDot", "dash", ""]);
});
