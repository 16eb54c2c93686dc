import { describe, expect, it } from "vitest";
import type { WriterBlock } from "../../model";
import { allTextsForClipboard, convertToWriter, diffPageTexts, formatCompareReport, pageTextsFile, splitPastedPages, splitSegments, textFileName } from "./text_reports";

const textOf = (b: WriterBlock) => ("runs" in b ? b.runs.map((r) => ("text" in r ? r.text : "")).join("") : b.type);

describe("PDF → text document", () => {
  it("heads each page, breaks between pages and marks a page without text (English)", () => {
    const doc = convertToWriter("Rapor.PDF", ["One. Two.\n\nThree", "   ", "Last.  Next one"], false, new Date("2026-03-01T10:00:00Z"));
    expect(doc.blocks.map(textOf)).toEqual([
      "Rapor",
      "Page 1",
      "One. Two.",
      "Three",
      "pageBreak",
      "Page 2",
      "(No selectable text layer on this page)",
      "pageBreak",
      "Page 3",
      "Last.",
      "Next one",
    ]);
    const none = doc.blocks[6];
    expect(none.type === "paragraph" && none.runs[0].type === "text" && none.runs[0].marks).toMatchObject({ italic: true, color: "#64748b" });
    expect(doc.metadata).toMatchObject({ title: "Rapor (Writer)", subject: "Converted from PDF", language: "en", keywords: "pdf, docx, extracted" });
    expect(doc.header.left).toBe("Rapor");
    expect(doc.footer.showPageNumber).toBe(true);
  });

  it("names an untitled document in Turkish", () => {
    const doc = convertToWriter(".pdf", ["x"], true, new Date());
    expect(doc.metadata.title).toBe("PDF Metin Çıktısı (Writer)");
    expect(textOf(doc.blocks[1])).toBe("Sayfa 1");
  });

  it("copies every loaded page with text", () => {
    expect(allTextsForClipboard(["  a ", " ", "c"])).toEqual({ text: "--- Page 1 ---\na\n\n--- Page 3 ---\nc", parts: 2 });
    expect(allTextsForClipboard(["", " "]).parts).toBe(0);
  });

  it("writes the .txt export under page headers", () => {
    expect(pageTextsFile(["a", "b"], "Pages")).toBe("--- Pages 1 / 2 ---\na\n\n--- Pages 2 / 2 ---\nb");
    expect(textFileName("report.pdf")).toBe("report.txt");
    expect(textFileName("")).toBe("document.txt");
  });
});

describe("comparison", () => {
  it.each([
    ["lines and sentences", "A b.  C d!\nE\r\n\nF?G", ["A b.", "C d!", "E", "F?G"]],
    ["white space made single", "  x \t y  ", ["x y"]],
    ["nothing", " \n ", []],
  ])("splitSegments: %s", (_name, text, want) => {
    expect(splitSegments(text)).toEqual(want);
  });

  it("splits pasted pages at lines of three or more dashes", () => {
    expect(splitPastedPages("a\n---\nb\n-----\nc\n--\nd")).toEqual(["a", "b", "c\n--\nd"]);
  });

  it.each([
    ["same", ["A. B."], ["B. A."], [{ status: "same", removedLines: [], addedLines: [] }]],
    ["added page", ["A. B."], ["A. B.", "C. D."], [{ status: "same" }, { status: "added", addedLines: ["C.", "D."] }]],
    ["removed page", ["A.", "B."], ["A."], [{ status: "same" }, { status: "removed", removedLines: ["B."] }]],
    ["a repeated segment counts once per occurrence", ["A. A. B."], ["A. B. C."], [{ status: "modified", removedLines: ["A."], addedLines: ["C."] }]],
  ] as const)("diffPageTexts: %s", (_name, baseline, current, want) => {
    const result = diffPageTexts(baseline, current);
    want.forEach((w, i) => expect(result.pages[i]).toMatchObject(w));
    expect(result.pages).toHaveLength(want.length);
  });

  it("totals the changed pages and writes the report", () => {
    const result = diffPageTexts(["Old line. Same."], ["Same. New line.", "Extra."]);
    expect(result).toMatchObject({ changedPages: 2, totalAdded: 2, totalRemoved: 1 });
    expect(formatCompareReport("R.pdf", "Baseline Text", result)).toBe(
      [
        "# PDF Compare: Baseline Text → R.pdf",
        "- Changed pages: 2 / 2",
        "- Added segments: +2 · Removed segments: -1",
        "",
        "## Page 1 (MODIFIED)",
        "- `-` Old line.",
        "- `+` New line.",
        "",
        "## Page 2 (ADDED)",
        "- `+` Extra.",
      ].join("\n"),
    );
  });
});
