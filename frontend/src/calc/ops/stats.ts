// Statistics of the selection: the whole sheet for one cell, else the entries inside the range.
import type { CellEntry } from "../../model";
import type { CellRange } from "./a1";
import { forEachInRange, onHandOver } from "./cell_index";
import { cellsKey, everyCell, type CellSource } from "./cell_list";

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

function totals(source: CellSource, range: CellRange | null): Totals {
  const t: Totals = { count: 0, sum: 0, min: Infinity, max: -Infinity };
  const add = (e: CellEntry) => {
    if (e.value.type !== "number") return;
    const v = e.value.v;
    t.count++;
    t.sum += v;
    if (v < t.min) t.min = v;
    if (v > t.max) t.max = v;
  };
  if (range === null) {
    everyCell(source, (e) => {
      add(e);
      return true;
    });
    return t;
  }
  // Through the row index: a drag over a few rows of a large sheet reads only those rows.
  forEachInRange(source, range, add);
  return t;
}

export function selectionStats(source: CellSource, range: CellRange): Stats {
  const single = range.startRow === range.endRow && range.startCol === range.endCol;
  let t: Totals;
  if (single) {
    const key = cellsKey(source);
    t = sheetTotals.get(key) ?? totals(source, null);
    sheetTotals.set(key, t);
  } else t = totals(source, range);
  return t.count === 0 ? { count: 0, sum: 0, avg: 0, min: 0, max: 0 } : { count: t.count, sum: t.sum, avg: t.sum / t.count, min: t.min, max: t.max };
}
