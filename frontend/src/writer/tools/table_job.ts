// Text → Table on a long text. Building a table of 100,000 rows at once held the page for many
// seconds, so the table goes in a slice of rows at a time with a pause for the browser between
// slices. The first slice replaces the text and is the undo step; the later slices only add rows to
// that table (one undo takes the whole table back) and continue the shell's undo step.
import type { Node } from "prosemirror-model";
import { Selection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { toEditorNode } from "../convert/to_editor";
import { CONTINUED_CHANGE, OWN_STEP } from "../editor/undo_steps";
import { tableRows, type DelimitedLines } from "./text_to_table";

/** Rows of the first slice. */
const FIRST_ROWS = 100;
/** The time a slice aims at: the editor's update and the page's re-render after it. */
const SLICE_MS = 100;
/**
 * Bounds of a slice. Each slice also costs a walk over the table's rows (the editor view matches
 * its row views, the page re-counts its runs of rows), so slices never fall below a fortieth of
 * the rows done: otherwise that walk, paid once a slice, would make the job's time grow with the
 * square of its rows.
 */
const MIN_ROWS = 200;
const MAX_ROWS = 2_500;
const PROGRESS_MS = 250;

export type TableJobEnd = "done" | "lost";

export interface TableJobHooks {
  progress(done: number, total: number): void;
  /** "lost" when the table went away (undone, edited over, the view closed) before the last row. */
  end(result: TableJobEnd, rows: number): void;
}

/** The table of lines `from` to `to`; never empty, as the range always holds a line. */
function tableNode(table: DelimitedLines, from: number, to: number): Node {
  return toEditorNode({ type: "table", rows: tableRows(table, from, to) })!;
}

function rowNodes(table: DelimitedLines, from: number, to: number): Node[] {
  const rows: Node[] = [];
  tableNode(table, from, to).forEach((row) => rows.push(row));
  return rows;
}

/** Where the top-level block at `index` starts. */
function startOf(doc: Node, index: number): number {
  let pos = 0;
  for (let i = 0; i < index; i++) pos += doc.child(i).nodeSize;
  return pos;
}

/**
 * Where the table stands now, by its place among the top-level blocks: the same node, or a table
 * there with as many rows (typing in a cell makes a new node of it). Anything else means the table
 * was undone or replaced.
 */
function locate(doc: Node, table: Node, index: number): number | null {
  if (index >= doc.childCount) return null;
  const there = doc.child(index);
  if (there !== table && (there.type !== table.type || there.childCount !== table.childCount)) return null;
  return startOf(doc, index);
}

/**
 * Replaces `from`–`to` with the table of the lines and adds the remaining rows in slices. Returns
 * a function that stops the job; the rows added so far stay. A long text is replaced in a task of
 * its own: dropping a long text's nodes from the page in the click that asked for the table made the
 * click the longest pause of the job. The editor gets the focus back with the table: focused while
 * the text is still selected, the browser draws the selection of all its lines again. Should the
 * document change before, nothing is done.
 */
export function startTableJob(view: EditorView, table: DelimitedLines, from: number, to: number, hooks: TableJobHooks): () => void {
  // A table made in one slice is there when the click ends.
  if (table.lines.length <= FIRST_ROWS) return replaceAndSlice(view, table, from, to, hooks);
  const doc = view.state.doc;
  let stopped = false;
  let stopSlices = () => undefined as void;
  window.setTimeout(() => {
    if (stopped) return;
    if (view.isDestroyed || view.state.doc !== doc) hooks.end("lost", 0);
    else stopSlices = replaceAndSlice(view, table, from, to, hooks);
  }, 0);
  return () => {
    stopped = true;
    stopSlices();
  };
}

function replaceAndSlice(view: EditorView, table: DelimitedLines, from: number, to: number, hooks: TableJobHooks): () => void {
  const total = table.lines.length;
  let done = Math.min(FIRST_ROWS, total);
  const first = tableNode(table, 0, done);
  const tr = view.state.tr.replaceRangeWith(from, to, first).scrollIntoView();
  // Where the table went: replaceRangeWith may place it after the block the text was in.
  let index = -1;
  tr.doc.forEach((child, _offset, i) => {
    if (index < 0 && child === first) index = i;
  });
  let node: Node = first;
  // The cursor goes to the first cell: the table grows below it, and a selection over the table
  // would make every later slice cost the whole table again.
  if (index >= 0) tr.setSelection(Selection.near(tr.doc.resolve(startOf(tr.doc, index) + 1)));
  // Its own undo step: typed or pasted text just before would otherwise be undone with the table.
  view.dispatch(tr.setMeta(OWN_STEP, true));
  view.focus();
  if (done >= total || index < 0) {
    hooks.end(index < 0 ? "lost" : "done", done);
    return () => undefined;
  }
  hooks.progress(done, total);

  let stopped = false;
  let size = 500;
  let shownAt = performance.now();
  // The next slice's rows, made in a task before the one that adds them.
  let rows: Node[] = [];
  const build = () => {
    if (stopped) return;
    rows = rowNodes(table, done, Math.min(total, done + size));
    window.setTimeout(add, 0);
  };
  const add = () => {
    if (stopped) return;
    const at = view.isDestroyed ? null : locate(view.state.doc, node, index);
    if (at === null) {
      hooks.end("lost", done);
      return;
    }
    node = view.state.doc.nodeAt(at)!;
    const started = performance.now();
    const slice = view.state.tr.insert(at + node.nodeSize - 1, rows);
    slice.setMeta("addToHistory", false).setMeta(CONTINUED_CHANGE, true);
    view.dispatch(slice);
    node = view.state.doc.child(index);
    done += rows.length;
    rows = [];
    if (done >= total) {
      hooks.end("done", done);
      return;
    }
    // The progress bar re-renders the editor's whole frame, ribbon and all: a few times a second.
    if (started - shownAt >= PROGRESS_MS) {
      shownAt = started;
      hooks.progress(done, total);
    }
    // Timed once the page has re-rendered, in the microtask the dispatch queued before this one.
    queueMicrotask(() => {
      const took = Math.max(1, performance.now() - started);
      const wanted = Math.round(size * Math.min(1.5, Math.max(0.5, SLICE_MS / took)));
      size = Math.min(MAX_ROWS, Math.max(MIN_ROWS, Math.ceil(done / 40), wanted));
      window.setTimeout(build, 0);
    });
  };
  window.setTimeout(build, 0);
  return () => {
    stopped = true;
  };
}
