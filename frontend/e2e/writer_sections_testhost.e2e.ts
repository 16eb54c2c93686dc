// A text document LibreOffice made, whose middle page is turned (a section of its own page), over
// the real back end: the editor shows its page breaks, and saved with Control+S after one
// keystroke, LibreOffice prints the file again on an upright, a turned and an upright page; a
// python-docx file whose sections have headers of their own keeps them on their sections, and its
// Title and Intense Quote paragraphs their styles, through typing, undo, redo and a save. Needs
// soffice, pdfinfo and python-docx.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect } from "vitest";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

// python-docx comes with the system's Python (scripts/setup installs python3-docx).
const PYTHON = "/usr/bin/python3";
const missing = missingPieces([TESTHOST, PYTHON], ["soffice", "pdfinfo"]);

const python = (script: string, ...args: string[]) => execFileSync(PYTHON, ["-c", script, ...args], { encoding: "utf8" });

// Two sections on pages of their own, the second with a header of its own (not linked).
const HEADED = `
import sys, docx
from docx.enum.section import WD_SECTION
d = docx.Document()
d.sections[0].header.paragraphs[0].text = "Birinci başlık"
d.add_paragraph("Yıllık rapor", style="Title")
d.add_paragraph("Birinci bölüm metni")
second = d.add_section(WD_SECTION.NEW_PAGE)
second.header.is_linked_to_previous = False
second.header.paragraphs[0].text = "İkinci başlık"
d.add_paragraph("Önemli söz", style="Intense Quote")
d.add_paragraph("İkinci bölüm metni")
d.save(sys.argv[1])
`;

// Each section's header as its pages show it (a linked header shows the one before; the tabs that
// place an empty centre and right part dropped), and each paragraph's style.
const READ_HEADED = `
import sys, json, docx
d = docx.Document(sys.argv[1])
print(json.dumps({
  "headers": ["\\n".join(p.text.rstrip("\\t") for p in s.header.paragraphs) for s in d.sections],
  "paragraphs": [[p.style.name, p.text] for p in d.paragraphs if p.text],
}, ensure_ascii=False))
`;

const TURNED = `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:page-layout style:name="pmUp"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" style:print-orientation="portrait" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/></style:page-layout>
  <style:page-layout style:name="pmTurned"><style:page-layout-properties fo:page-width="29.7cm" fo:page-height="21cm" style:print-orientation="landscape" fo:margin-top="1.5cm" fo:margin-bottom="1.5cm" fo:margin-left="1.5cm" fo:margin-right="1.5cm"/></style:page-layout>
  <style:style style:name="PTurned" style:family="paragraph" style:master-page-name="Turned"/>
  <style:style style:name="PUp" style:family="paragraph" style:master-page-name="Standard"/>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pmUp"/>
  <style:master-page style:name="Turned" style:page-layout-name="pmTurned"/>
 </office:master-styles>
 <office:body><office:text>
  <text:p>Dikey giriş</text:p>
  <text:p text:style-name="PTurned">Yatay sayfa</text:p>
  <text:p text:style-name="PUp">Yine dikey</text:p>
 </office:text></office:body>
</office:document>
`;

const soffice = (home: string, ...args: string[]) =>
  execFileSync("soffice", [`-env:UserInstallation=file://${join(home, "profile")}`, "--headless", ...args], { stdio: "ignore", timeout: 120_000 });

const suite = testHostForFile("writer-sections", missing.length === 0, {
  prepare: (home) => {
    writeFileSync(join(home, "Bolumler.fodt"), TURNED);
    soffice(home, "--convert-to", "docx", "--outdir", home, join(home, "Bolumler.fodt"));
    soffice(home, "--convert-to", "odt", "--outdir", home, join(home, "Bolumler.fodt"));
    python(HEADED, join(home, "Basliklar.docx"));
  },
  timeout: 150_000,
});

/** The size of each page LibreOffice prints of a file, in whole points ("595x842"). */
function printedPages(home: string, file: string, name: string): string[] {
  const out = join(home, "print");
  soffice(home, "--convert-to", "pdf", "--outdir", out, file);
  const info = execFileSync("pdfinfo", ["-f", "1", "-l", "20", join(out, `${name}.pdf`)], { encoding: "utf8" });
  return [...info.matchAll(/^Page +\d+ size: +([\d.]+) x ([\d.]+)/gm)].map((m) => `${Math.round(+m[1])}x${Math.round(+m[2])}`);
}

for (const format of ["docx", "odt"]) {
  testNeeding(missing)(`a ${format} with a turned page among upright ones keeps it through Control+S`, { timeout: 240_000 }, async () => {
    const file = join(suite.home, `Bolumler.${format}`);
    expect(existsSync(file)).toBe(true);
    const pages = ["595x842", "842x595", "595x842"];
    expect(printedPages(suite.home, file, "Bolumler")).toEqual(pages);
    const { page, errors } = await openApp(suite.browser, suite.host.url);
    await suite.host.control("/__velmora/test/open-urls", [`file://${file}`]);
    await page.waitForSelector(".ProseMirror p", { timeout: 15_000 });
    expect(await page.locator(".ProseMirror [data-page-break]").count()).toBe(2);

    // One keystroke, so the save writes the file anew.
    await page.click(".ProseMirror > p:first-of-type");
    await page.keyboard.press("End");
    await page.keyboard.type(" Ek.");
    const log = join(suite.home, "Dranvik", "Velmora", "logs", "velmora.log");
    await page.keyboard.press("Control+s");
    await expect.poll(() => (existsSync(log) ? readFileSync(log, "utf8") : ""), { timeout: 15_000 }).toMatch(new RegExp(`Saved Bolumler\\.${format}`));
    expect(errors).toEqual([]);
    await page.close();

    expect(printedPages(suite.home, file, "Bolumler")).toEqual(pages);
  });
}

testNeeding(missing)("a docx whose sections have headers of their own keeps them and its Title and Intense Quote through typing, undo, redo and Control+S", async () => {
  const file = join(suite.home, "Basliklar.docx");
  const before = JSON.parse(python(READ_HEADED, file));
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await suite.host.control("/__velmora/test/open-urls", [`file://${file}`]);
  await page.waitForSelector(".ProseMirror p", { timeout: 15_000 });

  // A word typed in the second section, taken back and put again.
  await page.click(".ProseMirror > p:last-of-type");
  await page.keyboard.press("End");
  await page.keyboard.type(" ek");
  await page.keyboard.press("Control+z");
  await expect.poll(() => page.textContent(".ProseMirror > p:last-of-type")).toBe("İkinci bölüm metni");
  await page.keyboard.press("Control+y");
  await expect.poll(() => page.textContent(".ProseMirror > p:last-of-type")).toBe("İkinci bölüm metni ek");

  const log = join(suite.home, "Dranvik", "Velmora", "logs", "velmora.log");
  await page.keyboard.press("Control+s");
  await expect.poll(() => (existsSync(log) ? readFileSync(log, "utf8") : ""), { timeout: 15_000 }).toMatch(/Saved Basliklar\.docx/);
  expect(errors).toEqual([]);
  await page.close();

  expect(JSON.parse(python(READ_HEADED, file))).toEqual({
    headers: before.headers,
    paragraphs: [
      ["Title", "Yıllık rapor"],
      ["Normal", "Birinci bölüm metni"],
      ["Intense Quote", "Önemli söz"],
      ["Normal", "İkinci bölüm metni ek"],
    ],
  });
  expect(before.headers).toEqual(["Birinci başlık", "İkinci başlık"]);
});
