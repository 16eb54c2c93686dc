import MarkdownIt from "markdown-it";
import { describe, expect, it } from "vitest";
import type { Presentation, Slide } from "../../model";
import { shapeProblems } from "../../templates/shape";
import { deck, el, slide } from "../ops/test_deck";
import { handoutPdfTab, speakerHandout } from "./handout";
import { outlineFileName, slidesToMarkdownOutline } from "./outline";

const titled = (title: string, ...slides: Slide[]): Presentation => {
  const d = deck(...slides);
  d.metadata.title = title;
  return d;
};
const hidden = (s: Slide): Slide => ({ ...s, hidden: true });
const texts = (blocks: unknown[]) => JSON.stringify(blocks);

describe("speaker handout", () => {
  const q3 = titled(
    "Q3",
    { ...slide("a", el("low", 0, 300, 10, 10, { text: " below " }), el("top", 0, 10, 10, 10, { text: "above" }), el("ws", 0, 0, 1, 1, { text: "   " })), notes: " say hi " },
    hidden(slide("b", el("x", 0, 0, 1, 1, { text: "secret" }))),
    slide("c"),
  );
  const doc = speakerHandout(q3, new Date(Date.UTC(2026, 0, 2, 3, 4, 5, 6)));

  it("titles, numbers visible slides and orders texts top to bottom", () => {
    expect(doc.metadata).toEqual({ title: "Q3 — Speaker Handout", author: "", subject: "Speaker Handout", keywords: "slides, handout, notes", createdAt: "2026-01-02T03:04:05.006Z", modifiedAt: "2026-01-02T03:04:05.006Z", language: "tr" });
    expect(doc.blocks.map((b) => b.type)).toEqual(["heading", "horizontalRule", "heading", "paragraph", "paragraph", "blockquote", "horizontalRule", "heading"]);
    const t = texts(doc.blocks);
    expect(t).toContain('"#1 · a"');
    expect(t).toContain('"#2 · c"');
    expect(t).not.toContain("secret");
    expect(t.indexOf('"above"')).toBeLessThan(t.indexOf('"below"'));
    expect(doc.blocks[5]).toMatchObject({ blocks: [{ runs: [{ text: "Notes: ", marks: { bold: true } }, { text: "say hi", marks: { italic: true } }] }] });
  });

  it("is a well-formed text document", () => {
    expect(shapeProblems({ kind: "writer", payload: doc })).toEqual([]);
  });

  it.each([
    ["Q3 with one hidden of three", q3, "Q3 (Handout).pdf", 1],
    ["five visible", titled("", ...["1", "2", "3", "4", "5"].map((id) => slide(id))), "Sunum (Handout).pdf", 3],
    ["none visible", titled("", hidden(slide("a"))), "Sunum (Handout).pdf", 1],
  ])("handout PDF tab: %s", (_, d, title, pages) => {
    const tab = handoutPdfTab(d, "JVBERg==");
    expect([tab.title, tab.document.payload.pageCount, tab.document.payload.metadata.title]).toEqual([title, pages, title]);
  });

  it("an untitled deck is Diapreo's handout", () => {
    expect(speakerHandout(deck()).metadata.title).toBe("Diapreo — Speaker Handout");
  });
});

describe("Markdown outline", () => {
  const table = el("t", 0, 50, 1, 1, { kind: "table", table: [["a|b", "c"], ["only"]] });
  const chart = el("c", 0, 60, 1, 1, { kind: "chart", chart: { kind: "bar", title: "", labels: ["x", "y"], values: [3] } });
  const image = el("i", 0, 70, 1, 1, { kind: "image", text: "" });
  const d = titled(
    "Q1 review: final",
    { ...slide("One", el("b", 50, 10, 1, 1, { text: "right" }), el("a", 5, 10, 1, 1, { text: "left" }), el("w", 0, 0, 1, 1, { text: "  " }), table, chart, image), notes: "one\ntwo\nthree" },
    { ...slide(""), title: "  " },
    hidden({ ...slide("x"), title: "Plan" }),
  );
  const md = slidesToMarkdownOutline(d);

  it("writes the exact outline", () => {
    expect(md).toBe(
      [
        "# Q1 review: final",
        "",
        "## 1. One",
        "",
        "left",
        "",
        "right",
        "",
        "| a\\|b | c |",
        "| --- | --- |",
        "| only |  |",
        "",
        "**Chart** (bar)",
        "- x: 3",
        "- y: 0",
        "",
        "![Slide Image]()",
        "",
        "> one",
        "> two",
        "> three",
        "",
        "---",
        "",
        "## Slide 2",
        "",
        "---",
        "",
        "## 3. Plan *(Hidden)*",
        "",
      ].join("\n"),
    );
  });

  it("parses as intended with markdown-it", () => {
    const tokens = new MarkdownIt().parse(md, {});
    const types = tokens.map((t) => t.type);
    expect(types.filter((t) => t === "heading_open")).toHaveLength(4);
    expect(types.filter((t) => t === "hr")).toHaveLength(2);
    expect(types).toContain("table_open");
    expect(types).toContain("blockquote_open");
    const html = new MarkdownIt().render(md);
    expect(html).toContain("<th>a|b</th>");
    expect(html).toContain("<td>only</td>");
  });

  it.each([
    ["Q1 review: final", "Q1_review_final.md"],
    ["", "presentation.md"],
    ["Çalışma / Planı", "Çalışma_Planı.md"],
  ])("file name of %j is %s", (title, name) => expect(outlineFileName(titled(title))).toBe(name));

  it("an untitled deck is a Presentation", () => {
    expect(slidesToMarkdownOutline(deck())).toBe("# Presentation\n");
  });
});
