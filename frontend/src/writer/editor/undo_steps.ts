// The editor keeps no history of its own: every change goes to the tab's one undo history in the
// shell, which outlives the editor when another tab is shown. This decides which changes start a
// new undo step there (a run of typing is one step, as people expect) and remembers where the
// selection stood in each document value, so that an undo or redo puts the cursor back.
import type { Node } from "prosemirror-model";
import { Selection, type EditorState, type Transaction } from "prosemirror-state";
import type { WriterDocument } from "../../model";

/** Marks a transaction that finishes the change of an earlier one (one undo step in the shell). */
export const CONTINUED_CHANGE = "vmContinuedChange";
/** Marks a transaction that is an undo step of its own, never merged into the typing before it. */
export const OWN_STEP = "vmOwnStep";

/** Changes closer together than this, each touching the one before, make one step. */
const RUN_GAP_MS = 500;

/** The run of changes the current step holds: when the last came and the ranges it touched. */
export interface ChangeRun {
  time: number;
  ranges: number[];
}

function touchedRanges(tr: Transaction): number[] {
  const ranges: number[] = [];
  for (let i = tr.mapping.maps.length - 1; i >= 0 && ranges.length === 0; i--) {
    tr.mapping.maps[i].forEach((_from, _to, from, to) => ranges.push(from, to));
  }
  return ranges;
}

function touches(tr: Transaction, ranges: readonly number[]): boolean {
  let near = false;
  tr.mapping.maps[0]?.forEach((start, end) => {
    for (let i = 0; i < ranges.length; i += 2) if (start <= ranges[i + 1] && end >= ranges[i]) near = true;
  });
  return near;
}

/**
 * Whether a change of the document by `tr` starts a new undo step, and the run that follows it.
 * `run` is the run so far, or null when the next change must start a step.
 */
export function stepOf(tr: Transaction, run: ChangeRun | null): { newStep: boolean; run: ChangeRun | null } {
  if (tr.getMeta(CONTINUED_CHANGE) || tr.getMeta("addToHistory") === false) {
    const mapped = run === null ? null : { time: run.time, ranges: run.ranges.map((pos, i) => tr.mapping.map(pos, i % 2 === 0 ? -1 : 1)) };
    return { newStep: false, run: mapped };
  }
  const newStep = run === null || Boolean(tr.getMeta(OWN_STEP)) || tr.time - run.time > RUN_GAP_MS || !touches(tr, run.ranges);
  return { newStep, run: { time: tr.time, ranges: touchedRanges(tr) } };
}

/**
 * Where the selection last stood while each document value was shown. A value left by an undo
 * keeps what its own edits left (`keepKnown`): an editor shown afresh has its cursor at the start.
 */
const selectionAt = new WeakMap<WriterDocument, unknown>();

export function rememberSelection(doc: WriterDocument, state: EditorState, keepKnown = false): void {
  if (keepKnown && selectionAt.has(doc)) return;
  // As a bookmark gives it back: a cursor between blocks returns as a text cursor beside them.
  selectionAt.set(doc, state.selection.getBookmark().resolve(state.doc).toJSON());
}

/** The selection that stood in `doc`, placed in `shown` (its editor form); null when none is known or it no longer fits. */
export function selectionFor(doc: WriterDocument, shown: Node): Selection | null {
  const json = selectionAt.get(doc);
  if (json === undefined) return null;
  try {
    return Selection.fromJSON(shown, json);
  } catch {
    return null;
  }
}
