import { describe, expect, test } from "vitest";
import { plainMarks, type InlineNode, type WriterBlock } from "../../model";
import { parseMarkdownBlocks, parseMarkdownInline } from "./markdown";

const t = (text: string, over = {}): InlineNode => ({ type: "text", text, marks: plainMarks(over) });
const para = (...runs: InlineNode[]): WriterBlock => ({ type: "paragraph", align: "left", runs });
const item = (text: string) => [para(t(text))];

describe("parseMarkdownInline", () => {
  test.each<[string, InlineNode[]]>([
    ["", [t("")]],
    ["plain", [t("plain")]],
    ["**bold** and *it*", [t("bold", { bold: true }), t(" and "), t("it", { italic: true })]],
    ["a `x*y` b", [t("a "), t("x*y", { code: true }), t(" b")]],
    ["[site](https://a.tr/x?y=1) end", [{ type: "link", text: "site", href: "https://a.tr/x?y=1", marks: plainMarks({ underline: true, color: "#0e6785" }) }, t(" end")]],
    ["[f](ftp://x.tr)", [t("[f](ftp://x.tr)")]],
    ["[x](javascript:alert(1))", [t("[x](javascript:alert(1))")]],
    ["[x](https://)", [t("[x](https://)")]],
    ["[x](https://a b)", [t("[x](https://a b)")]],
    ["****", [t("****")]],
    ["**a*b**", [t("*"), t("a", { italic: true }), t("b**")]],
    ["*a **b** c*", [t("a ", { italic: true }), t("b", { italic: true }), t(" c", { italic: true })]],
    ["`open and **closed**", [t("`open and "), t("closed", { bold: true })]],
  ])("%j", (input, runs) => {
    expect(parseMarkdownInline(input)).toEqual(runs);
  });

  test("a long line of unclosed markers is read in one pass", () => {
    const hostile = "`**" + "[a(".repeat(300_000);
    const runs = parseMarkdownInline(hostile);
    expect(runs).toEqual([t(hostile)]);
  });
});

describe("parseMarkdownBlocks", () => {
  test("three lines are three paragraphs; four number signs are a paragraph", () => {
    expect(parseMarkdownBlocks("a\r\nb\rc\n\n#### d\n#e")).toEqual([para(t("a")), para(t("b")), para(t("c")), para(t("#### d")), para(t("#e"))]);
  });

  test("headings, rules and a spaced rule that is a list", () => {
    expect(parseMarkdownBlocks("# A\n## **B**\n---\n***\n___\n- - -")).toEqual([
      { type: "heading", level: 1, align: "left", runs: [t("A")] },
      { type: "heading", level: 2, align: "left", runs: [t("B", { bold: true })] },
      { type: "horizontalRule" },
      { type: "horizontalRule" },
      { type: "horizontalRule" },
      { type: "bulletList", items: [item("- -")] },
    ]);
  });

  test("tables keep the header's cell count; a one-hyphen separator is no table", () => {
    const [table] = parseMarkdownBlocks("| a | b | c |\n|:--|--:|:--:|\n|1|2|3|4|5|\n| only |\nafter");
    if (table.type !== "table") throw new Error("no table");
    expect(table.rows.map((r) => r.cells.map((c) => (c.blocks[0].type === "paragraph" ? c.blocks[0].runs : [])))).toEqual([
      [[t("a")], [t("b")], [t("c")]],
      [[t("1")], [t("2")], [t("3")]],
      [[t("only")], [t("")], [t("")]],
    ]);
    expect(table.rows.map((r) => [r.isHeader, r.cells[0].background])).toEqual([
      [true, "#E9F2F9"],
      [false, null],
      [false, null],
    ]);
    expect(parseMarkdownBlocks("a | b\n|-|-|")).toEqual([para(t("a | b")), para(t("|-|-|"))]);
  });

  test("fences, quotes and lists", () => {
    expect(parseMarkdownBlocks("```py\n  x = 1\n\n```\n> one\n>two\n+ a\n* b\n7. seven\n8. eight\n1) not")).toEqual([
      { type: "codeBlock", language: "py", code: "  x = 1\n" },
      { type: "blockquote", blocks: [para(t("one two"))] },
      { type: "bulletList", items: [item("a"), item("b")] },
      { type: "orderedList", start: 1, items: [item("seven"), item("eight")] },
      para(t("1) not")),
    ]);
  });

  test("an unclosed fence takes every remaining line, indentation included", () => {
    expect(parseMarkdownBlocks("```\n  a\n\tb")).toEqual([{ type: "codeBlock", language: null, code: "  a\n\tb" }]);
  });

  test("raw HTML stays text", () => {
    expect(parseMarkdownBlocks("<script>alert(1)</script>")).toEqual([para(t("<script>alert(1)</script>"))]);
  });
});
