import { describe, expect, test } from "vitest";
import { Node } from "prosemirror-model";
import { EditorState } from "prosemirror-state";
import type { WriterBlock, WriterDocument } from "../../model";
import { blankWriterDocument, contractTemplate, cvTemplate, meetingTemplate, reportTemplate } from "../../templates";
import { writerSchema } from "../schema/schema";
import { toEditorDoc } from "./to_editor";
import { toWriterBlocks, toWriterBlocksAfter } from "./to_writer";
import { br, cell, code, h, hr, image, link, ol, p, pa, pageBreak, pageNo, quote, table, text, ul } from "./convert_fixtures";

/** Model → editor → model through freshly built nodes, so no cached block is handed back. */
function roundTrip(blocks: WriterBlock[]): WriterBlock[] {
  const doc = toEditorDoc({ blocks });
  doc.check();
  return toWriterBlocks(Node.fromJSON(writerSchema, doc.toJSON()));
}

describe("what the converters keep", () => {
  const cases: [string, WriterBlock[]][] = [
    ["paragraph alignments", [pa("left", text("a")), pa("center", text("b")), pa("right", text("c")), pa("justify", text("d"))]],
    ["heading levels 1 to 6", [1, 2, 3, 4, 5, 6].map((l) => h(l, text(`H${l}`)))],
    ["heading levels outside 1-6 as stored", [h(0, text("zero")), h(7, text("seven")), h(255, text("max"))]],
    [
      "a heading's own spacing",
      [{ type: "heading", level: 2, align: "center", runs: [text("h")], spacing: { beforePt: 18, afterPt: 6, lineSpacing: null, lineHeightPt: 20, minLineHeightPt: null } }],
    ],
    ["each flag mark", (["bold", "italic", "underline", "strike", "code", "superscript", "subscript"] as const).map((k) => p(text(k, { [k]: true })))],
    ["superscript and subscript together", [p(text("both", { superscript: true, subscript: true }))]],
    [
      "a floating picture's place, also in the list item it floats from",
      [
        image({ anchor: { wrap: "square", hRel: "column", xPt: 120, vRel: "paragraph", yPt: 4, distLeftPt: 9 } }),
        p(text("beside it")),
        ol(1, [p(text("first"))], [image({ anchor: { wrap: "topAndBottom", hRel: "page", hAlign: "center" } }), p(text("second"))], [p(text("third"))]),
      ],
    ],
    ["line and column breaks", [p(text("a"), { type: "lineBreak" }, text("b"), { type: "lineBreak", column: true }, text("c"))]],
    [
      "each valued mark",
      [
        p(text("ins", { revision: "ins" }), text("del", { revision: "del" }), text("moved", { revision: "moved" })),
        p(text("font", { fontFamily: "Georgia, serif" }), text("size", { fontSizePt: 16.5 })),
        p(text("red", { color: "#ff0000" }), text("hl", { highlight: "#bbf7d0" })),
      ],
    ],
    ["all marks at once", [p(text("x", { bold: true, italic: true, underline: true, strike: true, code: true, revision: "ins", fontFamily: "Inter", fontSizePt: 9, color: "red", highlight: "#fef08a" }))]],
    [
      "who and when of tracked changes, and the kinds of note markers",
      [
        p(
          text("ins", { revision: "ins", revisionAuthor: "Editor A", revisionDate: "2026-01-03T10:00:00Z" }),
          text("del", { revision: "del", revisionDate: "2026-01-03T10:05:00Z" }),
          text("[1]", { superscript: true, note: "endnote" }),
        ),
      ],
    ],
    [
      "each letter effect, and several on one run",
      [
        p(...(["caps", "smallCaps", "shadow", "outline", "emboss", "engrave", "doubleStrike"] as const).map((k) => text(k, { [k]: true }))),
        p(text("x", { bold: true, smallCaps: true, shadow: true, doubleStrike: true })),
      ],
    ],
    ["hidden text beside shown text", [p(text("shown "), text("kept unseen", { hidden: true, bold: true }), text(" end"))]],
    ["letters spaced wider and closer beside plain ones", [p(text("wide", { letterSpacingPt: 3 }), text(" plain "), text("close", { letterSpacingPt: -1, bold: true }))]],
    [
      "words in character styles of the file's beside plain ones",
      [p(text("strong", { charStyle: "Strong", bold: true }), text(" plain "), text("code()", { charStyle: "CodeChar", fontFamily: "Courier New" }))],
    ],
    [
      "pictures among the words, with and without a size or title",
      [
        p(
          text("This picture is an inline image "),
          { type: "image", dataUrl: "data:image/png;base64,AAAA", alt: "dot", widthPt: 24, heightPt: 12, title: "t" },
          text(" and words after it"),
        ),
        h(2, { type: "image", dataUrl: "data:image/png;base64,AAAA", alt: "", widthPt: null, heightPt: null }),
      ],
    ],
    [
      "numbered lists' own labels, nested",
      [
        {
          type: "orderedList",
          start: 1,
          format: "lowerLetter",
          levelText: "%1)",
          items: [[p(text("a")), { type: "orderedList", start: 2, levelText: "%1.%2.", items: [[p(text("a.1"))]] }]],
        },
      ],
    ],
    ["links with marks beside plain text", [p(text("see "), link("here", "https://a.test/x", { bold: true }), text(" now"))]],
    ["a stored link to a refused target", [p(link("click", "javascript:alert(1)"))]],
    ["line breaks and page-number fields", [p(text("Page "), pageNo, br, text("next"))]],
    ["empty paragraph and heading", [p(), h(2)]],
    ["bullet and ordered lists, nested", [ul([p(text("a")), ul([p(text("a1"))])], [p(text("b"))]), ol(3, [p(text("c"))])]],
    ["ordered list starting at 0", [ol(0, [p(text("zero"))])]],
    ["blockquote with a list inside", [quote(p(text("q")), ul([p(text("i"))]))]],
    ["code blocks", [code("let a = 1;\n  b()\n", "ts"), code(""), code("x", "")]],
    [
      "tables with header row, spans, backgrounds and cell alignment",
      [
        table(
          { cells: [cell([p(text("H1"))], { background: "#E9F2F9" }), cell([p(text("H2"))], { align: "center" })], isHeader: true },
          { cells: [cell([p(text("a"))], { colspan: 2, align: "right" })], isHeader: false },
          { cells: [cell([p(text("b")), ul([p(text("in cell"))])], { rowspan: 1 }), cell([quote(p(text("c")))])], isHeader: false },
        ),
      ],
    ],
    ["a table drawn without borders", [{ type: "table", rows: [{ cells: [cell([p(text("a"))])], isHeader: false }], borders: "none" }]],
    [
      "paragraphs' and headings' own tab stops, borders, fill, direction and dropped capitals, and a table's grid, place, lines and cells' own",
      [
        {
          type: "paragraph",
          align: "left",
          runs: [text("a\tb")],
          look: {
            tabStops: [{ positionPt: 113.4, align: "decimal", leader: "." }],
            borders: { top: "1.5pt solid #ff0000", bottom: "none", left: null, right: null },
            background: "#DDEEFF",
            dropCap: { lines: 3, length: 1, distancePt: 5.65 },
          },
        },
        {
          type: "heading",
          level: 1,
          align: "right",
          runs: [text("h")],
          look: { tabStops: [{ positionPt: 20, align: "right", leader: null }], borders: null, background: null, rightToLeft: true },
        },
        {
          type: "table",
          rows: [
            {
              cells: [
                cell([p(text("a"))], { borders: { top: "2.25pt solid #ff0000", bottom: null, left: "none", right: null }, verticalAlign: "bottom" }),
                cell([p(text("b"))], { verticalAlign: "middle", paddingPt: { topPt: 36, bottomPt: 0, leftPt: 72, rightPt: 5.4 } }),
              ],
              isHeader: false,
            },
          ],
          look: {
            columnWidthsPt: [56.7, 141.75],
            borders: { top: "0.5pt solid #000000", bottom: "0.5pt solid #000000", left: null, right: null },
            insideH: "0.5pt solid #000000",
            insideV: null,
            widthPt: 198.45,
            align: "center",
          },
        },
      ],
    ],
    [
      "lists with their own bullets and indents",
      [
        {
          type: "bulletList",
          look: { bullet: "\uf0a7", bulletFont: "Wingdings", indentPt: 54, hangingPt: 18 },
          items: [[p(text("a"))]],
        },
        { type: "orderedList", start: 3, levelText: "(%1)", look: { bullet: null, bulletFont: null, indentPt: 36, hangingPt: 21.6 }, items: [[p(text("b"))]] },
      ],
    ],
    [
      "lists in the file's own list styles and a table in its own style with row heights",
      [
        { type: "bulletList", styleName: "Dashes", items: [[p(text("a")), ul([p(text("a1"))])]] },
        { type: "orderedList", start: 3, styleName: "L1", items: [[p(text("b"))]] },
        {
          type: "table",
          rows: [{ cells: [cell([p(text("a"))])], isHeader: false }],
          look: {
            columnWidthsPt: [],
            borders: null,
            insideH: null,
            insideV: null,
            widthPt: null,
            align: null,
            style: "LightGrid-Accent1",
            styleOptions: 1184,
            rowHeights: [{ heightPt: 28.35, exact: true }],
            marginLeftPt: -5.4,
          },
        },
      ],
    ],
    [
      "a title kept in the file's own style beside a plain heading",
      [
        { type: "heading", level: 1, align: "center", runs: [text("Title")], styleName: "Title" },
        { type: "heading", level: 1, align: "left", runs: [text("Heading")] },
      ],
    ],
    ["images with sizes and alignment", [image({ alt: "logo", widthPt: 120, heightPt: 40, align: "right" }), image({ widthPt: 0, align: "center" })]],
    ["an image's title beside its description", [image({ alt: "Green spitfire in a hall", title: "Spitfire, general view" })]],
    ["rules and page breaks only", [hr, pageBreak, hr]],
    [
      "a break ending a section with the section's own page",
      [
        p(text("a")),
        {
          type: "pageBreak",
          section: {
            size: "a4",
            widthPt: 595.28,
            heightPt: 841.89,
            landscape: true,
            margins: { topPt: 36, bottomPt: 36, leftPt: 54, rightPt: 54 },
            watermark: null,
            columns: 1,
          },
        },
        p(text("b")),
      ],
    ],
    [
      "a break ending a section whose pages show their own header and no footer",
      [
        p(text("a")),
        {
          type: "pageBreak",
          section: {
            size: "letter",
            widthPt: 612,
            heightPt: 792,
            landscape: false,
            margins: { topPt: 72, bottomPt: 72, leftPt: 72, rightPt: 72 },
            watermark: null,
            columns: 2,
          },
          header: { left: "Birinci başlık", center: "", right: "", showPageNumber: false },
          footer: { left: "", center: "", right: "", showPageNumber: false },
        },
        p(text("b")),
      ],
    ],
    [
      "a break ending a one-column section whose next section goes on in two columns on the same page",
      [
        p(text("a")),
        {
          type: "pageBreak",
          section: {
            size: "a4",
            widthPt: 595.28,
            heightPt: 841.89,
            landscape: false,
            margins: { topPt: 72, bottomPt: 72, leftPt: 72, rightPt: 72 },
            watermark: null,
            columns: 1,
          },
          start: "continuous",
        },
        p(text("b")),
      ],
    ],
  ];
  test.each(cases)("%s", (_name, blocks) => {
    expect(roundTrip(blocks)).toEqual(blocks);
  });
});

describe("what the first edit changes, and only that", () => {
  const cases: [string, WriterBlock[], WriterBlock[]][] = [
    ["equal neighbouring runs join", [p(text("a"), text("b"))], [p(text("ab"))]],
    ["equal neighbouring links join", [p(link("a", "u"), link("b", "u"))], [p(link("ab", "u"))]],
    ["empty runs go", [p(text(""), text("a"), link("", ""))], [p(text("a"))]],
    ["an empty-text link shows its address", [p(link("", "https://x.test"))], [p(link("https://x.test", "https://x.test"))]],
    ["an empty address makes a text run", [p(link("t", "", { bold: true }))], [p(text("t", { bold: true }))]],
    [
      "empty optional texts and a 0 size become null",
      [p(text("a", { revision: "", fontFamily: "", color: "", highlight: "", fontSizePt: 0 }))],
      [p(text("a"))],
    ],
    ["0 spans become 1, empty background null", [table({ cells: [cell([p(text("a"))], { colspan: 0, rowspan: 0, background: "" })], isHeader: false })], [table({ cells: [cell([p(text("a"))])], isHeader: false })]],
    ["an empty list gains an item", [ul()], [ul([p()])]],
    ["an empty item, quote and cell gain a paragraph", [ul([]), quote(), table({ cells: [cell([])], isHeader: false })], [ul([p()]), quote(p()), table({ cells: [cell([p()])], isHeader: false })]],
    ["a list item not starting with a paragraph gains one", [ul([ul([p(text("x"))])])], [ul([p(), ul([p(text("x"))])])]],
    ["a table without rows is left out", [p(text("a")), table(), p(text("b"))], [p(text("a")), p(text("b"))]],
    ["no blocks gives one empty paragraph", [], [p()]],
    ["a header row without cells is a body row", [table({ cells: [], isHeader: true }, { cells: [cell([p(text("a"))])], isHeader: false })], [table({ cells: [], isHeader: false }, { cells: [cell([p(text("a"))])], isHeader: false })]],
  ];
  test.each(cases)("%s", (_name, input, expected) => {
    expect(roundTrip(input)).toEqual(expected);
  });
});

test("a row is a header row only when all its cells are header cells", () => {
  const c = (type: "table_cell" | "table_header", value: string) =>
    writerSchema.nodes[type].create(null, writerSchema.nodes.paragraph.create(null, writerSchema.text(value)));
  const row = (...cells: Node[]) => writerSchema.nodes.table_row.create(null, cells);
  const doc = writerSchema.nodes.doc.create(null, [
    writerSchema.nodes.table.create(null, [
      row(c("table_header", "A"), c("table_header", "B")),
      row(c("table_header", "r1"), c("table_cell", "1")),
    ]),
  ]);
  const [t] = toWriterBlocks(doc) as [Extract<WriterBlock, { type: "table" }>];
  expect(t.rows.map((r) => r.isHeader)).toEqual([true, false]);
});

test("untouched blocks come back as the very objects that were read", () => {
  const blocks = [p(text(""), text("a"), pageNo), h(9, text("x")), table(), ol(0)];
  const doc = toEditorDoc({ blocks });
  const back = toWriterBlocks(doc);
  expect(back[0]).toBe(blocks[0]);
  expect(back[1]).toBe(blocks[1]);
  expect(back[2]).toBe(blocks[3]);
});

test("an edit in one cell of a table rebuilds that row only", () => {
  const rows = [0, 1, 2].map((r) => ({ cells: [cell([p(text(`r${r}`))])], isHeader: false }));
  const state = EditorState.create({ doc: toEditorDoc({ blocks: [table(...rows)] }) });
  // Inside the second row's paragraph: table, row, cell, paragraph open before its text.
  const at = 1 + state.doc.firstChild!.child(0).nodeSize + 3;
  const edited = toWriterBlocks(state.apply(state.tr.insertText("x", at)).doc)[0] as Extract<WriterBlock, { type: "table" }>;
  expect(edited.rows[0]).toBe(rows[0]);
  expect(edited.rows[1]).not.toBe(rows[1]);
  expect(edited.rows[2]).toBe(rows[2]);
  expect(edited.rows[1].cells[0].blocks).toEqual([p(text("xr1"))]);
});

describe("templates survive load, edit and save", () => {
  const templates: [string, WriterDocument][] = [
    ["blank", blankWriterDocument("T")],
    ["report", reportTemplate()],
    ["cv", cvTemplate()],
    ["contract", contractTemplate()],
    ["meeting", meetingTemplate(new Date(2026, 0, 5))],
  ];
  test.each(templates)("%s", (_name, document) => {
    // The blank paragraph's empty run is the one listed change templates meet.
    const expected = document.blocks.map((b) =>
      b.type === "paragraph" ? { ...b, runs: b.runs.filter((r) => r.type !== "text" || r.text !== "") } : b,
    );
    expect(roundTrip(document.blocks)).toEqual(expected);
  });
});

// A generator of documents in the form the converters keep (no empty or equal neighbouring runs).
function rng(seed: number) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function generate(seed: number): WriterBlock[] {
  const r = rng(seed);
  const pick = <T,>(xs: readonly T[]) => xs[Math.floor(r() * xs.length)];
  const word = () => pick(["alpha", "beta", "ğüş", "İstanbul", "x y", "  spaced ", "a.b!"]);
  const runs = () => {
    const out = [];
    const count = Math.floor(r() * 4);
    for (let i = 0; i < count; i++) {
      const marks = { bold: i % 2 === 0 && r() < 0.5, italic: r() < 0.3, color: r() < 0.2 ? "#123456" : null, fontSizePt: r() < 0.2 ? 14 : null, revision: r() < 0.1 ? "ins" : null };
      const kind = r();
      if (kind < 0.15) out.push(br);
      else if (kind < 0.2) out.push(pageNo);
      else if (kind < 0.35) out.push(link(`${word()}${i}`, `https://e.test/${i}`, marks));
      else out.push(text(`${word()}${i}`, { ...marks, underline: i % 2 === 1 }));
    }
    return out;
  };
  const block = (depth: number): WriterBlock => {
    const kind = depth > 2 ? r() * 0.3 : r();
    if (kind < 0.2) return pa(pick(["left", "center", "right", "justify"] as const), ...runs());
    if (kind < 0.3) return h(Math.floor(r() * 9), ...runs());
    if (kind < 0.4) return code(word(), r() < 0.5 ? null : "js");
    if (kind < 0.5) return ul(...Array.from({ length: 1 + Math.floor(r() * 2) }, () => [p(...runs()), ...(r() < 0.3 ? [block(depth + 1)] : [])]));
    if (kind < 0.6) return ol(Math.floor(r() * 3), [p(...runs())]);
    if (kind < 0.7) return quote(block(depth + 1));
    if (kind < 0.8) {
      const header = r() < 0.5;
      return table(
        { cells: [cell([block(depth + 1)], { background: r() < 0.5 ? "#eee" : null }), cell([p(...runs())], { align: "center" })], isHeader: header },
        { cells: [cell([p(...runs())], { colspan: 2 })], isHeader: false },
      );
    }
    if (kind < 0.85) return image({ alt: word(), widthPt: r() < 0.5 ? 50 : null, heightPt: r() < 0.5 ? 20 : null });
    if (kind < 0.9) return hr;
    if (kind < 0.95) return pageBreak;
    return p(...runs());
  };
  return Array.from({ length: 2 + Math.floor(r() * 8) }, () => block(0));
}

test.each(Array.from({ length: 40 }, (_, i) => 1000 + i))("generated document %i: load, one keystroke, save", (seed) => {
  const blocks = generate(seed);
  expect(roundTrip(blocks)).toEqual(blocks);
  // Through an editor state as the frame does it: the edit touches one block, the rest are kept.
  const state = EditorState.create({ doc: toEditorDoc({ blocks }) });
  let at = -1;
  state.doc.descendants((node, pos) => {
    if (at < 0 && node.isTextblock && node.type.name !== "code_block") at = pos + 1;
    return at < 0;
  });
  if (at < 0) return;
  const next = state.apply(state.tr.insertText("Z", at));
  const saved = toWriterBlocks(next.doc);
  const changed = saved.filter((b, i) => b !== blocks[i]);
  expect(changed.length).toBeLessThanOrEqual(1);
  expect(JSON.stringify(saved)).toContain("Z");
});

describe("converting after an edit", () => {
  const before = toEditorDoc({ blocks: ["a", "b", "c", "d", "e"].map((s) => p(text(s))) });
  const para = (s: string) => writerSchema.nodes.paragraph.create(null, writerSchema.text(s));
  const edits: [string, (state: EditorState) => Node][] = [
    ["typing in the middle block", (s) => s.apply(s.tr.insertText("x", 6)).doc],
    ["a block inserted", (s) => s.apply(s.tr.insert(6, para("new"))).doc],
    ["blocks deleted", (s) => s.apply(s.tr.delete(3, 12)).doc],
    ["first and last changed", (s) => s.apply(s.tr.insertText("y", 14).insertText("x", 1)).doc],
    ["everything replaced", (s) => s.apply(s.tr.replaceWith(0, s.doc.content.size, para("only"))).doc],
    ["a block equal to its neighbour inserted next to it", (s) => s.apply(s.tr.insert(3, s.doc.child(0))).doc],
  ];
  test.each(edits)("%s: the same blocks as a full conversion, unchanged ones kept", (_name, edit) => {
    const blocks = toWriterBlocks(before);
    const after = edit(EditorState.create({ doc: before }));
    const result = toWriterBlocksAfter(after, before, blocks);
    expect(result).toEqual(toWriterBlocks(after));
    after.forEach((node, _pos, i) => {
      const j = blocks.findIndex((_b, k) => before.child(k) === node);
      if (j >= 0) expect(result[i]).toBe(blocks[j]);
    });
  });
});

describe("converting a table that grew", () => {
  const rowOf = (s: string) => ({ cells: [cell([p(text(s))]), cell([p(text(`${s}!`))])], isHeader: false });
  const tableDoc = (...names: string[]) => toEditorDoc({ blocks: [p(text("x")), table(...names.map(rowOf))] });
  const fresh = (doc: Node) => toWriterBlocks(Node.fromJSON(writerSchema, doc.toJSON()));
  const rowsOf = (...names: string[]) => {
    const made = tableDoc(...names).child(1);
    return Array.from({ length: made.childCount }, (_, i) => made.child(i));
  };
  const endOf = (doc: Node) => doc.child(0).nodeSize + doc.child(1).nodeSize - 1;
  const edits: [string, (doc: Node) => Node][] = [
    ["rows appended", (d) => EditorState.create({ doc: d }).apply(EditorState.create({ doc: d }).tr.insert(endOf(d), rowsOf("c", "d"))).doc],
    ["a cell typed in, then rows appended", (d) => {
      const s = EditorState.create({ doc: d });
      const typed = s.apply(s.tr.insertText("Z", d.child(0).nodeSize + 4));
      return typed.apply(typed.tr.insert(endOf(typed.doc), rowsOf("c"))).doc;
    }],
    ["the last row removed", (d) => {
      const s = EditorState.create({ doc: d });
      const last = d.child(1).lastChild!;
      return s.apply(s.tr.delete(endOf(d) - last.nodeSize, endOf(d))).doc;
    }],
    ["another table of more rows", () => tableDoc("q", "r", "s")],
  ];
  test.each(edits)("%s: the rows of a fresh conversion", (_name, edit) => {
    const before = tableDoc("a", "b");
    const after = edit(before);
    const expected = fresh(after);
    toWriterBlocks(before);
    expect(toWriterBlocks(after)).toEqual(expected);
  });
});

