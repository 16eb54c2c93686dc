// A recalculation reply merged into the workbook it answers: entries whose value and formula did not
// change, and sheets with no changed entry, keep their identity; everything else comes from `sent`.
import type { CellEntry, CellValue, Sheet, Workbook } from "../../model";
import { handOverIndex } from "./cell_index";
import { cellCount, everyCell, sheetWithList, type CellChange } from "./cell_list";

export function sameValue(a: CellValue, b: CellValue): boolean {
  if (a.type !== b.type) return false;
  switch (a.type) {
    case "empty":
      return true;
    case "error":
      return a.code === (b as typeof a).code;
    case "number":
      return Object.is(a.v, (b as typeof a).v) || a.v === (b as typeof a).v;
    default:
      return a.v === (b as typeof a).v;
  }
}

/** The entries of the reply that differ from what was sent: by list position, or null when they do not line up. */
function replyChanges(sent: Sheet, reply: readonly CellEntry[]): Map<number, CellEntry> | null {
  if (reply.length < cellCount(sent)) return null;
  const changed = new Map<number, CellEntry>();
  let i = 0;
  const aligned = everyCell(sent, (s) => {
    const r = reply[i];
    if (r.row !== s.row || r.col !== s.col) return false;
    const formula = r.formula ?? null;
    if (!sameValue(s.value, r.value) || (s.formula ?? null) !== formula) changed.set(i, { ...s, formula, value: r.value });
    i++;
    return true;
  });
  return aligned ? changed : null;
}

function mergeSheet(sent: Sheet, reply: Sheet | undefined): Sheet {
  if (reply === undefined) return sent;
  const replyCells = reply.cells ?? [];
  const changed = replyChanges(sent, replyCells);
  // A reply whose cell list does not line up with ours is taken as it came.
  if (changed === null) return sheetWithList(sent, replyCells);
  const count = cellCount(sent);
  if (changed.size === 0 && replyCells.length === count) return sent;
  // Unchanged entries keep their identity; cells the engine adds (results spilled into positions
  // without an entry) follow.
  const out: CellEntry[] = [];
  const changes: CellChange[] = [];
  everyCell(sent, (s) => {
    const c = changed.get(out.length);
    out.push(c ?? s);
    if (c !== undefined) changes.push({ row: c.row, col: c.col, entry: c });
    return true;
  });
  for (let i = count; i < replyCells.length; i++) {
    const e = replyCells[i];
    out.push(e);
    changes.push({ row: e.row, col: e.col, entry: e });
  }
  const merged = sheetWithList(sent, out);
  handOverIndex(sent, merged, changes);
  return merged;
}

/** `sent` itself when the reply changes nothing. */
export function mergeReply(sent: Workbook, reply: Workbook): Workbook {
  let changed = false;
  const sheets = sent.sheets.map((s, i) => {
    const merged = mergeSheet(s, reply.sheets?.[i]);
    if (merged !== s) changed = true;
    return merged;
  });
  return changed ? { ...sent, sheets } : sent;
}
