import { describe, expect, test } from "vitest";
import { EditorState } from "prosemirror-state";
import type { WriterBlock } from "../../model";
import { toEditorDoc } from "../convert/to_editor";
import { toWriterBlocks } from "../convert/to_writer";
import { cell, p, quote, table, text } from "../convert/convert_fixtures";
import { edgeSelection, GapCursor } from "./gap_cursor";

const grid = () => table({ isHeader: false, cells: [cell([p(text("a"))]), cell([p(text("b"))])] });
const docOf = (...blocks: WriterBlock[]) => toEditorDoc({ blocks });

describe("gap cursor", () => {
  test.each([
    ["after a table that ends the document", [p(text("x")), grid()], "end", true],
    ["before a table that starts it", [grid(), p(text("x"))], "start", true],
    ["at the end of a paragraph", [grid(), p(text("x"))], "end", false],
    ["before a paragraph", [p(text("x")), grid()], "start", false],
    ["after a quote that ends in a table", [quote(grid())], "end", true],
  ] as const)("%s: a gap is %s", (_name, blocks, edge, expected) => {
    const doc = docOf(...blocks);
    expect(edgeSelection(doc, edge === "end") instanceof GapCursor).toBe(expected);
  });

  test("between two tables, not inside a row", () => {
    const doc = docOf(grid(), grid());
    const between = doc.child(0).nodeSize;
    expect(GapCursor.valid(doc.resolve(between))).toBe(true);
    expect(GapCursor.valid(doc.resolve(2))).toBe(false);
  });

  test("typing at the gap after a final table makes a paragraph there, and it is saved", () => {
    const doc = docOf(p(text("x")), grid());
    const state = EditorState.create({ doc, selection: edgeSelection(doc, true) });
    const next = state.apply(state.tr.insertText("Son"));
    const blocks = toWriterBlocks(next.doc);
    expect(blocks.map((b) => b.type)).toEqual(["paragraph", "table", "paragraph"]);
    expect(blocks[2]).toMatchObject({ type: "paragraph", runs: [{ type: "text", text: "Son" }] });
    expect(next.selection.$head.parent.textContent).toBe("Son");
  });

  test("survives an edit elsewhere and becomes a text cursor when its gap fills", () => {
    const doc = docOf(p(text("x")), grid());
    let state = EditorState.create({ doc, selection: edgeSelection(doc, true) });
    state = state.apply(state.tr.insertText("yy", 1));
    expect(state.selection instanceof GapCursor).toBe(true);
    expect(state.selection.head).toBe(state.doc.content.size);
    state = state.apply(state.tr.insert(state.doc.content.size, state.schema.nodes.paragraph.create()));
    expect(state.selection instanceof GapCursor).toBe(false);
  });
});
