// The text editor over the real C++ back end: nothing a stored document holds is lost by editing it.
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { expect, test } from "vitest";
import { TESTHOST } from "./harness";
import { testHostPerTest } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const CLI =
  process.env.VELMORA_CLI ?? resolve(import.meta.dirname, "..", "..", "build", "tools", "velmora-cli", "velmora-cli");
const missing = missingPieces([TESTHOST, CLI]);
const available = missing.length === 0;
const withHost = testHostPerTest("writer", available);

/** One command through the command-line harness, with the given application-data home. */
function invoke(home: string, name: string, args: unknown): any {
  const out = execFileSync(CLI, ["invoke", name, JSON.stringify(args)], {
    env: { ...process.env, XDG_DATA_HOME: home, HOME: home },
    encoding: "utf8",
  });
  return JSON.parse(out);
}

const MARKDOWN =
  "# Başlık\n\nBir **kalın** ve *italik* paragraf [bağlantı](https://a.test).\n\n- bir\n- iki\n\n3. üç\n4. dört\n\n" +
  "> alıntı\n\n```js\nlet x = 1;\n```\n\n| A | B |\n|---|---|\n| 1 | 2 |\n\n---\n\nSon paragraf.\n";

testNeeding(missing)("a Markdown file is edited and saved with Control+S; the file holds the edit and nothing else changes", async () => {
  await withHost(async (host, home, page) => {
    const file = join(home, "notlar.md");
    writeFileSync(file, MARKDOWN);
    const before = invoke(home, "open_document_cmd", { path: file }).document.payload;

    await host.control("/__velmora/test/open-urls", [`file://${file}`]);
    await page.waitForSelector(".ProseMirror h1");
    await page.click(".ProseMirror > p:first-of-type");
    await page.keyboard.press("End");
    await page.keyboard.type(" EK");
    await page.keyboard.press("Control+s");
    await expect.poll(() => readFileSync(file, "utf8"), { timeout: 15_000 }).toContain(". EK");

    const after = invoke(home, "open_document_cmd", { path: file }).document.payload;
    const expected = structuredClone(before);
    const paragraph = expected.blocks[1];
    paragraph.runs[paragraph.runs.length - 1].text += " EK";
    expect(after.blocks).toEqual(expected.blocks);

    // Closed and opened again, the editor shows the edit. The tab counts as saved once the save's
    // answer is back, which can be after the file is written.
    await page.waitForSelector(".vm-tab.active .vm-tab-dirty", { state: "detached" });
    await page.keyboard.press("Control+w");
    await page.waitForSelector('[data-testid="home-hub"]');
    await host.control("/__velmora/test/open-urls", [`file://${file}`]);
    await expect.poll(() => page.textContent(".ProseMirror"), { timeout: 15_000 }).toContain("paragraf bağlantı. EK");
  });
});

// As the back end writes them: who made a change and when, and a note's kind, only where a run has them.
const marks = (over: Record<string, unknown> = {}) => ({
  bold: false, italic: false, underline: false, strike: false, code: false, superscript: false, subscript: false,
  revision: null, fontFamily: null, fontSizePt: null, color: null, highlight: null, ...over,
});
const run = (text: string, over: Record<string, unknown> = {}) => ({ type: "text", text, marks: marks(over) });
const para = (...runs: unknown[]) => ({ type: "paragraph", align: "left", runs });

/** A document that uses what the editor does not show: fields, odd levels, image and cell alignment. */
const RICH = {
  metadata: { title: "Zengin", author: "Ayşe", subject: "s", keywords: "k", createdAt: "2026-01-02T03:04:05Z", modifiedAt: null, language: "tr" },
  pageSetup: { size: "a5", widthPt: 419.53, heightPt: 595.28, landscape: true, margins: { topPt: 50.0, bottomPt: 60.0, leftPt: 70.0, rightPt: 80.0 }, watermark: "GİZLİ", columns: 2 },
  header: { left: "Sol", center: "Orta", right: "Sağ", showPageNumber: true },
  footer: { left: "A", center: "B", right: "C", showPageNumber: false },
  blocks: [
    para(run("Yazın: ")),
    { type: "heading", level: 0, align: "center", runs: [run("Sıfır")] },
    { type: "heading", level: 9, align: "right", runs: [run("Dokuz", { color: "#ff0000", fontSizePt: 18.5 })] },
    para(run("Sayfa "), { type: "pageNumber" }, { type: "lineBreak" }, { type: "link", text: "site", href: "https://a.test", marks: marks({ bold: true }) }),
    { type: "orderedList", start: 0, items: [[para(run("sıfırıncı"))], [para(run("birinci")), { type: "bulletList", items: [[para(run("iç"))]] }]] },
    { type: "image", dataUrl: "data:image/png;base64,iVBORw0KGgo=", alt: "logo", widthPt: 120.0, heightPt: 40.0, align: "right" },
    {
      type: "table",
      rows: [
        { cells: [{ blocks: [para(run("H"))], colspan: 1, rowspan: 1, background: "#E9F2F9", align: "center" }], isHeader: true },
        { cells: [{ blocks: [para(run("x", { superscript: true, subscript: true }))], colspan: 1, rowspan: 1, background: null, align: "justify" }], isHeader: false },
      ],
    },
    { type: "codeBlock", language: "ts", code: "a\n  b" },
    { type: "blockquote", blocks: [para(run("alıntı", { revision: "moved" }))] },
    { type: "horizontalRule" },
    { type: "pageBreak" },
  ],
  comments: [{ id: "cmt-1", author: "Ali", createdAt: "dün", quote: "Sıfır", text: "Bak", resolved: false }],
  passthrough: [{ path: "word/custom.xml", contentBase64: "PHg+PC94Pg==" }],
};

testNeeding(missing)("a rich recovered document given one keystroke keeps everything else it held", async () => {
  // The snapshot is on disk before the host starts, as one left by an earlier run.
  let stored: any;
  const leaveSnapshot = (home: string) => {
    invoke(home, "save_recovery_cmd", { id: "fixture", title: "Zengin", originalPath: null, format: "docx", document: { kind: "writer", payload: RICH } });
    stored = invoke(home, "load_recovery_cmd", { id: "fixture" }).document.payload;
  };
  await withHost(async (_host, home, page) => {
    await page.click('[data-testid="home-recovery-restore"]');
    await page.waitForSelector(".ProseMirror h1");
    await page.click(".ProseMirror > p:first-of-type");
    await page.keyboard.press("End");
    await page.keyboard.type("Z");
    // The snapshot is written a few seconds after the edit, under the new tab's id.
    const snapshot = () => {
      const entries = invoke(home, "list_recovery_cmd", {}) as { id: string }[];
      const mine = entries.find((e) => e.id !== "fixture");
      return mine ? invoke(home, "load_recovery_cmd", { id: mine.id }).document.payload : null;
    };
    await expect.poll(() => JSON.stringify(snapshot()?.blocks[0] ?? null), { timeout: 15_000 }).toContain("Yazın: Z");
    const after = snapshot();
    const expected = structuredClone(stored);
    expected.blocks[0] = para(run("Yazın: Z"));
    expect(after).toEqual(expected);
  }, leaveSnapshot);
});
