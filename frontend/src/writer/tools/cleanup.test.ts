import { describe, expect, test } from "vitest";
import { TextSelection } from "prosemirror-state";
import type { WriterBlock } from "../../model";
import { br, code, h, link, p, quote, table, cell, text, ul } from "../convert/convert_fixtures";
import { deleteBlock, duplicateBlock, moveBlock } from "../editor/commands";
import { outlineEntries } from "../ops/outline";
import { changeCase, convertCase, type CaseMode } from "./change_case";
import { cleanTypography, typographyCommand } from "./typography";
import { compactBlanks, numberHeadings, sortParagraphs, tocBlock, unlinkAll, runText } from "./cleanup";
import { blocksOf, run, stateOf } from "./test_helpers";

describe("convertCase", () => {
  test.each<[CaseMode, string, string]>([
    ["title", "eLMA ağacı", "Elma Ağacı"],
    ["upper", "istanbul", "İSTANBUL"],
    ["lower", "IŞIK İzmir", "ışık izmir"],
    ["toggle", "Iı", "ıI"],
    ["toggle", "aB1", "Ab1"],
    ["sentence", "hello. world? yes", "Hello. World? Yes"],
    ["sentence", "BİR… iki\nüç.dört", "Bir… İki\nÜç.dört"],
    ["title", "  iki  kelime", "  İki  Kelime"],
    ["upper", "a😀b", "A😀B"],
  ])("%s of %j", (mode, input, expected) => {
    expect(convertCase(input, mode)).toBe(expected);
  });
});

describe("changeCase over several blocks", () => {
  const blocks: WriterBlock[] = [
    p(text("bir "), text("iki", { bold: true })),
    ul([p(text("üç"), br, text("dört"))]),
    p(text("beş. altı")),
  ];

  test.each<CaseMode>(["upper", "lower", "title", "sentence", "toggle"])("%s keeps blocks, marks and line breaks; text as the rule says", (mode) => {
    const state = stateOf(blocks);
    const end = state.doc.content.size - 1;
    const selected = state.apply(state.tr.setSelection(TextSelection.create(state.doc, 1, end)));
    const before = selected.doc.textBetween(1, end, "\n", "");
    const after = run(selected, changeCase(mode));
    const { from, to } = after.selection;
    expect(after.doc.textBetween(from, to, "\n", "")).toBe(convertCase(before, mode));
    const shape = (bs: WriterBlock[]) =>
      bs.map((b) => (b.type === "paragraph" ? b.runs.map((r) => r.type + (r.type === "text" ? String(r.marks.bold) : "")) : b.type));
    expect(shape(blocksOf(after))).toEqual(shape(blocks));
  });

  test("title case over the list reads blocks as separated by line feeds", () => {
    const state = stateOf(blocks);
    const selected = state.apply(state.tr.setSelection(TextSelection.create(state.doc, 1, state.doc.content.size - 1)));
    const out = blocksOf(run(selected, changeCase("title")));
    expect(out[0]).toEqual(p(text("Bir "), text("İki", { bold: true })));
    expect(out[1]).toEqual(ul([p(text("Üç"), br, text("dört"))]));
  });

  test("an empty selection does nothing", () => {
    expect(changeCase("upper")(stateOf([p(text("a"))], 1))).toBe(false);
  });
});

describe("typography", () => {
  test.each([
    ["a -- b... c  d", "a — b… c d", 3],
    ["a --- b", "a --- b", 0],
    ['"quoted" (“x”) ("y")', "“quoted” (“x”) (“y”)", 4],
    ["word , next !", "word, next!", 2],
    ["clean text", "clean text", 0],
  ])("%j", (input, expected, count) => {
    expect(cleanTypography(input)).toEqual({ text: expected, count });
  });

  const clean = (blocks: WriterBlock[]) => {
    let count = -1;
    const after = run(stateOf(blocks), typographyCommand((n) => (count = n)));
    return { blocks: blocksOf(after), count };
  };

  test("code blocks and inline code stay", () => {
    const result = clean([code("a -- b..."), p(text("x -- y", { code: true }), text(" z  w"))]);
    expect(result.count).toBe(1);
    expect(result.blocks).toEqual([code("a -- b..."), p(text("x -- y", { code: true }), text(" z w"))]);
  });

  test("a changed link keeps its mark only when the text after it carries the same link", () => {
    const result = clean([p(link("a  b", "https://x.tr"), text(" tail")), p(link("c  d", "https://y.tr", {}), link("e", "https://y.tr", { bold: true }))]);
    expect(result.count).toBe(2);
    expect(runText((result.blocks[0] as Extract<WriterBlock, { type: "paragraph" }>).runs)).toBe("a b tail");
    expect((result.blocks[0] as Extract<WriterBlock, { type: "paragraph" }>).runs[0].type).toBe("text");
    expect((result.blocks[1] as Extract<WriterBlock, { type: "paragraph" }>).runs[0]).toMatchObject({ type: "link", text: "c d", href: "https://y.tr" });
  });

  test("a clean document reports no change", () => {
    expect(clean([p(text("Temiz metin."))]).count).toBe(0);
  });
});

describe("compactBlanks", () => {
  test.each<[string, WriterBlock[], number, number]>([
    ["three empty paragraphs keep one", [p(), p(text(" ")), p(br)], 2, 1],
    ["one empty paragraph is left alone", [p()], 0, 1],
    ["a link without text is not blank", [p(), p(link("", "https://x.tr")), h(1)], 1, 2],
    ["only paragraphs count as blank", [h(1), p(), quote(p())], 1, 2],
  ])("%s", (_name, blocks, count, left) => {
    const result = compactBlanks(blocks);
    expect(result.count).toBe(count);
    expect(result.blocks.length).toBe(left);
  });
});

describe("sortParagraphs", () => {
  const texts = (bs: WriterBlock[]) =>
    bs.map((b) => (b.type === "paragraph" ? runText(b.runs) : b.type === "bulletList" ? b.items.map((i) => (i[0].type === "paragraph" ? runText(i[0].runs) : "")).join("|") : b.type));

  test("runs of paragraphs sort apart; pressing again reverses", () => {
    const blocks = [p(text("B")), p(text("A")), p(), p(text("D")), p(text("C"))];
    const up = sortParagraphs(blocks, false);
    expect(up.count).toBe(4);
    expect(texts(up.blocks)).toEqual(["A", "B", "", "C", "D"]);
    expect(texts(sortParagraphs(up.blocks, true).blocks)).toEqual(["B", "A", "", "D", "C"]);
  });

  test("list items sort numerically with case ignored; nested lists are not sorted", () => {
    const list = ul([p(text("item 10"))], [p(text("item 9")), ul([p(text("z"))], [p(text("a"))])], [p(text("Item 1"))]);
    const result = sortParagraphs([list], false);
    expect(result.count).toBe(3);
    expect(texts(result.blocks)).toEqual(["Item 1|item 9|item 10"]);
    const nested = (result.blocks[0] as Extract<WriterBlock, { type: "bulletList" }>).items[1][1];
    expect(nested).toEqual(ul([p(text("z"))], [p(text("a"))]));
  });

  test("fewer than two gives a count below 2 and the same blocks", () => {
    const blocks = [p(text("a")), h(1, text("x")), p(text("b"))];
    expect(sortParagraphs(blocks, false)).toEqual({ blocks, count: 0 });
  });
});

describe("numberHeadings", () => {
  const headingTexts = (bs: WriterBlock[]) => bs.filter((b) => b.type === "heading").map((b) => (b.type === "heading" ? runText(b.runs) : ""));

  test("numbers hierarchically, and a second press removes the numbers", () => {
    const blocks = [h(1, text("Intro")), h(2, text("Scope")), h(3, text("Detail")), p(text("1. not a heading")), h(1, link("End", "https://x.tr"))];
    const first = numberHeadings(blocks)!;
    expect(first.numbered).toBe(true);
    expect(headingTexts(first.blocks)).toEqual(["1. Intro", "1.1 Scope", "1.1.1 Detail", "2. End"]);
    const second = numberHeadings(first.blocks)!;
    expect(second).toMatchObject({ numbered: false, count: 4 });
    expect(headingTexts(second.blocks)).toEqual(["Intro", "Scope", "Detail", "End"]);
  });

  test("a first heading of level 2 is 1.1; an old prefix is replaced; empty headings are skipped", () => {
    const result = numberHeadings([h(2, text("Alt")), h(1), h(1, text("3.4 Eski"))])!;
    expect(headingTexts(result.blocks)).toEqual(["1.1 Alt", "", "2. Eski"]);
    expect(result.count).toBe(2);
  });

  test("no heading with text gives nothing", () => {
    expect(numberHeadings([p(text("a")), h(1)])).toBeNull();
  });
});

describe("tocBlock", () => {
  test("a quote of the title and one indented line per heading", () => {
    const blocks = [h(1, text("Giriş")), h(3, text("Ayrıntı"))];
    const toc = tocBlock(outlineEntries(blocks), "İçindekiler Tablosu");
    if (toc.type !== "blockquote") throw new Error("no quote");
    const lines = toc.blocks.map((b) => (b.type === "paragraph" ? b.runs[0] : null));
    expect(lines.map((r) => (r && r.type === "text" ? r.text : ""))).toEqual(["İçindekiler Tablosu", "• Giriş", "    ◦ Ayrıntı"]);
    expect(lines[0]).toMatchObject({ marks: { bold: true, fontSizePt: 13 } });
    expect(lines[1]).toMatchObject({ marks: { bold: true, color: "#0e6785" } });
    expect(lines[2]).toMatchObject({ marks: { bold: false, color: "#0e6785" } });
  });
});

describe("unlinkAll", () => {
  test("links at any depth become text with underline and colour off", () => {
    const blocks = [
      p(link("site", "https://a.tr", { underline: true, color: "#0e6785", bold: true })),
      ul([p(link("", "https://b.tr"))]),
      table({ isHeader: false, cells: [cell([quote(p(link("c", "https://c.tr")))])] }),
      h(1, text("keep")),
    ];
    const result = unlinkAll(blocks);
    expect(result.count).toBe(3);
    expect(result.blocks[0]).toEqual(p(text("site", { bold: true })));
    expect(result.blocks[1]).toEqual(ul([p(text("https://b.tr"))]));
    expect(JSON.stringify(result.blocks)).not.toContain('"link"');
    expect(result.blocks[3]).toBe(blocks[3]);
  });

  test("no links returns the same block list", () => {
    const blocks = [p(text("a"))];
    expect(unlinkAll(blocks)).toEqual({ blocks, count: 0 });
    expect(unlinkAll(blocks).blocks).toBe(blocks);
  });
});

describe("block commands", () => {
  test.each([
    ["moving the first block up does nothing", [p(text("a")), p(text("b"))], 2, moveBlock(-1), ["a", "b"], null],
    ["moving down puts the cursor at the start of the moved block", [p(text("a")), p(text("b")), p(text("c"))], 2, moveBlock(1), ["b", "a", "c"], 4],
    ["moving up puts the cursor at the start of the moved block", [p(text("a")), p(text("bb"))], 5, moveBlock(-1), ["bb", "a"], 1],
    ["duplicate puts the cursor in the copy", [p(text("a")), p(text("b"))], 2, duplicateBlock, ["a", "a", "b"], 4],
    ["deleting the only block leaves an empty paragraph", [p(text("a"))], 1, deleteBlock, [""], 1],
  ])("%s", (_name, blocks, at, command, expected, cursor) => {
    const state = stateOf(blocks, at);
    const after = run(state, command);
    expect(blocksOf(after).map((b) => (b.type === "paragraph" ? runText(b.runs) : b.type))).toEqual(expected);
    if (cursor !== null) expect(after.selection.from).toBe(cursor);
  });
});
