// Tracked changes and comments in the files the text editor saves, over the real C++ back end:
// Replace All under tracking is undone exactly by Reject All, a comment added here stands in
// LibreOffice's reading of the saved docx, and paragraph marks LibreOffice tracked are shown,
// saved and settled.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { TESTHOST, type TestHost } from "./harness";
import { testHostPerTest, type HostedRun } from "./hosted";
import { missingPieces, testNeeding } from "./requires";
import { selectionReached } from "./writer_ui";

const missing = missingPieces([TESTHOST], ["soffice"]);
const withHost = testHostPerTest("track", missing.length === 0);

function withDocument(markdown: string, run: HostedRun): Promise<void> {
  return withHost(async (host, home, page) => {
    const file = join(home, "taslak.md");
    writeFileSync(file, markdown);
    await host.control("/__velmora/test/dialog-answer", file);
    await page.click('[data-testid="titlebar-open-btn"]');
    await page.waitForSelector(".ProseMirror h1");
    await run(host, home, page);
  });
}

async function saveAs(host: TestHost, page: Page, path: string): Promise<void> {
  await host.control("/__velmora/test/dialog-answer", path);
  await page.keyboard.press("Control+Shift+s");
  await expect.poll(() => existsSync(path), { timeout: 15_000 }).toBe(true);
}

/** One part of a package, as text. */
function entry(path: string, name: string): string {
  return execFileSync("/usr/bin/python3", ["-c", "import sys,zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())", path, name]).toString();
}

/** LibreOffice's conversion of a file into `format` beside it in `outdir`, with a fresh profile of its own. */
function convertWithLibreOffice(file: string, format: string, outdir: string): void {
  const profile = mkdtempSync(join(tmpdir(), "velmora-lo-"));
  try {
    execFileSync("soffice", [`-env:UserInstallation=file://${profile}`, "--headless", "--convert-to", format, "--outdir", outdir, file], { stdio: "ignore" });
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
}

const paragraphs = (page: Page) => page.locator(".ProseMirror > p").allTextContents();

testNeeding(missing)("tracking on, Replace All and Backspace keep the words struck through; Reject All restores them exactly", async () => {
  await withDocument("# Rapor\n\nkedi ve kedi\n\nkara kedi geldi\n", async (host, home, page) => {
    const before = await paragraphs(page);
    await page.click('[data-testid="ribbon-tab-review"]');
    await page.click('[data-testid="writer-track-changes-btn"]');

    await page.click(".ProseMirror > p >> nth=1");
    await page.keyboard.press("Control+f");
    await page.fill('[data-testid="writer-find-input"]', "kedi");
    await page.fill('[data-testid="writer-replace-input"]', "köpek");
    await page.click('[data-testid="writer-replace-all-btn"]');
    await expect.poll(() => page.locator(".ProseMirror del").allTextContents()).toEqual(["kedi", "kedi", "kedi"]);
    expect(await page.locator(".ProseMirror ins").allTextContents()).toEqual(["köpek", "köpek", "köpek"]);

    // Backspace and Delete strike letters through instead of removing them.
    await page.click(".ProseMirror > p >> nth=1");
    await page.keyboard.press("End");
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Home");
    await page.keyboard.press("Delete");
    await expect.poll(() => page.locator(".ProseMirror del").allTextContents()).toEqual(["kedi", "kedi", "k", "kedi", "di"]);

    // The saved docx records each removal as a deletion.
    const docx = join(home, "izli.docx");
    await saveAs(host, page, docx);
    const body = entry(docx, "word/document.xml");
    expect(body.match(/<w:del /g)?.length).toBe(5);
    expect(body.match(/<w:ins /g)?.length).toBe(3);

    await page.click('[data-testid="ribbon-tab-review"]');
    await page.click('[data-testid="writer-reject-all-btn"]');
    await expect.poll(() => paragraphs(page)).toEqual(before);
    expect(await page.locator(".ProseMirror del, .ProseMirror ins").count()).toBe(0);
  });
});

testNeeding(missing)("a comment added in the editor stands on its words in LibreOffice's reading of the saved docx", async () => {
  await withDocument("# Rapor\n\nbütçe tablosu yeniden gözden geçirilecek\n", async (host, home, page) => {
    await page.click(".ProseMirror > p");
    await page.keyboard.press("Home");
    for (let i = 0; i < 6; i++) await page.keyboard.press("ArrowRight");
    for (let i = 0; i < 7; i++) await page.keyboard.press("Shift+ArrowRight");
    await selectionReached(page, 7);
    await page.click('[data-testid="writer-comments-toggle"]');
    await page.fill('[data-testid="writer-comment-input"]', "Rakamları kontrol et");
    await page.click('[data-testid="writer-comment-add-btn"]');
    await expect.poll(() => page.locator('[data-testid="writer-comment-card"]').count()).toBe(1);

    const docx = join(home, "yorumlu.docx");
    await saveAs(host, page, docx);
    convertWithLibreOffice(docx, "odt", home);
    const content = entry(join(home, "yorumlu.odt"), "content.xml");
    expect(content).toContain("Rakamları kontrol et");
    // The annotation opens before the word and its end follows it.
    const annotated = content.replace(/<office:annotation[ >].*?<\/office:annotation>/s, "[").replace(/<office:annotation-end[^>]*\/>/, "]");
    expect(annotated.replace(/<[^>]+>/g, "")).toContain("bütçe [tablosu] yeniden");
  });
});

/** LibreOffice's flat text with a paragraph split off and two paragraphs joined under tracking. */
const TRACKED_MARKS = `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:dc="http://purl.org/dc/elements/1.1/" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text><text:tracked-changes><text:changed-region text:id="c1"><text:insertion><office:change-info><dc:creator>Ayşe</dc:creator><dc:date>2024-05-01T10:00:00</dc:date></office:change-info></text:insertion></text:changed-region><text:changed-region text:id="c2"><text:deletion><office:change-info><dc:creator>Editor A</dc:creator><dc:date>2026-01-03T09:30:00</dc:date></office:change-info><text:p/><text:p/></text:deletion></text:changed-region></text:tracked-changes>
<text:p>First part<text:change-start text:change-id="c1"/></text:p><text:p><text:change-end text:change-id="c1"/>split off here.</text:p><text:p>Joined <text:change text:change-id="c2"/>together.</text:p><text:p>Last.</text:p></office:text></office:body></office:document>`;

testNeeding(missing)("paragraph marks tracked in a docx show at their paragraphs' ends, stand in the saved copy and settle by joining", async () => {
  await withHost(async (host, home, page) => {
    writeFileSync(join(home, "marks.fodt"), TRACKED_MARKS);
    convertWithLibreOffice(join(home, "marks.fodt"), "docx", home);
    await host.control("/__velmora/test/dialog-answer", join(home, "marks.docx"));
    await page.click('[data-testid="titlebar-open-btn"]');
    await page.waitForSelector('.ProseMirror [data-mark-rev="ins"]');
    expect(await paragraphs(page)).toEqual(["First part", "split off here.", "Joined ", "together.", "Last."]);
    expect(await page.getAttribute('.ProseMirror [data-mark-rev="ins"]', "title")).toBe("Ayşe");
    expect(await page.getAttribute('.ProseMirror [data-mark-rev="del"]', "title")).toBe("Editor A");
    await expect.poll(() => page.textContent('[data-testid="writer-revisions-toggle"]')).toBe("2");

    // Saved unsettled, each mark keeps its kind, author and date.
    const saved = join(home, "marks-saved.docx");
    await saveAs(host, page, saved);
    const body = entry(saved, "word/document.xml");
    expect(body).toMatch(/<w:rPr><w:ins w:id="\d+" w:author="Ayşe" w:date="2024-05-01T10:00:00Z"\/><\/w:rPr><\/w:pPr><w:r><w:t[^>]*>First part</);
    expect(body).toMatch(/<w:rPr><w:del w:id="\d+" w:author="Editor A" w:date="2026-01-03T09:30:00Z"\/><\/w:rPr><\/w:pPr><w:r><w:t[^>]*>Joined </);

    // Accepting all joins at the deleted mark and keeps the inserted one as a plain paragraph end.
    await page.click('[data-testid="writer-revisions-toggle"]');
    await page.click('[data-testid="writer-revisions-accept-all"]');
    await expect.poll(() => paragraphs(page)).toEqual(["First part", "split off here.", "Joined together.", "Last."]);
    expect(await page.locator(".ProseMirror [data-mark-rev]").count()).toBe(0);
  });
});

/** The paragraph-mark changes of LibreOffice's flat text: kind and author of each. */
function paragraphMarkChanges(flat: string): string[] {
  const out: string[] = [];
  const region = /<text:changed-region[^>]* text:id="([^"]*)"[^>]*>\s*<text:(insertion|deletion)>\s*<office:change-info>\s*<dc:creator>([^<]*)<\/dc:creator>(.*?)<\/text:\2>/gs;
  for (const [, id, kind, author, rest] of flat.matchAll(region)) {
    // A mark's change runs from one paragraph's end into the next, or a deletion holds the paragraph break.
    const spansMark = new RegExp(`<text:change-start text:change-id="${id}"/>(?:</text:span>)?</text:p>\\s*<text:p[^>]*>(?:<text:span[^>]*>)?<text:change-end text:change-id="${id}"/>`);
    const isMark = spansMark.test(flat) || (rest.match(/<text:p[ />]/g)?.length ?? 0) >= 2;
    if (isMark) out.push(`${kind} ${author}`);
  }
  return out;
}

testNeeding(missing)("tracking on, Enter and Backspace record paragraph marks; Undo takes them back; LibreOffice reads them from the saved docx", async () => {
  await withDocument("# Rapor\n\nbirinci ikinci\n\nüçüncü\n\ndördüncü\n", async (host, home, page) => {
    await page.click('[data-testid="ribbon-tab-review"]');
    await page.click('[data-testid="writer-track-changes-btn"]');

    await page.click(".ProseMirror > p >> nth=0");
    await page.keyboard.press("Home");
    for (let i = 0; i < 8; i++) await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Enter");
    await expect.poll(() => paragraphs(page)).toEqual(["birinci ", "ikinci", "üçüncü", "dördüncü"]);
    expect(await page.locator('.ProseMirror > p[data-mark-rev="ins"]').allTextContents()).toEqual(["birinci "]);

    // Backspace at a paragraph's start strikes its mark through; the paragraphs stay apart.
    await page.click(".ProseMirror > p >> nth=3");
    await page.keyboard.press("Home");
    await page.keyboard.press("Backspace");
    await expect.poll(() => page.locator('.ProseMirror > p[data-mark-rev="del"]').allTextContents()).toEqual(["üçüncü"]);
    expect(await paragraphs(page)).toEqual(["birinci ", "ikinci", "üçüncü", "dördüncü"]);
    await expect.poll(() => page.textContent('[data-testid="writer-revisions-toggle"]')).toBe("2");

    await page.keyboard.press("Control+z");
    await expect.poll(() => page.locator(".ProseMirror [data-mark-rev]").count()).toBe(1);
    await page.keyboard.press("Control+z");
    await expect.poll(() => paragraphs(page)).toEqual(["birinci ikinci", "üçüncü", "dördüncü"]);
    expect(await page.locator(".ProseMirror [data-mark-rev]").count()).toBe(0);
    await page.keyboard.press("Control+y");
    await page.keyboard.press("Control+y");
    await expect.poll(() => page.locator(".ProseMirror [data-mark-rev]").count()).toBe(2);

    const docx = join(home, "isaretli.docx");
    await saveAs(host, page, docx);
    convertWithLibreOffice(docx, "fodt", home);
    const flat = readFileSync(join(home, "isaretli.fodt"), "utf8");
    expect(paragraphMarkChanges(flat)).toEqual(["insertion Velmora", "deletion Velmora"]);
  });
});

testNeeding(missing)("Track Changes turned on is saved in docx and odt: LibreOffice reads it and the file reopens recording", async () => {
  await withDocument("# Rapor\n\nbir iki\n", async (host, home, page) => {
    await page.click('[data-testid="ribbon-tab-review"]');
    await page.click('[data-testid="writer-track-changes-btn"]');
    const docx = join(home, "kayit.docx");
    const odt = join(home, "kayit.odt");
    await saveAs(host, page, docx);
    await saveAs(host, page, odt);
    await page.click(".vm-tab.active .vm-tab-close");

    // LibreOffice opens each recording: its odt of our docx and its docx of our odt say so.
    const fromDocx = join(home, "lo-docx");
    const fromOdt = join(home, "lo-odt");
    convertWithLibreOffice(docx, "odt", fromDocx);
    convertWithLibreOffice(odt, "docx", fromOdt);
    expect(entry(join(fromDocx, "kayit.odt"), "content.xml")).toContain('text:track-changes="true"');
    expect(entry(join(fromOdt, "kayit.docx"), "word/settings.xml")).toContain("<w:trackRevisions");

    for (const file of [docx, odt]) {
      await host.control("/__velmora/test/dialog-answer", file);
      await page.click('[data-testid="titlebar-open-btn"]');
      await page.waitForSelector(".ProseMirror h1");
      await page.click('[data-testid="ribbon-tab-review"]');
      await expect.poll(() => page.getAttribute('[data-testid="writer-track-changes-btn"]', "class")).toContain("active");
      await page.click(".ProseMirror > p");
      await page.keyboard.press("End");
      await page.keyboard.type(" üç");
      await expect.poll(() => page.locator(".ProseMirror ins").allTextContents()).toEqual([" üç"]);
      // Turned off and saved, it reopens off.
      await page.click('[data-testid="writer-track-changes-btn"]');
      await page.keyboard.press("Control+s");
      const recording = file.endsWith(".docx") ? () => entry(file, "word/settings.xml").includes("trackRevisions") : () => entry(file, "content.xml").includes('text:track-changes="true"');
      await expect.poll(recording).toBe(false);
      await page.click(".vm-tab.active .vm-tab-close");
    }
  });
});
