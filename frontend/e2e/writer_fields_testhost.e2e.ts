// A python-docx file whose footer reads "Page {PAGE} of {NUMPAGES}" over the real back end: the
// footer's word edited in the page setup bar and saved with Control+S, LibreOffice prints each
// page's number and the page count where the fields stood. Needs soffice, pdftotext and python-docx.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { expect } from "vitest";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const PYTHON = "/usr/bin/python3";
const missing = missingPieces([TESTHOST, PYTHON], ["soffice", "pdftotext"]);
const MAKE = join(import.meta.dirname, "..", "..", "libs", "velmora-ooxml", "interop", "docx_fields_make.py");

const soffice = (home: string, ...args: string[]) =>
  execFileSync("soffice", [`-env:UserInstallation=file://${join(home, "profile")}`, "--headless", ...args], { stdio: "ignore", timeout: 120_000 });

// Each page's footer as LibreOffice prints the file.
function printedFooters(home: string, file: string): string[] {
  const out = join(home, "print");
  soffice(home, "--convert-to", "pdf", "--outdir", out, file);
  const text = execFileSync("pdftotext", [join(out, "Alanlar.pdf"), "-"], { encoding: "utf8" });
  return text.split("\f").filter((p) => p.trim() !== "").map((p) => (p.match(/(Page|Seite)\s+\S*\s*of\s*\S*/) ?? ["(none)"])[0]);
}

const suite = testHostForFile("writer-fields", missing.length === 0, {
  prepare: (home) => {
    execFileSync(PYTHON, [MAKE, join(home, "Alanlar.docx"), "complex"]);
  },
  timeout: 150_000,
});

testNeeding(missing)("a footer's page number and page count stay fields through an edit of its words and Control+S", { timeout: 240_000 }, async () => {
  const file = join(suite.home, "Alanlar.docx");
  expect(printedFooters(suite.home, file)).toEqual(["Page 1 of 3", "Page 2 of 3", "Page 3 of 3"]);
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await suite.host.control("/__velmora/test/open-urls", [`file://${file}`]);
  await page.waitForSelector(".ProseMirror p", { timeout: 15_000 });
  await page.click('[data-testid="ribbon-tab-layout"]');
  await page.click('[data-testid="writer-page-setup-toggle"]');
  const footer = page.locator('[data-testid="writer-footer-center-input"]');
  // The page number shows nothing of its own; the count shows what the file saved.
  await expect.poll(() => footer.inputValue()).toBe("Page  of 1");
  await footer.click();
  await page.keyboard.press("Home");
  for (let i = 0; i < 4; i++) await page.keyboard.press("Shift+ArrowRight");
  await page.keyboard.type("Seite");
  await expect.poll(() => footer.inputValue()).toBe("Seite  of 1");

  const log = join(suite.home, "Dranvik", "Velmora", "logs", "velmora.log");
  await page.click(".ProseMirror > p:first-of-type");
  await page.keyboard.press("Control+s");
  await expect.poll(() => (existsSync(log) ? readFileSync(log, "utf8") : ""), { timeout: 15_000 }).toMatch(/Saved Alanlar\.docx/);
  expect(errors).toEqual([]);
  await page.close();

  expect(printedFooters(suite.home, file)).toEqual(["Seite 1 of 3", "Seite 2 of 3", "Seite 3 of 3"]);
});
