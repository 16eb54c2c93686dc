// A deck LibreOffice made, over the real back end: its bulleted, nested and numbered lines show
// their bullets and levels on the stage; a line typed after a bullet is a bullet of the same
// level, kept when the deck is saved as odp and read back by LibreOffice. A box whose text must
// not wrap shows its text on one line, the box wider than the file gave it, and LibreOffice
// widens it from where it stands. A text box's and a shape's words sit between top and bottom where
// the file puts them, their lines as far apart as it says, by a share of single spacing or in
// centimetres. Needs soffice.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST], ["soffice"]);

const DECK = `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:automatic-styles>
  <style:page-layout style:name="PM1"><style:page-layout-properties fo:page-width="28cm" fo:page-height="15.75cm"/></style:page-layout>
  <style:style style:name="Mdp1" style:family="drawing-page"><style:drawing-page-properties draw:fill="solid" draw:fill-color="#ffffff"/></style:style>
  <style:style style:name="gr1" style:family="graphic"><style:graphic-properties draw:fill="none" draw:stroke="none" fo:wrap-option="no-wrap"/></style:style>
  <style:style style:name="gr2" style:family="graphic"><style:graphic-properties draw:fill="none" draw:stroke="none"/></style:style>
  <style:style style:name="P1" style:family="paragraph"><style:text-properties fo:font-size="24pt" fo:color="#202020"/></style:style>
  <text:list-style style:name="L1">
   <text:list-level-style-bullet text:level="1" text:bullet-char="●"><style:list-level-properties text:min-label-width="0.9cm"/></text:list-level-style-bullet>
   <text:list-level-style-bullet text:level="2" text:bullet-char="–"><style:list-level-properties text:space-before="0.9cm" text:min-label-width="0.9cm"/></text:list-level-style-bullet>
  </text:list-style>
  <text:list-style style:name="L2">
   <text:list-level-style-number text:level="1" style:num-format="1" style:num-suffix="."><style:list-level-properties text:min-label-width="0.9cm"/></text:list-level-style-number>
  </text:list-style>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1" draw:style-name="Mdp1"/></office:master-styles>
 <office:body><office:presentation>
  <draw:page draw:name="Look" draw:master-page-name="Default">
   <draw:frame draw:style-name="gr2" svg:x="1cm" svg:y="1cm" svg:width="14cm" svg:height="6cm"><draw:text-box>
    <text:list text:style-name="L1"><text:list-item><text:p text:style-name="P1">Alpha point</text:p><text:list><text:list-item><text:p text:style-name="P1">Beta detail</text:p></text:list-item></text:list></text:list-item><text:list-item><text:p text:style-name="P1">Gamma point</text:p></text:list-item></text:list>
   </draw:text-box></draw:frame>
   <draw:frame draw:style-name="gr2" svg:x="16cm" svg:y="1cm" svg:width="10cm" svg:height="4cm"><draw:text-box>
    <text:list text:style-name="L2"><text:list-item><text:p text:style-name="P1">First step</text:p></text:list-item><text:list-item><text:p text:style-name="P1">Second step</text:p></text:list-item></text:list>
   </draw:text-box></draw:frame>
   <draw:frame draw:style-name="gr1" svg:x="1cm" svg:y="10cm" svg:width="3cm" svg:height="1.2cm"><draw:text-box><text:p text:style-name="P1">Thank you – questions?</text:p></draw:text-box></draw:frame>
  </draw:page>
 </office:presentation></office:body>
</office:document>
`;

// A text box whose words sit at its bottom, a filled rectangle whose words sit at its top, and lines
// one and a half lines apart.
const PLACED = DECK.replace(/<office:automatic-styles>[\s\S]*<\/office:automatic-styles>/, `<office:automatic-styles>
  <style:page-layout style:name="PM1"><style:page-layout-properties fo:page-width="28cm" fo:page-height="15.75cm"/></style:page-layout>
  <style:style style:name="Mdp1" style:family="drawing-page"><style:drawing-page-properties draw:fill="solid" draw:fill-color="#ffffff"/></style:style>
  <style:style style:name="gr3" style:family="graphic"><style:graphic-properties draw:fill="none" draw:stroke="none" draw:auto-grow-height="false" draw:textarea-vertical-align="bottom"/></style:style>
  <style:style style:name="gr4" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="#ffe080" draw:stroke="none" draw:auto-grow-height="false" draw:textarea-vertical-align="top"/></style:style>
  <style:style style:name="P1" style:family="paragraph"><style:text-properties fo:font-size="24pt" fo:color="#202020"/></style:style>
  <style:style style:name="P2" style:family="paragraph"><style:paragraph-properties fo:line-height="150%"/><style:text-properties fo:font-size="24pt" fo:color="#202020"/></style:style>
  <style:style style:name="P3" style:family="paragraph"><style:paragraph-properties fo:line-height="1.6cm"/><style:text-properties fo:font-size="24pt" fo:color="#202020"/></style:style>
 </office:automatic-styles>`).replace(/<draw:page [\s\S]*<\/draw:page>/, `<draw:page draw:name="Placed" draw:master-page-name="Default">
   <draw:frame draw:style-name="gr3" svg:x="1cm" svg:y="1cm" svg:width="12cm" svg:height="8cm"><draw:text-box><text:p text:style-name="P1">Low words</text:p></draw:text-box></draw:frame>
   <draw:custom-shape draw:style-name="gr4" svg:x="15cm" svg:y="1cm" svg:width="12cm" svg:height="8cm"><text:p text:style-name="P1">High words</text:p><draw:enhanced-geometry draw:type="rectangle"/></draw:custom-shape>
   <draw:frame draw:style-name="gr3" svg:x="1cm" svg:y="10cm" svg:width="12cm" svg:height="5cm"><draw:text-box><text:p text:style-name="P2">Spaced one</text:p><text:p text:style-name="P2">Spaced two</text:p></draw:text-box></draw:frame>
   <draw:frame draw:style-name="gr3" svg:x="15cm" svg:y="10cm" svg:width="12cm" svg:height="5cm"><draw:text-box><text:p text:style-name="P3">Exact one</text:p><text:p text:style-name="P3">Exact two</text:p></draw:text-box></draw:frame>
  </draw:page>`);

const soffice = (home: string, ...args: string[]) =>
  execFileSync("soffice", [`-env:UserInstallation=file://${join(home, "profile")}`, "--headless", ...args], { stdio: "ignore", timeout: 120_000 });

const suite = testHostForFile("deck-look", missing.length === 0, {
  prepare: (home) => {
    writeFileSync(join(home, "Look.fodp"), DECK);
    writeFileSync(join(home, "Placed.fodp"), PLACED);
    soffice(home, "--convert-to", "odp", "--outdir", home, join(home, "Look.fodp"), join(home, "Placed.fodp"));
  },
  timeout: 150_000,
});

/** The bullets and numbers on the stage with the level of their lines, in order. */
function labels(page: Page): Promise<string[]> {
  return page.$$eval('[data-testid="slides-active-canvas"] [data-testid="slide-bullet"]', (els) =>
    els.map((e) => `${e.parentElement?.getAttribute("data-level")} ${e.textContent}`),
  );
}

async function openLook(page: Page): Promise<void> {
  await suite.host.control("/__velmora/test/open-urls", [`file://${join(suite.home, "Look.odp")}`]);
  await page.waitForSelector('[data-testid="slides-active-canvas"]', { timeout: 15_000 });
}

testNeeding(missing)("bullets and levels show, a typed line takes its bullet and the odp save keeps them", { timeout: 240_000 }, async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openLook(page);
  await expect.poll(() => labels(page)).toEqual(["0 ●", "1 –", "0 ●", "0 1.", "0 2."]);

  await page.dblclick('[data-testid="slides-active-canvas"] :text("Gamma point")');
  await page.waitForSelector('[data-testid="slide-text-editor"]');
  await page.keyboard.press("Control+End");
  await page.keyboard.press("Enter");
  await page.keyboard.type("Delta point");
  await page.click('[data-testid="slides-active-canvas"]', { position: { x: 2, y: 2 } });
  await expect.poll(() => labels(page)).toEqual(["0 ●", "1 –", "0 ●", "0 ●", "0 1.", "0 2."]);

  const log = join(suite.home, "Dranvik", "Velmora", "logs", "velmora.log");
  await page.keyboard.press("Control+s");
  await expect.poll(() => (existsSync(log) ? readFileSync(log, "utf8") : ""), { timeout: 15_000 }).toMatch(/Saved Look\.odp/);
  expect(errors).toEqual([]);
  await page.close();

  soffice(suite.home, "--convert-to", "fodp", "--outdir", join(suite.home, "back"), join(suite.home, "Look.odp"));
  const back = readFileSync(join(suite.home, "back", "Look.fodp"), "utf8");
  expect(back).toMatch(/<text:list-item>\s*<text:p[^>]*>(<text:span[^>]*>)?Delta point/);
  expect(back).toMatch(/<text:list>\s*<text:list-item>\s*<text:p[^>]*>(<text:span[^>]*>)?Beta detail/);
  expect(back).toMatch(/style:num-format="1"/);
  // The unwrapped box stays where it was, widening to the right with its text.
  const thanks = /<draw:frame[^>]*svg:x="(-?[0-9.]+)cm"[^>]*>\s*<draw:text-box>\s*<text:p[^>]*>(?:<text:span[^>]*>)?Thank you/.exec(back);
  // 1 cm on the 28 cm page, which the deck keeps.
  expect(Number(thanks?.[1])).toBeCloseTo(1, 1);
});

testNeeding(missing)("a box whose text must not wrap shows it on one line and grows", { timeout: 120_000 }, async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openLook(page);
  const text = page.locator('[data-testid="slides-active-canvas"] [data-testid^="slide-el-"]', { hasText: "Thank you – questions?" }).last();
  await text.waitFor();
  const canvas = (await page.locator('[data-testid="slides-active-canvas"]').boundingBox())!;
  const box = (await text.boundingBox())!;
  // The file gave 3 cm (85 points); the 24-point text on one line is far wider.
  expect((box.width / canvas.width) * 960).toBeGreaterThan(200);
  const lines = await text.evaluate((el) => {
    const range = document.createRange();
    range.selectNodeContents(el);
    return new Set(Array.from(range.getClientRects()).map((r) => Math.round(r.top))).size;
  });
  expect(lines).toBe(1);
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("a new text box takes what is typed at once, in place of its starter text", { timeout: 120_000 }, async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openLook(page);
  await page.click('[data-testid="ribbon-tab-home"]');
  await page.click('[data-testid="slides-add-text-btn"]');
  const id = await page.$$eval('[data-testid="slides-active-canvas"] [data-testid^="slide-el-txt-"]', (els) => els.at(-1)!.getAttribute("data-testid")!);
  await page.keyboard.type("Hello there");
  await page.click('[data-testid="slides-active-canvas"]', { position: { x: 2, y: 2 } });
  await expect.poll(() => page.textContent(`[data-testid="${id}"]`)).toBe("Hello there");
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("a text box's words sit at its bottom and a shape's at its top where the file puts them, its lines as far apart", { timeout: 120_000 }, async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await suite.host.control("/__velmora/test/open-urls", [`file://${join(suite.home, "Placed.odp")}`]);
  await page.waitForSelector('[data-testid="slides-active-canvas"]', { timeout: 15_000 });
  // Where the words lie in their box, as shares of its height from its top.
  const place = async (words: string) => {
    const el = page.locator('[data-testid="slides-active-canvas"] [data-testid^="slide-el-"]', { hasText: words }).last();
    await el.waitFor();
    return el.evaluate((box, words) => {
      // The words' own text node, not the outline drawn over the whole box.
      const walker = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);
      let node = walker.nextNode();
      while (node !== null && !node.textContent?.includes(words)) node = walker.nextNode();
      const range = document.createRange();
      range.selectNodeContents(node ?? box);
      const text = range.getBoundingClientRect();
      const outer = box.getBoundingClientRect();
      return { top: (text.top - outer.top) / outer.height, bottom: (text.bottom - outer.top) / outer.height };
    }, words);
  };
  const low = await place("Low words");
  expect(low.top).toBeGreaterThan(0.6);
  expect(low.bottom).toBeGreaterThan(0.9);
  const high = await place("High words");
  expect(high.top).toBeLessThan(0.15);
  expect(high.bottom).toBeLessThan(0.4);
  // One and a half times the stage's single spacing (1.35 of the font size).
  /** How far apart the box's first two lines stand, in its font's size. */
  const gap = (words: string) =>
    page.locator('[data-testid="slides-active-canvas"] [data-testid^="slide-el-"]', { hasText: words }).last().evaluate((box) => {
      const range = document.createRange();
      range.selectNodeContents(box);
      const tops = [...new Set(Array.from(range.getClientRects()).map((r) => Math.round(r.top * 10) / 10))].sort((a, b) => a - b);
      return (tops[1] - tops[0]) / parseFloat(getComputedStyle(box).fontSize);
    });
  expect(await gap("Spaced one")).toBeCloseTo(1.35 * 1.5, 1);
  // 1.6 cm (45.35 points) between 24-point lines.
  expect(await gap("Exact one")).toBeCloseTo(45.35 / 24, 1);
  expect(errors).toEqual([]);
  await page.close();
});
