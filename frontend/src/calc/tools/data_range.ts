// The range the data tools (sorts, deduplicate, drop blanks) work on, and the rewrite of its rows.
// Only the range's rows and columns ever change: cells beside, above and below it keep their
// places, and formulas outside it keep pointing at the same cells.
import type { CellEntry, Sheet } from "../../model";
import { rangeText, type CellRange } from "../ops/a1";
import { adoptIndex, figuresOf, indexOf, type RowIndex } from "../ops/cell_index";
import { sheetWithList } from "../ops/cell_list";
import { movedEntry } from "../ops/refs";

export const filled = (e: CellEntry | undefined): boolean => e !== undefined && (e.formula != null || e.raw.trim() !== "");

function rowHasFilled(index: RowIndex, row: number, from: number, to: number): boolean {
  const cols = index.get(row);
  if (cols === undefined) return false;
  if (cols.size <= to - from + 1) {
    for (const e of cols.values()) if (e.col >= from && e.col <= to && filled(e)) return true;
    return false;
  }
  for (let c = from; c <= to; c++) if (filled(cols.get(c))) return true;
  return false;
}

function colHasFilled(index: RowIndex, col: number, from: number, to: number): boolean {
  if (col < 0) return false;
  for (let r = Math.max(0, from); r <= to; r++) if (filled(index.get(r)?.get(col))) return true;
  return false;
}

/**
 * The block around a cell that holds no empty row or column: grown while any cell touching its
 * edge (corners included) is filled. An empty cell with empty neighbours is its own region.
 */
export function currentRegion(sheet: Sheet, row: number, col: number): CellRange {
  const index = indexOf(sheet);
  const r: CellRange = { startRow: row, startCol: col, endRow: row, endCol: col };
  for (let grown = true; grown; ) {
    grown = false;
    const lo = Math.max(0, r.startCol - 1);
    while (r.startRow > 0 && rowHasFilled(index, r.startRow - 1, lo, r.endCol + 1)) (r.startRow--, (grown = true));
    while (rowHasFilled(index, r.endRow + 1, lo, r.endCol + 1)) (r.endRow++, (grown = true));
    while (colHasFilled(index, r.startCol - 1, r.startRow - 1, r.endRow + 1)) (r.startCol--, (grown = true));
    while (colHasFilled(index, r.endCol + 1, r.startRow - 1, r.endRow + 1)) (r.endCol++, (grown = true));
  }
  return r;
}

export type DataRange = { range: CellRange } | { refusal: "calc.dataRangeEmpty" | "calc.dataRangeOneRow" } | { refusal: "calc.dataRangeMerge"; merge: string };

/**
 * The selection when it spans more than one cell (cut to the used part of the sheet), else the
 * current region around the active cell. Refused when nothing or a single row is left, or when
 * a merged block crosses the range's edge.
 */
export function dataRange(sheet: Sheet, selection: CellRange): DataRange {
  const one = selection.startRow === selection.endRow && selection.startCol === selection.endCol;
  const f = figuresOf(sheet);
  let range = one ? currentRegion(sheet, selection.startRow, selection.startCol) : { ...selection };
  range = { ...range, endRow: Math.min(range.endRow, f.maxRow), endCol: Math.min(range.endCol, f.maxCol) };
  if (range.endRow < range.startRow || range.endCol < range.startCol) return { refusal: "calc.dataRangeEmpty" };
  let any = false;
  for (let r = range.startRow; r <= range.endRow && !any; r++) any = rowHasFilled(indexOf(sheet), r, range.startCol, range.endCol);
  if (!any) return { refusal: "calc.dataRangeEmpty" };
  if (range.endRow === range.startRow) return { refusal: "calc.dataRangeOneRow" };
  for (const m of sheet.merges) {
    const meets = m.startRow <= range.endRow && m.endRow >= range.startRow && m.startCol <= range.endCol && m.endCol >= range.startCol;
    const inside = m.startRow >= range.startRow && m.endRow <= range.endRow && m.startCol >= range.startCol && m.endCol <= range.endCol;
    if (meets && !inside) return { refusal: "calc.dataRangeMerge", merge: rangeText(m) };
  }
  return { range };
}

/** The range's cells of one row, by column. */
export function rowCells(index: RowIndex, row: number, range: CellRange): Map<number, CellEntry> {
  const out = new Map<number, CellEntry>();
  const cols = index.get(row);
  if (cols === undefined) return out;
  for (const e of cols.values()) if (e.col >= range.startCol && e.col <= range.endCol) out.set(e.col, e);
  return out;
}

/**
 * The sheet with rows `from`.. of the range refilled: its i-th row takes the range's cells of
 * source row `sources[i]` (moved as a copy moves unless `move` says otherwise), and rows past the
 * list are left empty. Answers the sheet itself when no row changes.
 */
export function refillRows(
  sheet: Sheet,
  range: CellRange,
  from: number,
  sources: readonly number[],
  move: (e: CellEntry, to: number) => CellEntry = movedEntry,
): Sheet {
  if (sources.every((s, i) => s === from + i) && sources.length === range.endRow - from + 1) return sheet;
  const index = indexOf(sheet);
  const inRows = (row: number) => row >= from && row <= range.endRow;
  const outside = (e: CellEntry) => !inRows(e.row) || e.col < range.startCol || e.col > range.endCol;
  // The new list and its index are made together; row maps are copied, since a later edit patches
  // the new index in place and the old list (kept for undo) must keep its own.
  const next: RowIndex = new Map();
  const cells: CellEntry[] = [];
  for (const [row, cols] of index) {
    if (!inRows(row)) {
      next.set(row, new Map(cols));
      for (const e of cols.values()) cells.push(e);
      continue;
    }
    const kept = new Map<number, CellEntry>();
    for (const e of cols.values()) {
      if (!outside(e)) continue;
      kept.set(e.col, e);
      cells.push(e);
    }
    if (kept.size > 0) next.set(row, kept);
  }
  sources.forEach((source, i) => {
    const to = from + i;
    for (const e of rowCells(index, source, range).values()) {
      const m = to === source ? e : move(e, to);
      let cols = next.get(to);
      if (cols === undefined) next.set(to, (cols = new Map()));
      cols.set(m.col, m);
      cells.push(m);
    }
  });
  adoptIndex(cells, next);
  return sheetWithList(sheet, cells);
}
