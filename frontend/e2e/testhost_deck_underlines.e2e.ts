// A deck LibreOffice made, as pptx, over the real back end: its underlined words show underlined,
// once or twice as the file says, and after an edit on the slide LibreOffice reads the pptx save
// with the same lines under the same words. Needs soffice.
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST], ["soffice"]);

const INTEROP = resolve(import.meta.dirname, "..", "..", "libs", "velmora-odf", "interop");

const soffice = (home: string, ...args: string[]) =>
  execFileSync("soffice", [`-env:UserInstallation=file://${join(home, "profile")}`, "--headless", ...args], { stdio: "ignore", timeout: 120_000 });

const suite = testHostForFile("deck-underlines", missing.length === 0, {
  prepare: (home) => {
    copyFileSync(join(INTEROP, "underlined_deck.fodp"), join(home, "Lines.fodp"));
    soffice(home, "--convert-to", "pptx", "--outdir", home, join(home, "Lines.fodp"));
  },
  timeout: 150_000,
});

const STAGE = '[data-testid="slides-active-canvas"]';

/** Each stretch of a look of its own with the line drawn under it. */
function underlined(page: Page): Promise<string[]> {
  return page.$$eval(`${STAGE} [data-testid="slide-text-look"]`, (els) =>
    els.map((e) => `${e.textContent} ${getComputedStyle(e).textDecorationLine} ${getComputedStyle(e).textDecorationStyle}`),
  );
}

/** A style's element in a flat file, up to its end. */
function styleXml(flat: string, name: string): string {
  const at = flat.indexOf(`<style:style style:name="${name}"`);
  return at < 0 ? "" : flat.slice(at, flat.indexOf("</style:style>", at));
}

testNeeding(missing)("underlined words show their lines and the pptx save keeps them", { timeout: 240_000 }, async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await suite.host.control("/__velmora/test/open-urls", [`file://${join(suite.home, "Lines.pptx")}`]);
  await page.waitForSelector(STAGE, { timeout: 15_000 });
  await expect.poll(() => underlined(page)).toEqual(["UUUU underline solid", "DDDD underline double"]);

  // An edit elsewhere on the slide has it written afresh.
  await page.dblclick(`${STAGE} :text("HHHH")`);
  await page.waitForSelector('[data-testid="slide-text-editor"]');
  await page.keyboard.press("Control+Home");
  await page.keyboard.type("Oh ");
  await page.click(STAGE, { position: { x: 2, y: 2 } });
  await expect.poll(() => underlined(page)).toEqual(["UUUU underline solid", "DDDD underline double"]);

  const log = join(suite.home, "Dranvik", "Velmora", "logs", "velmora.log");
  await page.keyboard.press("Control+s");
  await expect.poll(() => (existsSync(log) ? readFileSync(log, "utf8") : ""), { timeout: 15_000 }).toMatch(/Saved Lines\.pptx/);
  expect(errors).toEqual([]);
  await page.close();

  soffice(suite.home, "--convert-to", "fodp", "--outdir", join(suite.home, "back"), join(suite.home, "Lines.pptx"));
  const back = readFileSync(join(suite.home, "back", "Lines.fodp"), "utf8");
  expect(back).toContain("Oh HHHH");
  const line = (words: string) => {
    const style = styleXml(back, new RegExp(`<text:span text:style-name="([^"]+)">${words}</text:span>`).exec(back)?.[1] ?? "");
    const kind = /style:text-underline-style="(\w+)"/.exec(style)?.[1] ?? "none";
    return kind === "none" ? "none" : /style:text-underline-type="double"/.test(style) ? "double" : "single";
  };
  expect([line("UUUU"), line("DDDD")]).toEqual(["single", "double"]);
});

// Lines a whole box takes from its styles: a pptx's layout placeholder, master text style and list
// style (a run taking the line away again), written by hand as other programs write them, and an
// odp's presentation style, as LibreOffice saves it.
const styled = testHostForFile("deck-styled-underlines", missing.length === 0, {
  prepare: (home) => {
    execFileSync("/usr/bin/python3", [join(INTEROP, "underlined_pptx_make.py"), join(home, "Styled.pptx")], { stdio: "ignore" });
    copyFileSync(join(INTEROP, "styled_underline_deck.fodp"), join(home, "Styled.fodp"));
    soffice(home, "--convert-to", "odp", "--outdir", home, join(home, "Styled.fodp"));
  },
  timeout: 150_000,
});

testNeeding(missing)("words underlined by their box's styles show their lines", { timeout: 240_000 }, async () => {
  // Each file by a word only its slide shows, opened in turn.
  const cases: [string, string, string[]][] = [
    ["Styled.odp", "HHHH", ["UUUU underline solid"]],
    ["Styled.pptx", "TTTT", ["TTTT underline solid", "DDDD underline double", "UUUU underline solid"]],
  ];
  for (const [file, word, want] of cases) {
    const { page, errors } = await openApp(styled.browser, styled.host.url);
    await styled.host.control("/__velmora/test/open-urls", [`file://${join(styled.home, file)}`]);
    await page.waitForSelector(`${STAGE} :text("${word}")`, { timeout: 15_000 });
    await expect.poll(() => underlined(page), { message: file }).toEqual(want);
    expect(errors).toEqual([]);
    await page.close();
  }
});
