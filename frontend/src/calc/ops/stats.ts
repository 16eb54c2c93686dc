// Statistics of the selection: the whole sheet for one cell, else the entries inside the range.
import type { CellEntry } from "../../model";
import type { CellRange } from "./a1";

export interface Stats {
  count: number;
  sum: number;
  avg: number;
  min: number;
  max: number;
}

export function selectionStats(cells: readonly CellEntry[], range: CellRange): Stats {
  const single = range.startRow === range.endRow && range.startCol === range.endCol;
  let count = 0;
  let sum = 0;
  let min = Infinity;
  let max = -Infinity;
  for (const e of cells) {
    if (e.value.type !== "number") continue;
    if (!single && (e.row < range.startRow || e.row > range.endRow || e.col < range.startCol || e.col > range.endCol)) continue;
    count++;
    sum += e.value.v;
    if (e.value.v < min) min = e.value.v;
    if (e.value.v > max) max = e.value.v;
  }
  return count === 0 ? { count, sum: 0, avg: 0, min: 0, max: 0 } : { count, sum, avg: sum / count, min, max };
}
