// A floating picture over the real back end: a docx LibreOffice made, whose red picture stands
// 9.5 cm across and 0.4 cm down from its paragraph with the words running round it, opens with the
// picture shown; after an edit in another paragraph and the picture made wider from its toolbar,
// the docx and odt saves keep it floating at that place with its wrap, and LibreOffice prints its
// corner where it printed the original's. Needs soffice and pdftoppm.
import { execFileSync } from "node:child_process";
import { existsSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { TESTHOST } from "./harness";
import { testHostPerTest } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST], ["soffice", "pdftoppm"]);
const withHost = testHostPerTest("writer-floating", missing.length === 0);

const RED = "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAEklEQVR4nGP4z8CAFWEXHbQSACj/P8Fu7N9hAAAAAElFTkSuQmCC";
const WORDS =
  "The words of this paragraph run round the picture on the side its wrap leaves open, line after line, as the program that made the file laid them out.";
const FLOATING = `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="fr1" style:family="graphic"><style:graphic-properties style:wrap="parallel" fo:margin-left="0.3cm" fo:margin-right="0.3cm" style:vertical-pos="from-top" style:vertical-rel="paragraph" style:horizontal-pos="from-left" style:horizontal-rel="paragraph"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p>First paragraph</text:p>
  <text:p><draw:frame draw:style-name="fr1" draw:name="Red" text:anchor-type="paragraph" svg:x="9.5cm" svg:y="0.4cm" svg:width="4cm" svg:height="3cm"><draw:image><office:binary-data>${RED}</office:binary-data></draw:image></draw:frame>${WORDS} ${WORDS}</text:p>
  <text:p>Last paragraph</text:p>
 </office:text></office:body>
</office:document>
`;

// The place and wrap of each floating drawing of a docx: "relativeFrom offset" across and down, and the wrap.
const DUMP_DOCX = `import sys, zipfile, re
x = zipfile.ZipFile(sys.argv[1]).read("word/document.xml").decode()
for a in re.findall(r"<wp:anchor.*?</wp:anchor>", x):
    pos = re.findall(r'<wp:position([HV]) relativeFrom="(\\w+)"><wp:posOffset>(-?\\d+)</wp:posOffset>', a)
    wrap = re.search(r"<wp:(wrap\\w+)", a).group(1)
    print(" ".join(f"{axis}:{rel}:{round(int(v) / 360000, 1)}" for axis, rel, v in pos), wrap)`;

// The red picture's box on page 1 of a PDF, in pixels at 20 per inch.
const RED_BOX = `import sys, subprocess, tempfile, os
d = tempfile.mkdtemp()
subprocess.run(["pdftoppm", "-f", "1", "-l", "1", "-r", "20", sys.argv[1], d + "/p"], check=True)
data = open(d + "/" + next(f for f in os.listdir(d) if f.endswith(".ppm")), "rb").read()
head = data.split(b"\\n", 3); w, h = map(int, head[1].split()); px = head[3]
pts = [(i % w, i // w) for i in range(w * h) if px[3 * i] > 150 and px[3 * i + 1] < 90 and px[3 * i + 2] < 90]
print(min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts), max(p[1] for p in pts))`;

const soffice = (home: string, ...args: string[]) =>
  execFileSync("soffice", [`-env:UserInstallation=file://${join(home, "profile")}`, "--headless", ...args], { stdio: "ignore", timeout: 120_000 });

function redBox(home: string, file: string): number[] {
  soffice(home, "--convert-to", "pdf", "--outdir", join(home, "printed"), join(home, file));
  const pdf = join(home, "printed", file.replace(/\.\w+$/, ".pdf"));
  return execFileSync("/usr/bin/python3", ["-c", RED_BOX, pdf]).toString().trim().split(" ").map(Number);
}

async function open(page: Page, host: { control(path: string, body: string): Promise<unknown> }, file: string): Promise<void> {
  await host.control("/__velmora/test/dialog-answer", file);
  await page.click('[data-testid="titlebar-open-btn"]');
}

async function saveAs(page: Page, host: { control(path: string, body: string): Promise<unknown> }, file: string): Promise<void> {
  await host.control("/__velmora/test/dialog-answer", file);
  await page.keyboard.press("Control+Shift+s");
  await expect.poll(() => existsSync(file), { timeout: 15_000 }).toBe(true);
}

testNeeding(missing)("a floating picture keeps its place and wrap through an edit and the docx and odt saves", async () => {
  await withHost(async (host, home, page) => {
    writeFileSync(join(home, "Floating.fodt"), FLOATING);
    soffice(home, "--convert-to", "docx", "--outdir", home, join(home, "Floating.fodt"));
    const original = join(home, "Floating.docx");
    const placed = execFileSync("/usr/bin/python3", ["-c", DUMP_DOCX, original]).toString().trim();
    expect(placed).toBe("H:column:9.5 V:paragraph:0.4 wrapSquare");
    const want = redBox(home, "Floating.docx");

    await open(page, host, original);
    await page.locator(".ProseMirror img").first().waitFor();
    // An edit elsewhere: words typed at the end of the last paragraph.
    const last = page.locator(".ProseMirror > p").last();
    await expect.poll(() => last.innerText()).toBe("Last paragraph");
    await last.click();
    await page.keyboard.press("End");
    await page.keyboard.type(" edited");
    await expect.poll(() => last.innerText()).toBe("Last paragraph edited");
    // The picture made wider: its place stays.
    await page.locator(".ProseMirror img").first().click();
    await page.click('[data-testid="writer-image-width-140"]');

    const docx = join(home, "saved.docx");
    await saveAs(page, host, docx);
    expect(execFileSync("/usr/bin/python3", ["-c", DUMP_DOCX, docx]).toString().trim()).toBe(placed);
    const odt = join(home, "saved.odt");
    await saveAs(page, host, odt);
    const content = execFileSync("/usr/bin/python3", [
      "-c",
      "import sys,zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read('content.xml').decode())",
      odt,
    ]).toString();
    expect(content).toMatch(/<draw:frame [^>]*text:anchor-type="paragraph"[^>]*svg:x="9.50cm" svg:y="0.40cm"/);
    expect(content).toMatch(/style:wrap="parallel"/);
    expect(content).toContain("Last paragraph edited");

    // LibreOffice prints the picture of either save with its top left corner where it printed
    // the original's, now wider.
    for (const file of ["saved.docx", "saved.odt"]) {
      const [left, top, right] = redBox(home, file);
      expect(Math.abs(left - want[0]), `${file}: left ${left} against ${want[0]}`).toBeLessThanOrEqual(2);
      expect(Math.abs(top - want[1]), `${file}: top ${top} against ${want[1]}`).toBeLessThanOrEqual(2);
      expect(right - left, file).toBeGreaterThan(want[2] - want[0] + 3);
    }
  });
});
