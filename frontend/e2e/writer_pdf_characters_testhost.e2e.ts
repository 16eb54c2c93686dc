// A text document saved as PDF over the real back end keeps every character a person typed:
// what the standard fonts lack is drawn from an embedded system font and reads back as itself.
import { execFileSync } from "node:child_process";
import { existsSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect } from "vitest";
import { TESTHOST } from "./harness";
import { testHostPerTest } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST]);
const withHost = testHostPerTest("writer-pdf-characters", missing.length === 0);

const OPENED = "€ → αβγ Жж 漢字 ğşİ – “x” … ‰ ™";
const TYPED = " Türkçe↔İngilizce Ωμέγα";

testNeeding(missing)("a text document saved as PDF gives back every character it holds", async () => {
  await withHost(async (host, home, page) => {
    const file = join(home, "karakterler.md");
    writeFileSync(file, `# Başlık\n\n${OPENED}\n`);
    await host.control("/__velmora/test/open-urls", [`file://${file}`]);
    await page.waitForSelector(".ProseMirror h1");
    await page.click(".ProseMirror > p:first-of-type");
    await page.keyboard.press("End");
    await page.keyboard.type(TYPED);
    await expect.poll(() => page.textContent(".ProseMirror")).toContain("Ωμέγα");

    const pdf = join(home, "karakterler.pdf");
    await host.control("/__velmora/test/dialog-answer", pdf);
    await page.keyboard.press("Control+Shift+s");
    await expect.poll(() => existsSync(pdf), { timeout: 15_000 }).toBe(true);
    execFileSync("qpdf", ["--check", pdf]);
    const text = execFileSync("pdftotext", ["-enc", "UTF-8", pdf, "-"]).toString();
    for (const word of `${OPENED}${TYPED}`.split(" ").filter(Boolean)) expect(text).toContain(word);
    expect(text).not.toContain("?");
    expect(execFileSync("pdffonts", [pdf]).toString()).toMatch(/CID TrueType\s+Identity-H\s+yes yes yes/);
  });
});
