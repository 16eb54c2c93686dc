// A recalculation's changes merged into the workbook they answer: entries whose value and formula
// did not change, and sheets with no changed entry, keep their identity; everything else comes
// from `sent`.
import type { CellEntry, Sheet, Workbook } from "../../model";
import { replyChanges, type RecalcChanges, type SheetChanges } from "../../backend/recalc_changes";
import { handOverIndex } from "./cell_index";
import { sheetWithList, type CellChange } from "./cell_list";

function mergeSheet(sent: Sheet, changes: SheetChanges | undefined): Sheet {
  if (changes === undefined || changes.kind === "same") return sent;
  if (changes.kind === "whole") return sheetWithList(sent, changes.cells);
  const list = sent.cells;
  const out: CellEntry[] = list.slice();
  const moved: CellChange[] = [];
  changes.at.forEach((i, k) => {
    const { formula, value } = changes.cells[k];
    const entry = { ...list[i], formula, value };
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

/** `sent` itself when nothing changed. */
export function applyChanges(sent: Workbook, changes: RecalcChanges): Workbook {
  let changed = false;
  const sheets = sent.sheets.map((s, i) => {
    const merged = mergeSheet(s, changes.sheets[i]);
    if (merged !== s) changed = true;
    return merged;
  });
  return changed ? { ...sent, sheets } : sent;
}

/** A whole reply's workbook merged into the workbook sent. */
export function mergeReply(sent: Workbook, reply: Workbook): Workbook {
  return applyChanges(sent, replyChanges(sent, reply, []));
}
