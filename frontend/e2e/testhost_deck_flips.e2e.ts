// A deck LibreOffice made, as pptx and as odp, over the real back end: its mirrored arrows and
// pictures show mirrored on the stage; the plain triangle flipped top to bottom and dashed with the
// inspector's buttons shows so, and LibreOffice reads the save with the triangle mirrored and
// dashed and the file's own mirrors kept. Needs soffice.
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST], ["soffice"]);
const FIXTURE = resolve(import.meta.dirname, "..", "..", "libs", "velmora-odf", "interop", "flips_deck.fodp");

const soffice = (home: string, ...args: string[]) =>
  execFileSync("soffice", [`-env:UserInstallation=file://${join(home, "profile")}`, "--headless", ...args], { stdio: "ignore", timeout: 120_000 });

const suite = testHostForFile("deck-flips", missing.length === 0, {
  prepare: (home) => {
    copyFileSync(FIXTURE, join(home, "Flips.fodp"));
    soffice(home, "--convert-to", "pptx", "--outdir", home, join(home, "Flips.fodp"));
    soffice(home, "--convert-to", "odp", "--outdir", home, join(home, "Flips.fodp"));
  },
  timeout: 150_000,
});

const STAGE = '[data-testid="slides-active-canvas"]';
// The readers name a slide's elements so: "s1-..." from a pptx, "slide-1-..." from an odp.
const elements = (format: string) => `${STAGE} [data-testid^="slide-el-${format === "pptx" ? "s1-" : "slide-1-"}"]`;

/** How each element is drawn, in order: its drawing's or picture's mirror, and whether its outline is dashed. */
function shown(page: Page, format: string): Promise<string[]> {
  return page.$$eval(elements(format), (els) =>
    els.map((e) => {
      const drawing = e.querySelector<HTMLElement>('[data-testid="slide-shape-drawing"], img');
      const dashes = e.querySelector("svg polygon, svg path")?.getAttribute("stroke-dasharray");
      return `${drawing?.style.transform || "upright"}${dashes ? " dashed" : ""}`;
    }),
  );
}

/** Each custom shape's mirrors and each picture's, as LibreOffice's flat file gives them, and whether its style dashes the outline. */
function mirrors(flat: string): string[] {
  const start = flat.indexOf("<draw:page ");
  const page = flat.slice(start, flat.indexOf("<presentation:notes", start));
  return [...page.matchAll(/<draw:(custom-shape|frame) [^>]*draw:style-name="([^"]+)"[^>]*>([\s\S]*?)<\/draw:\1>/g)].map((m) => {
    const at = flat.indexOf(`style:name="${m[2]}"`);
    const style = flat.slice(at, flat.indexOf("</style:style>", at));
    const h = m[1] === "frame" ? /style:mirror="[^"]*horizontal/.test(style) : m[3].includes('draw:mirror-horizontal="true"');
    const v = m[1] === "frame" ? /style:mirror="[^"]*vertical/.test(style) : m[3].includes('draw:mirror-vertical="true"');
    return `${h ? "h" : "-"}${v ? "v" : "-"}${style.includes('draw:stroke="dash"') ? " dashed" : ""}`;
  });
}

testNeeding(missing).each(["pptx", "odp"])("flips and dashes show on the stage and reach the %s save", { timeout: 240_000 }, async (format) => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await suite.host.control("/__velmora/test/open-urls", [`file://${join(suite.home, `Flips.${format}`)}`]);
  await page.waitForSelector(STAGE, { timeout: 15_000 });
  await expect.poll(() => shown(page, format)).toEqual(["scale(-1, 1)", "scale(1, -1)", "scale(-1, 1)", "scale(-1, 1)", "upright", "scale(-1, 1)"]);

  await page.click(`${elements(format)} >> nth=4`);
  await page.click('[data-testid="slides-flip-v-btn"]');
  await page.click('[data-testid="slides-dashed-border-btn"]');
  await expect.poll(() => shown(page, format)).toEqual(["scale(-1, 1)", "scale(1, -1)", "scale(-1, 1)", "scale(-1, 1)", "scale(1, -1) dashed", "scale(-1, 1)"]);
  expect(await page.getAttribute('[data-testid="slides-flip-v-btn"]', "aria-pressed")).toBe("true");

  const log = join(suite.home, "Dranvik", "Velmora", "logs", "velmora.log");
  await page.keyboard.press("Control+s");
  await expect.poll(() => (existsSync(log) ? readFileSync(log, "utf8") : ""), { timeout: 15_000 }).toMatch(new RegExp(`Saved Flips\\.${format}`));
  expect(errors).toEqual([]);
  await page.close();

  soffice(suite.home, "--convert-to", "fodp", "--outdir", join(suite.home, "back"), join(suite.home, `Flips.${format}`));
  expect(mirrors(readFileSync(join(suite.home, "back", "Flips.fodp"), "utf8"))).toEqual(["h-", "-v", "h-", "h-", "-v dashed", "h-"]);
});
