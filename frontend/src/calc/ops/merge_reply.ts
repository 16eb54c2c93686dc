// A recalculation's changes merged into the workbook they answer: entries whose value and formula
// did not change, and sheets with no changed entry, keep their identity; everything else comes
// from `sent`.
import type { CellEntry, Sheet, Workbook } from "../../model";
import { replyChanges, type RecalcChanges, type SheetChanges } from "../../backend/recalc_changes";
import { handOverIndex } from "./cell_index";
import { cellCount, copyInSlices, deltaOf, sheetWithList, type CellChange, type Pause } from "./cell_list";

/** Copies of a workbook's cell lists made ahead of its merge; `take` hands a sheet's copy over once. */
export interface MergeCopies {
  take(sheet: Sheet): CellEntry[] | undefined;
  stop(): void;
}

/** Shorter lists are copied when the merge needs them: that copy costs little. */
const AHEAD_FROM = 50_000;

/**
 * Starts copying the long cell lists of `sent` a slice at a time, while its round trip is under
 * way: the merge then only puts the changed entries in place, instead of holding the main thread
 * for a copy of a million entries before the value can be drawn. A list a sheet holds back is
 * copied from its base and changes, so it is never built for the workbook that was sent.
 */
export function copyAhead(sent: Workbook, pause: Pause): MergeCopies {
  const copies = new Map<Sheet, CellEntry[]>();
  let stopped = false;
  const going = async () => {
    if (stopped) return false;
    return pause();
  };
  void (async () => {
    // Not within the edit's call: the edit is drawn first.
    if (!(await going())) return;
    for (const sheet of sent.sheets) {
      if (cellCount(sheet) < AHEAD_FROM || copies.has(sheet)) continue;
      const { base, dropped, added } = deltaOf(sheet);
      const copy = await copyInSlices(base, going, dropped.size > 0 ? dropped : null, [...added.values()]);
      if (copy === null || stopped) return;
      copies.set(sheet, copy);
    }
  })();
  return {
    take(sheet) {
      const copy = copies.get(sheet);
      copies.delete(sheet);
      return copy;
    },
    stop() {
      stopped = true;
      copies.clear();
    },
  };
}

function mergeSheet(sent: Sheet, changes: SheetChanges | undefined, ahead: MergeCopies | null): Sheet {
  if (changes === undefined || changes.kind === "same") return sent;
  if (changes.kind === "whole") return sheetWithList(sent, changes.cells);
  const out: CellEntry[] = ahead?.take(sent) ?? sent.cells.slice();
  const moved: CellChange[] = [];
  changes.at.forEach((i, k) => {
    const { formula, value } = changes.cells[k];
    const entry = { ...out[i], formula, value };
    out[i] = entry;
    moved.push({ row: entry.row, col: entry.col, entry });
  });
  for (const e of changes.extra) {
    out.push(e);
    moved.push({ row: e.row, col: e.col, entry: e });
  }
  const merged = sheetWithList(sent, out);
  handOverIndex(sent, merged, moved);
  return merged;
}

/** `sent` itself when nothing changed. `ahead`: copies of its lists made meanwhile, taken if ready. */
export function applyChanges(sent: Workbook, changes: RecalcChanges, ahead: MergeCopies | null = null): Workbook {
  let changed = false;
  const sheets = sent.sheets.map((s, i) => {
    const merged = mergeSheet(s, changes.sheets[i], ahead);
    if (merged !== s) changed = true;
    return merged;
  });
  ahead?.stop();
  return changed ? { ...sent, sheets } : sent;
}

/** A whole reply's workbook merged into the workbook sent. */
export function mergeReply(sent: Workbook, reply: Workbook): Workbook {
  return applyChanges(sent, replyChanges(sent, reply, []));
}
