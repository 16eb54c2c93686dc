import { describe, expect, test } from "vitest";
import { br, cell, code, h, hr, image, link, ol, p, pageBreak, quote, table, text, ul } from "../convert/convert_fixtures";
import { diffCounts, diffLines, documentLines, pastedLines } from "./diff";
import { buildRedlineReport } from "./redline";

const kinds = (a: string[], b: string[]) => diffLines(a, b).map((e) => `${e.kind} ${e.text}`);

describe("documentLines", () => {
  test("one line per paragraph, list item, table row and code block; nothing for images and rules", () => {
    const blocks = [
      h(1, text("  Title "), link("x", "https://a")),
      p(text("a"), br, text("b")),
      p(text("   ")),
      quote(p(text("q"))),
      ul([p(text("i1")), p(text("i1b"))], [p(text("i2"))]),
      ol(3, [p(text("o"))]),
      table({ cells: [cell([p(text("c1")), p(text("c1b"))]), cell([p(text("c2"))])], isHeader: true }, { cells: [cell([p()]), cell([p()])], isHeader: false }),
      code("  x\ny  "),
      code("   "),
      image(),
      hr,
      pageBreak,
    ];
    expect(documentLines(blocks)).toEqual(["Title x", "a\nb", "q", "i1", "i1b", "i2", "o", "c1 c1b | c2", "|", "x\ny"]);
  });

  test("pasted text splits at line feeds and CR LF, not at a lone CR", () => {
    expect(pastedLines(" a \r\nb\r c\n\n  \nd")).toEqual(["a", "b\r c", "d"]);
  });
});

describe("diffLines", () => {
  test.each<[string, string[], string[], string[]]>([
    ["identical", ["A", "B"], ["A", "B"], ["equal A", "equal B"]],
    ["empty current", ["A", "B", "C"], [], ["del A", "del B", "del C"]],
    ["one removed, one added", ["A", "B", "C"], ["A", "C", "D"], ["equal A", "del B", "equal C", "add D"]],
    ["the tie favours the deletion", ["X", "Y"], ["Y", "X"], ["del X", "equal Y", "add X"]],
    ["empty baseline", [], ["N"], ["add N"]],
  ])("%s", (_name, a, b, expected) => {
    expect(kinds(a, b)).toEqual(expected);
  });

  test("ids number the entries of one comparison from 1 across kinds", () => {
    expect(diffLines(["A", "B"], ["B", "C"]).map((e) => e.id)).toEqual(["del-1", "equal-2", "add-3"]);
  });

  test("600 × 600 lines compare exactly; 601 × 600 by sets, where order of deletions and repeats are lost", () => {
    const base = Array.from({ length: 600 }, (_, i) => `L${i}`);
    // Exact: a moved line shows as a deletion and an addition.
    const moved = [...base.slice(1), "L0"];
    const exact = diffCounts(diffLines(base, moved));
    expect(exact).toEqual({ added: 1, removed: 1, unchanged: 599 });
    // Sets: 601 × 600 pairs; the moved line is found anywhere and counts as equal.
    const sets = diffLines([...base, "gone"], moved);
    expect(diffCounts(sets)).toEqual({ added: 0, removed: 1, unchanged: 600 });
    expect(sets[0]).toEqual({ id: "del-1", kind: "del", text: "gone" });
    // A line twice in the current document and once in the baseline is equal twice.
    const twice = diffLines([...base, "x"], [...base.slice(0, 598), "L0", "L0"]);
    expect(twice.filter((e) => e.text === "L0").map((e) => e.kind)).toEqual(["equal", "equal", "equal"]);
  });

  test("10,000 × 10,000 lines finish by sets", () => {
    const a = Array.from({ length: 10_000 }, (_, i) => `a${i}`);
    const b = Array.from({ length: 10_000 }, (_, i) => `a${i + 5000}`);
    expect(diffCounts(diffLines(a, b))).toEqual({ added: 5000, removed: 5000, unchanged: 5000 });
  });
});

describe("redline report", () => {
  test("a complete Turkish document with marked lines", () => {
    const entries = diffLines(["A", "B"], ["A", "C"]);
    const report = buildRedlineReport("Plan", "Eski", entries, Date.UTC(2026, 4, 1));
    expect(report.metadata).toEqual({
      title: "Karşılaştırma — Plan",
      author: "Velmora",
      subject: "Redline Document Comparison",
      keywords: "compare, diff, redline, track changes",
      createdAt: "2026-05-01T00:00:00.000Z",
      modifiedAt: "2026-05-01T00:00:00.000Z",
      language: "tr",
    });
    expect(report.pageSetup.margins).toEqual({ topPt: 60, bottomPt: 60, leftPt: 64, rightPt: 64 });
    expect(report.header).toEqual({ left: "Plan", center: "BELGE KARŞILAŞTIRMA", right: "", showPageNumber: false });
    expect(report.footer.showPageNumber).toBe(true);
    expect(report.blocks.slice(0, 3)).toEqual([
      h(1, text("Karşılaştırma Raporu — Plan", { bold: true })),
      p(text("Temel Belge: Eski  ·  +1 eklenen  ·  \u22121 silinen", { color: "#475569" })),
      hr,
    ]);
    expect(report.blocks.slice(3)).toEqual([p(text("A")), p(text("B", { revision: "del" })), p(text("C", { revision: "ins" }))]);
    expect(report.comments).toEqual([]);
  });
});
