// A very long document (a 200,000-line text file) opens in slices: drawing every block in one task
// froze the page for many seconds. The first blocks show at once and the rest follow one slice per
// task. Until the last slice is in, the blocks still to come stand as they were read at the end of
// every document the editor hands out, so an edit made meanwhile loses nothing.
import type { Node } from "prosemirror-model";
import type { EditorState, Transaction } from "prosemirror-state";
import type { WriterBlock } from "../../model";
import { toEditorDoc, toEditorNode } from "../convert/to_editor";

/** Documents of at least this many top-level blocks open in slices. */
export const SLICED_FROM = 5000;
export const FIRST_SLICE = 1500;
export const NEXT_SLICE = 4000;

export interface Opening {
  doc: Node;
  /** The blocks not yet in `doc`, in order; empty when the document shows whole. */
  rest: readonly WriterBlock[];
}

export function openingSlice(blocks: WriterBlock[]): Opening {
  if (blocks.length < SLICED_FROM) return { doc: toEditorDoc({ blocks }), rest: [] };
  const first = blocks.slice(0, FIRST_SLICE);
  // An opening of nothing but row-less tables would show the placeholder paragraph, which the
  // document does not hold: such a file shows whole.
  if (first.every((b) => toEditorNode(b) === null)) return { doc: toEditorDoc({ blocks }), rest: [] };
  return { doc: toEditorDoc({ blocks: first }), rest: blocks.slice(FIRST_SLICE) };
}

/**
 * How many blocks the next slice takes. Each slice also costs the browser a pass over every block
 * already shown, so slices grow with the document: the passes stay few and the whole opening costs
 * little more than drawing it at once.
 */
export const sliceSize = (shown: number) => Math.max(NEXT_SLICE, Math.floor(shown / 2));

/** Appends the next `count` blocks of `rest`; the transaction is no undo step and no edit. */
export function appendSlice(
  state: EditorState,
  rest: readonly WriterBlock[],
  count = sliceSize(state.doc.childCount),
): { tr: Transaction; rest: readonly WriterBlock[] } {
  const nodes: Node[] = [];
  for (const block of rest.slice(0, count)) {
    const node = toEditorNode(block);
    if (node !== null) nodes.push(node);
  }
  const tr = state.tr.insert(state.doc.content.size, nodes).setMeta("addToHistory", false);
  return { tr, rest: rest.slice(count) };
}

/** The document's blocks while slices are still to come: what the editor holds, then the rest. */
export function withRest(shown: WriterBlock[], rest: readonly WriterBlock[]): WriterBlock[] {
  return rest.length === 0 ? shown : shown.concat(rest);
}
