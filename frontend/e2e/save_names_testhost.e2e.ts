// A file holds what its name's extension says: a text document saved under a name of another
// format is refused with a message in the interface language and nothing is written, while a name
// of a format it can be written as gets that format. Over the real back end; needs unzip.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { openApp, recordToasts, shownToasts, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST], ["unzip"]);
const suite = testHostForFile("save-names", missing.length === 0);

async function chooseLanguage(page: Page, language: string): Promise<void> {
  await page.click('[data-testid="open-settings-btn"]');
  await page.click('[data-testid="settings-tab-general"]');
  await page.selectOption('[data-testid="settings-language-select"]', language);
  await page.click('[data-testid="settings-close-btn"]');
}

async function saveUnder(page: Page, name: string, how: () => Promise<void>): Promise<string> {
  const file = join(suite.home, name);
  await suite.host.control("/__velmora/test/dialog-answer", file);
  await how();
  return file;
}

testNeeding(missing)("a text document saved under a presentation's name is refused in either language; an .odt name writes OpenDocument", async () => {
  const { page: app, errors } = await openApp(suite.browser, suite.host.url);
  // Every notice, also those gone again before a check looks.
  await recordToasts(app);
  await app.reload();
  await app.waitForSelector('.vm-shell[data-initialized="true"]');
  await app.click('[data-testid="home-new-writer"]');
  await app.waitForSelector(".ProseMirror");
  await app.click(".ProseMirror > p:last-of-type");
  await app.keyboard.type("Mektup");
  const title = () => app.textContent(".vm-tab.active .vm-tab-title");
  const before = await title();

  // The ribbon's ODT export under a .pptx name, then save-as under it.
  const odtButton = () => app.click('.vm-ribbon-right button:text-is("ODT")');
  const saveAs = () => app.keyboard.press("Control+Shift+s");
  const pptx = await saveUnder(app, "mektup.pptx", odtButton);
  await expect.poll(() => shownToasts(app)).toContainEqual(
    expect.stringContaining("mektup.pptx kaydedilmedi: adı .pptx ile bitiyor ama dosya ODT içerecekti. .odt ile biten bir ad seçin."),
  );
  await saveUnder(app, "mektup.pptx", saveAs);
  await expect.poll(() => shownToasts(app)).toContainEqual(expect.stringContaining("mektup.pptx kaydedilmedi: bu belge PPTX olarak yazılamaz."));
  await chooseLanguage(app, "en");
  await saveUnder(app, "mektup.xlsx", saveAs);
  await expect.poll(() => shownToasts(app)).toContainEqual(
    expect.stringContaining("mektup.xlsx was not saved: this document cannot be written as XLSX. Choose a name ending in one of .docx, .odt, .md, .html, .txt, .pdf."),
  );
  await saveUnder(app, "mektup.docx", odtButton);
  await expect.poll(() => shownToasts(app)).toContainEqual(expect.stringContaining("mektup.docx was not saved: its name ends in .docx, but the file would hold ODT. Choose a name ending in .odt."));
  expect(existsSync(pptx) || existsSync(join(suite.home, "mektup.xlsx")) || existsSync(join(suite.home, "mektup.docx"))).toBe(false);
  expect(await title()).toBe(before);

  const odt = await saveUnder(app, "mektup.odt", saveAs);
  await expect.poll(() => existsSync(odt), { timeout: 15_000 }).toBe(true);
  expect(execFileSync("unzip", ["-p", odt, "mimetype"]).toString()).toBe("application/vnd.oasis.opendocument.text");
  await expect.poll(title).toBe("mektup.odt");
  expect(errors).toEqual([]);
  await app.close();
});
