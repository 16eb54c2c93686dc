// A recalculation reply merged into the workbook it answers: entries whose value and formula did not
// change, and sheets with no changed entry, keep their identity; everything else comes from `sent`.
import type { CellEntry, CellValue, Sheet, Workbook } from "../../model";
import { handOverIndex } from "./cell_index";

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

function mergeCells(sent: readonly CellEntry[], reply: readonly CellEntry[]): readonly CellEntry[] | null {
  if (reply.length < sent.length) return null;
  let out: CellEntry[] | null = null;
  const changes: { row: number; col: number; entry: CellEntry }[] = [];
  for (let i = 0; i < sent.length; i++) {
    const s = sent[i];
    const r = reply[i];
    if (r.row !== s.row || r.col !== s.col) return null;
    const formula = r.formula ?? null;
    if (sameValue(s.value, r.value) && (s.formula ?? null) === formula) continue;
    out ??= sent.slice();
    out[i] = { ...s, formula, value: r.value };
    changes.push({ row: s.row, col: s.col, entry: out[i] });
  }
  for (let i = sent.length; i < reply.length; i++) {
    // Cells the engine adds: results spilled into positions without an entry.
    out ??= sent.slice();
    out.push(reply[i]);
    changes.push({ row: reply[i].row, col: reply[i].col, entry: reply[i] });
  }
  if (out === null) return sent;
  handOverIndex(sent, out, changes);
  return out;
}

function mergeSheet(sent: Sheet, reply: Sheet | undefined): Sheet {
  if (reply === undefined) return sent;
  const cells = mergeCells(sent.cells, reply.cells ?? []);
  if (cells === sent.cells) return sent;
  // A reply whose cell list does not line up with ours is taken as it came.
  return { ...sent, cells: (cells ?? reply.cells) as CellEntry[] };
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
