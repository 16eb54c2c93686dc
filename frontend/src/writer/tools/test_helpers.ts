// Editor states and table fixtures for the tools' tests.
import { EditorState, TextSelection, type Command } from "prosemirror-state";
import type { WriterBlock } from "../../model";
import { toEditorDoc } from "../convert/to_editor";
import { toWriterBlocks } from "../convert/to_writer";
import { cell, p, table, text } from "../convert/convert_fixtures";

export function stateOf(blocks: WriterBlock[], from?: number, to?: number): EditorState {
  const state = EditorState.create({ doc: toEditorDoc({ blocks }) });
  if (from === undefined) return state;
  return state.apply(state.tr.setSelection(TextSelection.create(state.doc, from, to ?? from)));
}

export function run(state: EditorState, command: Command): EditorState {
  let next = state;
  command(state, (tr) => {
    next = state.apply(tr);
  });
  return next;
}

export const blocksOf = (state: EditorState) => toWriterBlocks(state.doc);

/** A table whose rows hold the given cell texts; the first row is a header row when asked. */
export function grid(rows: string[][], header = false): WriterBlock {
  return table(...rows.map((cells, r) => ({ isHeader: header && r === 0, cells: cells.map((c) => cell([p(...(c === "" ? [] : [text(c)]))])) })));
}

/** The position inside the paragraph of the cell at (row, col) of the first table. */
export function cellPos(state: EditorState, row: number, col: number): number {
  let found = -1;
  state.doc.descendants((node, pos) => {
    if (found >= 0) return false;
    if (node.type.name !== "table") return true;
    const r = node.child(row);
    let at = pos + 1;
    for (let i = 0; i < row; i++) at += node.child(i).nodeSize;
    at += 1;
    for (let i = 0; i < col; i++) at += r.child(i).nodeSize;
    found = at + 2;
    return false;
  });
  return found;
}

/** Cell texts of the first table in the blocks. */
export function tableTexts(blocks: WriterBlock[]): string[][] {
  const t = blocks.find((b) => b.type === "table");
  if (!t || t.type !== "table") return [];
  return t.rows.map((r) =>
    r.cells.map((c) =>
      c.blocks
        .map((b) => (b.type === "paragraph" ? b.runs.map((x) => (x.type === "text" || x.type === "link" ? x.text : "")).join("") : ""))
        .join(" "),
    ),
  );
}
