import { describe, expect, test } from "vitest";
import type { WriterBlock } from "../../model";
import { br, cell, code, h, hr, image, link, ol, p, pageBreak, pageNo, quote, table, text, ul } from "../convert/convert_fixtures";
import { applyDocTheme } from "./doc_theme";
import { compilePattern, matchText, type FindOptions } from "./find";
import { nextFootnoteNumber } from "./insert_blocks";
import { listedEntries, neighbourEntry, outlineEntries, outlineMarkdown } from "./outline";
import { cmInputToPt, marginPresetOf, paperOf, rulerBands, withPaper } from "./page_setup";
import { plainTextFileName, toMarkdown, toPlainText } from "./plain_text";
import { collect, documentStats, type DocumentStats } from "./stats";

/** The figures computed from the whole joined text at once. */
function statsDirect(blocks: readonly WriterBlock[]): DocumentStats {
  const texts: string[] = [];
  const counts = { paragraphs: 0, pageBreaks: 0 };
  for (const b of blocks) collect(b, texts, counts);
  const t = texts.join(" ").trim();
  const words = t === "" ? 0 : t.split(/\s+/).length;
  return {
    words,
    chars: t.length,
    readMins: Math.max(1, Math.ceil(words / 200)),
    paragraphs: counts.paragraphs,
    sentences: t.split(/[.!?]+/).filter((s) => s.trim() !== "").length,
    pages: documentStats(blocks).pages,
  };
}

const words = (n: number) => Array.from({ length: n }, (_, i) => `w${i}`).join(" ");

describe("document statistics", () => {
  const cases: [string, WriterBlock[], Partial<DocumentStats>][] = [
    ["one sentence pair", [p(text("Hello world. How are you?"))], { words: 5, chars: 25, sentences: 2, readMins: 1, pages: 1 }],
    ["three page breaks", [p(text("a")), pageBreak, pageBreak, pageBreak], { pages: 4 }],
    ["201 words read in two minutes", [p(text(words(201)))], { readMins: 2 }],
    ["empty document", [], { words: 0, chars: 0, sentences: 0, readMins: 1, pages: 1 }],
    ["a sentence across two blocks is one", [p(text("Hello")), p(text("world."))], { sentences: 1, chars: 12 }],
    ["runs other than text count as a space", [p(text("a"), br, text("b"), pageNo)], { words: 2, chars: 3 }],
    ["lists, quotes, tables and code are walked", [ul([p(text("one"))]), quote(p(text("two"))), table({ cells: [cell([p(text("three"))])], isHeader: false }), code("four five")], { words: 5, paragraphs: 4 }],
  ];
  test.each(cases)("%s", (_name, blocks, expected) => {
    expect(documentStats(blocks)).toMatchObject(expected);
  });

  test("the per-block fold equals the whole-text computation", () => {
    const pool: WriterBlock[] = [
      p(text("  Leading space. ")),
      p(),
      p(text("   ")),
      h(2, text("Heading! ")),
      p(text("no end")),
      p(text("...")),
      code("x = 1;\n"),
      ul([p(text("item one.")), p(text(" "))]),
      hr,
      pageBreak,
      image(),
      p(link("see", "u"), text(" more? yes")),
    ];
    // Tables of several rows: rows fold in runs too, so run edges also fall between rows.
    const rows = [[p(text(" a. "))], [p()], [p(text("b")), p(text("  "))], [p(text("!c"))], [], [quote(p(text("d?")))]];
    for (let t = 0; t < 8; t++) {
      pool.push(table(...Array.from({ length: 1 + ((t * 5) % 9) }, (_, r) => ({ cells: [cell(rows[(t + r) % rows.length]), cell(rows[(t * 3 + r) % rows.length])], isHeader: false }))));
    }
    for (let seed = 0; seed < 300; seed++) {
      const blocks: WriterBlock[] = [];
      let s = seed;
      for (let i = 0; i < 1 + (seed % 23); i++) {
        s = (s * 1103515245 + 12345) >>> 0;
        blocks.push(pool[s % pool.length]);
      }
      // Runs of a few blocks fold separately, so run edges fall inside every shape of document.
      expect(documentStats(blocks, 1 + (seed % 4))).toEqual(statsDirect(blocks));
      expect(documentStats(blocks)).toEqual(statsDirect(blocks));
    }
  });
});

describe("plain text and Markdown", () => {
  test("plain-text entries", () => {
    const blocks = [h(1, text("  Title ")), p(text("a"), link("l", "https://x")), p(), ol(3, [p(text("x"))], [p(text("y"))]), quote(p(text("q"))), image({ alt: "pic" }), hr, pageBreak];
    expect(toPlainText({ blocks })).toBe("Title\n\nal (https://x)\n\n\n\n3. x\n\n4. y\n\n> q\n\n[pic]\n\n---\n\n===\n");
    expect(toPlainText({ blocks: [] })).toBe("\n");
  });

  test("Markdown entries", () => {
    const blocks = [
      h(9, text("Deep")),
      p(text("bold it", { bold: true, italic: true }), text(" "), text("a`b", { code: true })),
      p(text("   ")),
      ol(3, [p(text("x"))], [p(text("y"))]),
      table({ cells: [cell([p(text("A"))]), cell([p(text("B|C"))])], isHeader: true }, { cells: [cell([p(text("1"))]), cell([p(text("2"))]), cell([p(text("3"))])], isHeader: false }),
      image(),
      code("let a;", "js"),
    ];
    expect(toMarkdown({ blocks })).toBe(
      "###### Deep\n\n***bold it*** `a\\`b`\n\n3. x\n4. y\n\n| A | B\\|C |  |\n| --- | --- | --- |\n| 1 | 2 | 3 |\n\n![image](embedded-image)\n\n```js\nlet a;\n```\n",
    );
    expect(toMarkdown({ blocks: [] })).toBe("");
  });

  test.each([
    ["Rapor: Q1/2026", "Rapor_ Q1_2026.txt"],
    ["notes.txt", "notes.txt"],
    ["", "document.txt"],
    [" ** ", "_.txt"],
  ])("download name of %j", (title, name) => {
    expect(plainTextFileName(title)).toBe(name);
  });
});

describe("page setup", () => {
  test.each([
    [{ topPt: 72, bottomPt: 72, leftPt: 54, rightPt: 54 }, "moderate"],
    [{ topPt: 72, bottomPt: 72, leftPt: 55.9, rightPt: 54 }, "moderate"],
    [{ topPt: 72, bottomPt: 72, leftPt: 56, rightPt: 54 }, "custom"],
    [{ topPt: 64, bottomPt: 64, leftPt: 64, rightPt: 64 }, "custom"],
    [{ topPt: 36, bottomPt: 36, leftPt: 36, rightPt: 36 }, "narrow"],
  ])("margins %j are %s", (margins, preset) => {
    expect(marginPresetOf(margins)).toBe(preset);
  });

  test.each([
    ["0", 14],
    ["10", 170],
    ["2.54", 72],
    ["abc", 14],
    ["", 14],
  ])("typing %j writes %i pt", (typed, pt) => {
    expect(cmInputToPt(typed)).toBe(pt);
  });

  const a4 = { size: "a4" as const, widthPt: 595.28, heightPt: 841.89, landscape: true, margins: { topPt: 72, bottomPt: 72, leftPt: 0, rightPt: 300 }, watermark: null, columns: 1 };
  test("paper choices write portrait sizes and leave orientation alone", () => {
    expect(withPaper(a4, "legal")).toMatchObject({ size: "custom", widthPt: 612, heightPt: 1008, landscape: true });
    expect(withPaper(a4, "letter")).toMatchObject({ size: "letter", widthPt: 612, heightPt: 792 });
    expect(paperOf(withPaper(a4, "legal"))).toBe("legal");
    expect(paperOf({ ...a4, size: "custom", widthPt: 1008, heightPt: 612 })).toBe("legal");
    expect(paperOf({ ...a4, size: "a5" })).toBeNull();
    expect(paperOf({ ...a4, size: "custom", widthPt: 500, heightPt: 700 })).toBeNull();
  });

  test("ruler bands are held between 0.5 cm and a third of the span", () => {
    expect(rulerBands({ ...a4, landscape: false })).toEqual({ span: 21, left: 0.5, right: 7 });
    expect(rulerBands(a4).span).toBe(29);
  });
});

describe("find patterns", () => {
  const find = (query: string, text: string, over: Partial<FindOptions> = {}) => {
    const re = compilePattern({ query, matchCase: false, wholeWord: false, regex: false, ...over });
    return re === null || re === "invalid" ? re : matchText(text, re);
  };
  test.each([
    ["trimmed query", " cat ", "a cat", {}, [[2, 5]]],
    ["whole word skips catalog", "cat", "catalog cat. cat", { wholeWord: true }, [[8, 11], [13, 16]]],
    ["whole word with Turkish letters", "ış", "kış ış", { wholeWord: true }, [[4, 6]]],
    ["case-insensitive by default", "CAT", "cat Cat", {}, [[0, 3], [4, 7]]],
    ["match case", "Cat", "cat Cat", { matchCase: true }, [[4, 7]]],
    ["literal special characters", "a.b(", "axb( a.b(", {}, [[5, 9]]],
    ["an empty match ends the search", "a*", "bbb", { regex: true }, []],
    ["a regular expression", "c.t", "cat cot", { regex: true }, [[0, 3], [4, 7]]],
  ] as const)("%s", (_name, query, text, over, expected) => {
    expect(find(query, text, over)).toEqual(expected);
  });
  test("invalid and empty patterns", () => {
    expect(find("(", "x", { regex: true })).toBe("invalid");
    expect(find("   ", "x")).toBeNull();
  });
});

describe("outline", () => {
  const blocks = [h(1, text("İstanbul Raporu")), p(text("x")), h(2, text("  ")), h(2, text("Ek")), quote(h(1, text("inside"))), h(1, link("Son", "u"))];
  const entries = outlineEntries(blocks);
  test("only top-level headings with text", () => {
    expect(entries).toEqual([
      { index: 0, level: 1, text: "İstanbul Raporu" },
      { index: 3, level: 2, text: "Ek" },
      { index: 5, level: 1, text: "Son" },
    ]);
  });
  test("filtering lower-cases by Turkish rules", () => {
    expect(listedEntries(entries, "ist", false).map((e) => e.index)).toEqual([0]);
    expect(listedEntries(entries, "", true).map((e) => e.index)).toEqual([0, 5]);
  });
  test("previous and next wrap around", () => {
    expect(neighbourEntry(entries, 0, -1)?.index).toBe(5);
    expect(neighbourEntry(entries, 3, -1)?.index).toBe(0);
    expect(neighbourEntry(entries, 5, 1)?.index).toBe(0);
    expect(neighbourEntry(entries, 1, 1)?.index).toBe(3);
  });
  test("copied outline holds every entry", () => {
    expect(outlineMarkdown(entries)).toBe("# İstanbul Raporu\n## Ek\n# Son");
  });
});

describe("style sets and inserted blocks", () => {
  test("a style set keeps paragraph colours, recolours headings, and is idempotent", () => {
    const blocks = [p(text("red", { color: "#ff0000" })), h(1, text("T")), table({ cells: [cell([h(1, text("in table"))])], isHeader: false })];
    const once = applyDocTheme(blocks, "serif");
    expect(once.pageTint).toBe("#fbf7ee");
    expect(once.blocks[0]).toEqual(p(text("red", { color: "#ff0000", fontFamily: "Georgia, serif" })));
    expect(once.blocks[1]).toEqual(h(1, text("T", { color: "#1E293B", fontFamily: "Georgia, serif" })));
    expect(once.blocks[2]).toBe(blocks[2]);
    expect(applyDocTheme(once.blocks, "serif").blocks).toEqual(once.blocks);
  });
  test("footnote numbers follow the largest existing one", () => {
    expect(nextFootnoteNumber(["[3] note", "text", "[10]x"])).toBe(4);
    expect(nextFootnoteNumber([])).toBe(1);
  });
});
