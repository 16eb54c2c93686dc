// Statistics of the selection: the whole sheet for one cell, else the entries inside the range.
import type { CellEntry } from "../../model";
import type { CellRange } from "./a1";
import { onHandOver } from "./cell_index";
import { cellsKey, cellsOf, type CellSource } from "./cell_list";

export interface Stats {
  count: number;
  sum: number;
  avg: number;
  min: number;
  max: number;
}

interface Totals {
  count: number;
  sum: number;
  min: number;
  max: number;
}

const sheetTotals = new WeakMap<object, Totals>();

const numberOf = (e: CellEntry) => (e.value.type === "number" ? e.value.v : null);

// A committed cell changes the sheet's totals by its old and new value; only losing the smallest or
// largest value needs a recount.
onHandOver((from, to, removed, added) => {
  const t = sheetTotals.get(from);
  if (t === undefined) return;
  const next = { ...t };
  for (const e of removed) {
    const v = numberOf(e);
    if (v === null) continue;
    if (v <= t.min || v >= t.max) return;
    next.count--;
    next.sum -= v;
  }
  for (const e of added) {
    const v = numberOf(e);
    if (v === null) continue;
    next.count++;
    next.sum += v;
    next.min = Math.min(next.min, v);
    next.max = Math.max(next.max, v);
  }
  sheetTotals.set(to, next);
});

function totals(cells: readonly CellEntry[], range: CellRange | null): Totals {
  let count = 0;
  let sum = 0;
  let min = Infinity;
  let max = -Infinity;
  for (const e of cells) {
    if (e.value.type !== "number") continue;
    if (range !== null && (e.row < range.startRow || e.row > range.endRow || e.col < range.startCol || e.col > range.endCol)) continue;
    count++;
    sum += e.value.v;
    if (e.value.v < min) min = e.value.v;
    if (e.value.v > max) max = e.value.v;
  }
  return { count, sum, min, max };
}

export function selectionStats(source: CellSource, range: CellRange): Stats {
  const single = range.startRow === range.endRow && range.startCol === range.endCol;
  let t: Totals;
  if (single) {
    const key = cellsKey(source);
    t = sheetTotals.get(key) ?? totals(cellsOf(source), null);
    sheetTotals.set(key, t);
  } else t = totals(cellsOf(source), range);
  return t.count === 0 ? { count: 0, sum: 0, avg: 0, min: 0, max: 0 } : { count: t.count, sum: t.sum, avg: t.sum / t.count, min: t.min, max: t.max };
}
