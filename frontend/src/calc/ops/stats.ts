// Statistics of the selection: the whole sheet for one cell, else the entries inside the range.
import type { CellEntry } from "../../model";
import type { CellRange } from "./a1";
import { addToTotals, forEachInRange, indexIfReady, sheetTotals, totalsIfReady, type Totals } from "./cell_index";
import type { CellSource } from "./cell_list";

export interface Stats {
  count: number;
  sum: number;
  avg: number;
  min: number;
  max: number;
}

const isSingle = (range: CellRange) => range.startRow === range.endRow && range.startCol === range.endCol;

/** Through the row index: a drag over a few rows of a large sheet reads only those rows. */
function rangeTotals(source: CellSource, range: CellRange): Totals {
  const t: Totals = { count: 0, sum: 0, min: Infinity, max: -Infinity };
  forEachInRange(source, range, (e: CellEntry) => {
    if (e.value.type === "number") addToTotals(t, e.value.v);
  });
  return t;
}

function statsOf(t: Totals): Stats {
  return t.count === 0 ? { count: 0, sum: 0, avg: 0, min: 0, max: 0 } : { count: t.count, sum: t.sum, avg: t.sum / t.count, min: t.min, max: t.max };
}

export function selectionStats(source: CellSource, range: CellRange): Stats {
  return statsOf(isSingle(range) ? sheetTotals(source) : rangeTotals(source, range));
}

/** The statistics, or null while a large sheet is still being read (the view shows them later). */
export function selectionStatsIfReady(source: CellSource, range: CellRange): Stats | null {
  if (isSingle(range)) {
    const t = totalsIfReady(source);
    return t === undefined ? null : statsOf(t);
  }
  return indexIfReady(source) === undefined ? null : statsOf(rangeTotals(source, range));
}
