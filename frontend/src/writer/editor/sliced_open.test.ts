import { describe, expect, test } from "vitest";
import { history, undo } from "prosemirror-history";
import { EditorState } from "prosemirror-state";
import type { WriterBlock } from "../../model";
import { toEditorDoc } from "../convert/to_editor";
import { toWriterBlocks } from "../convert/to_writer";
import { cell, h, p, table, text } from "../convert/convert_fixtures";
import { LONG_TABLE_ROWS, longTables } from "./long_tables";
import { appendSlice, FIRST_SLICE, openingSlice, SLICED_FROM, withRest } from "./sliced_open";

const lines = (count: number): WriterBlock[] =>
  Array.from({ length: count }, (_, i) => (i % 50 === 0 ? h(1, text(`Bölüm ${i}`)) : p(text(`Satır ${i}`))));

/** Opens the blocks as the editor does and appends every slice; `meanwhile` runs after the first. */
function load(blocks: WriterBlock[], meanwhile?: (s: EditorState, rest: readonly WriterBlock[]) => EditorState) {
  const opening = openingSlice(blocks);
  let state = EditorState.create({ doc: opening.doc, plugins: [history(), longTables()] });
  let rest = opening.rest;
  const shown = [state.doc.childCount];
  while (rest.length > 0) {
    const slice = appendSlice(state, rest);
    state = state.apply(slice.tr);
    rest = slice.rest;
    if (shown.length === 1 && meanwhile) state = meanwhile(state, rest);
    shown.push(state.doc.childCount);
  }
  return { state, shown };
}

describe("opening a long document in slices", () => {
  test("shows the first blocks at once and ends with the whole document, each block read back as itself", () => {
    const rows = Array.from({ length: LONG_TABLE_ROWS }, (_, r) => ({ cells: [cell([p(text(`r${r}`))])], isHeader: false }));
    const blocks = [...lines(SLICED_FROM + 2500), table(...rows), p(text("son"))];
    const { state, shown } = load(blocks);
    expect(shown[0]).toBe(FIRST_SLICE);
    expect(shown.length).toBeGreaterThan(2);
    expect(state.doc.eq(toEditorDoc({ blocks }))).toBe(true);
    const back = toWriterBlocks(state.doc);
    expect(back.length).toBe(blocks.length);
    expect(back.every((b, i) => b === blocks[i])).toBe(true);
    // A long table that came in a later slice is still sized from its first row.
    const marked = longTables().getState(state)!.find().map((d) => state.doc.nodeAt(d.from)!.type.name);
    expect(marked).toEqual(["table"]);
  });

  test.each([
    ["a document below the threshold", lines(SLICED_FROM - 1)],
    // Showing only these would show the placeholder paragraph the document does not hold.
    ["an opening of nothing but row-less tables", [...Array.from({ length: FIRST_SLICE }, () => table()), ...lines(SLICED_FROM)]],
  ])("%s shows whole", (_, blocks) => {
    const opening = openingSlice(blocks);
    expect(opening.rest).toEqual([]);
    expect(toWriterBlocks(opening.doc)).toEqual(blocks.filter((b) => b.type !== "table"));
  });

  test("an edit made before the last slice loses nothing, and undo takes back only the edit", () => {
    const blocks = lines(SLICED_FROM + 3000);
    let emitted: WriterBlock[] = [];
    const { state } = load(blocks, (s, rest) => {
      const next = s.apply(s.tr.insertText("X", 1));
      emitted = withRest(toWriterBlocks(next.doc), rest);
      return next;
    });
    const edited = [h(1, text("XBölüm 0")), ...blocks.slice(1)];
    expect(emitted).toEqual(edited);
    expect(toWriterBlocks(state.doc)).toEqual(edited);
    let undone = state;
    undo(state, (tr) => {
      undone = state.apply(tr);
    });
    expect(toWriterBlocks(undone.doc)).toEqual(blocks);
  });
});
