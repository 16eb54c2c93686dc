// A slide's title is its title placeholder's text, not the slide-number box before it: a deck
// LibreOffice made shows it in the inspector; a title typed there changes the placeholder on the
// slide, and LibreOffice reads the saved file with that text as the slide's title. Needs soffice.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect } from "vitest";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST], ["soffice"]);

// One slide: a slide-number box first, then the title placeholder and a text.
const DECK = `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:styles>
  <style:style style:name="Default-title" style:family="presentation"><style:graphic-properties draw:fill="none" draw:stroke="none"/><style:text-properties fo:font-size="40pt" fo:color="#1f2937"/></style:style>
 </office:styles>
 <office:master-styles>
  <style:master-page style:name="Default">
   <draw:frame presentation:style-name="Default-title" presentation:class="title" presentation:placeholder="true" svg:x="1cm" svg:y="0.6cm" svg:width="22cm" svg:height="2.6cm"><draw:text-box/></draw:frame>
  </style:master-page>
 </office:master-styles>
 <office:body><office:presentation>
  <draw:page draw:name="page1" draw:master-page-name="Default">
   <draw:frame svg:x="1cm" svg:y="1cm" svg:width="3cm" svg:height="1.5cm"><draw:text-box><text:p><text:page-number>1</text:page-number></text:p></draw:text-box></draw:frame>
   <draw:frame presentation:style-name="Default-title" presentation:class="title" svg:x="2cm" svg:y="3cm" svg:width="24cm" svg:height="3cm"><draw:text-box><text:p>Bütçe 2027</text:p></draw:text-box></draw:frame>
   <draw:frame svg:x="2cm" svg:y="8cm" svg:width="24cm" svg:height="6cm"><draw:text-box><text:p>Gelirler ve giderler</text:p></draw:text-box></draw:frame>
  </draw:page>
 </office:presentation></office:body>
</office:document>
`;

const soffice = (home: string, ...args: string[]) =>
  execFileSync("soffice", [`-env:UserInstallation=file://${join(home, "profile")}`, "--headless", ...args], { stdio: "ignore", timeout: 120_000 });

const suite = testHostForFile("slide-title", missing.length === 0, {
  prepare: (home) => {
    writeFileSync(join(home, "Butce.fodp"), DECK);
    soffice(home, "--convert-to", "pptx", "--outdir", home, join(home, "Butce.fodp"));
  },
  timeout: 150_000,
});

testNeeding(missing)("the inspector shows the title placeholder's text and writes a new title into it", { timeout: 240_000 }, async () => {
  const deck = join(suite.home, "Butce.pptx");
  expect(existsSync(deck)).toBe(true);
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await suite.host.control("/__velmora/test/open-urls", [`file://${deck}`]);
  await page.waitForSelector('[data-testid="slides-active-canvas"]', { timeout: 15_000 });
  await page.click('[data-testid="slides-active-canvas"]', { position: { x: 2, y: 2 } });
  const titleField = '[data-testid="slides-inspector-title-input"]';
  await expect.poll(() => page.inputValue(titleField)).toBe("Bütçe 2027");

  await page.fill(titleField, "Bütçe 2028");
  const canvas = () => page.textContent('[data-testid="slides-active-canvas"]');
  await expect.poll(canvas).toContain("Bütçe 2028");
  expect(await canvas()).not.toContain("Bütçe 2027");

  const log = join(suite.home, "Dranvik", "Velmora", "logs", "velmora.log");
  await page.keyboard.press("Control+s");
  await expect.poll(() => (existsSync(log) ? readFileSync(log, "utf8") : ""), { timeout: 15_000 }).toMatch(/Saved Butce\.pptx/);
  soffice(suite.home, "--convert-to", "fodp", "--outdir", join(suite.home, "back"), deck);
  const back = readFileSync(join(suite.home, "back", "Butce.fodp"), "utf8");
  expect(back).toMatch(/presentation:class="title"[^]{0,800}?Bütçe 2028/);
  expect(back).not.toContain("Bütçe 2027");
  expect(errors).toEqual([]);
  await page.close();
});
